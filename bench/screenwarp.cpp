// The screen warps' per-frame grid work: BM_WarpGrid lets one screen warper
// of each of the six types push the 17 x 17 grid about (as every frame
// with warps on the screen does before the frame is redrawn). The counter
// ratio_to_memset is the best time per iteration over the best time of a
// memset of the 640 x 480 frame buffer's 16-bit copy, measured in the same
// run: the grid work should stay well below the copy it comes with.

#include "BenchBound.h"
#include "xScreenWarp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace
{
void BM_WarpGrid(benchmark::State& state)
{
    using namespace xScreenWarp;
    scene_enter();
    for (s32 t = 0; t < MAX_TYPE; t++)
    {
        const xVec3 at{0.2f + 0.12f * (f32)t, 0.5f, 0.0f};
        emit(at, 0.3f, 1.0f, (type_enum)t, 1.0f, 1.0f, FLAG_LOC_SCREEN | FLAG_INFINITE);
    }
    const double plain = BestMemsetSeconds(std::size_t(640) * 480 * 2, 50);
    xVec2 grid[290];
    double best = 1e9;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(animate_uvmap(grid, nullptr));
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["ratio_to_memset"] = plain > 0.0 ? best / plain : 0.0;
    scene_exit();
}
BENCHMARK(BM_WarpGrid);
} // namespace
