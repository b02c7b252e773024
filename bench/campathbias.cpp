// One frame of a camera path transition's bias while the look-at point
// walks through its volume: the plane through the point cuts the control
// curve (a cubic of six control points, searched around the last frame's
// parameter), the spring follows, and the volume is asked whether it still
// holds the point. The counter ratio_to_eight_evaluations is the frame's
// best time over the best time of eight evaluations of the same curve,
// measured in the same run.

#include "BenchBound.h"
#include "xCamTransition.h"
#include "xMemMgr.h"
#include "xNurbs.h"
#include "zBase.h"
#include "zCamera.h"
#include "zEntTrigger.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace
{
struct Rig
{
    f32 knots[10] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    xVec3 points[6] = {{0, 0.5f, 0}, {1, 0.5f, 2}, {-1, 0.5f, 4}, {1, 0.5f, 6}, {-1, 0.5f, 8}, {0, 0.5f, 10}};
    xNurbs curve{};
    zEntTriggerFullAsset asset{};
    zEntTrigger volume{};
    xCamPathBias* bias = nullptr;
    f32 z = 0.5f;

    Rig()
    {
        xMemInit();
        curve.degree = 3;
        curve.knotMaxIndex = 9;
        curve.controlMaxIndex = 5;
        curve.knot = knots;
        curve.control = points;
        asset.ent.base.id = 0x888;
        asset.ent.base.baseType = eBaseTypeTrigger;
        asset.ent.base.baseFlags = k_XBASE_ENABLED;
        asset.ent.subtype = eEntTriggerTypeBox;
        asset.ent.pos = {0, 1, 5};
        asset.ent.scale = {1, 1, 1};
        asset.trig.p[0] = {-3, -1, -1};
        asset.trig.p[1] = {3, 3, 11};
        asset.trig.flags = eCameraTransitionVolume;
        zEntTriggerInit(&volume, &asset.ent, u32(sizeof(asset)));
        bias = static_cast<xCamPathBias*>(volume.camTransition->BlendBias());
        bias->SetCurve(&curve, "bench");
        cameraLookAt = xVec3{0, 0, z};
        bias->Start();
    }

    void Frame()
    {
        z = z < 9.5f ? z + 0.05f : 0.5f;
        cameraLookAt = xVec3{0.3f, 0.0f, z};
        bias->Update(1.0f / 60.0f);
    }
};

Rig& TheRig()
{
    static Rig r;
    return r;
}

void BM_CamPathBiasFrame(benchmark::State& state)
{
    Rig& r = TheRig();
    for (auto _ : state)
    {
        r.Frame();
    }
    benchmark::DoNotOptimize(r.bias->RawBias());
    const double mine = BestSeconds([&] { r.Frame(); });
    f32 u = 0.0f;
    xVec3 p{};
    const double bound = BestSeconds([&] {
        u = u < 0.9f ? u + 0.01f : 0.0f;
        for (int k = 0; k < 8; k++)
        {
            r.curve.evaluate(u + 0.01f * f32(k), 0, p);
            benchmark::DoNotOptimize(p);
        }
    });
    ReportRatio(state, "ratio_to_eight_evaluations", mine, bound);
}
BENCHMARK(BM_CamPathBiasFrame);
} // namespace
