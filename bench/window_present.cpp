// Presenting a 640 x 480 frame in the window back end: the frame buffer
// (YUY2) converted to the TV picture, then to the window's pixels and
// uploaded to the window (SDL's dummy video driver: a window in memory, so
// no display is needed), against a plain copy of the same frame-buffer
// bytes measured in the same run. The counter ratio_to_memcpy is the
// presentation's time over the plain copy's; uploaded is 0 when this build
// has no SDL2 (conversion only then).

#include "Capture.h"
#include "HostWindow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace
{
constexpr u32 kW = 640, kH = 480;

double MemcpySeconds(const std::vector<u8>& src)
{
    static double best = 0.0;
    if (best > 0.0)
    {
        return best;
    }
    std::vector<u8> dst(src.size());
    best = 1e9;
    for (int i = 0; i < 50; i++)
    {
        const auto t0 = std::chrono::steady_clock::now();
        std::memcpy(dst.data(), src.data(), dst.size());
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

void RunPresent(benchmark::State& state, u32 scale)
{
    // A frame buffer with colour everywhere (Y, U and V varying).
    std::vector<u8> xfb(size_t(kW) * kH * 2);
    for (size_t i = 0; i < xfb.size(); i++)
    {
        xfb[i] = u8(i * 7 + (i >> 10));
    }
    CaptureFrame frame;
    CapturePictureFromXfb(xfb.data(), false, nullptr, &frame);
    const bool upload = window_internal::PresentOffscreen(frame, scale);
    const double plain = MemcpySeconds(xfb);
    double total = 0.0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        CapturePictureFromXfb(xfb.data(), false, nullptr, &frame);
        if (upload)
        {
            window_internal::PresentOffscreen(frame, scale);
        }
        benchmark::ClobberMemory();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double per = state.iterations() ? total / double(state.iterations()) : 0.0;
    state.counters["ratio_to_memcpy"] = plain > 0.0 ? per / plain : 0.0;
    state.counters["uploaded"] = upload ? 1.0 : 0.0;
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

void BM_WindowPresentScale1(benchmark::State& state)
{
    RunPresent(state, 1);
}
void BM_WindowPresentScale2(benchmark::State& state)
{
    RunPresent(state, 2);
}
} // namespace

BENCHMARK(BM_WindowPresentScale1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowPresentScale2)->Unit(benchmark::kMicrosecond);
