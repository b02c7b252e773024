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

namespace zWaterhoseMgr
{
// Scene reset: back to the start state; nothing is kept here yet.
void Reset();
} // namespace zWaterhoseMgr

#endif
