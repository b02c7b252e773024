// The whole program shows lightning in LB01, booted by its own configuration
// file (-ini=LB01.INI), in a child process on a fresh disc, the view held
// at the scene's camera marker. Two electric generators arc to their posts
// from the start; a lightning widget between two other posts is switched on
// and off by a pair of timers (on one second after the scene starts, off
// 1.5 s later, on again a second after that). The child prints where the
// segments show and whether the widget's bolt runs at each capture; the
// parent checks that pixels along each generator's segment take the arcs'
// blue-white and change between captures, and that the timed bolt's
// segment is yellow only while its bolt runs. A smoke emitter over a chimney
// puts out grey puffs that drift between captures.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zEGenerator.h"
#include "zGlobals.h"
#include "zLightning.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_LIGHTNING_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

// Updates from the scene's first (1/60 s each): the timed bolt runs from
// about 60 to 150 and from 210 on.
const int kShots[] = {40, 120, 132, 184};
constexpr int kEndAt = 200;

// A segment's points at a quarter, the half and three quarters, on screen.
void PrintSegment(const char* what, const xVec3& a, const xVec3& b)
{
    std::printf("segment %s", what);
    for (f32 t : {0.25f, 0.5f, 0.75f})
    {
        const xVec3 p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
        std::printf(" %.4f %.4f", DemoScreenCoord(p, true), DemoScreenRow(p));
    }
    std::printf("\n");
}

// Drawing starts this many updates before each capture.
constexpr int kShotLead = 8;

void LightningHook(const char* step)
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
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("LB01"))
    {
        return;
    }
    DemoSceneHoldMarkerView();
    for (int at : kShots)
    {
        if (sUpdates != at)
        {
            continue;
        }
        for (const char* name : {"LB01 GEN A", "LB01 GEN B"})
        {
            xBase* o = zSceneFindObject(xStrHash(name));
            if (o != nullptr && o->baseType == eBaseTypeEGenerator)
            {
                const zEGenerator* g = static_cast<const zEGenerator*>(o);
                PrintSegment(name[9] == 'A' ? "A" : "B", g->src_pos, g->dst_pos);
            }
        }
        xBase* w = zSceneFindObject(xStrHash("LB01 BOLT"));
        const bool on =
            w != nullptr && w->baseType == eBaseTypeLightning && static_cast<zLightningWidget*>(w)->l != nullptr;
        PrintSegment("BOLT", xVec3{2.0f, 1.5f, 3.0f}, xVec3{5.0f, 1.5f, 3.0f});
        PrintSegment("SMOKE", xVec3{0.0f, 2.2f, 4.5f}, xVec3{0.0f, 3.4f, 4.5f});
        std::printf("capture %d at update %d bolt %s\n", sShots++, sUpdates, on ? "on" : "off");
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    std::fflush(stdout);
}

struct Segment
{
    double col[3];
    double row[3];
};

struct Shot
{
    Segment a, b, bolt, smoke;
    bool on = false;
};

std::vector<Shot> Shots(const std::string& out)
{
    std::vector<Shot> shots;
    std::istringstream in(out);
    std::string line;
    Shot cur;
    while (std::getline(in, line))
    {
        char what[8] = {};
        Segment s{};
        int n = 0, u = 0;
        char state[8] = {};
        if (std::sscanf(line.c_str(), "segment %7s %lf %lf %lf %lf %lf %lf", what, &s.col[0], &s.row[0], &s.col[1],
                        &s.row[1], &s.col[2], &s.row[2]) == 7)
        {
            const std::string w = what;
            (w == "A" ? cur.a : w == "B" ? cur.b : w == "BOLT" ? cur.bolt : cur.smoke) = s;
        }
        else if (std::sscanf(line.c_str(), "capture %d at update %d bolt %7s", &n, &u, state) == 3)
        {
            cur.on = std::string(state) == "on";
            shots.push_back(cur);
            cur = Shot{};
        }
    }
    return shots;
}

bool BlueWhite(unsigned p)
{
    const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return b > 90 && b > r + 25 && g > 60;
}

bool Yellow(unsigned p)
{
    const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return r > 90 && g > 80 && r > b + 40;
}

