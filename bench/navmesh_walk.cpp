// A walker moving in short steps over a navigation mesh of 240 triangles
// (a 12 x 10 grid of 2-unit cells): the position update walks across the
// triangles on the path, against the exhaustive search of every triangle
// for the same points. Every step of the walk must land in a triangle that
// holds its point. The counter ratio_to_scan is the walk's time per path
// over the scan's, both measured in this run.

#include "BenchBound.h"
#include "BenchNavMesh.h"
#include "zMeshPosition.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{
constexpr int kSteps = 400;

struct Mesh
{
    bench::GridNavMesh grid;
    std::vector<xVec3> path;

    Mesh()
    {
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
        if (!p.UpdatePosition(q) || !m.grid.sub.inTriangle(p.GetTriangleIndex(), q))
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
