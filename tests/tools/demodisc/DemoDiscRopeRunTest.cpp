// The whole program walks DE01's tightrope across the gap between its two
// banks: headless runs on the demo disc (in child processes) with DE01
// mapped to the player package PLYR and the view held still beside the
// gap, looking across it. The figure is let fall above the rope's near
// end; in the run that holds the context button (X) while falling it lands
// on the rope and walks it to the far bank, and in the captures its lowest
// pixels stay at the rope with the gap's dark pixels under it. In the run
// without the press it falls into the gap. A third run hangs the figure on
// the pole swing bar beside the rope: the jump button flings it off,
// forward and up, and its pixels rise above the bar's.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "RwCamera.h"
#include "RwMatrix.h"
#include "iCamera.h"
#include "xAnim.h"
#include "xMath.h"
#include "xModel.h"
#include "xScreenDump.h"
#include "zCommonPlayerActions.h"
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
const char* const kChildEnv = "DEMODISC_ROPE_CHILD";

// Scene updates (a retrace each).
constexpr int kPadAt = 20;
constexpr int kPlaceAt = 40;
constexpr int kPressAt = 42;
constexpr int kPressFor = 48;
constexpr int kWalkAt = 100;
constexpr int kWalkFor = 90;
constexpr int kShotMid = 140;
constexpr int kShotEnd = 260;
// The pole swing run.
constexpr int kJumpAt = 160;
constexpr int kShotHang = 140;
// Updates after the fling begins.
constexpr int kShotFlungAfter = 16;
// Drawing starts this many updates before a capture.
constexpr int kShotLead = 8;

// The view: beside the gap at the rope's height plus 1.5, looking across
// it (+x); the rope runs from the screen's right (z 32) to its left (z 38).
const xVec3 kViewFrom{-8.0f, 1.5f, 35.0f};
constexpr f32 kViewYaw = 0.5f * xPI;
// For the bar, nearer (the flung figure stays clear of the fog).
const xVec3 kBarViewFrom{-3.0f, 2.5f, 35.0f};
// The rope (DE01 ROPE CURVE) and the bar (DE01 POLE BAR, from its end
// along +z).
constexpr f32 kRopeY = 0.05f;
constexpr f32 kBarY = 3.3f;

enum class Mode
{
    Rope,
    Fall,
    Bar
};
Mode sMode = Mode::Rope;
int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;
int sFlingAt = -1;
s32 sLastAction = -2;
const xAnimState* sLastState = nullptr;

void Shot(zPlayer* player, const char* what)
{
    const xVec3 pos = player->frame != nullptr ? player->frame->mat.pos : xVec3{};
    const xVec3 rope{0.0f, kRopeY, 35.0f};
    const xVec3 bar{3.0f, kBarY, 35.0f};
    std::printf("shot %d %s at %.3f %.3f %.3f rope-row %.4f bar-row %.4f\n", sShots++, what, double(pos.x),
                double(pos.y), double(pos.z), DemoScreenRow(rope), DemoScreenRow(bar));
    gScreenDump = XSCREENDUMP_NATIVE;
}

void SetScript()
{
    DemoInputScript s;
    if (sMode == Mode::Bar)
    {
        s.At(kPressAt, "pad0 btn=X").At(kPressAt + kPressFor, "pad0 btn=");
        s.At(kJumpAt, "pad0 btn=A").At(kJumpAt, "pad0 btn=", 4);
    }
    else
    {
        if (sMode == Mode::Rope)
        {
            s.At(kPressAt, "pad0 btn=X").At(kPressAt + kPressFor, "pad0 btn=");
        }
        // Along the rope (+z) is the stick's right here.
        s.At(kWalkAt, "pad0 stick=100,0").At(kWalkAt + kWalkFor, "pad0 stick=0,0");
    }
    s.Set("rope run");
}

// The frames looked at are drawn, each from a few updates before it, and
// no others: the first capture of each run and the bar run's second (the
// rope run's capture at its end is not looked at).
bool DrawnUpdate(int update)
{
    auto near = [update](int at) { return at >= 0 && update >= at - kShotLead && update <= at; };
    return near(sMode == Mode::Bar ? kShotHang : kShotMid) ||
           (sMode == Mode::Bar && sFlingAt > 0 && near(sFlingAt + kShotFlungAfter));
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
    DemoSceneHoldLevelLogic();
    if (sUpdates == 1)
    {
        SetScript();
    }
    DemoSceneHoldLights();
    DemoSceneHoldMarkerView(sMode == Mode::Bar ? &kBarViewFrom : &kViewFrom, kViewYaw);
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
        // Above the rope's near end facing along it, or below the bar
        // facing its right axis (+x).
        if (sMode == Mode::Bar)
        {
            player->LoadCheckPointB(xVec3{3.0f, 1.4f, 35.0f}, 0.5f * xPI);
        }
        else
        {
            player->LoadCheckPointB(xVec3{0.0f, 3.0f, 33.0f}, 0.0f);
        }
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
    std::fflush(stdout);
    if (sMode == Mode::Bar && sFlingAt < 0 && state != nullptr && state->Name != nullptr &&
        std::strcmp(state->Name, "PoleSwingFling01") == 0)
    {
        sFlingAt = sUpdates;
    }
    DemoDraw(DrawnUpdate(sUpdates));
    if (sMode == Mode::Bar)
    {
        if (sUpdates == kShotHang)
        {
            Shot(player, "hang");
        }
        if (sFlingAt > 0 && sUpdates == sFlingAt + kShotFlungAfter)
        {
            Shot(player, "flung");
        }
    }
    else
    {
        if (sUpdates == kShotMid)
        {
            Shot(player, "mid");
        }
        if (sUpdates == kShotEnd)
        {
            Shot(player, "end");
        }
    }
}

