#ifndef RWRASTER_H
#define RWRASTER_H

// Rasters: pixel stores of the 3-D kit.
//
// - Camera rasters (rwRASTERTYPECAMERA) and depth rasters
//   (rwRASTERTYPEZBUFFER) have no memory of their own: a camera renders
//   into the embedded frame buffer, at its top-left corner, over the
//   raster's width and height.
// - Texture, camera-texture and normal rasters hold pixels in the layout
//   the graphics pipeline samples (docs/formats.md, "3-D kit streams"):
//   32-bit formats as rows of R, G, B, A bytes; 565 as 16-bit words;
//   PAL8/PAL4 as 8-/4-bit indices with a palette of 256/16 RGBA entries;
//   the compressed format (GameCube format 14) as 4x4 blocks. Mipmapped
//   rasters hold every level, largest first.
// - rwRASTERDONTALLOCATE leaves the pixels to the caller, who points the
//   GameCube extension's `pixels` at them (0x680: 32 bits per pixel, caller
//   pixels).
//
// Flags of RwRasterCreate: type in the low three bits, then
// rwRASTERDONTALLOCATE, then the format (0x504 is an 8888 texture).

#include "RwTypes.h"

enum RwRasterType
{
    rwRASTERTYPENORMAL = 0x00,
    rwRASTERTYPEZBUFFER = 0x01,
    rwRASTERTYPECAMERA = 0x02,
    rwRASTERTYPETEXTURE = 0x04,
    rwRASTERTYPECAMERATEXTURE = 0x05,
    rwRASTERTYPEMASK = 0x07,
    rwRASTERDONTALLOCATE = 0x80
};

enum RwRasterFormat
{
    rwRASTERFORMATDEFAULT = 0x0000,
    rwRASTERFORMAT1555 = 0x0100,
    rwRASTERFORMAT565 = 0x0200,
    rwRASTERFORMAT4444 = 0x0300,
    rwRASTERFORMATLUM8 = 0x0400,
    rwRASTERFORMAT8888 = 0x0500,
    rwRASTERFORMAT888 = 0x0600,
    rwRASTERFORMATPIXELFORMATMASK = 0x0F00,
    rwRASTERFORMATAUTOMIPMAP = 0x1000,
    rwRASTERFORMATPAL8 = 0x2000,
    rwRASTERFORMATPAL4 = 0x4000,
    rwRASTERFORMATMIPMAP = 0x8000,
    rwRASTERFORMATMASK = 0xFF00
};

enum RwRasterLockMode
{
    rwRASTERLOCKWRITE = 0x01,
    rwRASTERLOCKREAD = 0x02,
    rwRASTERLOCKNOFETCH = 0x04,
    rwRASTERLOCKRAW = 0x08
};

// Flag of RwRasterShowRaster / RwCameraShowRaster: wait for the retrace.
enum
{
    rwRASTERFLIPDONTWAIT = 0x0,
    rwRASTERFLIPWAITVSYNC = 0x1
};

// The console driver's part of a raster (project layout): the pixels the
// pipeline reads (for caller-pixel rasters, set by the caller), the
// pipeline's texture format code (6 RGBA8, 4 RGB565, 1 I8, 9 C8, 8 C4,
// 14 compressed) and flags (bit 0: has alpha).
struct RwGameCubeRasterExt
{
    void* pixels;
    RwUInt8 format;
    RwUInt8 flags;
    RwUInt8 mipLevels;
    RwUInt8 pad;
};

enum
{
    rwGAMECUBERASTERHASALPHA = 0x01
};

struct RwRaster
{
    RwRaster* parent;
    RwUInt8* cpPixels; // locked pixels (null while unlocked)
    RwUInt8* palette;  // RGBA entries of PAL8/PAL4 rasters
    RwInt32 width, height, depth;
    RwInt32 stride; // bytes per row of level 0
    RwInt16 nOffsetX, nOffsetY;
    RwUInt8 cType;
    RwUInt8 cFlags; // rwRASTERDONTALLOCATE when the pixels are the caller's
    RwUInt8 privateFlags;
    RwUInt8 cFormat; // format bits >> 8
    RwGameCubeRasterExt gcExt;
    RwUInt8* ownedPixels; // the kit's own pixel store, null for caller pixels (project)
    RwUInt32 pixelBytes;  // bytes of the owned pixel store (project)
    RwUInt8 lockedLevel;
    RwUInt8 lockMode;
    RwUInt32 sequence;
};

