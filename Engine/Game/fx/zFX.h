#ifndef ZFX_H
#define ZFX_H

// Not built yet: the game's effects; scene entry with the scene's world.

#include "xTypes.h"

struct RpWorld;

void zFX_SceneEnter(RpWorld* world);

void zFXUpdate(f32 dt);

void zFX_SceneExit(RpWorld* world);

void zFXModelRender();

void zFXPostModelRender();

void zFXScreenRender();

namespace zFX
{
namespace light_dust
{
void setup();
} // namespace light_dust
} // namespace zFX

// Scene reset: back to the start state; nothing is kept here yet.
void zFX_SceneReset();

#endif
