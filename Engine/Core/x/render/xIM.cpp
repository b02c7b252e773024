/*
 * Draws batches of vertices straight from memory, in 3D or as a screen quad. For 3D, xIMLock hands
 * out separate position, uv and colour arrays, the caller fills them, xIMRender weaves them into
 * the kit's vertex type and draws, and xIMUnlock gives the block back. Both blocks are pushed and
 * popped as temporary memory, so nested use must unwind in reverse order. The legacy calls take
 * ready-made kit vertices instead.
 */
#include "xIM.h"

#include "RwIm2D.h"
#include "iMemMgr.h"
#include "xDebug.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xVec2.h"

#include <cstdint>

namespace
{
u32 Qwords(u32 bytes)
{
    return (bytes + 15) / 16;
}

// The assert compares sizes only: reordering the fields of xMat4x3 would pass it and still break
// drawing.
RwMatrix* KitMatrix(const xMat4x3* m)
{
    // The engine's 4x3 matrix has the kit matrix's layout.
    static_assert(sizeof(xMat4x3) == sizeof(RwMatrix));
    return reinterpret_cast<RwMatrix*>(const_cast<xMat4x3*>(m));
}
} // namespace

bool xIMLock(xIMLockContext& context, xIMFormat format, s32 vertCount)
{
    // Cleared first, so that after a failed lock data is null and xIMRender returns early. A
    // context that still holds a block must be unlocked before it is locked again, or the pointer
    // is lost.
    context = xIMLockContext{};
    context.format = format;
    if (vertCount <= 0)
    {
        xFAIL("%s", "vertCount > 0");
        return false;
    }
    if (format == XIM_TRILIST && vertCount % 3 != 0)
    {
        xFAIL("%s", "!((format == XIM_TRILIST) && ((vertCount % 3) != 0))");
        return false;
    }
    const u32 n = static_cast<u32>(vertCount);
    // Each array is rounded up to whole 16-byte units. For 3 vertices, 36, 24 and 12 bytes become
    // 3, 2 and 1 units: 96 bytes, with uv at 48 and color at 80.
    const u32 posQ = Qwords(12 * n);
    const u32 uvQ = Qwords(8 * n);
    const u32 colorQ = Qwords(4 * n);
    const u32 alloc_qwords = posQ + uvQ + colorQ;
    u8* block = static_cast<u8*>(xMemPushTemp(alloc_qwords * 16, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
    if (!block)
    {
        return false;
    }
    context.data = block;
    context.pos = reinterpret_cast<xVec3*>(block);
    context.uv = reinterpret_cast<xVec2*>(block + posQ * 16);
    context.color = reinterpret_cast<xColor_tag*>(block + (posQ + uvQ) * 16);
    context.vertCount = vertCount;
    return true;
}

void xIMUnlock(xIMLockContext& context)
{
    if (context.data)
    {
        iMemPopTemp(context.data);
    }
    context = xIMLockContext{};
}

void xIMRender(xIMLockContext& context, const xMat4x3* matrix, u32 flags)
{
    if (!context.data || context.vertCount <= 0)
    {
        return;
    }
    if (flags == 0)
    {
        flags = rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA | rwIM3D_VERTEXUV;
    }
    const u32 n = static_cast<u32>(context.vertCount);
    auto* verts = static_cast<RxObjSpace3DVertex*>(
        xMemPushTemp(n * sizeof(RxObjSpace3DVertex), 0, __FILE_NAME__, __FUNCTION__, __LINE__));
    if (!verts)
    {
        return;
    }
    for (u32 i = 0; i < n; i++)
    {
        RxObjSpace3DVertex& v = verts[i];
        // Fields not copied below stay zero, colour included when flags lack rwIM3D_VERTEXRGBA.
        v = RxObjSpace3DVertex{};
        v.objVertex = {context.pos[i].x, context.pos[i].y, context.pos[i].z};
        v.u = context.uv[i].x;
        v.v = context.uv[i].y;
        if (flags & rwIM3D_VERTEXRGBA)
        {
            const xColor_tag& c = context.color[i];
            v.color = {c.r, c.g, c.b, c.a};
        }
    }
    // RwIm3DEnd pairs only with a transform that succeeded; verts is popped either way.
    if (RwIm3DTransform(verts, n, matrix ? KitMatrix(matrix) : nullptr, flags))
    {
        RwIm3DRenderPrimitive(static_cast<RwPrimitiveType>(context.format));
        RwIm3DEnd();
    }
    iMemPopTemp(verts);
}

void xIM2DRenderQuad(f32 x0, f32 y0, f32 x1, f32 y1, f32 umax, f32 vmax, u32 a, u32 r, u32 g, u32 b)
{
    static RwIm2DVertex v[4];
    // Strip order: the two triangles share the edge from (x0, y1) to (x1, y0).
    const f32 xs[4] = {x0, x0, x1, x1};
    const f32 ys[4] = {y0, y1, y0, y1};
    const f32 us[4] = {0.0f, 0.0f, umax, umax};
    const f32 vs[4] = {0.0f, vmax, 0.0f, vmax};
    const f32 z = RwIm2DGetNearScreenZ();
    for (u32 i = 0; i < 4; i++)
    {
        v[i] = RwIm2DVertex{};
        v[i].x = xs[i];
        v[i].y = ys[i];
        v[i].z = z;
        v[i].r = static_cast<u8>(r);
        v[i].g = static_cast<u8>(g);
        v[i].b = static_cast<u8>(b);
        v[i].a = static_cast<u8>(a);
        v[i].u = us[i];
        v[i].v = vs[i];
    }
    RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, v, 4);
}

void xIMRenderLegacy(const RxObjSpace3DVertex* vertices, u32 count, const RwMatrix* matrix, RwPrimitiveType type)
{
    if (RwIm3DTransform(const_cast<RxObjSpace3DVertex*>(vertices), count, const_cast<RwMatrix*>(matrix),
                        rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA | rwIM3D_VERTEXUV))
    {
        RwIm3DRenderPrimitive(type);
        RwIm3DEnd();
    }
}

// Indices count from the start of vertices, so each must be below count.
void xIMRenderIndexedLegacy(const RxObjSpace3DVertex* vertices, u32 count, const RwMatrix* matrix, RwPrimitiveType type,
                            const u16* indices, s32 indexCount)
{
    if (RwIm3DTransform(const_cast<RxObjSpace3DVertex*>(vertices), count, const_cast<RwMatrix*>(matrix),
                        rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA | rwIM3D_VERTEXUV))
    {
        RwIm3DRenderIndexedPrimitive(type, const_cast<RwImVertexIndex*>(indices), indexCount);
        RwIm3DEnd();
    }
}
