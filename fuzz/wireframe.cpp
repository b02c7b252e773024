// Arbitrary wireframe data: the input is the asset block as read from a
// package file. The set-up checks it and brings it into host order; a
// checked picture is measured and projected into a rectangle. The loading
// screen's wireframe behaviour takes the same block as its read gave it
// (a block rounded up to 32 bytes, of which the input's bytes were read),
// measures it and projects it as it turns. Nothing may read or write
// outside the block or the vertex arrays, crash or hang.

#include "RwIm2D.h"
#include "zUI.h"
#include "zUICustomOverlay.h"
#include "zWireFrameAsset.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// An element of no kind: it only carries the rectangle.
class Frame : public zUI
{
public:
    u32 GetSortKey() const override { return 0; }

protected:
    void DoRender() const override {}
};

std::vector<void*> sBlocks;

void* Allocate(u32 size, void*)
{
    void* p = std::calloc(1, size ? size : 1);
    sBlocks.push_back(p);
    return p;
}

// What the behaviour does with the block its read gave it.
void Behaviour(const uint8_t* data, size_t size)
{
    const u32 rounded = (u32)((size + 31) & ~size_t(31));
    zUISetCustomStaticAllocator(Allocate, nullptr);
    u8* block = static_cast<u8*>(zUIAllocStaticMemory(rounded));
    std::memcpy(block, data, size);
    Frame frame;
    frame.current.x = 170.0f;
    frame.current.y = 90.0f;
    frame.current.width = 300.0f;
    frame.current.height = 250.0f;
    zUICustomWireframe wire(&frame);
    if (wire.TakeAsset(reinterpret_cast<zWireframeAsset*>(block), (u32)size))
    {
        for (f32 turn : {0.0f, 1.3f, 200.0f})
        {
            wire.rotation = turn;
            wire.Project();
            for (u32 i = 0; i < wire.wireframe.lineCount; i++)
            {
                volatile f32 x =
                    wire.vertices[wire.wireframe.lines[i].start].x + wire.vertices[wire.wireframe.lines[i].end].y;
                (void)x;
            }
        }
    }
    zUISetCustomStaticAllocator(nullptr, nullptr);
    for (void* p : sBlocks)
    {
        std::free(p);
    }
    sBlocks.clear();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 18))
    {
        return 0;
    }
    // The block lives in its own buffer of exactly the input's size, as
    // the reader's copy does.
    Behaviour(data, size);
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
