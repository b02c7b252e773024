// Rectangle queries on the 2-D partition tree holding 2,000 objects over a
// 1,000 x 1,000 area, against a linear scan of the same 2,000 rectangles
// for the same query rectangles. Both count the objects whose rectangle
// really meets the query (the tree's callback tests the shape, as its users
// do). The counter ratio_to_linear_scan is the tree's time per query
// batch over the scan's, both measured in this run.

#include "BenchBound.h"
#include "xMemMgr.h"
#include "xSpacePartitionTree2D.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
constexpr int kObjects = 2000;
constexpr int kQueries = 256;

struct Rect
{
    f32 x0, y0, x1, y1;
};

bool Meets(const Rect& a, const Rect& b)
{
    return a.x0 <= b.x1 && a.x1 >= b.x0 && a.y0 <= b.y1 && a.y1 >= b.y0;
}

struct World
{
    xSpacePartitionTree2D tree;
    std::vector<Rect> objects;
    std::vector<Rect> queries;

    World()
    {
        xMemInit();
        // Top cells of 125, cells down to 7.8: every object fits the pools
        // even scattered evenly, which is the pools' worst case.
        tree.create(0.0f, 0.0f, 1000.0f, 1000.0f, 4.0f, 64.0f, 4 * kObjects);
        objects.reserve(kObjects);
        unsigned seed = 77;
        auto next = [&seed](f32 lo, f32 hi) {
            seed = seed * 1103515245u + 12345u;
            return lo + (hi - lo) * f32((seed >> 8) & 0xFFFF) / 65535.0f;
        };
        for (int i = 0; i < kObjects; i++)
        {
            const f32 r = next(0.5f, 3.0f);
            const f32 x = next(r, 1000.0f - r);
            const f32 y = next(r, 1000.0f - r);
            objects.push_back({x - r, y - r, x + r, y + r});
            tree.insert(&objects.back(), 0, x, y, r); // reserved: never moves
        }
        for (int i = 0; i < kQueries; i++)
        {
            const f32 w = next(5.0f, 40.0f);
            const f32 x = next(0.0f, 1000.0f - w);
            const f32 y = next(0.0f, 1000.0f - w);
            queries.push_back({x, y, x + w, y + w});
        }
    }
};

World& TheWorld()
{
    static World w;
    return w;
}

int TreeBatch(World& w)
{
    int found = 0;
    for (const Rect& q : w.queries)
    {
        w.tree.intersect_rect(q.x0, q.y0, q.x1, q.y1, [&](xSpacePartitionTree2D::entry_data* e) {
            found += Meets(*static_cast<const Rect*>(e->value), q) ? 1 : 0;
            return true;
        });
    }
    return found;
}

int ScanBatch(const World& w)
{
    int found = 0;
    for (const Rect& q : w.queries)
    {
        for (const Rect& o : w.objects)
        {
            found += Meets(o, q) ? 1 : 0;
        }
    }
    return found;
}

void BM_TreeRectQueries(benchmark::State& state)
{
    World& w = TheWorld();
    if (TreeBatch(w) != ScanBatch(w))
    {
        state.SkipWithError("the tree and the scan disagree");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(TreeBatch(w));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kQueries);
    const double mine = BestBatchSeconds([&] { return TreeBatch(w); });
    const double bound = BestBatchSeconds([&] { return ScanBatch(w); });
    state.counters["ratio_to_linear_scan"] = bound > 0.0 ? mine / bound : 0.0;
}
BENCHMARK(BM_TreeRectQueries);

void BM_LinearScanRectQueries(benchmark::State& state)
{
    const World& w = TheWorld();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ScanBatch(w));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kQueries);
}
BENCHMARK(BM_LinearScanRectQueries);
} // namespace
