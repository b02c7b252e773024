// The whole program plays a hit, a ledge climb and a fall out of the level
// on the demo disc: a headless run (in a child process) in DE01, seen from
// a fixed view behind the climb box. The figure walks into the hit
// trigger (a launch and its landing), is set down before the climb box,
// jumps, grabs its top edge, hangs, climbs up and stands on it, then walks
// off its back into the pit. A hundred units down the fall to death runs
// the in-game menu's lose script, which resets the scene: the figure
// stands at the level's checkpoint again.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "xGlobals.h"
#include "xMath.h"
#include "xModel.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_CLIMB_CHILD";

// Scene updates (a retrace each).
constexpr int kPadAt = 20;
constexpr int kPlaceHitAt = 40;
constexpr int kWalkHitAt = 48;
constexpr int kPlaceLedgeAt = 180;
constexpr int kWalkLedgeAt = 192;
constexpr int kJumpAt = 208;
constexpr int kStopAt = 224;
constexpr int kWalkPitAt = 400;

// Where the view stands until the reset: beside the climb box (near the
// level's back wall), looking across the room (+x), a quarter turn from
// the marker's view.
const xVec3 kViewFrom{-1.5f, 2.0f, -7.0f};
constexpr f32 kViewYaw = 0.5f * xPI;

int sUpdates = 0;
int sSceneInits = 0;
s32 sLastAction = -2;
const xAnimState* sLastState = nullptr;
int sLedgeGrabAt = -1;
int sClimbedAt = -1;
int sResetAt = -1;
bool sFellToDeath = false;
bool sBackShot = false;
int sBackShotAt = -1;
int sShots = 0;

void SetScript()
{
    DemoInputScript s;
    s.At(kWalkHitAt, "pad0 stick=0,40");
    s.At(kWalkHitAt + 24, "pad0 stick=0,0");
    s.At(kWalkLedgeAt, "pad0 stick=60,0");
    s.At(kJumpAt, "pad0 btn=A").At(kJumpAt, "pad0 btn=", 2);
    s.At(kStopAt, "pad0 stick=0,0");
    s.At(kWalkPitAt, "pad0 stick=20,0");
    s.At(kWalkPitAt + 40, "pad0 stick=0,0");
    s.Set("climb run");
}

// The (action, state, hit points) changes the child printed.
struct Change
{
    int action;
    std::string state;
    int hp;
    bool operator==(const Change& o) const { return action == o.action && state == o.state; }
};
std::vector<Change> Trace(const std::string& out)
{
    std::vector<Change> t;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
    {
        int update = 0, action = 0, hp = 0;
        char name[64] = {};
        double x = 0, y = 0, z = 0;
        if (std::sscanf(line.c_str(), "trace %d %d %63s at %lf %lf %lf hp %d", &update, &action, name, &x, &y, &z,
                        &hp) == 7)
        {
            t.push_back({action, name, hp});
        }
    }
    return t;
}

// True when `want` appears in `t` in order (other entries between).
bool InOrder(const std::vector<Change>& t, const std::vector<Change>& want)
{
    size_t k = 0;
    for (const Change& e : t)
    {
        if (k < want.size() && e == want[k])
        {
            k++;
        }
    }
    return k == want.size();
}

// Where the child said the player stood at shot `what`.
bool ShotAt(const std::string& out, const char* what, xVec3& pos)
{
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
    {
        int n = 0;
        char name[32] = {};
        double x = 0, y = 0, z = 0;
        if (std::sscanf(line.c_str(), "shot %d %31s at %lf %lf %lf", &n, name, &x, &y, &z) == 5 &&
            std::strcmp(name, what) == 0)
        {
            pos = xVec3{f32(x), f32(y), f32(z)};
            return true;
        }
    }
    return false;
}

void Shot(zPlayer* player, const char* what)
{
    const xVec3 pos = player->frame != nullptr ? player->frame->mat.pos : xVec3{};
    std::printf("shot %d %s at %.3f %.3f %.3f\n", sShots++, what, double(pos.x), double(pos.y), double(pos.z));
    gScreenDump = XSCREENDUMP_NATIVE;
}

void ClimbUpdate()
{
    // Also the camera corridor's trigger: the hit knocks the figure into
    // it, and leaving it would blend the view back while the figure walks
    // to the ledge.
    DemoSceneHoldLevelLogic({"DE01 CORRIDOR TRIGGER"});
    if (sUpdates == 1)
    {
        SetScript();
    }
    DemoSceneHoldLights();
    // After the reset the marker's own view shows the checkpoint.
    DemoSceneHoldMarkerView(sFellToDeath ? nullptr : &kViewFrom, kViewYaw);
    zPlayer* player = DemoPlayer();
    if (player == nullptr)
    {
        return;
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(player);
    }
    if (sUpdates == kPlaceHitAt)
    {
        // Clear of the camera corridor's trigger (x below -6.3).
        player->LoadCheckPointB(xVec3{-5.9f, 0.0f, -6.0f}, 0.5f * xPI);
    }
    if (sUpdates == kPlaceLedgeAt - 8)
    {
        // Round the hit trigger, and on to the climb box in front of the
        // back wall's doors (the move is swept through the triggers).
        player->LoadCheckPointB(xVec3{-7.3f, 0.0f, -8.4f}, 0.0f);
    }
    if (sUpdates == kPlaceLedgeAt)
    {
        player->LoadCheckPointB(xVec3{5.0f, 0.0f, -9.4f}, 0.0f);
    }
    const s32 action = player->actionManager.GetCurrentActionID();
    const xAnimState* state = DemoPlayerAnimState(player);
    const xVec3 pos = player->frame != nullptr ? player->frame->mat.pos : xVec3{};
    if (action != sLastAction || state != sLastState)
    {
        std::printf("trace %d %d %s at %.3f %.3f %.3f hp %d\n", sUpdates, action, state != nullptr ? state->Name : "-",
                    double(pos.x), double(pos.y), double(pos.z), player->GetCurrentHitPoints());

        sLastAction = action;
        sLastState = state;
    }
    const char* name = state != nullptr ? state->Name : "";

    if (std::strcmp(name, "LedgeGrab01") == 0 && sLedgeGrabAt < 0)
    {
        sLedgeGrabAt = sUpdates;
    }
    if (sLedgeGrabAt > 0 && sUpdates == sLedgeGrabAt + 16)
    {
        Shot(player, "hanging");
    }
    if (sLedgeGrabAt > 0 && sClimbedAt < 0 && sUpdates > sLedgeGrabAt + 16 && action == 0)
    {
        sClimbedAt = sUpdates;
    }
    if (sClimbedAt > 0 && sUpdates == sClimbedAt + 20)
    {
        Shot(player, "climbed");
    }
    if (action == 15)
    {
        sFellToDeath = true;
    }
    if (sFellToDeath && sResetAt < 0 && action == 0)
    {
        sResetAt = sUpdates;
    }
    // Once the reset's fade from black is over.
    if (sResetAt > 0 && !sBackShot && sUpdates >= sResetAt + 20 && DemoSceneStill())
    {
        sBackShot = true;
        sBackShotAt = sUpdates;
        Shot(player, "checkpoint");
    }
    std::fflush(stdout);
}

