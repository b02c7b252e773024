#ifndef ZSCREENWARP_H
#define ZSCREENWARP_H

// Screen warp objects of the game.
// Each entry does nothing until the screen effects exists.

#include "xTypes.h"

namespace zScreenWarp
{
void SceneEnter();
void UpdateAll(f32 dt);
void RenderAll();
} // namespace zScreenWarp

namespace zScreenWarp
{
// Scene reset: back to the start state; nothing is kept here yet.
void ResetAll();
} // namespace zScreenWarp

#endif
