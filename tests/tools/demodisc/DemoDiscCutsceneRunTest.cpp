// The whole program plays the demo scene's cutscene through its manager.
// A headless run on the demo disc (in a child process) switches the
// manager on and preloads it as the scene begins. While the cutscene
// plays, the box model covers the middle of the screen where the camera
// keys put it (camera at (0, 1, -6) looking along +z with a 60-degree
// view, the box of half size 0.6 at (0, 1, -2)), and nothing else of the
// scene is drawn around it in the cutscene's colour. After its done event
// every entity is shown again, and a few frames on the room's floor looks
// exactly as at the same frame of a run in which the manager stays off:
// the view comes back as it was.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "HostSettings.h"
#include "PlatformTest_gx.h"
#include "ProgramRun.h"
#include "xBase.h"
#include "xCutscene.h"
#include "xEvent.h"
#include "xEnt.h"
#include "xScreenDump.h"
#include "xString.h"
#include "xCameraFX.h"
#include "xScreenWarp.h"
#include "zScene.h"
#include "zCutsceneMgr.h"
#include "zGameCalls.h"
#include "zGlobals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_CUTSCENE_CHILD";
// Screen pixels across the middle of the box's front face (half size 0.6
// at distance 3.4, focal length 320 / tan 30 degrees): about 98. The
// inner square stays well inside it, the ring well outside.
constexpr int kInner = 60;
constexpr int kRingIn = 130;
constexpr int kRingOut = 150;
constexpr int kCentreX = 320;
constexpr int kCentreY = 240;

bool sCutscene = true; // this run plays the cutscene
int sCompareAt = -1;   // the update whose picture is printed
int sUpdates = 0;
bool sPlayed = false;
bool sLooked = false;
int sLookedAt = -1;
int sDoneAt = -1;

// Only the dumped frames are drawn, each with a run-up: the cutscene's
// from 0.4 s of its time (ten frames before the one dumped at 0.6 s), the
// one after it from its done event on (four frames before), the run
// without it from ten frames before.
bool DrawsThisFrame(const xCutscene* csn)
{
    if (!sCutscene)
    {
        return sUpdates >= sCompareAt - 10;
    }
    const bool nearTheLook =
        sLookedAt < 0 ? globals.cmgr && csn->Info && csn->started && csn->Time >= 0.4f : sUpdates == sLookedAt;
    return nearTheLook || sDoneAt >= 0;
}

bool Magenta(unsigned rgb)
{
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return r > g + 60 && b > g + 60;
}

// Share of the cutscene's colour in a square ring about the centre, in
// 640 x 480 screen units (an inner radius of 0: the whole square).
double MagentaShare(const DemoCapture& c, int inner, int outer)
{
    const double sx = double(c.width) / 640.0, sy = double(c.height) / 480.0;
    int n = 0, m = 0;
    for (int y = kCentreY - outer; y <= kCentreY + outer; y++)
    {
        for (int x = kCentreX - outer; x <= kCentreX + outer; x++)
        {
            if (std::abs(x - kCentreX) < inner && std::abs(y - kCentreY) < inner)
            {
                continue;
            }
            n++;
            m += Magenta(c.Pixel(u32(x * sx), u32(y * sy))) ? 1 : 0;
        }
    }
    return n ? double(m) / n : 0.0;
}

