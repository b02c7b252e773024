// The whole program rides DE01's move-point platform across the gap
// between its two banks at x 40, watches the crate beside it break under
// its timers' hits, and sees the sky: a headless run on the demo disc (in
// a child process) with DE01 mapped to the player package PLYR and the view
// held still south of the gap, looking north across it. The figure is put
// on the platform at the west bank; in the captures its lowest pixels stay
// on the platform's top as the platform carries it east, the crate's
// pixels turn from its intact red to its damaged purple and then vanish,
// and the top band of every capture shows the sky dome's blue, not the
// black the screen is cleared to.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "RwCamera.h"
#include "RwMatrix.h"
#include "iCamera.h"
#include "xMath.h"
#include "xModel.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zGlobals.h"
#include "zPlatform.h"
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
const char* const kChildEnv = "DEMODISC_PLATFORM_CHILD";

// Scene updates (a retrace each, 1/60 s).
constexpr int kPadAt = 20;
constexpr int kPlaceAt = 40;
// Captures: the crate intact (before its first hit at 2 s), damaged
// (between 2 s and 3.5 s), gone (after 5 s); the lift leaves the west
// point after its 1 s wait and takes 5 s to the east one.
constexpr int kShots[] = {80, 170, 240, 380};

const xVec3 kViewFrom{40.0f, 2.5f, -10.0f};
constexpr f32 kViewYaw = 0.0f; // looking +z
constexpr f32 kLiftTop = 0.0f;

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

zPlatform* Lift()
{
    xBase* b = zSceneFindObject(xStrHash("DE01 LIFT"));
    return b != nullptr && b->baseType == eBaseTypePlatform
               ? static_cast<zPlatform*>(static_cast<zEnt*>(static_cast<xEnt*>(b)))
               : nullptr;
}

void StepHook(const char* step)
{
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    DemoSceneHoldLevelLogic();
    DemoSceneHoldLights();
    DemoSceneHoldMarkerView(&kViewFrom, kViewYaw);
    zPlayer* player = DemoPlayer();
    zPlatform* lift = Lift();
    if (player == nullptr || lift == nullptr || lift->model == nullptr)
    {
        return;
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(player);
    }
    const xVec3 liftPos = lift->model->Mat->pos;
    if (sUpdates == kPlaceAt)
    {
        player->LoadCheckPointB(xVec3{liftPos.x, 0.5f, liftPos.z}, 0.0f);
    }
    const xVec3 pos = player->frame != nullptr ? player->frame->mat.pos : xVec3{};
    const bool riding = player->GetDrive()->driver == lift;
    if (sUpdates > kPlaceAt)
    {
        std::printf("update %d lift %.3f player %.3f %.3f %.3f riding %d\n", sUpdates, double(liftPos.x), double(pos.x),
                    double(pos.y), double(pos.z), riding ? 1 : 0);
    }
    for (int at : kShots)
    {
        if (sUpdates == at)
        {
            const xVec3 top{liftPos.x, kLiftTop, liftPos.z};
            std::printf("shot %d lift %.3f player %.3f %.3f row %.4f column %.4f riding %d\n", sShots++,
                        double(liftPos.x), double(pos.x), double(pos.y), DemoScreenCoord(top, false),
                        DemoScreenCoord(top, true), riding ? 1 : 0);
            gScreenDump = XSCREENDUMP_NATIVE;
        }
    }
    std::fflush(stdout);
}

struct Shot
{
    double lift = 0, x = 0, y = 0, row = 0, column = 0;
    int riding = 0;
};

struct Printed : DemoPrinted
{
    std::string Where() const { return DemoPrinted::Where("update ", 12000); }
    bool ShotAt(int n, Shot& s) const
    {
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
        {
            int k = -1;
            Shot t;
            if (std::sscanf(line.c_str(), "shot %d lift %lf player %lf %lf row %lf column %lf riding %d", &k, &t.lift,
                            &t.x, &t.y, &t.row, &t.column, &t.riding) == 7 &&
                k == n)
            {
                s = t;
                return true;
            }
        }
        return false;
    }
};

