// The whole program bursts a crate in LB01 (booted by -ini=LB01.INI, in a
// child process on a fresh disc, the view held at the scene's camera
// marker): two seconds after the scene starts a timer launches the crate's
// burst, a spray, a pop, a shockwave, smoke puffs and three goo drops. The
// child prints where each drop is and what it does at each capture; the
// parent checks that the splats' green pixels lie on the floor below the
// horizon around the drops' resting points once they stick, that they
// shrink while fading and that nothing of them is left at the end.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zGlobals.h"
#include "zScene.h"
#include "zShrapnel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_CRATEBURST_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

// Updates from the scene's first (1/60 s each): the burst comes at about
// 120; the drops stick by 200, shrink from about 240 and are gone by 470.
const int kShots[] = {220, 360, 490};
constexpr int kEndAt = 500;
// Only the captured frames are drawn, each from this many updates before.
constexpr int kDrawLead = 8;

void PrintGoo()
{
    zFrag* f = zFrag_FirstLive(eFragGoo);
    while (f != nullptr && f->prev != nullptr && f->prev->type == eFragGoo)
    {
        f = f->prev;
    }
    for (; f != nullptr && f->type == eFragGoo; f = f->next)
    {
        const zFragGoo& g = f->info.goo;
        std::printf("goo %d %.4f %.4f %.4f %.4f %.4f\n", int(g.state), g.currentPosition.y,
                    DemoScreenCoord(g.currentPosition, true), DemoScreenRow(g.currentPosition),
                    g.splatModel ? g.splatModel->Scale[0] : 0.0f, g.N.y);
    }
}

void BurstHook(const char* step)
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
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("LB01"))
    {
        return;
    }
    DemoSceneHoldMarkerView();
    bool draw = false;
    for (int at : kShots)
    {
        draw = draw || (sUpdates >= at - kDrawLead && sUpdates <= at);
    }
    DemoDraw(draw);
    for (int at : kShots)
    {
        if (sUpdates != at)
        {
            continue;
        }
        PrintGoo();
        std::printf("horizon %.4f\n", DemoScreenRow(xVec3{1.5f, 2.0f, 1.0f}));
        std::printf("capture %d at update %d\n", sShots++, sUpdates);
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    std::fflush(stdout);
}

struct Goo
{
    int state;
    double y, col, row, scale, ny;
};

struct Shot
{
    std::vector<Goo> goo;
    double horizon = 0.5;
};

std::vector<Shot> Shots(const std::string& out)
{
    std::vector<Shot> shots;
    std::istringstream in(out);
    std::string line;
    Shot cur;
    while (std::getline(in, line))
    {
        Goo g{};
        int n = 0, u = 0;
        double h = 0;
        if (std::sscanf(line.c_str(), "goo %d %lf %lf %lf %lf %lf", &g.state, &g.y, &g.col, &g.row, &g.scale, &g.ny) ==
            6)
        {
            cur.goo.push_back(g);
        }
        else if (std::sscanf(line.c_str(), "horizon %lf", &h) == 1)
        {
            cur.horizon = h;
        }
        else if (std::sscanf(line.c_str(), "capture %d at update %d", &n, &u) == 2)
        {
            shots.push_back(cur);
            cur = Shot{};
        }
    }
    return shots;
}

bool SplatGreen(unsigned p)
{
    const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return g > 110 && g > r + 60 && g > b + 60;
}

struct Count
{
    u32 all = 0;
    u32 aboveHorizon = 0;
    u32 nearDrops = 0;
};

Count Greens(const DemoCapture& c, const Shot& s)
{
    Count n;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            if (!SplatGreen(c.Pixel(x, y)))
            {
                continue;
            }
            n.all++;
            const double col = (x + 0.5) / c.width, row = (y + 0.5) / c.height;
            n.aboveHorizon += row < s.horizon ? 1u : 0u;
            for (const Goo& g : s.goo)
            {
                if (std::abs(col - g.col) < 0.12 && std::abs(row - g.row) < 0.12)
                {
                    n.nearDrops++;
                    break;
                }
            }
        }
    }
    return n;
}
} // namespace

TEST(DemoDiscCrateBurstChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "LB01.INI", kEndAt + 200, BurstHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscCrateBurst, GooSplatsLieOnTheFloorAndShrinkAway)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscburst");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscCrateBurstChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    const std::vector<Shot> shots = Shots(out);
    ASSERT_EQ(shots.size(), 3u) << shown;
    DemoCapture shot[3];
    for (size_t i = 0; i < 3; i++)
    {
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(i))) << shown;
    }
    // Stuck: every drop rests on the floor (its centre 0.1 over it, the
    // surface facing up), its splat green below the horizon around it.
    ASSERT_EQ(shots[0].goo.size(), 3u) << shown;
    for (const Goo& g : shots[0].goo)
    {
        EXPECT_NE(g.state, int(ezGooState_Fly)) << shown;
        EXPECT_NEAR(g.y, 0.1, 0.05) << shown;
        EXPECT_NEAR(g.ny, 1.0, 0.01) << shown;
        EXPECT_GT(g.row, shots[0].horizon) << shown;
    }
    const Count a = Greens(shot[0], shots[0]);
    const Count b = Greens(shot[1], shots[1]);
    const Count c = Greens(shot[2], shots[2]);
    std::printf("splat pixels: stuck %u (near drops %u, above the horizon %u), fading %u, at the end %u\n", a.all,
                a.nearDrops, a.aboveHorizon, b.all, c.all);
    EXPECT_GT(a.all, 60u);
    EXPECT_EQ(a.aboveHorizon, 0u);
    EXPECT_GT(a.nearDrops, a.all * 9 / 10);
    // Fading: smaller on the floor, then gone with their frags.
    ASSERT_EQ(shots[1].goo.size(), 3u) << shown;
    for (const Goo& g : shots[1].goo)
    {
        EXPECT_EQ(g.state, int(ezGooState_Fade)) << shown;
        EXPECT_LT(g.scale, 0.8) << shown;
    }
    EXPECT_GT(b.all, 0u);
    EXPECT_LT(b.all, a.all * 7 / 10);
    EXPECT_EQ(b.aboveHorizon, 0u);
    EXPECT_TRUE(shots[2].goo.empty()) << shown;
    EXPECT_LT(c.all, 5u);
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
