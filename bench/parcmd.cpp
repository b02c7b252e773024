// Four particle commands over one group of 500 particles.
//
// BM_ParCmdFountain runs, per iteration, the fountain's commands
// (Accelerate, VelocityApply, CollideFall and the combo shaper with its
// alpha curve) through their update functions on a 500-particle group's
// live list. Its counter ratio_to_loop is that time over the time of one
// plain loop doing the same arithmetic over an array of the same
// particles, measured in the same run.

#include "BenchBound.h"
#include "xParCmd.h"
#include "xParCmdRecords.h"
#include "xParGroup.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kParticles = 500;
constexpr f32 kDt = 1.0f / 60.0f;

std::vector<xPar> Particles()
{
    std::vector<xPar> par(kParticles);
    for (int i = 0; i < kParticles; i++)
    {
        par[i] = xPar{};
        par[i].m_pos = xVec3{f32(i % 20) * 0.1f, 1.0f + f32(i % 7) * 0.2f, f32(i / 20) * 0.1f};
        par[i].m_vel = xVec3{0.1f, 4.0f - f32(i % 9), -0.1f};
        par[i].totalLifespan = 3.0f;
        par[i].m_lifetime = 3.0f * f32(i % 100) / 100.0f;
    }
    return par;
}

struct Commands
{
    xParCmdAccelerate acc{};
    xParCmdAsset apply{};
    xParCmdCollideFall fall{};
    xParCmdShaperData shaper{};
    xParCmd slots[4];
    xParCmdUpdateFunc funcs[4];

    Commands()
    {
        xParCmdRegistryClear();
        xParCmdInit();
        acc.type = 2;
        acc.dir = xVec3{0.0f, -9.8f, 0.0f};
        apply.type = 3;
        fall.type = 29;
        fall.y = 0.15f;
        fall.bounce = 0.3f;
        shaper.type = 30;
        shaper.enabled = 1;
        reset_command(&shaper);
        shaper.custAlpha[2] = 200.0f;
        xParCmdAsset* recs[4] = {&acc, &apply, &fall, &shaper};
        for (int i = 0; i < 4; i++)
        {
            slots[i] = xParCmd{1, recs[i]};
            funcs[i] = xParCmdGetUpdateFunc(recs[i]->type);
        }
    }
};

// The same arithmetic in one pass over the array.
void PlainLoop(std::vector<xPar>& par, const Commands& c)
{
    const f32 dv = c.acc.dir.y * kDt;
    const f32* k = c.shaper.custAlpha;
    const f32 s[3] = {3.0f * (k[1] - k[0]), 3.0f * (k[2] - k[1]), 3.0f * (k[3] - k[2])};
    for (xPar& p : par)
    {
        p.m_vel.y += dv;
        p.m_pos.x += p.m_vel.x * kDt;
        p.m_pos.y += p.m_vel.y * kDt;
        p.m_pos.z += p.m_vel.z * kDt;
        const f32 pen = c.fall.y - p.m_pos.y;
        if (pen >= 0.0f)
        {
            p.m_pos.y = c.fall.y + pen * c.fall.bounce;
            if (p.m_vel.y < 0.0f)
            {
                p.m_vel.y = -p.m_vel.y * c.fall.bounce;
            }
        }
        f32 t = 1.0f - p.m_lifetime / p.totalLifespan;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        const int seg = t < 0.33333334f ? 0 : (t < 0.6666667f ? 1 : 2);
        t -= f32(seg) * 0.33333334f;
        f32 a = k[seg] + s[seg] * t;
        a = a < 0.0f ? 0.0f : (a > 255.0f ? 255.0f : a);
        p.m_cfl[3] = a;
        p.m_c[3] = u8(a);
    }
}

void BM_ParCmdFountain(benchmark::State& state)
{
    static Commands cmds;
    static std::vector<xPar> listed = Particles();
    static std::vector<xPar> plain = Particles();
    static xParGroup group{};
    for (int i = 0; i < kParticles; i++)
    {
        listed[i].m_next = i + 1 < kParticles ? &listed[i + 1] : nullptr;
        listed[i].m_prev = i > 0 ? &listed[i - 1] : nullptr;
    }
    group.m_root = &listed[0];
    group.m_num_of_particles = kParticles;
    const double seconds = SecondsPerIteration(state, [&] {
        for (int i = 0; i < 4; i++)
        {
            cmds.funcs[i](&cmds.slots[i], &group, kDt);
        }
    });
    const double bound = BestSeconds([&] { PlainLoop(plain, cmds); }) / 100.0;
    ReportRatio(state, "ratio_to_loop", seconds, bound);
    state.counters["particles_per_second"] = seconds > 0.0 ? double(kParticles) / seconds : 0.0;
}
BENCHMARK(BM_ParCmdFountain)->Unit(benchmark::kMicrosecond);
} // namespace
