// The credits roll's walk, done every frame while a roll runs.
//
// BM_CreditsPlainWalk finds the hunks visible at a time in a plain host
// array of (t0, t1, in, out) records; BM_CreditsWalk asks the roll (in
// place, big-endian, every section and hunk checked against the asset)
// for the same hunks of a roll of 8 sections of 64 hunks. The walk's
// counter ratio_to_plain is its time per iteration divided by the plain
// run's, measured in the same run.

#include "BenchBound.h"
#include "xCM.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <vector>

namespace
{
constexpr u32 kSections = 8;
constexpr u32 kHunks = 64;
double g_plainSeconds = 0.0;

struct Plain
{
    f32 t0, t1, in, out;
};

struct Roll
{
    std::vector<u8> asset;
    std::vector<Plain> plain;

    void Put(u32 v)
    {
        for (int s = 24; s >= 0; s -= 8)
        {
            asset.push_back(u8(v >> s));
        }
    }
    void PutF(f32 f) { Put(std::bit_cast<u32>(f)); }
    void Set(size_t at, u32 v)
    {
        for (int i = 0; i < 4; i++)
        {
            asset[at + i] = u8(v >> (24 - 8 * i));
        }
    }

    Roll()
    {
        Put(k_XCM_MAGIC);
        Put(1);
        Put(0);
        Put(k_XCM_STATE_OFFSETS);
        PutF(100.0f);
        Put(0);
        for (u32 s = 0; s < kSections; s++)
        {
            const size_t start = asset.size();
            Put(0);
            for (f32 f : {0.0f, 0.0f, 0.5f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.2f, 0.8f, 1.0f})
            {
                PutF(f);
            }
            Put(1);
            for (u32 i = 0; i < k_XCM_PRESET_SIZE / 4; i++)
            {
                Put(0);
            }
            for (u32 h = 0; h < kHunks; h++)
            {
                const f32 t0 = f32(h) * 1.5f;
                Put(k_XCM_HUNK_SIZE + 8);
                Put(0);
                PutF(t0);
                PutF(t0 + 6.0f);
                Put(u32(asset.size() + 8));
                Put(0);
                Put(0x41424300);
                Put(0);
                plain.push_back({t0, t0 + 6.0f, 1.0f, 0.0f});
            }
            Set(start, u32(asset.size() - start));
        }
        Set(20, u32(asset.size()));
    }
};

Roll& TheRoll()
{
    static Roll r;
    return r;
}

template <typename F>
void Run(benchmark::State& state, F work, bool walk)
{
    const double per = SecondsPerIteration(state, work);
    if (walk)
    {
        ReportRatio(state, "ratio_to_plain", per, g_plainSeconds);
    }
    else
    {
        g_plainSeconds = per;
    }
}

void BM_CreditsPlainWalk(benchmark::State& state)
{
    Roll& r = TheRoll();
    Run(
        state,
        [&] {
            f32 sum = 0.0f;
            for (const Plain& p : r.plain)
            {
                if (p.t0 <= 40.0f && 40.0f <= p.t1)
                {
                    sum += p.in + (40.0f - p.t0) / (p.t1 - p.t0) * (p.out - p.in);
                }
            }
            benchmark::DoNotOptimize(sum);
        },
        false);
}

void BM_CreditsWalk(benchmark::State& state)
{
    Roll& r = TheRoll();
    xCMplacement out[64];
    Run(
        state,
        [&] {
            const u32 n =
                xCMvisible(40.0f, reinterpret_cast<const xCreditsData*>(r.asset.data()), u32(r.asset.size()), out, 64);
            benchmark::DoNotOptimize(n);
            benchmark::DoNotOptimize(out[0].y);
        },
        true);
}
} // namespace

BENCHMARK(BM_CreditsPlainWalk)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CreditsWalk)->Unit(benchmark::kMicrosecond)->UseRealTime();
