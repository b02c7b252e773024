#ifndef ZSHRAPNELEMITTER_H
#define ZSHRAPNELEMITTER_H

// Shrapnel emitters.
// Each entry does nothing until the visual effects exists.

#include "xTypes.h"

void zShrapnelEmitterSceneEnter();

void zShrapnelEmitterSceneExit();

void zShrapnelEmitterUpdate(f32 dt);

void zShrapnelEmitterRender();

// Scene reset: back to the start state; nothing is kept here yet.
void zShrapnelEmitterReset();

#endif
