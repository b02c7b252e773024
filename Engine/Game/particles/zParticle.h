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

#endif
