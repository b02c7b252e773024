#ifndef ZCONTEXTOBJECTMANAGER_H
#define ZCONTEXTOBJECTMANAGER_H

// Context objects (ropes, poles, springboards) the player acts on.
// Each entry does nothing until context actions exists.

#include "xTypes.h"

class zCommonPlayer;

namespace zContextObjectManager
{
void Setup();
void Render();
// A common player's per-frame calls: before its actions, after its
// movement, and the proximity glint of the objects near it. Nothing to do
// while no context object exists.
void BeginUpdate(zCommonPlayer* player, f32 dt);
void Update(zCommonPlayer* player, f32 dt);
void UpdateProximityFX(zCommonPlayer* player, f32 dt);
} // namespace zContextObjectManager

#endif
