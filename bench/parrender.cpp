// Level particle sprites drawn by the immediate-mode sprite renderer
// against the same sprites through the particle tank pool.
//
// BM_ParRenderImmediateSprites draws a group of 500 sprites of 16 x 16
// pixels (a grid of 40 x 13 at depth 5, opaque-ish orange) with
// iParMgrRenderParSys_Sprite, through the shared render buffer's flushes
// into immediate 3-D, all the way into the frame buffer, per iteration. Its
// counter over_tank is that time over the time of the same 500 sprites
// written through the pool's position-colour-size cursor and drawn by the
// pool's render, measured in the same run.

#include "BenchBound.h"
#include "BenchKit.h"
#include "GX.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "iParMgr.h"
#include "xFXHighDynamicRange.h"
#include "xMemMgr.h"
#include "xPTankPool.h"
#include "xPar.h"
#include "xParGroup.h"
#include "xRenderBuffer.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr int kSprites = 500;
constexpr f32 kSide = 0.125f; // 16 pixels at depth 5

xVec3 Place(int i)
{
    return xVec3{-2.4f + kSide * f32(i % 40), -0.8f + kSide * f32(i / 40), 5.0f};
}

struct Scene
{
    RwCamera* camera = nullptr;
    xParGroup group{};
    Scene()
    {
        bench::StartKit();
        xMemInit();
        xFXHighDynamicRangeInit();
        xRenderBufferInit();
        iParMgrInit();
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
        xParGroupInit(&group);
        for (int i = 0; i < kSprites; i++)
        {
            xPar* p = xParAlloc();
            xParInit(p);
            p->m_pos = Place(i);
            p->m_size = kSide;
            p->m_c[0] = 255;
            p->m_c[1] = 160;
            p->m_c[2] = 64;
            p->m_c[3] = 200;
            p->m_next = group.m_root;
            group.m_root = p;
        }
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    }
};

void ImmediateFrame(Scene& s)
{
    RwCameraBeginUpdate(s.camera);
    iParMgrRenderParSys_Sprite(nullptr, &s.group);
    RwCameraEndUpdate(s.camera);
    GXDrawDone();
}

void TankFrame(Scene& s)
{
    RwCameraBeginUpdate(s.camera);
    ptank_pool__pos_color_size c{};
    c.rs = ptank_pool::render_state{nullptr, rwBLENDSRCALPHA, rwBLENDINVSRCALPHA, 0};
    c.reset();
    for (const xPar* p = s.group.m_root; p != nullptr; p = p->m_next)
    {
        c.next();
        if (!c.valid())
        {
            break;
        }
        *c.pos = p->m_pos;
        *c.color = xColor_tag{p->m_c[0], p->m_c[1], p->m_c[2], p->m_c[3]};
        *c.size = xVec2{p->m_size, p->m_size};
    }
    c.flush();
    xPTankPoolRender();
    RwCameraEndUpdate(s.camera);
    GXDrawDone();
}

void BM_ParRenderImmediateSprites(benchmark::State& state)
{
    static Scene scene;
    const double seconds = SecondsPerIteration(state, [&] { ImmediateFrame(scene); });
    // The bound: the mean of 30 tank frames, after one to warm up.
    TankFrame(scene);
    const auto t0 = std::chrono::steady_clock::now();
    constexpr int kTankFrames = 30;
    for (int i = 0; i < kTankFrames; i++)
    {
        TankFrame(scene);
    }
    const double tank =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / double(kTankFrames);
    if (gRenderBuffer.m_vertexCount != 0 || gRenderBuffer.m_indexCount != 0)
    {
        state.SkipWithError("the render buffer was left holding vertices");
    }
    ReportRatio(state, "over_tank", seconds, tank);
    state.counters["sprites_per_second"] = seconds > 0.0 ? double(kSprites) / seconds : 0.0;
}
BENCHMARK(BM_ParRenderImmediateSprites)->Unit(benchmark::kMillisecond);
} // namespace
