#include "zGoo.h"

void zGooInit(s32)
{
}

void zGooExit()
{
}

bool zGooIs(const xEnt*)
{
    return false;
}
