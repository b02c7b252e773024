// The whole program fires a trigger's entity watch link: a headless run on
// the demo disc (in a child process). DE01's script rolls a boulder into
// the watch trigger, whose enter-entity link switches on a green light
// near the floor in front of the player (on the screen's right, world -x).
// A quiet frame before the boulder comes in and one after it did are
// captured: the floor the light reaches grows greener (and no redder), and
// the event log holds the link's event once.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "HostSettings.h"
#include "ProgramRun.h"
#include "xScreenDump.h"
#include "xEvent.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_WATCH_CHILD";
int sUpdates = 0;
int sShots = 0;
int sEnteredAt = -1;

u16 WatchState()
{
    xBase* t = zSceneFindObject(xStrHash("DE01 WATCH TRIGGER"));
    if (t == nullptr || t->baseType != eBaseTypeTrigger || t->link == nullptr)
    {
        return 0;
    }
    return t->link[0].srcEvent;
}

void StepHook(const char* step)
{
    if (std::strcmp(step, "zSceneUpdate") != 0 || globals.sceneCur == nullptr ||
        globals.sceneCur->sceneID != xFourCC("DE01"))
    {
        return;
    }
    if (++sUpdates == 1)
    {
        // The chain the figure starts by walking into its trigger: its
        // script sets the boulder rolling.
        DemoSceneStartChain();
    }
    g_dbdisp_stdlog = 1;
    // Only the watched light changes the picture: the flicker and the start
    // light are held, and the camera does not shake.
    DemoSceneHoldLights(true, false);
    DemoSceneDisable("DE01 DISPATCHER");
    const u16 state = WatchState();
    if (sEnteredAt < 0 && state == eEventEnterEntityFLAG)
    {
        sEnteredAt = sUpdates;
        std::printf("entered at update %d\n", sUpdates);
    }
    if (!DemoSceneStill() || sShots >= 2)
    {
        return;
    }
    const bool before = sShots == 0 && sUpdates >= 12 && state == eEventEnterEntity;
    const bool after = sShots == 1 && sEnteredAt >= 0 && sUpdates >= sEnteredAt + 2;
    if (before || after)
    {
        std::printf("capture %d at update %d state %u\n", sShots, sUpdates, unsigned(state));
        gScreenDump = XSCREENDUMP_NATIVE;
        sShots++;
    }
}

} // namespace

TEST(DemoDiscWatchChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    // The second capture comes some 130 retraces after the scene starts;
    // the budget leaves room for the start-up's package loads (the font
    // package's glyph textures among them).
    RunDemoDiscChildIn(folder, "", 260, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscWatch, TheRollingBoulderSwitchesTheLightOnThroughTheWatchLink)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscwatch");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscWatchChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("capture 1 at update"), std::string::npos) << shown;
    // The event log line of the link, from the trigger to the light.
    size_t fired = 0;
    const std::string event = "[EnterEntity] ---> DE01 LIGHT WATCH";
    for (size_t at = out.find(event); at != std::string::npos; at = out.find(event, at + 1))
    {
        const size_t start = out.rfind('\n', at);
        const std::string line = out.substr(start == std::string::npos ? 0 : start + 1, at - start);
        fired += line.find("DE01 WATCH TRIGGER") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(fired, 1u) << shown;

    DemoCapture before, after;
    ASSERT_TRUE(before.Load(disc / "dump00000.bmp")) << shown;
    ASSERT_TRUE(after.Load(disc / "dump00001.bmp")) << shown;

    // The floor in front of the player on the screen's right, where the
    // light reaches.
    const DemoMean litBefore = DemoRegionMean(before, 0.70, 0.80, 0.95, 0.98);
    const DemoMean litAfter = DemoRegionMean(after, 0.70, 0.80, 0.95, 0.98);
    EXPECT_GT(litAfter.g - litBefore.g, 6.0) << litBefore.g << " " << litAfter.g;
    EXPECT_GT(litAfter.g - litBefore.g, 2.0 * (litAfter.r - litBefore.r) + 3.0) << litBefore.r << " " << litAfter.r;

    // The captures stay for a look when the test fails.
    if (!::testing::Test::HasFailure())
    {
        std::error_code ec;
        std::filesystem::remove_all(disc, ec);
    }
    else
    {
        std::printf("captures kept in %s\n", disc.c_str());
    }
}
