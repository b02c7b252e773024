// Display copy of a 640 x 480 frame with the deflicker filter on and off,
// and texture copies of the same frame whole and halved, against a plain
// copy of the same frame-buffer bytes measured in the same run. The counter
// ratio_to_memcpy is the copy's time over the plain copy's. The clear of
// the whole frame buffer (colour and depth) is measured against a memset
// of both planes' bytes: ratio_to_memset. A copy or clear is timed until
// it is in memory (GXDrawDone); the /one-thread cases draw on the calling
// thread alone, and /vector_bits caps the vector code the copies use
// (512: whatever the processor has, 256: AVX2 at most, 0: plain loops).

#include "BenchBound.h"
#include "GX.h"
#include "GXSpanLanes.h"
#include "HostSettings.h"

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

// Sets the pipeline's thread count and vector cap for one case (arguments
// one-thread and vector_bits) and puts them back after.
struct Threads
{
    u32 before, levelBefore;
    explicit Threads(const benchmark::State& state)
        : before(HostGetSettings().gxThreads),
          levelBefore(GXLanesSetLevel(state.range(1) >= 512 ? 2u : (state.range(1) >= 256 ? 1u : 0u)))
    {
        if (state.range(0) != 0)
        {
            HostEditSettings().gxThreads = 1;
        }
    }
    ~Threads()
    {
        GXDrawDone();
        HostEditSettings().gxThreads = before;
        GXLanesSetLevel(levelBefore);
    }
};

void RunCopy(benchmark::State& state, bool filter)
{
    const Threads threads(state);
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
        GXDrawDone();
        benchmark::ClobberMemory();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double per = state.iterations() ? total / double(state.iterations()) : 0.0;
    state.counters["ratio_to_memcpy"] = plain > 0.0 ? per / plain : 0.0;
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

void RunTexCopy(benchmark::State& state, GXTexFmt fmt, bool half)
{
    const Threads threads(state);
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
        GXDrawDone();
        benchmark::ClobberMemory();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double per = state.iterations() ? total / double(state.iterations()) : 0.0;
    state.counters["ratio_to_memcpy"] = plain > 0.0 ? per / plain : 0.0;
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

// A texture copy of one texel that clears the whole frame buffer, the
// clear colour and depth changed every time so no clear is skipped.
void RunClear(benchmark::State& state)
{
    const Threads threads(state);
    GXInit(nullptr, 0);
    GXSetTexCopySrc(0, 0, GX_EFB_WIDTH, GX_EFB_HEIGHT);
    GXSetTexCopyDst(1, 1, GX_TF_RGBA8, GX_FALSE);
    u32 texel = 0;
    const double plain = BestMemsetSeconds(size_t(GX_EFB_WIDTH) * GX_EFB_HEIGHT * 4 * 2, 50);
    u8 k = 0;
    double total = 0.0;
    for (auto _ : state)
    {
        k++;
        GXSetCopyClear(GXColor{k, u8(k * 3), u8(k * 5), 255}, 0x00FFFF00u + k);
        const auto t0 = std::chrono::steady_clock::now();
        GXCopyTex(&texel, GX_TRUE);
        GXDrawDone();
        benchmark::ClobberMemory();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double per = state.iterations() ? total / double(state.iterations()) : 0.0;
    state.counters["ratio_to_memset"] = plain > 0.0 ? per / plain : 0.0;
    state.SetItemsProcessed(int64_t(state.iterations()) * GX_EFB_WIDTH * GX_EFB_HEIGHT);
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
void BM_GXClearFrame(benchmark::State& state)
{
    RunClear(state);
}
} // namespace

// Arguments: one drawing thread, the vector cap.
void Cases(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMicrosecond)->ArgNames({"one-thread", "vector_bits"});
    b->Args({0, 512})->Args({1, 512})->Args({1, 256})->Args({1, 0});
}
BENCHMARK(BM_GXCopyDispFiltered)->Apply(Cases);
BENCHMARK(BM_GXCopyDispUnfiltered)->Apply(Cases);
BENCHMARK(BM_GXCopyTexRgba8)->Apply(Cases);
BENCHMARK(BM_GXCopyTexRgba8Halved)->Apply(Cases);
BENCHMARK(BM_GXCopyTexRgb565)->Apply(Cases);
BENCHMARK(BM_GXClearFrame)->Apply(Cases);
