// The whole program steers the demo disc's main character: a headless run
// on the demo disc (in a child process) with DE01 mapped to the player
// package PLYR and an input script that pushes the stick sideways for a
// moment. The figure's pixels move across the frame between a capture
// before the push and one after it, and the figure's model info carries
// its movement parameters.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "xScreenDump.h"
#include "xString.h"
#include "xGlobals.h"
#include "zCommonPlayer.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_STEER_CHILD";
// Captures at these updates of the first visit: after the reset's fade,
// before the push, and well after it.
const int kShotAt[] = {80, 130};
const int kPushAt = 82;
// Only the captured frames are drawn, each from this many updates before.
constexpr int kDrawLead = 8;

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
    // The figure is watched from the level's camera marker, which does not
    // follow it.
    DemoSceneHoldMarkerView();
    if (sUpdates == 1)
    {
        // The level's script (fade, shake, portal) stays off for this run.
        DemoSceneDisableScript();
        // A pad in port 0, pushed sideways for 16 updates (about a quarter
        // of a second, one retrace an update) from kPushAt on.
        DemoInputScript().At(kPushAt, "pad0 stick=-40,0").At(kPushAt, "pad0 stick=0,0", 16).Set("steer run");
    }
    zPlayer* player = DemoPlayer();
    if (sUpdates == 10)
    {
        DemoGivePlayerItsPad(player);
    }
    bool draw = false;
    for (int at : kShotAt)
    {
        draw = draw || (sUpdates >= at - kDrawLead && sUpdates <= at);
    }
    DemoDraw(draw);
    for (int at : kShotAt)
    {
        if (sUpdates == at)
        {
            zPlayer* p = DemoPlayer();
            if (p != nullptr && p->frame != nullptr)
            {
                const zCommonPlayer* c = p->AsCommonPlayer();
                std::printf("shot at %d player %.3f %.3f %.3f run reference %.3f\n", at, double(p->frame->mat.pos.x),
                            double(p->frame->mat.pos.y), double(p->frame->mat.pos.z),
                            c != nullptr ? double(c->animRun[0]) : -1.0);
                std::fflush(stdout);
            }
            gScreenDump = XSCREENDUMP_NATIVE;
        }
    }
}

struct Bmp : DemoCapture
{
    // The figure's orange (255, 140, 0), allowing for filtering.
    bool Figure(u32 x, u32 y) const
    {
        const size_t at = 54 + ((size_t)(height - 1 - y) * width + (size_t)x) * 3;
        const int r = b[at + 2], g = b[at + 1], bl = b[at];
        return r > 220 && g > 110 && g < 170 && bl < 40;
    }
    // The mean column of the figure's pixels and their count.
    double MeanX(u32& count) const
    {
        double sum = 0.0;
        count = 0;
        for (u32 y = 0; y < height; y++)
        {
            for (u32 x = 0; x < width; x++)
            {
                if (Figure(x, y))
                {
                    sum += x;
                    count++;
                }
            }
        }
        return count != 0 ? sum / count : 0.0;
    }
};
} // namespace

TEST(DemoDiscSteerChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, 700, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscSteer, TheStickMovesTheFigureAcrossTheFrame)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscsteer");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscSteerChild.*");

    // The figure's model info carries its movement parameters.
    EXPECT_NE(out.find("run reference 7.000"), std::string::npos) << out.substr(0, 4000);

    Bmp a, b;
    ASSERT_TRUE(a.Load(disc / "dump00000.bmp")) << out.substr(0, 4000);
    ASSERT_TRUE(b.Load(disc / "dump00001.bmp")) << out.substr(0, 4000);
    u32 inA = 0, inB = 0;
    const double xa = a.MeanX(inA);
    const double xb = b.MeanX(inB);
    EXPECT_GT(inA, 300u);
    EXPECT_GT(inB, 300u);
    // World +x shows on the screen's left: the push moves the figure left.
    const size_t shots = out.find("shot at");
    const std::string where = shots != std::string::npos ? out.substr(shots, 200) : out.substr(0, 4000);
    EXPECT_LT(xb, xa - 20.0) << where;
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
