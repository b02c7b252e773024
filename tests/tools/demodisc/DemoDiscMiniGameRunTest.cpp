// The whole program plays the mini-game pieces of the demo disc, in child
// processes on a fresh disc each:
// - MG01, booted by its own configuration file (-ini=MG01.INI): the test
//   game draws the time its timer has left in white over a black shadow
//   in front of the camera, so a capture shows white text pixels (the
//   room's checker is no lighter than 233) about the picture's middle
//   column.
// - DE01's masher area, seen from beside its floor: the button masher on
//   player 1's A button switches one light on when the presses reach 2.5 a
//   second and a second at 5 a second, and both off once the presses stop
//   for longer than its decay time; the lit floor brightens step by step
//   and dims again, and the event log holds each threshold event once.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "HostSettings.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xMath.h"
#include "xScreenDump.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_MINIGAME_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

// Only the captured frames are drawn, each from this many updates before.
constexpr int kDrawLead = 8;

// True for the kDrawLead updates before update `at` and at it.
bool DrawDue(int updates, int at)
{
    return updates >= at - kDrawLead && updates <= at;
}

// MG01: a capture once the scene has settled.
constexpr int kMg01ShotAt = 80;

void Mg01Hook(const char* step)
{
    DemoDrawNothingAtFirst();
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("MG01"))
    {
        return;
    }
    if (sUpdates == kMg01ShotAt)
    {
        std::printf("capture %d at update %d\n", sShots++, sUpdates);
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    DemoDraw(DrawDue(sUpdates, kMg01ShotAt));
}

// DE01: the script's presses in updates (a retrace each, 1/60 s) from
// the scene's first update, where the script is made.
constexpr int kPadAt = 20;
constexpr int kSlowFrom = 100; // a press every 24 updates: 2.5 a second
constexpr int kSlowPresses = 6;
constexpr int kFastFrom = kSlowFrom + 24 * kSlowPresses; // every 12 updates: 5 a second
constexpr int kFastPresses = 8;
constexpr int kStopAt = kFastFrom + 12 * kFastPresses;
// Captures: before, at 2.5, at 5 a second and two seconds after the last
// press.
const int kShots[] = {kSlowFrom - 8, kFastFrom - 4, kStopAt - 4, kStopAt + 120};

// Beside the masher floor, looking across it (+z) at the three lights.
const xVec3 kViewFrom{40.0f, 2.5f, 32.0f};

void MasherHook(const char* step)
{
    DemoDrawNothingAtFirst();
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    g_dbdisp_stdlog = 1;
    DemoSceneHoldLevelLogic();
    DemoSceneHoldLights();
    DemoSceneHoldMarkerView(&kViewFrom, 0.0f);
    zPlayer* player = DemoPlayer();
    if (sUpdates == 1)
    {
        DemoInputScript s;
        for (int i = 0; i < kSlowPresses; i++)
        {
            s.At(kSlowFrom - 2 + 24 * i, "pad0 btn=A").At(kSlowFrom + 2 + 24 * i, "pad0 btn=");
        }
        for (int i = 0; i < kFastPresses; i++)
        {
            s.At(kFastFrom - 2 + 12 * i, "pad0 btn=A").At(kFastFrom + 2 + 12 * i, "pad0 btn=");
        }
        s.Set("masher run");
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(player);
    }
    bool draw = false;
    for (int at : kShots)
    {
        if (sUpdates == at)
        {
            std::printf("capture %d at update %d still %d\n", sShots++, sUpdates, DemoSceneStill() ? 1 : 0);
            gScreenDump = XSCREENDUMP_NATIVE;
        }
        draw = draw || DrawDue(sUpdates, at);
    }
    DemoDraw(draw);
    std::fflush(stdout);
}

// In the child: the disc with MG01.INI as the data folder has it, run the
// way the program's command line -ini=MG01.INI asks.
void RunMg01(const std::string& disc)
{
    ProgramDiscPlayIni(disc, "MG01.INI", kMg01ShotAt + 200, Mg01Hook);
}

std::string RunChild(const char* mode, std::filesystem::path& disc)
{
    std::string buf = std::string("/tmp/demodiscminigame-") + mode + ".XXXXXX";
    disc = mkdtemp(buf.data());
    return RunTestChild(kChildEnv, disc.string(), "DemoDiscMiniGameChild.*");
}

