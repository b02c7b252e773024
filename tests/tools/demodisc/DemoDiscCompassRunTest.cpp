// The whole program shows the HUD compass in HW01, booted by its own
// configuration file (-ini=HW01.INI), in a child process on a fresh disc.
// The scene's dispatcher switches the compass system on and sets and runs
// the boulder bead's 20-second timer at scene prepare. The capture shows
// the disc's blue texture filling its rectangle in the lower right, the
// post's bead in white right of the centre (the post stands right of the
// view) and the boulder's bead left of it in the green of a full timer;
// the event log holds the timer's set and run and the system's switching
// on. Two image widgets: a pie layer at a fixed 0.375 covers its wedge,
// and an endless strobe layer's band moves between the two captures.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "HostSettings.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xScreenDump.h"
#include "zGlobals.h"
#include "zMain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_COMPASS_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

constexpr int kShots[] = {20, 40};
constexpr int kEndAt = 45;

// Drawing starts this many updates before each capture.
constexpr int kShotLead = 8;

void CompassHook(const char* step)
{
    // From the start: the dispatcher's links fire at scene prepare, before
    // the first update.
    g_dbdisp_stdlog = 1;
    if (sUpdates == 0)
    {
        DemoDraw(false);
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    DemoDraw(DemoNearShot(sUpdates, kShots, kShotLead));
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("HW01"))
    {
        return;
    }
    for (int at : kShots)
    {
        if (sUpdates == at)
        {
            std::printf("capture %d at update %d\n", sShots++, sUpdates);
            gScreenDump = XSCREENDUMP_NATIVE;
        }
    }
    std::fflush(stdout);
}

size_t Delivery(const std::string& out, const char* to, const char* event)
{
    const std::string arrow = std::string("---> ") + to + " addr";
    const std::string tail = std::string("[") + event + "]";
    for (size_t at = out.find(arrow); at != std::string::npos; at = out.find(arrow, at + 1))
    {
        const size_t end = out.find('\n', at);
        if (out.substr(at, end - at).find(tail) != std::string::npos)
        {
            return at;
        }
    }
    return std::string::npos;
}

struct Colour
{
    u32 count = 0;
    double cx = -1.0;
    double cy = -1.0;
};
template <class F>
Colour Find(const DemoCapture& c, u32 x0, u32 y0, u32 x1, u32 y1, F is)
{
    Colour out;
    double sx = 0.0;
    double sy = 0.0;
    for (u32 y = y0; y < y1 && y < c.height; y++)
    {
        for (u32 x = x0; x < x1 && x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            if (is(int(p >> 16), int(p >> 8 & 0xFF), int(p & 0xFF)))
            {
                out.count++;
                sx += x;
                sy += y;
            }
        }
    }
    if (out.count != 0)
    {
        out.cx = sx / out.count;
        out.cy = sy / out.count;
    }
    return out;
}
} // namespace

TEST(DemoDiscCompassChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "HW01.INI", 2 * kEndAt + 200, CompassHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscCompass, TheDiscShowsItsTextureAndTheBeadsOfThePostAndTheBoulder)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodisccompass");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscCompassChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("capture 1 at update"), std::string::npos) << shown;
    DemoCapture shot;
    ASSERT_TRUE(shot.Load(disc / DemoDumpName(0))) << shown;
    DemoCapture later;
    ASSERT_TRUE(later.Load(disc / DemoDumpName(1))) << shown;

    // The disc: centre (0.85, 0.8), radius 0.1 of the height, 0.075 of the
    // width.
    const double sx = shot.width / 640.0;
    const double sy = shot.height / 480.0;
    const u32 x0 = u32(sx * (544 - 48)), x1 = u32(sx * (544 + 48));
    const u32 y0 = u32(sy * (384 - 48)), y1 = u32(sy * (384 + 48));
    const u32 area = (x1 - x0) * (y1 - y0);
    const Colour blue = Find(shot, x0, y0, x1, y1, [](int r, int g, int b) { return b > 180 && r < 80 && g < 90; });
    const Colour white = Find(shot, x0, y0, x1, y1, [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; });
    const Colour green = Find(shot, x0, y0, x1, y1, [](int r, int g, int b) { return g > 200 && r < 80 && b < 80; });
    std::printf("disc %u of %u, white %u at %.0f,%.0f, green %u at %.0f,%.0f\n", blue.count, area, white.count,
                white.cx, white.cy, green.count, green.cx, green.cy);
    // The texture fills the disc but for the two beads.
    EXPECT_GT(blue.count, area * 8 / 10);
    EXPECT_GT(white.count, 40u);
    EXPECT_GT(green.count, 40u);
    // Both ahead of the figure, on the side of the screen where each
    // stands: the post (at -x) right of the centre as it is right of the
    // view, the boulder (at +x) left.
    EXPECT_GT(white.cx, sx * 544);
    EXPECT_LT(green.cx, sx * 544);
    EXPECT_LT(white.cy, sy * 384);
    EXPECT_LT(green.cy, sy * 384);
    // Outside the disc nothing of its blue.
    const Colour outside =
        Find(shot, 0, 0, x0, shot.height, [](int r, int g, int b) { return b > 180 && r < 80 && g < 90; });
    EXPECT_LT(outside.count, 50u);

    // The pie image (at 40, 300, 96 pixels square of the 640 x 480 screen)
    // at 0.375: the top-left quarter and the triangle from the centre down
    // the left edge to the bottom-left corner, nothing on the right.
    const auto px = [&](double x) { return u32(sx * x); };
    const auto py = [&](double y) { return u32(sy * y); };
    const auto yellow = [](int r, int g, int b) { return r > 200 && g > 170 && b < 80; };
    const u32 pieArea = (px(136) - px(40)) * (py(396) - py(300));
    const Colour pie = Find(shot, px(40), py(300), px(136), py(396), yellow);
    std::printf("pie %u of %u\n", pie.count, pieArea);
    EXPECT_NEAR(double(pie.count) / pieArea, 0.375, 0.03);
    EXPECT_GT(Find(shot, px(44), py(304), px(84), py(344), yellow).count, (px(84) - px(44)) * 38u);
    EXPECT_EQ(Find(shot, px(92), py(300), px(136), py(396), yellow).count, 0u);
    EXPECT_GT(Find(shot, px(42), py(370), px(50), py(390), yellow).count, 0u);
    EXPECT_EQ(Find(shot, px(80), py(385), px(86), py(396), yellow).count, 0u);

    // The endless strobe (at 160, 300): a band of its magenta that moves
    // up between the captures.
    const auto magenta = [](int r, int g, int b) { return r > 200 && b > 200 && g < 60; };
    const Colour band1 = Find(shot, px(160), py(280), px(256), py(400), magenta);
    const Colour band2 = Find(later, px(160), py(280), px(256), py(400), magenta);
    std::printf("strobe %u at %.0f then %u at %.0f\n", band1.count, band1.cy, band2.count, band2.cy);
    EXPECT_GT(band1.count, 200u);
    EXPECT_GT(band2.count, 200u);
    EXPECT_GT(std::abs(band2.cy - band1.cy), 10.0);

    EXPECT_NE(Delivery(out, "HW01 COMPASS", "On"), std::string::npos) << shown;
    EXPECT_NE(Delivery(out, "HW01 BOULDER BEAD", "TimerSet"), std::string::npos) << shown;
    EXPECT_NE(Delivery(out, "HW01 BOULDER BEAD", "Run"), std::string::npos) << shown;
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
