// The light dust's update callback over 5,000 live records behind a
// 640 x 480 screen camera (culled, so none takes a tank slot): it ages,
// slows, moves, spins and grows every record and frustum-tests it. Its
// counter ratio_to_frustum_tests is that time over the time of the
// camera's frustum tests of the same 5,000 spheres alone, measured in the
// same run. The records never die (their lives are long), so every batch
// does the same work.

#include "BenchBound.h"
#include "BenchKit.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "RwRaster.h"
#include "xCamScreen.h"
#include "xGlobals.h"
#include "xMemMgr.h"
#include "zFXLightDust.h"
#include "zGameCalls.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
constexpr int kRecords = 5000;

struct Dust
{
    RwCamera* camera = nullptr;
    xCamScreen screen{};
    zFX::light_dust::config cfg{};
    std::vector<zFX::light_dust::particle> records;

    Dust() : records(kRecords)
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
        cfg.slow = 0.0f;
        const u32 handle = zFX::light_dust::config_handle(&cfg);
        unsigned seed = 7;
        auto next = [&seed](f32 lo, f32 hi) {
            seed = seed * 1103515245u + 12345u;
            return lo + (hi - lo) * f32((seed >> 8) & 0xFFFF) / 65535.0f;
        };
        for (zFX::light_dust::particle& p : records)
        {
            p = {};
            p.pos = {next(-5, 5), next(-5, 5), -next(2, 40)};
            p.vel = {next(-1, 1), 0.0f, next(-1, 1)};
            p.size = 0.2f;
            p.life = 1e9f;
            p.rot_delta = 1.0f;
            p.cfg = handle;
        }
    }
};

Dust& TheDust()
{
    static Dust d;
    return d;
}

int UpdateBatch(Dust& d)
{
    ptank_pool__pos_color_size_rot_uv2 cursor{};
    cursor.reset();
    return zFX::light_dust::update(reinterpret_cast<unsigned char*>(d.records.data()), kRecords, cursor, 0.0f, nullptr);
}

int FrustumBatch(Dust& d)
{
    int in = 0;
    for (const zFX::light_dust::particle& p : d.records)
    {
        const RwSphere s{RwV3d{p.pos.x, p.pos.y, p.pos.z}, p.size};
        in += RwCameraFrustumTestSphere(d.camera, &s) != rwSPHEREOUTSIDE ? 1 : 0;
    }
    return in;
}

void BM_LightDustUpdate(benchmark::State& state)
{
    Dust& d = TheDust();
    if (UpdateBatch(d) != kRecords || FrustumBatch(d) != 0)
    {
        state.SkipWithError("the records died or came into view");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(UpdateBatch(d));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
    const double mine = BestBatchSeconds([&] { return UpdateBatch(d); });
    const double bound = BestBatchSeconds([&] { return FrustumBatch(d); });
    ReportRatio(state, "ratio_to_frustum_tests", mine, bound);
}
BENCHMARK(BM_LightDustUpdate);
} // namespace
