#include "zGrid.h"

void zGridInit(zScene*)
{
}

void zGridExit(zScene*)
{
}
