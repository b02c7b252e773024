#ifndef XPARTICLEBATCH_H
#define XPARTICLEBATCH_H

// Not built yet: particle batches: their pre-render pass.

#include "xTypes.h"

void xParticleBatchPreRender();

void xParticleBatchSceneEnter();

void xParticleBatchSceneExit();

#endif
