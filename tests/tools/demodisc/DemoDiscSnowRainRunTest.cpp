// The whole program snows and rains in SN01, booted by its own
// configuration file (-ini=SN01.INI), in a child process on a fresh disc.
// The view is held on the camera marker at the start, inside the snow box:
// small bright flake pixels spread over the upper half of two captures a
// few frames apart and differ between them. Far behind the start the snow
// generator is out of range and its flakes are gone. Before the rain
// volume far to the right, vertical streaks fill the volume's place on the
// screen. (The demo input script would walk the figure out of the snow and
// over to the rain; this test moves the view itself.)

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xScreenDump.h"
#include "zGlobals.h"
#include "zMain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_SNOWRAIN_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

constexpr int kFarAt = 120;  // the view far behind the start
constexpr int kRainAt = 200; // the view before the rain volume
constexpr int kEndAt = 280;
const int kShots[] = {60, 66, kFarAt + 40, kRainAt + 50};
const xVec3 kStart{0.0f, 1.6f, -8.0f};
const xVec3 kFar{0.0f, 1.6f, -110.0f};
const xVec3 kRainView{80.0f, 3.0f, -6.0f};
// The rain volume's front face: x 77 to 83, y 0 to 10 at z 5.
const xVec3 kRainCorners[] = {{77.0f, 10.0f, 5.0f}, {83.0f, 0.0f, 5.0f}};

// Drawing starts this many updates before each capture.
constexpr int kShotLead = 8;

void SnowRainHook(const char* step)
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
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("SN01"))
    {
        return;
    }
    g_dbdisp_stdlog = 1;
    const xVec3& at = sUpdates >= kRainAt ? kRainView : sUpdates >= kFarAt ? kFar : kStart;
    DemoSceneHoldMarkerView(&at);
    for (int shot : kShots)
    {
        if (sUpdates == shot)
        {
            std::printf("capture %d at update %d", sShots++, sUpdates);
            for (const xVec3& c : kRainCorners)
            {
                std::printf(" corner %.4f %.4f", DemoScreenCoord(c, true), DemoScreenCoord(c, false));
            }
            std::printf("\n");
            gScreenDump = XSCREENDUMP_NATIVE;
        }
    }
    std::fflush(stdout);
}

// A pixel well brighter than the night sky in every channel.
bool Bright(unsigned p)
{
    return int(p >> 16 & 0xFF) > 150 && int(p >> 8 & 0xFF) > 150 && int(p & 0xFF) > 150;
}

// Bright pixels in a region (fractions of the picture).
int BrightIn(const DemoCapture& c, double x0, double y0, double x1, double y1)
{
    int n = 0;
    for (u32 y = u32(y0 * c.height); y < u32(y1 * c.height); y++)
    {
        for (u32 x = u32(x0 * c.width); x < u32(x1 * c.width); x++)
        {
            n += Bright(c.Pixel(x, y)) ? 1 : 0;
        }
    }
    return n;
}

// Bright pixels in a region that start a vertical run of at least `run`
// bright pixels with dark pixels on both sides of the run's first pixel.
int StreaksIn(const DemoCapture& c, double x0, double y0, double x1, double y1, u32 run)
{
    int n = 0;
    for (u32 y = u32(y0 * c.height); y + run < u32(y1 * c.height); y++)
    {
        for (u32 x = std::max<u32>(1, u32(x0 * c.width)); x + 1 < u32(x1 * c.width); x++)
        {
            bool vertical = true;
            for (u32 k = 0; k < run && vertical; k++)
            {
                vertical = Bright(c.Pixel(x, y + k));
            }
            n += vertical && !Bright(c.Pixel(x - 1, y)) && !Bright(c.Pixel(x + 1, y)) ? 1 : 0;
        }
    }
    return n;
}

