// Arbitrary wireframe data: the input is the asset block as read from a
// package file. The set-up checks it and brings it into host order; a
// checked picture is measured and projected into a rectangle. Nothing may
// read or write outside the block or the vertex array, crash or hang.

#include "RwIm2D.h"
#include "zWireFrameAsset.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 18))
    {
        return 0;
    }
    // The block lives in its own buffer of exactly the input's size, as
    // the reader's copy does.
    std::vector<u8> block(data, data + size);
    zWireframe w;
    if (!WireframeAssetSetupPointers(reinterpret_cast<zWireframeAsset*>(block.data()), (u32)block.size(), w))
    {
        return 0;
    }
    std::vector<RwIm2DVertex> vertices(w.vertexCount);
    for (f32 angle : {0.0f, 1.0f, 3.0f})
    {
        if (zWireframeProject(w, angle, 0.349066f, 40.0f, 40.0f, 200.0f, 120.0f, vertices.data()))
        {
            // The segments index the projected points.
            for (u32 i = 0; i < w.lineCount; i++)
            {
                volatile f32 x = vertices[w.lines[i].start].x + vertices[w.lines[i].end].x;
                (void)x;
            }
        }
    }
    return 0;
}