void Cleanup(const std::filesystem::path& disc)
{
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

// Deliveries of `event` to `to` in the event log the child printed.
size_t EventCount(const std::string& out, const char* to, const char* event)
{
    size_t n = 0;
    std::istringstream in(out);
    std::string line;
    const std::string arrow = std::string("---> ") + to + " addr";
    const std::string tail = std::string("[") + event + "]";
    while (std::getline(in, line))
    {
        const size_t at = line.find(arrow);
        n += at != std::string::npos && line.find(tail, at) != std::string::npos ? 1 : 0;
    }
    return n;
}
} // namespace

TEST(DemoDiscMiniGameChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    const std::string name = std::filesystem::path(folder).filename().string();
    if (name.find("mg01") != std::string::npos)
    {
        RunMg01(folder);
        FAIL() << "the outer loop returned";
    }
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, kShots[3] + 300, MasherHook, error);
    FAIL() << error;
}

TEST(DemoDiscMiniGame, TestGameShowsItsTimerInWhiteInMG01)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    std::filesystem::path disc;
    const std::string out = RunChild("mg01", disc);
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("capture 0 at update"), std::string::npos) << shown;
    DemoCapture shot;
    ASSERT_TRUE(shot.Load(disc / DemoDumpName(0))) << shown;
    // White text pixels in the band about the middle column, above the
    // centre where the label stands; none at the picture's sides.
    auto white = [&](double x0, double x1) {
        u32 n = 0;
        for (u32 y = u32(0.15 * shot.height); y < u32(0.5 * shot.height); y++)
        {
            for (u32 x = u32(x0 * shot.width); x < u32(x1 * shot.width); x++)
            {
                const unsigned p = shot.Pixel(x, y);
                const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
                n += (r > 240 && g > 240 && b > 240) ? 1u : 0u;
            }
        }
        return n;
    };
    EXPECT_GT(white(0.3, 0.7), 60u) << shown;
    EXPECT_EQ(white(0.0, 0.15), 0u);
    EXPECT_EQ(white(0.85, 1.0), 0u);
    Cleanup(disc);
}

TEST(DemoDiscMiniGame, MasherLightsTheFloorAsTheRateRisesAndDimsAfterTheDecay)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    std::filesystem::path disc;
    const std::string out = RunChild("masher", disc);
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("capture 3 at update"), std::string::npos) << shown;
    // The log runs from the first update on, after the masher's start.
    EXPECT_EQ(EventCount(out, "DE01 MASHER", "LowRateThreshold"), 1u) << shown;
    EXPECT_EQ(EventCount(out, "DE01 MASHER", "MedRateThreshold"), 1u) << shown;
    EXPECT_EQ(EventCount(out, "DE01 MASHER", "HighRateThreshold"), 0u) << shown;
    EXPECT_EQ(EventCount(out, "DE01 MASHER", "NoRateThreshold"), 1u) << shown;
    // Each level sets all three lights (low, medium, then none), so none is
    // ever switched on or off.
    for (const char* light : {"DE01 MASH LIGHT LOW", "DE01 MASH LIGHT MED", "DE01 MASH LIGHT HIGH"})
    {
        EXPECT_EQ(EventCount(out, light, "SetColorIntensity"), 3u) << light << shown;
        EXPECT_EQ(EventCount(out, light, "On") + EventCount(out, light, "Off"), 0u) << light << shown;
    }
    EXPECT_EQ(out.find("Light is already"), std::string::npos) << shown;

    DemoMean lit[4];
    for (size_t i = 0; i < 4; i++)
    {
        DemoCapture c;
        ASSERT_TRUE(c.Load(disc / DemoDumpName(i))) << shown;
        // The floor in the lower half of the picture, where the lights reach.
        lit[i] = DemoRegionMean(c, 0.2, 0.6, 0.8, 0.98);
        std::printf("capture %zu floor %.1f %.1f %.1f\n", i, lit[i].r, lit[i].g, lit[i].b);
    }
    auto level = [](const DemoMean& m) { return m.r + m.g + m.b; };
    EXPECT_GT(level(lit[1]), level(lit[0]) + 6.0);
    EXPECT_GT(level(lit[2]), level(lit[1]) + 6.0);
    EXPECT_LT(level(lit[3]), level(lit[2]) - 6.0);
    EXPECT_NEAR(level(lit[3]), level(lit[0]), 3.0);
    Cleanup(disc);
}
