// Sphere queries on the special volumes' tree holding 448 box volumes (the
// most a scene may have) spread over a 400 x 400 area, against testing
// every volume's box for the same spheres with the same kind filter. Both
// find the same volumes. The counter ratio_to_every_box is the tree's time
// per query batch over the test of every box, both measured in this run.

#include "BenchBound.h"
#include "xMemMgr.h"
#include "zEntTrigger.h"
#include "zGlobals.h"
#include "zScene.h"
#include "zTriggerTree.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int kVolumes = zSpecialTriggersTree::MAX_SPECIAL_TRIGGERS;
constexpr int kQueries = 256;
constexpr u16 kKinds[] = {eNoEnterVolume, eHeightVolume, eJumpVolume, eNPCDeathVolume};

struct World
{
    std::vector<zEntTriggerFullAsset> assets;
    std::vector<zEntTrigger> trigs;
    std::vector<xEnt*> list;
    std::vector<xVec3> centres;
    zScene scene{};

    World() : assets(kVolumes), trigs(kVolumes), list(kVolumes)
    {
        xMemInit();
        unsigned seed = 91;
        auto next = [&seed](f32 lo, f32 hi) {
            seed = seed * 1103515245u + 12345u;
            return lo + (hi - lo) * f32((seed >> 8) & 0xFFFF) / 65535.0f;
        };
        for (int i = 0; i < kVolumes; i++)
        {
            zEntTriggerFullAsset& a = assets[size_t(i)];
            std::memset(&a, 0, sizeof(a));
            const f32 w = next(1.0f, 6.0f);
            const f32 x = next(0.0f, 400.0f - w);
            const f32 z = next(0.0f, 400.0f - w);
            a.ent.base = {u32(0x100 + i), eBaseTypeTrigger, 0, k_XBASE_ENABLED};
            a.ent.pos = {x + 0.5f * w, 1, z + 0.5f * w};
            a.ent.ang = {next(0.0f, 3.0f), 0, 0};
            a.ent.scale = {1, 1, 1};
            a.trig.p[0] = {x, 0, z};
            a.trig.p[1] = {x + w, 2, z + w};
            a.trig.flags = u16(kKinds[i % 4] | eNPCVolume | (i % 3 == 0 ? ePlayerVolume : 0));
            zEntTriggerInit(&trigs[size_t(i)], &a.ent, u32(sizeof(a)));
            list[size_t(i)] = &trigs[size_t(i)];
        }
        scene.specialTriggers = list.data();
        scene.numSpecialTriggers = u16(kVolumes);
        globals.sceneCur = &scene;
        zSpecialTriggersTree::SceneEnter();
        for (int i = 0; i < kQueries; i++)
        {
            centres.push_back({next(0.0f, 400.0f), 1.0f, next(0.0f, 400.0f)});
        }
    }
};

World& TheWorld()
{
    static World w;
    return w;
}

int TreeBatch(World&)
{
    World& w = TheWorld();
    int found = 0;
    zEntTrigger* out[zSpecialTriggersTree::MAX_NEARBY_TRIGGERS];
    for (const xVec3& c : w.centres)
    {
        found += zSpecialTriggersTree::IntersectingSphere(c, 1.5f, eNoEnterVolume | eHeightVolume, eNPCVolume,
                                                          zSpecialTriggersTree::MAX_NEARBY_TRIGGERS, out);
    }
    return found;
}

int EveryBoxBatch(World& w)
{
    int found = 0;
    const u16 filter = eNoEnterVolume | eHeightVolume;
    for (const xVec3& c : w.centres)
    {
        const xSphere s{c, 1.5f};
        for (const zEntTrigger& t : w.trigs)
        {
            const u16 f = t.Asset()->flags;
            if ((f & filter) && (f & eNPCVolume) && zEntTriggerHitsSphere(t, s, xVec3{}))
            {
                found++;
            }
        }
    }
    return found;
}

void BM_SpecialTreeSphereQueries(benchmark::State& state)
{
    World& w = TheWorld();
    if (TreeBatch(w) != EveryBoxBatch(w))
    {
        state.SkipWithError("the tree and the test of every box disagree");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(TreeBatch(w));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kQueries);
    const double mine = BestBatchSeconds([&] { return TreeBatch(w); });
    const double bound = BestBatchSeconds([&] { return EveryBoxBatch(w); });
    state.counters["ratio_to_every_box"] = bound > 0.0 ? mine / bound : 0.0;
}
BENCHMARK(BM_SpecialTreeSphereQueries);

void BM_EveryBoxSphereQueries(benchmark::State& state)
{
    World& w = TheWorld();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(EveryBoxBatch(w));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kQueries);
}
BENCHMARK(BM_EveryBoxSphereQueries);
} // namespace
