#ifndef ZCINEFX_H
#define ZCINEFX_H

// Not built yet: cinematic effects.

#include "xTypes.h"

void zCineFXStartup();
void zCineFXShutdown();

void zCineFXSceneSetup();

#endif
