#ifndef COOKDOOR_H
#define COOKDOOR_H

// Doors between scenes and places: a sign texture with its text drawn in
// the letter shapes of the substitute console's ROM font ("pattern":
// "label"), and a door model ("shape": "door") that frames an opening and
// carries that sign above it, readable from both sides.
//
// A label is 64 x 32 texels (64 x 16 for one line): paper inside a border
// of the frame's colour, the lines of `text` (split at '|') centred, the
// first one large; a source's `color` paints the paper instead (a HUD
// picture: "READY" on red). The
// door's opening is `halfWidth` either side of the model's origin along
// x and `height` high from y 0, the frame `depth` thick along z; its posts
// and lintel take the label's border colour, the sign sits on the lintel.
// The model is a picture only: it has no collision.

#include "xTypes.h"

#include <string>
#include <vector>

namespace pkgtool
{
constexpr u32 kLabelWidth = 64;
constexpr u32 kLabelHeight = 32;

// False, with the reason in `error`, for a text that does not fit. `paper`
// is the colour behind the text (a door sign's cream without one).
bool LabelTexture(const std::string& name, const std::string& text, std::vector<u8>& out, std::string& error,
                  const u8* paper = nullptr);
std::vector<u8> DoorModel(f32 halfWidth, f32 height, f32 depth, const std::string& texture);
} // namespace pkgtool

#endif
