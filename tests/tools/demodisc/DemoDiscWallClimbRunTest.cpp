// The whole program climbs DE01's climbing wall in the far room: a
// headless run on the demo disc (in a child process) with the view held
// beside the wall. The figure is placed in front of the wall (its face at
// x -34.5, 4 high), holds the context button (X) and pushes the stick
// towards the wall: it grabs the wall (world geometry whose material map
// gives it the climbable surface) and climbs it with the stick up until
// its hands reach the top; captured there, its lowest pixels are well above
// the floor's. The jump button there leaps it up off the wall: it comes
// down with its bound on the top's edge, slips back off it, catches the
// ledge and climbs up, and at the end it stands on the wall's top. Without
// the button it only runs against the wall.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "RwCamera.h"
#include "RwMatrix.h"
#include "iCamera.h"
#include "xMath.h"
#include "xScreenDump.h"
#include "zCommonPlayerActions.h"
#include "zGlobals.h"
#include "zPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_WALLCLIMB_CHILD";

// Scene updates (a retrace each).
constexpr int kPadAt = 20;
constexpr int kPlaceAt = 40;
constexpr int kPushAt = 48;
constexpr int kWalkFor = 16;
constexpr int kShotTop = 240;
constexpr int kJumpAt = 260;
constexpr int kPushFor = kJumpAt - kPushAt;
// The jump peaks at the top's height, so it lands on the top's edge and
// slips off it; the ledge grab and climb up take it on top by update 410.
constexpr int kShotEnd = 440;
// Drawing starts this many updates before the capture.
constexpr int kShotLead = 8;

// Beside the wall, looking along it (+z) from its front's side.
const xVec3 kViewFrom{-38.5f, 4.0f, -2.0f};
constexpr f32 kWallTop = 4.0f; // DE01 CLIMB WALL

bool sContext = true;
int sUpdates = 0;
int sSceneInits = 0;
s32 sLastAction = -2;
const xAnimState* sLastState = nullptr;

