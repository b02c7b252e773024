// The animation table's transition choice for the main character standing
// idle, as every frame makes it: the guarded transitions out of Idle01 (the
// ways into walking, running, slipping, jumping, falling and the other
// actions, the enemy idle and the hit reactions) each call their action's
// check through its adapter, and none applies. BM_GuardCalls makes the same
// number of calls through function pointers to checks that read one byte;
// the choice's counter ratio_to_guard_calls is its time per iteration over
// that run's, measured in the same run.

#include "BenchBound.h"
#include "xAnim.h"
#include "xEnt.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "zCommonPlayer.h"
#include "zGlobals.h"
#include "zNiloPlayer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
double g_guardSeconds = 0.0;
u32 g_guards = 0;
volatile u8 g_flag = 0;

u32 ReadFlag(xAnimTransition*, xAnimSingle*, void*)
{
    return g_flag;
}

struct Rig
{
    xMemPool pool{};
    xModelInstance inst{};
    xEntFrame frame{};
    zPlayer* player = nullptr;
    xAnimTable* table = nullptr;

    Rig()
    {
        xMemInit();
        xAnimInit();
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        globals.players.empty();
        table = zNiloPlayerCreate(0);
        player = globals.players[0];
        for (xAnimState* s = table->StateList; s != nullptr; s = s->Next)
        {
            xAnimFile* f = xAnimFileNew(nullptr, "", 0, nullptr);
            f->Duration = 1.0f;
            xAnimTableAddFileID(table, f, s->ID, 0, 0);
        }
        xAnimPoolInit(&pool, 1, 1, 1, 4);
        xAnimPoolAlloc(&pool, player, table, &inst);
        player->model = &inst;
        player->atbl = table;
        frame.mat.at = {0, 0, 1};
        frame.mat.up = {0, 1, 0};
        frame.mat.right = {1, 0, 0};
        player->frame = &frame;
        player->SetFlag(k_ZPLAYER_FLOOR_COLLISION, true);
        player->actionManager.Reset();
        for (const xAnimTransitionList* l = inst.Anim->Single->State->List; l != nullptr; l = l->Next)
        {
            g_guards += l->T->Conditional != nullptr ? 1 : 0;
        }
    }
};

Rig& TheRig()
{
    static Rig r;
    return r;
}

void BM_GuardCalls(benchmark::State& state)
{
    TheRig();
    std::vector<xAnimTransitionConditionalCallback> calls(g_guards, ReadFlag);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        u32 any = 0;
        for (xAnimTransitionConditionalCallback c : calls)
        {
            any |= c(nullptr, nullptr, nullptr);
        }
        benchmark::DoNotOptimize(any);
    }
    g_guardSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                     static_cast<double>(state.iterations());
}

void BM_IdleTransitionChoice(benchmark::State& state)
{
    Rig& r = TheRig();
    xAnimPlay* play = r.inst.Anim;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        xAnimPlayChooseTransition(play);
        benchmark::ClobberMemory();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                           static_cast<double>(state.iterations());
    if (play->Single->State == nullptr || std::string(play->Single->State->Name) != "Idle01")
    {
        state.SkipWithError("the idle player left Idle01");
    }
    state.counters["guards"] = g_guards;
    ReportRatio(state, "ratio_to_guard_calls", seconds, g_guardSeconds);
}
} // namespace

BENCHMARK(BM_GuardCalls);
BENCHMARK(BM_IdleTransitionChoice);
