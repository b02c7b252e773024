#ifndef RWIMAGE_H
#define RWIMAGE_H

// Images: pixels in main memory for reading and writing rasters. Images of
// depth 32 hold rows of R, G, B, A bytes; depth 8 and 4 hold one index per
// byte with a palette of 256 or 16 RGBA entries.

#include "RwRaster.h"
#include "RwTypes.h"

struct RwImage
{
    RwInt32 flags; // bit 0: the image owns its pixels
    RwInt32 width, height, depth;
    RwInt32 stride;
    RwUInt8* cpPixels;
    RwRGBA* palette;
};

RwImage* RwImageCreate(RwInt32 width, RwInt32 height, RwInt32 depth);
RwBool RwImageDestroy(RwImage* image);
RwImage* RwImageAllocatePixels(RwImage* image);
RwImage* RwImageFreePixels(RwImage* image);
RwInt32 RwImageGetWidth(const RwImage* image);
RwInt32 RwImageGetHeight(const RwImage* image);
RwInt32 RwImageGetDepth(const RwImage* image);
RwInt32 RwImageGetStride(const RwImage* image);
RwUInt8* RwImageGetPixels(const RwImage* image);
RwRGBA* RwImageGetPalette(const RwImage* image);

// Reads a raster into a 32-bit image of the same size (a camera raster
// reads the frame buffer).
RwImage* RwImageSetFromRaster(RwImage* image, RwRaster* raster);
// Writes an image into a raster of the same size (32-bit images into
// direct-colour rasters; 8- and 4-bit images into palette rasters, with
// their palette, or expanded through it into direct-colour rasters).
RwRaster* RwRasterSetFromImage(RwRaster* raster, RwImage* image);

#endif
