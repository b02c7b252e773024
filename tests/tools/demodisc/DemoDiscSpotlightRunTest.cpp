// The whole program watches for the figure with LZ01's spotlight, booted by
// its own configuration file (-ini=LZ01.INI), in a child process on a fresh
// disc. The light hangs on a post and looks down at a mark on the floor;
// its links switch the level light LZ01 LAMP on when the hero enters the
// cone and off when he leaves. The run puts the figure into the cone, then
// beside it: the log holds the light's enter triple and the lamp's On, then
// the exit triple and the lamp's Off, each once, and the lamp is on while
// the figure stands in the cone and off after. Captures show the cone's
// aura outshining the floor, and the lamp lighting its (lit) box yellow
// only while the figure stands in the cone.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "HostSettings.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xScreenDump.h"
#include "xLight.h"
#include "xString.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_SPOTLIGHT_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
int sChecks = 0;

constexpr int kInAt = 20;  // into the cone
constexpr int kOutAt = 70; // beside it
constexpr int kEndAt = 110;
const int kChecks[] = {kOutAt - 5, kEndAt - 5};

void SpotHook(const char* step)
{
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("LZ01"))
    {
        return;
    }
    g_dbdisp_stdlog = 1;
    zPlayer* player = DemoPlayer();
    if (player == nullptr)
    {
        return;
    }
    if (sUpdates == kInAt)
    {
        std::printf("figure into the cone\n");
        player->LoadCheckPointB(xVec3{3.3f, 0.0f, -5.0f}, 0.0f);
    }
    if (sUpdates == kOutAt)
    {
        std::printf("figure out of the cone\n");
        player->LoadCheckPointB(xVec3{-0.5f, 0.0f, -5.0f}, 0.0f);
    }
    for (int at : kChecks)
    {
        if (sUpdates == at)
        {
            const auto* lamp = static_cast<const xLight*>(zSceneFindObject(xStrHash("LZ01 LAMP")));
            std::printf("lamp %s at check %d\n", lamp != nullptr && (lamp->flags & f_XLIGHT_ON) != 0 ? "on" : "off",
                        sChecks);
            std::printf("check %d at update %d\n", sChecks++, sUpdates);
            gScreenDump = XSCREENDUMP_NATIVE;
        }
    }
    std::fflush(stdout);
}

// Lines of the log that deliver `event` to `to`, and where the first is.
struct Deliveries
{
    int count = 0;
    size_t first = std::string::npos;
};
Deliveries Delivered(const std::string& out, const char* to, const char* event)
{
    Deliveries d;
    const std::string arrow = std::string("---> ") + to + " addr";
    const std::string tail = std::string("[") + event + "]";
    for (size_t at = out.find(arrow); at != std::string::npos; at = out.find(arrow, at + 1))
    {
        const size_t end = out.find('\n', at);
        if (out.substr(at, end - at).find(tail) != std::string::npos)
        {
            d.first = d.count == 0 ? at : d.first;
            d.count++;
        }
    }
    return d;
}
struct Shot
{
    u32 white = 0;
    u32 top = ~0u;
    u32 bottom = 0;
    double whiteMean = 0.0;
    double floorMedian = 0.0;
    u32 yellow = 0;
};
// Near-white pixels (the aura), yellow ones (the level light's colour) and
// the median brightness of the bottom rows (the floor before the figure).
Shot Measure(const DemoCapture& c)
{
    Shot s;
    double sum = 0.0;
    std::vector<int> floor;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            const int lo = std::min(r, std::min(g, b)), hi = std::max(r, std::max(g, b));
            if (lo > 180 && hi - lo < 70)
            {
                s.white++;
                sum += r + g + b;
                s.top = std::min(s.top, y);
                s.bottom = std::max(s.bottom, y);
            }
            if (r > 60 && g * 4 > r * 3 && b * 2 < g)
            {
                s.yellow++;
            }
            if (y + 40 >= c.height)
            {
                floor.push_back(r + g + b);
            }
        }
    }
    s.whiteMean = s.white != 0 ? sum / s.white : 0.0;
    if (!floor.empty())
    {
        std::nth_element(floor.begin(), floor.begin() + floor.size() / 2, floor.end());
        s.floorMedian = floor[floor.size() / 2];
    }
    return s;
}
} // namespace

TEST(DemoDiscSpotlightChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "LZ01.INI", 2 * kEndAt + 200, SpotHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscSpotlight, TheConeSwitchesTheLampWhileTheFigureStandsInIt)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscspot");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscSpotlightChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("check 1 at update"), std::string::npos) << shown;

    const size_t in = out.find("figure into the cone");
    const size_t outAt = out.find("figure out of the cone");
    ASSERT_NE(in, std::string::npos);
    ASSERT_NE(outAt, std::string::npos);
    const Deliveries enter = Delivered(out, "LZ01 SPOT", "EnterWix");
    const Deliveries any = Delivered(out, "LZ01 SPOT", "EnterAny");
    const Deliveries exit = Delivered(out, "LZ01 SPOT", "ExitWix");
    const Deliveries on = Delivered(out, "LZ01 LAMP", "On");
    const Deliveries off = Delivered(out, "LZ01 LAMP", "Off");
    EXPECT_EQ(enter.count, 1) << shown;
    EXPECT_EQ(any.count, 1);
    EXPECT_EQ(exit.count, 1);
    EXPECT_EQ(on.count, 1);
    EXPECT_EQ(off.count, 1);
    EXPECT_GT(enter.first, in);
    EXPECT_LT(enter.first, outAt);
    EXPECT_LT(enter.first, on.first);
    EXPECT_GT(exit.first, outAt);
    EXPECT_LT(exit.first, off.first);

    // The lamp is on while the figure stands in the cone, off after.
    EXPECT_NE(out.find("lamp on at check 0"), std::string::npos) << shown;
    EXPECT_NE(out.find("lamp off at check 1"), std::string::npos) << shown;

    DemoCapture shot[2];
    for (size_t i = 0; i < 2; i++)
    {
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(i))) << shown;
    }
    // The cone's aura: a long streak of near-white from the lamp head down
    // to the floor (a flare alone is a small square), far brighter than
    // the floor. The level light lights the lamp box (and the figure)
    // yellow while the figure stands in the cone, not after.
    for (size_t i = 0; i < 2; i++)
    {
        const Shot s = Measure(shot[i]);
        std::printf("shot %zu: %u white pixels, rows %u..%u, mean %.0f; floor %.0f; %u yellow\n", i, s.white, s.top,
                    s.bottom, s.whiteMean, s.floorMedian, s.yellow);
        EXPECT_GT(s.white, 1500u) << i;
        EXPECT_GT(s.bottom - s.top, shot[i].height * 0.1) << i;
        EXPECT_GT(s.whiteMean, 2.0 * s.floorMedian) << i;
    }
    const Shot lit = Measure(shot[0]), dark = Measure(shot[1]);
    EXPECT_GT(lit.yellow, 4 * (dark.yellow + 50));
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
