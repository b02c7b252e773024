#ifndef RWIM2D_H
#define RWIM2D_H

// Immediate-mode 2-D drawing into the current camera: vertices in
// frame-buffer pixels, screen depth from RwIm2DGetNearScreenZ (0) to
// RwIm2DGetFarScreenZ (1), vertex colours, and texture coordinates for the
// texture raster render state. The current render states apply. Indices
// are 16-bit; a draw with an index outside its vertices is refused whole.
// Nothing is drawn without a camera update in progress.

#include "RwTypes.h"

enum RwPrimitiveType : RwInt32
{
    rwPRIMTYPENAPRIMTYPE = 0,
    rwPRIMTYPELINELIST = 1,
    rwPRIMTYPEPOLYLINE = 2,
    rwPRIMTYPETRILIST = 3,
    rwPRIMTYPETRISTRIP = 4,
    rwPRIMTYPETRIFAN = 5,
    rwPRIMTYPEPOINTLIST = 6
};

// The console's 24-byte screen vertex.
struct rwGameCube2DVertex
{
    RwReal x, y, z;
    RwUInt8 r, g, b, a;
    RwReal u, v;
};
static_assert(sizeof(rwGameCube2DVertex) == 24);
typedef rwGameCube2DVertex RwIm2DVertex;

RwReal RwIm2DGetNearScreenZ();
RwReal RwIm2DGetFarScreenZ();
RwBool RwIm2DRenderPrimitive(RwPrimitiveType primType, RwIm2DVertex* vertices, RwInt32 numVertices);
RwBool RwIm2DRenderIndexedPrimitive(RwPrimitiveType primType, RwIm2DVertex* vertices, RwInt32 numVertices,
                                    RwImVertexIndex* indices, RwInt32 numIndices);
RwBool RwIm2DRenderLine(RwIm2DVertex* vertices, RwInt32 numVertices, RwInt32 vert1, RwInt32 vert2);
RwBool RwIm2DRenderTriangle(RwIm2DVertex* vertices, RwInt32 numVertices, RwInt32 vert1, RwInt32 vert2, RwInt32 vert3);

#endif
