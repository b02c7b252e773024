#ifndef COOKLASER_H
#define COOKLASER_H

// Laser beam cards: an `RWTX` source with "pattern": "laser_beam" becomes
// a streak along u, a white-hot core across the middle of v fading to its
// colour and to nothing at both edges (the cards are drawn additively).
// Spotlight flares: "pattern": "flare" becomes a round white glow with
// four thin rays, fading to nothing at the rim.

#include "xTypes.h"

#include <string>
#include <vector>

namespace pkgtool
{
// A texture dictionary of one `size` x `size` beam card.
std::vector<u8> LaserBeamTexture(const std::string& name, u32 size);
// A texture dictionary of one `size` x `size` flare.
std::vector<u8> FlareTexture(const std::string& name, u32 size);
} // namespace pkgtool

#endif
