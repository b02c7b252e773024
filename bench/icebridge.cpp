// Drawing the ice bridge's full store of 128 spikes: BM_SpikeFill sorts
// the spikes by depth and fills their body and cap vertices (18 a spike)
// through zGlacivoIceFill; its counter ratio_to_copy is that time over a
// plain copy of the same vertex bytes, measured in the same run.

#include "BenchBound.h"
#include "RwIm3D.h"
#include "xMemMgr.h"
#include "zGlacivoIce.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
struct Bridge
{
    std::vector<RxObjSpace3DVertex> bodies, caps, copy;
    std::vector<uzobridge_spike_ref> refs;

    Bridge() : bodies(12 * MAX_SPIKES), caps(6 * MAX_SPIKES), copy(18 * MAX_SPIKES), refs(MAX_SPIKES)
    {
        xMemInit();
        zGlacivoIceGetTweaks().texture = 0;
        zGlacivoIceGetTweaks().cap_texture = 0;
        zGlacivoIceDefaultConfig().melt_type = MeltType_NONE;
        zGlacivoIceGetTweaks().max_dist = 1000.0f;
        zGlacivoIceSceneEnter();
        zGlacivoIceUpdate(1.0f / 60.0f);
        zGlacivoIceBridgeStart(false);
        // A winding walk laying the store full.
        for (int i = 0; i <= 400; i++)
        {
            const xVec3 p{0.15f * f32(i), 0.0f, 3.0f * f32((i / 40) % 2)};
            zGlacivoIceBridgeMove(p, p, false);
        }
    }
    s32 Fill() { return zGlacivoIceFill(xVec3{-5, 3, 0}, xVec3{1, 0, 0}, bodies.data(), caps.data(), refs.data()); }
    s32 Copy()
    {
        std::memcpy(copy.data(), bodies.data(), bodies.size() * sizeof(RxObjSpace3DVertex));
        std::memcpy(copy.data() + bodies.size(), caps.data(), caps.size() * sizeof(RxObjSpace3DVertex));
        return s32(copy[7].objVertex.x);
    }
};

Bridge& TheBridge()
{
    static Bridge b;
    return b;
}

void BM_SpikeFill(benchmark::State& state)
{
    Bridge& b = TheBridge();
    if (b.Fill() != MAX_SPIKES)
    {
        state.SkipWithError("the store is not full or spikes are culled");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(b.Fill());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * MAX_SPIKES);
    const double mine = BestBatchSeconds([&] { return b.Fill(); });
    const double bound = BestBatchSeconds([&] { return b.Copy(); });
    state.counters["ratio_to_copy"] = bound > 0.0 ? mine / bound : 0.0;
}
BENCHMARK(BM_SpikeFill);
} // namespace
