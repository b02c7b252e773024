// The whole program plans a heist in HE01, booted by its own configuration
// file (-ini=HE01.INI), in a child process on a fresh disc. The figure
// starts in the lookout's volume; the pad takes the lookout (X), turns the
// view with the second stick (which makes the receiver switch the
// distraction point on), selects the other gang member (up), commands its
// walk (A), then leaves the lookout and starts the distraction (X, the
// context button, also leaves a lookout). The captures show the overview
// filled by the yard with the open paths' ribbons (yellow for the selected
// one, green for the others) and the commanded member's magenta moving
// along its path; the event log holds the lookout's start at its receiver
// before the lookout's own link, an arrival at each point of the walked
// path and the guard's distraction.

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
#include "zPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_HEIST_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

// The script in updates from the scene's first update.
constexpr int kPadAt = 20;
constexpr int kTakeAt = 40;      // X: the lookout
constexpr int kTurnAt = 120;     // second stick right: the view turns
constexpr int kSelectAt = 160;   // up: the other gang member
constexpr int kCommandAt = 190;  // A: walk
constexpr int kDistractAt = 350; // X: leaves the lookout, starts the distraction
constexpr int kEndAt = 580;
// Captures: the overview before the walk, and twice during it.
const int kShots[] = {kSelectAt - 8, kCommandAt + 50, kCommandAt + 140};
// Only the captured frames are drawn, each from this many updates before.
constexpr int kDrawLead = 8;

void HeistHook(const char* step)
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
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("HE01"))
    {
        return;
    }
    g_dbdisp_stdlog = 1;
    if (sUpdates == 1)
    {
        DemoInputScript s;
        s.At(kTakeAt, "pad0 btn=X").At(kTakeAt + 4, "pad0 btn=");
        s.At(kTurnAt, "pad0 sub=80,0").At(kTurnAt + 12, "pad0 sub=0,0");
        s.At(kSelectAt, "pad0 btn=UP").At(kSelectAt + 4, "pad0 btn=");
        s.At(kCommandAt, "pad0 btn=A").At(kCommandAt + 4, "pad0 btn=");
        s.At(kDistractAt, "pad0 btn=X").At(kDistractAt + 4, "pad0 btn=");
        s.Set("heist run");
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(DemoPlayer());
    }
    bool draw = false;
    for (int at : kShots)
    {
        if (sUpdates == at)
        {
            std::printf("capture %d at update %d\n", sShots++, sUpdates);
            gScreenDump = XSCREENDUMP_NATIVE;
        }
        draw = draw || (sUpdates >= at - kDrawLead && sUpdates <= at);
    }
    DemoDraw(draw);
    std::fflush(stdout);
}

// In the child: the disc with HE01.INI as the data folder has it, run the
// way the program's command line -ini=HE01.INI asks.
void RunHe01(const std::string& disc)
{
    ProgramDiscPlayIni(disc, "HE01.INI", kEndAt + 200, HeistHook);
}

// The first line of the log that delivers `event` to `to`, or npos.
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

// Pixels of one colour over the whole capture, and their centre.
struct Colour
{
    u32 count = 0;
    double cx = -1.0;
    double cy = -1.0;
};
template <class F>
Colour Find(const DemoCapture& c, F is)
{
    Colour out;
    double sx = 0.0;
    double sy = 0.0;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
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

bool Yellow(int r, int g, int b)
{
    return r > 200 && g > 200 && b < 80;
}
bool Green(int r, int g, int b)
{
    return g > 200 && r < 80 && b < 80;
}
bool Magenta(int r, int g, int b)
{
    return r > 150 && b > 150 && g < 80;
}
} // namespace

TEST(DemoDiscHeistChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    RunHe01(folder);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscHeist, TheLookoutShowsThePathsAndTheCommandedMemberWalksItsPath)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodischeist");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscHeistChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("capture 2 at update"), std::string::npos) << shown;

    DemoCapture shot[3];
    for (size_t i = 0; i < 3; i++)
    {
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(i))) << shown;
    }
    // The overview: the yard's checker floor fills the lower half, the
    // ribbons of the open paths lie on it.
    const DemoMean floor = DemoRegionMean(shot[0], 0.0, 0.5, 1.0, 1.0);
    EXPECT_GT(floor.r + floor.g + floor.b, 60.0);
    const Colour yellow = Find(shot[0], Yellow);
    const Colour green = Find(shot[0], Green);
    std::printf("yellow %u at %.0f,%.0f green %u at %.0f,%.0f\n", yellow.count, yellow.cx, yellow.cy, green.count,
                green.cx, green.cy);
    EXPECT_GT(yellow.count, 200u);
    EXPECT_GT(green.count, 600u);

    // The commanded member (magenta) walks along its path between the
    // captures, across the picture.
    const Colour m1 = Find(shot[1], Magenta);
    const Colour m2 = Find(shot[2], Magenta);
    std::printf("magenta %u at %.0f,%.0f then %u at %.0f,%.0f\n", m1.count, m1.cx, m1.cy, m2.count, m2.cx, m2.cy);
    ASSERT_GT(m1.count, 20u);
    ASSERT_GT(m2.count, 20u);
    EXPECT_GT(std::abs(m2.cx - m1.cx), 40.0);

    // The log: the receiver hears the start before the lookout's own link
    // fires; the member arrives at each point of its path; the guard is
    // distracted.
    const size_t start = Delivery(out, "HE01 RECEIVER", "HeistLookoutStart");
    const size_t own = Delivery(out, "HE01 LOOKOUT COUNT", "Increment");
    ASSERT_NE(start, std::string::npos) << shown;
    ASSERT_NE(own, std::string::npos) << shown;
    EXPECT_LT(start, own);
    for (const char* point : {"HE01 P2 A", "HE01 P2 B", "HE01 P2 C"})
    {
        EXPECT_NE(Delivery(out, point, "Arrive"), std::string::npos) << point;
    }
    EXPECT_NE(Delivery(out, "HE01 WATCH", "Distracted"), std::string::npos) << shown;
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
