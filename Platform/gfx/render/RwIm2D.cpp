// Immediate-mode 2-D drawing of the 3-D kit, through the rasteriser.

#include "RwIm2D.h"

#include "GXRaster.h"
#include "GXTypes.h"
#include "RwCamera.h"
#include "RwKit.h"
#include "RwRenderState.h"

namespace
{
// Draws points, lines and triangles whose vertices are already in screen coordinates, passing them
// to the rasteriser without any transform. The public functions check pointers, counts and
// indices, wrap the arrays in a Source and call Draw. Draw needs a current camera, applies the
// current render state and cuts the vertex run into primitives inside one batch. Each vertex is
// fetched through the optional index list and converted on the way, with no bounds check there, so
// the checks must come before Draw.
GXRasterVertex Convert(const RwIm2DVertex& v)
{
    GXRasterVertex o{};
    o.x = v.x;
    o.y = v.y;
    // Keeps depth within the range that RwIm2DGetNearScreenZ and RwIm2DGetFarScreenZ report: -0.2
    // becomes 0 and 1.5 becomes 1.
    o.z = v.z < 0.0f ? 0.0f : (v.z > 1.0f ? 1.0f : v.z);
    // The same value on every vertex, so colours and texture coordinates run linearly across the
    // screen with no perspective correction.
    o.invW = 1.0f;
    o.color[0][0] = v.r;
    o.color[0][1] = v.g;
    o.color[0][2] = v.b;
    o.color[0][3] = v.a;
    o.tex[0][0] = v.u;
    o.tex[0][1] = v.v;
    return o;
}

// Draw has range-checked the type before calling this; the triangle list is the type that takes
// the default.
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

// Vertex i of the draw (through the index list when there is one).
struct Source
{
    // Both pointers are borrowed and need to last only for the Draw call. Null indices mean that
    // the vertices are taken in order.
    const RwIm2DVertex* vertices;
    const RwImVertexIndex* indices;
    GXRasterVertex at(RwInt32 i) const { return Convert(vertices[indices ? indices[i] : i]); }
};

bool Draw(const char* fn, RwPrimitiveType type, const Source& src, RwInt32 count)
{
    if (!RwCameraGetCurrentCamera())
    {
        RWMSG(fn, "no camera update in progress");
        return false;
    }
    // Relies on the enum's order, with the line list as the lowest drawable type and the point
    // list as the highest.
    if (type < rwPRIMTYPELINELIST || type > rwPRIMTYPEPOINTLIST)
    {
        RWMSG(fn, "bad primitive type %d", int(type));
        return false;
    }
    const RwRenderStateVector& rs = rwRenderStateCurrent();
    rwRenderStateApply(rs.textureRaster != nullptr);
    GXRasterBeginBatch(GxPrimitive(type), u32(count));
    switch (type)
    {
    case rwPRIMTYPELINELIST:
        // Vertices left over at the end are ignored: a count of 5 draws 0-1 and 2-3. The same kind
        // of bound makes a count of 0 draw nothing.
        for (RwInt32 i = 0; i + 1 < count; i += 2)
        {
            GXRasterLine(src.at(i), src.at(i + 1));
        }
        break;
    case rwPRIMTYPEPOLYLINE:
        // Neighbouring lines share a vertex, so 4 vertices give 3 lines, and the last is not
        // joined to the first.
        for (RwInt32 i = 0; i + 1 < count; i++)
        {
            GXRasterLine(src.at(i), src.at(i + 1));
        }
        break;
    case rwPRIMTYPETRILIST:
        for (RwInt32 i = 0; i + 2 < count; i += 3)
        {
            GXRasterTriangle(src.at(i), src.at(i + 1), src.at(i + 2));
        }
        break;
    case rwPRIMTYPETRISTRIP:
        // Every other triangle of a strip is wound the other way round;
        // swap it back so that culling sees one winding.
        for (RwInt32 i = 0; i + 2 < count; i++)
        {
            // Triangle 1 of a strip goes out as vertices 2, 1, 3 instead of 1, 2, 3.
            if (i & 1)
            {
                GXRasterTriangle(src.at(i + 1), src.at(i), src.at(i + 2));
            }
            else
            {
                GXRasterTriangle(src.at(i), src.at(i + 1), src.at(i + 2));
            }
        }
        break;
    case rwPRIMTYPETRIFAN:
        // Starts at 1 because vertex 0 is the hub of every triangle: 5 vertices give 0-1-2, 0-2-3
        // and 0-3-4.
        for (RwInt32 i = 1; i + 1 < count; i++)
        {
            GXRasterTriangle(src.at(0), src.at(i), src.at(i + 1));
        }
        break;
    default:
        for (RwInt32 i = 0; i < count; i++)
        {
            GXRasterPoint(src.at(i));
        }
        break;
    }
    GXRasterEndBatch();
    return true;
}
} // namespace

