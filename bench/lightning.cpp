// The vertices of 80 lightning bolts of the longest length that still
// draws (79 units at 3 steps a unit: 238 steps, 476 vertices each), built
// into the module's scratch as the render pass builds them (the shape
// function's two samples, the forward-differenced weights and the flicker
// per step), against writing as many vertices of the same layout in a
// plain loop, measured in the same run; the counter ratio_to_plain_writes
// is the build's best time over that.

#include "BenchBound.h"
#include "BenchKit.h"
#include "xMemMgr.h"
#include "zLightning.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kBolts = 80;

struct Bolts
{
    zLightning* bolts[kBolts] = {};
    std::vector<RxObjSpace3DVertex> plain;
    xVec3 start{0.0f, 1.0f, 0.0f};
    xVec3 end{79.0f, 1.0f, 0.0f};
    Bolts()
    {
        bench::StartKit();
        xMemInit();
        zLightningInit();
        xMat4x3 cam{};
        cam.right = {1.0f, 0.0f, 0.0f};
        cam.up = {0.0f, 1.0f, 0.0f};
        cam.at = {0.0f, 0.0f, 1.0f};
        cam.pos = {40.0f, 1.0f, -5.0f};
        zLightning_internal::SetCamera(&cam);
        for (int i = 0; i < kBolts; i++)
        {
            _tagLightningAdd a = {};
            a.start = &start;
            a.end = &end;
            a.thickness = 0.3f;
            a.segmentsPerMeter = 3.0f;
            a.color = {200, 200, 255, 200};
            a.flags = f_LIGHTNING_UNTIMED;
            a.sndHandle = XSNDMGR_INVALID_SND_HANDLE;
            a.mainTexture = a.branchTexture = 1; // none found: untextured
            bolts[i] = zLightningAdd(&a);
        }
        plain.resize(k_LIGHTNING_MAX_VERTS);
    }
};

Bolts& TheBolts()
{
    static Bolts b;
    return b;
}

u32 Build(Bolts& b)
{
    u32 n = 0;
    for (zLightning* l : b.bolts)
    {
        n += zLightning_internal::Build(l, 1.0f);
    }
    return n;
}

// As many vertices, positions and normals along a line, written one by one.
u32 Plain(Bolts& b, u32 perBolt)
{
    u32 n = 0;
    for (int i = 0; i < kBolts; i++)
    {
        RxObjSpace3DVertex* v = b.plain.data();
        for (u32 k = 0; k < perBolt; k++)
        {
            const f32 t = f32(k) * 0.002f;
            v[k].objVertex = RwV3d{t, 1.0f, f32(i)};
            v[k].objNormal = RwV3d{t, 1.0f + t, f32(i)};
            v[k].color = RwRGBA{200, 200, 255, RwUInt8(k)};
            v[k].u = f32(k & 1);
            v[k].v = f32((k >> 1) & 1);
        }
        benchmark::DoNotOptimize(v);
        n += perBolt;
    }
    return n;
}

void BM_LightningBuild(benchmark::State& state)
{
    Bolts& b = TheBolts();
    for (zLightning* l : b.bolts)
    {
        if (l == nullptr)
        {
            state.SkipWithError("no bolt");
            return;
        }
    }
    const u32 total = Build(b);
    if (total != u32(kBolts) * 476u)
    {
        state.SkipWithError("the bolts do not build 476 vertices each");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Build(b));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * total);
    const double mine = BestBatchSeconds([&] { return Build(b); });
    const double bound = BestBatchSeconds([&] { return Plain(b, total / kBolts); });
    ReportRatio(state, "ratio_to_plain_writes", mine, bound);
}
BENCHMARK(BM_LightningBuild);
} // namespace
