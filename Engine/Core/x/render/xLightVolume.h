#ifndef XLIGHTVOLUME_H
#define XLIGHTVOLUME_H

// Light volumes (visible light cones).
// Each entry does nothing until the light volumes exists.

#include "xTypes.h"

namespace xLightVolume
{
void scene_enter();
void scene_exit();
void render_all();
} // namespace xLightVolume

namespace xLightVolume
{
// Scene reset: back to the start state; nothing is kept here yet.
void reset_all();
} // namespace xLightVolume

#endif
