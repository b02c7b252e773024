#ifndef COOKBLOB_H
#define COOKBLOB_H

// Round blob textures for simple shadows: an `RWTX` source with
// "pattern": "round" becomes a white disc whose alpha is full at the centre
// and falls to nothing at the rim. "pattern": "round_glow" is a glow for
// sprites drawn additively (one, one), which add the texture's colour
// whatever its alpha: a disc of `color` whose colour, and alpha with it,
// falls smoothly to black at the rim, black beyond it.

#include "RwStreamWrite.h"
#include "xTypes.h"

#include <string>
#include <vector>

namespace pkgtool
{
// A square texture of `size` texels a side with alpha, clamped at its
// edges, its levels still to add; and the dictionary holding just `t`.
RwTexDictTexture ClampedSquareTexture(const std::string& name, u32 size);
std::vector<u8> OneTextureDictionary(const RwTexDictTexture& t);
// The dictionary of one such texture drawn texel by texel:
// `shade(dx, dy, cell, texel)` writes the four bytes (red, green, blue,
// alpha) of the texel at (dx, dy), which run from -1 to 1 across the square
// or, with `sheet`, across each cell of a 2 x 2 sheet (`cell` 0 to 3, the
// top row first; always 0 without `sheet`).
template <typename Shade>
std::vector<u8> ShadedSquareTexture(const std::string& name, u32 size, bool sheet, Shade shade)
{
    RwTexDictTexture t = ClampedSquareTexture(name, size);
    std::vector<RwUInt8> texels(size_t(size) * size * 4);
    const u32 across = sheet ? 2 : 1;
    const u32 span = size / across != 0 ? size / across : 1;
    const f32 c = 0.5f * f32(span);
    for (u32 y = 0; y < size; y++)
    {
        for (u32 x = 0; x < size; x++)
        {
            const f32 dx = (f32(x % span) + 0.5f - c) / c;
            const f32 dy = (f32(y % span) + 0.5f - c) / c;
            shade(dx, dy, (y / span) * across + x / span, &texels[(size_t(y) * size + x) * 4]);
        }
    }
    t.levels.push_back(texels);
    return OneTextureDictionary(t);
}
// A texture dictionary of one `size` x `size` round blob texture.
std::vector<u8> RoundBlobTexture(const std::string& name, u32 size);
// "pattern": "round_sheet": a 2 x 2 sheet of four such blobs, one a cell
// (the frames of the dust effects).
std::vector<u8> RoundBlobSheetTexture(const std::string& name, u32 size);
// A texture dictionary of one `size` x `size` round glow of `rgb`.
std::vector<u8> RoundGlowTexture(const std::string& name, u32 size, const u8 rgb[3]);
} // namespace pkgtool

#endif
