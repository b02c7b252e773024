#ifndef COOKRING_H
#define COOKRING_H

// A generated flat ring model: the band between the radii `inner` and
// `outer` about the model's origin in the xz plane at y = 0, facing up,
// in `segments` pieces, drawn unlit in its material colour (a disc when
// `inner` is 0). The arena mini-game's rings are made of it.

#include "xTypes.h"

#include <vector>

namespace pkgtool
{
std::vector<u8> RingModel(f32 inner, f32 outer, u32 segments, const u8 rgb[3]);
} // namespace pkgtool

#endif