// Bright pixels of a region in either capture but not in both.
int Moved(const DemoCapture& a, const DemoCapture& b, double x0, double y0, double x1, double y1)
{
    int n = 0;
    for (u32 y = u32(y0 * a.height); y < u32(y1 * a.height); y++)
    {
        for (u32 x = u32(x0 * a.width); x < u32(x1 * a.width); x++)
        {
            n += Bright(a.Pixel(x, y)) != Bright(b.Pixel(x, y)) ? 1 : 0;
        }
    }
    return n;
}

// The rain volume's front face on screen in capture `i`, as fractions of
// the picture (the child printed where its corners project).
bool RainRegion(const std::string& out, int i, double& x0, double& y0, double& x1, double& y1)
{
    const std::string mark = "capture " + std::to_string(i) + " at update ";
    const size_t at = out.find(mark);
    int update = 0;
    double v[4];
    if (at == std::string::npos || std::sscanf(out.c_str() + at + mark.size(), "%d corner %lf %lf corner %lf %lf",
                                               &update, &v[0], &v[1], &v[2], &v[3]) != 5)
    {
        return false;
    }
    x0 = std::max(0.0, std::min(v[0], v[2]));
    x1 = std::min(1.0, std::max(v[0], v[2]));
    y0 = std::max(0.0, std::min(v[1], v[3]));
    y1 = std::min(1.0, std::max(v[1], v[3]));
    return x1 > x0 && y1 > y0;
}
} // namespace

TEST(DemoDiscSnowRainChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "SN01.INI", 2 * kEndAt + 200, SnowRainHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscSnowRain, FlakesAroundTheStartGoneFarAwayAndStreaksInTheRain)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, " (the step hooks and captures)");
    const std::filesystem::path disc = FreshRunFolder("demodiscsnowrain");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscSnowRainChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("capture 3 at update"), std::string::npos) << shown;
    DemoCapture shot[4];
    for (size_t i = 0; i < 4; i++)
    {
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(i))) << shown;
    }
    // Snow: bright pixels in each quarter of the upper half, few of them
    // (small flakes, not a sheet), moving between the two captures.
    int quarters[4] = {};
    for (int q = 0; q < 4; q++)
    {
        quarters[q] = BrightIn(shot[0], 0.25 * q, 0.0, 0.25 * (q + 1), 0.5);
    }
    const int upper = quarters[0] + quarters[1] + quarters[2] + quarters[3];
    const int moved = Moved(shot[0], shot[1], 0.0, 0.0, 1.0, 0.5);
    const int far = BrightIn(shot[2], 0.0, 0.0, 1.0, 0.5);
    std::printf("snow: quarters %d %d %d %d moved %d far %d\n", quarters[0], quarters[1], quarters[2], quarters[3],
                moved, far);
    for (int q : quarters)
    {
        EXPECT_GT(q, 20);
    }
    EXPECT_LT(upper, int(shot[0].width * shot[0].height / 2 / 10)); // under a tenth of the half
    EXPECT_GT(moved, upper / 4);
    EXPECT_LT(far, 5);
    // Rain: vertical streaks over the volume's face, on its left and right
    // halves, and none to either side of it.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(RainRegion(out, 3, x0, y0, x1, y1)) << shown;
    std::printf("rain region %.3f %.3f .. %.3f %.3f\n", x0, y0, x1, y1);
    const double mid = 0.5 * (x0 + x1);
    const int left = StreaksIn(shot[3], x0, y0, mid, y1, 4);
    const int right = StreaksIn(shot[3], mid, y0, x1, y1, 4);
    const int outside = StreaksIn(shot[3], 0.0, y0, std::max(0.0, x0 - 0.05), y1, 4) +
                        StreaksIn(shot[3], std::min(1.0, x1 + 0.05), y0, 1.0, y1, 4);
    std::printf("rain: streaks left %d right %d outside %d\n", left, right, outside);
    EXPECT_GT(left, 30);
    EXPECT_GT(right, 30);
    EXPECT_LT(outside, 5);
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
