#ifndef ZSURFACE_H
#define ZSURFACE_H

// Surfaces: the material behaviour of models.
// Each entry does nothing until the props subsystem exists.

#include "xBase.h"
#include "xTypes.h"

struct xScene;
struct xBase;
struct xSurface;

struct xSurface : xBase
{
    u32 idx;
    u32 type; // 1: owned by one entity; 3: keeps updating while the game is paused
    xBase* ent; // the owning entity when type is 1
};

void zSurfaceInit();

void zSurfaceExit();

void zSurfaceSetup(xSurface* surf);

void zSurfaceUpdate(xBase* surf, xScene* sc, f32 dt);

// Whether characters can stand on the surface. Surface properties arrive
// with the props subsystem; until then every surface can be stood on.
bool zSurfaceGetStandOn(const xSurface* surf);

#endif
