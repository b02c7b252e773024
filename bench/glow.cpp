// The glow pass on a 640 x 480 frame with one bright 160 x 120 rectangle
// in the middle and the scene darkened (so that the composite covers the
// whole frame): half-size copy, the blurred levels, recombine, the saved
// quarter put back and the composite. Against a plain copy of the same
// frame's RGBA8 words measured in the same run; the counter ratio_to_copy
// is the pass's best time over the copy's.

#include "BenchKit.h"
#include "RwCamera.h"
#include "RwDebug.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "RwIm2D.h"
#include "RwRaster.h"
#include "VIRenderModes.h"
#include "xFXHighDynamicRange.h"
#include "xMemMgr.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace
{
constexpr RwInt32 kW = 640, kH = 480;

RwCamera* Camera()
{
    static RwCamera* camera = nullptr;
    if (camera != nullptr)
    {
        return camera;
    }
    xMemInit();
    bench::StartKit();
    camera = RwCameraCreate();
    RwCameraSetFrame(camera, RwFrameCreate());
    RwCameraSetRaster(camera, RwRasterCreate(kW, kH, 0, rwRASTERTYPECAMERA));
    RwCameraBeginUpdate(camera);
    xFXHighDynamicRangeInit();
    return camera;
}

double CopySeconds()
{
    static double best = 0.0;
    if (best > 0.0)
    {
        return best;
    }
    std::vector<u32> src(std::size_t(kW) * kH, 0x80402010u), dst(std::size_t(kW) * kH);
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

// The glow mask filled, then a white rectangle drawn bright.
void DrawFrame()
{
    xFXHighDynamicRangeStartRender();
    xFXHighDynamicRangeBrighten(true, false);
    RwIm2DVertex v[4] = {};
    const f32 corners[4][2] = {{240, 180}, {240, 300}, {400, 180}, {400, 300}};
    for (int i = 0; i < 4; i++)
    {
        v[i].x = corners[i][0];
        v[i].y = corners[i][1];
        v[i].r = v[i].g = v[i].b = v[i].a = 255;
    }
    RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, v, 4);
    xFXHighDynamicRangeBrighten(false, false);
}

void BM_GlowPass(benchmark::State& state)
{
    RwCamera* camera = Camera();
    const double copy = CopySeconds();
    double best = 1e9;
    xFXHighDynamicRangeSetBackgroundDefault(0, 200, true);
    for (auto _ : state)
    {
        DrawFrame();
        const auto t0 = std::chrono::steady_clock::now();
        xFXHighDynamicRangeRender(camera);
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["ratio_to_copy"] = copy > 0.0 ? best / copy : 0.0;
    state.counters["ran"] = xFXHighDynamicRangeLastResultLevel() >= 0 ? 1 : 0;
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}
} // namespace

BENCHMARK(BM_GlowPass)->Unit(benchmark::kMicrosecond);
