// Display copy of a 640 x 480 frame with the deflicker filter on and off,
// and texture copies of the same frame whole and halved, against a plain
// copy of the same frame-buffer bytes measured in the same run. The counter
// ratio_to_memcpy is the copy's time over the plain copy's.

#include "GX.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace
{
constexpr u32 kW = 640, kH = 480;

double MemcpySeconds()
{
    static double best = 0.0;
    if (best > 0.0)
    {
        return best;
    }
    std::vector<u32> src(kW * kH, 0x12345678u), dst(kW * kH);
    best = 1e9;
    for (int i = 0; i < 50; i++)
    {
        const auto t0 = std::chrono::steady_clock::now();
        std::memcpy(dst.data(), src.data(), dst.size() * sizeof(u32));
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

void RunCopy(benchmark::State& state, bool filter)
{
    GXInit(nullptr, 0);
    const u8 deflicker[7] = {8, 8, 10, 12, 10, 8, 8};
    GXSetCopyFilter(GX_FALSE, nullptr, filter ? GX_TRUE : GX_FALSE, deflicker);
    GXSetDispCopySrc(0, 0, kW, kH);
    GXSetDispCopyDst(kW, kH);
    GXSetDispCopyYScale(1.0f);
    std::vector<u8> xfb(kW * kH * 2);
    const double plain = MemcpySeconds();
    double total = 0.0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        GXCopyDisp(xfb.data(), GX_FALSE);
        benchmark::ClobberMemory();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double per = state.iterations() ? total / double(state.iterations()) : 0.0;
    state.counters["ratio_to_memcpy"] = plain > 0.0 ? per / plain : 0.0;
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

void RunTexCopy(benchmark::State& state, GXTexFmt fmt, bool half)
{
    GXInit(nullptr, 0);
    GXSetTexCopySrc(0, 0, kW, kH);
    GXSetTexCopyDst(half ? kW / 2 : kW, half ? kH / 2 : kH, fmt, half ? GX_TRUE : GX_FALSE);
    std::vector<u8> tex(kW * kH * 4);
    const double plain = MemcpySeconds();
    double total = 0.0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        GXCopyTex(tex.data(), GX_FALSE);
        benchmark::ClobberMemory();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double per = state.iterations() ? total / double(state.iterations()) : 0.0;
    state.counters["ratio_to_memcpy"] = plain > 0.0 ? per / plain : 0.0;
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

void BM_GXCopyDispFiltered(benchmark::State& state)
{
    RunCopy(state, true);
}
void BM_GXCopyDispUnfiltered(benchmark::State& state)
{
    RunCopy(state, false);
}
void BM_GXCopyTexRgba8(benchmark::State& state)
{
    RunTexCopy(state, GX_TF_RGBA8, false);
}
void BM_GXCopyTexRgba8Halved(benchmark::State& state)
{
    RunTexCopy(state, GX_TF_RGBA8, true);
}
void BM_GXCopyTexRgb565(benchmark::State& state)
{
    RunTexCopy(state, GX_TF_RGB565, false);
}
} // namespace

BENCHMARK(BM_GXCopyDispFiltered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GXCopyDispUnfiltered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GXCopyTexRgba8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GXCopyTexRgba8Halved)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GXCopyTexRgb565)->Unit(benchmark::kMicrosecond);
