#ifndef GXRASTER_H
#define GXRASTER_H

// The rasteriser of the software graphics pipeline, for the pipeline's own
// direct drawing and for the 3-D kit, which hands it screen-space vertices
// and sets everything else through the GX state calls.
//
// A batch (GXRasterBeginBatch .. GXRasterEndBatch) is one draw-log entry;
// inside it, triangles, lines and points are drawn at once with the current
// state: texture coordinates 0 .. GXSetNumTexGens - 1 and colour channels
// 0 .. GXSetNumChans - 1 of each vertex are interpolated, the rest is
// ignored. (All names here are project names.)

#include "GXTypes.h"

struct GXRasterVertex
{
    f32 x, y;                    // EFB pixels; (0, 0) is the top-left corner of the frame
    f32 z;                       // depth, 0 (near) .. 1 (far), affine on the screen
    f32 invW;                    // 1 / clip w, for perspective-correct attributes; 1 for 2-D.
                                 // Perspective fog takes 1 / invW as the view depth.
    f32 color[2][4];             // channel colours r, g, b, a in 0 .. 255
    f32 tex[GX_MAX_TEXCOORD][2]; // generated texture coordinates s, t (1.0 = texture size)
};

void GXRasterBeginBatch(GXPrimitive primitive, u32 vertexCount);
void GXRasterEndBatch();

// Culled by the GXSetCullMode state; cull = false draws either winding.
void GXRasterTriangle(const GXRasterVertex& a, const GXRasterVertex& b, const GXRasterVertex& c, bool cull = true);
void GXRasterLine(const GXRasterVertex& a, const GXRasterVertex& b);
void GXRasterPoint(const GXRasterVertex& a);

// Draws every pixel through the general per-pixel path, skipping the
// direct loops of the common configurations, and draws each triangle when
// it is submitted instead of recording it (the same bytes; this is the
// reference the recorded, binned drawing is checked against).
void GXRasterSetReferenceOnly(bool on);

// Drops every triangle, line and point instead of drawing it, and the
// copies and fills skip their pixels too (the frame buffers and the copied
// textures keep what they held): for runs that only follow the game's
// state, so that a long run does not pay for pixels nobody looks at.
void GXRasterSetDiscard(bool on);
bool GXRasterDiscarding();

// Called by the display copy after drawing: with gx.stats=1 (development
// builds) counts the frame and prints, every 600 frames and at the end of
// the run, the pixels drawn per frame by each class of drawing state, the
// share of all, the time per pixel and the path (direct loop or general).
void GXRasterEndFrame();

#endif
