#ifndef ZSURFACE_H
#define ZSURFACE_H

// Surfaces: the material behaviour of models.
// Each entry does nothing until the props subsystem exists.

#include "zGameCalls.h"
#include "xBase.h"
#include "xSurface.h"
#include "xTypes.h"

struct xScene;
struct xBase;
struct xModelInstance;

void zSurfaceInit();

void zSurfaceExit();

void zSurfaceSetup(xSurface* surf);

void zSurfaceUpdate(xBase* surf, xScene* sc, f32 dt);

// The scene's default surface.
xSurface* zSurfaceGetDefault();
// The surface of a contact: the hit model's own surface, else the default
// (surface maps come with the surface module).
xSurface* zSurfaceGetSurface(u32 oid, const void* optr, const xModelInstance* mptr);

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

#endif
