#ifndef ZNPCGATE_H
#define ZNPCGATE_H

// NPC gates.
// Each entry does nothing until the component NPC system exists.

#include "xTypes.h"

struct xBase;

namespace zNPCGateMgr
{
void SceneSetup();
void SceneExit();
void SceneUpdate();
} // namespace zNPCGateMgr

namespace zNPCGate
{
void Setup(xBase* gate);
} // namespace zNPCGate

#endif
