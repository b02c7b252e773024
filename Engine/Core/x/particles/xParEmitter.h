#ifndef XPAREMITTER_H
#define XPAREMITTER_H

// Particle emitters.
// Each entry does nothing until the particle systems exists.

#include "xBase.h"
#include "xTypes.h"

struct xScene;

// A level particle emitter. Until the particle systems exist it is its
// object head and its emitting bit; no emitter is created from a package.
struct xParEmitter : xBase
{
    u8 emit_flags; // bit 0: emitting; bit 3: particles inherit the bone's motion
};

void xParEmitterSetup(xParEmitter* emitter);

void xParEmitterUpdate(xBase* emitter, xScene* sc, f32 dt);

#endif
