// The engine's square root (every vector length and distance goes through
// it) against the host library's square root over the same inputs. The
// counter ratio_to_std_sqrt is xsqrt's time per root divided by
// std::sqrt's, both measured in this run; the special cases (x <= 0,
// infinity, the cap) are what the ratio pays for.

#include "xMathInlines.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{
constexpr int kValues = 4096;

const std::vector<f32>& Values()
{
    static const std::vector<f32> v = [] {
        std::vector<f32> out;
        unsigned seed = 2024;
        for (int i = 0; i < kValues; i++)
        {
            seed = seed * 1103515245u + 12345u;
            // Squared lengths as the game sees them: 1e-4 to 1e6.
            out.push_back(std::pow(10.0f, -4.0f + 10.0f * (f32)((seed >> 8) & 0xFFFF) / 65535.0f));
        }
        return out;
    }();
    return v;
}

template <class F>
double SecondsPerPass(F root)
{
    const std::vector<f32>& v = Values();
    double best = 1e9;
    for (int t = 0; t < 5; t++)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (int rep = 0; rep < 64; rep++)
        {
            f32 sum = 0.0f;
            for (f32 x : v)
            {
                sum += root(x);
            }
            benchmark::DoNotOptimize(sum);
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 64.0);
    }
    return best;
}

void BM_xsqrt(benchmark::State& state)
{
    const std::vector<f32>& v = Values();
    for (auto _ : state)
    {
        f32 sum = 0.0f;
        for (f32 x : v)
        {
            sum += xsqrt(x);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kValues);
    const double mine = SecondsPerPass([](f32 x) { return xsqrt(x); });
    const double bound = SecondsPerPass([](f32 x) { return std::sqrt(x); });
    state.counters["ratio_to_std_sqrt"] = bound > 0.0 ? mine / bound : 0.0;
}
BENCHMARK(BM_xsqrt);

void BM_StdSqrt(benchmark::State& state)
{
    const std::vector<f32>& v = Values();
    for (auto _ : state)
    {
        f32 sum = 0.0f;
        for (f32 x : v)
        {
            sum += std::sqrt(x);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kValues);
}
BENCHMARK(BM_StdSqrt);
} // namespace
