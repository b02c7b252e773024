#ifndef XFXRIBBON_H
#define XFXRIBBON_H

// Ribbons.
// Each entry does nothing until the visual effects exists.

#include "xTypes.h"

namespace xFXRibbon
{
void scene_enter();
void render_all();
} // namespace xFXRibbon

#endif