// What a child printed.
struct Printed : DemoPrinted
{
    std::string Where() const { return DemoPrinted::Where("trace ", 12000); }
    // The player's place at a shot and the rows the child projected.
    bool ShotAt(const char* what, xVec3& pos, double& ropeRow, double& barRow) const
    {
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
        {
            int n = 0;
            char name[32] = {};
            double x = 0, y = 0, z = 0, r = 0, b = 0;
            if (std::sscanf(line.c_str(), "shot %d %31s at %lf %lf %lf rope-row %lf bar-row %lf", &n, name, &x, &y, &z,
                            &r, &b) == 7 &&
                std::strcmp(name, what) == 0)
            {
                pos = xVec3{f32(x), f32(y), f32(z)};
                ropeRow = r;
                barRow = b;
                return true;
            }
        }
        return false;
    }
    // The lowest and highest y of the player while the action `action`
    // was current, from update `from` on; false when it never was.
    bool HeightRange(int action, int from, double& lo, double& hi) const
    {
        std::istringstream in(out);
        std::string line;
        bool any = false;
        lo = 1e9;
        hi = -1e9;
        while (std::getline(in, line))
        {
            int u = 0, a = 0;
            double x = 0, y = 0, z = 0;
            if (std::sscanf(line.c_str(), "update %d action %d at %lf %lf %lf", &u, &a, &x, &y, &z) == 5 &&
                a == action && u >= from)
            {
                lo = std::min(lo, y);
                hi = std::max(hi, y);
                any = true;
            }
        }
        return any;
    }
};

Printed RunChild(const char* mode, std::filesystem::path& disc)
{
    return Printed{DemoRunModeChild(kChildEnv, "demodiscrope", mode, "DemoDiscRopeChild.*", disc)};
}

// The share of pixels in the rows [y0, y1] and columns [x0, x1] of a
// capture that show the colour of the void at the bottom of the picture's
// middle, where the gap is and nothing is drawn.
double VoidShare(const DemoCapture& c, int x0, int x1, int y0, int y1)
{
    const unsigned ref = c.Pixel(c.width / 2, c.height - 2);
    auto near = [&](unsigned p) {
        for (int s = 0; s < 24; s += 8)
        {
            if (std::abs(int((p >> s) & 0xFF) - int((ref >> s) & 0xFF)) > 24)
            {
                return false;
            }
        }
        return true;
    };
    u32 same = 0, all = 0;
    for (int y = std::max(y0, 0); y <= std::min(y1, int(c.height) - 1); y++)
    {
        for (int x = std::max(x0, 0); x <= std::min(x1, int(c.width) - 1); x++)
        {
            all++;
            same += near(c.Pixel(u32(x), u32(y))) ? 1u : 0u;
        }
    }
    return all != 0 ? double(same) / all : 0.0;
}

// The child's action and state changes, for the log.
void PrintTrace(const char* run, const Printed& p)
{
    std::istringstream in(p.out);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.rfind("trace ", 0) == 0 || line.rfind("shot ", 0) == 0)
        {
            std::printf("%s: %s\n", run, line.c_str());
        }
    }
}
} // namespace

