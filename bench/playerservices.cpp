// One frame of the player's per-frame services while it walks in a circle
// on a platform: motion prediction, the riding update, the kill-combo
// timer and the one-liners' surround count. The counter
// ratio_to_trig_bound is the services' best time over the best time, in
// the same run, of the arithmetic prediction cannot do without: a power,
// an arcsine and a square root.

#include "BenchBound.h"
#include "xEnt.h"
#include "xEntDrive.h"
#include "zBase.h"
#include "zCommonPlayer.h"
#include "zPlatform.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace
{
struct Rig
{
    xEntFrame frame{};
    xEntFrame platFrame{};
    zPlatform plat{};
    zCommonPlayer player{};

    Rig()
    {
        frame.mat.right = {1, 0, 0};
        frame.mat.up = {0, 1, 0};
        frame.mat.at = {0, 0, 1};
        player.frame = &frame;
        player.last_update_dt = 1.0f / 60.0f;
        xEntDriveInit(&player.drv, &player);
        plat.baseType = eBaseTypePlatform;
        plat.plat_flags = 0x1;
        plat.frame = &platFrame;
        player.floor_entity = &plat;
        player.oneLiner.player = &player;
    }
};

Rig& TheRig()
{
    static Rig r;
    return r;
}

void BM_PlayerServicesFrame(benchmark::State& state)
{
    Rig& r = TheRig();
    f32 a = 0.0f;
    const f32 dt = 1.0f / 60.0f;
    auto step = [&] {
        a = a < 6.2f ? a + 0.02f : 0.0f;
        r.frame.oldmat = r.frame.mat;
        r.frame.mat.pos = {5.0f * std::sin(a), 0.0f, 5.0f * std::cos(a)};
        r.player.Update_Prediction(dt);
        r.player.UpdatePlayerDrive(dt);
        r.player.EnemyKilledComboUpdate(dt);
        r.player.oneLiner.Update(dt);
        benchmark::DoNotOptimize(r.player.predictTranslate);
    };
    for (auto _ : state)
    {
        step();
    }
    const double mine = BestSeconds(step);
    f32 b = 0.0f;
    const double bound = BestSeconds([&] {
        b = b < 0.9f ? b + 0.001f : 0.0f;
        f32 x = std::pow(0.1f, dt + b) + std::asin(b) + std::sqrt(b + 1.0f);
        benchmark::DoNotOptimize(x);
    });
    ReportRatio(state, "ratio_to_trig_bound", mine, bound);
}
BENCHMARK(BM_PlayerServicesFrame);
} // namespace
