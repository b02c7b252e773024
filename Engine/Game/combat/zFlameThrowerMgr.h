#ifndef ZFLAMETHROWERMGR_H
#define ZFLAMETHROWERMGR_H

// Flame throwers.
// Each entry does nothing until the combat subsystem exists.

#include "xTypes.h"

namespace zFlameThrowerMgr
{
void Remove();
void Update(f32 dt);
} // namespace zFlameThrowerMgr

namespace zFlameThrowerMgr
{
// Scene reset: back to the start state; nothing is kept here yet.
void Reset();
} // namespace zFlameThrowerMgr

#endif
