// One frame of a water hose's spray at its steady state (about 210 of its
// 500 particles alive, both kinds emitted every 1/180 s): moving, sizing
// and fading every live particle and emitting the frame's new ones. Bound:
// the plainest pass over the same 500 particles, a step of position and
// velocity for the live ones, measured in the same run; the counter
// ratio_to_plain_step is the spray's best time over that.

#include "BenchBound.h"
#include "zWaterhoseMgr.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr f32 kDt = 1.0f / 60.0f;

struct Hose
{
    std::unique_ptr<zWaterhose> hose{new zWaterhose()};
    Hose()
    {
        const xVec3 start{0.0f, 1.0f, 0.0f}, end{0.0f, 1.0f, 10.0f};
        hose->Construct(start, end, 0);
        for (int i = 0; i < 20; i++)
        {
            hose->UpdateCrossCards(kDt); // the stream at its length
        }
        for (int i = 0; i < 120; i++)
        {
            hose->UpdateParticles(kDt);
        }
    }
};

Hose& TheHose()
{
    static Hose h;
    return h;
}

int Spray(Hose& h)
{
    h.hose->UpdateParticles(kDt);
    return h.hose->nextParticle;
}

int PlainStep(Hose& h)
{
    int live = 0;
    for (zWaterhose::Particle& p : h.hose->particles)
    {
        if (!p.active)
        {
            continue;
        }
        p.pos = xVec3{p.pos.x + p.vel.x * kDt, p.pos.y + p.vel.y * kDt, p.pos.z + p.vel.z * kDt};
        p.vel.y -= 9.8f * kDt;
        live++;
    }
    return live;
}

void BM_HoseSpray(benchmark::State& state)
{
    Hose& h = TheHose();
    if (PlainStep(h) < 150)
    {
        state.SkipWithError("the spray is not at its steady state");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Spray(h));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * zWaterhose::PARTICLES);
    const double mine = BestBatchSeconds([&] { return Spray(h); });
    const double bound = BestBatchSeconds([&] { return PlainStep(h); });
    ReportRatio(state, "ratio_to_plain_step", mine, bound);
}
BENCHMARK(BM_HoseSpray);
} // namespace
