#ifndef ZVENT_H
#define ZVENT_H

// Vents.
// Each entry does nothing until the props subsystem exists.

#include "xTypes.h"

namespace zVent
{
void setupAll();
void updateAll(f32 dt);
void renderAll();
} // namespace zVent

#endif