// Only the captured frames are drawn: each from kDrawLead updates before it
// (for what the picture takes from the frames before) up to the capture;
// the checkpoint's from then until the fade is over and it is taken.
constexpr int kDrawLead = 4;

bool DrawsNearShot()
{
    const auto near = [](int from, int at) { return from > 0 && sUpdates >= at - kDrawLead && sUpdates <= at; };
    return near(sLedgeGrabAt, sLedgeGrabAt + 16) || near(sClimbedAt, sClimbedAt + 20) ||
           (sResetAt > 0 && sUpdates >= sResetAt + 20 - kDrawLead && (!sBackShot || sUpdates == sBackShotAt));
}

void StepHook(const char* step)
{
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        if (sUpdates == 0)
        {
            DemoDraw(false);
        }
        return;
    }
    ClimbUpdate();
    DemoDraw(DrawsNearShot());
}
} // namespace

TEST(DemoDiscClimbChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, 1000, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscClimb, HitClimbAndFallToDeathShowInTheFigure)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscclimb");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscClimbChild.*");
    const auto trace = Trace(out);
    std::string shown;
    for (const Change& e : trace)
    {
        shown += std::to_string(e.action) + ":" + e.state + " ";
    }

    // The hit trigger launches the figure, which lands and stands; the
    // climb grabs, hangs, climbs and lands on the box; the walk off its
    // back falls to death and the reset brings the idle back.
    EXPECT_TRUE(InOrder(trace, {{13, "LaunchFront01", 0},
                                {13, "LaunchLandFront01", 0},
                                {0, "Idle01", 0},
                                {5, "JumpStart02", 0},
                                {11, "LedgeGrab01", 0},
                                {11, "LedgeUp01", 0},
                                {11, "LedgeLand01", 0},
                                {0, "Idle01", 0},
                                {7, "Fall01", 0},
                                {15, "FallToDeathFall01", 0},
                                {0, "Idle01", 0}}))
        << shown;
    for (const Change& e : trace)
    {
        if (e.action == 15)
        {
            EXPECT_EQ(e.hp, 0) << "the fall to death takes every hit point";
        }
    }
    EXPECT_GT(trace.back().hp, 0) << "the reset gives the health back";

    xVec3 hanging{}, climbed{}, checkpoint{};
    ASSERT_TRUE(ShotAt(out, "hanging", hanging)) << shown;
    ASSERT_TRUE(ShotAt(out, "climbed", climbed)) << shown;
    ASSERT_TRUE(ShotAt(out, "checkpoint", checkpoint)) << shown;
    // On top of the box, four units up.
    EXPECT_NEAR(climbed.y, 4.0f, 0.05f);
    EXPECT_GT(climbed.z, -8.0f);
    // Back at the level's start.
    EXPECT_NEAR(checkpoint.x, 0.0f, 0.01f);
    EXPECT_NEAR(checkpoint.y, 0.0f, 0.01f);
    EXPECT_NEAR(checkpoint.z, -2.5f, 0.01f);

    DemoFigure hang, top, back;
    ASSERT_TRUE(hang.Load(disc / "dump00000.bmp")) << shown;
    ASSERT_TRUE(top.Load(disc / "dump00001.bmp")) << shown;
    ASSERT_TRUE(back.Load(disc / "dump00002.bmp")) << shown;
    int hangTop = 0, hangBottom = 0, upTop = 0, upBottom = 0, backTop = 0, backBottom = 0;
    u32 hangCount = 0, upCount = 0, backCount = 0;
    hang.Rows(hangTop, hangBottom, hangCount);
    top.Rows(upTop, upBottom, upCount);
    back.Rows(backTop, backBottom, backCount);
    EXPECT_GT(hangCount, 100u);
    EXPECT_GT(upCount, 100u);
    // The climbed figure's feet are higher on the screen than the hanging
    // figure's.
    EXPECT_LT(upBottom, hangBottom - 20) << hangBottom << " " << upBottom;
    // The figure shows again, standing at the checkpoint.
    EXPECT_GT(backCount, 100u);
    if (!::testing::Test::HasFailure())
    {
        std::filesystem::remove_all(disc);
    }
}
