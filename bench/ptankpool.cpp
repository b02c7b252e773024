// Sprites through the particle tank pool.
//
// BM_PTankPoolSprites writes 960 sprites of 16 x 16 pixels (twelve
// blocks of 80) through the pool's position-colour-size cursor and draws
// them with the pool's render, all the way into the frame buffer, per
// iteration. Its counter ratio_to_fill is the time per frame over the
// time of a plain memset of the same pixels' frame-buffer words, measured
// in the same run; sprites_per_second is the rate.

#include "BenchBound.h"
#include "BenchKit.h"
#include "GX.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "xFXHighDynamicRange.h"
#include "xMemMgr.h"
#include "xPTankPool.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int kSprites = 960;
constexpr int kSide = 16; // pixels

struct Pool
{
    RwCamera* camera = nullptr;
    Pool()
    {
        bench::StartKit();
        xMemInit();
        xFXHighDynamicRangeInit();
        camera = RwCameraCreate();
        RwFrame* f = RwFrameCreate();
        RwCameraSetFrame(camera, f);
        RwCameraSetRaster(camera, RwRasterCreate(640, 480, 0, rwRASTERTYPECAMERA));
        RwCameraSetZRaster(camera, RwRasterCreate(640, 480, 0, rwRASTERTYPEZBUFFER));
        const RwV2d window{0.5f, 0.375f};
        RwCameraSetViewWindow(camera, &window);
        RwCameraSetNearClipPlane(camera, 0.5f);
        xPTankPoolSceneEnter();
    }
};

void Frame(Pool& p)
{
    RwCameraBeginUpdate(p.camera);
    ptank_pool__pos_color_size c{};
    c.rs = ptank_pool::render_state{nullptr, rwBLENDSRCALPHA, rwBLENDINVSRCALPHA, 0};
    c.reset();
    // At depth 5 a unit is 128 pixels: 16 pixels is 0.125. A grid of 40 x
    // 24 sprites over the screen.
    for (int i = 0; i < kSprites; i++)
    {
        c.next();
        if (!c.valid())
        {
            break;
        }
        *c.pos = xVec3{-2.4f + 0.125f * f32(i % 40), -1.4f + 0.125f * f32(i / 40), 5.0f};
        *c.color = xColor_tag{255, 160, 64, 200};
        *c.size = xVec2{0.125f, 0.125f};
    }
    c.flush();
    xPTankPoolRender();
    RwCameraEndUpdate(p.camera);
    GXDrawDone();
}

void BM_PTankPoolSprites(benchmark::State& state)
{
    static Pool pool;
    const double seconds = SecondsPerIteration(state, [&] { Frame(pool); });
    const double fill = BestMemsetSeconds(std::size_t(kSprites) * kSide * kSide * 4, 200);
    state.counters["ratio_to_fill"] = fill > 0.0 ? seconds / fill : 0.0;
    state.counters["sprites_per_second"] = seconds > 0.0 ? double(kSprites) / seconds : 0.0;
}
BENCHMARK(BM_PTankPoolSprites)->Unit(benchmark::kMillisecond);
} // namespace
