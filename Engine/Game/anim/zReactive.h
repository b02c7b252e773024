#ifndef ZREACTIVE_H
#define ZREACTIVE_H

// Reactive animation of scene models.
// Each entry does nothing until the animation system exists.

#include "xTypes.h"

void zReactiveSceneEnter();

void zReactiveUpdate(f32 dt);

void zReactiveRender();

#endif
