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

const zSurfaceAsset* zSurfaceGetAsset(const xSurface* surf)
{
    if (surf == nullptr || surf->moprops == nullptr)
    {
        return nullptr;
    }
    return surf->moprops->asset;
}

s32 zSurfaceGetDamageAmount(const xSurface* surf)
{
    const zSurfaceAsset* a = zSurfaceGetAsset(surf);
    return a != nullptr ? a->damage_amount : 0;
}

s32 zSurfaceGetDamageType(const xSurface* surf)
{
    const zSurfaceAsset* a = zSurfaceGetAsset(surf);
    return a != nullptr ? a->game_damage_type : 0;
}

bool zSurfaceOutOfBounds(const xSurface* surf)
{
    const zSurfaceAsset* a = zSurfaceGetAsset(surf);
    return a != nullptr && (a->phys_flags & 0x10) != 0;
}

bool zSurfaceLedgeGrabbable(const xSurface* surf)
{
    const zSurfaceAsset* a = zSurfaceGetAsset(surf);
    return a != nullptr && (a->phys_flags & 0x80) != 0;
}
