#ifndef ZPARTICLE_H
#define ZPARTICLE_H

// Not built yet: the game's particle systems: their pre-render pass.

#include "xTypes.h"

void zParticlePreRender();

void zParticleSceneEnter();

void zParticleSceneExit();

void zParticleSetup();

void zParticleUpdate(f32 dt);

void zParticleRender();

// Scene reset: back to the start state; nothing is kept here yet.
void zParticleReset();

#endif
