// The branch build's memory-reserve check at the head of every engine
// allocation: BM_AllocWithReserveCheck allocates 256 blocks of 64 bytes
// (released together) while a scene with parameters is current, so each
// allocation asks the game for the scene's reserve and the heaps for their
// free space; its counter ratio_to_plain is that time over the time of the
// same allocations with no current scene, where the check ends at its first
// question, measured in the same run (best times of 50 rounds each, taken
// in turn). The check costs about a tenth of an allocation here.

#include "BenchBound.h"
#include "xGlobals.h"
#include "xMemMgr.h"
#include "xMemReserveCheck.h"
#include "zGlobals.h"
#include "zMemReserveMap.h"
#include "zScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace
{
constexpr int kBlocks = 256;
constexpr u32 kSize = 64;

zScene sScene{};
zSceneParameters sParams{};

void Start()
{
    static bool started = false;
    if (started)
    {
        return;
    }
    started = true;
    xMemInit();
    xglobals = &globals;
    globals.skipAsserts = 1;
    zConfigInitMemReserveMap();
    // A reserve the heaps have room for: the check runs in full and never
    // warns.
    sScene.sceneID = 'R' << 24 | 'M' << 16 | '0' << 8 | '1';
    sScene.parameters = &sParams;
    zConfigSetSceneMemReserveMapEntry(sScene.sceneID, 1);
}

// One round: kBlocks allocations, released together.
void* Round()
{
    void* last = nullptr;
    const s32 level = xMemPushBase();
    for (int i = 0; i < kBlocks; i++)
    {
        last = xMemAllocBlock(gActiveHeap, kSize, 0, eMemMgrTag_Debug, 0, "bench", "memreserve", 0);
        benchmark::DoNotOptimize(last);
    }
    xMemPopBase(level);
    return last;
}

double RoundSeconds()
{
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Round());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Best times of 50 rounds each, with and without a current scene, taken in
// turn so that both see the same machine.
void BestRoundSeconds(double& with, double& plain)
{
    with = plain = 1e9;
    for (int t = 0; t < 50; t++)
    {
        globals.sceneCur = nullptr;
        plain = std::min(plain, RoundSeconds());
        globals.sceneCur = &sScene;
        with = std::min(with, RoundSeconds());
    }
    globals.sceneCur = nullptr;
}

void BM_AllocWithReserveCheck(benchmark::State& state)
{
    Start();
    globals.sceneCur = &sScene;
    s64 available = 0;
    if (!xMemReserveAvailable(&available) || available <= (s64)kSize)
    {
        state.SkipWithError("the check does not run in full");
        globals.sceneCur = nullptr;
        return;
    }
    SecondsPerIteration(state, Round);
    double with = 0.0, plain = 0.0;
    BestRoundSeconds(with, plain);
    if (xMemReserveWarned())
    {
        state.SkipWithError("the check warned");
        return;
    }
    ReportRatio(state, "ratio_to_plain", with, plain);
    state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_AllocWithReserveCheck);
} // namespace
