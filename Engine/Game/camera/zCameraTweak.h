#ifndef ZCAMERATWEAK_H
#define ZCAMERATWEAK_H

// Not built yet: the camera tweaks.

#include "xTypes.h"

void zCameraTweakGlobal_Init();

void zCameraTweakGlobal_Reset();

// Offsets the active camera tweak adds to the follow camera's pitch, pivot
// height and field of view; 0 until the camera tweaks exist.
f32 zCameraTweakGlobal_GetPitch();
f32 zCameraTweakGlobal_GetPivotHeight();
f32 zCameraTweakGlobal_GetFOV();

#endif
