#ifndef ZFLAMEEMITTER_H
#define ZFLAMEEMITTER_H

// Flame emitters.
// Each entry does nothing until the combat subsystem exists.

#include "xTypes.h"

namespace zFlameEmitter
{
void scene_enter();
void scene_exit();
void setup_all();
void update_all(f32 dt);
void render_all();
} // namespace zFlameEmitter

#endif
