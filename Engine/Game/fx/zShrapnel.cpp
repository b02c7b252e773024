#include "zShrapnel.h"

void zShrapnel_GameInit()
{
}

void zShrapnel_SceneInit(zScene*)
{
}

void zShrapnel_Update(f32)
{
}

void zShrapnel_Render()
{
}

void zShrapnel_Reset()
{
}

namespace
{
// Handles of `initCB`: 1 is the default routine.
constexpr u32 k_SHRAPNEL_INITCB_DEFAULT = 1;
} // namespace

zShrapnelInitCallback zShrapnel_GetInitCB(const zShrapnelAsset* asset)
{
    if (asset && asset->initCB == k_SHRAPNEL_INITCB_DEFAULT)
    {
        return zShrapnel_DefaultInit;
    }
    return nullptr;
}

void zShrapnel_DefaultInit(zShrapnelAsset*, xModelInstance*, xVec3*, xVec3*, void*)
{
}

void zShrapnel_CallInitCB(void* asset, xModelInstance* parent, xVec3* vel)
{
    zShrapnelAsset* shrap = static_cast<zShrapnelAsset*>(asset);
    if (zShrapnelInitCallback init = zShrapnel_GetInitCB(shrap))
    {
        init(shrap, parent, nullptr, vel, nullptr);
    }
}
