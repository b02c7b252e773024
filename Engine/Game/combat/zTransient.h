#ifndef ZTRANSIENT_H
#define ZTRANSIENT_H

// Transient hazards.
// Each entry does nothing until the combat subsystem exists.

#include "xTypes.h"

namespace zTransient
{
void scene_enter();
void scene_exit();
void setup();
void update(f32 dt);
void render();
} // namespace zTransient

namespace zTransient
{
// Scene reset: back to the start state; nothing is kept here yet.
void reset();
} // namespace zTransient

#endif
