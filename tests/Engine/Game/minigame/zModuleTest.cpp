// Game modules: registration order by priority, the gating of the
// per-frame hooks and the alpha-layer walk of a frame.

#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "xMemMgr.h"
#include "xordarray.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zModule.h"
#include "zModuleExample.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Registers three logging modules with the module manager and checks which hooks reach them and in
// what order. Each hook appends "name hook" to one shared log, so calls to different modules can
// be compared as a single sequence. Alpha layers are the exception and are kept as numbers in the
// module itself. The log outlives a test, so the fixture clears it before registration, and the
// tests that compare later hooks clear it again first.
std::vector<std::string> gLog;

class LogModule final : public zModule
{
public:
    explicit LogModule(const char* n) : name(n) {}
    void SceneReset() override { Log("SceneReset"); }
    void SceneSetup() override { Log("SceneSetup"); }
    void Timestep(f32) override { Log("Timestep"); }
    void PostTimestep(f32) override { Log("PostTimestep"); }
    void RenderPrep() override { Log("RenderPrep"); }
    void RenderToBuckets() override { Log("RenderToBuckets"); }
    // Kept out of the shared log: a full walk makes 32 calls for each module, and the tests
    // compare the layer numbers one module received.
    void RenderAlphaLayer(zLayerType layer) override { layers.push_back(layer); }
    void RenderDone() override { Log("RenderDone"); }
    void ModulePrepUse() override { Log("ModulePrepUse"); }
    void AddModuleTweaks() override { Log("AddModuleTweaks"); }
    void SceneInit() override { Log("SceneInit"); }

    void Log(const char* what) { gLog.push_back(std::string(name) + " " + what); }
    const char* name;
    std::vector<s32> layers;
};

using Log = std::vector<std::string>;

struct ModuleTest : ::testing::Test
{
    // Registration takes the addresses of these members. TearDown shuts the manager down before
    // they are destroyed.
    LogModule first{"first"};
    LogModule second{"second"};
    LogModule third{"third"};

    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(4) << 20);
        xMemInit();
        gGameMode = eGameMode_Game;
        globals.cmgr = nullptr;
        gLog.clear();
        PrintCapture quiet;
        quiet.Begin();
        zModule::Mgr_Startup();
        // The first priority orders the update and scene hooks, the second the render hooks.
        // Updates therefore run second, first, third, and rendering runs third, second, first. A
        // change here changes the expected sequences in the tests.
        zModuleMgr_RegisterModule(&first, 1, "First", MODULE_PRIORITY_NORMAL, MODULE_PRIORITY_LATE);
        zModuleMgr_RegisterModule(&second, 2, "Second", MODULE_PRIORITY_EARLY, MODULE_PRIORITY_NORMAL);
        zModuleMgr_RegisterModule(&third, 3, "Third", MODULE_PRIORITY_NORMAL, MODULE_PRIORITY_EARLY);
    }
    void TearDown() override
    {
        PrintCapture quiet;
        quiet.Begin();
        zModule::Mgr_Shutdown();
        gGameMode = eGameMode_Boot;
        xMemExit();
    }
};
} // namespace

TEST_F(ModuleTest, RegistrationAndPriorityOrder)
{
    // ModulePrepUse runs during registration and follows the order of the calls, so "second" is
    // not moved ahead by its early priority.
    EXPECT_EQ(gLog, (Log{"first ModulePrepUse", "second ModulePrepUse", "third ModulePrepUse"}));
    EXPECT_EQ(first.tag_module, 1);
    EXPECT_STREQ(third.nam_module, "Third");
    // The example module came first, from the registry.
    const st_XORDEREDARRAY& plain = zModuleMgr_internal::Plain();
    // Three modules from the fixture and one from the registry. The check must stop the test on
    // failure, because the next line reads an element.
    ASSERT_EQ(plain.cnt, 4);
    EXPECT_EQ(plain.list[0], ModuleExample::g_mod_example);
    EXPECT_EQ(ModuleExample::g_mod_example->tag_module, (s32)xFourCC("XMPL"));

    gLog.clear();
    zModule::Mgr_Timestep(0.1f);
    zModule::Mgr_RenderPrep();
    // "first" and "third" share the normal update priority, and the tie keeps their registration
    // order.
    EXPECT_EQ(gLog, (Log{"second Timestep", "first Timestep", "third Timestep", "third RenderPrep", "second RenderPrep",
                         "first RenderPrep"}));
    gLog.clear();
    zModule::Mgr_SceneInit();
    // Each module gets its tweaks directly before its own SceneInit; there is no separate pass of
    // tweaks over all modules.
    EXPECT_EQ(gLog, (Log{"second AddModuleTweaks", "second SceneInit", "first AddModuleTweaks", "first SceneInit",
                         "third AddModuleTweaks", "third SceneInit"}));
}

