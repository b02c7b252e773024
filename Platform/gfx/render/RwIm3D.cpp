// Immediate-mode 3-D drawing of the 3-D kit.

#include "RwIm3D.h"

#include "RwKit.h"
#include "RwMatrix.h"
#include "RwPipe.h"
#include "RwRenderState.h"

namespace
{
// Draws a caller's vertex array in 3-D in three steps: transform, any number of draws, end.
// RwIm3DTransform takes each vertex to the current camera's view space and stores it, with a copy
// of that camera, in the one shared record here. The draw calls walk those stored vertices in
// order or by index and pass lines and triangles to the clipping path inside one rasteriser batch.
// Only one array is open at a time, so a new transform replaces the last. The buffer outlives
// RwIm3DEnd and is reused until rwIm3DReset frees it.
struct Im3D
{
    RwPipeVertex* placed = nullptr;
    RwUInt32 count = 0;
    // Counted in vertices, not bytes; it only grows until the reset.
    RwUInt32 capacity = 0;
    RwUInt32 flags = 0;
    // Serves as the mark that a transform is open; the draws test it for null but read their
    // vertices from the placed buffer.
    RwIm3DVertex* source = nullptr;
    RwPipeCamera cam{};
} sIm;

// The triangle list takes the default branch; Draw has already refused types outside the enum.
GXPrimitive GxPrimitive(RwPrimitiveType t)
{
    switch (t)
    {
    case rwPRIMTYPELINELIST:
        return GX_LINES;
    case rwPRIMTYPEPOLYLINE:
        return GX_LINESTRIP;
    case rwPRIMTYPETRISTRIP:
        return GX_TRIANGLESTRIP;
    case rwPRIMTYPETRIFAN:
        return GX_TRIANGLEFAN;
    case rwPRIMTYPEPOINTLIST:
        return GX_POINTS;
    default:
        return GX_TRIANGLES;
    }
}

// Shared by both draw calls. Indices must already be checked against the vertex count, as nothing
// here tests them. Vertices left over at the end of a list are ignored.
bool Draw(const char* fn, RwPrimitiveType type, const RwImVertexIndex* idx, RwInt32 count)
{
    if (!sIm.source)
    {
        RWMSG(fn, "nothing transformed");
        return false;
    }
    if (type < rwPRIMTYPELINELIST || type > rwPRIMTYPEPOINTLIST)
    {
        RWMSG(fn, "bad primitive type %d", int(type));
        return false;
    }
    auto at = [&](RwInt32 i) -> const RwPipeVertex& { return sIm.placed[idx ? idx[i] : i]; };
    const RwRenderStateVector& rs = rwRenderStateCurrent();
    // Texturing needs both the flag and a raster; with either missing the primitives are drawn in
    // their vertex colours alone.
    rwRenderStateApply((sIm.flags & rwIM3D_VERTEXUV) && rs.textureRaster != nullptr);
    // The states go in before the batch opens, and the count is of vertices or indices, not of
    // primitives.
    GXRasterBeginBatch(GxPrimitive(type), u32(count));
    const RwPipeCamera& cam = sIm.cam;
    switch (type)
    {
    case rwPRIMTYPELINELIST:
        for (RwInt32 i = 0; i + 1 < count; i += 2)
        {
            rwPipeLine(cam, at(i), at(i + 1));
        }
        break;
    case rwPRIMTYPEPOLYLINE:
        for (RwInt32 i = 0; i + 1 < count; i++)
        {
            rwPipeLine(cam, at(i), at(i + 1));
        }
        break;
    case rwPRIMTYPETRILIST:
        for (RwInt32 i = 0; i + 2 < count; i += 3)
        {
            rwPipeTriangle(cam, at(i), at(i + 1), at(i + 2));
        }
        break;
    case rwPRIMTYPETRISTRIP:
        // Every other triangle of a strip turns the other way round.
        for (RwInt32 i = 0; i + 2 < count; i++)
        {
            // Vertices 0 1 2 3 give the triangles 0 1 2 and 2 1 3, so both face the same way.
            if (i & 1)
            {
                rwPipeTriangle(cam, at(i + 1), at(i), at(i + 2));
            }
            else
            {
                rwPipeTriangle(cam, at(i), at(i + 1), at(i + 2));
            }
        }
        break;
    case rwPRIMTYPETRIFAN:
        // Five vertices give three triangles: 0 1 2, 0 2 3 and 0 3 4.
        for (RwInt32 i = 1; i + 1 < count; i++)
        {
            rwPipeTriangle(cam, at(0), at(i), at(i + 1));
        }
        break;
    default:
        for (RwInt32 i = 0; i < count; i++)
        {
            // A point is a line of no length.
            rwPipeLine(cam, at(i), at(i));
        }
        break;
    }
    GXRasterEndBatch();
    return true;
}
} // namespace

