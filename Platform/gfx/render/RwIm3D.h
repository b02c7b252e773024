#ifndef RWIM3D_H
#define RWIM3D_H

// Immediate-mode 3-D drawing: a vertex array in object space is
// transformed (by a matrix, or none for world space), drawn as primitives
// with the current render states, and released.
//
// The software pipeline has no 3-D rasteriser yet, so the transform fails
// and callers skip their draw, as they do on the console when it fails.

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