void StepHook(const char* step)
{
    // Only the climb's capture at the wall's top is looked at: that frame
    // is drawn (from a few updates before it), no other.
    if (sUpdates == 0)
    {
        DemoDraw(false);
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    DemoDraw(sContext && sUpdates >= kShotTop - kShotLead && sUpdates <= kShotTop);
    DemoSceneHoldLevelLogic();
    DemoSceneHoldLights();
    DemoSceneHoldMarkerView(&kViewFrom, 0.0f);
    if (sUpdates == 1)
    {
        // Pad 0 plugged in from now; the button and the stick from kPushAt.
        DemoInputScript s;
        if (sContext)
        {
            s.At(kPushAt - 1, "pad0 btn=X").At(kPushAt - 1 + kPushFor, "pad0 btn=");
        }
        // Towards the wall (+x) is the stick's left in this view; on the
        // wall the stick's up climbs.
        s.At(kPushAt - 1, "pad0 stick=-100,0")
            .At(kPushAt - 1 + kWalkFor, "pad0 stick=0,100")
            .At(kPushAt - 1 + kPushFor, "pad0 stick=0,0");
        s.At(kJumpAt - 1, "pad0 btn=A").At(kJumpAt - 1, "pad0 btn=", 4);
        s.Set("wall climb");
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
        // In front of the wall's face, facing it (+x).
        player->LoadCheckPointB(xVec3{-35.6f, 0.0f, 6.0f}, 0.5f * xPI);
    }
    const s32 action = player->actionManager.GetCurrentActionID();
    const xAnimState* state = DemoPlayerAnimState(player);
    const xVec3 pos = player->frame != nullptr ? player->frame->mat.pos : xVec3{};
    if (action != sLastAction || state != sLastState)
    {
        std::printf("trace %d %d %s at %.3f %.3f %.3f\n", sUpdates, action, state != nullptr ? state->Name : "-",
                    double(pos.x), double(pos.y), double(pos.z));
        sLastAction = action;
        sLastState = state;
    }
    if (sUpdates == kShotTop)
    {
        std::printf("top at %.3f %.3f %.3f floor-row %.4f\n", double(pos.x), double(pos.y), double(pos.z),
                    DemoScreenRow(xVec3{pos.x, 0.0f, pos.z}));
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    if (sUpdates == kShotEnd)
    {
        std::printf("end at %.3f %.3f %.3f floor-row %.4f\n", double(pos.x), double(pos.y), double(pos.z),
                    DemoScreenRow(xVec3{pos.x, 0.0f, pos.z}));
    }
    std::fflush(stdout);
}

struct Printed : DemoPrinted
{
    bool At(const char* what, xVec3& pos, double& floorRow) const
    {
        std::istringstream in(out);
        std::string line;
        const std::string format = std::string(what) + " at %lf %lf %lf floor-row %lf";
        while (std::getline(in, line))
        {
            double x = 0, y = 0, z = 0, r = 0;
            if (std::sscanf(line.c_str(), format.c_str(), &x, &y, &z, &r) == 4)
            {
                pos = xVec3{f32(x), f32(y), f32(z)};
                floorRow = r;
                return true;
            }
        }
        return false;
    }
};

Printed RunChild(const char* mode, std::filesystem::path& disc)
{
    return Printed{DemoRunModeChild(kChildEnv, "demodiscwallclimb", mode, "DemoDiscWallClimbChild.*", disc)};
}
} // namespace

TEST(DemoDiscWallClimbChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    sContext = std::filesystem::path(folder).filename().string().find("walk") == std::string::npos;
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, kShotEnd + 200, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscWallClimb, TheFigureClimbsTheWallToItsTopAndJumpsOntoIt)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    std::filesystem::path climbDisc, walkDisc;
    const Printed climb = RunChild("climb", climbDisc);
    const Printed walk = RunChild("walk", walkDisc);

    EXPECT_TRUE(climb.Has("WallGrab01")) << climb.Where();
    EXPECT_TRUE(climb.Has("WallClimbing01")) << climb.Where();
    xVec3 top{};
    double floorRow = 0;
    ASSERT_TRUE(climb.At("top", top, floorRow)) << climb.Where();
    // The hands (2 above the figure's origin) at the wall's top; on the wall
    // half a unit off its face.
    EXPECT_GT(top.y + 2.0f, kWallTop - 0.1f) << climb.Where();
    EXPECT_LT(top.y + 2.0f, kWallTop + 0.1f) << climb.Where();
    EXPECT_NEAR(top.x, -35.0f, 0.05f) << climb.Where();
    DemoCapture a;
    ASSERT_TRUE(a.Load(climbDisc / DemoDumpName(0))) << climb.Where();
    const DemoFigureBox fig(a);
    ASSERT_GT(fig.count, 50u) << climb.Where();
    std::printf("climb: figure rows %d..%d, the floor's row under it %.1f\n", fig.top, fig.bottom, floorRow * a.height);
    EXPECT_LT(fig.bottom, int(floorRow * a.height) - 40);
    // After the jump from the top the figure ends on the wall's top,
    // standing there.
    EXPECT_TRUE(climb.Has("WallClimbJump01")) << climb.Where();
    xVec3 end{};
    ASSERT_TRUE(climb.At("end", end, floorRow)) << climb.Where();
    EXPECT_GT(end.y, kWallTop - 0.2f) << climb.Where();
    EXPECT_LT(end.y, kWallTop + 0.1f) << climb.Where();
    EXPECT_TRUE(climb.Has(" 0 Idle01 at -34.")) << climb.Where();

    // Without the button: no climb, still on the floor.
    EXPECT_FALSE(walk.Has("WallGrab01")) << walk.Where();
    xVec3 walkEnd{};
    ASSERT_TRUE(walk.At("top", walkEnd, floorRow)) << walk.Where();
    EXPECT_NEAR(walkEnd.y, 0.0f, 0.1f) << walk.Where();

    if (!HasFailure())
    {
        std::filesystem::remove_all(climbDisc);
        std::filesystem::remove_all(walkDisc);
    }
}