// Pixels of a colour within a box of a capture.
u32 CountNear(const DemoCapture& c, int r, int g, int b, int tol, u32 x0 = 0, u32 y0 = 0, u32 x1 = ~0u, u32 y1 = ~0u)
{
    u32 n = 0;
    for (u32 y = y0; y < std::min(y1, c.height); y++)
    {
        for (u32 x = x0; x < std::min(x1, c.width); x++)
        {
            if (DemoHudCorner(c, x, y))
            {
                continue; // the HUD's icons are red too
            }
            const unsigned p = c.Pixel(x, y);
            if (std::abs(int(p >> 16) - r) <= tol && std::abs(int((p >> 8) & 0xFF) - g) <= tol &&
                std::abs(int(p & 0xFF) - b) <= tol)
            {
                n++;
            }
        }
    }
    return n;
}
} // namespace

TEST(DemoDiscPlatformChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, 560, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscPlatform, TheFigureRidesTheLiftTheCrateBreaksAndTheSkyShows)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscplatform");
    const Printed run{RunTestChild(kChildEnv, disc.string(), "DemoDiscPlatformChild.*")};

    Shot shots[4];
    for (int i = 0; i < 4; i++)
    {
        ASSERT_TRUE(run.ShotAt(i, shots[i])) << i << "\n" << run.Where();
    }
    // Carried: on the lift at every shot, east across the gap with it.
    for (const Shot& s : shots)
    {
        EXPECT_EQ(s.riding, 1) << run.Where();
        EXPECT_NEAR(s.x, s.lift, 0.3) << run.Where();
        EXPECT_NEAR(s.y, kLiftTop, 0.05) << run.Where();
    }
    for (int i = 1; i < 4; i++)
    {
        EXPECT_GT(shots[i].lift, shots[i - 1].lift + 0.5) << i;
    }
    EXPECT_LT(shots[0].lift, 39.5);
    EXPECT_GT(shots[3].lift, 41.5);

    std::vector<DemoCapture> caps(4);
    for (size_t i = 0; i < caps.size(); i++)
    {
        ASSERT_TRUE(caps[i].Load(disc / DemoDumpName(i))) << i;
    }
    const int h = int(caps[0].height);
    int lastLeft = -1;
    double lastColumn = 0.0;
    for (size_t i = 0; i < caps.size(); i++)
    {
        const DemoCapture& c = caps[i];
        // The figure's feet stay on the lift's top row; the figure moves
        // right with it.
        // Near the lift only: the crate's orange pieces land on the far bank.
        const double near = shots[i].column * c.width;
        const DemoFigureBox fig(c, u32(std::max(0.0, near - 0.25 * c.width)), u32(near + 0.25 * c.width));
        ASSERT_GT(fig.count, 30u) << i;
        const double row = shots[i].row * h;
        const double column = shots[i].column;
        std::printf("shot %zu: figure rows %d..%d columns %d..%d, lift top row %.1f\n", i, fig.top, fig.bottom,
                    fig.left, fig.right, row);
        EXPECT_NEAR(fig.bottom, row, 8.0) << i;
        // Across the picture the way the lift's top goes.
        if (i > 0)
        {
            EXPECT_EQ(fig.left < lastLeft, column < lastColumn) << i;
            EXPECT_GT(std::abs(fig.left - lastLeft), 10) << i;
        }
        lastLeft = fig.left;
        lastColumn = column;
        // The top band is the sky's blue (90, 150, 230), not the clear
        // colour (between the HUD's corners).
        const DemoMean sky = DemoRegionMean(c, 0.2, 0.0, 0.9, 0.08);
        EXPECT_NEAR(sky.r, 90, 20) << i;
        EXPECT_NEAR(sky.g, 150, 20) << i;
        EXPECT_NEAR(sky.b, 230, 20) << i;
    }
    // The crate: intact red, then its damaged purple, then nothing of it.
    const u32 red0 = CountNear(caps[0], 210, 40, 40, 50);
    const u32 purple0 = CountNear(caps[0], 150, 40, 200, 50);
    const u32 red1 = CountNear(caps[1], 210, 40, 40, 50);
    const u32 purple1 = CountNear(caps[1], 150, 40, 200, 50);
    const u32 red3 = CountNear(caps[3], 210, 40, 40, 50);
    const u32 purple3 = CountNear(caps[3], 150, 40, 200, 50);
    std::printf("crate: red %u %u %u, purple %u %u %u\n", red0, red1, red3, purple0, purple1, purple3);
    EXPECT_GT(red0, 50u);
    EXPECT_LT(purple0, 10u);
    EXPECT_GT(purple1, 50u);
    EXPECT_LT(red1, 10u);
    EXPECT_LT(red3, 10u);
    EXPECT_LT(purple3, 10u);
    if (!HasFailure())
    {
        std::filesystem::remove_all(disc);
    }
}
