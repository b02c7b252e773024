// The whole program sweeps a laser across LZ01's corridor, booted by its
// own configuration file (-ini=LZ01.INI), in a child process on a fresh
// disc. The beam runs from the ceiling to a point that travels along three
// move points across the floor ahead of the figure; two captures a second
// apart show its green across the corridor, in two places.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "HostSettings.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xScreenDump.h"
#include "zGlobals.h"
#include "zLaserBeam.h"
#include "zMain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_LASER_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

constexpr int kEndAt = 110;
const int kShots[] = {50, 100};

// Drawing starts this many updates before each capture.
constexpr int kShotLead = 8;

void LaserHook(const char* step)
{
    if (sUpdates == 0)
    {
        DemoDraw(false);
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    DemoDraw(DemoNearShot(sUpdates, kShots, kShotLead));
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("LZ01"))
    {
        return;
    }
    for (int at : kShots)
    {
        if (sUpdates == at)
        {
            const zScene* sc = globals.sceneCur;
            const u32 n = sc->baseCount[eBaseTypeLaserBeam];
            const auto* b = static_cast<const zLaserBeam*>(sc->baseList[eBaseTypeLaserBeam]);
            if (n != 0 && b != nullptr)
            {
                const zLaserBeam::motion_data& m = b->motion[b->subdiv - 1];
                std::printf("beam active %d subdiv %u end %.2f %.2f %.2f\n", int(b->active), b->subdiv, m.end.x,
                            m.end.y, m.end.z);
            }
            std::printf("capture %d at update %d\n", sShots++, sUpdates);
            gScreenDump = XSCREENDUMP_NATIVE;
        }
    }
    std::fflush(stdout);
}

struct Colour
{
    u32 count = 0;
    double cx = -1.0;
    double top = 1e9;
    double bottom = -1.0;
};
// The beam's green: strong green well above red and blue.
Colour FindGreen(const DemoCapture& c)
{
    Colour out;
    double sx = 0.0;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            if (g > 120 && g > r + 40 && g > b + 40)
            {
                out.count++;
                sx += x;
                out.top = std::min(out.top, double(y));
                out.bottom = std::max(out.bottom, double(y));
            }
        }
    }
    if (out.count != 0)
    {
        out.cx = sx / out.count;
    }
    return out;
}
} // namespace

TEST(DemoDiscLaserChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "LZ01.INI", 2 * kEndAt + 200, LaserHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscLaser, TheBeamSweepsAcrossTheCorridor)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodisclaser");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscLaserChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("capture 1 at update"), std::string::npos) << shown;
    EXPECT_NE(out.find("beam active 1"), std::string::npos) << shown;

    DemoCapture shot[2];
    for (size_t i = 0; i < 2; i++)
    {
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(i))) << shown;
    }
    const Colour a = FindGreen(shot[0]);
    const Colour b = FindGreen(shot[1]);
    std::printf("green %u at x %.0f (rows %.0f..%.0f), then %u at x %.0f (rows %.0f..%.0f)\n", a.count, a.cx, a.top,
                a.bottom, b.count, b.cx, b.top, b.bottom);
    // The beam stands from the ceiling to the floor: a long streak of green.
    ASSERT_GT(a.count, 60u) << shown;
    ASSERT_GT(b.count, 60u) << shown;
    EXPECT_GT(a.bottom - a.top, shot[0].height * 0.2);
    // Its foot has moved across the corridor between the captures.
    EXPECT_GT(std::fabs(b.cx - a.cx), 20.0);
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
