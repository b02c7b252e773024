#ifndef ZHANGABLE_H
#define ZHANGABLE_H

// Hangable objects.
// Each entry does nothing until the props subsystem exists.

#include "xTypes.h"

struct zScene;

void zHangable_SceneInit(zScene* s);

void zHangable_Update(f32 dt);

// Scene reset: back to the start state; nothing is kept here yet.
void zHangable_Reset();

#endif
