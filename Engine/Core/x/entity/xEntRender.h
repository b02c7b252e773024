#ifndef XENTRENDER_H
#define XENTRENDER_H

// Entity models and rendering: the default render hook with its culling and
// shadow registration, the surface-driven texture and UV animation around
// each atomic's draw, the shadow parameters the shadow manager asks of each
// entity, the opacity fade of platforms and simple objects, and turning a
// model matrix to look at a point.

#include "xMath3.h"
#include "xTypes.h"

struct xEnt;
struct xModelInstance;
struct xSurface;
struct zSurfaceProps;
struct RpAtomic;
struct RwTexture;
struct RwMatrixTag;

enum radius_enum
{
    RADIUS_CACHE = 0,
    RADIUS_RASTER = 1,
    MAX_RADIUS = 2
};

// Shadow set-up of an entity (owned by the entity's type).
struct xEntShadow
{
    xVec3 pos;
    xVec3 vec;
    RpAtomic* shadowModel; // the atomic used to cast
    f32 dst_cast;
    f32 radius[MAX_RADIUS];
    u32 flg_shadowUnused : 29;
    u32 flg_disableEnvCast : 1;
    u32 flg_castOnAllDFF : 1;
    u32 flg_castOnOneDFF : 1; // highest bit
};

// An alpha fade of an entity's model.
struct xEntOpacity
{
    f32 startAlpha;
    f32 endAlpha;
    f32 deltaOpacity; // alpha change per second
    u32 oldPipeFlags; // pipe flags the model loses when the fade ends
};

// Surface texture-animation flags and UV-effect flags.
constexpr u32 SURF_TEXANIM_ON = 0x1;
constexpr u32 SURF_TEXANIM_ON2 = 0x2;
constexpr u32 UVANIM_FLAG_ON = 0x1;
constexpr u32 UVANIM_FLAG_ON2 = 0x2;

// Set while a material texture was replaced for the draw and must be put
// back; cleared at the start of every pipeline setup.
extern bool setMaterialTextureRestore;

// Before and after drawing an instance: the surface's texture animation
// and UV effects.
void xEntSetupPipeline(xModelInstance* model);
void xEntRestorePipeline(xModelInstance* model);
void xEntSetupPipeline(xSurface* surf, RpAtomic* model);
void xEntRestorePipeline(xSurface* surf, RpAtomic* model);
// The current frame of texture-animation group `idx_pass`, or null.
RwTexture* LocateSurfTexture_TexAnim(zSurfaceProps* surfProp, int idx_pass);

// Default render hook.
void xEntRender(xEnt* ent);
// The development display of an entity while it renders.
void xEntRender_DebugInfo(xEnt* ent);

// Shadow centre, radius and strength of a listed entity.
void zEntGetShadowParams(xEnt* ent, xVec3* center, xVec3* radius, f32* strength, radius_enum rtype);
void zEntGetShadowParams(xEnt* ent, xVec3* center, f32* radius, f32* strength, radius_enum rtype);

void xEntOpacityInit(xEntOpacity* op, xEnt* ent);
void xEntOpacityUpdate(xEntOpacity* op, xEnt* ent, f32 dt);

// Turns `modelmat` to look at the position of `mat`, keeping the length of
// each of its axes.
void zEntSetOrientation(const xMat4x3& mat, RwMatrixTag* modelmat, bool use_world_up);

#endif
