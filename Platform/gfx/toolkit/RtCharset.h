#ifndef RTCHARSET_H
#define RTCHARSET_H

// Raster character set: a built-in 8 x 16 font for printable ASCII (0x20 to
// 0x7E) drawn into a texture raster in two colours, and printed into the
// current camera as textured quads. Other characters print as '?'.

#include "RwRaster.h"
#include "RwTypes.h"

typedef RwRaster RtCharset;

struct RtCharsetDesc
{
    RwInt32 width;           // glyph cell width in pixels
    RwInt32 height;          // glyph cell height in pixels
    RwInt32 width_internal;  // cells across the raster
    RwInt32 height_internal; // cells down the raster
    RwInt32 count;           // glyphs
    RwInt32 tilewidth;       // raster width
    RwInt32 tileheight;      // raster height
};

RwBool RtCharsetOpen();
void RtCharsetClose();
RtCharset* RtCharsetCreate(const RwRGBA* foreground, const RwRGBA* background);
RwBool RtCharsetDestroy(RtCharset* charSet);
RtCharset* RtCharsetSetColors(RtCharset* charSet, const RwRGBA* foreground, const RwRGBA* background);
RtCharset* RtCharsetGetDesc(RtCharset* charSet, RtCharsetDesc* desc);
// Prints at (x, y) frame-buffer pixels (top-left of the first cell) into
// the camera being updated; null when no camera update is in progress.
RtCharset* RtCharsetPrint(RtCharset* charSet, const RwChar* string, RwInt32 x, RwInt32 y);

#endif
