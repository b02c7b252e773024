// Arbitrary bytes as a clump collision block (the 'CCOL' tree of a world
// section): a block the reader accepts gives a tree whose box, line and
// capsule walks and line and sphere intersections stay inside the block and
// end, with the leaf walks done the way the collision code does them.

#include "RwDebug.h"
#include "RwEngine.h"
#include "RpIntersection.h"
#include "xClumpColl.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
void Quiet(RwDebugType, const RwChar*)
{
}

xClumpCollBSPTree* g_tree = nullptr;

// A leaf as the collision code walks it: from its first triangle while the
// "more" flag says another follows, never past the tree's triangles.
int Leaf(xClumpCollBSPTriangle* first, void* data)
{
    const s32 start = s32(first - g_tree->triangles);
    if (start < 0 || start >= g_tree->numTriangles)
    {
        std::abort(); // a leaf outside the tree
    }
    for (s32 i = start; i < g_tree->numTriangles; i++)
    {
        (*static_cast<u32*>(data)) += g_tree->triangles[i].matIndex;
        if (!(g_tree->triangles[i].flags & XCLUMPCOLL_TRI_MORE))
        {
            break;
        }
    }
    return 1;
}

RpCollisionTriangle* Hit(RpIntersection*, RpWorldSector*, RpCollisionTriangle* tri, f32, void* data)
{
    (*static_cast<u32*>(data))++;
    if (xClumpColl_GetBSPTriangle(tri) == nullptr)
    {
        std::abort();
    }
    return tri;
}

xClumpCollV3dGradient Gradient(const RwLine& l)
{
    const f32 dx = l.end.x - l.start.x, dy = l.end.y - l.start.y, dz = l.end.z - l.start.z;
    return {dx != 0 ? dy / dx : 0, dx != 0 ? dz / dx : 0, dy != 0 ? dx / dy : 0,
            dy != 0 ? dz / dy : 0, dz != 0 ? dx / dz : 0, dz != 0 ? dy / dz : 0};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (RwDebugSetHandler(Quiet), RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 4096) != 0);
    if (!ready || size > (1u << 20))
    {
        return 0;
    }
    // The block in memory of exactly its size, so that the sanitizer sees any
    // access past it.
    std::unique_ptr<u8[]> block(new u8[size > 0 ? size : 1]);
    if (size > 0)
    {
        std::memcpy(block.get(), data, size);
    }
    xClumpCollBSPTree* tree = xClumpColl_StaticBufferInit(block.get(), u32(size));
    if (tree == nullptr)
    {
        return 0;
    }
    g_tree = tree;
    // Every triangle gets a small triangle of its own on a diagonal.
    std::vector<RwV3d> verts(size_t(tree->numTriangles) * 3);
    for (s32 i = 0; i < tree->numTriangles; i++)
    {
        const f32 o = f32(i % 64) - 32.0f;
        verts[size_t(i) * 3 + 0] = RwV3d{o, o, o};
        verts[size_t(i) * 3 + 1] = RwV3d{o + 1, o, o};
        verts[size_t(i) * 3 + 2] = RwV3d{o, o + 1, o};
        xClumpColl_SetTriangleVertices(tree, i, &verts[size_t(i) * 3]);
    }
    u32 sink = 0;
    const RwBBox box{RwV3d{40, 40, 40}, RwV3d{-40, -40, -40}};
    xClumpColl_ForAllBoxLeafNodeIntersections(tree, &box, Leaf, &sink);
    const RwLine lines[] = {{RwV3d{-50, -50, -50}, RwV3d{50, 50, 50}},
                            {RwV3d{0, 60, 0}, RwV3d{0, -60, 0}},
                            {RwV3d{-40, 0.5f, 0.25f}, RwV3d{40, 0.5f, 0.25f}}};
    for (const RwLine& l : lines)
    {
        const xClumpCollV3dGradient g = Gradient(l);
        xClumpColl_ForAllLineLeafNodeIntersections(tree, &l, &g, Leaf, &sink);
        xClumpColl_ForAllCapsuleLeafNodeIntersections(tree, &l, 2.0f, &g, Leaf, &sink);
        RpIntersection isx{};
        isx.type = rpINTERSECTLINE;
        isx.t.line = l;
        xClumpColl_ForAllIntersections(tree, &isx, Hit, &sink);
    }
    RpIntersection sphere{};
    sphere.type = rpINTERSECTSPHERE;
    sphere.t.sphere = RwSphere{RwV3d{0, 0, 0}, 20.0f};
    xClumpColl_ForAllIntersections(tree, &sphere, Hit, &sink);
    RwFree(tree);
    g_tree = nullptr;
    return 0;
}
