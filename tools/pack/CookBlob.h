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
// A texture dictionary of one `size` x `size` round blob texture.
std::vector<u8> RoundBlobTexture(const std::string& name, u32 size);
// "pattern": "round_sheet": a 2 x 2 sheet of four such blobs, one a cell
// (the frames of the dust effects).
std::vector<u8> RoundBlobSheetTexture(const std::string& name, u32 size);
// A texture dictionary of one `size` x `size` round glow of `rgb`.
std::vector<u8> RoundGlowTexture(const std::string& name, u32 size, const u8 rgb[3]);
} // namespace pkgtool

#endif
