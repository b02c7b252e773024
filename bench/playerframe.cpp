// One frame of the main character through its action manager: the
// player's begin, middle and end update (every one of its 44 actions gets
// its time step, the current one the three updates, which end in the
// player's default steps). BM_VirtualCalls makes the same number of
// virtual calls (44 time steps and three updates) on plain objects; the
// frame run's counter ratio_to_calls is its time per iteration divided by
// that run's, measured in the same run.

#include "xAnim.h"
#include "xMemMgr.h"
#include "zGlobals.h"
#include "zNiloPlayer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
double g_callsSeconds = 0.0;

struct Step
{
    virtual ~Step() = default;
    virtual void Run(float dt) { sum += dt; }
    float sum = 0.0f;
};

void BM_VirtualCalls(benchmark::State& state)
{
    std::vector<Step*> steps;
    for (int i = 0; i < 47; i++)
    {
        steps.push_back(new Step());
    }
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        for (Step* s : steps)
        {
            s->Run(0.016f);
        }
        benchmark::ClobberMemory();
    }
    g_callsSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                     static_cast<double>(state.iterations());
    for (Step* s : steps)
    {
        delete s;
    }
}

void BM_PlayerFrame(benchmark::State& state)
{
    static bool started = false;
    if (!started)
    {
        xMemInit();
        xAnimInit();
        started = true;
    }
    const s32 level = xMemPushBase();
    globals.players.empty();
    zNiloPlayerCreate(15);
    zPlayer* p = globals.players[0];
    p->actionManager.Reset();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        p->BeginUpdate(0.016f);
        p->Update(0.016f);
        p->EndUpdate(0.016f);
        benchmark::ClobberMemory();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                           static_cast<double>(state.iterations());
    if (g_callsSeconds > 0.0)
    {
        state.counters["ratio_to_calls"] = seconds / g_callsSeconds;
    }
    globals.players.empty();
    xMemPopBase(level);
}
} // namespace

BENCHMARK(BM_VirtualCalls);
BENCHMARK(BM_PlayerFrame);
