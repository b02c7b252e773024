// Swept spheres against a world section of 5,000 triangles (a bumpy
// ground of 50 x 50 quads under a tree of median splits).
//
// BM_SweepThroughTree runs 64 sweeps through the section's collision tree
// (the capsule walk, then the triangle tests of the leaves it reaches);
// its counter ratio_to_brute_force is its time per pass divided by the
// time of testing every triangle of the section against the same 64
// sweeps, measured in the same run. Both find the same hits (checked
// before timing).

#include "RwDebug.h"
#include "RwEngine.h"
#include "VIRenderModes.h"
#include "iEnv.h"
#include "xClumpColl.h"
#include "xCollideSphere.h"
#include "xEnv.h"
#include "xJSP.h"
#include "xSweptSphere.h"
#include "xSweptSphereScene.h"

#include "BenchWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr int kQuads = 50; // per side: 2 x 50 x 50 = 5,000 triangles
constexpr int kSweeps = 64;

struct Tri
{
    RwV3d p[3];
};

struct Section
{
    std::vector<Tri> tris;
    std::vector<u8> block;
    std::vector<RwV3d> verts;
    bench::OneSection section;
    std::vector<xSweptSphere> sweeps;
};

f32 Height(f32 x, f32 z)
{
    return 2.0f * std::sin(x * 0.3f) * std::cos(z * 0.25f);
}

f32 Axis(const RwV3d& v, int a)
{
    return a == 0 ? v.x : a == 1 ? v.y : v.z;
}

// The tree in disc order: nodes split at the median centre along the
// longest axis, leaves of at most four triangles.
struct TreeWriter
{
    std::vector<Tri>& tris;
    std::vector<xClumpCollBSPBranchNode> nodes;
    std::vector<Tri> ordered;

    u32 Build(std::vector<int> ids)
    {
        if (ids.size() <= 4)
        {
            const u32 first = u32(ordered.size());
            for (int i : ids)
            {
                ordered.push_back(tris[size_t(i)]);
            }
            return first << 12 | xCLUMPCOLL_NODE_LEAF;
        }
        f32 lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        for (int i : ids)
        {
            for (const RwV3d& p : tris[size_t(i)].p)
            {
                for (int a = 0; a < 3; a++)
                {
                    lo[a] = std::min(lo[a], Axis(p, a));
                    hi[a] = std::max(hi[a], Axis(p, a));
                }
            }
        }
        int axis = 0;
        for (int a = 1; a < 3; a++)
        {
            if (hi[a] - lo[a] > hi[axis] - lo[axis])
            {
                axis = a;
            }
        }
        auto centre = [&](int i) {
            const Tri& t = tris[size_t(i)];
            return Axis(t.p[0], axis) + Axis(t.p[1], axis) + Axis(t.p[2], axis);
        };
        std::sort(ids.begin(), ids.end(), [&](int a, int b) { return centre(a) < centre(b); });
        const size_t half = ids.size() / 2;
        std::vector<int> left(ids.begin(), ids.begin() + long(half)), right(ids.begin() + long(half), ids.end());
        f32 leftMax = -1e30f, rightMin = 1e30f;
        for (int i : left)
        {
            for (const RwV3d& p : tris[size_t(i)].p)
            {
                leftMax = std::max(leftMax, Axis(p, axis));
            }
        }
        for (int i : right)
        {
            for (const RwV3d& p : tris[size_t(i)].p)
            {
                rightMin = std::min(rightMin, Axis(p, axis));
            }
        }
        const u32 index = u32(nodes.size());
        nodes.push_back({});
        const u32 l = Build(left);
        const u32 r = Build(right);
        nodes[index] = xClumpCollBSPBranchNode{l | u32(axis) << 2, r, leftMax, rightMin};
        return index << 12 | xCLUMPCOLL_NODE_BRANCH;
    }
};

using bench::Put32;

