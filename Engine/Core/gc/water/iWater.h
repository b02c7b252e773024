#ifndef IWATER_H
#define IWATER_H

// The water surface effect.
// Each entry does nothing until the water effect exists.

#include "xTypes.h"

struct RpWorld;

// Development switch: no water bump pass.
extern u8 gGCwaterDisable;

void iWaterSceneEnter(RpWorld* world);

void iWaterSceneExit();

void iWaterUpdate(f32 dt);

void iWaterBumpGen();

// Scene reset: back to the start state; nothing is kept here yet.
void iWaterReset();

#endif
