#include "zPendulum.h"

void zPendulum_Reset(_zPendulum*, xScene*)
{
}

void zPendulum_Setup(_zPendulum*, xScene*)
{
}
