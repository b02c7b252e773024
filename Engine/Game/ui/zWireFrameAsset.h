#ifndef ZWIREFRAMEASSET_H
#define ZWIREFRAMEASSET_H

// The wireframe asset: a list of 3-D points and the line segments between
// them, drawn as the turning line picture of the scene being loaded. It is
// read from its package file as one big-endian block; the set-up checks
// it, brings its numbers into host order and fills a native record with
// pointers to the points and segments (the asset's own 32-bit words that
// once held pointers are left alone).

#include "RwIm2D.h"
#include "xTypes.h"

#include <type_traits>

// The asset's head as it lies in the block (big-endian).
struct zWireframeAsset
{
    u32 size;        // of the whole asset, bytes
    u32 vertexCount; // points
    u32 lineCount;   // segments
    u32 vertices;    // unused words where pointers once were
    u32 lines;
};
static_assert(sizeof(zWireframeAsset) == 20);

struct zWireframeVertex
{
    f32 x, y, z;
};
static_assert(sizeof(zWireframeVertex) == 12);

struct zWireframeLine
{
    u16 start, end; // point indices
};
static_assert(sizeof(zWireframeLine) == 4);

// What the set-up makes of a block.
struct zWireframe
{
    u32 size;
    u32 vertexCount;
    u32 lineCount;
    const zWireframeVertex* vertices; // the asset's points, host order
    const zWireframeLine* lines;      // its segments: the index list of a line draw
};

// Checks the block of `blockSize` bytes holding an asset (its size, the
// points and segments inside it, every segment end naming a point), brings
// it into host order in place and fills `out`. False (with a message, and
// `out` empty) for a damaged asset. Call once per block read.
bool WireframeAssetSetupPointers(zWireframeAsset* asset, u32 blockSize, zWireframe& out);

// The extent of the points across (x) and up (y).
void zWireframeExtents(const zWireframe& w, f32& dX, f32& dY);

// Screen vertices of the picture turned by `angle` radians about the
// vertical and tilted by `tilt`, scaled to fit the rectangle (x, y, width,
// height in UI units) and placed about its centre, into `out` (one per
// point). False, with nothing written, when there is nothing to draw: no
// points or segments, or an extent of 0.
bool zWireframeProject(const zWireframe& w, f32 angle, f32 tilt, f32 x, f32 y, f32 width, f32 height,
                       RwIm2DVertex* out);

#endif
