#ifndef ZGLACIVOICE_H
#define ZGLACIVOICE_H

// Ice of the freezing enemies.
// Each entry does nothing until the combat subsystem exists.

#include "xTypes.h"

void zGlacivoIceSceneEnter();

void zGlacivoIceSceneExit();

void zGlacivoIceUpdate(f32 dt);

void zGlacivoIceRender();

#endif
