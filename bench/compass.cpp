// The compass's frame over 256 beads of one system: each bead placed by the
// camera's yaw and sized by its distance, then the list sorted by size. The
// counter ratio_to_plain is that frame's time over a plain loop measured
// in the same run that takes each bead's offset, length and normalised
// direction and sorts the sizes with std::sort (lower is better; the
// compass also turns each direction by the yaw and keeps its flags).

#include "zCamera.h"
#include "zHUDCompassController.h"
#include "xMemMgr.h"
#include "zBase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{
constexpr int kBeads = 256;

xVec3 Place(int i)
{
    return {std::sin(0.7f * (f32)i) * (f32)(i % 29), 0.5f, std::cos(0.7f * (f32)i) * (f32)(i % 31)};
}

double PlainSeconds()
{
    std::vector<xVec3> at(kBeads);
    for (int i = 0; i < kBeads; i++)
    {
        at[i] = Place(i);
    }
    std::vector<f32> sizes(kBeads);
    std::vector<xVec3> dirs(kBeads);
    double best = 1e9;
    for (int round = 0; round < 2000; round++)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kBeads; i++)
        {
            const xVec3& p = at[i];
            const f32 d = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            const f32 h = std::sqrt(p.x * p.x + p.z * p.z);
            dirs[i] = h > 0.0f ? xVec3{p.x / h, 0.0f, p.z / h} : xVec3{0.0f, 0.0f, 1.0f};
            sizes[i] = 0.02f + 0.03f * (1.0f - d / 40.0f) + 0.0001f * (f32)(round & 7);
        }
        std::sort(sizes.begin(), sizes.end(), [](f32 a, f32 b) { return a > b; });
        benchmark::DoNotOptimize(sizes.data());
        benchmark::DoNotOptimize(dirs.data());
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

void BM_CompassFrame(benchmark::State& state)
{
    static bool started = false;
    if (!started)
    {
        xMemInit();
        started = true;
    }
    xMat4x3* cam = zCamGetGroupMatrix();
    *cam = xMat4x3{};
    cam->right = {0.8f, 0.0f, -0.6f};
    cam->up = {0.0f, 1.0f, 0.0f};
    cam->at = {0.6f, 0.0f, 0.8f};
    zHUDCompassController::Init();
    zHUDCompassSystem sys{};
    sys.privateFlags = k_ZCOMPASS_ON;
    sys.compassCenterX = 0.85f;
    sys.compassCenterY = 0.8f;
    sys.compassRadius = 0.1f;
    sys.maxDistance = 40.0f;
    sys.minBeadSize = 0.02f;
    sys.maxBeadSize = 0.05f;
    std::vector<zHUDCompassObject> beads(kBeads);
    for (int i = 0; i < kBeads; i++)
    {
        zHUDCompassObject& o = beads[i];
        o.baseType = eBaseTypeHUDCompassObject;
        o.privateFlags = k_ZCOMPASS_ON;
        o.timerState = eCompassObjectTimerOff;
        o.location = Place(i);
        o.compassSystem = &sys;
        o.objectArrayIdx = zHUDCompassController::AddToObjectCount();
    }
    for (zHUDCompassObject& o : beads)
    {
        zHUDCompassController::InsertInObjectArray(&o, o.objectArrayIdx);
    }
    const double plain = PlainSeconds();
    double best = 1e9;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        zHUDCompassController::UpdateAll(1.0f / 60.0f);
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        // The next frame renders nothing but clears the frame's flags.
        for (zHUDCompassObject& o : beads)
        {
            o.privateFlags &= ~(k_ZCOMPASS_UPDATED | k_ZCOMPASS_OUT_OF_RANGE);
        }
    }
    state.counters["ratio_to_plain"] = plain > 0.0 ? best / plain : 0.0;
    zHUDCompassController::Init();
}
} // namespace

BENCHMARK(BM_CompassFrame)->Unit(benchmark::kMicrosecond);
