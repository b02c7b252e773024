#ifndef XENV_H
#define XENV_H

// The scene's environment, engine side: it owns the platform environment
// (the world sections and their render order), loads the sections, draws
// them in two passes and keeps the light kit the level chose.

#include "iEnv.h"
#include "xMath3.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct xLightKit;

struct xEnv
{
    iEnv* geom; // points at ienv once loaded, null after free
    iEnv ienv;
    xLightKit* lightKit; // chosen by the set-light-kit event; null at set-up
};

// The "ENV " asset (92 bytes, its links follow).
struct xEnvAsset
{
    u32 id;
    u8 baseType;
    u8 linkCount;
    u16 baseFlags;
    u32 bspAssetID;
    u32 startCameraAssetID;
    u32 climateFlags;
    f32 climateStrengthMin;
    f32 climateStrengthMax;
    u32 bspLightKit;
    u32 objectLightKit;
    u32 flags; // bit 0: the entity bounding box grows by the sections' bounds
    u32 bspCollisionAssetID;
    u32 bspFXAssetID;
    u32 bspCameraAssetID;
    u32 bspMapperID;
    u32 bspMapperCollisionID;
    u32 bspMapperFXID;
    f32 loldHeight;
    xVec3 minBounds;
    xVec3 maxBounds;
};
static_assert(std::is_standard_layout_v<xEnvAsset> && sizeof(xEnvAsset) == 92);
static_assert(offsetof(xEnvAsset, objectLightKit) == 32 && offsetof(xEnvAsset, flags) == 36 &&
              offsetof(xEnvAsset, minBounds) == 68 && offsetof(xEnvAsset, maxBounds) == 80);

extern xEnv* gCurXEnv;

// True when world section i is visible (its visibility count is above zero).
bool xEnvIsJSPActive(const xEnv* env, int i);

void xEnvLoadJSPList(xEnv* env, s32 dataType);
void xEnvSetup(xEnv* env);
void xEnvRender(xEnv* env, bool transparent);
void xEnvResetJSPVisibilities(xEnv* env);
void xEnvFree(xEnv* env);

#endif
