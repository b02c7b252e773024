#include "zSurface.h"

void zSurfaceInit()
{
}

void zSurfaceExit()
{
}

void zSurfaceSetup(xSurface*)
{
}

void zSurfaceUpdate(xBase*, xScene*, f32)
{
}

bool zSurfaceGetStandOn(const xSurface*)
{
    return true;
}
