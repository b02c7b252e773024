// One frame of the fly-through camera: four keys read from the
// little-endian key data, the cut test over their speeds, two key
// rotations turned into quaternions, a slerp and the camera's matrix. The
// counter ratio_to_quat_slerp_matrix is the frame's best time over the best
// time of the bare core measured in the same run: two matrix-to-quaternion
// conversions, a slerp and a quaternion-to-matrix conversion.

#include "BenchBound.h"
#include "xMemMgr.h"
#include "xQuat.h"
#include "xScene.h"
#include "zCameraFly.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
class StillCam : public xCam
{
public:
    void update(xScene&, f32) override {}
};

struct Rig
{
    xScene scene{};
    std::vector<u8> keys;
    StillCam previous;
    zCamFlyThrough cam;

    Rig()
    {
        xMemInit();
        // 300 keys round a circle, looking at its centre.
        for (int i = 0; i < 300; i++)
        {
            const f32 a = 0.02f * f32(i);
            const f32 s = std::sin(a), c = std::cos(a);
            const f32 m[16] = {0, c, 0, -s, 0, 1, 0, s, 0, c, 4 * s, 2, 4 * c, 0, 0, 1};
            u8 b[64];
            std::memcpy(b, m, sizeof(b));
            keys.insert(keys.end(), b, b + 64);
        }
        previous.create();
        cam.create();
        cam.SetFlyData(keys.data(), u32(keys.size()), nullptr, &previous);
        cam.mFlyTime = 1.0f / 30.0f;
    }

    void Frame()
    {
        cam.update(scene, 1.0f / 60.0f);
        if (cam.mStopFly)
        {
            cam.mStopFly = false;
            cam.mFlyTime = 1.0f / 30.0f;
        }
    }
};

Rig& TheRig()
{
    static Rig r;
    return r;
}

void BM_FlyThroughFrame(benchmark::State& state)
{
    Rig& r = TheRig();
    for (auto _ : state)
    {
        r.Frame();
    }
    benchmark::DoNotOptimize(r.cam.mat);
    const double mine = BestSeconds([&] { r.Frame(); });
    xMat3x3 a{}, b{}, m{};
    a.right = {1, 0, 0};
    a.up = {0, 1, 0};
    a.at = {0, 0, 1};
    b.right = {0.9950042f, 0, -0.0998334f};
    b.up = {0, 1, 0};
    b.at = {0.0998334f, 0, 0.9950042f};
    xQuat qa{}, qb{}, out{};
    f32 t = 0.0f;
    const double bound = BestSeconds([&] {
        t = t < 0.9f ? t + 0.01f : 0.0f;
        xQuatFromMat(&qa, &a);
        xQuatFromMat(&qb, &b);
        xQuatSlerp(&out, &qa, &qb, t);
        xQuatToMat(&out, &m);
        benchmark::DoNotOptimize(m);
    });
    ReportRatio(state, "ratio_to_quat_slerp_matrix", mine, bound);
}
BENCHMARK(BM_FlyThroughFrame);
} // namespace
