// The whole program hangs DE01's climbable rope over the far room's gap and
// draws it: headless runs on the demo disc (in child processes) with the
// view held just in front of the rope. The rope finds its marker, hangs
// straight and is drawn as a textured tube; given a push it swings in its
// plane, and a later capture shows it beside where it hung. In a second
// run the figure is let fall beside the rope with the context button (X)
// held: it grabs the rope, and the stick pushed right and left in turn
// swings it from one side of the rope's anchor to the other.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "RwCamera.h"
#include "RwMatrix.h"
#include "iCamera.h"
#include "xScreenDump.h"
#include "xString.h"
#include "xMath.h"
#include "zCommonPlayerActions.h"
#include "zContextObjectClimbableRope.h"
#include "zGlobals.h"
#include "zPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_CLIMBROPE_CHILD";

constexpr int kShotA = 20; // hanging straight
constexpr int kPush = 21;
constexpr int kShotB = 29; // swung out
// Drawing starts this many updates before the first capture.
constexpr int kShotLead = 8;

// 2.5 in front of the rope (x -45, z 10.5, y 2.9 to 5.9), looking at it (+z).
const xVec3 kViewFrom{-45.0f, 2.0f, 8.0f};

// The climbing run (scene updates).
constexpr int kPadAt = 10;
constexpr int kPlaceAt = 20;
constexpr int kPressAt = 21;
constexpr int kPressFor = 20;
constexpr int kSwingAt = 60;
constexpr int kSwingHalf = 20; // each push lasts this long
constexpr int kSwingPushes = 4;
constexpr int kClimbEnd = kSwingAt + kSwingHalf * kSwingPushes + 10;

bool sClimb = false;
int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

zContextObjectClimbableRope* Rope()
{
    xBase* b = zSceneFindObject(xStrHash("DE01 CLIMB ROPE"));
    return b != nullptr && b->baseType == eBaseTypeClimbableRope ? static_cast<zContextObjectClimbableRope*>(b)
                                                                 : nullptr;
}

// The screen x (a fraction of the raster) of a world point.
f32 ScreenX(const xVec3& p)
{
    RwCamera* cam = globalCamera;
    if (cam == nullptr)
    {
        return -1.0f;
    }
    const RwV3d w{p.x, p.y, p.z};
    RwV3d v;
    RwV3dTransformPoints(&v, &w, 1, RwCameraGetViewMatrix(cam));
    return v.x / v.z;
}

void Shot()
{
    const zContextObjectClimbableRope* r = Rope();
    const xVec3 mid = r != nullptr ? xVec3{0.5f * (r->GetPos().x + r->climberHandPos.x), 0.0f,
                                           0.5f * (r->GetPos().z + r->climberHandPos.z)}
                                   : xVec3{};
    std::printf("shot %d usable %d angle %.4f hand %.4f %.4f %.4f x %.4f\n", sShots++,
                r != nullptr && r->Usable() ? 1 : 0, r != nullptr ? double(r->swingAngle) : 0.0,
                r != nullptr ? double(r->climberHandPos.x) : 0.0, r != nullptr ? double(r->climberHandPos.y) : 0.0,
                r != nullptr ? double(r->climberHandPos.z) : 0.0,
                r != nullptr ? double(ScreenX({mid.x, 3.5f, mid.z})) : 0.0);
    gScreenDump = XSCREENDUMP_NATIVE;
}

void ClimbStep()
{
    zPlayer* player = DemoPlayer();
    if (player == nullptr)
    {
        return;
    }
    if (sUpdates == 1)
    {
        DemoInputScript s;
        s.At(kPressAt, "pad0 btn=X").At(kPressAt + kPressFor, "pad0 btn=");
        for (int k = 0; k < kSwingPushes; k++)
        {
            s.At(kSwingAt + k * kSwingHalf, k % 2 == 0 ? "pad0 stick=100,0" : "pad0 stick=-100,0");
        }
        s.At(kSwingAt + kSwingPushes * kSwingHalf, "pad0 stick=0,0");
        s.Set("climb rope run");
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(player);
    }
    if (sUpdates == kPlaceAt)
    {
        // In the air in front of the rope, facing it (+z).
        player->LoadCheckPointB(xVec3{-45.0f, 3.0f, 9.9f}, 0.0f);
    }
    if (sUpdates > kPlaceAt && sUpdates <= kClimbEnd)
    {
        const xVec3 pos = player->frame != nullptr ? player->frame->mat.pos : xVec3{};
        const xAnimState* state = DemoPlayerAnimState(player);
        std::printf("climb %d action %d state %s at %.3f %.3f %.3f\n", sUpdates,
                    player->actionManager.GetCurrentActionID(), state != nullptr ? state->Name : "-", double(pos.x),
                    double(pos.y), double(pos.z));
    }
}

