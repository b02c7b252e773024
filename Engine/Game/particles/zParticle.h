#ifndef ZPARTICLE_H
#define ZPARTICLE_H

// The particle generator framework's scene hooks (zParticleGenerator.h):
// enter after the static objects and before the dynamic types, setup,
// reset before the batches' reset, update in the scene update, pre-render
// before the batches' pre-render, render before the tank pool's, exit
// before the batches' and the tank pool's.

#include "xTypes.h"

void zParticlePreRender();

void zParticleSceneEnter();

void zParticleSceneExit();

void zParticleSetup();

void zParticleUpdate(f32 dt);

void zParticleRender();

void zParticleReset();

#endif
