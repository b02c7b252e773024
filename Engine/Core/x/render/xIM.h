#ifndef XIM_H
#define XIM_H

// Immediate-mode batches for effects that build their geometry every
// frame: lock (positions, texture coordinates and colours in separate
// arrays on the temporary stack), fill, render, unlock, all within one
// frame. Also a one-call screen quad and two calls that draw ready-made
// kit vertex arrays.

#include "RwIm3D.h"
#include "xColor.h"
#include "xTypes.h"

struct xVec2;
struct xVec3;
struct xMat4x3;

enum xIMFormat
{
    XIM_TRILIST = 3,
    XIM_TRISTRIP = 4
};

struct xIMLockContext
{
    void* data;
    xVec3* pos;
    xVec2* uv;
    xColor_tag* color;
    s32 vertCount;
    xIMFormat format;
};

// False (and an empty context) when the count is not positive, a
// triangle list's count is not a multiple of three, or no temporary block
// can be had; the caller then has nothing to fill.
bool xIMLock(xIMLockContext& context, xIMFormat format, s32 vertCount);
void xIMUnlock(xIMLockContext& context);
// flags 0: positions, colours and texture coordinates.
void xIMRender(xIMLockContext& context, const xMat4x3* matrix, u32 flags);

// A screen quad at the near depth with texture coordinates up to (umax,
// vmax), every vertex in colour (r, g, b, a).
void xIM2DRenderQuad(f32 x0, f32 y0, f32 x1, f32 y1, f32 umax, f32 vmax, u32 a, u32 r, u32 g, u32 b);

void xIMRenderLegacy(const RxObjSpace3DVertex* vertices, u32 count, const RwMatrix* matrix, RwPrimitiveType type);
void xIMRenderIndexedLegacy(const RxObjSpace3DVertex* vertices, u32 count, const RwMatrix* matrix, RwPrimitiveType type,
                            const u16* indices, s32 indexCount);

#endif
