#ifndef ZCAMMARKER_H
#define ZCAMMARKER_H

// Camera markers.
// Each entry does nothing until the camera subsystem exists.

#include "xTypes.h"

void zCamMarkerSceneEnter();

// Scene reset: back to the start state; nothing is kept here yet.
void zCamMarkerReset();

#endif
