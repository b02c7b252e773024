// The stirring detector, run every frame of every scene.
//
// BM_StirPlainWalk sums the angle changes of a plain host array of 300
// floats; BM_StirDetect records one sample into the pad history and runs
// the detector over its last second. The detector's counter
// ratio_to_plain is its time per iteration divided by the plain walk's,
// measured in the same run.

#include "BenchBound.h"
#include "iTime.h"
#include "xPad.h"
#include "zPadHistory.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
double g_plainSeconds = 0.0;

void BM_StirPlainWalk(benchmark::State& state)
{
    std::vector<f32> angles(300);
    for (size_t i = 0; i < angles.size(); i++)
    {
        angles[i] = std::fmod(0.1f * f32(i), 6.2831855f);
    }
    g_plainSeconds = SecondsPerIteration(state, [&] {
        f32 sum = 0.0f;
        for (size_t i = 1; i < angles.size(); i++)
        {
            sum += angles[i] - angles[i - 1];
        }
        benchmark::DoNotOptimize(sum);
    });
}

void BM_StirDetect(benchmark::State& state)
{
    static PadHistory h;
    std::memset(&h, 0, sizeof(h));
    f64 now = 10.0;
    s32 frame = 0;
    auto step = [&] {
        now += 1.0 / 60.0;
        iTimeSetGame((f32)now);
        mPad[0].analog[0].ang = std::fmod(0.1f * f32(frame++), 6.2831855f);
        h.Update(1.0f / 60.0f);
        h.DetectStirring(1.0f / 60.0f, &mPad[0], 0);
    };
    for (s32 i = 0; i < 400; i++)
    {
        step();
    }
    const double per = SecondsPerIteration(state, step);
    ReportRatio(state, "ratio_to_plain", per, g_plainSeconds);
}
} // namespace

BENCHMARK(BM_StirPlainWalk)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_StirDetect)->Unit(benchmark::kMicrosecond)->UseRealTime();
