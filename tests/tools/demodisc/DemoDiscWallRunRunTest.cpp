// The whole program runs along the far room's far wall (z 12) over the gap
// in its floor: headless runs on the demo disc (in child processes) with
// the view held facing the wall. The figure starts running along the wall
// (+x, the wall on its right) and brushes it at a shallow angle with the
// context button (X) held. A run started on the floor gives way to the
// landing at once (the landing's priority 1001); over the gap (x -46 to
// -44) the run holds: with gravity off the figure stays level on the wall
// until the run's animation ends, and a capture then shows its lowest
// pixels level with the floor's row; afterwards it falls into the gap.
// Without the button no wall run starts (the running figure carries
// over the narrow gap on its own).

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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_WALLRUN_CHILD";

// Scene updates (one retrace each).
constexpr int kPadAt = 10;
constexpr int kPlaceAt = 20;
constexpr int kRunAt = 24;
constexpr int kRunFor = 60;
constexpr int kEndAt = 110;
constexpr f32 kGapX0 = -46.0f;
constexpr f32 kGapX1 = -44.0f;

// Facing the wall (+z) from the room's middle, the gap ahead.
const xVec3 kViewFrom{-45.0f, 2.0f, 3.0f};

bool sContext = true;
int sUpdates = 0;
int sSceneInits = 0;
bool sShot = false;
int sRunUpdates = 0; // updates of the wall run over the gap
s32 sLastAction = -2;
const xAnimState* sLastState = nullptr;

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
    DemoSceneHoldLevelLogic();
    DemoSceneHoldLights();
    DemoSceneHoldMarkerView(&kViewFrom, 0.0f);
    if (sUpdates == 1)
    {
        DemoInputScript s;
        if (sContext)
        {
            s.At(kRunAt - 1, "pad0 btn=X").At(kRunAt - 1 + kRunFor, "pad0 btn=");
        }
        // Along the wall (+x) is the stick's left in this view, and a little
        // of its up leans into the wall.
        s.At(kRunAt - 1, "pad0 stick=-100,25").At(kRunAt - 1 + kRunFor, "pad0 stick=0,0");
        s.Set("wall run");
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
        player->LoadCheckPointB(xVec3{-50.5f, 0.0f, 11.2f}, 0.5f * xPI);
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
    if (sUpdates > kPlaceAt)
    {
        std::printf("update %d action %d at %.3f %.3f %.3f\n", sUpdates, action, double(pos.x), double(pos.y),
                    double(pos.z));
    }
    // Only the capture is drawn: from the run's first update over the gap
    // (ten before it) to the capture's.
    const bool overGap = action == s32(ePlayerAction_WallRun) && pos.x > kGapX0;
    DemoDraw(!sShot && (sRunUpdates > 0 || overGap));
    if (overGap && sRunUpdates++ == 10 && !sShot)
    {
        sShot = true;
        std::printf("shot at %.3f %.3f %.3f floor-row %.4f\n", double(pos.x), double(pos.y), double(pos.z),
                    DemoScreenRow(xVec3{pos.x, 0.0f, pos.z}));
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    std::fflush(stdout);
}

struct Printed : DemoPrinted
{
    bool Shot(xVec3& pos, double& floorRow) const
    {
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
        {
            double x = 0, y = 0, z = 0, r = 0;
            if (std::sscanf(line.c_str(), "shot at %lf %lf %lf floor-row %lf", &x, &y, &z, &r) == 4)
            {
                pos = xVec3{f32(x), f32(y), f32(z)};
                floorRow = r;
                return true;
            }
        }
        return false;
    }
    // The lowest and highest height while the wall run held the figure
    // over the gap, how many updates it did, and the last place.
    int Track(double& low, double& high, xVec3& last) const
    {
        std::istringstream in(out);
        std::string line;
        low = 1e9;
        high = -1e9;
        int n = 0;
        while (std::getline(in, line))
        {
            int u = 0, a = 0;
            double x = 0, y = 0, z = 0;
            if (std::sscanf(line.c_str(), "update %d action %d at %lf %lf %lf", &u, &a, &x, &y, &z) == 5)
            {
                if (a == s32(ePlayerAction_WallRun) && x > kGapX0 && x < kGapX1)
                {
                    low = std::min(low, y);
                    high = std::max(high, y);
                    n++;
                }
                last = xVec3{f32(x), f32(y), f32(z)};
            }
        }
        return n;
    }
};

Printed RunChild(const char* mode, std::filesystem::path& disc)
{
    return Printed{DemoRunModeChild(kChildEnv, "demodiscwallrun", mode, "DemoDiscWallRunChild.*", disc)};
}
} // namespace

TEST(DemoDiscWallRunChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    sContext = std::filesystem::path(folder).filename().string().find("nobutton") == std::string::npos;
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, 2 * kEndAt + 200, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscWallRun, OverTheGapTheRunHoldsTheFigureLevelOnTheWallOnlyWithTheButton)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    std::filesystem::path runDisc, fallDisc;
    const Printed run = RunChild("run", runDisc);
    const Printed fall = RunChild("nobutton", fallDisc);

    EXPECT_TRUE(run.Has("WallRunningRight01")) << run.Where();
    EXPECT_TRUE(run.Has("Land02")) << run.Where(); // started on the floor
    double low = 0, high = 0;
    xVec3 last{};
    EXPECT_GT(run.Track(low, high, last), 20) << run.Where();
    EXPECT_NEAR(low, high, 0.05) << run.Where(); // level while on the wall
    EXPECT_GT(low, -0.1) << run.Where();
    EXPECT_TRUE(run.Has("Fall02")) << run.Where(); // the run's end
    EXPECT_LT(last.y, -2.0f) << run.Where();
    xVec3 shot{};
    double floorRow = 0;
    ASSERT_TRUE(run.Shot(shot, floorRow)) << run.Where();
    DemoCapture a;
    ASSERT_TRUE(a.Load(runDisc / DemoDumpName(0))) << run.Where();
    const DemoFigureBox fig(a);
    ASSERT_GT(fig.count, 50u) << run.Where();
    std::printf("run: figure rows %d..%d, the floor's row under it %.1f\n", fig.top, fig.bottom, floorRow * a.height);
    EXPECT_NEAR(fig.bottom, floorRow * a.height, 8.0);

    EXPECT_FALSE(fall.Has("WallRunning")) << fall.Where();
    double fallLow = 0, fallHigh = 0;
    xVec3 fallLast{};
    EXPECT_EQ(fall.Track(fallLow, fallHigh, fallLast), 0) << fall.Where();

    if (!HasFailure())
    {
        std::filesystem::remove_all(runDisc);
        std::filesystem::remove_all(fallDisc);
    }
}
