#ifndef ZPARTICLECUSTOM_H
#define ZPARTICLECUSTOM_H

// Custom particles.
// Each entry does nothing until the particle systems exists.

#include "xTypes.h"

void zParticleCustomSceneEnter();

void zParticleCustomUpdate(f32 dt);

#endif
