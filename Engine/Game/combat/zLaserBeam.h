#ifndef ZLASERBEAM_H
#define ZLASERBEAM_H

// Laser beams.
// Each entry does nothing until the combat subsystem exists.

#include "xTypes.h"

namespace zLaserBeam
{
void scene_enter();
void scene_exit();
void setup_all();
void update_all(f32 dt);
void render_all();
} // namespace zLaserBeam

namespace zLaserBeam
{
// Scene reset: back to the start state; nothing is kept here yet.
void reset_all();
} // namespace zLaserBeam

#endif
