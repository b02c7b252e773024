#include "zGoo.h"

void zGooInit(s32)
{
}

void zGooExit()
{
}
