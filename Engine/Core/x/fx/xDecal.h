#ifndef XDECAL_H
#define XDECAL_H

// Decals.
// Each entry does nothing until the visual effects exists.

#include "xTypes.h"

void xDecalInit();

void xDecalUpdate(f32 dt);

namespace xDecal
{
void scene_enter();
void scene_exit();
void update(f32 dt);
void render_all();
} // namespace xDecal

namespace xDecal
{
// Scene reset: back to the start state; nothing is kept here yet.
void reset();
} // namespace xDecal

#endif
