#ifndef ZPARTICLECUSTOM_H
#define ZPARTICLECUSTOM_H

// Custom particles.
// Each entry does nothing until the particle systems exists.

#include "xTypes.h"
#include "xVec3.h"

void zParticleCustomSceneEnter();

void zParticleCustomUpdate(f32 dt);

// The fire-smoke system: how many of `count` new particles it grants, and
// the particles themselves (each position and velocity, lives from
// life_min up to life_min + life_rand, sizes likewise). Until the system
// exists every request is granted and the particles are dropped.
f32 zParticleCustomRequestFireSmoke(f32 count);
void zParticleCustomEmitFireSmoke(const xVec3* pos, const xVec3* vel, s32 count, f32 life_min, f32 life_rand,
                                  f32 size_min, f32 size_rand, f32 dt);

#endif
