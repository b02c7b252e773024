#ifndef BENCHWORLD_H
#define BENCHWORLD_H

// What the world-collision benchmarks share: the 3-D kit started once,
// big-endian words for collision tree blocks, and a scene environment of
// one world section over one collision tree.

#include "RwDebug.h"
#include "RwEngine.h"
#include "VIRenderModes.h"
#include "iEnv.h"
#include "xClumpColl.h"
#include "xEnv.h"
#include "xJSP.h"

#include <vector>

namespace bench
{
inline void Quiet(RwDebugType, const RwChar*) {}

// Starts the 3-D kit (once per program), its debug output silenced.
inline void StartKit()
{
    static bool started = false;
    if (started)
    {
        return;
    }
    started = true;
    static _GXRenderModeObj mode = GXNtsc480IntDf;
    static RwGameCubeDeviceConfig config{&mode, 1, 131072};
    RwDebugSetHandler(Quiet);
    RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 1 << 20);
    RwEngineOpenParams p{&config};
    RwEngineOpen(&p);
    RwEngineStart();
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
