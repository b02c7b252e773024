#ifndef ZTRANSIENT_H
#define ZTRANSIENT_H

// Transient hazards. The hazards themselves come with the combat
// subsystem; for now these entries keep the scene's transient registry
// (xTransient) in step with the scene.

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