TEST_F(ModuleTest, FlagsGateTheFrameHooksButNotTheSceneHooks)
{
    // While paused, this flag takes "first" out of the render hooks as well as the timesteps.
    // Skipping updates stops only the timesteps of "second", which still renders.
    first.flg_updateWhenPaused = false;
    second.flg_skipUpdates = true;
    third.flg_useBucketRender = false;
    // Has no effect in this test: the mode is pause, and "third" still gets its timesteps.
    third.flg_updateInCinematic = false;
    gGameMode = eGameMode_Pause;
    gLog.clear();
    zModule::Mgr_Timestep(0.1f);
    zModule::Mgr_PostTimestep(0.1f);
    zModule::Mgr_RenderPrep();
    zModule::Mgr_RenderToBuckets();
    zModule::Mgr_RenderLayer(eLAYER_LAST);
    zModule::Mgr_RenderDone();
    zModule::Mgr_SceneReset();
    zModule::Mgr_SceneSetup();
    EXPECT_EQ(gLog, (Log{"third Timestep", "third PostTimestep", "third RenderPrep", "second RenderPrep",
                         "second RenderToBuckets", "third RenderDone", "second RenderDone", "second SceneReset",
                         "first SceneReset", "third SceneReset", "second SceneSetup", "first SceneSetup",
                         "third SceneSetup"}));
    EXPECT_TRUE(first.layers.empty());
    // "second" skips updates but still gets the whole walk, layers 0 to 31.
    EXPECT_EQ(second.layers.size(), 32u);
}

TEST_F(ModuleTest, AlphaLayersAreWalkedOnceAFrameInRisingOrder)
{
    second.flg_useLayerRender = false;
    zModule::Mgr_RenderPrep();
    zModule::Mgr_RenderLayer(eLAYER_PRENPC);
    // Carries on at layer 8, where the call before stopped, so the joined record holds each layer
    // once.
    zModule::Mgr_RenderLayer(eLAYER_LAST);
    // A later call with an end below where the module is draws nothing.
    PrintCapture capture;
    capture.Begin();
    zModule::Mgr_RenderLayer(eLAYER_PRESHADOW);
    const std::string out = capture.End();
#ifdef X_DEBUG
    EXPECT_NE(out.find("End: 9 start: 32"), std::string::npos) << out;
#endif
    std::vector<s32> all;
    for (s32 i = 0; i < eLAYER_COUNT; i++)
    {
        all.push_back(i);
    }
    EXPECT_EQ(first.layers, all);
    EXPECT_EQ(third.layers, all);
    EXPECT_TRUE(second.layers.empty());
    EXPECT_EQ(first.lastAlphaLayer, eLAYER_LAST);

    // The next frame starts again from the first layer.
    zModule::Mgr_RenderDone();
    // RenderDone leaves the count here instead of a layer number; after the next RenderPrep the
    // walk begins at 0 again.
    EXPECT_EQ(first.lastAlphaLayer, eLAYER_COUNT);
    first.layers.clear();
    zModule::Mgr_RenderPrep();
    zModule::Mgr_RenderLayer(eLAYER_PRENPC);
    EXPECT_EQ(first.layers, (std::vector<s32>{0, 1, 2, 3, 4, 5, 6, 7}));
}
