// Jaw openness of a talking character, asked every frame.
//
// BM_JawPlainBlend blends neighbouring samples of a plain host array for
// 4096 times; BM_JawEval asks the jaw stream (in place, big-endian, its
// samples read through their checked view) for the same 4096 times. The
// evaluation run's counter ratio_to_plain is its time per iteration
// divided by the plain run's, measured in the same run.

#include "BenchBound.h"
#include "xJaw.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
constexpr u32 kSamples = 3600; // a minute of speech
constexpr u32 kAsks = 4096;
double g_plainSeconds = 0.0;

struct Voice
{
    std::vector<u8> asset;
    std::vector<f32> plain;
    const xJawData* data = nullptr;

    Voice()
    {
        auto put = [&](u32 v) {
            for (int s = 24; s >= 0; s -= 8)
            {
                asset.push_back(u8(v >> s));
            }
        };
        put(1);
        put(0x1234);
        put(0);
        put(8 + kSamples);
        put(kSamples);
        put(0);
        for (u32 i = 0; i < kSamples; i++)
        {
            const u8 s = u8(((i / 20) % 4) << 6 | (i * 7) % 64);
            asset.push_back(s);
            plain.push_back(f32(s & 0x3F) / 63.0f);
        }
        data = xJawData::FindIn(asset.data(), u32(asset.size()), 0x1234);
    }
};

Voice& TheVoice()
{
    static Voice v;
    return v;
}

template <typename F>
void Run(benchmark::State& state, F work, bool eval)
{
    const double per = SecondsPerIteration(state, work);
    if (eval)
    {
        ReportRatio(state, "ratio_to_plain", per, g_plainSeconds);
    }
    else
    {
        g_plainSeconds = per;
    }
}

void BM_JawPlainBlend(benchmark::State& state)
{
    Voice& v = TheVoice();
    Run(
        state,
        [&] {
            f32 sum = 0.0f;
            for (u32 i = 0; i < kAsks; i++)
            {
                const f32 f = f32(i) * 0.8f;
                const u32 k = u32(f) % (kSamples - 1);
                const f32 t = f - f32(u32(f));
                sum += v.plain[k] * (1.0f - t) + v.plain[k + 1] * t;
            }
            benchmark::DoNotOptimize(sum);
        },
        false);
}

void BM_JawEval(benchmark::State& state)
{
    Voice& v = TheVoice();
    Run(
        state,
        [&] {
            f32 sum = 0.0f;
            for (u32 i = 0; i < kAsks; i++)
            {
                f32 open = 0.0f;
                v.data->Eval(f32(i) * 0.8f / 60.0f, open);
                sum += open;
            }
            benchmark::DoNotOptimize(sum);
        },
        true);
}
} // namespace

BENCHMARK(BM_JawPlainBlend)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_JawEval)->Unit(benchmark::kMicrosecond)->UseRealTime();
