// Morph target blending: the 16-bit target data of a 2,000-vertex model
// blended into float positions.
//
// BM_CopyPositions copies the 24,000 bytes of finished positions (the
// least any morph costs: writing its output); BM_MorphOne unpacks one
// target (FastS16unpack), BM_MorphTwo and BM_MorphFour blend two and four
// (FastS16weight2, FastS16weight4). Each blend's counter ratio_to_copy is
// its time per iteration divided by the copy's, measured in the same run.

#include "BenchBound.h"
#include "iMorph.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace
{
constexpr u32 kValues = 3 * 2000;
double g_copySeconds = 0.0;

struct Data
{
    std::vector<s16> targets[4];
    std::vector<f32> out;
    std::vector<f32> src;
    Data() : out(kValues), src(kValues)
    {
        for (u32 k = 0; k < 4; k++)
        {
            targets[k].resize(kValues);
            for (u32 i = 0; i < kValues; i++)
            {
                targets[k][i] = s16((i * 37 + k * 1001) % 60000 - 30000);
            }
        }
    }
};

Data& TheData()
{
    static Data d;
    return d;
}

template <typename F>
void Run(benchmark::State& state, F work, bool blend)
{
    const double per = SecondsPerIteration(state, [&] {
        work();
        benchmark::DoNotOptimize(TheData().out.data());
    });
    state.SetItemsProcessed(int64_t(state.iterations()) * kValues);
    if (blend)
    {
        ReportRatio(state, "ratio_to_copy", per, g_copySeconds);
    }
    else
    {
        g_copySeconds = per;
    }
}

void BM_CopyPositions(benchmark::State& state)
{
    Data& d = TheData();
    Run(
        state, [&] { std::memcpy(d.out.data(), d.src.data(), kValues * sizeof(f32)); }, false);
}

void BM_MorphOne(benchmark::State& state)
{
    Data& d = TheData();
    Run(
        state, [&] { FastS16unpack(d.out.data(), d.targets[0].data(), kValues, 1.0f / 1024.0f); }, true);
}

void BM_MorphTwo(benchmark::State& state)
{
    Data& d = TheData();
    const s16* data[2] = {d.targets[0].data(), d.targets[1].data()};
    const s16 w[2] = {700, 324};
    Run(
        state, [&] { FastS16weight2(d.out.data(), data, w, kValues, 1.0f / 1024.0f); }, true);
}

void BM_MorphFour(benchmark::State& state)
{
    Data& d = TheData();
    const s16* data[4] = {d.targets[0].data(), d.targets[1].data(), d.targets[2].data(), d.targets[3].data()};
    const s16 w[4] = {400, 300, 200, 124};
    Run(
        state, [&] { FastS16weight4(d.out.data(), data, w, kValues, 1.0f / 1024.0f); }, true);
}
} // namespace

BENCHMARK(BM_CopyPositions)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MorphOne)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MorphTwo)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MorphFour)->Unit(benchmark::kMicrosecond)->UseRealTime();
