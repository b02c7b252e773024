#ifndef COOKDOME_H
#define COOKDOME_H

// A generated sky dome model: a sphere of `radius` about the model's
// origin, `rings` bands from pole to pole and `segments` around, every
// triangle facing the centre, drawn unlit in `color` (red, green, blue).

#include "xTypes.h"

#include <vector>

namespace pkgtool
{
std::vector<u8> DomeModel(f32 radius, u32 rings, u32 segments, const u8 color[3]);
} // namespace pkgtool

#endif
