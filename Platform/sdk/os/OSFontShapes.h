#ifndef OSFONTSHAPES_H
#define OSFONTSHAPES_H

// The letter shapes of the substitute console's ROM font: 0x20..0x7E, seven
// rows of five columns each, bit 4 the leftmost column. The tools draw the
// demo disc's glyph textures from the same shapes.

#include "SDKTypes.h"

extern const u8 kOSFontAsciiShapes[95][7];

#endif