void StepHook(const char* step)
{
    if (std::strcmp(step, "zSceneUpdate") != 0)
    {
        if (sUpdates == 0)
        {
            DemoDraw(false);
        }
        return;
    }
    ++sUpdates;
    // The demo shakes the camera and warps the screen on its own timeline;
    // both runs stop them so that their pictures show the scene itself.
    xCameraFXKill();
    xScreenWarp::reset();
    // The point light's flicker draws from the random stream, which the
    // cutscene's frames use too, so after it the flicker stands elsewhere
    // in its cycle and the floor under it is lit a few levels differently:
    // both runs hold it.
    DemoSceneHoldLights(false, false);
    zCutsceneMgr* mgr = reinterpret_cast<zCutsceneMgr*>(zSceneFindObject(xStrHash("DE01 CSNM")));
    if (sUpdates == 1)
    {
        // The level's fly-through at scene start would take the view from
        // the cutscene: both runs keep it off.
        if (xBase* fly = zSceneFindObject(xStrHash("DE01 FLY TIMER")))
        {
            xBaseDisable(fly);
        }
        // Both runs have the level's chain running, as when the figure
        // has walked into its trigger at the start.
        DemoSceneStartChain();
        std::printf("manager %s\n", mgr ? "found" : "missing");
        if (sCutscene && mgr)
        {
            mgr->baseFlags |= k_XBASE_ENABLED;
            // As its Scene Prepare link does; the frames do the loading.
            zEntEvent(mgr, eEventPreload, 0.0f, 0.0f, 0.0f, 0.0f);
        }
    }
    const xCutscene* csn = xCutscene_CurrentCutscene();
    if (sCutscene && !sLooked && globals.cmgr && csn->Info && csn->started && csn->Time >= 0.6f)
    {
        // The picture shown is last frame's, at this time or a little before.
        sLooked = true;
        sLookedAt = sUpdates;
        gScreenDump = XSCREENDUMP_NATIVE;
        std::printf("during %.3f\n", double(csn->Time));
    }
    if (globals.cmgr)
    {
        sPlayed = true;
    }
    if (sCutscene && sPlayed && !globals.cmgr && sDoneAt < 0)
    {
        sDoneAt = sUpdates;
        int hidden = 0;
        for (s32 i = 0; globals.sceneCur && i < globals.sceneCur->num_base; i++)
        {
            const xBase* b = globals.sceneCur->base[i];
            if (b && (b->baseFlags & k_XBASE_IS_ENTITY) && (static_cast<const xEnt*>(b)->flags & 0x80))
            {
                hidden++;
            }
        }
        std::printf("done at %d hidden %d\n", sDoneAt, hidden);
        sCompareAt = sDoneAt + 4;
    }
    if (sUpdates == sCompareAt)
    {
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    if (sCompareAt > 0 && sUpdates == sCompareAt + 2)
    {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    DemoDraw(DrawsThisFrame(csn));
    if (sUpdates > 400)
    {
        std::printf("gave up\n");
        std::fflush(nullptr);
        std::_Exit(0);
    }
}

// Runs the child; its disc folder (where it dumped its pictures).
std::filesystem::path RunChild(const std::string& value, std::string& out)
{
    out = RunTestChild(kChildEnv, value, "DemoDiscCutsceneChild.*");
    const std::string mark = "disc folder: ";
    const size_t at = out.find(mark);
    if (at == std::string::npos)
    {
        return {};
    }
    return out.substr(at + mark.size(), out.find('\n', at) - at - mark.size());
}
} // namespace

TEST(DemoDiscCutsceneChild, Run)
{
    CHILD_RUN_FOLDER(value, kChildEnv);
    // "cutscene" or "plain N": without the cutscene, print update N.
    if (std::strncmp(value, "plain ", 6) == 0)
    {
        sCutscene = false;
        sCompareAt = std::atoi(value + 6);
    }
    std::string error;
    RunDemoDiscChild("demodisccsn", "", 600, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscCutscene, TheModelCoversItsPlaceAndTheSceneComesBackUnchanged)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    std::string out;
    const std::filesystem::path disc = RunChild("cutscene", out);
    const std::string shown = out.substr(0, 4000);
    ASSERT_NE(out.find("manager found"), std::string::npos) << shown;
    ASSERT_NE(out.find("during "), std::string::npos) << shown;
    int doneAt = -1, hidden = -1;
    const size_t done = out.find("done at ");
    ASSERT_NE(done, std::string::npos) << shown;
    ASSERT_EQ(std::sscanf(out.c_str() + done, "done at %d hidden %d", &doneAt, &hidden), 2) << shown;
    EXPECT_EQ(hidden, 0) << shown;
    DemoCapture during, after;
    ASSERT_TRUE(during.Load(disc / "dump00000.bmp")) << shown;
    ASSERT_TRUE(after.Load(disc / "dump00001.bmp")) << shown;
    // The model where the camera keys put it, nothing of its colour around.
    EXPECT_GT(MagentaShare(during, 0, kInner), 0.9);
    EXPECT_LT(MagentaShare(during, kRingIn, kRingOut), 0.02);

    // The same frame of a run without the cutscene.
    std::string plainOut;
    const std::filesystem::path plainDisc = RunChild("plain " + std::to_string(doneAt + 4), plainOut);
    DemoCapture plain;
    ASSERT_TRUE(plain.Load(plainDisc / "dump00000.bmp")) << plainOut.substr(0, 4000);
    ASSERT_EQ(plain.b.size(), after.b.size());
    // The scene's moving objects follow their own timeline in each run;
    // the room's floor in the lower quarter of the picture holds none, so
    // it shows whether the view (camera, field of view, fade) came back.
    int differ = 0;
    for (u32 y = after.height * 3 / 4; y < after.height; y++)
    {
        for (u32 x = 0; x < after.width; x++)
        {
            const unsigned p = after.Pixel(x, y), q = plain.Pixel(x, y);
            for (int sh : {0, 8, 16})
            {
                if (std::abs(int((p >> sh) & 0xFF) - int((q >> sh) & 0xFF)) > 8)
                {
                    differ++;
                    break;
                }
            }
        }
    }
    EXPECT_EQ(differ, 0) << "pixels that differ from the run without the cutscene";

    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
    std::filesystem::remove_all(plainDisc, ec);
}
