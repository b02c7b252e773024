#include "zMovePoint.h"

void zMovePointSetup(xBase*, zScene*)
{
}

void xMovePointSplineSetup(xBase*)
{
}
