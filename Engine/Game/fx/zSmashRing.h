#ifndef ZSMASHRING_H
#define ZSMASHRING_H

// Smash rings.
// Each entry does nothing until the visual effects exists.

#include "xTypes.h"

void zSmashRingSceneEnter();

void zSmashRingSceneExit();

void zSmashRingUpdate(f32 dt);

void zSmashRingRender();

// Scene reset: back to the start state; nothing is kept here yet.
void zSmashRingReset();

#endif
