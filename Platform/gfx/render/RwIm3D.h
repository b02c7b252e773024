#ifndef RWIM3D_H
#define RWIM3D_H

// Immediate-mode 3-D drawing: a vertex array in object space is
// transformed (by a matrix, or none for world space) for the current
// camera, drawn as primitives with the current render states (any number
// of draws), and released by RwIm3DEnd.
//
// Flags: rwIM3D_VERTEXUV draws with the texture raster render state and
// the vertices' u, v; rwIM3D_VERTEXRGBA takes the vertices' colours (else
// opaque white). The transform fails (null: the caller skips its draw)
// without a camera update in progress, without vertices, or with more
// than 65536 of them. Indices are 16-bit and checked against the count.

#include "RwIm2D.h"
#include "RwTypes.h"

// The 36-byte object-space vertex.
struct RxObjSpace3DVertex
{
    RwV3d objVertex;
    RwV3d objNormal;
    RwRGBA color;
    RwReal u, v;
};
static_assert(sizeof(RxObjSpace3DVertex) == 36);
typedef RxObjSpace3DVertex RwIm3DVertex;

// Transform flags.
enum RwIm3DTransformFlags : RwUInt32
{
    rwIM3D_VERTEXUV = 0x01,
    rwIM3D_ALLOPAQUE = 0x02,
    rwIM3D_VERTEXXYZ = 0x08,
    rwIM3D_VERTEXRGBA = 0x10
};

// The transformed vertices, or null when they cannot be drawn.
void* RwIm3DTransform(RwIm3DVertex* vertices, RwUInt32 numVertices, RwMatrix* ltm, RwUInt32 flags);
RwBool RwIm3DRenderPrimitive(RwPrimitiveType primType);
RwBool RwIm3DRenderIndexedPrimitive(RwPrimitiveType primType, RwImVertexIndex* indices, RwInt32 numIndices);
RwBool RwIm3DEnd();

#endif
