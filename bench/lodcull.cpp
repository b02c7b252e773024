// The per-frame passes of the update culling and the level of detail over
// 2,000 entities scattered over a 200 x 200 area, with the camera jumping
// between two corners so that about half the entities change part (or
// level) on each pass: BM_UpdateCullFullPass evaluates every record
// (the camera-cut pass, 100 percent), BM_LODFullPass re-evaluates every
// managed model. Each counter ratio_to_distance_loop is the pass's best
// time over the best time of a plain loop that computes every entity's
// squared camera distance and compares it, measured in the same run.

#include "xEnt.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xUpdateCull.h"
#include "zCamera.h"
#include "zLOD.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr int kEnts = 2000;

struct World
{
    std::unique_ptr<xEnt[]> ents{new xEnt[kEnts]()};
    std::unique_ptr<xModelInstance[]> models{new xModelInstance[kEnts]()};
    std::unique_ptr<xMat4x3[]> mats{new xMat4x3[kEnts]()};
    std::vector<void*> list;
    xUpdateCullMgr* mgr = nullptr;
    zLODTable table{};
    std::unique_ptr<zLODManager[]> managers{new zLODManager[kEnts]()};
    std::vector<u8> near = std::vector<u8>(kEnts);
    int flip = 0;

    World()
    {
        xMemInit();
        unsigned seed = 99;
        auto next = [&seed](f32 lo, f32 hi) {
            seed = seed * 1103515245u + 12345u;
            return lo + (hi - lo) * f32((seed >> 8) & 0xFFFF) / 65535.0f;
        };
        for (int i = 0; i < kEnts; i++)
        {
            xEnt& e = ents[i];
            e.baseFlags = k_XBASE_IS_ENTITY | k_XBASE_ENABLED;
            mats[i].right = xVec3{1, 0, 0};
            mats[i].pos = xVec3{next(0, 200), 0, next(0, 200)};
            models[i].Mat = &mats[i];
            e.model = &models[i];
            list.push_back(&e);
        }
        mgr = xUpdateCull_Init(list.data(), kEnts, nullptr, 0);
        for (int i = 0; i < kEnts; i++)
        {
            xUpdateCull_SetCB(mgr, &ents[i], xUpdateCull_DistanceSquaredCB, std::bit_cast<u32>(100.0f * 100.0f));
        }
        table.noRenderDist = 90.0f * 90.0f;
        for (int i = 0; i < kEnts; i++)
        {
            managers[i] = zLODManager{0, &table, &models[i], 100.0f * 100.0f};
        }
    }

    void MoveCamera()
    {
        flip ^= 1;
        zCamGetGroupMatrix()->pos = flip ? xVec3{0, 0, 0} : xVec3{200, 0, 200};
    }

    int DistanceLoop()
    {
        const xVec3 cam = zCamGetGroupMatrix()->pos;
        int n = 0;
        for (int i = 0; i < kEnts; i++)
        {
            const xVec3& p = mats[i].pos;
            const f32 d2 =
                (p.x - cam.x) * (p.x - cam.x) + (p.y - cam.y) * (p.y - cam.y) + (p.z - cam.z) * (p.z - cam.z);
            near[i] = d2 < 10000.0f;
            n += near[i];
        }
        return n;
    }
};

World& TheWorld()
{
    static World w;
    return w;
}

template <class F>
double BestSeconds(World& w, F pass)
{
    double best = 1e9;
    for (int t = 0; t < 40; t++)
    {
        w.MoveCamera();
        const auto t0 = std::chrono::steady_clock::now();
        pass();
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

void BM_UpdateCullFullPass(benchmark::State& state)
{
    World& w = TheWorld();
    for (auto _ : state)
    {
        w.MoveCamera();
        xUpdateCull_Update(w.mgr, 100);
    }
    benchmark::DoNotOptimize(w.mgr->entActive);
    state.SetItemsProcessed(int64_t(state.iterations()) * kEnts);
    const double mine = BestSeconds(w, [&] { xUpdateCull_Update(w.mgr, 100); });
    const double bound = BestSeconds(w, [&] { benchmark::DoNotOptimize(w.DistanceLoop()); });
    state.counters["ratio_to_distance_loop"] = bound > 0.0 ? mine / bound : 0.0;
}
BENCHMARK(BM_UpdateCullFullPass);

void BM_LODFullPass(benchmark::State& state)
{
    World& w = TheWorld();
    sManagerList = w.managers.get();
    sManagerCount = kEnts;
    sManagerIndex = 0;
    for (auto _ : state)
    {
        w.MoveCamera();
        zLOD_Update(100);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEnts);
    const double mine = BestSeconds(w, [&] { zLOD_Update(100); });
    const double bound = BestSeconds(w, [&] { benchmark::DoNotOptimize(w.DistanceLoop()); });
    state.counters["ratio_to_distance_loop"] = bound > 0.0 ? mine / bound : 0.0;
    sManagerCount = 0;
}
BENCHMARK(BM_LODFullPass);
} // namespace
