#ifndef XRENDERBUFFER_H
#define XRENDERBUFFER_H

// The engine's shared scratch store for batched drawing: one static array
// split at start-up into 2-D vertices, indices, 3-D vertices and
// reciprocal depths; and the screen-quad buffer over its 2-D vertices.

#include "RwIm2D.h"
#include "RwIm3D.h"
#include "xMath3.h"
#include "xTypes.h"

constexpr u32 RENDERBUFFER_2D_VERTS = 288;
constexpr u32 RENDERBUFFER_INDICES = 960;
constexpr u32 RENDERBUFFER_3D_VERTS = 480;
constexpr u32 RENDERBUFFER_TZ = 480;

struct tagiRenderInput
{
    rwGameCube2DVertex* m_vertex_2d;
    u16* m_index;
    RxObjSpace3DVertex* m_vertex;
    f32* m_vertexTZ;
    u32 m_mode;
    s32 m_vertexType;
    s32 m_vertexTypeSize;
    s32 m_indexCount;
    s32 m_vertexCount;
    xMat4x3 m_camViewMatrix;
    xVec4 m_camViewR;
    xVec4 m_camViewU;
};

extern tagiRenderInput gRenderBuffer;

// A buffer of screen quads (four vertices each) drawn together by Flush.
struct i2dQuadBuffer
{
    u16 vertsUsed;
    u16 vertsMax;
    rwGameCube2DVertex* vertArray;

    i2dQuadBuffer(rwGameCube2DVertex* array, u16 max);
    // Draws the quads, each in its first vertex's colour, and empties the
    // buffer.
    bool Flush();
};

extern i2dQuadBuffer* gQuadBuffer;

// Once at program start-up.
void xRenderBufferInit();

#endif
