// The whole program rides DE01's launch, trampoline and chargeboard: headless
// runs on the demo disc (in child processes) in the spring room under the
// level, a corridor whose floor has a gap across it, each seen from a still
// view down the corridor. The test places the figure and gives the pad:
// - launch: the figure stands by the launch pad, holds the context button
//   (X) through the wind-up and lets go; it flies over the gap and stands
//   on the far side. Without the press, a slow walk the same way falls into
//   the gap (a run would carry the figure to the far edge, whose ledge it
//   catches).
// - trampoline: the figure drops onto the trampoline; a jump (A) pressed
//   near the end of the compression throws it higher than no press at all.
// - chargeboard: standing on it, the figure holds jump to charge and lets
//   go; the board throws it far higher than it stands.
// The boards are springboard entities drawing their own model: the
// trampoline's shot shows both boards' blue where they stand.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "xAnim.h"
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
const char* const kChildEnv = "DEMODISC_SPRING_CHILD";

// The spring room's floor and the launch's landing point.
constexpr f32 kFloorY = -40.0f;
const xVec3 kLaunchTarget{-4.0f, kFloorY, 0.5f};
// The middle of the two boards' top faces.
const xVec3 kBoardTops[2] = {{-4.0f, -39.9f, 5.0f}, {-4.0f, -39.9f, 8.5f}};

// Scene updates (a retrace each).
constexpr int kPadAt = 20;
constexpr int kPlaceAt = 40;
constexpr int kActAt = 60;
// Held through the launch's intro, grab and wind-up.
constexpr int kLaunchHold = 120;
constexpr int kLaunchShotAt = 320;
// The figure drops from 2.5 units above the trampoline and lands about
// 24 updates later; the compression lasts 18. A press here falls near
// its end, well inside the good time (its last quarter second and the
// throw's first).
constexpr int kTrampolinePressAt = 80;
// Held longer than the chargeboard's compression (half a second).
constexpr int kChargeHold = 48;
constexpr int kStandShotAt = 56;
// Updates drawn before a dumped frame.
constexpr int kDrawLead = 6;
// Rising less than this a retrace, a thrown figure is a few updates short
// of its highest point: drawing starts there for the apex's shot.
constexpr f32 kNearApexRise = 0.1f;

enum class Mode
{
    Launch,
    Walk,
    Bounce,
    Timed,
    Charge
};

struct ModeInfo
{
    Mode mode;
    const char* name;
    xVec3 place;
    xVec3 view;
};

const ModeInfo kModes[] = {
    {Mode::Launch, "launch", {-4.0f, kFloorY, -6.2f}, {-4.0f, -38.5f, -9.8f}},
    {Mode::Walk, "walk", {-4.0f, kFloorY, -6.2f}, {-4.0f, -38.5f, -9.8f}},
    {Mode::Bounce, "bounce", {-4.0f, kFloorY + 2.5f, 5.0f}, {-4.0f, -36.5f, -5.0f}},
    {Mode::Timed, "timed", {-4.0f, kFloorY + 2.5f, 5.0f}, {-4.0f, -36.5f, -5.0f}},
    {Mode::Charge, "charge", {-4.0f, kFloorY + 0.1f, 8.5f}, {-4.0f, -36.5f, -1.5f}},
};

const ModeInfo* sMode = &kModes[0];
int sUpdates = 0;
int sSceneInits = 0;
s32 sLastAction = -2;
const xAnimState* sLastState = nullptr;
f32 sPrevY = 0.0f;
bool sBoarded = false;
bool sApexShot = false;
int sShots = 0;

void SetScript()
{
    DemoInputScript s;
    switch (sMode->mode)
    {
    case Mode::Launch:
        s.At(kActAt, "pad0 btn=X").At(kActAt + kLaunchHold, "pad0 btn=");
        break;
    case Mode::Walk:
        // A walk, let go as it drops off the near edge: it falls straight
        // down the middle of the gap, out of reach of the far edge.
        s.At(kActAt, "pad0 stick=0,10").At(kActAt + 100, "pad0 stick=0,0");
        break;
    case Mode::Bounce:
        break;
    case Mode::Timed:
        s.At(kTrampolinePressAt, "pad0 btn=A").At(kTrampolinePressAt, "pad0 btn=", 2);
        break;
    case Mode::Charge:
        s.At(kActAt, "pad0 btn=A").At(kActAt + kChargeHold, "pad0 btn=");
        break;
    }
    s.Set("spring run");
}

