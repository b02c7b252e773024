#ifndef COOKGLYPHS_H
#define COOKGLYPHS_H

// Generated glyph textures for the game's fonts, drawn from the letter
// shapes of the substitute console's ROM font: "futura" (ink in alpha on
// white paper: the grid of fonts 0 and 3 and the small grid of font 2),
// "qv" (white ink on clear black paper, found by its red: font 1) and
// "codepage" (a 12 x 12 grid of 21-texel cells of a code page). Each is a
// texture dictionary of one 256 x 256 RGBA texture named `name`.

#include "xTypes.h"

#include <string>
#include <vector>

namespace pkgtool
{
// False for an unknown kind.
bool GlyphTexture(const std::string& name, const std::string& kind, std::vector<u8>& out);
// One flat colour, for flags and backdrops.
std::vector<u8> SolidTexture(const std::string& name, u32 size, u8 r, u8 g, u8 b);
} // namespace pkgtool

#endif