// The pointer returned is the caller's own array, useful only as a success mark. Each failure
// returns before the shared record changes, so an earlier transform stays open.
void* RwIm3DTransform(RwIm3DVertex* vertices, RwUInt32 numVertices, RwMatrix* ltm, RwUInt32 flags)
{
    // 65536 is the most vertices that 16-bit indices, 0 to 65535, can reach.
    if (!vertices || numVertices == 0 || numVertices > 65536)
    {
        RWMSG("RwIm3DTransform", "no vertices, or too many (%u)", numVertices);
        return nullptr;
    }
    RwPipeCamera cam;
    if (!rwPipeBegin("RwIm3DTransform", cam))
    {
        return nullptr;
    }
    if (numVertices > sIm.capacity)
    {
        // The new buffer is obtained before the old one is freed, so running out of memory loses
        // nothing. The old contents need no copying because the loop below rewrites every vertex
        // in use.
        RwPipeVertex* p = static_cast<RwPipeVertex*>(rwKitMalloc(numVertices * RwUInt32(sizeof(RwPipeVertex)), false));
        if (!p)
        {
            RWMSG("RwIm3DTransform", "out of memory for %u vertices", numVertices);
            return nullptr;
        }
        rwKitFree(sIm.placed);
        sIm.placed = p;
        sIm.capacity = numVertices;
    }
    for (RwUInt32 i = 0; i < numVertices; i++)
    {
        const RwIm3DVertex& v = vertices[i];
        RwV3d p = v.objVertex;
        if (ltm)
        {
            RwV3dTransformPoints(&p, &v.objVertex, 1, ltm);
        }
        RwPipeVertex& o = sIm.placed[i];
        // This fills only the position fields; colour and texture coordinates must be set below or
        // they would keep values from an earlier use of the buffer.
        rwPipePlace(cam, p, o);
        if (flags & rwIM3D_VERTEXRGBA)
        {
            o.col[0] = v.color.red;
            o.col[1] = v.color.green;
            o.col[2] = v.color.blue;
            o.col[3] = v.color.alpha;
        }
        else
        {
            o.col[0] = o.col[1] = o.col[2] = o.col[3] = 255.0f;
        }
        // The source vertex has one coordinate pair, so both sets receive it.
        o.uv[0][0] = o.uv[1][0] = v.u;
        o.uv[0][1] = o.uv[1][1] = v.v;
    }
    sIm.cam = cam;
    sIm.count = numVertices;
    sIm.flags = flags;
    sIm.source = vertices;
    return vertices;
}

RwBool RwIm3DRenderPrimitive(RwPrimitiveType primType)
{
    return Draw("RwIm3DRenderPrimitive", primType, nullptr, RwInt32(sIm.count)) ? 1 : 0;
}

RwBool RwIm3DRenderIndexedPrimitive(RwPrimitiveType primType, RwImVertexIndex* indices, RwInt32 numIndices)
{
    if (!indices || numIndices < 0)
    {
        return 0;
    }
    // All the indices are checked before anything is drawn, so one bad index refuses the whole
    // call. After RwIm3DEnd the count is 0 and any index fails here.
    for (RwInt32 i = 0; i < numIndices; i++)
    {
        if (RwUInt32(indices[i]) >= sIm.count)
        {
            RWMSG("RwIm3DRenderIndexedPrimitive", "index %u outside %u vertices", indices[i], sIm.count);
            return 0;
        }
    }
    return Draw("RwIm3DRenderIndexedPrimitive", primType, indices, numIndices) ? 1 : 0;
}

RwBool RwIm3DEnd()
{
    sIm.source = nullptr;
    sIm.count = 0;
    return 1;
}

void rwIm3DReset()
{
    // Freed while the engine's memory functions stand, else forgotten.
    rwKitFree(sIm.placed);
    sIm = Im3D{};
}
