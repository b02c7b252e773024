// The whole program fires a trigger volume: a headless run on the demo disc
// (in a child process). The player starts inside DE01's start trigger, so
// its first update sends the enter events, and the trigger's link switches
// on a red level light near the floor in front of the player, fading in
// over two seconds. A quiet frame early in that fade and a late one (the
// first quiet one from 140 updates on, a retrace an update) are captured: the floor the
// light reaches (on the screen's left, world +x) grows redder, the floor
// on the other side hardly changes.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "HostSettings.h"
#include "ProgramRun.h"
#include "xScrFx.h"
#include "xScreenDump.h"
#include "xScreenFade.h"
#include "zEntTrigger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_TRIGGER_CHILD";
int sUpdates = 0;
int sShots = 0;

// Drawing starts this many updates before a capture can be taken.
constexpr int kShotLead = 8;
// The lead as a fade's time left, reckoned at 30 updates a second (the
// scene runs at 60: twice the lead).
constexpr f32 kShotLeadSeconds = kShotLead / 30.0f;

void StepHook(const char* step)
{
    if (sUpdates == 0)
    {
        DemoDraw(false);
    }
    if (std::strcmp(step, "zSceneUpdate") != 0)
    {
        return;
    }
    ++sUpdates;
    // The point light's flicker would change the floor on both sides.
    DemoSceneHoldLights(false);
    // Past the scene's fade from black: the first quiet frame, then the
    // first quiet frame from 140 updates on.
    const int from = sShots == 0 ? 24 : 140;
    // Only the two captures are drawn: from a few updates before each can
    // be taken until it is.
    DemoDraw(sShots < 2 && sUpdates >= from - kShotLead && DemoFadeTimeLeft() < kShotLeadSeconds);
    if (sShots < 2 && sUpdates >= from && DemoSceneStill())
    {
        xBase* t = zSceneFindObject(xStrHash("DE01 START TRIGGER"));
        const u32 entered = t != nullptr && t->baseType == eBaseTypeTrigger
                                ? static_cast<zEntTrigger*>(static_cast<xEnt*>(t))->entered
                                : 0xFFFFFFFFu;
        std::printf("capture %d at update %d entered 0x%x\n", sShots, sUpdates, entered);
        gScreenDump = XSCREENDUMP_NATIVE;
        sShots++;
    }
}

} // namespace

TEST(DemoDiscTriggerChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, "", 400, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscTrigger, TheStartTriggerSwitchesOnTheLightThroughItsLinks)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodisctrigger");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscTriggerChild.*");
    const std::string shown = out.substr(0, 4000);
    // The main character is inside the trigger (bits 0x01 and 0x08; the
    // camera's look-at point at his feet adds 0x20).
    EXPECT_NE(out.find("capture 1 at update"), std::string::npos) << shown;
    const size_t at = out.find("entered 0x");
    unsigned entered = 0;
    ASSERT_NE(at, std::string::npos) << shown;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "entered 0x%x", &entered), 1) << shown;
    EXPECT_EQ(entered & 0x9u, 0x9u) << shown;

    DemoCapture early, late;
    ASSERT_TRUE(early.Load(disc / "dump00000.bmp")) << shown;
    ASSERT_TRUE(late.Load(disc / "dump00001.bmp")) << shown;

    // The floor in front of the player on the screen's left, where the
    // light reaches, against the same floor on the right.
    const DemoMean litEarly = DemoRegionMean(early, 0.05, 0.80, 0.30, 0.98);
    const DemoMean litLate = DemoRegionMean(late, 0.05, 0.80, 0.30, 0.98);
    const DemoMean otherEarly = DemoRegionMean(early, 0.70, 0.80, 0.95, 0.98);
    const DemoMean otherLate = DemoRegionMean(late, 0.70, 0.80, 0.95, 0.98);
    const double litGain = litLate.r - litEarly.r;
    const double otherGain = otherLate.r - otherEarly.r;
    EXPECT_GT(litGain, 6.0) << litEarly.r << " " << litLate.r;
    EXPECT_GT(litGain, 2.0 * otherGain + 3.0) << litGain << " " << otherGain;
    // The light is red: green barely moves where it shines.
    EXPECT_LT(std::abs(litLate.g - litEarly.g), 3.0) << litEarly.g << " " << litLate.g;

    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
