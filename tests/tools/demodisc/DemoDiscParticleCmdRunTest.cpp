// The whole program runs PM01's particles, booted by its own configuration
// file (-ini=PM01.INI), in a child process on a fresh disc, seen from the
// level's camera marker. The fountain (an XZ circle edge thrown upward,
// pulled down by Accelerate, moved by VelocityApply, stopped by CollideFall
// on the floor and faded by the combo shaper) shows cyan sprites above the
// emitter and on the floor's rows beside it, and none inside the screen
// box of the clip volume "PARTICLE_CLIP_1" over its right side, while the
// mirrored box on its left has some. The emitter on the swinging bar's
// bone shows red sprites that move with the bone between captures.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "GX.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "RwCamera.h"
#include "RwRaster.h"
#include "xParSys.h"
#include "xString.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_PARCMD_CHILD";
constexpr int kFirstSample = 120; // two seconds of fountain at 60 updates a second
constexpr int kLast = 180;

int sUpdates = 0;
int sSceneInits = 0;

struct Box
{
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
};

// The screen box of a world box (its eight corners), in pixels; empty
// when a corner is behind the camera.
Box ScreenBox(const xVec3& lo, const xVec3& hi)
{
    const RwRaster* r = globalCamera ? RwCameraGetRaster(globalCamera) : nullptr;
    const int w = r ? RwRasterGetWidth(r) : 640, h = r ? RwRasterGetHeight(r) : 480;
    double minx = 1e9, miny = 1e9, maxx = -1e9, maxy = -1e9;
    for (int i = 0; i < 8; i++)
    {
        const xVec3 p{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        const double cx = DemoScreenCoord(p, true), cy = DemoScreenCoord(p, false);
        if (cx < -0.5 || cy < -0.5)
        {
            return Box{};
        }
        minx = std::min(minx, cx * w);
        maxx = std::max(maxx, cx * w);
        miny = std::min(miny, cy * h);
        maxy = std::max(maxy, cy * h);
    }
    return Box{std::max(0, int(minx)), std::max(0, int(miny)), std::min(w - 1, int(maxx)), std::min(h - 1, int(maxy))};
}

// The fountain's sprites are cyan, lightened by the scene's glow; the
// bar is white, the floor tan, the sky magenta.
bool Cyan(u32 argb)
{
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return g > 230 && b > 230 && r < 220;
}
bool Red(u32 argb)
{
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return r > 200 && g < 170 && b < 170 && (r - g) > 60;
}

struct Count
{
    int n = 0;
    double cx = -1.0, cy = -1.0;
};
Count CountIn(const Box& b, bool (*colour)(u32))
{
    Count c;
    double sx = 0.0, sy = 0.0;
    for (int y = b.y0; y <= b.y1; y++)
    {
        for (int x = b.x0; x <= b.x1; x++)
        {
            u32 argb = 0;
            GXPeekARGB(u16(x), u16(y), &argb);
            if (colour(argb))
            {
                c.n++;
                sx += x;
                sy += y;
            }
        }
    }
    if (c.n > 0)
    {
        c.cx = sx / c.n;
        c.cy = sy / c.n;
    }
    return c;
}

void Hook(const char* step)
{
    if (DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        if (globals.sceneCur != nullptr && globals.sceneCur->sceneID == xFourCC("PM01"))
        {
            DemoSceneHoldMarkerView();
        }
        return;
    }
    if (std::strcmp(step, "zCamEndRender") != 0 || sUpdates < kFirstSample)
    {
        return;
    }
    if (sUpdates % 10 == 0)
    {
        const Count above = CountIn(ScreenBox({-0.6f, 1.0f, -0.3f}, {0.6f, 1.9f, 0.3f}), Cyan);
        const Count floor = CountIn(ScreenBox({-2.5f, 0.0f, -2.0f}, {0.45f, 0.35f, 2.0f}), Cyan);
        const Count clip = CountIn(ScreenBox({1.2f, 0.0f, -1.0f}, {3.5f, 2.5f, 1.0f}), Cyan);
        const Count mirror = CountIn(ScreenBox({-3.5f, 0.0f, -1.0f}, {-1.2f, 2.5f, 1.0f}), Cyan);
        const Count red = CountIn(ScreenBox({-5.0f, 0.0f, 0.0f}, {0.0f, 3.5f, 4.0f}), Red);
        const xParSys* sys = reinterpret_cast<const xParSys*>(zSceneFindObject(xStrHash("PM01 FOUNTAIN SPRITES")));
        std::printf("pm01 update %d live %d above %d floor %d clip %d mirror %d red %d at %.1f %.1f\n", sUpdates,
                    sys && sys->group ? sys->group->m_num_of_particles : -1, above.n, floor.n, clip.n, mirror.n, red.n,
                    red.cx, red.cy);
        std::fflush(stdout);
    }
    if (sUpdates >= kLast)
    {
        std::_Exit(0);
    }
}

struct Sample
{
    int update, live, above, floor, clip, mirror, red;
    double rx, ry;
};
} // namespace

TEST(DemoDiscParticleCmdChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "PM01.INI", kLast + 400, Hook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscParticleCmd, TheFountainFallsToTheFloorOutsideTheClipVolumeAndTheBoneSpritesFollowTheBone)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, ": the run watches through the step hooks");
    const std::filesystem::path disc = FreshRunFolder("demodiscparcmd");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscParticleCmdChild.*");
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    std::vector<Sample> s;
    for (size_t at = out.find("pm01 update "); at != std::string::npos; at = out.find("pm01 update ", at + 1))
    {
        Sample x{};
        if (std::sscanf(out.c_str() + at,
                        "pm01 update %d live %d above %d floor %d clip %d mirror %d red %d at %lf %lf", &x.update,
                        &x.live, &x.above, &x.floor, &x.clip, &x.mirror, &x.red, &x.rx, &x.ry) == 9)
        {
            s.push_back(x);
        }
    }
    ASSERT_GE(s.size(), 6u) << shown;
    double maxMove = 0.0;
    for (const Sample& x : s)
    {
        std::printf("update %d: live %d above %d floor %d clip %d mirror %d red %d at %.0f,%.0f\n", x.update, x.live,
                    x.above, x.floor, x.clip, x.mirror, x.red, x.rx, x.ry);
        EXPECT_GT(x.live, 40) << x.update << "\n" << shown;
        EXPECT_GT(x.above, 10) << x.update << "\n" << shown;
        EXPECT_GT(x.floor, 10) << x.update << "\n" << shown;
        EXPECT_EQ(x.clip, 0) << x.update << "\n" << shown;
        EXPECT_GT(x.mirror, 5) << x.update << "\n" << shown;
        EXPECT_GT(x.red, 10) << x.update << "\n" << shown;
        for (const Sample& y : s)
        {
            if (x.red > 10 && y.red > 10)
            {
                maxMove = std::max(maxMove, std::hypot(x.rx - y.rx, x.ry - y.ry));
            }
        }
    }
    EXPECT_GT(maxMove, 15.0) << shown;
}
