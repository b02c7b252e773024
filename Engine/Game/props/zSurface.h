#ifndef ZSURFACE_H
#define ZSURFACE_H

// Surfaces: the physical and visual properties of a kind of ground or
// wall. The scene's 'SURF' assets become the table of surface objects,
// plus a built-in default that stands in wherever no surface is known.
// World geometry names its surfaces by material index through material
// maps ('MAPR'); models through their instance's surface pointer. Each
// surface scrolls, wobbles or ping-pongs its UVs and cycles textures of a
// group, takes events and is saved with the scene.

#include "zGameCalls.h"
#include "xBase.h"
#include "xSurface.h"
#include "xTypes.h"

struct xScene;
struct xBase;
struct xModelInstance;
struct xSweptSphere;
class xSerial;

// The asset id whose surface replaces the built-in default.
constexpr u32 k_ZSURFACE_DEFAULT_ID = 0x58DA240E;
// Material maps a scene registers at most.
constexpr u32 k_ZSURFACE_MAX_MAPPERS = 20;
// Surface physics flags.
constexpr u8 k_ZSURFACE_NO_STAND = 0x08;
constexpr u8 k_ZSURFACE_OUT_OF_BOUNDS = 0x10;
constexpr u8 k_ZSURFACE_CLIMBABLE = 0x40;
constexpr u8 k_ZSURFACE_GRABBABLE = 0x80;

void zSurfaceRegisterSchemas();

// Scene start: the table from the scene's 'SURF' assets.
void zSurfaceInit();
// Fills one table surface and its properties from its asset of `size`
// bytes (host order). A missing or damaged asset is reported and gives a
// surface with the default's properties; false then.
bool zSurfaceBuild(xSurface* surf, zSurfaceProps* props, zSurfaceAsset* asset, u32 size);
// Forgets the table's material maps.
void zSurfaceExit();
// Resolves the texture-animation groups of one surface.
void zSurfaceSetup(xSurface* surf);
void zSurfaceUpdate(xBase* surf, xScene* sc, f32 dt);
void zSurfaceUpdateTextureAnim(f32 dt, xSurface* surf, zSurfaceProps* props);
s32 zSurfaceEventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);
void zSurfaceResetSurface(xSurface* surf);
void zSurfaceSave(xSurface* surf, xSerial* s);
void zSurfaceLoad(xSurface* surf, xSerial* s);
// Registers one 'MAPR' asset; false when it is missing, damaged or one
// too many.
bool zSurfaceRegisterMapper(u32 assetId);
// The same for a map's bytes (in host order) of `size` bytes: refused
// when its entries run past them.
bool zSurfaceRegisterMapperData(const void* asset, u32 size);
u32 zSurfaceGetMapperCount();

// The scene's default surface.
xSurface* zSurfaceGetDefault();
// The surface a world material maps to; the default when none.
xSurface* zSurfaceGetSurface(u32 materialIndex);
// The surface of a contact: the hit model's own surface for an object,
// else the world material's; the default when none.
xSurface* zSurfaceGetSurface(u32 oid, const void* optr, const xModelInstance* mptr);
xSurface* zSurfaceGetSurface(const xSweptSphere* sws);

// The surface's asset record, or null.
const zSurfaceAsset* zSurfaceGetAsset(const xSurface* surf);
// Hit points a touch costs a player (0: harmless).
s32 zSurfaceGetDamageAmount(const xSurface* surf);
// The surface's damage type (non-zero for a damaging surface).
s32 zSurfaceGetDamageType(const xSurface* surf);
// True for a surface marked out of bounds (asset physics flag 0x10).
bool zSurfaceOutOfBounds(const xSurface* surf);
// Ledge-grabbable surface (asset physics flag 0x80).
bool zSurfaceLedgeGrabbable(const xSurface* surf);
// A wall the wall climb may climb (asset physics flag 0x40).
bool zSurfaceClimbable(const xSurface* surf);

#endif
