// A HUD widget's motives through the scene's motive pool against the same
// nodes from the host's malloc/free: one round adds 64 motives to a widget,
// runs its update over them once (each one step of a linear motive) and
// clears them. The counter ratio_to_malloc is the round's time over a round
// of 64 mallocs, writes of the node and frees measured in the same run
// (lower is better; the pool does no heap work at all).

#include "xHud.h"
#include "xMemMgr.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <new>

namespace
{
constexpr int kMotives = 64;

void Start()
{
    static bool started = false;
    if (!started)
    {
        xMemInit();
        xhud::widget::scene_enter();
        started = true;
    }
}

double MallocRoundSeconds(const xhud::motive& m)
{
    void* nodes[kMotives];
    double best = 1e9;
    for (int round = 0; round < 2000; round++)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kMotives; i++)
        {
            nodes[i] = std::malloc(sizeof(xhud::motive_node));
            new (nodes[i]) xhud::motive_node{m, nullptr};
            benchmark::DoNotOptimize(nodes[i]);
        }
        for (int i = 0; i < kMotives; i++)
        {
            std::free(nodes[i]);
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

void BM_HudMotiveRound(benchmark::State& state)
{
    Start();
    xhud::asset a{};
    a.size = xVec3{64.0f, 48.0f, 0.0f};
    xhud::widget w(a);
    f32 v = 0.0f;
    const xhud::motive m(&v, 1.0f, 1e9f, 0.0f, xhud::linear_motive_update, nullptr, 0.0f, false, false, nullptr);
    const double host = MallocRoundSeconds(m);
    double best = 1e9;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kMotives; i++)
        {
            w.add_motive(m);
        }
        w.updater(1.0f / 60.0f);
        w.clear_motives();
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    benchmark::DoNotOptimize(v);
    state.counters["ratio_to_malloc"] = host > 0.0 ? best / host : 0.0;
}
} // namespace

BENCHMARK(BM_HudMotiveRound)->Unit(benchmark::kMicrosecond);
