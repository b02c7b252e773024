// A walker moving in short steps over a navigation mesh of 240 triangles
// (a 12 x 10 grid of 2-unit cells): the position update walks across the
// triangles on the path, against the exhaustive search of every triangle
// for the same points. Every step of the walk must land in a triangle that
// holds its point. The counter ratio_to_scan is the walk's time per path
// over the scan's, both measured in this run.

#include "BenchBound.h"
#include "xMemMgr.h"
#include "xNavigationMeshAsset.h"
#include "zMeshPosition.h"
#include "zNavigationMesh.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{
constexpr int kNx = 12;
constexpr int kNz = 10;
constexpr int kSteps = 400;

struct Mesh
{
    std::vector<xVec3> vertices;
    std::vector<xNavigationMeshAssetSubMesh::Triangle> triangles;
    std::vector<u8> portal;
    std::vector<f32> shift;
    std::vector<u8> lookup;
    u8 routes[1] = {0};
    xNavigationMeshAssetSubMesh sub{};
    xNavigationMeshAsset asset{};
    zNavigationMesh object{};
    std::vector<xVec3> path;

    Mesh()
    {
        xMemInit();
        for (int j = 0; j <= kNz; j++)
        {
            for (int i = 0; i <= kNx; i++)
            {
                vertices.push_back(xVec3{2.0f * f32(i), 0.0f, 2.0f * f32(j)});
            }
        }
        auto at = [](int i, int j) { return u8(j * (kNx + 1) + i); };
        for (int j = 0; j < kNz; j++)
        {
            for (int i = 0; i < kNx; i++)
            {
                triangles.push_back({at(i, j), at(i, j + 1), at(i + 1, j), 0});
                triangles.push_back({at(i, j + 1), at(i + 1, j + 1), at(i + 1, j), 0});
            }
        }
        const int n = int(triangles.size());
        portal.assign(size_t(n) * 3, NO_TRIANGLE);
        auto corner = [&](int t, int k) {
            const auto& tri = triangles[t];
            return k == 0 ? tri.a : (k == 1 ? tri.b : tri.c);
        };
        for (int a = 0; a < n; a++)
        {
            for (int e = 0; e < 3; e++)
            {
                for (int b = 0; b < n; b++)
                {
                    for (int f = 0; b != a && f < 3; f++)
                    {
                        if (corner(b, f) == corner(a, (e + 1) % 3) && corner(b, (f + 1) % 3) == corner(a, e))
                        {
                            portal[a * 3 + e] = u8(b);
                        }
                    }
                }
            }
        }
        shift.assign(size_t(n) * 3, 0.0f);
        lookup.assign((size_t(n) * n + 3) / 4, 0);
        sub.portalLookup = lookup.data();
        sub.portal = portal.data();
        sub.edgeShift = shift.data();
        sub.vertices = vertices.data();
        sub.numVertices = s32(vertices.size());
        sub.triangles = triangles.data();
        sub.numTriangles = n;
        sub.levelTwoRouteExits = routes;
        asset.base.id = 1;
        asset.base.baseFlags = 1;
        asset.numSubMeshes = 1;
        asset.subMeshes = &sub;
        zNavigationMesh_Init(&object, &asset);
        zNavigationMesh::switchedNotice = nullptr;
        // A loop around the grid in steps of about 0.3.
        for (int s = 0; s < kSteps; s++)
        {
            const f32 a = 6.2831853f * f32(s) / f32(kSteps);
            path.push_back(xVec3{12.0f + 9.0f * std::cos(a), 0.0f, 10.0f + 7.0f * std::sin(a)});
        }
    }
};

Mesh& TheMesh()
{
    static Mesh m;
    return m;
}

s32 WalkPath(const Mesh& m)
{
    zMeshPosition p;
    p.FindAnyValid(m.path[0], nullptr, nullptr);
    s32 sum = 0;
    for (const xVec3& q : m.path)
    {
        p.UpdatePosition(q);
        sum += p.GetTriangleIndex();
    }
    return sum;
}

// Every step of the walk ends in a triangle holding its point.
bool WalkHolds(const Mesh& m)
{
    zMeshPosition p;
    p.FindAnyValid(m.path[0], nullptr, nullptr);
    for (const xVec3& q : m.path)
    {
        if (!p.UpdatePosition(q) || !m.sub.inTriangle(p.GetTriangleIndex(), q))
        {
            return false;
        }
    }
    return true;
}

s32 ScanPath(const Mesh& m)
{
    s32 sum = 0;
    for (const xVec3& q : m.path)
    {
        zMeshPosition p;
        p.FindAnyValid(q, nullptr, nullptr);
        sum += p.GetTriangleIndex();
    }
    return sum;
}

void BM_MeshPositionWalk(benchmark::State& state)
{
    Mesh& m = TheMesh();
    if (!WalkHolds(m))
    {
        state.SkipWithError("the walk lost its way");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(WalkPath(m));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSteps);
    const double mine = BestBatchSeconds([&] { return WalkPath(m); });
    const double bound = BestBatchSeconds([&] { return ScanPath(m); });
    state.counters["ratio_to_scan"] = bound > 0.0 ? mine / bound : 0.0;
}
BENCHMARK(BM_MeshPositionWalk);
} // namespace