RwReal RwIm2DGetNearScreenZ()
{
    return 0.0f;
}

RwReal RwIm2DGetFarScreenZ()
{
    return 1.0f;
}

RwBool RwIm2DRenderPrimitive(RwPrimitiveType primType, RwIm2DVertex* vertices, RwInt32 numVertices)
{
    // A count of 0 is accepted; the call then succeeds without drawing if a camera is current.
    if (!vertices || numVertices < 0)
    {
        return 0;
    }
    return Draw("RwIm2DRenderPrimitive", primType, Source{vertices, nullptr}, numVertices) ? 1 : 0;
}

RwBool RwIm2DRenderIndexedPrimitive(RwPrimitiveType primType, RwIm2DVertex* vertices, RwInt32 numVertices,
                                    RwImVertexIndex* indices, RwInt32 numIndices)
{
    if (!vertices || !indices || numVertices < 0 || numIndices < 0)
    {
        return 0;
    }
    // The whole list is checked before anything is drawn, so a bad index near the end does not
    // leave half a shape on screen.
    for (RwInt32 i = 0; i < numIndices; i++)
    {
        if (RwInt32(indices[i]) >= numVertices)
        {
            RWMSG("RwIm2DRenderIndexedPrimitive", "index %u outside %d vertices", indices[i], numVertices);
            return 0;
        }
    }
    return Draw("RwIm2DRenderIndexedPrimitive", primType, Source{vertices, indices}, numIndices) ? 1 : 0;
}

RwBool RwIm2DRenderLine(RwIm2DVertex* vertices, RwInt32 numVertices, RwInt32 vert1, RwInt32 vert2)
{
    // Passing these tests also means that numVertices is at least 1.
    if (!vertices || vert1 < 0 || vert2 < 0 || vert1 >= numVertices || vert2 >= numVertices)
    {
        RWMSG("RwIm2DRenderLine", "vertex outside %d vertices", numVertices);
        return 0;
    }
    // The index list can live on the stack because Draw has finished with it when it returns.
    const RwImVertexIndex idx[2] = {RwImVertexIndex(vert1), RwImVertexIndex(vert2)};
    return Draw("RwIm2DRenderLine", rwPRIMTYPELINELIST, Source{vertices, idx}, 2) ? 1 : 0;
}

RwBool RwIm2DRenderTriangle(RwIm2DVertex* vertices, RwInt32 numVertices, RwInt32 vert1, RwInt32 vert2, RwInt32 vert3)
{
    if (!vertices || vert1 < 0 || vert2 < 0 || vert3 < 0 || vert1 >= numVertices || vert2 >= numVertices ||
        vert3 >= numVertices)
    {
        RWMSG("RwIm2DRenderTriangle", "vertex outside %d vertices", numVertices);
        return 0;
    }
    // Goes through the indexed path so that the three vertices may lie anywhere in the array and
    // in any order, which also sets the winding.
    const RwImVertexIndex idx[3] = {RwImVertexIndex(vert1), RwImVertexIndex(vert2), RwImVertexIndex(vert3)};
    return Draw("RwIm2DRenderTriangle", rwPRIMTYPETRILIST, Source{vertices, idx}, 3) ? 1 : 0;
}
