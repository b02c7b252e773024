#ifndef ZSPOTLIGHT_H
#define ZSPOTLIGHT_H

// Spotlights.
// Each entry does nothing until the combat subsystem exists.

#include "xTypes.h"

namespace zSpotlight
{
void scene_enter();
void scene_exit();
void setup_all();
void update_all(f32 dt);
void early_render();
void render_all();
} // namespace zSpotlight

namespace zSpotlight
{
// Scene reset: back to the start state; nothing is kept here yet.
void reset_all();
} // namespace zSpotlight

#endif
