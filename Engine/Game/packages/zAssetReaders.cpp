#include "zAssetReaders.h"

namespace
{
// No object is built: the asset keeps no data.
void* Decline(u32 size, u32* outsize)
{
    if (outsize)
    {
        *outsize = size;
    }
    return nullptr;
}
} // namespace

void* BSP_Read(void*, u32, void*, u32 size, u32* outsize)
{
    return Decline(size, outsize);
}

void BSP_Unload(void*, u32) {}

void* JSP_Read(void*, u32, void*, u32 size, u32* outsize)
{
    return Decline(size, outsize);
}

void JSP_Unload(void*, u32) {}

void* Model_Read(void*, u32, void*, u32 size, u32* outsize)
{
    return Decline(size, outsize);
}

void Model_Unload(void*, u32) {}

void* RWTX_Read(void*, u32, void*, u32 size, u32* outsize)
{
    return Decline(size, outsize);
}

void TextureRW3_Unload(void*, u32) {}

void* Navigation_Mesh_Read(void*, u32, void*, u32 size, u32* outsize)
{
    return Decline(size, outsize);
}

void* Spline_Read(void*, u32, void*, u32 size, u32* outsize)
{
    return Decline(size, outsize);
}

void* zAsset::spline_path::init(void*, u32, void*, u32 size, u32* outsize)
{
    return Decline(size, outsize);
}
