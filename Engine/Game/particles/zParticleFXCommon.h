#ifndef ZPARTICLEFXCOMMON_H
#define ZPARTICLEFXCOMMON_H

// Shared particle effects.
// Each entry does nothing until the particle systems exists.

#include "xTypes.h"

void zParticleFXCommon_SceneInit();

#endif
