// The whole program's level cameras on the demo disc: a headless run (in a
// child process) with DE01 mapped to the player package PLYR and the
// level's script kept off. The figure walks ahead through the camera tweak
// volume, which pulls the follow camera in, and on into the camera
// marker's volume, which flies the view to the marker. Inside the tweak
// volume the figure stands taller in the captures than before it; after the
// marker's trigger the view is the marker's and the figure is in it, off
// the picture's centre.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "xGlobals.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zCamMarker.h"
#include "zCameraTweak.h"
#include "zCamera.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"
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
const char* const kChildEnv = "DEMODISC_CAMWIDGETS_CHILD";
// Captures every kStep updates (a retrace each) from kFirst on.
constexpr int kFirst = 60;
constexpr int kStep = 8;
constexpr int kShots = 40;
// Only the captured frames are drawn, each from this many updates before.
constexpr int kDrawLead = 3;

int sUpdates = 0;
int sSceneInits = 0;

void StepHook(const char* step)
{
    static bool started = false;
    if (!started)
    {
        started = true;
        DemoDraw(false);
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    // The next captured update (this one's when it is).
    const int next = sUpdates < kFirst ? kFirst : kFirst + (sUpdates - kFirst + kStep - 1) / kStep * kStep;
    DemoDraw(next - sUpdates <= kDrawLead && (next - kFirst) / kStep < kShots);
    // The level's lights stay as they are, so the figure keeps its orange.
    DemoSceneHoldLights();
    if (sUpdates == 1)
    {
        // The level's script (fade, shake, portal) stays off for this run.
        DemoSceneDisableScript();
        // Stand, then run straight ahead down the room, stopping short of
        // its back wall inside the marker's volume (the light by the wall
        // turns the figure's orange yellow).
        DemoInputScript("pad0 err=0 stick=0,0 sub=0,0")
            .At(80, "pad0 stick=0,127")
            .At(kFirst + kStep * 18, "pad0 stick=0,0")
            .Set("camera widgets run");
    }
    zPlayer* player = DemoPlayer();
    if (sUpdates == 20)
    {
        DemoGivePlayerItsPad(player);
    }
    if (sUpdates == 24 && player != nullptr)
    {
        // Start on the room's left, clear of the objects in its middle,
        // facing down the room.
        player->LoadCheckPointB(xVec3{-5.5f, 0.0f, -4.0f}, 0.0f);
    }
    if (sUpdates >= kFirst && (sUpdates - kFirst) % kStep == 0 && (sUpdates - kFirst) / kStep < kShots)
    {
        const xMat4x3* m = zCamGetMatrix();
        if (player != nullptr && player->frame != nullptr && m != nullptr)
        {
            std::printf("shot %d player %.3f %.3f camera %.3f %.3f %.3f tweaks %d marker %d\n",
                        (sUpdates - kFirst) / kStep, double(player->frame->mat.pos.x), double(player->frame->mat.pos.z),
                        double(m->pos.x), double(m->pos.y), double(m->pos.z), zCameraTweakGlobal_GetCount(),
                        int(zCamMarkerActive()));
            std::fflush(stdout);
        }
        gScreenDump = XSCREENDUMP_NATIVE;
    }
}

struct Bmp : DemoCapture
{
    // A pixel of the figure by the back wall, whose growing green light
    // turns its orange yellow and then olive: red and green both lit and no
    // blue at all (the room's greens, teals, checks and boxes all carry blue
    // or little red).
    bool LitFigure(u32 x, u32 y) const
    {
        const unsigned p = Pixel(x, y);
        const int r = int(p >> 16), g = int(p >> 8 & 0xFF), bl = int(p & 0xFF);
        return r > 120 && g > 100 && bl < 30;
    }
    // The figure's pixel count, horizontal centre and height in rows (lit:
    // by the back wall's light).
    void Measure(u32& count, double& cx, u32& rows, bool lit = false) const
    {
        double sx = 0.0;
        count = 0;
        rows = 0;
        for (u32 y = 0; y < height; y++)
        {
            bool any = false;
            for (u32 x = 0; x < width; x++)
            {
                if (lit ? LitFigure(x, y) : Figure(x, y))
                {
                    sx += x;
                    count++;
                    any = true;
                }
            }
            rows += any ? 1 : 0;
        }
        cx = count != 0 ? sx / count : -1.0;
    }
};

struct Shot
{
    double px = 0, pz = 0, cx = 0, cy = 0, cz = 0;
    int tweaks = 0, marker = 0;
};
} // namespace

TEST(DemoDiscCamWidgetsChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    // Frames: room for the grown level's load.
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, kFirst + kStep * kShots + 160, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscCamWidgets, TheTweakVolumePullsTheCameraInAndTheMarkerTakesTheView)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodisccamwidgets");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscCamWidgetsChild.*");
    const size_t first = out.find("shot ");
    const std::string where = first != std::string::npos ? out.substr(first, 3000) : out.substr(0, 4000);

    std::vector<Shot> shots;
    for (size_t at = out.find("shot "); at != std::string::npos; at = out.find("shot ", at + 1))
    {
        int i = 0;
        Shot s;
        if (std::sscanf(out.c_str() + at, "shot %d player %lf %lf camera %lf %lf %lf tweaks %d marker %d", &i, &s.px,
                        &s.pz, &s.cx, &s.cy, &s.cz, &s.tweaks, &s.marker) == 8 &&
            i == int(shots.size()))
        {
            shots.push_back(s);
        }
    }
    ASSERT_EQ(int(shots.size()), kShots) << where;

    u32 tallestOutside = 0, shortestInside = ~0u;
    int inside = 0, outside = 0, markerShots = 0;
    for (int i = 0; i < kShots; i++)
    {
        const std::string name = DemoDumpName(i);
        Bmp b;
        ASSERT_TRUE(b.Load(disc / name)) << name << "\n" << where;
        u32 n = 0, rows = 0;
        double cx = 0;
        b.Measure(n, cx, rows);
        const Shot& s = shots[size_t(i)];
        // Before the tweak volume (its near side is at z 0.5), and well
        // inside it after its 0.3 s blend.
        if (s.marker == 0 && s.tweaks == 0 && s.pz < 0.3)
        {
            tallestOutside = std::max(tallestOutside, rows);
            outside++;
        }
        if (s.marker == 0 && s.tweaks == 1 && i > 1 && shots[size_t(i - 2)].tweaks == 1 && s.pz < 5.3)
        {
            shortestInside = std::min(shortestInside, rows);
            inside++;
        }
        // Half a second after the marker's trigger: its view, the figure off centre.
        if (s.marker == 1 && i > 3 && shots[size_t(i - 4)].marker == 1)
        {
            markerShots++;
            EXPECT_NEAR(s.cx, -1.5, 0.01) << "shot " << i << "\n" << where;
            EXPECT_NEAR(s.cy, 5.0, 0.01) << "shot " << i << "\n" << where;
            EXPECT_NEAR(s.cz, 0.0, 0.01) << "shot " << i << "\n" << where;
            // The marker looks down the room (+z, so -x is to its right)
            // from high enough to see over the pillar: the figure, 4.4 to
            // its -x side, is in the picture's right third.
            b.Measure(n, cx, rows, true);
            EXPECT_GT(n, 100u) << "shot " << i << "\n" << where;
            EXPECT_GT(cx, 2.0 * b.width / 3.0) << "shot " << i << " figure at " << cx << "\n" << where;
        }
    }
    EXPECT_GT(outside, 0) << where;
    EXPECT_GT(inside, 0) << where;
    EXPECT_GT(markerShots, 0) << where;
    EXPECT_GT(shortestInside, tallestOutside) << where;
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