bool Grey(unsigned p)
{
    const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    const int lo = std::min(r, std::min(g, b)), hi = std::max(r, std::max(g, b));
    return lo > 45 && hi - lo < 14;
}

// The pixels of a colour within 0.04 of a segment's three points, and a
// mask of them.
template <class F>
u32 Around(const DemoCapture& c, const Segment& s, F is, std::vector<bool>* mask = nullptr)
{
    u32 n = 0;
    if (mask != nullptr)
    {
        mask->assign(size_t(c.width) * c.height, false);
    }
    for (int k = 0; k < 3; k++)
    {
        const int x0 = int((s.col[k] - 0.04) * c.width), x1 = int((s.col[k] + 0.04) * c.width);
        const int y0 = int((s.row[k] - 0.04) * c.height), y1 = int((s.row[k] + 0.04) * c.height);
        for (int y = y0 < 0 ? 0 : y0; y < y1 && y < int(c.height); y++)
        {
            for (int x = x0 < 0 ? 0 : x0; x < x1 && x < int(c.width); x++)
            {
                if (is(c.Pixel(u32(x), u32(y))))
                {
                    n++;
                    if (mask != nullptr)
                    {
                        (*mask)[size_t(y) * c.width + x] = true;
                    }
                }
            }
        }
    }
    return n;
}
} // namespace

TEST(DemoDiscLightningChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "LB01.INI", kEndAt + 200, LightningHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscLightning, ArcsFlickerTheTimedBoltShowsOnlyWhileOnAndTheChimneySmokeDrifts)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodisclightning");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscLightningChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    const std::vector<Shot> shots = Shots(out);
    ASSERT_EQ(shots.size(), 4u) << shown;

    DemoCapture shot[4];
    for (size_t i = 0; i < 4; i++)
    {
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(i))) << shown;
    }
    // The timed bolt: off at the first and last captures, on between.
    EXPECT_FALSE(shots[0].on);
    EXPECT_TRUE(shots[1].on);
    EXPECT_TRUE(shots[2].on);
    EXPECT_FALSE(shots[3].on);

    for (size_t i = 0; i < 4; i++)
    {
        const u32 a = Around(shot[i], shots[i].a, BlueWhite);
        const u32 b = Around(shot[i], shots[i].b, BlueWhite);
        const u32 y = Around(shot[i], shots[i].bolt, Yellow);
        std::printf("capture %zu: arc A %u arc B %u bolt %u (%s)\n", i, a, b, y, shots[i].on ? "on" : "off");
        EXPECT_GT(a, 40u) << i;
        EXPECT_GT(b, 40u) << i;
        if (shots[i].on)
        {
            EXPECT_GT(y, 40u) << i;
        }
        else
        {
            EXPECT_LT(y, 5u) << i;
        }
    }
    // The arcs wander and flicker: their pixels move between two captures.
    for (const Segment Shot::*seg : {&Shot::a, &Shot::b})
    {
        std::vector<bool> m1, m2;
        Around(shot[1], shots[1].*seg, BlueWhite, &m1);
        Around(shot[2], shots[2].*seg, BlueWhite, &m2);
        u32 differ = 0;
        for (size_t k = 0; k < m1.size(); k++)
        {
            differ += m1[k] != m2[k] ? 1u : 0u;
        }
        std::printf("arc pixels that changed: %u\n", differ);
        EXPECT_GT(differ, 20u);
    }
    // The chimney's smoke: grey puffs over the dark backdrop above it,
    // drifting between captures.
    for (size_t i = 0; i < 4; i++)
    {
        const u32 grey = Around(shot[i], shots[i].smoke, Grey);
        std::printf("capture %zu: smoke %u\n", i, grey);
        EXPECT_GT(grey, 150u) << i;
    }
    {
        std::vector<bool> m1, m2;
        Around(shot[1], shots[1].smoke, Grey, &m1);
        Around(shot[2], shots[2].smoke, Grey, &m2);
        u32 differ = 0;
        for (size_t k = 0; k < m1.size(); k++)
        {
            differ += m1[k] != m2[k] ? 1u : 0u;
        }
        std::printf("smoke pixels that changed: %u\n", differ);
        EXPECT_GT(differ, 30u);
    }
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
