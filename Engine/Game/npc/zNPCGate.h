#ifndef ZNPCGATE_H
#define ZNPCGATE_H

// NPC gates.
// Each entry does nothing until the component NPC system exists.

#include "xTypes.h"

struct xBase;
class zPlayer;

namespace zNPCGateMgr
{
void SceneSetup();
void SceneExit();
void SceneUpdate();
// The player's collisions with the gates of the scene.
void HandlePlayerCollisions(zPlayer* player);
} // namespace zNPCGateMgr

namespace zNPCGate
{
void Setup(xBase* gate);
} // namespace zNPCGate

#endif
