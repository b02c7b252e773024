// The whole program carries DE01's crate: headless runs on the demo disc (in
// child processes) with DE01 mapped to the player package PLYR and the
// view held still at the room's back. The figure stands facing the crate;
// the context button (X) picks it up, then the figure walks sideways. In
// the captures the crate's red pixels keep their place beside the figure
// while carried; in the run without the press the figure walks away from
// them.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "HostSettings.h"
#include "ProgramRun.h"
#include "xGlobals.h"
#include "xMath.h"
#include "xModel.h"
#include "xAnim.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zCarryableObject.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_CARRY_CHILD";
// Updates (a retrace each).
const int kPadAt = 20;
const int kPlaceAt = 28;
const int kPressAt = 80;
const int kShotA = 180;
const int kWalkAt = 200;
const int kShotB = 280;

int sUpdates = 0;
bool sCarry = true;
int sSceneInits = 0;

// The crate's red (230, 30, 30), allowing for light.
bool CratePixel(const DemoCapture& c, u32 x, u32 y)
{
    const unsigned p = c.Pixel(x, y);
    const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
    return r > 120 && g < 70 && b < 70 && r > g + 80;
}

struct Centroid
{
    double x = 0.0, y = 0.0;
    u32 count = 0;
};

template <class F>
Centroid CentroidOf(const DemoCapture& c, F&& is)
{
    Centroid m;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            if (!DemoHudCorner(c, x, y) && is(c, x, y))
            {
                m.x += x;
                m.y += y;
                m.count++;
            }
        }
    }
    if (m.count != 0)
    {
        m.x /= m.count;
        m.y /= m.count;
    }
    return m;
}

// Only the captured frames are drawn, each from kDrawLead updates before it
// (for what the picture takes from the frames before), and no other.
constexpr int kDrawLead = 4;

bool DrawsShotAt(int update)
{
    return (update >= kShotA - kDrawLead && update <= kShotA) || (update >= kShotB - kDrawLead && update <= kShotB);
}

void StepHook(const char* step)
{
    const bool update = DemoFirstSceneUpdate(step, sSceneInits, sUpdates);
    DemoDraw(sSceneInits == 1 && DrawsShotAt(sUpdates));
    if (!update)
    {
        return;
    }
    DemoSceneHoldLights();
    // A still view over the room's back, looking at the back wall.
    const xVec3 from{-2.5f, 2.2f, -3.5f};
    DemoSceneHoldMarkerView(&from, xPI);
    if (sUpdates == 1)
    {
        DemoSceneDisableScript(); // no fade, shake or portal
        DemoInputScript script;
        if (sCarry)
        {
            script.At(kPressAt, "pad0 btn=X").At(kPressAt + 4, "pad0 btn=");
        }
        script.At(kWalkAt, "pad0 stick=-45,0").At(kWalkAt + 12, "pad0 stick=0,0").Set("carry");
    }
    zPlayer* player = DemoPlayer();
    if (player == nullptr)
    {
        return;
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(player);
    }
    if (sUpdates == kPlaceAt)
    {
        // Facing the crate across the back of the room.
        player->LoadCheckPointB(xVec3{-2.5f, 0.0f, -7.2f}, xPI);
    }
    {
        static const xAnimState* last = nullptr;
        const xAnimState* st = DemoPlayerAnimState(player);
        if (st != last)
        {
            std::printf("state %d %d %s\n", sUpdates, int(player->actionManager.GetCurrentActionID()),
                        st != nullptr ? st->Name : "-");
            last = st;
        }
    }
    xBase* crate = zSceneFindObject(xStrHash("DE01 CRATE"));
    zCarryableObject* c = crate != nullptr ? zCarryableObject::From(crate) : nullptr;
    if (c != nullptr && player->frame != nullptr && sUpdates % 20 == 0)
    {
        const xVec3 cp = c->model != nullptr && c->model->Mat != nullptr ? c->model->Mat->pos : xVec3{};
        const xVec3 pp = player->frame->mat.pos;
        std::printf("update %d action %d carried %d crate %.3f %.3f %.3f player %.3f %.3f %.3f\n", sUpdates,
                    int(player->actionManager.GetCurrentActionID()), c->CarriedBy() != nullptr ? 1 : 0, double(cp.x),
                    double(cp.y), double(cp.z), double(pp.x), double(pp.y), double(pp.z));
        std::fflush(stdout);
    }
    if (sUpdates == kShotA || sUpdates == kShotB)
    {
        gScreenDump = XSCREENDUMP_NATIVE;
    }
}
} // namespace

