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

#endif
