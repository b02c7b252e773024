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
    return a != nullptr ? a->damage_type : 0;
}

bool zSurfaceOutOfBounds(const xSurface* surf)
{
    const zSurfaceAsset* a = zSurfaceGetAsset(surf);
    return a != nullptr && a->out_of_bounds != 0;
}

bool zSurfaceLedgeGrabbable(const xSurface* surf)
{
    const zSurfaceAsset* a = zSurfaceGetAsset(surf);
    return a != nullptr && (a->phys_flags & 0x80) != 0;
}