TEST(DemoDiscCarryChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    const std::filesystem::path disc = folder;
    sCarry = disc.filename().string().find("still") == std::string::npos;
    std::string error;
    ASSERT_TRUE(demodisc::WriteDemoDisc(disc.string(), error)) << error;
    std::ofstream(disc / "MIBS.INI") << "BOOT=DE01\nScenePlayerMapping=DE01 PLYR\nScenePlayerMapping=DE02 PLYR\n"
                                        "ShowMenuOnBoot=0\nAsyncLoadingScreen=0\nSkipAsserts=1\nVideoSystem=NTSC\n";
    HostSettings s;
    s.discRoot = disc.string();
    s.hostRoot = disc.string();
    s.arenaMB = 48;
    s.runFrames = 420;
    StartProgramHost(s);
    RunProgramEntry(StepHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscCarry, TheCarriedCratesPixelsMoveWithTheFigure)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    // Per run: how far the crate's and the figure's pixels moved across
    // the picture during the walk.
    double crateMove[2] = {0.0, 0.0};
    double figureMove[2] = {0.0, 0.0};
    for (int i = 0; i < 2; i++)
    {
        char tmpl[2][40] = {"/tmp/demodisccarry-carry.XXXXXX", "/tmp/demodisccarry-still.XXXXXX"};
        const std::filesystem::path disc = mkdtemp(tmpl[i]);
        const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscCarryChild.*");
        const size_t first = out.find("update ");
        const std::string where = first != std::string::npos ? out.substr(first, 6000) : out.substr(0, 4000);
        DemoCapture a, b;
        ASSERT_TRUE(a.Load(disc / "dump00000.bmp")) << where;
        ASSERT_TRUE(b.Load(disc / "dump00001.bmp")) << where;
        const Centroid figA = CentroidOf(a, DemoFigurePixel), figB = CentroidOf(b, DemoFigurePixel);
        const Centroid crateA = CentroidOf(a, CratePixel), crateB = CentroidOf(b, CratePixel);
        ASSERT_GT(figA.count, 50u) << where;
        ASSERT_GT(figB.count, 50u) << where;
        ASSERT_GT(crateA.count, 50u) << where;
        ASSERT_GT(crateB.count, 50u) << where;
        // Picked up only when the button was pressed.
        EXPECT_EQ(out.find("carried 1") != std::string::npos, i == 0) << where;
        crateMove[i] = crateB.x - crateA.x;
        figureMove[i] = figB.x - figA.x;
        std::printf("run %d figure %.1f -> %.1f crate %.1f -> %.1f\n", i, figA.x, figB.x, crateA.x, crateB.x);
        std::filesystem::remove_all(disc);
    }
    // Both runs walk the figure across the picture; the carried crate goes
    // along with it, the one left alone stays where it lies.
    for (int i = 0; i < 2; i++)
    {
        EXPECT_GT(std::fabs(figureMove[i]), 40.0) << i;
    }
    EXPECT_GT(crateMove[0] * figureMove[0], 0.0);
    EXPECT_GT(std::fabs(crateMove[0]), 0.5 * std::fabs(figureMove[0]));
    EXPECT_LT(std::fabs(crateMove[1]), 10.0);
}