// Where a world point falls in the picture: fractions of the raster.
bool ScreenOf(const xVec3& p, f32& fx, f32& fy)
{
    RwCamera* cam = globalCamera;
    if (cam == nullptr)
    {
        return false;
    }
    const RwV3d w{p.x, p.y, p.z};
    RwV3d v;
    RwV3dTransformPoints(&v, &w, 1, RwCameraGetViewMatrix(cam));
    if (!(v.z > 0.01f))
    {
        return false;
    }
    fx = v.x / v.z;
    fy = v.y / v.z;
    return true;
}

void Shot(zPlayer* player, const char* what)
{
    const xVec3 pos = player->frame != nullptr ? player->frame->mat.pos : xVec3{};
    f32 fx = -1.0f, fy = -1.0f;
    ScreenOf(kLaunchTarget, fx, fy);
    f32 bx[2] = {-1.0f, -1.0f}, by[2] = {-1.0f, -1.0f};
    for (int i = 0; i < 2; i++)
    {
        ScreenOf(kBoardTops[i], bx[i], by[i]);
    }
    std::printf("boards %d %.4f %.4f %.4f %.4f\n", sShots, double(bx[0]), double(by[0]), double(bx[1]), double(by[1]));
    std::printf("shot %d %s at %.3f %.3f %.3f action %d target %.4f %.4f\n", sShots++, what, double(pos.x),
                double(pos.y), double(pos.z), int(player->actionManager.GetCurrentActionID()), double(fx), double(fy));
    gScreenDump = XSCREENDUMP_NATIVE;
}

void StepHook(const char* step)
{
    static bool started = false;
    if (!started)
    {
        started = true;
        DemoDraw(false); // drawn only around the frames the run dumps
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
    DemoSceneHoldMarkerView(&sMode->view, 0.0f);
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
        // Facing down the corridor (+z).
        player->LoadCheckPointB(sMode->place, 0.0f);
    }
    const s32 action = player->actionManager.GetCurrentActionID();
    const xAnimState* state = DemoPlayerAnimState(player);
    const xVec3 pos = player->frame != nullptr ? player->frame->mat.pos : xVec3{};
    if (action != sLastAction || state != sLastState)
    {
        std::printf("trace %d %d %s at %.3f %.3f %.3f\n", sUpdates, action, state != nullptr ? state->Name : "-",
                    double(pos.x), double(pos.y), double(pos.z));
        // The variant a state with several plays (a board's angle).
        if (state != nullptr && state != sLastState && state->MultiFile != nullptr)
        {
            for (u32 i = 0; i < state->MultiFile->Count; i++)
            {
                if (state->MultiFile->Files[i].File == state->Data)
                {
                    std::printf("variant %s %u\n", state->Name, state->MultiFile->Files[i].ID);
                }
            }
        }
        sLastAction = action;
        sLastState = state;
    }
    switch (sMode->mode)
    {
    case Mode::Launch:
    case Mode::Walk:
        if (sUpdates == kLaunchShotAt)
        {
            Shot(player, "after");
        }
        break;
    case Mode::Charge:
        if (sUpdates == kStandShotAt)
        {
            Shot(player, "standing");
        }
        [[fallthrough]];
    case Mode::Bounce:
    case Mode::Timed:
        // One update past the highest point of the first throw off the
        // board.
        if (action == 20 || action == 22)
        {
            sBoarded = true;
        }
        if (sBoarded && !sApexShot && pos.y < sPrevY - 0.0001f && sPrevY > kFloorY + 0.5f)
        {
            sApexShot = true;
            std::printf("apex %.3f\n", double(sPrevY));
            Shot(player, "apex");
        }
        break;
    }
    // Drawn from a few updates before each shot: the fixed ones by the
    // update, the apex as the throw's rise slows.
    const int fixedShot = sMode->mode == Mode::Launch || sMode->mode == Mode::Walk ? kLaunchShotAt
                          : sMode->mode == Mode::Charge                            ? kStandShotAt
                                                                                   : -1;
    const bool fixedDue = fixedShot >= 0 && sUpdates >= fixedShot - kDrawLead && sUpdates < fixedShot;
    const bool apexDue = sBoarded && !sApexShot && pos.y > kFloorY + 0.5f && pos.y - sPrevY < kNearApexRise;
    DemoDraw(gScreenDump == XSCREENDUMP_NATIVE || fixedDue || apexDue);
    sPrevY = pos.y;
    std::fflush(stdout);
}

// The (action, state) changes the child printed, as "action:state ...".
std::string Trace(const std::string& out)
{
    std::string t;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
    {
        int update = 0, action = 0;
        char name[64] = {};
        if (std::sscanf(line.c_str(), "trace %d %d %63s", &update, &action, name) == 3)
        {
            t += std::to_string(action) + ":" + name + " ";
        }
    }
    return t;
}

struct ShotInfo
{
    xVec3 pos{};
    int action = -1;
    f32 targetX = -1.0f, targetY = -1.0f;
};

