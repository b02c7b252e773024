#ifndef ZSPLASH_H
#define ZSPLASH_H

// Not built yet: splashes.

#include "xTypes.h"

void zSplashStartup();

void zSplashSceneEnter();

void zSplashSceneExit();

void zSplashUpdate(f32 dt);

void zSplashRender();

#endif
