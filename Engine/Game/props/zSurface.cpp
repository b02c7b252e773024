#include "zSurface.h"

#include "xModel.h"

namespace
{
xSurface sDefaultSurface{};
} // namespace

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

xSurface* zSurfaceGetDefault()
{
    return &sDefaultSurface;
}

xSurface* zSurfaceGetSurface(u32, const void*, const xModelInstance* mptr)
{
    if (mptr != nullptr && mptr->Surf != nullptr)
    {
        return mptr->Surf;
    }
    return zSurfaceGetDefault();
}
