// The whole program blends the demo scene's fog: a timer (started by the
// chain's trigger in the level, here by the run) switches on the denser
// fog object, whose two-second transition the render camera layer
// plays out frame by frame. A headless run on the demo disc (in a child
// process, the level's script held so that the scene stays) captures a
// quiet frame at half a second and one at three seconds; between them the
// far wall takes on more of the green fog colour than the floor in front
// of the camera. The view stays the camera marker's fixed view.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "HostSettings.h"
#include "OSTime.h"
#include "ProgramRun.h"
#include "iCamera.h"
#include "xEvent.h"
#include "xScrFx.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zGameCalls.h"
#include "zCamera.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"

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
const char* const kChildEnv = "DEMODISC_FOG_CHILD";
// Capture times after the scene's first update, in seconds.
const double kShotAt[] = {0.5, 3.0};

int sUpdates = 0;
int sShots = 0;
OSTime sStart = 0;

// Drawing starts this long (eight updates) before each capture's time.
constexpr double kShotLead = 8.0 / 60.0;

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
    // The captures look at the level from its camera marker.
    DemoSceneHoldMarkerView();
    ++sUpdates;
    // The main character stands in front of the far wall: this run leaves
    // it out of the picture, and the scene's fade from black.
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        globals.players[i]->SetFlag(k_ZPLAYER_VISIBLE, false);
    }
    if (sShots == 0)
    {
        xScrFxStopFade();
    }
    if (sShots >= 2)
    {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    if (sUpdates == 1)
    {
        sStart = OSGetTime();
        // The level's chain (screen fade, shake) waits; the fog's timer
        // starts as the chain's trigger starts it.
        DemoSceneDisableScript();
        if (xBase* timer = zSceneFindObject(xStrHash("DE01 FOG TIMER")))
        {
            zEntEvent(timer, eEventRun);
        }
    }
    const double t = double(OSGetTime() - sStart) / double(OS_TIMER_CLOCK);
    // Only the two captures are drawn, from a little before each one's time
    // until the quiet frame is taken.
    DemoDraw(t >= kShotAt[sShots] - kShotLead);
    if (t < kShotAt[sShots] || !DemoSceneStill())
    {
        return;
    }
    const xMat4x3* m = zCamGetMatrix();
    const iFogParams& f = iCameraGetFogParams();
    std::printf("shot %d at %.2f s camera %.1f %.1f %.1f fog %.1f %.1f\n", sShots, t, double(m->pos.x),
                double(m->pos.y), double(m->pos.z), double(f.start), double(f.stop));
    std::fflush(stdout);
    gScreenDump = XSCREENDUMP_NATIVE;
    sShots++;
}

// Mean distance of a region's pixels from the fog colour (0, 255, 0).
double FromFog(const DemoCapture& c, u32 x0, u32 x1, u32 y0, u32 y1)
{
    double sum = 0.0;
    u32 n = 0;
    for (u32 y = y0; y < y1; y++)
    {
        for (u32 x = x0; x < x1; x++)
        {
            const unsigned p = c.Pixel(x, y);
            const double r = double(p >> 16 & 0xFF), g = double(p >> 8 & 0xFF) - 255.0, b = double(p & 0xFF);
            sum += std::sqrt(r * r + g * g + b * b);
            n++;
        }
    }
    return n != 0 ? sum / double(n) : 0.0;
}
} // namespace

TEST(DemoDiscFogChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, "", 400, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscFog, TheFarWallTakesOnTheDenserFog)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscfog");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscFogChild.*");
    const std::string shown = out.substr(0, 4000);
    // The fixed view throughout; the level's fog first, then on its way to
    // the denser one (start 4, stop 20).
    const size_t first = out.find("shot 0 at ");
    const size_t second = out.find("shot 1 at ");
    ASSERT_NE(first, std::string::npos) << shown;
    ASSERT_NE(second, std::string::npos) << shown;
    EXPECT_NE(out.find("camera 0.0 1.0 -6.0 fog 12.0 24.0", first), std::string::npos) << shown;
    double t = 0, cx = 0, cy = 0, cz = 0, start = 0, stop = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + second, "shot 1 at %lf s camera %lf %lf %lf fog %lf %lf", &t, &cx, &cy, &cz,
                          &start, &stop),
              6)
        << out.substr(second, 100);
    EXPECT_EQ(cz, -6.0);
    EXPECT_LT(start, 12.0);
    EXPECT_GT(start, 4.0);
    EXPECT_LT(stop, 24.0);

    DemoCapture a, b;
    ASSERT_TRUE(a.Load(disc / "dump00000.bmp")) << shown;
    ASSERT_TRUE(b.Load(disc / "dump00001.bmp")) << shown;
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    const u32 w = a.width, h = a.height;
    // A patch of the far wall right of the middle of the view (18 units
    // away; +x is on the screen's left) and the floor at the bottom left, a
    // few units in front of the camera.
    const u32 x0 = w * 58 / 100, x1 = w * 70 / 100;
    const double farMove = FromFog(a, x0, x1, h / 4, h * 3 / 8) - FromFog(b, x0, x1, h / 4, h * 3 / 8);
    const double nearMove = FromFog(a, 0, w / 4, h * 7 / 8, h) - FromFog(b, 0, w / 4, h * 7 / 8, h);
    EXPECT_GT(farMove, 10.0) << farMove << " " << nearMove;
    EXPECT_GT(farMove, nearMove + 8.0) << farMove << " " << nearMove;
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
