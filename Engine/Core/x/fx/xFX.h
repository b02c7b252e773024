#ifndef XFX_H
#define XFX_H

// The engine's effect core: the main light that orients environment and
// bump maps, the material effects each world material's surface asks for
// (given at every game scene enter), the captured default atomic render
// callback, and the hit-ring pool. The frame's effect update ages the
// rings, then every ribbon.

#include "RpClump.h"
#include "RpLight.h"
#include "xColor.h"
#include "xMath3.h"
#include "xTypes.h"

struct RpAtomic;
struct RpMaterial;
struct RpWorld;
struct RwRaster;
struct RwTexture;
struct zSurfaceAsset;

// Surface flag bits (a surface's matfx flags).
constexpr u32 k_XFX_SURF_ENVMAP = 0x1;
constexpr u32 k_XFX_SURF_BUMPMAP = 0x2;
constexpr u32 k_XFX_SURF_BUMPENVMAP = 0x4;
constexpr u32 k_XFX_SURF_SPECULAR = 0x10; // the env map follows the camera

// One-time start-up: the main light on its frame, the UV animation and the
// ring pool. The graphics start-up reaches here twice; only the first call
// counts.
void xFXInit();
// How many times start-up has really set up (0 or 1).
s32 xFXInitDone();
// Releases the main light and its frames and forgets the start-up (the end
// of a run, and tests; the kit must still be running).
void xFXExit();

void xFX_SceneEnter(RpWorld* world);
void xFX_SceneExit(RpWorld* world);
// The engine effects of the frame: hit rings, then every ribbon.
void xFXUpdate(f32 dt);

// Debug entry points: a material's env or bump map from a texture asset,
// with its coefficient; false without a material or texture.
bool xFXEnvMap(RpMaterial* material, u32 envmapID, f32 coefficient);
bool xFXBumpMap(RpMaterial* material, u32 bumpmapID, f32 coefficient);
void xFXDebugSetSurfaceFlags(u32 flags);
u32 xFXDebugGetSurfaceFlags();

// Keeps the atomic on the material-effects pipeline with every material's
// effect off (the water takes such atomics over).
RpAtomic* AtomicDisableMatFX(RpAtomic* atomic);
RpMaterial* MaterialSetEnvMap(RpMaterial* material, RwTexture* texture);
RpMaterial* MaterialSetBumpMap(RpMaterial* material, RwTexture* texture);
RpMaterial* MaterialSetBumpEnvMap(RpMaterial* material, RwTexture* env, f32 envCoeff, RwTexture* bump, f32 bumpCoeff);
void LightResetFrame(RpLight* light);

// The main light (null before start-up or when its creation failed) and
// RenderWare's default atomic render callback once captured (null before).
extern RpLight* MainLight;
extern RpAtomicCallBackRender gAtomicRenderCallBack;
extern u32 gFXSurfaceFlags;

// An expanding, tilting ring of texture (the body-slam rings).
struct xFXRing
{
    u32 texture = 0; // asset id (0: none)
    f32 lifetime = 0.0f;
    xVec3 pos{0.0f, 0.0f, 0.0f};
    f32 time = 0.0f; // age; the slot is free while time <= 0
    f32 ring_radius = 0.0f;
    f32 ring_radius_delta = 0.0f; // per lifetime in a template, per second once made
    f32 ring_tilt = 0.0f;
    f32 ring_tilt_delta = 0.0f;
    f32 ring_height = 0.0f;
    f32 ring_height_delta = 0.0f;
    xColor_tag ring_color{255, 255, 255, 255};
    u16 ring_segs = 0;
    u8 u_repeat = 1;
    u8 v_repeat = 1;
    xFXRing** parent = nullptr; // the creator's slot holding this ring, cleared at expiry
    RwRaster* rast_ring = nullptr;
};
constexpr s32 k_XFX_RING_COUNT = 8;

void xFXRingInit();
RwRaster* xFXRingFindRWRaster(u32 textureID);
// Starts a ring from the template at `pos`: the ring's slot, or null when
// all eight are alive (or an argument is null).
xFXRing* xFXRingCreate(const xVec3* pos, const xFXRing* ring);
void xFXRingUpdate(f32 dt);
// The pool (for inspection).
xFXRing* xFXRingList();

namespace xFX_internal
{
// Seams of the scene set-up: the surface asset of world material i and the
// texture asset of an id (the surface mapper and the asset table when null).
void SetSurfaceFinder(const zSurfaceAsset* (*find)(RpWorld* world, s32 index));
void SetTextureFinder(RwTexture* (*find)(u32 id));
} // namespace xFX_internal

#endif
