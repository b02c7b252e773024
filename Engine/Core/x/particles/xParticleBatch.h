#ifndef XPARTICLEBATCH_H
#define XPARTICLEBATCH_H

// Not built yet: particle batches: their pre-render pass.

#include "xTypes.h"

void xParticleBatchPreRender();

void xParticleBatchSceneEnter();

void xParticleBatchSceneExit();

// Scene reset: back to the start state; nothing is kept here yet.
void xParticleBatchReset();

#endif
