// One frame of the common player's stick to motion step (AbsControl) while
// the stick circles: the square stick, the camera turn, acceleration
// limits, turning, the speed table and the displacement. The counter
// ratio_to_trig_bound is the step's best time over the best time, in the
// same run, of the trigonometry such a step cannot do without: two atan2,
// a cos, a sin and a cos.

#include "BenchBound.h"
#include "xAnim.h"
#include "xEnt.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "zCamera.h"
#include "zCommonPlayer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace
{
struct Rig
{
    xEntFrame frame{};
    xAnimState state{};
    xAnimSingle single{};
    xAnimPlay play{};
    xModelInstance inst{};
    zCommonPlayer player{};

    Rig()
    {
        xMat4x3* cam = zCamGetGroupMatrix();
        cam->right = {1, 0, 0};
        cam->up = {0, 1, 0};
        cam->at = {0, 0, 1};
        frame.mat.right = {1, 0, 0};
        frame.mat.up = {0, 1, 0};
        frame.mat.at = {0, 0, 1};
        state.UserFlags = 2;
        single.State = &state;
        play.Single = &single;
        inst.Anim = &play;
        player.model = &inst;
        player.frame = &frame;
    }
};

Rig& TheRig()
{
    static Rig r;
    return r;
}

void BM_CommonPlayerAbsControl(benchmark::State& state)
{
    Rig& r = TheRig();
    f32 a = 0.0f;
    auto step = [&] {
        a = a < 6.0f ? a + 0.05f : 0.0f;
        r.player.AbsControl(std::sin(a), std::cos(a), 1.0f / 60.0f);
        benchmark::DoNotOptimize(r.frame.dpos);
    };
    for (auto _ : state)
    {
        step();
    }
    const double mine = BestSeconds(step);
    f32 b = 0.0f;
    const double bound = BestSeconds([&] {
        b = b < 6.0f ? b + 0.05f : 0.0f;
        f32 x = std::atan2(std::sin(b), std::cos(b)) + std::atan2(b, 1.0f);
        benchmark::DoNotOptimize(x);
    });
    ReportRatio(state, "ratio_to_trig_bound", mine, bound);
}
BENCHMARK(BM_CommonPlayerAbsControl);
} // namespace
