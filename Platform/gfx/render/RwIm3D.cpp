#include "RwIm3D.h"

void* RwIm3DTransform(RwIm3DVertex*, RwUInt32, RwMatrix*, RwUInt32)
{
    return nullptr;
}

RwBool RwIm3DRenderPrimitive(RwPrimitiveType)
{
    return false;
}

RwBool RwIm3DRenderIndexedPrimitive(RwPrimitiveType, RwImVertexIndex*, RwInt32)
{
    return false;
}

RwBool RwIm3DEnd()
{
    return true;
}
