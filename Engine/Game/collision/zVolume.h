#ifndef ZVOLUME_H
#define ZVOLUME_H

// Volumes.
// Each entry does nothing until volumes exists.

#include "xTypes.h"

void zVolumeSetup();

struct xVec3;
// The occluders' per-frame precalculation from the camera position.
void zVolume_OccludePrecalc(const xVec3* camPos);

#endif
