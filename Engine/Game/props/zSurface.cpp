#include "zSurface.h"

#include "xCollide.h"
#include "xModel.h"
#include "zGameCalls.h"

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

xSurface* zSurfaceGetSurface(const xCollis* coll)
{
    // Until the material mapper exists only a hit model names its surface.
    return coll && coll->mptr ? coll->mptr->Surf : nullptr;
}
