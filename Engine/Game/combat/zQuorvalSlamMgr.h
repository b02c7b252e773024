#ifndef ZQUORVALSLAMMGR_H
#define ZQUORVALSLAMMGR_H

// Ground-slam effects.
// Each entry does nothing until the combat subsystem exists.

#include "xTypes.h"

namespace zQuorvalSlamMgr
{
void Update(f32 dt);
void Render();
} // namespace zQuorvalSlamMgr

namespace zQuorvalSlamMgr
{
// Scene reset: back to the start state; nothing is kept here yet.
void Reset();
} // namespace zQuorvalSlamMgr

#endif
