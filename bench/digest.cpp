// The run digest of one shown frame (640 x 480 YUY2, the bytes hashed at
// every retrace when digests are on) next to a plain summing read of the
// same bytes, the least a pass over them can cost. The counter
// ratio_to_plain_read is the digest's time over the plain read's, both
// measured in this run.

#include "FrameDigest.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr size_t kFrameBytes = size_t(640) * 480 * 2;

const std::vector<uint8_t>& Frame()
{
    static const std::vector<uint8_t> frame = [] {
        std::vector<uint8_t> f(kFrameBytes);
        uint32_t x = 12345;
        for (uint8_t& b : f)
        {
            x = x * 1103515245u + 12345u;
            b = uint8_t(x >> 16);
        }
        return f;
    }();
    return frame;
}

uint64_t PlainSum(const uint8_t* p, size_t n)
{
    uint64_t sum = 0;
    for (size_t i = 0; i + 8 <= n; i += 8)
    {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        sum += w;
    }
    return sum;
}

template <typename F>
double SecondsPerCall(F f)
{
    double best = 1e9;
    for (int round = 0; round < 5; round++)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 20; i++)
        {
            f();
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 20;
        best = s < best ? s : best;
    }
    return best;
}

void BM_FrameDigest(benchmark::State& state)
{
    const std::vector<uint8_t>& f = Frame();
    const double plain = SecondsPerCall([&] { benchmark::DoNotOptimize(PlainSum(f.data(), f.size())); });
    const double digest = SecondsPerCall([&] { benchmark::DoNotOptimize(DigestBytes(f.data(), f.size())); });
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(DigestBytes(f.data(), f.size()));
    }
    state.counters["ratio_to_plain_read"] = plain > 0 ? digest / plain : 0.0;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.size()));
}

void BM_PlainRead(benchmark::State& state)
{
    const std::vector<uint8_t>& f = Frame();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(PlainSum(f.data(), f.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.size()));
}
} // namespace

BENCHMARK(BM_FrameDigest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMicrosecond);
