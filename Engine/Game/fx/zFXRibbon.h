#ifndef ZFXRIBBON_H
#define ZFXRIBBON_H

// Ribbon pools.
// Each entry does nothing until the visual effects exists.

#include "xTypes.h"

void zFXRibbonPoolInit(u32 count);

void zFXRibbonPool_SceneReset();

#endif
