/*
 * Owns the static arrays for batched drawing and draws screen quads from them. xRenderBufferInit
 * points gRenderBuffer at the arrays and builds the quad buffer over the same 2-D vertices, so
 * users of either share that memory. It must run before anything uses gQuadBuffer, which is null
 * until then.
 */
#include "xRenderBuffer.h"

#include "xDebug.h"

#include <algorithm>
#include <new>

tagiRenderInput gRenderBuffer;
i2dQuadBuffer* gQuadBuffer = nullptr;

namespace
{
constexpr f32 sCameraNearClip = 0.2f;

// The four arrays, each on a 16-byte boundary.
struct alignas(16) RenderArr
{
    rwGameCube2DVertex vertex2d[RENDERBUFFER_2D_VERTS];
    u16 index[RENDERBUFFER_INDICES];
    RxObjSpace3DVertex vertex[RENDERBUFFER_3D_VERTS];
    f32 vertexTZ[RENDERBUFFER_TZ];
};
RenderArr gRenderArr;

// Raw storage for the quad buffer, which is constructed in place and so needs no heap.
alignas(i2dQuadBuffer) unsigned char sQuadBufferStore[sizeof(i2dQuadBuffer)];

// Indices of the quads as triangle pairs.
RwImVertexIndex sQuadIndices[RENDERBUFFER_2D_VERTS / 4 * 6];
} // namespace

i2dQuadBuffer::i2dQuadBuffer(rwGameCube2DVertex* array, u16 max) : vertsUsed(0), vertsMax(max), vertArray(array)
{
}

// Fewer than four vertices draw nothing and stay in the buffer. Eight vertices make two quads,
// drawn with 12 indices.
bool i2dQuadBuffer::Flush()
{
    if (vertsUsed < 4)
    {
        return true;
    }
    xASSERTMSG(vertsUsed % 4 == 0, "%s", "(vertsUsed % 4) == 0");
    // The index table has room for 288 / 4 = 72 quads, so a larger count is cut to that.
    const u32 quads = std::min<u32>(vertsUsed / 4, RENDERBUFFER_2D_VERTS / 4);
    for (u32 q = 0; q < quads; q++)
    {
        rwGameCube2DVertex* v = vertArray + q * 4;
        // Copies the first corner's colour to the other three, so writers need to set it just once
        // for each quad.
        for (u32 i = 1; i < 4; i++)
        {
            v[i].r = v[0].r;
            v[i].g = v[0].g;
            v[i].b = v[0].b;
            v[i].a = v[0].a;
        }
        // Quad corners in order around it: (0, 1, 2) and (0, 2, 3).
        const RwImVertexIndex base = static_cast<RwImVertexIndex>(q * 4);
        const RwImVertexIndex tri[6] = {
            base, static_cast<RwImVertexIndex>(base + 1), static_cast<RwImVertexIndex>(base + 2),
            base, static_cast<RwImVertexIndex>(base + 2), static_cast<RwImVertexIndex>(base + 3)};
        for (u32 i = 0; i < 6; i++)
        {
            sQuadIndices[q * 6 + i] = tri[i];
        }
    }
    RwIm2DRenderIndexedPrimitive(rwPRIMTYPETRILIST, vertArray, static_cast<RwInt32>(quads * 4), sQuadIndices,
                                 static_cast<RwInt32>(quads * 6));
    vertsUsed = 0;
    return true;
}

void xRenderBufferInit()
{
    gRenderBuffer = tagiRenderInput{};
    gRenderBuffer.m_vertex_2d = gRenderArr.vertex2d;
    gRenderBuffer.m_index = gRenderArr.index;
    gRenderBuffer.m_vertex = gRenderArr.vertex;
    gRenderBuffer.m_vertexTZ = gRenderArr.vertexTZ;
    gRenderBuffer.m_vertexTypeSize = sizeof(RxObjSpace3DVertex);
    // Gives each vertex a default depth and opaque white.
    for (rwGameCube2DVertex& v : gRenderArr.vertex2d)
    {
        v = rwGameCube2DVertex{};
        v.z = sCameraNearClip;
        v.r = v.g = v.b = v.a = 255;
    }
    gQuadBuffer = new (sQuadBufferStore) i2dQuadBuffer(gRenderArr.vertex2d, RENDERBUFFER_2D_VERTS);
}
