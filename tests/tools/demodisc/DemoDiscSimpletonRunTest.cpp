// The whole program shows DE01's simpleton (the alarmer's figure tinted a
// red of its own, in its pen west of the alarmer's area) to a still view that looks along
// the pen's south wall. The player waits beside the pen, so that the
// simpleton wakes and stands; he steps into the trigger, which sends it on
// its patrol: it walks from point to point and then presses against the
// south wall towards the last point, which lies beyond it, and never
// crosses the wall's line on the screen. When he steps out again the
// trigger plays the first animation of its list: the arms go up and out,
// and then it stands where it stopped.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "xMath.h"
#include "xScreenDump.h"
#include "zCompStateMachine.h"
#include "zGlobals.h"
#include "zICompNPCEntity.h"
#include "zNPCBase.h"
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
const char* const kChildEnv = "DEMODISC_SIMPLETON_CHILD";

// Scene updates (a retrace each) from which the player is held at a
// place; the captures' updates.
struct Stage
{
    int from;
    xVec3 player;
};
const Stage kStages[] = {
    {40, {-30.0f, 0.0f, -22.0f}},  // beside the pen: the simpleton wakes
    {90, {-30.0f, 0.0f, -30.0f}},  // in the trigger: the patrol
    {430, {-30.0f, 0.0f, -22.0f}}, // out again: the custom animation
};
const int kShots[] = {80, 120, 170, 240, 350, 420, 456, 600};
constexpr int kShotCount = int(sizeof(kShots) / sizeof(kShots[0]));
constexpr int kEnd = 610;

// On the line of the south wall (z = -46), a little outside it, looking
// west along it.
const xVec3 kViewFrom{-22.0f, 1.2f, -47.0f};
constexpr f32 kViewYaw = -1.5707963f;

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

// Drawing starts this many updates before each capture.
constexpr int kShotLead = 8;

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
    DemoDraw(DemoNearShot(sUpdates, kShots, kShotLead));
    DemoSceneHoldLevelLogic();
    DemoSceneHoldLights();
    DemoSceneHoldMarkerView(&kViewFrom, kViewYaw);
    zPlayer* player = DemoPlayer();
    if (player == nullptr)
    {
        return;
    }
    for (size_t i = 0; i < sizeof(kStages) / sizeof(kStages[0]); i++)
    {
        const bool last = i + 1 == sizeof(kStages) / sizeof(kStages[0]);
        if (sUpdates >= kStages[i].from && (last || sUpdates < kStages[i + 1].from))
        {
            player->LoadCheckPointB(kStages[i].player, 0.0f);
        }
    }
    for (int shot : kShots)
    {
        if (sUpdates != shot)
        {
            continue;
        }
        const zNPCBase* npc = gNPCManager ? gNPCManager->GetNPC(eNPCType_Simpleton, 0) : nullptr;
        const auto* logic =
            npc ? static_cast<const zCompStateMachine*>(static_cast<const zICompLogic*>(npc->GetLogicComponent()))
                : nullptr;
        const zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
        std::printf("shot %d active %d state %d at %.2f %.2f\n", sShots++, npc && npc->isActivated() ? 1 : 0,
                    logic && logic->GetCurrentState() ? logic->GetCurrentState()->stateEnum : -9,
                    ent ? double(ent->GetPosition().x) : 0.0, ent ? double(ent->GetPosition().z) : 0.0);
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    std::fflush(stdout);
}

// The sky's flat blue; the simpleton stands against it above the floor's
// far edge, the only thing there in this view (its colour changes with the
// light it faces, so it is found as what is not sky).
bool Sky(const DemoCapture& c, u32 x, u32 y)
{
    const unsigned p = c.Pixel(x, y);
    const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return std::abs(r - 90) + std::abs(g - 150) + std::abs(b - 230) < 30;
}

// The first row of the floor, found in a column right of the wall's line,
// where the simpleton never is.
int Horizon(const DemoCapture& c)
{
    const u32 x = c.width * 5 / 8;
    for (u32 y = 0; y < c.height; y++)
    {
        if (!Sky(c, x, y))
        {
            return int(y);
        }
    }
    return int(c.height);
}

struct Box
{
    u32 count = 0;
    int left = 1 << 30, right = -1, top = 1 << 30;
    double cx = 0.0;
};

Box SimpletonBox(const DemoCapture& c)
{
    Box box;
    double sx = 0.0;
    const int horizon = Horizon(c);
    for (u32 y = 0; int(y) < horizon; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            // The HUD's corners stand in front of the sky.
            if (!Sky(c, x, y) && !DemoHudCorner(c, x, y))
            {
                box.count++;
                sx += x;
                box.left = std::min(box.left, int(x));
                box.right = std::max(box.right, int(x));
                box.top = std::min(box.top, int(y));
            }
        }
    }
    box.cx = box.count ? sx / box.count : 0.0;
    return box;
}
} // namespace

TEST(DemoDiscSimpletonChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    // The boot takes about 150 retraces before the first scene update.
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, kEnd + 200, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscSimpleton, PatrolsInsideItsWallsAndPlaysItsAnimationWhenThePlayerLeaves)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscsimpleton");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscSimpletonChild.*");
    Box boxes[kShotCount];
    DemoCapture c[kShotCount];
    for (int i = 0; i < kShotCount; i++)
    {
        ASSERT_TRUE(c[i].Load(disc / DemoDumpName(size_t(i)))) << i << "\n" << out.substr(0, 6000);
        boxes[i] = SimpletonBox(c[i]);
        std::printf("capture %d: %u pixels, columns %d..%d (centre %.1f), top row %d\n", i, boxes[i].count,
                    boxes[i].left, boxes[i].right, boxes[i].cx, boxes[i].top);
    }
    for (size_t at = out.find("shot "); at != std::string::npos; at = out.find("shot ", at + 1))
    {
        std::printf("%s\n", out.substr(at, out.find('\n', at) - at).c_str());
    }
    for (int i = 0; i < kShotCount; i++)
    {
        EXPECT_GT(boxes[i].count, 100u) << i;
    }
    // The wall's line is the picture's middle column; the simpleton keeps
    // to one side of it in every picture.
    const int middle = int(c[0].width) / 2;
    const bool right = boxes[0].left > middle;
    for (int i = 0; i < kShotCount; i++)
    {
        if (right)
        {
            EXPECT_GT(boxes[i].left, middle) << i;
        }
        else
        {
            EXPECT_LT(boxes[i].right, middle) << i;
        }
    }
    // Walking from point to point: its place on the screen moves between
    // the pictures.
    EXPECT_GT(std::abs(boxes[2].cx - boxes[1].cx) + std::abs(boxes[3].cx - boxes[2].cx) +
                  std::abs(boxes[4].cx - boxes[3].cx),
              20.0);
    // Out of the trigger: the arms go up and out; then it stands where it
    // was, arms down.
    const Box& before = boxes[5];
    const Box& raised = boxes[6];
    EXPECT_LT(raised.top, before.top);
    EXPECT_GT(raised.right - raised.left, before.right - before.left + 4);
    EXPECT_NEAR(boxes[7].top, before.top, 2);
    EXPECT_LT(std::abs(boxes[7].cx - raised.cx), 4.0);
    EXPECT_NE(out.find("shot 6 active 1 state 3"), std::string::npos) << out.substr(0, 6000);
    EXPECT_NE(out.find("shot 7 active 1 state 1"), std::string::npos) << out.substr(0, 6000);
    if (!HasFailure())
    {
        std::filesystem::remove_all(disc);
    }
}
