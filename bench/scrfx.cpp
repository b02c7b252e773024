// The screen effects' per-frame drawing through the 3-D kit.
//
// BM_FadeBox draws the full-screen fade (a 640 x 480 box, blended, at the
// far depth) per iteration; BM_FlareOcclusion measures one lens flare's
// visibility (a 64 x 64 depth-tested rectangle and the pixel counters).
// Each counter ratio_to_memset is the best time per iteration over the
// best time of a memset of the 640 x 480 frame buffer's words, measured in
// the same run.

#include "BenchBound.h"
#include "BenchKit.h"
#include "RwCamera.h"
#include "RwDebug.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "VIRenderModes.h"
#include "iScrFx.h"
#include "xRenderState.h"
#include "xScrFx.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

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
    bench::StartKit();
    camera = RwCameraCreate();
    RwCameraSetFrame(camera, RwFrameCreate());
    RwCameraSetRaster(camera, RwRasterCreate(kW, kH, 0, rwRASTERTYPECAMERA));
    RwCameraSetZRaster(camera, RwRasterCreate(kW, kH, 0, rwRASTERTYPEZBUFFER));
    const RwV2d window{0.5f, 0.375f};
    RwCameraSetViewWindow(camera, &window);
    RwCameraSetNearClipPlane(camera, 0.5f);
    RwCameraSetFarClipPlane(camera, 100.0f);
    return camera;
}

double FrameMemset()
{
    return BestMemsetSeconds(std::size_t(kW) * kH * 4, 50);
}

template <class F>
void Run(benchmark::State& state, F work)
{
    const double plain = FrameMemset();
    double best = 1e9;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["ratio_to_memset"] = plain > 0.0 ? best / plain : 0.0;
}

void BM_FadeBox(benchmark::State& state)
{
    RwCamera* camera = Camera();
    Run(state, [camera] {
        RwCameraBeginUpdate(camera);
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
        xRenderStateBlendModesSet(rwBLENDSRCALPHA, rwBLENDINVSRCALPHA);
        xScrFxDrawBox(0.0f, 0.0f, f32(kW), f32(kH), 0, 0, 0, 128, true);
        RwCameraEndUpdate(camera);
    });
}

void BM_FlareOcclusion(benchmark::State& state)
{
    RwCamera* camera = Camera();
    static RwFrame* frame = RwFrameCreate();
    const RwV3d pos{0.0f, 0.0f, 10.0f};
    RwFrameTranslate(frame, &pos, rwCOMBINEREPLACE);
    s32 visibility = 0;
    Run(state, [&] { visibility = DetermineFlareOcclusion(camera, nullptr, frame); });
    benchmark::DoNotOptimize(visibility);
    state.counters["visibility"] = visibility;
}
} // namespace

BENCHMARK(BM_FadeBox);
BENCHMARK(BM_FlareOcclusion);
