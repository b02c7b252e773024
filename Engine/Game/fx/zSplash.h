#ifndef ZSPLASH_H
#define ZSPLASH_H

// Water splashes: named types read once from "SPLASH.INI" (splash cones
// with mist, rings and streaks; spray plumes; bubbles; chains of other
// types at set times) and the emitters that play them at a point.
//
// Game code looks a type up by name once (zSplashFindType, -1 when there is
// none) and emits it where something meets the water (zSplashEmit); the
// core calls the start-up, scene and frame hooks.

#include "xTypes.h"
#include "xVec3.h"

void zSplashStartup();

void zSplashSceneEnter();

void zSplashSceneExit();

void zSplashUpdate(f32 dt);

void zSplashRender();

// The index of the type of that name, case ignored; -1 when there is none
// (and for a null name).
s32 zSplashFindType(const char* name);

// Starts an emitter of `type` at `loc`, raised a little along y. -1 does
// nothing; another index outside the table is reported and ignored.
void zSplashEmit(s32 type, const xVec3& loc);

#endif
