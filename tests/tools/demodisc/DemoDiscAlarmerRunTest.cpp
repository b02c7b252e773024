// The whole program shows DE01's alarmer (a figure in a yellow of its own,
// in the area south of the level) to a still view beside it while the
// player is put at four distances in turn: in the room, far away, the
// alarmer is dormant and nothing of its colour is drawn; at 26.6 units it
// is there, idle; within 25 it raises its arms (its silhouette rises above
// the idle one); back in the room, beyond 1.25 times its distance of 30,
// it is gone again.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "xMath.h"
#include "xScreenDump.h"
#include "zGlobals.h"
#include "zNPCAlarmer.h"
#include "zNPCManager.h"
#include "zPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_ALARMER_CHILD";

// Scene updates (a retrace each) at which the player is moved, and at
// which each capture is taken.
struct Stage
{
    int from;
    xVec3 player;
    int shot;
};
const Stage kStages[] = {
    {40, {0.0f, 0.0f, 0.0f}, 80},      // in the room: 51 units away
    {90, {-12.0f, 0.0f, -35.0f}, 140}, // 26.6: in range, not near
    {150, {-4.0f, 0.0f, -38.0f}, 250}, // 18.4: near
    {260, {0.0f, 0.0f, 0.0f}, 300},    // back in the room
};
constexpr int kEnd = 310;

// The view: south-west of the alarmer (10, 0, -50), looking at it; the
// player's places in the area lie well outside the picture.
const xVec3 kViewFrom{4.0f, 1.2f, -57.0f};
constexpr f32 kViewYaw = 0.7086f;

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

// Drawing starts this many updates before each capture.
constexpr int kShotLead = 8;

// Only the captured frames are drawn, each from a few updates before it.
bool DrawnUpdate(int update)
{
    for (int at : {kStages[0].shot, kStages[1].shot, kStages[2].shot, kStages[3].shot})
    {
        if (update >= at - kShotLead && update <= at)
        {
            return true;
        }
    }
    return false;
}

void StepHook(const char* step)
{
    if (sUpdates == 0)
    {
        DemoDraw(false);
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    DemoDraw(DrawnUpdate(sUpdates));
    DemoSceneHoldLevelLogic();
    DemoSceneHoldLights();
    DemoSceneHoldMarkerView(&kViewFrom, kViewYaw);
    zPlayer* player = DemoPlayer();
    if (player == nullptr)
    {
        return;
    }
    for (const Stage& s : kStages)
    {
        // Held there every update, so that it neither falls nor walks.
        if (sUpdates >= s.from && (&s == &kStages[3] || sUpdates < (&s)[1].from))
        {
            player->LoadCheckPointB(s.player, 0.0f);
        }
        if (sUpdates == s.shot)
        {
            const zNPCBase* npc = gNPCManager ? gNPCManager->GetNPC(eNPCType_Alarmer, 0) : nullptr;
            const zCompLogicAlarmer* logic =
                npc ? static_cast<const zCompLogicAlarmer*>(static_cast<const zICompLogic*>(npc->GetLogicComponent()))
                    : nullptr;
            std::printf("shot %d active %d state %d\n", sShots++, npc && npc->isActivated() ? 1 : 0,
                        logic ? int(logic->GetState()) : -9);
            gScreenDump = XSCREENDUMP_NATIVE;
        }
    }
    std::fflush(stdout);
}

// The alarmer's yellow (240, 220, 20) under its light kit; the player's
// orange and the level's colours are none of it, and the HUD's corners
// (its yellow launch counter) are left out.
bool Alarmer(const DemoCapture& c, u32 x, u32 y)
{
    if (DemoHudCorner(c, x, y))
    {
        return false;
    }
    const unsigned p = c.Pixel(x, y);
    const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return r > 120 && g > 110 && b < 70 && r - g < 50 && g - r < 30;
}

struct Box
{
    u32 count = 0;
    int top = 1 << 30, bottom = -1;
};

// How wide the alarmer's pixels spread across the rows [y0, y1]: 0 when
// none are there.
int Span(const DemoCapture& c, int y0, int y1)
{
    int lo = 1 << 30, hi = -1;
    for (int y = std::max(y0, 0); y <= std::min(y1, int(c.height) - 1); y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            if (Alarmer(c, x, u32(y)))
            {
                lo = std::min(lo, int(x));
                hi = std::max(hi, int(x));
            }
        }
    }
    return hi >= lo ? hi - lo + 1 : 0;
}

Box AlarmerBox(const DemoCapture& c)
{
    Box box;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            if (Alarmer(c, x, y))
            {
                box.count++;
                box.top = std::min(box.top, int(y));
                box.bottom = std::max(box.bottom, int(y));
            }
        }
    }
    return box;
}
} // namespace

TEST(DemoDiscAlarmerChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    // The boot takes about 150 retraces before the first scene update.
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, kEnd + 200, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscAlarmer, ShowsItselfInRangeAndRaisesItsArmsWhenThePlayerIsNear)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscalarmer");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscAlarmerChild.*");
    for (const char* line :
         {"shot 0 active 0", "shot 1 active 1 state 0", "shot 2 active 1 state 2", "shot 3 active 0"})
    {
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out.substr(0, 6000);
    }
    Box boxes[4];
    DemoCapture c[4];
    for (size_t i = 0; i < 4; i++)
    {
        ASSERT_TRUE(c[i].Load(disc / DemoDumpName(i))) << i << "\n" << out.substr(0, 6000);
        boxes[i] = AlarmerBox(c[i]);
        std::printf("capture %zu: %u alarmer pixels, rows %d..%d\n", i, boxes[i].count, boxes[i].top, boxes[i].bottom);
    }
    EXPECT_EQ(boxes[0].count, 0u);
    EXPECT_GT(boxes[1].count, 200u);
    EXPECT_GT(boxes[2].count, 200u);
    // The raised arms reach above the idle figure's head and spread the
    // silhouette's top wide, where the idle one shows only the head; the
    // feet stay where they were.
    EXPECT_LT(boxes[2].top, boxes[1].top);
    EXPECT_NEAR(boxes[2].bottom, boxes[1].bottom, 4);
    const int headRows = (boxes[1].bottom - boxes[1].top) / 6;
    const int idleTop = Span(c[1], boxes[1].top, boxes[1].top + headRows);
    const int raisedTop = Span(c[2], boxes[1].top, boxes[1].top + headRows);
    std::printf("top rows %d..%d: idle %d columns wide, raised %d\n", boxes[1].top, boxes[1].top + headRows, idleTop,
                raisedTop);
    EXPECT_GT(idleTop, 0);
    EXPECT_GT(raisedTop, 2 * idleTop);
    EXPECT_EQ(boxes[3].count, 0u);
    if (!HasFailure())
    {
        std::filesystem::remove_all(disc);
    }
}
