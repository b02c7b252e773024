#ifndef ZSMOKE_H
#define ZSMOKE_H

// Smoke.
// Each entry does nothing until the visual effects exists.

#include "xTypes.h"

void zSmokeSceneEnter();

void zSmokeSceneExit();

void zSmokeUpdate(f32 dt);

#endif
