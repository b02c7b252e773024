#include "zNPCWalls.h"

void zNPCWalls::Setup(xBase*)
{
}
