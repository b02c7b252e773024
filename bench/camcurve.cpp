// One frame of a camera curve's follower as the spline cameras run it: the
// players' midpoint is projected onto the player curve from last frame's
// parameter, its bead stretch found, the camera curve evaluated and the
// bead settings interpolated. The counter ratio_to_two_points is the
// frame's best time over the best time, measured in the same run, of the
// least such a frame must do: one point on each of the two curves.

#include "BenchBound.h"
#include "xMath.h"
#include "xNurbs.h"
#include "zCameraCurve.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// A cubic curve through `n` control points winding along +z.
struct Cubic
{
    std::vector<xVec3> control;
    std::vector<f32> knots;
    xNurbs n = {};
    Cubic(s32 count, f32 x, f32 y)
    {
        for (s32 i = 0; i < count; i++)
        {
            control.push_back(xVec3{x + 2.0f * std::sin(0.7f * f32(i)), y, 4.0f * f32(i)});
        }
        const s32 spans = count - 3;
        knots.assign(4, 0.0f);
        for (s32 i = 1; i < spans; i++)
        {
            knots.push_back(f32(i) / f32(spans));
        }
        knots.insert(knots.end(), 4, 1.0f);
        n.degree = 3;
        n.controlMaxIndex = count - 1;
        n.knotMaxIndex = s32(knots.size()) - 1;
        n.control = control.data();
        n.knot = knots.data();
    }
};

struct Rig
{
    static constexpr s32 kBeads = 8;
    Cubic player{12, 0.0f, 0.0f};
    Cubic camera{12, -6.0f, 2.0f};
    std::vector<u8> asset;
    zCameraCurve curve{};
    zCameraCurve::Follower follower;
    f32 t = 0.0f;

    Rig()
    {
        asset.resize(ZCAMERACURVE_ASSET_SIZE + kBeads * ZCAMERACURVE_BEAD_SIZE);
        zCameraCurveAsset head{};
        head.mVersion = zCameraCurveAsset::VERSION;
        head.mCameraType = eCamCurveCam_Rail;
        head.mNumBeads = kBeads;
        std::memcpy(asset.data(), &head, sizeof(head));
        for (s32 i = 0; i < kBeads; i++)
        {
            zCameraCurveBead b{};
            b.mCurveU[0] = b.mCurveU[1] = f32(i) / f32(kBeads - 1);
            b.mLeadOffset = f32(i % 3);
            b.mYOffset = 0.5f * f32(i % 2);
            b.mTargetMarginAngle = f32(10 * i);
            std::memcpy(asset.data() + ZCAMERACURVE_ASSET_SIZE + i * ZCAMERACURVE_BEAD_SIZE, &b, sizeof(b));
        }
        curve.mAsset = reinterpret_cast<const zCameraCurveAsset*>(asset.data());
        curve.mCurve[0] = &player.n;
        curve.mCurve[1] = &camera.n;
        follower.Init(curve, xVec3{0, 0, 0});
    }
    // The midpoint walks up and down the walkway, slightly off the curve.
    xVec3 Midpoint()
    {
        t = t < 40.0f ? t + 0.05f : 0.0f;
        return xVec3{0.5f + 2.0f * std::sin(0.7f * t / 4.0f), 0.0f, t};
    }
    void Frame()
    {
        follower.UpdatePosition(Midpoint());
        benchmark::DoNotOptimize(follower.InterpBeadInfo(false));
    }
};

Rig& TheRig()
{
    static Rig r;
    return r;
}

void BM_CamCurveFollowerFrame(benchmark::State& state)
{
    Rig& r = TheRig();
    for (auto _ : state)
    {
        r.Frame();
    }
    const double mine = BestSeconds([&] { r.Frame(); });
    f32 u = 0.0f;
    const double bound = BestSeconds([&] {
        u = u < 0.99f ? u + 0.001f : 0.0f;
        xVec3 a, b;
        r.player.n.evaluate(u, 0, a);
        r.camera.n.evaluate(u, 0, b);
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
    });
    ReportRatio(state, "ratio_to_two_points", mine, bound);
}
BENCHMARK(BM_CamCurveFollowerFrame);
} // namespace