RwRaster* RwRasterCreate(RwInt32 width, RwInt32 height, RwInt32 depth, RwInt32 flags);
RwBool RwRasterDestroy(RwRaster* raster);

RwInt32 RwRasterGetWidth(const RwRaster* raster);
RwInt32 RwRasterGetHeight(const RwRaster* raster);
RwInt32 RwRasterGetDepth(const RwRaster* raster);
RwInt32 RwRasterGetStride(const RwRaster* raster);
RwInt32 RwRasterGetType(const RwRaster* raster);
RwInt32 RwRasterGetFormat(const RwRaster* raster);
RwInt32 RwRasterGetNumLevels(RwRaster* raster);
RwGameCubeRasterExt* RwGameCubeRasterGetExt(RwRaster* raster); // project name

// Lock a level's pixels; null for rasters without memory (camera, depth)
// and for caller-pixel rasters whose pixels are not set.
RwUInt8* RwRasterLock(RwRaster* raster, RwUInt8 level, RwInt32 lockMode);
RwRaster* RwRasterUnlock(RwRaster* raster);
RwUInt8* RwRasterLockPalette(RwRaster* raster, RwInt32 lockMode);
RwRaster* RwRasterUnlockPalette(RwRaster* raster);

// The raster context: where RwRasterClear and RwRasterRenderFast draw.
RwRaster* RwRasterPushContext(RwRaster* raster);
RwRaster* RwRasterPopContext();
RwRaster* RwRasterGetCurrentContext();

// Clears the context raster to a pixel value (packed as
// RwRGBAToPixel packs it: 0xAARRGGBB for the 32-bit formats).
RwBool RwRasterClear(RwInt32 pixelValue);
RwBool RwRasterClearRect(const RwRect* rect, RwInt32 pixelValue);
RwInt32 RwRGBAToPixel(const RwRGBA* rgbIn, RwInt32 rasterFormat);
RwRGBA* RwRGBASetFromPixel(RwRGBA* rgbOut, RwInt32 pixelValue, RwInt32 rasterFormat);

// Copies a raster's pixels into the context raster at (x, y), clipped.
RwBool RwRasterRenderFast(RwRaster* raster, RwInt32 x, RwInt32 y);
RwBool RwRasterRender(RwRaster* raster, RwInt32 x, RwInt32 y);

// Presents a camera raster (display copy into the spare frame buffer).
RwRaster* RwRasterShowRaster(RwRaster* raster, void* dev, RwUInt32 flags);

// Copies the frame-buffer corner of the raster's size into a camera-texture
// raster (the only way such a raster receives what a camera drew).
RwRaster* RwGameCubeCameraTextureFlush(RwRaster* raster, RwBool wait);

// A texture raster in one of the pipeline's formats (GameCube format code,
// levels >= 1), as the texture-dictionary reader builds them (project).
RwRaster* rwRasterCreateNative(RwInt32 width, RwInt32 height, RwUInt8 gxFormat, RwInt32 levels, bool hasAlpha);

// One pixel of any raster as RGBA (project helper for images, charsets
// and test hooks). False outside the raster or without pixels.
bool rwRasterReadPixel(RwRaster* raster, RwInt32 x, RwInt32 y, RwRGBA& out);
bool rwRasterWritePixel(RwRaster* raster, RwInt32 x, RwInt32 y, const RwRGBA& in);
// A raster created with automatic mipmaps gets its lower levels again from
// level 0 (2 x 2 averages; 32-bit rasters) after level 0 was written.
void rwRasterRebuildMipmaps(RwRaster* raster);
// Bytes of one level of a memory raster; 0 when the level does not exist.
RwUInt32 rwRasterLevelBytes(const RwRaster* raster, RwInt32 level);
// Pointer to a level of the raster's pixel store (owned or the caller's).
RwUInt8* rwRasterLevelPixels(RwRaster* raster, RwInt32 level);

#endif
