// Engine heap and platform allocator against the host's malloc/free on the
// same allocation patterns. Compare each pair's time per iteration: the
// "Host" benchmark of a pattern is the baseline for the one beside it.
// The engine heap's counter speedup_over_malloc is the host's time for the
// same blocks, measured in the same run, over the heap's (goal: at least 5).

#include "iMemMgr.h"
#include "xMemMgr.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int kBlocks = 64;

void StartMemory()
{
    static bool started = false;
    if (!started)
    {
        xMemInit();
        started = true;
    }
}

// Best time of one round of kBlocks calloc/free of `size` bytes.
double HostRoundSeconds(std::size_t size)
{
    void* blocks[kBlocks];
    double best = 1e9;
    for (int round = 0; round < 2000; round++)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kBlocks; i++)
        {
            blocks[i] = std::calloc(1, size);
            benchmark::DoNotOptimize(blocks[i]);
        }
        for (int i = 0; i < kBlocks; i++)
        {
            std::free(blocks[i]);
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// Pattern 1: allocate small blocks, then release them all at once.
void BM_EngineHeap_AllocPop(benchmark::State& state)
{
    StartMemory();
    const u32 size = u32(state.range(0));
    const double host = HostRoundSeconds(size);
    double best = 1e9;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        s32 level = xMemPushBase();
        for (int i = 0; i < kBlocks; i++)
        {
            benchmark::DoNotOptimize(xMemAlloc(gActiveHeap, size, 0, eMemMgrTag_Debug, 0, "bench", "alloc", 0));
        }
        xMemPopBase(level);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["speedup_over_malloc"] = best > 0.0 ? host / best : 0.0;
    state.SetItemsProcessed(state.iterations() * kBlocks);
}

void BM_Host_AllocPop(benchmark::State& state)
{
    const std::size_t size = std::size_t(state.range(0));
    void* blocks[kBlocks];
    for (auto _ : state)
    {
        for (int i = 0; i < kBlocks; i++)
        {
            // The engine heap zero-fills; so does calloc.
            blocks[i] = std::calloc(1, size);
            benchmark::DoNotOptimize(blocks[i]);
        }
        for (int i = 0; i < kBlocks; i++)
        {
            std::free(blocks[i]);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}

// Pattern 2: the 3-D kit's mix of small and medium blocks, freed in an
// interleaved order.
const u32 kMix[8] = {4, 8, 24, 40, 64, 200, 12, 512};

void BM_PlatformAllocator_AllocFree(benchmark::State& state)
{
    StartMemory();
    void* blocks[kBlocks];
    for (auto _ : state)
    {
        for (int i = 0; i < kBlocks; i++)
        {
            blocks[i] = iMemMgrMalloc(kMix[i % 8], 0);
            benchmark::DoNotOptimize(blocks[i]);
        }
        for (int i = 0; i < kBlocks; i += 2)
        {
            iMemMgrFree(blocks[i]);
        }
        for (int i = 1; i < kBlocks; i += 2)
        {
            iMemMgrFree(blocks[i]);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}

void BM_Host_AllocFree(benchmark::State& state)
{
    void* blocks[kBlocks];
    for (auto _ : state)
    {
        for (int i = 0; i < kBlocks; i++)
        {
            blocks[i] = std::malloc(kMix[i % 8]);
            benchmark::DoNotOptimize(blocks[i]);
        }
        for (int i = 0; i < kBlocks; i += 2)
        {
            std::free(blocks[i]);
        }
        for (int i = 1; i < kBlocks; i += 2)
        {
            std::free(blocks[i]);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}
} // namespace

BENCHMARK(BM_EngineHeap_AllocPop)->Arg(16)->Arg(64);
BENCHMARK(BM_Host_AllocPop)->Arg(16)->Arg(64);
BENCHMARK(BM_PlatformAllocator_AllocFree);
BENCHMARK(BM_Host_AllocFree);
