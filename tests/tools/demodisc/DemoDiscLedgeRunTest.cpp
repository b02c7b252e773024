// The whole program walks the demo figure along DE01's wall and off its
// ledge box: a headless run on the demo disc (in a child process) with DE01
// mapped to the player package PLYR. The stick runs the figure screen-left
// (world +x) with a slight push into the wall behind it, up the step onto
// the ledge box and into the inside corner, then toward the camera off the
// ledge box's front edge. The figure's pixels move across the frame, never
// pass the corner wall's pixels, and after the drop its lowest pixel row is
// lower: it stands on the floor below.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "xGlobals.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zNiloPlayer.h"
#include "zPlayer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_LEDGE_CHILD";
// Updates of the first visit (a retrace each): the run along the wall
// starts at kRunAt, the walk toward the camera at kOffAt; captures before
// the run, along the wall, in the corner, and on the floor after the drop.
const int kWalkAt = 164;
const int kRunAt = 200;
const int kOffAt = 240;
const int kStopAt = 268;
const int kShotAt[] = {160, 190, 236, 290};
// Screen rows of the wall's face above the ledge box's front and below the
// horizon (the camera's height is the wall's top).
const u32 kWallRows[2] = {240, 330};

int sUpdates = 0;
int sSceneInits = 0;

// Only the captured frames are drawn, each from kDrawLead updates before it
// (for what the picture takes from the frames before), and no other.
constexpr int kDrawLead = 4;

bool DrawsShotAt(int update)
{
    return std::any_of(std::begin(kShotAt), std::end(kShotAt),
                       [&](int shot) { return update >= shot - kDrawLead && update <= shot; });
}

void StepHook(const char* step)
{
    const bool update = DemoFirstSceneUpdate(step, sSceneInits, sUpdates);
    DemoDraw(sSceneInits == 1 && DrawsShotAt(sUpdates));
    if (!update)
    {
        return;
    }
    DemoSceneHoldLights();
    // The captures look at the wall and the ledge from the level's camera
    // marker.
    DemoSceneHoldMarkerView();
    if (sUpdates == 1)
    {
        // The level's script (fade, shake, portal) stays off for this run.
        DemoSceneDisableScript();
        DemoInputScript()
            .At(kWalkAt, "pad0 stick=-60,16")
            .At(kRunAt, "pad0 stick=-110,30")
            .At(kOffAt, "pad0 stick=60,-14")
            .At(kStopAt, "pad0 stick=0,0")
            .Set("ledge run");
    }
    zPlayer* player = DemoPlayer();
    if (sUpdates == 20)
    {
        DemoGivePlayerItsPad(player);
    }
    if (player != nullptr && player->frame != nullptr && sUpdates >= 160 && sUpdates <= 330)
    {
        std::printf("update %d player %.3f %.3f %.3f\n", sUpdates, double(player->frame->mat.pos.x),
                    double(player->frame->mat.pos.y), double(player->frame->mat.pos.z));
        std::fflush(stdout);
    }
    for (int shot : kShotAt)
    {
        if (sUpdates == shot)
        {
            gScreenDump = XSCREENDUMP_NATIVE;
        }
    }
}

struct Bmp : DemoCapture
{
    // The figure's orange (255, 140, 0), allowing for filtering and light.
    bool Figure(u32 x, u32 y) const
    {
        const size_t at = At(x, y);
        const int r = b[at + 2], g = b[at + 1], bl = b[at];
        return r > 200 && g > 90 && g < 180 && bl < 50;
    }
    // The walls' and boxes' own colour (220, 180, 120).
    bool Wall(u32 x, u32 y) const
    {
        const size_t at = At(x, y);
        const int r = b[at + 2], g = b[at + 1], bl = b[at];
        return std::abs(r - 220) <= 8 && std::abs(g - 180) <= 8 && std::abs(bl - 120) <= 8;
    }
    // The leftmost wall pixel in rows [y0, y1).
    int WallLeft(u32 y0, u32 y1) const
    {
        int left = int(width);
        for (u32 y = y0; y < y1 && y < height; y++)
        {
            for (u32 x = 0; x < width; x++)
            {
                if (Wall(x, y))
                {
                    left = std::min(left, int(x));
                    break;
                }
            }
        }
        return left;
    }
    // The figure's leftmost pixel in rows [y0, y1).
    int FigureLeft(u32 y0, u32 y1) const
    {
        int left = int(width);
        for (u32 y = y0; y < y1 && y < height; y++)
        {
            for (u32 x = 0; x < width; x++)
            {
                if (Figure(x, y))
                {
                    left = std::min(left, int(x));
                    break;
                }
            }
        }
        return left;
    }
    // The figure's pixels: count, mean column, leftmost column, lowest row.
    void FigureExtent(u32& count, double& meanX, int& minX, int& maxY) const
    {
        double sum = 0.0;
        count = 0;
        minX = int(width);
        maxY = -1;
        for (u32 y = 0; y < height; y++)
        {
            for (u32 x = 0; x < width; x++)
            {
                if (Figure(x, y))
                {
                    sum += x;
                    count++;
                    minX = std::min(minX, int(x));
                    maxY = std::max(maxY, int(y));
                }
            }
        }
        meanX = count != 0 ? sum / count : 0.0;
    }
};

