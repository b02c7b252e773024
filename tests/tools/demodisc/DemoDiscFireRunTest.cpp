// The whole program burns DE01's fire area (around x -80, z -40): headless
// runs on the demo disc (in child processes) with DE01 mapped to the player
// package PLYR and the view held behind the area looking along -z at the
// burning doorway (DE01 FIRE DOOR) and the flames riding the moving
// platform (DE01 FIRE RIDER on DE01 FIRE PLAT), the dark wall behind both.
// In the walk run the figure walks towards the doorway: the trigger on its
// way (DE01 FIRE SWITCH) puts the doorway's flames out before it passes, and
// it walks through unhurt. In the stand run the figure is put in the
// doorway's flames and is hurt.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "xMath.h"
#include "xScreenDump.h"
#include "zFire.h"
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
const char* const kChildEnv = "DEMODISC_FIRE_CHILD";

// Scene updates (one retrace each).
constexpr int kPadAt = 10;
constexpr int kPlaceAt = 20;
constexpr int kShotBurning = 40;
constexpr int kShotMoved = 60;
constexpr int kWalkAt = 62;
constexpr int kWalkFor = 90;
constexpr int kLastUpdate = 170;
// Only the walk run's dumped frames are drawn, each from this many updates
// before (the passing from two units short of the line it is taken at);
// the stand run looks at no pixels and draws nothing.
constexpr int kDrawLead = 4;
constexpr f32 kPassedZ = -41.0f;

// Behind the area, above the figure's head, looking along -z.
const xVec3 kViewFrom{-80.0f, 4.0f, -26.0f};
constexpr f32 kViewYaw = xPI;
// The doorway's flames (x -81.5 .. -78.5, up to 2.5 at z -40), the
// platform's path (its rider between x -76 and -72 at z -42, up to 2) and
// the wall beside the doorway (z -45.75).
const xVec3 kDoorLow{-81.5f, 0.0f, -40.0f}, kDoorHigh{-78.5f, 2.5f, -40.0f};
const xVec3 kRideLow{-77.0f, 0.3f, -42.0f}, kRideHigh{-71.0f, 2.2f, -42.0f};
const xVec3 kWallLow{-87.0f, 0.5f, -45.7f}, kWallHigh{-84.0f, 3.0f, -45.7f};

enum class Mode
{
    Walk,
    Stand
};
Mode sMode = Mode::Walk;
int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;
bool sAfterShot = false;

void PrintBox(const char* name, const xVec3& lo, const xVec3& hi)
{
    // Columns from the left, rows from the top, as fractions.
    const double c0 = DemoScreenCoord(lo, true), c1 = DemoScreenCoord(hi, true);
    const double r0 = DemoScreenCoord(hi, false), r1 = DemoScreenCoord(lo, false);
    std::printf("box %s %.4f %.4f %.4f %.4f\n", name, std::min(c0, c1), std::max(c0, c1), std::min(r0, r1),
                std::max(r0, r1));
}

void Shot(const char* what, zPlayer* player)
{
    const xVec3 pos = player->frame != nullptr ? player->frame->mat.pos : xVec3{};
    std::printf("shot %d %s at %.3f %.3f %.3f flames %u\n", sShots++, what, double(pos.x), double(pos.y), double(pos.z),
                zFire::flames_used());
    PrintBox("door", kDoorLow, kDoorHigh);
    PrintBox("ride", kRideLow, kRideHigh);
    PrintBox("wall", kWallLow, kWallHigh);
    gScreenDump = XSCREENDUMP_NATIVE;
}

