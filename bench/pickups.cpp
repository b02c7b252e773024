// The pickups' collection test, as the player's update asks every frame:
// 256 resting pickups, each asked whether the player's bound centre lies
// within 2.0 of it (none does, so every pickup stays for the next pass).
// The counter ratio_to_plain_test is the time of zPickup::TryBeGrabbedAll
// divided by the time of the same squared-distance tests written inline
// over a plain array of positions, both measured in this run.

#include "BenchBound.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "zGlobals.h"
#include "zNiloPlayer.h"
#include "zPickup.h"
#include "zScene.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>

namespace
{
constexpr int kPickups = 256;

struct Fixture
{
    zScene scene{};
    std::array<zPickup, kPickups> pickups{};
    std::array<xModelInstance, kPickups> models{};
    std::array<xMat4x3, kPickups> mats{};
    zPickup::TableEntry row{};
    zNiloPlayer player;
};

Fixture& Get()
{
    static Fixture* f = [] {
        xMemInit();
        auto* x = new Fixture;
        for (int i = 0; i < kPickups; i++)
        {
            x->mats[i] = xMat4x3{};
            x->mats[i].pos = {f32(i % 16) * 3.0f, 0.8f, f32(i / 16) * 3.0f};
            x->models[i].Mat = &x->mats[i];
            zPickup& p = x->pickups[i];
            p.baseType = eBaseTypeQvPickup;
            p.tableEntry = &x->row;
            p.model = &x->models[i];
            p.available = 1;
            p.state = zPickup::eResting;
        }
        x->scene.baseList[eBaseTypeQvPickup] = x->pickups.data();
        x->scene.baseCount[eBaseTypeQvPickup] = kPickups;
        x->player.bound.type = k_XBOUNDTYPE_SPHERE;
        x->player.bound.sph.center = {1.5f, 0.8f, 1.5f + 100.0f};
        return x;
    }();
    return *f;
}

__attribute__((noinline)) void GrabPass()
{
    Fixture& f = Get();
    zScene* was = globals.sceneCur;
    globals.sceneCur = &f.scene;
    zPickup::TryBeGrabbedAll(&f.player);
    globals.sceneCur = was;
}

__attribute__((noinline)) int PlainPass(const std::array<xVec3, kPickups>& at, const xVec3& c)
{
    int near = 0;
    for (const xVec3& p : at)
    {
        const f32 dx = p.x - c.x, dy = p.y - c.y, dz = p.z - c.z;
        near += (dx * dx + dy * dy + dz * dz <= 4.0f) ? 1 : 0;
    }
    return near;
}

template <class F>
double SecondsPerPass(F pass)
{
    double best = 1e9;
    for (int t = 0; t < 7; t++)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (int rep = 0; rep < 64; rep++)
        {
            benchmark::DoNotOptimize(pass());
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 64.0);
    }
    return best;
}

void BM_PickupGrabTest(benchmark::State& state)
{
    Fixture& f = Get();
    std::array<xVec3, kPickups> at{};
    for (int i = 0; i < kPickups; i++)
    {
        at[i] = f.mats[i].pos;
    }
    const xVec3 c = f.player.bound.sph.center;
    const double bound = SecondsPerPass([&] { return PlainPass(at, c); });
    const double seconds = SecondsPerIteration(state, [] { GrabPass(); });
    ReportRatio(state, "ratio_to_plain_test", seconds, bound);
}
BENCHMARK(BM_PickupGrabTest);
} // namespace
