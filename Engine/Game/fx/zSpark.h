#ifndef ZSPARK_H
#define ZSPARK_H

// Sparks.
// Each entry does nothing until the visual effects exists.

#include "xTypes.h"

struct xBase;
struct xEnt;

void zSparkSceneEnter();

void zSparkSceneExit();

namespace zSparkEmitter
{
void Update(xBase* emitter, f32 dt);
// Fires the emitter once from `ent`; for now it emits nothing.
void EmitOnce(xBase* emitter, xEnt* ent);
} // namespace zSparkEmitter

#endif