bool ShotAt(const std::string& out, const char* what, ShotInfo& s)
{
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
    {
        int n = 0, action = 0;
        char name[32] = {};
        double x = 0, y = 0, z = 0, tx = 0, ty = 0;
        if (std::sscanf(line.c_str(), "shot %d %31s at %lf %lf %lf action %d target %lf %lf", &n, name, &x, &y, &z,
                        &action, &tx, &ty) == 8 &&
            std::strcmp(name, what) == 0)
        {
            s.pos = xVec3{f32(x), f32(y), f32(z)};
            s.action = action;
            s.targetX = f32(tx);
            s.targetY = f32(ty);
            return true;
        }
    }
    return false;
}

// Where the boards' top faces fall in shot `n`'s picture: fractions of the
// raster, trampoline first.
bool BoardsIn(const std::string& out, int n, f32 x[2], f32 y[2])
{
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
    {
        int shot = -1;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (std::sscanf(line.c_str(), "boards %d %lf %lf %lf %lf", &shot, &x0, &y0, &x1, &y1) == 5 && shot == n)
        {
            x[0] = f32(x0);
            y[0] = f32(y0);
            x[1] = f32(x1);
            y[1] = f32(y1);
            return true;
        }
    }
    return false;
}

// The pixels of the boards' blue (40, 90, 220, a little fogged further off)
// within `r` pixels of (cx, cy).
int BoardPixels(const DemoCapture& c, f32 fx, f32 fy, int r)
{
    const int cx = int(fx * f32(c.width)), cy = int(fy * f32(c.height));
    int n = 0;
    for (int y = cy - r; y <= cy + r; y++)
    {
        for (int x = cx - r; x <= cx + r; x++)
        {
            if (x < 0 || y < 0 || x >= int(c.width) || y >= int(c.height))
            {
                continue;
            }
            const unsigned p = c.Pixel(u32(x), u32(y));
            const int red = int(p >> 16), green = int((p >> 8) & 0xFF), blue = int(p & 0xFF);
            // The walls' checker blue has as much green as red.
            if (blue > 150 && green > red + 30 && blue > green + 60)
            {
                n++;
            }
        }
    }
    return n;
}

// One child run in `mode`: what it printed, its disc folder in `disc`.
std::string RunMode(const char* mode, std::filesystem::path& disc)
{
    std::string tmpl = std::string("/tmp/demodiscspring-") + mode + ".XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    disc = mkdtemp(buf.data());
    return RunTestChild(kChildEnv, disc.string(), "DemoDiscSpringChild.*");
}

} // namespace

TEST(DemoDiscSpringChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    const std::string leaf = std::filesystem::path(folder).filename().string();
    for (const ModeInfo& m : kModes)
    {
        if (leaf.rfind(std::string("demodiscspring-") + m.name + ".", 0) == 0)
        {
            sMode = &m;
        }
    }
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, 480, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscSpring, TheActionLaunchCarriesTheFigureOverTheGap)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    // With the launch the figure lands beyond the gap and stands there, on
    // the floor at the launch's target.
    std::filesystem::path disc;
    const std::string out = RunMode("launch", disc);
    const std::string trace = Trace(out);
    EXPECT_NE(trace.find("23:ActionLaunchLift01"), std::string::npos) << trace;
    EXPECT_NE(trace.find("23:ActionLaunchLand01"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("15:"), std::string::npos) << "no fall to death: " << trace;
    ShotInfo after;
    ASSERT_TRUE(ShotAt(out, "after", after)) << trace;
    EXPECT_EQ(after.action, 0) << "standing idle";
    EXPECT_NEAR(after.pos.z, kLaunchTarget.z, 0.3f);
    EXPECT_NEAR(after.pos.y, kFloorY, 0.05f);
    DemoCapture c;
    ASSERT_TRUE(c.Load(disc / DemoDumpName(0))) << trace;
    const DemoFigureBox fig(c);
    ASSERT_GT(fig.count, 200u) << trace;
    // Its feet on the floor at the target: the lowest figure row is the
    // target's row, the target's column within the figure.
    const int targetRow = int(after.targetY * f32(c.height));
    const int targetCol = int(after.targetX * f32(c.width));
    EXPECT_NEAR(fig.bottom, targetRow, 12) << fig.top << " " << fig.bottom;
    EXPECT_LE(fig.left, targetCol);
    EXPECT_GE(fig.right, targetCol);
    // Standing: taller than wide.
    EXPECT_GT(fig.bottom - fig.top, fig.right - fig.left);
    std::filesystem::remove_all(disc);

    // The gap is real: walking the same way without the launch, the figure
    // falls into it and is gone from the view.
    const std::string walked = RunMode("walk", disc);
    const std::string walkTrace = Trace(walked);
    EXPECT_NE(walkTrace.find("7:Fall"), std::string::npos) << walkTrace;
    EXPECT_EQ(walkTrace.find("23:"), std::string::npos) << walkTrace;
    ShotInfo fell;
    ASSERT_TRUE(ShotAt(walked, "after", fell)) << walkTrace;
    EXPECT_LT(fell.pos.y, kFloorY - 3.0f) << "below the floor";
    EXPECT_GT(fell.pos.z, -4.5f) << "into the gap";
    DemoCapture w;
    ASSERT_TRUE(w.Load(disc / DemoDumpName(0))) << walkTrace;
    EXPECT_LT(DemoFigureBox(w).count, 20u);
    std::filesystem::remove_all(disc);
}

