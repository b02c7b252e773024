// The grubs' smoke-trail update callback over 10,000 live records, half of
// them in front of a 640 x 480 camera: BM_GrubTrailUpdate ages, moves and
// frustum-tests every record and writes the visible ones to the tank; its
// counter ratio_to_frustum_tests is that time over the time of the camera's
// frustum tests of the same 10,000 spheres alone, measured in the same
// run. The records never die (their alpha falls by nothing), so every
// batch does the same work.

#include "BenchBound.h"
#include "BenchKit.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "RwRaster.h"
#include "xMemMgr.h"
#include "zNPCProjectileGrubParticles.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kRecords = 10000;

struct Trail
{
    RwCamera* camera = nullptr;
    TrailConfig cfg = zNPCProjectileGrubTrail::defaultConfig;
    std::vector<zNPCProjectileGrubTrail::Particle> records;
    std::vector<xParticleBatchVertex> tank;

    Trail() : records(kRecords), tank(kRecords)
    {
        xMemInit();
        bench::StartKit();
        camera = RwCameraCreate();
        RwCameraSetFrame(camera, RwFrameCreate());
        RwCameraSetRaster(camera, RwRasterCreate(640, 480, 0, rwRASTERTYPECAMERA));
        RwCameraBeginUpdate(camera);
        cfg.SMOKE_ALPHA_DELTA = 0.0f;
        cfg.SMOKE_SIZE_DELTA = 0.0f;
        unsigned seed = 7;
        auto next = [&seed](f32 lo, f32 hi) {
            seed = seed * 1103515245u + 12345u;
            return lo + (hi - lo) * f32((seed >> 8) & 0xFFFF) / 65535.0f;
        };
        for (int i = 0; i < kRecords; i++)
        {
            zNPCProjectileGrubTrail::Particle& p = records[size_t(i)];
            p = {};
            // Half ahead of the camera, half behind it.
            p.pos = {next(-5, 5), next(-5, 5), (i & 1) ? next(2, 40) : -next(2, 40)};
            p.size = 0.5f;
            p.a = 1.0f;
            p.c = 0.7f;
            p.cfg = &cfg;
        }
    }
};

Trail& TheTrail()
{
    static Trail t;
    return t;
}

u32 UpdateBatch(Trail& t)
{
    xParticleBatchPool pool{t.tank.data(), 0, u32(t.tank.size())};
    const u32 live = zNPCProjectileGrubTrail::Update(nullptr, t.records.data(), u32(t.records.size()), pool, 0.0f);
    return live + pool.used;
}

u32 FrustumBatch(Trail& t)
{
    u32 in = 0;
    for (const zNPCProjectileGrubTrail::Particle& p : t.records)
    {
        in += zNPCProjectileGrubParticlesInternal::InView(p.pos, p.size) ? 1u : 0u;
    }
    return in;
}

void BM_GrubTrailUpdate(benchmark::State& state)
{
    Trail& t = TheTrail();
    const u32 drawn = UpdateBatch(t) - u32(kRecords);
    if (drawn == 0 || drawn != FrustumBatch(t))
    {
        state.SkipWithError("the update drew other records than the frustum tests pass");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(UpdateBatch(t));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
    const double mine = BestBatchSeconds([&] { return UpdateBatch(t); });
    const double bound = BestBatchSeconds([&] { return FrustumBatch(t); });
    state.counters["ratio_to_frustum_tests"] = bound > 0.0 ? mine / bound : 0.0;
    state.counters["drawn"] = double(drawn);
}
BENCHMARK(BM_GrubTrailUpdate);
} // namespace
