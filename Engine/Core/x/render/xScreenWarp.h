#ifndef XSCREENWARP_H
#define XSCREENWARP_H

// Not built yet: screen warps: their pre-render pass.

#include "xTypes.h"

namespace xScreenWarp
{
void pre_render();
}

struct RwCamera;

namespace xScreenWarp
{
void scene_enter();
void scene_exit();
void update(f32 dt);
void render(RwCamera* camera);
} // namespace xScreenWarp

namespace xScreenWarp
{
// Scene reset: back to the start state; nothing is kept here yet.
void reset();
} // namespace xScreenWarp

#endif
