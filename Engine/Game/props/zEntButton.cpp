#include "zEntButton.h"

void zEntButton_Reset(_zEntButton*, xScene*)
{
}

void zEntButton_Setup(_zEntButton*, xScene*)
{
}