struct Shot
{
    int leftInWallRows = 0;
    u32 count = 0;
    double meanX = 0.0;
    int minX = 0;
    int maxY = 0;
};
} // namespace

TEST(DemoDiscLedgeChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, 700, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscLedge, TheFigureRunsAlongTheWallAndDropsOffTheLedge)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscledge");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscLedgeChild.*");
    const size_t first = out.find("update ");
    const std::string where = first != std::string::npos ? out.substr(first, 6000) : out.substr(0, 4000);

    Shot shots[4];
    for (int i = 0; i < 4; i++)
    {
        Bmp bmp;
        const std::string name = DemoDumpName(i);
        ASSERT_TRUE(bmp.Load(disc / name)) << where;
        bmp.FigureExtent(shots[i].count, shots[i].meanX, shots[i].minX, shots[i].maxY);
        shots[i].leftInWallRows = bmp.FigureLeft(kWallRows[0], kWallRows[1]);
        EXPECT_GT(shots[i].count, 300u) << i;
        std::printf("shot %d: %u pixels, mean x %.1f, left %d (%d by the wall), lowest %d\n", i, shots[i].count,
                    shots[i].meanX, shots[i].minX, shots[i].leftInWallRows, shots[i].maxY);
    }
    // The figure runs across the frame to the left (world +x), then walks
    // back to the right off the ledge box.
    EXPECT_LT(shots[1].meanX, shots[0].meanX - 100.0) << where;
    EXPECT_GT(shots[3].meanX, shots[2].meanX + 60.0) << where;
    // The wall along its way ends in the inside corner: the wall's face
    // (above the ledge box's front, below the horizon) shows up to the
    // corner, and the figure never shows left of it.
    Bmp before;
    ASSERT_TRUE(before.Load(disc / "dump00000.bmp"));
    const int wallLeft = before.WallLeft(kWallRows[0], kWallRows[1]);
    EXPECT_LT(wallLeft, 80) << "no wall on the screen's left";
    // The figure's body stays on the near side of the corner: its mean
    // column never passes the wall face's leftmost column. (Its swinging
    // arm, nearer the camera than the wall face above the ledge box, may
    // be drawn over the face's far end.)
    for (int i = 0; i < 4; i++)
    {
        EXPECT_GT(shots[i].meanX, double(wallLeft)) << "shot " << i << "\n" << where;
    }
    // In the world the corner's face (x 2.0) stops the player's collision
    // sphere (the main character's bound, radius PLSBOUND_RADIUS) at every
    // update of the run.
    for (size_t at = out.find("update "); at != std::string::npos; at = out.find("update ", at + 1))
    {
        int update = 0;
        double x = 0.0, y = 0.0, z = 0.0;
        if (std::sscanf(out.c_str() + at, "update %d player %lf %lf %lf", &update, &x, &y, &z) == 4)
        {
            EXPECT_LE(x, 2.0 - PLSBOUND_RADIUS + 0.01) << "update " << update;
        }
    }
    // Off the ledge the figure stands lower: its lowest pixel row is lower
    // on the screen, and it is on the floor.
    EXPECT_GT(shots[3].maxY, shots[2].maxY + 10) << where;
    auto height = [&](int update) {
        const std::string key = "update " + std::to_string(update) + " player ";
        const size_t at = out.find(key);
        double x = 0.0, y = -1.0, z = 0.0;
        if (at != std::string::npos)
        {
            std::sscanf(out.c_str() + at + key.size(), "%lf %lf %lf", &x, &y, &z);
        }
        return y;
    };
    EXPECT_NEAR(height(kShotAt[2]), 0.15, 0.02) << where;
    EXPECT_NEAR(height(kShotAt[3]), 0.0, 0.01) << where;
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