TEST(DemoDiscRopeChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    const std::string name = std::filesystem::path(folder).filename().string();
    sMode = name.find("fall") != std::string::npos  ? Mode::Fall
            : name.find("bar") != std::string::npos ? Mode::Bar
                                                    : Mode::Rope;
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, 420, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscRope, TheFigureWalksTheRopeOverTheGapAndFallsInWithoutIt)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    std::filesystem::path ropeDisc, fallDisc;
    const Printed rope = RunChild("rope", ropeDisc);
    const Printed fall = RunChild("fall", fallDisc);
    PrintTrace("rope", rope);
    PrintTrace("fall", fall);

    // On the rope: it landed, walked and got off at the far end, never
    // sagging below the rope nor rising off it while walking.
    EXPECT_TRUE(rope.Has("TightropeWalk01")) << rope.Where();
    EXPECT_TRUE(rope.Has("TightropeDismount01")) << rope.Where();
    double lo = 0, hi = 0;
    ASSERT_TRUE(rope.HeightRange(s32(ePlayerAction_Tightrope), kWalkAt, lo, hi)) << rope.Where();
    EXPECT_NEAR(lo, kRopeY, 0.02) << rope.Where();
    EXPECT_NEAR(hi, kRopeY, 0.02) << rope.Where();
    xVec3 mid{}, end{};
    double ropeRow = 0, barRow = 0;
    ASSERT_TRUE(rope.ShotAt("mid", mid, ropeRow, barRow)) << rope.Where();
    ASSERT_TRUE(rope.ShotAt("end", end, ropeRow, barRow)) << rope.Where();
    EXPECT_GT(mid.z, 33.5f);
    EXPECT_LT(mid.z, 36.5f); // over the gap (z 32.5 to 37.5)
    EXPECT_GT(end.z, 37.5f); // across it, standing on the far bank
    EXPECT_LT(end.z, 40.5f);
    EXPECT_NEAR(end.y, 0.0f, 0.05f);

    DemoCapture a;
    ASSERT_TRUE(a.Load(ropeDisc / DemoDumpName(0))) << rope.Where();
    ropeRow *= a.height;
    const DemoFigureBox fig(a);
    ASSERT_GT(fig.count, 50u) << rope.Where();
    std::printf("rope: figure rows %d..%d columns %d..%d, rope row %.1f\n", fig.top, fig.bottom, fig.left, fig.right,
                ropeRow);
    // The feet on the rope's row, and the gap's void under them.
    EXPECT_LE(fig.bottom, int(ropeRow) + 6);
    EXPECT_GE(fig.bottom, int(ropeRow) - 12);
    EXPECT_GT(VoidShare(a, fig.left, fig.right, fig.bottom + 6, fig.bottom + 60), 0.9);

    // Without the press the figure drops into the gap: at the same moment
    // it is below the rope's row or out of the picture.
    EXPECT_FALSE(fall.Has("Tightrope")) << fall.Where();
    xVec3 fallMid{};
    double fallRopeRow = 0;
    ASSERT_TRUE(fall.ShotAt("mid", fallMid, fallRopeRow, barRow)) << fall.Where();
    EXPECT_LT(fallMid.y, -2.0f) << fall.Where();
    DemoCapture b;
    ASSERT_TRUE(b.Load(fallDisc / DemoDumpName(0))) << fall.Where();
    fallRopeRow *= b.height;
    const DemoFigureBox fellFig(b);
    std::printf("fall: figure rows %d..%d (%u pixels)\n", fellFig.top, fellFig.bottom, fellFig.count);
    EXPECT_TRUE(fellFig.count == 0 || fellFig.top > int(fallRopeRow)) << fellFig.top;

    // A failed run's captures stay for a look.
    if (!HasFailure())
    {
        std::filesystem::remove_all(ropeDisc);
        std::filesystem::remove_all(fallDisc);
    }
}

TEST(DemoDiscRope, TheFigureSwingsOnTheBarAndIsFlungOff)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    std::filesystem::path disc;
    const Printed bar = RunChild("bar", disc);
    PrintTrace("bar", bar);
    EXPECT_TRUE(bar.Has("PoleSwingSpin01")) << bar.Where();
    EXPECT_TRUE(bar.Has("PoleSwingFling01")) << bar.Where();
    xVec3 hang{}, flung{};
    double ropeRow = 0, barRow = 0;
    ASSERT_TRUE(bar.ShotAt("hang", hang, ropeRow, barRow)) << bar.Where();
    ASSERT_TRUE(bar.ShotAt("flung", flung, ropeRow, barRow)) << bar.Where();
    // Hanging by the hands from the bar, then thrown forward (+x) and up.
    EXPECT_NEAR(hang.y, kBarY - 2.3f, 0.05f) << bar.Where();
    EXPECT_GT(flung.y, kBarY) << bar.Where();
    EXPECT_GT(flung.x, hang.x + 1.0f) << bar.Where();

    DemoCapture a, b;
    ASSERT_TRUE(a.Load(disc / DemoDumpName(0))) << bar.Where();
    ASSERT_TRUE(b.Load(disc / DemoDumpName(1))) << bar.Where();
    barRow *= a.height;
    const DemoFigureBox hanging(a), thrown(b);
    ASSERT_GT(hanging.count, 30u) << bar.Where();
    ASSERT_GT(thrown.count, 10u) << bar.Where();
    std::printf("bar row %.1f: hanging rows %d..%d, flung rows %d..%d\n", barRow, hanging.top, hanging.bottom,
                thrown.top, thrown.bottom);
    // Hanging below the bar by the raised hands; flung, the whole figure is
    // above it.
    EXPECT_GT(hanging.bottom, int(barRow));
    EXPECT_LE(hanging.top, int(barRow) + 6);
    EXPECT_LT(thrown.bottom, int(barRow));
    if (!HasFailure())
    {
        std::filesystem::remove_all(disc);
    }
}
