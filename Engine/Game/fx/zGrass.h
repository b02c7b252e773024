#ifndef ZGRASS_H
#define ZGRASS_H

// Not built yet: grass: its pre-render pass.

#include "xTypes.h"

namespace zGrass
{
void pre_render();
}

namespace zGrass
{
void scene_enter();
void scene_exit();
void setup();
void update(f32 dt);
void render();
} // namespace zGrass

namespace zGrass
{
// Scene reset: back to the start state; nothing is kept here yet.
void reset();
} // namespace zGrass

#endif
