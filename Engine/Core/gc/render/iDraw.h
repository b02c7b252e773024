#ifndef IDRAW_H
#define IDRAW_H

// Console drawing services: the frame's queues of debug lines and shaded
// triangles (filled between iDrawBegin and iDrawEnd, drawn together by
// iDrawEnd), the frame-buffer write mask, the PAL display offset, and a
// bump allocator in the external frame buffer that is not on display.

#include "RwIm3D.h"
#include "xColor.h"
#include "xTypes.h"

#include <cstdint>

constexpr u32 IDRAW_MAX_LINE_VERTS = 10000;
constexpr u32 IDRAW_MAX_LINE_INDICES = 40000;
constexpr u32 IDRAW_MAX_SHADED_VERTS = 10000;

extern RxObjSpace3DVertex gLineVerts[IDRAW_MAX_LINE_VERTS];
extern RwImVertexIndex gLineIndicies[IDRAW_MAX_LINE_INDICES];
extern u32 gNumLineVerts;
extern u32 gNumLineIndices;
extern RxObjSpace3DVertex gShadedVerts[IDRAW_MAX_SHADED_VERTS];
extern u32 gNumShadedVerts;

// Empties both queues.
void iDrawBegin();
// Draws the queues (lines with one call, shaded triangles with another);
// nothing while input is played back or a screen dump is taken.
void iDrawEnd();

// Appends a line list: its indices are offset by the vertices already
// queued; its vertices are moved by `matrix` when given. A list that would
// fill either queue is dropped whole.
void iQueueLineList(xColor_tag colour, const RwV3d* vertices, const u32* indices, const RwMatrix* matrix,
                    u32 vertexCount, u32 indexCount);
// Appends the quad a-b-c-d as triangles (a, b, d) and (b, d, c). Cull mode
// 1 drops a quad turned away from the current camera, 2 one turned
// towards it, 0 none.
void iDrawShadedQuad(xColor_tag colour, const RwMatrix* matrix, const RwV3d* a, const RwV3d* b, const RwV3d* c,
                     const RwV3d* d, s32 cullMode);

// Frame-buffer write mask (a set bit: the channel is not written; top byte
// alpha, low 24 bits colour): the bits of `mask` take `value`.
void iDrawSetFBMSK(u32 value, u32 mask, bool flag);
u32 iDrawGetFBMSK();

constexpr f32 PAL_OFFX = 40.0f;
constexpr f32 PAL_OFFY = 23.0f;
// Moves the picture by fractions of the frame buffer; only in PAL video.
void iDrawSetDisplayOffset(f32 fx, f32 fy);

// The spare external frame buffer as scratch memory: reset before use,
// then blocks in 32-byte steps. A block that does not fit yields
// IXFB_FULL, which callers compare before using the block.
void* const IXFB_FULL = reinterpret_cast<void*>(std::uintptr_t(0xBEEEEEEF));
void iXFBinit();
void iXFBreset();
void* iXFBalloc(u32 size);

#endif
