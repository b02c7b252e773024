#ifndef XPAREMITTER_H
#define XPAREMITTER_H

// Particle emitters.
// Each entry does nothing until the particle systems exists.

#include "xTypes.h"

struct xScene;
struct xBase;
struct xParEmitter;

void xParEmitterSetup(xParEmitter* emitter);

void xParEmitterUpdate(xBase* emitter, xScene* sc, f32 dt);

#endif
