#ifndef BENCHBOUND_H
#define BENCHBOUND_H

// Bounds the benchmarks measure in the same run as the work they bound.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <vector>

// The best time, in seconds, of `reps` memsets of `bytes` bytes (measured
// once per size and then remembered).
inline double BestMemsetSeconds(std::size_t bytes, int reps)
{
    static std::size_t sBytes = 0;
    static double sBest = 0.0;
    if (sBytes == bytes && sBest > 0.0)
    {
        return sBest;
    }
    std::vector<unsigned char> buf(bytes);
    double best = 1e9;
    for (int i = 0; i < reps; i++)
    {
        const auto t0 = std::chrono::steady_clock::now();
        std::memset(buf.data(), i, buf.size());
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    sBytes = bytes;
    sBest = best;
    return best;
}

// The mean time, in seconds, of one call of `work` over the benchmark's
// loop (the clock stops before the memory barrier).
template <typename F>
double SecondsPerIteration(benchmark::State& state, F work)
{
    double total = 0.0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::ClobberMemory();
    }
    return state.iterations() ? total / double(state.iterations()) : 0.0;
}

// The best time, in seconds, of 200 tries of 100 calls of `pass`.
template <class F>
double BestSeconds(F pass)
{
    double best = 1e9;
    for (int t = 0; t < 200; t++)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 100; i++)
        {
            pass();
        }
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// The best time, in seconds, of 20 calls of `batch` (its result kept from
// the optimiser).
template <class F>
double BestBatchSeconds(F batch)
{
    double best = 1e9;
    for (int t = 0; t < 20; t++)
    {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(batch());
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// Reports `seconds` over the bound's `boundSeconds` as the counter `name`
// (0 while the bound has not run).
inline void ReportRatio(benchmark::State& state, const char* name, double seconds, double boundSeconds)
{
    state.counters[name] = boundSeconds > 0.0 ? seconds / boundSeconds : 0.0;
}

#endif
