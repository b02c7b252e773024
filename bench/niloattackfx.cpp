// The main character's attack effects during a punch, as every frame of an
// attack state runs them: the effect rows of the playing state are found,
// and for the punch-star row each cached hand sample of the last frame is
// carried into world space and sparks are emitted there. BM_HandMatrices
// makes the same number of hand-to-world matrix products alone; the
// effects run's counter ratio_to_hand_matrices is its time per iteration
// over that run's, measured in the same run.

#include "BenchBound.h"
#include "xAnim.h"
#include "xEnt.h"
#include "xMat.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "zCommonPlayer.h"
#include "zGlobals.h"
#include "zNiloPlayer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
constexpr f32 kDt = 1.0f / 30.0f;
double g_matSeconds = 0.0;

struct Rig
{
    xMemPool pool{};
    xModelInstance inst{};
    xMat4x3 modelMat{};
    xEntFrame frame{};
    zNiloPlayer* player = nullptr;
    std::vector<xMat4x3> samples;
    u32 perFrame = 0;

    Rig()
    {
        xMemInit();
        xAnimInit();
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        globals.players.empty();
        xAnimTable* table = zNiloPlayerCreate(0);
        player = static_cast<zNiloPlayer*>(globals.players[0]);
        for (xAnimState* s = table->StateList; s != nullptr; s = s->Next)
        {
            xAnimFile* f = xAnimFileNew(nullptr, "", 0, nullptr);
            f->Duration = 0.5f;
            xAnimTableAddFileID(table, f, s->ID, 0, 0);
        }
        xAnimPoolInit(&pool, 1, 1, 1, 4);
        xAnimPoolAlloc(&pool, player, table, &inst);
        modelMat.right = {1, 0, 0};
        modelMat.up = {0, 1, 0};
        modelMat.at = {0, 0, 1};
        inst.Mat = &modelMat;
        player->model = &inst;
        player->atbl = table;
        frame.mat = modelMat;
        player->frame = &frame;
        // Hand samples every 4 ms, as the start-up sampling leaves them.
        samples.resize(128);
        for (size_t i = 0; i < samples.size(); i++)
        {
            samples[i] = modelMat;
            samples[i].pos = {0.3f, 1.2f, 0.01f * f32(i)};
        }
        for (AttackFX& fx : AttackFXList)
        {
            fx.mat = samples.data();
            fx.num = u32((fx.end - fx.start) / fx.dt + 0.5f);
        }
        // The uppercut, well inside its effect window.
        xAnimPlaySetState(inst.Anim->Single, xAnimTableGetState(table, "AttackPunch3L01"), 0.2f);
        perFrame = u32(kDt / 0.004f);
    }
};

Rig& TheRig()
{
    static Rig r;
    return r;
}

void BM_HandMatrices(benchmark::State& state)
{
    Rig& r = TheRig();
    g_matSeconds = SecondsPerIteration(state, [&r] {
        for (u32 i = 0; i < r.perFrame; i++)
        {
            xMat4x3 m;
            xMat4x3Mul(&m, &r.samples[i], &r.modelMat);
            benchmark::DoNotOptimize(m);
        }
    });
}

void BM_PunchAttackFX(benchmark::State& state)
{
    Rig& r = TheRig();
    const double seconds = SecondsPerIteration(state, [&r] { r.player->UpdateAttackFX(kDt); });
    state.counters["samples"] = r.perFrame;
    ReportRatio(state, "ratio_to_hand_matrices", seconds, g_matSeconds);
}
} // namespace

BENCHMARK(BM_HandMatrices);
BENCHMARK(BM_PunchAttackFX);
