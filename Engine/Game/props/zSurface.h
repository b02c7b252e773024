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

void zSurfaceInit();

void zSurfaceExit();

void zSurfaceSetup(xSurface* surf);

void zSurfaceUpdate(xBase* surf, xScene* sc, f32 dt);

#endif
