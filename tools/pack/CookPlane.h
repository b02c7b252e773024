#ifndef COOKPLANE_H
#define COOKPLANE_H

// A generated flat plane model: a square grid of `cells` x `cells` quads
// in the xz plane at y = 0, of half sizes `halfX` and `halfZ`, facing up
// (+y, with a normal per vertex, lit by the scene's lights) and textured
// with the texture named `texture`, its coordinates running from 0 to
// `uvSpan` across, in its material's `alpha`.

#include "xTypes.h"

#include <string>
#include <vector>

namespace pkgtool
{
std::vector<u8> PlaneModel(f32 halfX, f32 halfZ, u32 cells, f32 uvSpan, const std::string& texture, u8 alpha);
} // namespace pkgtool

#endif