void StepHook(const char* step)
{
    static bool started = false;
    if (!started)
    {
        started = true;
        DemoDraw(false);
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    DemoSceneHoldLevelLogic();
    if (sUpdates == 1)
    {
        DemoInputScript s;
        if (sMode == Mode::Walk)
        {
            // Away from the view (-z) is the stick's up.
            s.At(kWalkAt, "pad0 stick=0,100").At(kWalkAt + kWalkFor, "pad0 stick=0,0");
        }
        s.Set("fire run");
    }
    DemoSceneHoldLights();
    DemoSceneHoldMarkerView(&kViewFrom, kViewYaw);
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
        player->LoadCheckPointB(sMode == Mode::Walk ? xVec3{-80.0f, 0.0f, -31.0f} : xVec3{-80.0f, 0.0f, -40.0f}, xPI);
    }
    const xVec3 pos = player->frame != nullptr ? player->frame->mat.pos : xVec3{};
    if (sUpdates >= kPlaceAt)
    {
        std::printf("update %d at %.3f %.3f %.3f damage %d flames %u\n", sUpdates, double(pos.x), double(pos.y),
                    double(pos.z), s32(player->playStats.damageTaken), zFire::flames_used());
    }
    if (sUpdates == kShotBurning)
    {
        Shot("burning", player);
    }
    if (sUpdates == kShotMoved)
    {
        Shot("moved", player);
    }
    // Once the figure has passed the doorway.
    if (sMode == Mode::Walk && !sAfterShot && sUpdates > kWalkAt && pos.z < kPassedZ)
    {
        Shot("passed", player);
        sAfterShot = true;
    }
    if (sMode == Mode::Walk)
    {
        const bool fixedDue = (sUpdates >= kShotBurning - kDrawLead && sUpdates < kShotBurning) ||
                              (sUpdates >= kShotMoved - kDrawLead && sUpdates < kShotMoved);
        const bool passDue = !sAfterShot && sUpdates > kWalkAt && pos.z < kPassedZ + 2.0f;
        DemoDraw(gScreenDump == XSCREENDUMP_NATIVE || fixedDue || passDue);
    }
    std::fflush(stdout);
}

struct Box
{
    double c0 = 0, c1 = 0, r0 = 0, r1 = 0;
};

struct Printed : DemoPrinted
{
    bool ShotAt(const char* what, xVec3& pos, u32& flames) const
    {
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
        {
            int n = 0;
            char name[32] = {};
            double x = 0, y = 0, z = 0;
            unsigned f = 0;
            if (std::sscanf(line.c_str(), "shot %d %31s at %lf %lf %lf flames %u", &n, name, &x, &y, &z, &f) == 6 &&
                std::strcmp(name, what) == 0)
            {
                pos = xVec3{f32(x), f32(y), f32(z)};
                flames = f;
                return true;
            }
        }
        return false;
    }
    // The screen box `name` printed with the first shot.
    bool BoxOf(const char* name, Box& b) const
    {
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
        {
            char n[32] = {};
            if (std::sscanf(line.c_str(), "box %31s %lf %lf %lf %lf", n, &b.c0, &b.c1, &b.r0, &b.r1) == 5 &&
                std::strcmp(n, name) == 0)
            {
                return true;
            }
        }
        return false;
    }
    // The most damage taken by the figure at any update.
    int Damage() const
    {
        std::istringstream in(out);
        std::string line;
        int most = 0;
        while (std::getline(in, line))
        {
            int u = 0, d = 0;
            double x = 0, y = 0, z = 0;
            if (std::sscanf(line.c_str(), "update %d at %lf %lf %lf damage %d", &u, &x, &y, &z, &d) == 5)
            {
                most = std::max(most, d);
            }
        }
        return most;
    }
};

Printed RunChild(const char* mode, std::filesystem::path& disc)
{
    return Printed{DemoRunModeChild(kChildEnv, "demodiscfire", mode, "DemoDiscFireChild.*", disc)};
}

// How bright a pixel is: the sum of its channels, 0 outside the frame.
unsigned Brightness(const DemoCapture& c, int x, int y)
{
    if (x < 0 || y < 0 || x >= int(c.width) || y >= int(c.height))
    {
        return 0;
    }
    const unsigned p = c.Pixel(u32(x), u32(y));
    return (p >> 16) + ((p >> 8) & 0xFF) + (p & 0xFF);
}

// The brightest pixel of a box of a capture.
unsigned BoxMax(const DemoCapture& c, const Box& b)
{
    unsigned most = 0;
    for (int y = int(b.r0 * c.height); y <= int(b.r1 * c.height); y++)
    {
        for (int x = int(b.c0 * c.width); x <= int(b.c1 * c.width); x++)
        {
            most = std::max(most, Brightness(c, x, y));
        }
    }
    return most;
}

