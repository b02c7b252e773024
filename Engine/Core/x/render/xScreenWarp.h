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

#endif
