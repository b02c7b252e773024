#include "xMovePoint.h"

void xMovePointSplineDestroy(xMovePoint*) {}
