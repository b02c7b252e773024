#ifndef ZASSETREADERS_H
#define ZASSETREADERS_H

// Read transforms and unload callbacks of the registry's models, single
// textures, worlds, world geometry, navigation meshes, splines and spline
// paths. Until the 3-D kit's stream readers and the navigation and spline
// code exist, every reader declines: it returns no object (with the input
// size, so the package reader leaves the asset without data and reports
// nothing wrong), and the unload callbacks have nothing to destroy.

#include "xTypes.h"

void* BSP_Read(void* userdata, u32 aid, void* data, u32 size, u32* outsize);
void BSP_Unload(void* data, u32 aid);
void* JSP_Read(void* userdata, u32 aid, void* data, u32 size, u32* outsize);
void JSP_Unload(void* data, u32 aid);
void* Model_Read(void* userdata, u32 aid, void* data, u32 size, u32* outsize);
void Model_Unload(void* data, u32 aid);
void* RWTX_Read(void* userdata, u32 aid, void* data, u32 size, u32* outsize);
void TextureRW3_Unload(void* data, u32 aid);
void* Navigation_Mesh_Read(void* userdata, u32 aid, void* data, u32 size, u32* outsize);
void* Spline_Read(void* userdata, u32 aid, void* data, u32 size, u32* outsize);

namespace zAsset
{
struct spline_path
{
    static void* init(void* userdata, u32 aid, void* data, u32 size, u32* outsize);
};
} // namespace zAsset

#endif
