// One frame of the two-target follow camera framing two players who walk
// circles apart, with a secondary target to keep in view, in open air (no
// world: the line-of-sight bar finds nothing).
//
// BM_TwoTargetCameraUpdate runs zCam2Player::update; its counter
// ratio_to_trig is its time per frame divided by the time, measured in the
// same run, of the transcendental calls such a frame cannot avoid (the view
// test's arc tangents for two players, run a few times over, and the sines
// and cosines of the goal, sprung and collision positions): the camera's own
// bookkeeping (springs, goals, locking search, matrices) over its maths.

#include "xCam.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xScene.h"
#include "zCam2Player.h"
#include "zCamera.h"
#include "zGlobals.h"
#include "zPlayer.h"

#include "BenchBound.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
struct Rig
{
    zPlayer* players[2] = {};
    xMat4x3 mats[2] = {};
    xModelInstance insts[2] = {};
    xCamGroup group{};
    zCam2Player* cam = nullptr;
    xScene scene{};
    f32 angle = 0.0f;
};

Rig& R()
{
    static Rig r;
    static bool ready = false;
    if (ready)
    {
        return r;
    }
    ready = true;
    xMemInit();
    for (int i = 0; i < 2; i++)
    {
        r.mats[i].right = {1, 0, 0};
        r.mats[i].up = {0, 1, 0};
        r.mats[i].at = {0, 0, 1};
        r.insts[i].Mat = &r.mats[i];
        r.players[i] = new zPlayer();
        r.players[i]->model = &r.insts[i];
        r.players[i]->SetFlag(k_ZPLAYER_CAMERA_FOCUS, true);
        globals.players.PushBack(r.players[i]);
    }
    r.cam = new (xMemStaticType{}, 0, 0) zCam2Player;
    r.cam->create();
    r.cam->group = &r.group;
    r.cam->fov = 1.0f;
    r.cam->mat.at = {0, 0, 1};
    r.cam->set_secondary_target(xVec3{4, 1, 6}, 1.0f, 0.05f);
    r.cam->start();
    r.cam->start_position_aim();
    return r;
}

// The players one step further round circles of radius 1 on either side.
void Walk(Rig& r)
{
    constexpr f32 dt = 1.0f / 60.0f;
    r.angle += 4.0f * dt;
    r.mats[0].pos = {-2.0f + std::sin(r.angle), 0.0f, std::cos(r.angle)};
    r.mats[1].pos = {2.0f + std::cos(r.angle), 0.0f, std::sin(r.angle)};
    cameraLookAt = {0.5f * (r.mats[0].pos.x + r.mats[1].pos.x), 0.0f, 0.5f * (r.mats[0].pos.z + r.mats[1].pos.z)};
    r.cam->update(r.scene, dt);
}

double g_trigSeconds = 0.0;

void BM_TrigAlone(benchmark::State& state)
{
    f32 a = 0.1f;
    g_trigSeconds = SecondsPerIteration(state, [&] {
        f32 acc = 0.0f;
        // Four view tests of two players: two arc tangents each.
        for (int i = 0; i < 16; i++)
        {
            acc += std::atan2(a + f32(i), 1.0f + a);
        }
        // Goal, sprung and collision positions and orientations.
        for (int i = 0; i < 8; i++)
        {
            acc += std::sin(a + f32(i)) * std::cos(a - f32(i));
        }
        a += 0.001f;
        benchmark::DoNotOptimize(acc);
    });
}
BENCHMARK(BM_TrigAlone);

void BM_TwoTargetCameraUpdate(benchmark::State& state)
{
    Rig& r = R();
    const double seconds = SecondsPerIteration(state, [&] {
        Walk(r);
        benchmark::DoNotOptimize(r.cam->mat);
    });
    ReportRatio(state, "ratio_to_trig", seconds, g_trigSeconds);
}
BENCHMARK(BM_TwoTargetCameraUpdate);
} // namespace
