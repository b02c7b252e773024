#ifndef ZCAMPRESET_H
#define ZCAMPRESET_H

// Not built yet: camera presets: their per-frame update and their
// application when a scene is prepared.

#include "xTypes.h"

namespace zCamPreset
{
void update_all(f32 dt);
void apply_on_scene_prepare();
}

namespace zCamPreset
{
// Scene reset: back to the start state; nothing is kept here yet.
void apply_on_reset();
} // namespace zCamPreset

#endif
