#include "zSurface.h"

#include "xCollide.h"
#include "xModel.h"
#include "zGameCalls.h"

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

xSurface* zSurfaceGetSurface(const xCollis* coll)
{
    return coll ? zSurfaceGetSurface(coll->oid, coll->optr, coll->mptr) : nullptr;
}
