// The grubs' smoke-trail update callback over 10,000 live records behind
// a 640 x 480 screen camera (culled, so none takes a tank slot):
// BM_GrubTrailUpdate ages, moves, floors, spins and grows every record and
// frustum-tests it; its counter ratio_to_frustum_tests is that time over
// the time of the camera's frustum tests of the same 10,000 spheres alone,
// measured in the same run. The records never die (their alpha falls by
// nothing), so every batch does the same work.

#include "BenchBound.h"
#include "BenchKit.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "RwRaster.h"
#include "xCamScreen.h"
#include "xGlobals.h"
#include "xMemMgr.h"
#include "zGameCalls.h"
#include "zNPCProjectileGrubParticles.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
constexpr int kRecords = 10000;

struct Trail
{
    RwCamera* camera = nullptr;
    xCamScreen screen{};
    TrailConfig cfg = zNPCProjectileGrubTrail::defaultConfig;
    std::vector<zNPCProjectileGrubTrail::Particle> records;

    Trail() : records(kRecords)
    {
        xMemInit();
        bench::StartKit();
        camera = RwCameraCreate();
        RwCameraSetFrame(camera, RwFrameCreate());
        RwCameraSetRaster(camera, RwRasterCreate(640, 480, 0, rwRASTERTYPECAMERA));
        RwCameraBeginUpdate(camera);
        std::memset(static_cast<void*>(&screen), 0, sizeof(screen));
        screen.icam = camera;
        zGlobalsGet().screen = &screen;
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
            p.pos = {next(-5, 5), next(-5, 5), -next(2, 40)};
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

int UpdateBatch(Trail& t)
{
    ptank_pool__pos_color_size_rot cursor{};
    cursor.reset();
    return zNPCProjectileGrubTrail::Update(reinterpret_cast<unsigned char*>(t.records.data()), kRecords, cursor, 0.0f,
                                           nullptr);
}

int FrustumBatch(Trail& t)
{
    int in = 0;
    for (const zNPCProjectileGrubTrail::Particle& p : t.records)
    {
        const RwSphere s{RwV3d{p.pos.x, p.pos.y, p.pos.z}, p.size};
        in += RwCameraFrustumTestSphere(t.camera, &s) != rwSPHEREOUTSIDE ? 1 : 0;
    }
    return in;
}

void BM_GrubTrailUpdate(benchmark::State& state)
{
    Trail& t = TheTrail();
    if (UpdateBatch(t) != kRecords || FrustumBatch(t) != 0)
    {
        state.SkipWithError("the records died or came into view");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(UpdateBatch(t));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
    const double mine = BestBatchSeconds([&] { return UpdateBatch(t); });
    const double bound = BestBatchSeconds([&] { return FrustumBatch(t); });
    ReportRatio(state, "ratio_to_frustum_tests", mine, bound);
}
BENCHMARK(BM_GrubTrailUpdate);
} // namespace
