// The whole program rolls the credits in MC01, booted by its own
// configuration file (-ini=MC01.INI), in a child process on a fresh disc:
// the scene's dispatcher starts its scrambled roll as the scene begins.
// Between two captures the yellow title of the roll moves up the screen
// by the roll's scroll (a tenth of the screen a second); later the cyan
// picture of the roll's last hunk shows. The roll's development print of
// its clock tells how far it ran between the captures.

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

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_CREDITS_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

// Captures in updates from the scene's first: the title twice, and the
// picture, which shows from 4.5 s of the roll.
const int kShots[] = {80, 140, 320};
constexpr int kEndAt = 340;

// Only the dumped frames are drawn, each from this many updates before
// (the roll's place is worked out from its clock each frame).
constexpr int kDrawLead = 6;

void CreditsHook(const char* step)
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
    bool draw = false;
    for (int at : kShots)
    {
        draw = draw || (sUpdates >= at - kDrawLead && sUpdates <= at);
    }
    DemoDraw(draw);
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("MC01"))
    {
        return;
    }
    g_dbdisp_stdlog = 1;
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

struct Colour
{
    u32 count = 0;
    double cy = -1.0;
};
template <class F>
Colour Find(const DemoCapture& c, F is)
{
    Colour out;
    double sy = 0.0;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            if (is(int(p >> 16), int(p >> 8 & 0xFF), int(p & 0xFF)))
            {
                out.count++;
                sy += y;
            }
        }
    }
    if (out.count != 0)
    {
        out.cy = sy / out.count;
    }
    return out;
}

// The roll's clock at capture `k`: the first time it prints after the
// capture is asked for (the frame that is captured), -1 when none.
double RollTime(const std::string& out, int k)
{
    const size_t at = out.find("capture " + std::to_string(k) + " at update");
    const size_t t = at == std::string::npos ? at : out.find("credits time", at);
    return t == std::string::npos ? -1.0 : std::atof(out.c_str() + t + 12);
}

bool Yellow(int r, int g, int b)
{
    return r > 200 && g > 170 && b < 90;
}
bool Cyan(int r, int g, int b)
{
    return r < 60 && g > 180 && b > 180;
}
} // namespace

TEST(DemoDiscCreditsChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "MC01.INI", kEndAt + 200, CreditsHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscCredits, TheRollsTitleMovesUpAndItsPictureShows)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, " (the roll's clock is a development print)");
    const std::filesystem::path disc = FreshRunFolder("demodisccredits");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscCreditsChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("capture 2 at update"), std::string::npos) << shown;

    DemoCapture shot[3];
    for (size_t i = 0; i < 3; i++)
    {
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(i))) << shown;
    }
    const Colour a = Find(shot[0], Yellow);
    const Colour b = Find(shot[1], Yellow);
    std::printf("title %u pixels at y %.1f, then %u at y %.1f of %u\n", a.count, a.cy, b.count, b.cy, shot[0].height);
    ASSERT_GT(a.count, 100u);
    ASSERT_GT(b.count, 100u);
    // The title scrolls a tenth of the screen up each second of the roll.
    const double t0 = RollTime(out, 0);
    const double t1 = RollTime(out, 1);
    ASSERT_GT(t0, 0.0) << shown;
    ASSERT_GT(t1, t0) << shown;
    const double expected = 0.1 * (t1 - t0) * shot[0].height;
    std::printf("roll at %.2f s and %.2f s: %.1f pixels up expected\n", t0, t1, expected);
    EXPECT_NEAR(a.cy - b.cy, expected, 0.1 * expected);
    const Colour logo = Find(shot[2], Cyan);
    std::printf("picture %u pixels\n", logo.count);
    EXPECT_GT(logo.count, 500u);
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
