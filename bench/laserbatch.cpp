// The cards of 40 laser beams of four sub-steps each (160 camera-facing
// cards, a few pixels wide, spread over a 640 x 480 frame) drawn through
// the beams' shared card batch: two indexed draws with one index list.
// Against one immediate-mode draw per card (its four vertices and six
// indices) measured in the same run; the counter ratio_to_draw_per_card is
// the batch's best time over that.

#include "BenchBound.h"
#include "BenchKit.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "RwRaster.h"
#include "xFXHighDynamicRange.h"
#include "xIM.h"
#include "xMemMgr.h"
#include "xRenderBuffer.h"
#include "zLaserBeam.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kBeams = 40;
constexpr int kSubSteps = 4;

struct Scene
{
    RwCamera* camera = nullptr;
    std::vector<zLaserBeam::motion_data> cards;
    const xVec3 cam{0.0f, 0.0f, 0.0f};
    Scene()
    {
        bench::StartKit();
        xMemInit();
        xFXHighDynamicRangeInit();
        xRenderBufferInit();
        camera = RwCameraCreate();
        RwCameraSetFrame(camera, RwFrameCreate());
        RwCameraSetRaster(camera, RwRasterCreate(640, 480, 0, rwRASTERTYPECAMERA));
        RwCameraSetZRaster(camera, RwRasterCreate(640, 480, 0, rwRASTERTYPEZBUFFER));
        const RwV2d window{0.5f, 0.375f};
        RwCameraSetViewWindow(camera, &window);
        RwCameraSetNearClipPlane(camera, 0.5f);
        // Beams standing at depth 8 across the view, each split into four
        // sub-steps that fan out slightly, as a sweeping beam's do.
        for (int b = 0; b < kBeams; b++)
        {
            const f32 x = -3.0f + 6.0f * f32(b) / f32(kBeams - 1);
            for (int s = 0; s < kSubSteps; s++)
            {
                zLaserBeam::motion_data m{};
                m.start = xVec3{x, 2.0f, 8.0f};
                m.end = xVec3{x + 0.05f * f32(s), -2.0f, 8.0f};
                xVec3 d{m.end.x - m.start.x, m.end.y - m.start.y, m.end.z - m.start.z};
                d.normalize();
                m.dir = d;
                m.dist = m.end_dist = 4.0f;
                cards.push_back(m);
            }
        }
        zLaserBeam_internal::SetCameraPos(&cam);
    }
};

Scene& TheScene()
{
    static Scene s;
    return s;
}

int Batched(Scene& s)
{
    RwCameraBeginUpdate(s.camera);
    zLaserBeam_internal::BatchBegin();
    for (const zLaserBeam::motion_data& m : s.cards)
    {
        zLaserBeam_internal::render_beam_card(m, 0.03f, xColor_tag{60, 20, 20, 255});
    }
    zLaserBeam_internal::BatchEnd();
    RwCameraEndUpdate(s.camera);
    return int(zLaserBeam_internal::stats.flushes);
}

// The same cards (the batch writes them), each drawn on its own.
int PerCard(Scene& s)
{
    RwCameraBeginUpdate(s.camera);
    static const u16 idx[6] = {0, 1, 2, 2, 1, 3};
    int draws = 0;
    zLaserBeam_internal::SetDraw([](const RxObjSpace3DVertex*, u32, const u16*, s32) {});
    zLaserBeam_internal::BatchBegin();
    for (const zLaserBeam::motion_data& m : s.cards)
    {
        zLaserBeam_internal::render_beam_card(m, 0.03f, xColor_tag{60, 20, 20, 255});
        xIMRenderIndexedLegacy(gRenderBuffer.m_vertex + (draws % 120) * 4, 4, nullptr, rwPRIMTYPETRILIST, idx, 6);
        draws++;
    }
    zLaserBeam_internal::BatchEnd();
    zLaserBeam_internal::SetDraw(nullptr);
    RwCameraEndUpdate(s.camera);
    return draws;
}

void BM_LaserCardBatch(benchmark::State& state)
{
    Scene& s = TheScene();
    if (Batched(s) != 2 || PerCard(s) != kBeams * kSubSteps)
    {
        state.SkipWithError("the batch does not draw the cards in two flushes");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Batched(s));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBeams * kSubSteps);
    const double mine = BestBatchSeconds([&] { return Batched(s); });
    const double bound = BestBatchSeconds([&] { return PerCard(s); });
    ReportRatio(state, "ratio_to_draw_per_card", mine, bound);
}
BENCHMARK(BM_LaserCardBatch);
} // namespace
