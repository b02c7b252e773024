#ifndef COOKSTREAK_H
#define COOKSTREAK_H

// Water streaks: an `RWTX` source with "pattern": "streak" becomes a
// vertical streak of falling water, white, opaque along its middle column
// and fading to clear at its sides and ends (drawn with its alpha over
// what lies behind it).

#include "xTypes.h"

#include <string>
#include <vector>

namespace pkgtool
{
// A texture dictionary of one `size` x `size` streak.
std::vector<u8> StreakTexture(const std::string& name, u32 size);
} // namespace pkgtool

#endif
