#ifndef XDEBUGCHARSET_H
#define XDEBUGCHARSET_H

// Debug text drawn with the 3-D kit's raster character set (8 x 16 pixel
// cells), for the debug pages, world labels and the build banner until the
// font system draws them. Text-box markup ("{...}" tags) is skipped, except
// that "{nbsp}" draws a space. Lines break at '\n'. Drawing needs a camera
// update in progress; without one nothing is drawn.

#include "xColor.h"
#include "xTypes.h"

constexpr s32 XDEBUGCHARSET_CELL_W = 8;
constexpr s32 XDEBUGCHARSET_CELL_H = 16;

// Draws the text with its first cell's top-left corner at (x, y) frame-buffer
// pixels, with a shadow when `shadow` is set (offset 2, 2, black).
void xDebugCharsetPrint(const char* text, s32 x, s32 y, xColor_tag color, bool shadow);
// Width and height in pixels that the text takes.
void xDebugCharsetMeasure(const char* text, s32* width, s32* height);

#endif
