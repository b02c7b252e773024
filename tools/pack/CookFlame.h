#ifndef COOKFLAME_H
#define COOKFLAME_H

// Flame card sheets: an `RWTX` source with "pattern": "flame_sheet" becomes
// a sheet of 32 animation frames in 8 rows of 4 columns (frame f in column
// f mod 4, row f div 4), each a flickering tongue of flame, white-yellow at
// its core and red at its rim, on black (the cards are drawn additively).

#include "xTypes.h"

#include <string>
#include <vector>

namespace pkgtool
{
// A texture dictionary of one `size` x `size` flame sheet.
std::vector<u8> FlameSheetTexture(const std::string& name, u32 size);
} // namespace pkgtool

#endif
