#ifndef ZWATERHOSEMGR_H
#define ZWATERHOSEMGR_H

// Water hoses.
// Each entry does nothing until the combat subsystem exists.

#include "xTypes.h"

namespace zWaterhoseMgr
{
void Remove();
void Update(f32 dt);
void Render();
} // namespace zWaterhoseMgr

#endif
