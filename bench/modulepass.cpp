// One frame of the game-module manager's per-frame passes: the timestep
// hooks, the render preparation, the bucket pass, the alpha-layer walk up
// to the last layer and the render end, over the registry's example module
// and three more modules whose hooks do nothing.
//
// BM_ModuleFramePasses runs the manager's passes; its counter
// ratio_to_direct_calls is its time per frame divided by the time,
// measured in the same run, of calling the same hooks of the same modules
// directly (6 hooks and 32 layers each): the cost of the gating, the
// ordered lists and the layer bookkeeping, and of the example module's
// messages, which the default message level filters out.

#include "xMemMgr.h"
#include "zGame.h"
#include "zModule.h"
#include "zModuleExample.h"

#include "BenchBound.h"

#include <benchmark/benchmark.h>

namespace
{
class QuietModule final : public zModule
{
public:
    void Timestep(f32 dt) override { benchmark::DoNotOptimize(dt); }
    void RenderAlphaLayer(zLayerType layer) override { benchmark::DoNotOptimize(layer); }
};

QuietModule* Modules()
{
    static QuietModule modules[3];
    static bool ready = false;
    if (!ready)
    {
        ready = true;
        xMemInit();
        gGameMode = eGameMode_Game;
        zModule::Mgr_Startup();
        const enModulePriority prio[3] = {MODULE_PRIORITY_LATE, MODULE_PRIORITY_EARLY, MODULE_PRIORITY_NORMAL};
        for (int i = 0; i < 3; i++)
        {
            zModuleMgr_RegisterModule(&modules[i], i, "Bench", prio[i], prio[2 - i]);
        }
    }
    return modules;
}

void Frame()
{
    zModule::Mgr_Timestep(1.0f / 60.0f);
    zModule::Mgr_PostTimestep(1.0f / 60.0f);
    zModule::Mgr_RenderPrep();
    zModule::Mgr_RenderToBuckets();
    zModule::Mgr_RenderLayer(eLAYER_LAST);
    zModule::Mgr_RenderDone();
}

void Direct(zModule* const* all, int n)
{
    for (int i = 0; i < n; i++)
    {
        zModule& m = *all[i];
        m.Timestep(1.0f / 60.0f);
        m.PostTimestep(1.0f / 60.0f);
        m.RenderPrep();
        m.RenderToBuckets();
        for (s32 layer = 0; layer < eLAYER_COUNT; layer++)
        {
            m.RenderAlphaLayer(zLayerType(layer));
        }
        m.RenderDone();
    }
}

void BM_ModuleFramePasses(benchmark::State& state)
{
    QuietModule* modules = Modules();
    zModule* all[4] = {ModuleExample::g_mod_example, &modules[0], &modules[1], &modules[2]};
    const double direct = BestSeconds([&] { Direct(all, 4); }) / 100.0;
    const double passes = SecondsPerIteration(state, Frame);
    state.counters["ratio_to_direct_calls"] = direct > 0.0 ? passes / direct : 0.0;
}
BENCHMARK(BM_ModuleFramePasses);
} // namespace