Section& S()
{
    static Section s;
    static bool ready = false;
    if (ready)
    {
        return s;
    }
    ready = true;
    bench::StartKit();

    const f32 cell = 2.0f;
    auto at = [&](int x, int z) {
        const f32 wx = (f32(x) - kQuads / 2) * cell, wz = (f32(z) - kQuads / 2) * cell;
        return RwV3d{wx, Height(wx, wz), wz};
    };
    for (int z = 0; z < kQuads; z++)
    {
        for (int x = 0; x < kQuads; x++)
        {
            // Wound so that the tests' front side is up.
            s.tris.push_back(Tri{{at(x, z), at(x + 1, z + 1), at(x + 1, z)}});
            s.tris.push_back(Tri{{at(x, z), at(x, z + 1), at(x + 1, z + 1)}});
        }
    }
    TreeWriter w{s.tris, {}, {}};
    std::vector<int> ids(s.tris.size());
    for (size_t i = 0; i < ids.size(); i++)
    {
        ids[i] = int(i);
    }
    w.Build(ids);
    s.tris = w.ordered;
    Put32(s.block, xCLUMPCOLL_MAGIC);
    Put32(s.block, u32(w.nodes.size()));
    Put32(s.block, u32(s.tris.size()));
    for (const auto& n : w.nodes)
    {
        u32 lv, rv;
        std::memcpy(&lv, &n.leftValue, 4);
        std::memcpy(&rv, &n.rightValue, 4);
        Put32(s.block, n.leftInfo);
        Put32(s.block, n.rightInfo);
        Put32(s.block, lv);
        Put32(s.block, rv);
    }
    // Leaves are runs of consecutive triangles: all but the last of a run
    // say another follows. Runs start where a leaf reference points.
    std::vector<bool> starts(s.tris.size() + 1, false);
    starts[s.tris.size()] = true;
    for (const auto& n : w.nodes)
    {
        for (u32 ref : {n.leftInfo, n.rightInfo})
        {
            if ((ref & 3) == xCLUMPCOLL_NODE_LEAF)
            {
                starts[ref >> 12] = true;
            }
        }
    }
    for (size_t i = 0; i < s.tris.size(); i++)
    {
        Put32(s.block, u32(i) * 3);
        s.block.push_back(u8(XCLUMPCOLL_TRI_SOLID | (starts[i + 1] ? 0 : XCLUMPCOLL_TRI_MORE)));
        s.block.push_back(0);
        s.block.push_back(0);
        s.block.push_back(0);
    }
    for (const Tri& t : s.tris)
    {
        s.verts.insert(s.verts.end(), t.p, t.p + 3);
    }
    s.section.Build(s.block, s.verts);

    unsigned seed = 33;
    auto rnd = [&] {
        seed = seed * 1103515245u + 12345u;
        return f32((seed >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int i = 0; i < kSweeps; i++)
    {
        const xVec3 a{(rnd() - 0.5f) * 80, 6 + 4 * rnd(), (rnd() - 0.5f) * 80};
        const xVec3 b{a.x + (rnd() - 0.5f) * 12, -4, a.z + (rnd() - 0.5f) * 12};
        xSweptSphere sws;
        xSweptSpherePrepare(&sws, &a, &b, 0.5f, 0);
        s.sweeps.push_back(sws);
    }
    return s;
}

f32 TreePass(Section& s)
{
    f32 sum = 0.0f;
    for (xSweptSphere sws : s.sweeps)
    {
        xSweptSphereToEnv(&sws, &s.section.env);
        sum += sws.curdist;
    }
    return sum;
}

// Every triangle, corners in the order the world test takes them.
f32 BrutePass(Section& s)
{
    f32 sum = 0.0f;
    for (xSweptSphere sws : s.sweeps)
    {
        for (const Tri& t : s.tris)
        {
            const xVec3 a{t.p[0].x, t.p[0].y, t.p[0].z}, b{t.p[2].x, t.p[2].y, t.p[2].z},
                c{t.p[1].x, t.p[1].y, t.p[1].z};
            xCollideSphereToPolygonResults res;
            xPlane plane;
            if (xSweptSphereToTriangleUnprocessed(sws, a, b, c, res, plane))
            {
                sws.curdist = res.dist;
            }
        }
        sum += sws.curdist;
    }
    return sum;
}

double g_bruteSeconds = 0.0;

void BM_SweepThroughTree(benchmark::State& state)
{
    Section& s = S();
    if (s.section.tree == nullptr)
    {
        state.SkipWithError("the section's tree was refused");
        return;
    }
    const f32 viaTree = TreePass(s);
    const f32 viaAll = BrutePass(s);
    if (std::fabs(viaTree - viaAll) > 1e-2f)
    {
        state.SkipWithError("the tree walk and the brute force disagree");
        return;
    }
    if (g_bruteSeconds == 0.0)
    {
        double best = 1e9;
        for (int i = 0; i < 5; i++)
        {
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(BrutePass(s));
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        g_bruteSeconds = best;
    }
    double total = 0.0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(TreePass(s));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double perPass = state.iterations() ? total / double(state.iterations()) : 0.0;
    state.SetItemsProcessed(int64_t(state.iterations()) * kSweeps);
    state.counters["ratio_to_brute_force"] = g_bruteSeconds > 0.0 ? perPass / g_bruteSeconds : 0.0;
}
BENCHMARK(BM_SweepThroughTree);
} // namespace
