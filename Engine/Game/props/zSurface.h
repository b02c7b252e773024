#ifndef ZSURFACE_H
#define ZSURFACE_H

// Surfaces: the material behaviour of models.
// Each entry does nothing until the props subsystem exists.

#include "xBase.h"
#include "xTypes.h"

struct xScene;
struct xBase;
struct xSurface;

// Of a surface's properties the scene queries read only these fields of
// the surface asset; the rest arrives with the props subsystem.
struct zSurfaceAsset
{
    u8 phys_flags;        // 0x80: admitted to the nearest floor search
    u8 swimmable_surface; // non-zero for a surface one can swim in
};
struct zSurfaceProps
{
    zSurfaceAsset* asset; // or null
};

struct xSurface : xBase
{
    u32 idx;
    u32 type; // 1: owned by one entity; 3: keeps updating while the game is paused
    xBase* ent; // the owning entity when type is 1
    zSurfaceProps* moprops = nullptr; // the surface's properties, or null
};

void zSurfaceInit();

void zSurfaceExit();

void zSurfaceSetup(xSurface* surf);

void zSurfaceUpdate(xBase* surf, xScene* sc, f32 dt);

// Whether characters can stand on the surface. Surface properties arrive
// with the props subsystem; until then every surface can be stood on.
bool zSurfaceGetStandOn(const xSurface* surf);

#endif
