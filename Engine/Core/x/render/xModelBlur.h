#ifndef XMODELBLUR_H
#define XMODELBLUR_H

// Not built yet: model blur.

#include "xTypes.h"

namespace xModelBlur
{
void update_all(f32 dt);
}

namespace xModelBlur
{
void scene_enter();
void scene_exit();
void render_all();
} // namespace xModelBlur

namespace xModelBlur
{
// Scene reset: back to the start state; nothing is kept here yet.
void reset_all();
} // namespace xModelBlur

#endif
