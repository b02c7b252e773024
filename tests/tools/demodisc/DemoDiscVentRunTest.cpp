// The whole program runs the vent test scene VT01, booted by its own
// configuration file (-ini=VT01.INI), in a child process on a fresh disc.
// Its vent runs its timer (idle 2 s, warning 1 s, blast 0.5 s) with a
// boulder resting on it. The child prints the vent's phase and the
// boulder's height every update and captures the picture in the idle phase
// and in the blast. The log holds the vent's own phase events in order;
// the boulder rises in the blast and falls back after it; the blast's red
// puffs cover more of the picture than the idle's grey ones. Later the
// figure is put into the trigger beside its walk, which starts the flame
// thrower whose jet crosses the walk there: the figure is hurt from then
// on, and not before. A timer starts the water hose across the walkway
// 5.7 s into the scene: its cards show blue over the dark far floor, and
// the figure, put into the stream, is pushed along it.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xEntBoulder.h"
#include "xScreenDump.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zVent.h"
#include "zWaterhoseMgr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_VENT_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;
int sCaptureIdleAt = -1;
int sCaptureBlastAt = -1;
constexpr int kEndAt = 500; // two cycles of 3.5 s at 60 updates a second, and a little
constexpr int kPadAt = 20;
constexpr int kFlameAt = 240; // the figure into the flame thrower's trigger
constexpr int kHoseAt = 390;  // the figure into the stream (the timer starts it about update 342)

// Drawing starts this many updates before each capture.
constexpr int kShotLead = 8;

void VentHook(const char* step)
{
    if (sUpdates == 0)
    {
        DemoDraw(false);
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("VT01"))
    {
        return;
    }
    g_dbdisp_stdlog = 1;
    const xBase* v = zSceneFindObject(xStrHash("VT01 VENT"));
    const xBase* b = zSceneFindObject(xStrHash("VT01 BOULDER"));
    if (v == nullptr || v->baseType != eBaseTypeVent || b == nullptr || b->baseType != eBaseTypeBoulder)
    {
        std::printf("vent run: no vent or boulder\n");
        return;
    }
    zPlayer* player = DemoPlayer();
    if (player != nullptr && sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(player);
    }
    if (player != nullptr && sUpdates == kFlameAt)
    {
        std::printf("vent run: into the trigger\n");
        player->LoadCheckPointB(xVec3{0.0f, 0.0f, -3.5f}, 0.0f);
    }
    if (player != nullptr && sUpdates == kHoseAt)
    {
        std::printf("vent run: into the stream\n");
        player->LoadCheckPointB(xVec3{-1.0f, 0.0f, 2.0f}, 0.0f);
    }
    if (const xBase* hb = zSceneFindObject(xStrHash("VT01 HOSE")))
    {
        const zWaterhose* h = zWaterhoseMgr::Get(static_cast<const zWaterhoseWidget*>(hb)->waterhose);
        if (h != nullptr)
        {
            std::printf("hose update %d length %.2f culled %d shown %d\n", sUpdates, h->crossCardMesh.segmentLength,
                        h->isCulled, h->doRender);
        }
    }
    if (player != nullptr)
    {
        const xVec3 at = player->frame != nullptr ? player->frame->mat.pos : xVec3{};
        std::printf("figure update %d damage %d at %.3f %.3f %.3f\n", sUpdates, s32(player->playStats.damageTaken),
                    at.x, at.y, at.z);
    }
    const zVent& vent = *static_cast<const zVent*>(v);
    const xEntBoulder& boulder = *static_cast<const xEntBoulder*>(b);
    std::printf("vent update %d state %d boulder %.3f\n", sUpdates, s32(vent.state),
                boulder.model != nullptr ? boulder.model->Mat->pos.y : -99.0f);
    // One capture late in the first idle phase, one in the middle of the
    // first blast.
    if (sCaptureIdleAt < 0 && sUpdates == 80 && vent.state == eVentStateIdle)
    {
        sCaptureIdleAt = sUpdates;
        std::printf("capture %d at update %d\n", sShots++, sUpdates);
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    static int blastFrames = 0;
    blastFrames = vent.state == eVentStateDamage ? blastFrames + 1 : 0;
    // Only the captured frames are drawn, each from a few updates before it:
    // the idle's, the blast's (its 16th update) and the hose's.
    auto near = [](int at) { return sUpdates >= at - kShotLead && sUpdates <= at; };
    DemoDraw(near(80) || near(kHoseAt - 6) || (sCaptureBlastAt < 0 && blastFrames >= 16 - kShotLead));
    if (sCaptureBlastAt < 0 && blastFrames == 16)
    {
        sCaptureBlastAt = sUpdates;
        std::printf("capture %d at update %d\n", sShots++, sUpdates);
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    // One capture of the running hose, before the figure steps in.
    if (sUpdates == kHoseAt - 6)
    {
        std::printf("capture %d at update %d\n", sShots++, sUpdates);
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    if (sUpdates == kEndAt)
    {
        std::printf("vent run: done\n");
    }
    std::fflush(stdout);
}

struct Sample
{
    int update;
    int state;
    double y;
};

std::vector<Sample> Samples(const std::string& out)
{
    std::vector<Sample> s;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
    {
        Sample x{};
        if (std::sscanf(line.c_str(), "vent update %d state %d boulder %lf", &x.update, &x.state, &x.y) == 3)
        {
            s.push_back(x);
        }
    }
    return s;
}

// Pixels of the blast's red puffs over the pale floor (the figure's
// orange has no blue).
u32 Reddish(const DemoCapture& c)
{
    u32 n = 0;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            n += r > 200 && r > g + 80 && b > 50 ? 1u : 0u;
        }
    }
    return n;
}
// Pixels of the hose's blue cards (added to the dark far floor); the
// boulder's cyan is in every capture.
u32 Bluish(const DemoCapture& c)
{
    u32 n = 0;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            n += b > r + 40 && b > g + 20 ? 1u : 0u;
        }
    }
    return n;
}
} // namespace

