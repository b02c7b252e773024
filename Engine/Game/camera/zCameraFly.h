#ifndef ZCAMERAFLY_H
#define ZCAMERAFLY_H

// Fly-through cameras.
// Each entry does nothing until the camera subsystem exists.

#include "xTypes.h"

struct xScene;
struct xBase;
struct zCameraFly;

void zCameraFly_Setup(zCameraFly* fly);

void zCameraFly_Update(xBase* fly, xScene* sc, f32 dt);

#endif
