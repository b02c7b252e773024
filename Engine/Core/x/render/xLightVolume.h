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

#endif
