// The ice bridge's melt-particle update callback over 10,000 live streaks
// behind a 640 x 480 screen camera (culled, so none takes a tank slot): it
// ages every streak, works out its falling ends and frustum-tests the
// sphere round them. Its counter ratio_to_frustum_tests is that time over
// the time of the camera's frustum tests of the same 10,000 spheres alone,
// measured in the same run. The streaks never die (their age rate is 0),
// so every batch does the same work.

#include "BenchBound.h"
#include "BenchKit.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "RwRaster.h"
#include "xCamScreen.h"
#include "xGlobals.h"
#include "xMemMgr.h"
#include "zGameCalls.h"
#include "zGlacivoIceMelt.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr int kRecords = 10000;

struct Melt
{
    RwCamera* camera = nullptr;
    xCamScreen screen{};
    std::vector<decay_particle> records;

    Melt() : records(kRecords)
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
        unsigned seed = 7;
        auto next = [&seed](f32 lo, f32 hi) {
            seed = seed * 1103515245u + 12345u;
            return lo + (hi - lo) * f32((seed >> 8) & 0xFFFF) / 65535.0f;
        };
        for (decay_particle& p : records)
        {
            p = {};
            p.x = next(-5, 5);
            p.z = -next(2, 40);
            p.y0 = next(0, 3);
            p.y1 = p.y0 - 1.0f;
            p.age = next(0, 0.3f);
            p.age_rate = 0.0f;
            p.color = {200, 200, 255, 204};
            p.width = next(0.4f, 0.5f);
        }
    }
};

Melt& TheMelt()
{
    static Melt m;
    return m;
}

int UpdateBatch(Melt& m)
{
    ptank_pool__pos_color_size cursor{};
    cursor.reset();
    return zGlacivoIceMeltUpdate(reinterpret_cast<unsigned char*>(m.records.data()), kRecords, cursor, 0.0f, nullptr);
}

int FrustumBatch(Melt& m)
{
    const zGlacivoIceMeltTweaks& t = zGlacivoIceMeltGetTweaks();
    int in = 0;
    for (const decay_particle& p : m.records)
    {
        const f32 a2 = p.age * p.age;
        const f32 top = p.y0 - 0.5f * t.gravity_top * a2;
        const f32 bottom = p.y1 - 0.5f * t.gravity_bottom * a2;
        const RwSphere s{RwV3d{p.x, 0.5f * (top + bottom), p.z}, std::max(top - bottom, std::fabs(p.width))};
        in += RwCameraFrustumTestSphere(m.camera, &s) != rwSPHEREOUTSIDE ? 1 : 0;
    }
    return in;
}

void BM_IceMeltUpdate(benchmark::State& state)
{
    Melt& m = TheMelt();
    if (UpdateBatch(m) != kRecords || FrustumBatch(m) != 0)
    {
        state.SkipWithError("the streaks died or came into view");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(UpdateBatch(m));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
    const double mine = BestBatchSeconds([&] { return UpdateBatch(m); });
    const double bound = BestBatchSeconds([&] { return FrustumBatch(m); });
    ReportRatio(state, "ratio_to_frustum_tests", mine, bound);
}
BENCHMARK(BM_IceMeltUpdate);
} // namespace
