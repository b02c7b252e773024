#ifndef XSCREENFADE_H
#define XSCREENFADE_H

// Screen fade objects.
// Each entry does nothing until the screen effects exists.

#include "xTypes.h"

namespace xScreenFade
{
void update_all(f32 dt);
void render_all();
} // namespace xScreenFade

#endif
