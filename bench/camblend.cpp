// One frame of the camera group while a blend runs between a cylinder
// camera with Euler angles and a sphere camera with a quaternion (the mix
// converts both into sphere coordinates and quaternions, slerps, and
// rebuilds the matrices). The counter ratio_to_slerp_and_matrix is the
// frame's best time over the best time of the bare core of such a mix
// measured in the same run: two quaternion slerps and two quaternion-to-
// matrix conversions.

#include "BenchBound.h"
#include "xCam.h"
#include "xMemMgr.h"
#include "xQuat.h"
#include "xScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace
{
class CylinderCam : public xCam
{
public:
    void update(xScene&, f32 dt) override
    {
        spatial.coord.cylinder.theta += dt;
        refresh_mat();
    }
};

class SphereCam : public xCam
{
public:
    void update(xScene&, f32) override { refresh_mat(); }
};

struct Rig
{
    xScene scene{};
    xCamGroup group{};
    CylinderCam a;
    SphereCam b;

    Rig()
    {
        xMemInit();
        group.create();
        group.fov_default = 1.0f;
        group.reset();
        a.create();
        a.owner = 1;
        a.set_forms(XCAM_COORD_CYLINDER, XCAM_ORIENT_EULER);
        a.spatial.coord.cylinder = xCamCoordCylinder{{0, 1, 0}, 6.0f, 2.0f, 0.3f};
        a.spatial.orient.euler = xCamOrientEuler{0.2f, 0.1f, 0.0f};
        b.create();
        b.owner = 2;
        b.set_forms(XCAM_COORD_SPHERE, XCAM_ORIENT_QUAT);
        b.spatial.coord.sphere.origin = xVec3{1, 0, 2};
        b.spatial.coord.sphere.dist = 8.0f;
        b.spatial.coord.sphere.dir = xQuat{{0.0f, 0.38268343f, 0.0f}, 0.92387953f};
        b.spatial.orient.quat = xQuat{{0.1f, 0.0f, 0.0f}, 0.99498744f};
        // A blend that never ends.
        b.cfg_common.blend_time = 1e9f;
        group.add(a, true);
        xCamTransitionParams p{};
        group.transition_to(b, &p, false, false);
    }
};

Rig& TheRig()
{
    static Rig r;
    return r;
}

void BM_CamGroupBlendFrame(benchmark::State& state)
{
    Rig& r = TheRig();
    for (auto _ : state)
    {
        r.group.update(r.scene, 1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(r.group.mat);
    const double mine = BestSeconds([&] { r.group.update(r.scene, 1.0f / 60.0f); });
    xQuat q0{{0.0f, 0.38268343f, 0.0f}, 0.92387953f}, q1{{0.1f, 0.0f, 0.0f}, 0.99498744f}, out{};
    xMat3x3 m{};
    f32 t = 0.0f;
    const double bound = BestSeconds([&] {
        t = t < 0.9f ? t + 0.01f : 0.0f;
        for (int k = 0; k < 2; k++)
        {
            xQuatSlerp(&out, &q0, &q1, t);
            xQuatToMat(&out, &m);
            benchmark::DoNotOptimize(m);
        }
    });
    ReportRatio(state, "ratio_to_slerp_and_matrix", mine, bound);
}
BENCHMARK(BM_CamGroupBlendFrame);
} // namespace
