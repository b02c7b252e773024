#ifndef XSHADOW_H
#define XSHADOW_H

// Projected shadows and the shadow manager.
//
// A caster is drawn as a silhouette into a small camera texture by one
// shared shadow camera looking straight along the light; the silhouette is
// then projected, with computed texture coordinates, onto the world
// triangles gathered under the caster (a shadow cache) and onto the models
// of receiver entities. The manager decides every frame which registered
// casters get one of the few caches (the nearest, players and boulders
// first), refills one cache per frame, and lets the rest fall back to a
// blob shadow.

#include "xMath3.h"
#include "xTypes.h"

struct xEnt;
struct xModelInstance;
struct RpAtomic;
struct RpWorld;
struct RwCamera;
struct RwRaster;
struct RwMatrixTag;
typedef RwMatrixTag RwMatrix;

constexpr s32 SHADOW_CACHE_ENT_MAX = 16;
constexpr s32 SHADOW_RASTER_SIZE = 128;

// A cached world triangle: each vertex's position, with the face normal's
// x, y, z in the fourth float of vertex 0, 1, 2.
struct xShadowPoly
{
    f32 vert[3][4];
    f32 depth; // cache centre height minus vertex 0's height
};

struct xShadowCache
{
    xVec3 pos;
    xVec2 radius;
    s32 entCount;
    s32 polyCount;
    f32 polyRayDepth[5];
    u16 castOnEnt;
    u16 castOnPoly;
    f32 minDepth;
    f32 maxDepth;
    xEnt* ent[SHADOW_CACHE_ENT_MAX];
    xShadowPoly* poly;
};

// Record of one registered caster.
struct xShadowMgr
{
    xEnt* ent;
    xShadowCache* cache;
    s32 priority;
    s32 cacheReady;
};

extern RwCamera* ShadowCamera;
extern RwRaster* ShadowCameraRaster;
extern RwRaster* ShadowRenderRaster;
extern xVec3 gShadowObjectRadius;
extern s32 SHADOW_CACHE_POLY_MAX;
extern s32 SHADOW_CACHE_MAX;
extern s32 MAX_CACHE_POLYS;
extern xEnt* sEntSelf;
extern f32 SHADOW_BIAS_AMT;
extern bool shadow_tri_depth_cull;
extern f32 shadow_max_tri_seperation;
extern f32 DefaultShadowDepth;
extern u32 no_shadows;
extern s32 enableNPCShadowOneEnt;
extern s32 enableNPCShadowAllEnt;
// How a non-player caster's receiver is chosen: 0 first item, 1 by base
// type, 2 by bound size, 3 by a ray cast down.
extern s32 gShadowPickMode;

constexpr f32 SHADOW_MINNORMY = 0.0871557f;

// Start-up (the graphics start-up; safe to call again).
void xShadowInit();
s32 xShadowCameraCreate();
// Releases the camera and its rasters (the end of a run, and tests).
void xShadowExit();
void xShadowSetWorld(RpWorld* world);

// Per caster: point the light, render the caster, then project.
void xShadowSetLight(const xVec3* pos, const xVec3* dir, f32 strength);
void xShadowCameraUpdate(void* data, void (*render)(void*), const xVec3* centre, const xVec3* objectRadius,
                         s32 noInvert);
void xShadowModelRender(void* model);
void xShadowModelFileRender(RpAtomic* atomic, RwMatrix* matrix);
void xShadowVertical_FillCache(xShadowCache* cache, const xVec3* centre, f32 radius, f32 depth, f32 minNormY,
                               bool castOnEnv, bool castOnEnt);
void xShadowVertical_DrawCache(xShadowCache* cache, f32 strength, f32 depthOffset, s32 mode, const RwMatrix* matrix,
                               RwRaster* raster);
bool xShadowReceiveShadowSetup(xEnt* ent);
void xShadowReceiveShadow(xEnt* ent, f32 strength, s32 mode, const RwMatrix* matrix, RwRaster* raster);

// Triangles sent by the last projection (cache or receiver).
u32 xShadowLastTriangleCount();

// The manager.
void xShadowManager_Init(s32 mgrTotal, s32 polysPerCache, s32 cacheCount);
void xShadowManager_Add(xEnt* ent);
// The scene is left: its records, caches and triangles go with its memory.
void xShadowManager_SceneExit();
void xShadowManager_PreRender();
void xShadowManager_Render();
s32 CmpShadowMgr(const void* a, const void* b);
void xShadow_PickEntForNPC(xShadowMgr* mgr);
void xShadow_PickByBaseType(xShadowMgr* mgr);
void xShadow_PickByBounds(xShadowMgr* mgr);
void xShadow_PickByRayCast(xShadowMgr* mgr);
s32 xShadowManager_Count();
xShadowMgr* xShadowManager_Get(s32 index);

// Simple (blob) shadows live in xShadowSimple.h.
void xShadowSimple_Init();
void xShadowSimple_Reset();
void xShadowSimple_Render();

#endif