TEST(DemoDiscVentChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "VT01.INI", kEndAt + 200, VentHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscVent, TheVentLiftsTheBoulderTheFlameThrowerHurtsAndTheHosePushes)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscvent");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscVentChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("vent run: done"), std::string::npos) << shown;

    // The phases: idle, then warning after about 2 s, the blast 1 s later,
    // idle again 0.5 s after that; twice.
    const std::vector<Sample> s = Samples(out);
    ASSERT_GE(s.size(), size_t(kEndAt)) << shown;
    std::vector<Sample> changes;
    for (size_t i = 1; i < s.size(); i++)
    {
        if (s[i].state != s[i - 1].state)
        {
            changes.push_back(s[i]);
        }
    }
    ASSERT_GE(changes.size(), 5u) << shown;
    const int expected[] = {1, 2, 0, 1, 2};
    for (size_t i = 0; i < 5; i++)
    {
        EXPECT_EQ(changes[i].state, expected[i]) << i;
    }
    EXPECT_NEAR(changes[0].update - s[0].update, 120, 4);
    EXPECT_NEAR(changes[1].update - changes[0].update, 60, 2);
    EXPECT_NEAR(changes[2].update - changes[1].update, 30, 2);
    EXPECT_NEAR(changes[3].update - changes[2].update, 120, 2);

    // The boulder rests on the vent until the blast, rises in it and comes
    // back down.
    const double rest = s[size_t(changes[1].update - s[0].update - 1)].y;
    double top = rest;
    for (const Sample& x : s)
    {
        if (x.update >= changes[1].update && x.update < changes[2].update + 60)
        {
            top = std::max(top, x.y);
        }
    }
    std::printf("boulder rests at %.3f, rises to %.3f\n", rest, top);
    EXPECT_GT(top, rest + 0.5);
    const double after = s[size_t(changes[3].update - s[0].update - 1)].y;
    EXPECT_NEAR(after, rest, 0.2);

    // The event log: the vent's timer sends its phase events to itself.
    const size_t warn = out.find("VT01 VENT addr");
    ASSERT_NE(warn, std::string::npos) << shown;
    EXPECT_NE(out.find("[VentSetStateWarn]"), std::string::npos) << shown;
    EXPECT_NE(out.find("[VentSetStateDamage]"), std::string::npos) << shown;
    EXPECT_NE(out.find("[VentSetStateIdle]"), std::string::npos) << shown;

    // The flame thrower: started by the trigger once the figure is in it,
    // and its jet hurts the figure there.
    int hurtBefore = -1, hurtAfter = -1;
    {
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
        {
            int u = 0, d = 0;
            if (std::sscanf(line.c_str(), "figure update %d damage %d", &u, &d) == 2)
            {
                (u < kFlameAt ? hurtBefore : hurtAfter) = d;
            }
        }
    }
    const size_t placed = out.find("vent run: into the trigger");
    const size_t started = out.find("---> VT01 FLAME THROWER addr");
    ASSERT_NE(placed, std::string::npos) << shown;
    ASSERT_NE(started, std::string::npos) << shown;
    EXPECT_LT(placed, started);
    EXPECT_NE(out.find("[FlamethrowerStart]", started), std::string::npos) << shown;
    std::printf("figure damage: %d before the trigger, %d at the end\n", hurtBefore, hurtAfter);
    EXPECT_EQ(hurtBefore, 0);
    EXPECT_GT(hurtAfter, 0);

    // The hose: the timer starts it, grown to its length before the figure
    // is put into the stream, which pushes the figure along it (+x).
    const size_t hoseStart = out.find("[WaterhoseStart]");
    const size_t grown = out.find("length 2.00 culled 0 shown 1");
    const size_t intoStream = out.find("vent run: into the stream");
    ASSERT_NE(hoseStart, std::string::npos) << shown;
    ASSERT_NE(grown, std::string::npos) << shown;
    ASSERT_NE(intoStream, std::string::npos) << shown;
    EXPECT_LT(hoseStart, grown);
    EXPECT_LT(grown, intoStream);
    double placedX = 1e9, lastX = -1e9;
    {
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
        {
            int u = 0, d = 0;
            double x = 0, y = 0, z = 0;
            if (std::sscanf(line.c_str(), "figure update %d damage %d at %lf %lf %lf", &u, &d, &x, &y, &z) == 5)
            {
                if (u == kHoseAt + 1)
                {
                    placedX = x;
                }
                if (u > kHoseAt)
                {
                    lastX = x;
                }
            }
        }
    }
    std::printf("figure in the stream: x %.3f, then %.3f\n", placedX, lastX);
    EXPECT_GT(lastX, placedX + 1.0);

    // The blast's red puffs over the idle's grey.
    ASSERT_NE(out.find("capture 1 at update"), std::string::npos) << shown;
    DemoCapture idle, blast;
    ASSERT_TRUE(idle.Load(disc / DemoDumpName(0))) << shown;
    ASSERT_TRUE(blast.Load(disc / DemoDumpName(1))) << shown;
    const u32 redIdle = Reddish(idle), redBlast = Reddish(blast);
    std::printf("red pixels: idle %u, blast %u\n", redIdle, redBlast);
    EXPECT_GT(redBlast, redIdle + 150);

    // The hose's cards across the walkway: blue added over the far floor.
    ASSERT_NE(out.find("capture 2 at update"), std::string::npos) << shown;
    DemoCapture hose;
    ASSERT_TRUE(hose.Load(disc / DemoDumpName(2))) << shown;
    const u32 blueIdle = Bluish(idle), blueHose = Bluish(hose);
    std::printf("blue pixels: idle %u, hose %u\n", blueIdle, blueHose);
    EXPECT_GT(blueHose, blueIdle + 400);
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
