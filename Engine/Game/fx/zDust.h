#ifndef ZDUST_H
#define ZDUST_H

// Dust.
// Each entry does nothing until the visual effects exists.

#include "xTypes.h"

void zDustSceneEnter();

void zDustUpdate(f32 dt);

void zDustRender();

// Scene reset: back to the start state; nothing is kept here yet.
void zDustReset();

#endif
