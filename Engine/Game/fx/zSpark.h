#ifndef ZSPARK_H
#define ZSPARK_H

// Sparks.
// Each entry does nothing until the visual effects exists.

#include "xTypes.h"

struct xBase;

void zSparkSceneEnter();

void zSparkSceneExit();

namespace zSparkEmitter
{
void Update(xBase* emitter, f32 dt);
} // namespace zSparkEmitter

#endif