void StepHook(const char* step)
{
    // The climbing run looks at no pixels and draws nothing; the hanging
    // run draws its two captures, from a few updates before the first.
    if (sUpdates == 0)
    {
        DemoDraw(false);
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    DemoDraw(!sClimb && sUpdates >= kShotA - kShotLead && sUpdates <= kShotB);
    DemoSceneHoldLevelLogic();
    DemoSceneHoldLights();
    DemoSceneHoldMarkerView(&kViewFrom, 0.0f);
    if (sClimb)
    {
        ClimbStep();
        std::fflush(stdout);
        return;
    }
    if (sUpdates == kShotA || sUpdates == kShotB)
    {
        Shot();
    }
    if (sUpdates == kPush)
    {
        if (zContextObjectClimbableRope* r = Rope())
        {
            r->swingAngleVel = 3.0f; // a push towards the rope's right
        }
    }
    std::fflush(stdout);
}

struct ShotInfo
{
    int usable = 0;
    double angle = 0, hand[3] = {}, x = 0;
};

bool ShotOf(const std::string& out, int n, ShotInfo& s)
{
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
    {
        int k = 0;
        if (std::sscanf(line.c_str(), "shot %d usable %d angle %lf hand %lf %lf %lf x %lf", &k, &s.usable, &s.angle,
                        &s.hand[0], &s.hand[1], &s.hand[2], &s.x) == 7 &&
            k == n)
        {
            return true;
        }
    }
    return false;
}
// The mean, over rows y0..y1, of the brightness's (the channels' sum) spread (largest
// less smallest) between columns x0 and x1 (fractions of the raster).
double RowSpread(const DemoCapture& c, double x0, double x1, double y0, double y1)
{
    const int px0 = std::max(0, int(x0 * c.width)), px1 = std::min(int(c.width) - 1, int(x1 * c.width));
    const int py0 = std::max(0, int(y0 * c.height)), py1 = std::min(int(c.height) - 1, int(y1 * c.height));
    double sum = 0;
    int rows = 0;
    for (int y = py0; y <= py1; y++)
    {
        unsigned lo = 3 * 255, hi = 0;
        for (int x = px0; x <= px1; x++)
        {
            const unsigned p = c.Pixel(u32(x), u32(y));
            const unsigned v = (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        if (px1 >= px0)
        {
            sum += double(hi - lo);
            rows++;
        }
    }
    return rows > 0 ? sum / rows : 0.0;
}
} // namespace

TEST(DemoDiscClimbRopeChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    sClimb = std::filesystem::path(folder).filename().string().rfind("demodiscclimbrope-grab.", 0) == 0;
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, sClimb ? 2 * kClimbEnd + 80 : 200, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscClimbRope, TheRopeHangsFromItsMarkerIsDrawnAndSwingsWhenPushed)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscclimbrope");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscClimbRopeChild.*");

    ShotInfo a, b;
    ASSERT_TRUE(ShotOf(out, 0, a)) << out;
    ASSERT_TRUE(ShotOf(out, 1, b)) << out;
    ASSERT_EQ(a.usable, 1) << out;
    // Hanging straight below its marker (-45, 5.9, 10.5), 3 long.
    EXPECT_NEAR(a.hand[0], -45.0, 1e-3) << out;
    EXPECT_NEAR(a.hand[1], 2.9, 1e-3) << out;
    EXPECT_NEAR(a.hand[2], 10.5, 1e-3) << out;
    EXPECT_NEAR(a.angle, 0.0, 1e-4) << out;
    // Pushed: swung out of the vertical, within its plane (yaw 0: along x,
    // side to side as the view sees it).
    EXPECT_GT(std::fabs(b.angle), 0.2) << out;
    EXPECT_NEAR(b.hand[2], 10.5, 1e-3) << out;
    EXPECT_GT(std::fabs(b.hand[0] + 45.0), 0.5) << out;

    DemoCapture ca, cb;
    ASSERT_TRUE(ca.Load(disc / DemoDumpName(0))) << out;
    ASSERT_TRUE(cb.Load(disc / DemoDumpName(1))) << out;
    // Across the rope's middle (a band 0.06 of the raster wide), rows of
    // the upper half of the frame: the rope's checker shows light and dark
    // side by side in most rows, where the room's wall behind it (in
    // horizontal bands) is even across; once the rope has swung away the
    // same band shows only the wall. The hanging rope's spread (58 to 61)
    // moves by a few when the level changes elsewhere, so the limit sits
    // well between it and the wall's (below 20).
    const double spreadA = RowSpread(ca, a.x - 0.03, a.x + 0.03, 0.05, 0.35);
    const double spreadB = RowSpread(cb, a.x - 0.03, a.x + 0.03, 0.05, 0.35);
    std::printf("spread across the rope %.1f, there after the swing %.1f\n", spreadA, spreadB);
    EXPECT_GT(spreadA, 40.0) << out;
    EXPECT_LT(spreadB, 20.0) << out;

    if (!HasFailure())
    {
        std::filesystem::remove_all(disc);
    }
}

TEST(DemoDiscClimbRope, TheFigureGrabsTheRopeAndSwingsFromSideToSide)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscclimbrope-grab");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscClimbRopeChild.*");

    // From the first swing push on: on the rope all along, and the figure
    // goes both ways from under the anchor (x -45).
    std::istringstream in(out);
    std::string line;
    int onRope = 0, frames = 0;
    double minX = 1e9, maxX = -1e9;
    bool grabbed = false;
    while (std::getline(in, line))
    {
        int u = 0, action = -1;
        char state[64] = {};
        double x = 0, y = 0, z = 0;
        if (std::sscanf(line.c_str(), "climb %d action %d state %63s at %lf %lf %lf", &u, &action, state, &x, &y, &z) !=
            6)
        {
            continue;
        }
        grabbed = grabbed || std::strcmp(state, "RopeClimbGrab01") == 0;
        if (u < kSwingAt)
        {
            continue;
        }
        frames++;
        onRope += action == s32(ePlayerAction_RopeClimb) ? 1 : 0;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
    }
    std::printf("on the rope %d of %d frames; x %.3f to %.3f\n", onRope, frames, minX, maxX);
    EXPECT_TRUE(grabbed) << out;
    ASSERT_GT(frames, 60) << out;
    EXPECT_EQ(onRope, frames) << out;
    EXPECT_LT(minX, -45.5) << out;
    EXPECT_GT(maxX, -44.5) << out;
    if (!HasFailure())
    {
        std::filesystem::remove_all(disc);
    }
}
