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

#endif
