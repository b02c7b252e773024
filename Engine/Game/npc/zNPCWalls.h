#ifndef ZNPCWALLS_H
#define ZNPCWALLS_H

// NPC walls.
// Each entry does nothing until the component NPC system exists.

#include "xTypes.h"

struct xBase;

namespace zNPCWalls
{
void Setup(xBase* walls);
} // namespace zNPCWalls

#endif