TEST(DemoDiscSpring, AWellTimedJumpThrowsTheFigureHigherOffTheTrampoline)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    int top[2] = {0, 0};
    f32 apex[2] = {0.0f, 0.0f};
    const char* modes[2] = {"bounce", "timed"};
    for (int i = 0; i < 2; i++)
    {
        std::filesystem::path disc;
        const std::string out = RunMode(modes[i], disc);
        const std::string trace = Trace(out);
        EXPECT_NE(trace.find("20:SpringboardCompress01"), std::string::npos) << modes[i] << ": " << trace;
        // The compression plays the figure's variant for a board straight up.
        EXPECT_NE(out.find("variant SpringboardCompress01 90"), std::string::npos) << modes[i];
        // Without a press the bounce fails (weak); with it, the board
        // launch flies.
        EXPECT_EQ(trace.find("21:SpringboardFly01") != std::string::npos, i == 1) << modes[i] << ": " << trace;
        ShotInfo s;
        ASSERT_TRUE(ShotAt(out, "apex", s)) << modes[i] << ": " << trace;
        apex[i] = s.pos.y;
        DemoCapture c;
        ASSERT_TRUE(c.Load(disc / DemoDumpName(0))) << trace;
        const DemoFigureBox fig(c);
        ASSERT_GT(fig.count, 100u) << modes[i] << ": " << trace;
        top[i] = fig.top;
        std::printf("%s: apex %.3f, top row %d\n", modes[i], double(apex[i]), top[i]);
        // Both boards draw their blue model where they stand, the figure
        // high above them.
        f32 bx[2], by[2];
        ASSERT_TRUE(BoardsIn(out, 0, bx, by)) << modes[i];
        for (int b = 0; b < 2; b++)
        {
            EXPECT_GT(BoardPixels(c, bx[b], by[b], 3), 12)
                << modes[i] << " board " << b << " at " << bx[b] << " " << by[b];
            // and none of it a quarter of the picture to the side, on the
            // corridor's wall
            EXPECT_EQ(BoardPixels(c, bx[b] + 0.25f, by[b], 3), 0) << modes[i] << " board " << b;
        }
        std::filesystem::remove_all(disc);
    }
    // Both rise off the board; the timed one clearly higher, in the world
    // and in the picture.
    EXPECT_GT(apex[0], kFloorY + 1.0f);
    EXPECT_GT(apex[1], apex[0] + 1.5f);
    EXPECT_LT(top[1], top[0] - 40);
}

TEST(DemoDiscSpring, AChargeboardThrowsTheFigureUp)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    std::filesystem::path disc;
    const std::string out = RunMode("charge", disc);
    const std::string trace = Trace(out);
    EXPECT_NE(trace.find("22:ChargeboardCompress01"), std::string::npos) << trace;
    EXPECT_NE(trace.find("22:ChargeboardLaunch01"), std::string::npos) << trace;
    EXPECT_NE(out.find("variant ChargeboardCompress01 90"), std::string::npos);
    EXPECT_NE(trace.find("21:SpringboardFly01"), std::string::npos) << trace;
    ShotInfo stand, apex;
    ASSERT_TRUE(ShotAt(out, "standing", stand)) << trace;
    ASSERT_TRUE(ShotAt(out, "apex", apex)) << trace;
    // A full charge: well above a jump's height.
    EXPECT_GT(apex.pos.y, stand.pos.y + 3.0f);
    DemoCapture a, b;
    ASSERT_TRUE(a.Load(disc / DemoDumpName(0))) << trace;
    ASSERT_TRUE(b.Load(disc / DemoDumpName(1))) << trace;
    const DemoFigureBox standing(a), high(b);
    ASSERT_GT(standing.count, 100u) << trace;
    ASSERT_GT(high.count, 100u) << trace;
    EXPECT_LT(high.top, standing.top - 80) << standing.top << " " << high.top;
    std::filesystem::remove_all(disc);
}
