#ifndef BENCHWORLD_H
#define BENCHWORLD_H

// What the world-collision benchmarks share: the 3-D kit started once,
// squares of triangles, big-endian words for collision tree blocks, and a scene environment of
// one world section over one collision tree.

#include "BenchKit.h"
#include "iEnv.h"
#include "xClumpColl.h"
#include "xEnv.h"
#include "xJSP.h"
#include "xMath3.h"

#include <vector>

namespace bench
{
// A square of half size s through q facing n (u along one side), as two
// triangles wound so that the front side faces n.
inline void Quad(std::vector<RwV3d>& v, xVec3 q, xVec3 n, xVec3 u, f32 s)
{
    xVec3 w{};
    w.cross(n, u);
    auto c = [&](f32 a, f32 b) {
        return RwV3d{q.x + (u.x * a + w.x * b) * s, q.y + (u.y * a + w.y * b) * s, q.z + (u.z * a + w.z * b) * s};
    };
    v.push_back(c(-1, -1));
    v.push_back(c(1, -1));
    v.push_back(c(1, 1));
    v.push_back(c(-1, -1));
    v.push_back(c(1, 1));
    v.push_back(c(-1, 1));
}

inline void Put32(std::vector<u8>& b, u32 v)
{
    for (int s = 24; s >= 0; s -= 8)
    {
        b.push_back(u8(v >> s));
    }
}

// One world section over a collision tree, as a scene's environment. It
// points into itself: keep it where it was made.
struct OneSection
{
    xClumpCollBSPTree* tree = nullptr;
    xJSPHeader jsp{};
    xJSPHeader* list[1] = {&jsp};
    xBox bound{{1000, 1000, 1000}, {-1000, -1000, -1000}};
    s32 visible[1] = {1};
    iEnv ienv{};
    xEnv env{};

    // The section over the tree read from `block`, its triangles' corners
    // three by three from `verts`.
    void Build(std::vector<u8>& block, std::vector<RwV3d>& verts)
    {
        tree = xClumpColl_StaticBufferInit(block.data(), u32(block.size()));
        for (s32 i = 0; tree && i < tree->numTriangles; i++)
        {
            xClumpColl_SetTriangleVertices(tree, i, &verts[size_t(i) * 3]);
        }
        jsp.colltree = tree;
        ienv.jsp_count = 1;
        ienv.jsp_list = list;
        ienv.jsp_bound = &bound;
        ienv.jsp_visibilityCount = visible;
        env.geom = &ienv;
    }
};
} // namespace bench

#endif
