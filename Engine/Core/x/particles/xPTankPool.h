#ifndef XPTANKPOOL_H
#define XPTANKPOOL_H

// Particle tank pools.
// Each entry does nothing until the particle systems exists.

#include "xTypes.h"

void xPTankPoolSceneEnter();

void xPTankPoolSceneExit();

void xPTankPoolRender();

#endif
