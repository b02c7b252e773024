// A level particle system's sprites through the particle tanks.
//
// BM_ParSysSprites holds 500 particles of 16 x 16 pixels in one sprite
// system (aging off, so they stay) and runs, per iteration, the system's
// update (the commands walk, aging, and the tank fill: 500 sprites in
// seven blocks of 80) and the tank pool's render, all the way into the
// frame buffer. Its counter ratio_to_fill is the time per frame over the
// time of a plain memset of the same pixels' frame-buffer words, measured
// in the same run; sprites_per_second is the rate.

#include "BenchBound.h"
#include "BenchKit.h"
#include "GX.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "RwRaster.h"
#include "xFXHighDynamicRange.h"
#include "xMemMgr.h"
#include "xPTankPool.h"
#include "xPar.h"
#include "xParGroup.h"
#include "xParSys.h"
#include "zParCmd.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kSprites = 500;
constexpr int kSide = 16; // pixels

struct Scene
{
    RwCamera* camera = nullptr;
    std::vector<u8> asset = std::vector<u8>(sizeof(xParSysAsset), 0);
    xParSys sys{};
    Scene()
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
        xParMemInit();
        zParCmdInit();
        xParSysAsset* a = reinterpret_cast<xParSysAsset*>(asset.data());
        a->base.id = 0xBE5C;
        a->base.baseType = 39;
        a->renderSrcBlendMode = 4; // SRCALPHA
        a->renderDstBlendMode = 5; // INVSRCALPHA
        a->parFlags = k_XPARSYS_VISIBLE | k_XPARSYS_NO_AGING;
        xParSysInit(&sys, asset.data());
        // At depth 5 a unit is 128 pixels: 16 pixels is 0.125. A grid of
        // 40 x 13 sprites over the screen.
        for (int i = 0; i < kSprites; i++)
        {
            xPar* p = xParGroupAddPar(sys.group);
            p->m_pos = xVec3{-2.4f + 0.125f * f32(i % 40), -1.4f + 0.125f * f32(i / 40), 5.0f};
            p->m_size = 0.125f;
            p->m_lifetime = 1.0f;
            p->m_c[0] = 255;
            p->m_c[1] = 160;
            p->m_c[2] = 64;
            p->m_c[3] = 200;
            p->m_cfl[3] = 200.0f;
        }
    }
};

void Frame(Scene& s)
{
    RwCameraBeginUpdate(s.camera);
    xParSysUpdate(&s.sys, nullptr, 1.0f / 60.0f);
    xPTankPoolRender();
    RwCameraEndUpdate(s.camera);
    GXDrawDone();
}

void BM_ParSysSprites(benchmark::State& state)
{
    static Scene scene;
    const double seconds = SecondsPerIteration(state, [&] { Frame(scene); });
    const double fill = BestMemsetSeconds(std::size_t(kSprites) * kSide * kSide * 4, 200);
    state.counters["ratio_to_fill"] = fill > 0.0 ? seconds / fill : 0.0;
    state.counters["sprites_per_second"] = seconds > 0.0 ? double(kSprites) / seconds : 0.0;
}
BENCHMARK(BM_ParSysSprites)->Unit(benchmark::kMillisecond);
} // namespace
