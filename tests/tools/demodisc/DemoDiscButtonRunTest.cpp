// The whole program in DE01's button area (x 68..92, z 68..92): a headless
// run on the demo disc (in a child process) with the view held still south
// of the area, looking north. The figure is put on the floor button, which
// goes down under it and runs the mechanism door: the door's magenta pixels
// leave the doorway.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "xMath.h"
#include "xModel.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zEntButton.h"
#include "zGlobals.h"
#include "zPlatform.h"
#include "zPlayer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_BUTTON_CHILD";

// Scene updates (a retrace each, 1/60 s).
constexpr int kPadAt = 20;
constexpr int kOnButtonAt = 40;
constexpr int kShots[] = {30, 140};
constexpr int kLast = 150;

const xVec3 kViewFrom{80.0f, 2.0f, 70.0f};
constexpr f32 kViewYaw = 0.0f; // looking +z

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

xBase* Find(const char* name, u8 type)
{
    xBase* b = zSceneFindObject(xStrHash(name));
    return b != nullptr && b->baseType == type ? b : nullptr;
}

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
    auto* button = reinterpret_cast<_zEntButton*>(Find("DE01 FLOOR BUTTON", eBaseTypeButton));
    auto* door = reinterpret_cast<zPlatform*>(Find("DE01 BUTTON DOOR", eBaseTypePlatform));
    if (player == nullptr || button == nullptr || door == nullptr || door->model == nullptr || button->model == nullptr)
    {
        std::printf("update %d: missing %d %d %d\n", sUpdates, player == nullptr, button == nullptr, door == nullptr);
        return;
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(player);
    }
    if (sUpdates == kOnButtonAt)
    {
        player->LoadCheckPointB(xVec3{78.0f, 0.5f, 77.0f}, 0.0f);
    }
    const xVec3 pos = player->model != nullptr ? player->model->Mat->pos : xVec3{};
    std::printf("update %d button %u at %.3f door %.3f player %.3f %.3f %.3f\n", sUpdates, button->state,
                double(button->model->Mat->pos.y), double(door->model->Mat->pos.y), double(pos.x), double(pos.y),
                double(pos.z));
    for (int at : kShots)
    {
        if (sUpdates == at)
        {
            std::printf("shot %d button %u door %.3f\n", sShots++, button->state, double(door->model->Mat->pos.y));
            gScreenDump = XSCREENDUMP_NATIVE;
        }
    }
    std::fflush(stdout);
}

struct Printed : DemoPrinted
{
    std::string Where() const { return DemoPrinted::Where("update ", 6000); }
    bool ShotAt(int n, unsigned& state, double& door) const
    {
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
        {
            int k = -1;
            const size_t at = line.find("shot ");
            if (at != std::string::npos &&
                std::sscanf(line.c_str() + at, "shot %d button %u door %lf", &k, &state, &door) == 3 && k == n)
            {
                return true;
            }
        }
        return false;
    }
};

// The door's magenta pixels and their mean row.
struct Patch
{
    u32 count = 0;
    double row = 0;
};
Patch Magenta(const DemoCapture& c, u32 rowFrom = 0, u32 rowTo = ~0u)
{
    Patch p;
    for (u32 y = rowFrom; y < std::min(rowTo, c.height); y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            if (DemoHudCorner(c, x, y))
            {
                continue;
            }
            const unsigned px = c.Pixel(x, y);
            const int r = int(px >> 16), g = int((px >> 8) & 0xFF), b = int(px & 0xFF);
            if (r > 40 && b > 40 && g * 2 < std::min(r, b))
            {
                p.count++;
                p.row += y;
            }
        }
    }
    if (p.count != 0)
    {
        p.row /= p.count;
    }
    return p;
}
} // namespace

TEST(DemoDiscButtonChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, 2 * kLast + 100, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscButton, TheFigureOnTheFloorButtonOpensTheDoor)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscbutton");
    const Printed run{RunTestChild(kChildEnv, disc.string(), "DemoDiscButtonChild.*")};

    constexpr int kCount = int(std::size(kShots));
    unsigned state[kCount] = {};
    double door[kCount] = {};
    std::vector<DemoCapture> caps(kCount);
    for (int i = 0; i < kCount; i++)
    {
        ASSERT_TRUE(run.ShotAt(i, state[i], door[i])) << i << "\n" << run.Where();
        ASSERT_TRUE(caps[i].Load(disc / DemoDumpName(size_t(i)))) << i;
    }
    EXPECT_EQ(state[0], k_BUTTON_READY) << run.Where();
    EXPECT_EQ(state[1], k_BUTTON_PRESSED) << run.Where();
    EXPECT_NEAR(door[0], 1.5, 0.01) << run.Where();
    EXPECT_NEAR(door[1], 5.0, 0.05) << run.Where();

    // The doorway: the rows the closed door covers.
    const Patch closed = Magenta(caps[0]);
    u32 top = caps[0].height, bottom = 0;
    for (u32 y = 0; y < caps[0].height; y++)
    {
        if (Magenta(caps[0], y, y + 1).count > 0)
        {
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    }
    const Patch left = Magenta(caps[1], top, bottom);
    const Patch open = Magenta(caps[1]);
    std::printf("door pixels %u at row %.1f (rows %u..%u); then %u in the doorway, %u at row %.1f\n", closed.count,
                closed.row, top, bottom, left.count, open.count, open.row);
    EXPECT_GT(closed.count, 500u);
    EXPECT_LT(left.count, closed.count / 2) << "the door left the doorway";
    EXPECT_LT(open.row, closed.row - 20.0) << "it went up";
    if (!HasFailure())
    {
        std::filesystem::remove_all(disc);
    }
}