// Pixels of a box brighter than `above` (outside the columns skip0..skip1)
// and their mean column.
struct Bright
{
    u32 count = 0;
    double column = 0;
};
Bright BrightPixels(const DemoCapture& c, const Box& b, unsigned above, int skip0 = -1, int skip1 = -1)
{
    Bright out;
    for (int y = std::max(0, int(b.r0 * c.height)); y <= std::min(int(c.height) - 1, int(b.r1 * c.height)); y++)
    {
        for (int x = std::max(0, int(b.c0 * c.width)); x <= std::min(int(c.width) - 1, int(b.c1 * c.width)); x++)
        {
            if ((x >= skip0 && x <= skip1) || Brightness(c, x, y) <= above)
            {
                continue;
            }
            out.count++;
            out.column += x;
        }
    }
    out.column = out.count != 0 ? out.column / out.count : 0.0;
    return out;
}

void PrintTrace(const char* run, const Printed& p)
{
    std::istringstream in(p.out);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.rfind("shot ", 0) == 0 || line.rfind("box ", 0) == 0)
        {
            std::printf("%s: %s\n", run, line.c_str());
        }
    }
}
} // namespace

TEST(DemoDiscFireChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    const std::string name = std::filesystem::path(folder).filename().string();
    sMode = name.find("stand") != std::string::npos ? Mode::Stand : Mode::Walk;
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, 2 * kLastUpdate + 60, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscFire, TheDoorwayBurnsUntilTheTriggerTheRiderMovesAndTheFlamesHurt)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    std::filesystem::path walkDisc, standDisc;
    const Printed walk = RunChild("walk", walkDisc);
    const Printed stand = RunChild("stand", standDisc);
    PrintTrace("walk", walk);
    PrintTrace("stand", stand);

    xVec3 pos{};
    u32 burning = 0, moved = 0, passed = 0;
    ASSERT_TRUE(walk.ShotAt("burning", pos, burning)) << walk.Where("update ");
    ASSERT_TRUE(walk.ShotAt("moved", pos, moved)) << walk.Where("update ");
    ASSERT_TRUE(walk.ShotAt("passed", pos, passed)) << walk.Where("update ");
    // Three flames in the doorway, one on the platform; the doorway's go
    // out before the figure passes, which it does unhurt.
    EXPECT_EQ(burning, 4u);
    EXPECT_EQ(passed, 1u);
    EXPECT_EQ(walk.Damage(), 0) << walk.Where("update ");
    // Put in the doorway's flames, the figure is hurt.
    EXPECT_GT(stand.Damage(), 0) << stand.Where("update ");

    Box door, ride, wall;
    ASSERT_TRUE(walk.BoxOf("door", door) && walk.BoxOf("ride", ride) && walk.BoxOf("wall", wall));
    DemoCapture a, b, c;
    ASSERT_TRUE(a.Load(walkDisc / DemoDumpName(0)));
    ASSERT_TRUE(b.Load(walkDisc / DemoDumpName(1)));
    ASSERT_TRUE(c.Load(walkDisc / DemoDumpName(2)));
    const unsigned dark = BoxMax(a, wall);
    std::printf("wall max %u\n", dark);
    // Flames are near white; the wall, the floor, the platform and the sky
    // are far from it.
    ASSERT_LT(dark, 400u);
    const unsigned above = std::max(dark + 150, 560u);

    // Burning: the doorway holds pixels far brighter than the wall.
    const Bright lit = BrightPixels(a, door, above);
    EXPECT_GT(lit.count, 100u);
    // Passed: none outside the figure's columns.
    const DemoFigureBox fig(c);
    const Bright out = BrightPixels(c, door, above, fig.left - 2, fig.right + 2);
    std::printf("doorway bright pixels %u burning, %u passed (figure columns %d..%d)\n", lit.count, out.count, fig.left,
                fig.right);
    EXPECT_EQ(out.count, 0u);

    // The rider's flames move left (-x) with the platform between the
    // first two captures.
    const Bright r0 = BrightPixels(a, ride, above), r1 = BrightPixels(b, ride, above);
    std::printf("rider columns %.1f -> %.1f (%u, %u pixels)\n", r0.column, r1.column, r0.count, r1.count);
    EXPECT_GT(r0.count, 20u);
    EXPECT_GT(r1.count, 20u);
    EXPECT_LT(r1.column, r0.column - 10.0);

    if (!HasFailure())
    {
        std::filesystem::remove_all(walkDisc);
        std::filesystem::remove_all(standDisc);
    }
}
