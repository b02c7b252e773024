// The whole program in DE01's toss area (x -12..12, z 68..92): a headless
// run on the demo disc (in a child process) with the view held still south
// of the area, looking north. The figure is put in the toss trigger, whose
// throw link tosses the crate (a simple object of the crate model, which the
// level's throwable table lists) onto the pointer: the crate rises along
// its arc, comes down and rests on the pointer's spot, and its red pixels
// go with it.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "xEnt.h"
#include "xModel.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zDispatcher.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"
#include "zThrowable.h"
#include "zToss.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_TOSS_CHILD";

// Scene updates (a retrace each, 1/60 s). The toss covers 7.81 units
// at 4 a second: 1.95 s, 117 updates.
constexpr int kPadAt = 20;
constexpr int kInTriggerAt = 40;
constexpr int kShots[] = {30, 100, 200};
constexpr int kLast = 204;

const xVec3 kViewFrom{0.0f, 2.0f, 69.0f};
constexpr f32 kViewYaw = 0.0f; // looking +z
const xVec3 kStart{-3.0f, 0.35f, 75.0f};
const xVec3 kSpot{3.0f, 0.35f, 80.0f};

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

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
    xBase* b = zSceneFindObject(xStrHash("DE01 TOSS CRATE"));
    xEnt* crate = b != nullptr && b->baseType == eBaseTypeStatic ? static_cast<xEnt*>(b) : nullptr;
    if (player == nullptr || crate == nullptr || crate->model == nullptr)
    {
        std::printf("update %d: missing %d %d\n", sUpdates, player == nullptr, crate == nullptr);
        return;
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(player);
    }
    if (sUpdates == kInTriggerAt)
    {
        player->LoadCheckPointB(xVec3{-6.5f, 0.5f, 80.5f}, 0.0f);
    }
    const xVec3 pos = crate->model->Mat->pos;
    std::printf("update %d crate %.4f %.4f %.4f tossing %d marked %d\n", sUpdates, double(pos.x), double(pos.y),
                double(pos.z), z::toss::find(crate) != nullptr ? 1 : 0,
                (crate->moreFlags & XENT_MORE_FLAGS_MOVES) != 0 ? 1 : 0);
    for (int at : kShots)
    {
        if (sUpdates == at)
        {
            std::printf("shot %d at %.4f %.4f\n", sShots++, DemoScreenCoord(pos, true), DemoScreenCoord(pos, false));
            gScreenDump = XSCREENDUMP_NATIVE;
        }
    }
    std::fflush(stdout);
}

struct Sample
{
    int update;
    double x, y, z;
    int tossing, marked;
};

struct Printed : DemoPrinted
{
    std::string Where() const { return DemoPrinted::Where("update ", 6000); }
    std::vector<Sample> Path() const
    {
        std::vector<Sample> path;
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
        {
            Sample s{};
            const size_t at = line.find("update ");
            if (at != std::string::npos &&
                std::sscanf(line.c_str() + at, "update %d crate %lf %lf %lf tossing %d marked %d", &s.update, &s.x,
                            &s.y, &s.z, &s.tossing, &s.marked) == 6)
            {
                path.push_back(s);
            }
        }
        return path;
    }
    bool ShotAt(int n, double& column, double& row) const
    {
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
        {
            int k = -1;
            const size_t at = line.find("shot ");
            if (at != std::string::npos &&
                std::sscanf(line.c_str() + at, "shot %d at %lf %lf", &k, &column, &row) == 3 && k == n)
            {
                return true;
            }
        }
        return false;
    }
};

// The crate's red pixels and their mean place, as fractions of the frame.
struct Patch
{
    u32 count = 0;
    double column = 0;
    double row = 0;
};
Patch Red(const DemoCapture& c)
{
    Patch p;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            if (DemoHudCorner(c, x, y))
            {
                continue;
            }
            const unsigned px = c.Pixel(x, y);
            const int r = int(px >> 16), g = int((px >> 8) & 0xFF), b = int(px & 0xFF);
            if (r > 110 && g * 3 < r && b * 3 < r)
            {
                p.count++;
                p.column += x;
                p.row += y;
            }
        }
    }
    if (p.count != 0)
    {
        p.column /= p.count * double(c.width);
        p.row /= p.count * double(c.height);
    }
    return p;
}
} // namespace

TEST(DemoDiscTossChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, 2 * kLast + 100, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscToss, TheTriggersThrowTossesTheCrateAlongAnArcOntoThePointer)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodisctoss");
    const Printed run{RunTestChild(kChildEnv, disc.string(), "DemoDiscTossChild.*")};

    // The path: still at its start until the figure enters the trigger,
    // then up to the apex 3 above the spot and down onto it, where it stays.
    const std::vector<Sample> path = run.Path();
    ASSERT_GE(path.size(), size_t(kLast - 10)) << run.Where();
    const auto first = std::find_if(path.begin(), path.end(), [](const Sample& s) { return s.tossing != 0; });
    ASSERT_NE(first, path.end()) << "no toss started\n" << run.Where();
    EXPECT_GE(first->update, kInTriggerAt);
    EXPECT_LE(first->update, kInTriggerAt + 6);
    const auto last = std::find_if(first, path.end(), [](const Sample& s) { return s.tossing == 0; });
    ASSERT_NE(last, path.end()) << "the toss never ended\n" << run.Where();
    const int flight = last->update - first->update;
    EXPECT_NEAR(flight, 117, 2) << run.Where();
    for (auto it = path.begin(); it != first; ++it)
    {
        EXPECT_NEAR(it->x, kStart.x, 1e-3) << it->update;
        EXPECT_NEAR(it->y, kStart.y, 1e-3) << it->update;
        EXPECT_NEAR(it->z, kStart.z, 1e-3) << it->update;
        EXPECT_EQ(it->marked, 1) << "the throwable table lists its model";
    }
    const auto apex = std::max_element(first, last, [](const Sample& a, const Sample& b) { return a.y < b.y; });
    EXPECT_NEAR(apex->y, kSpot.y + 2.5, 0.05) << run.Where();
    EXPECT_NEAR(apex->update - first->update, flight / 2, 3) << "a level toss peaks halfway";
    for (auto it = first + 1; it != apex; ++it)
    {
        EXPECT_GT(it->y, (it - 1)->y) << "rising at " << it->update;
    }
    for (auto it = apex + 1; it != last; ++it)
    {
        EXPECT_LT(it->y, (it - 1)->y) << "falling at " << it->update;
    }
    for (auto it = last; it != path.end(); ++it)
    {
        EXPECT_FLOAT_EQ(float(it->x), kSpot.x) << it->update;
        EXPECT_FLOAT_EQ(float(it->y), kSpot.y) << it->update;
        EXPECT_FLOAT_EQ(float(it->z), kSpot.z) << it->update;
    }

    // The pixels: the crate's red patch is where the camera shows its
    // position, higher on the screen mid-flight than at either end.
    constexpr int kCount = int(std::size(kShots));
    Patch red[kCount];
    double column[kCount] = {};
    double row[kCount] = {};
    for (int i = 0; i < kCount; i++)
    {
        ASSERT_TRUE(run.ShotAt(i, column[i], row[i])) << i << "\n" << run.Where();
        DemoCapture cap;
        ASSERT_TRUE(cap.Load(disc / DemoDumpName(size_t(i)))) << i;
        red[i] = Red(cap);
        std::printf("shot %d: %u red pixels at %.3f %.3f, the crate projects to %.3f %.3f\n", i, red[i].count,
                    red[i].column, red[i].row, column[i], row[i]);
        EXPECT_GT(red[i].count, 20u) << i;
        EXPECT_NEAR(red[i].column, column[i], 0.03) << i;
        EXPECT_NEAR(red[i].row, row[i], 0.03) << i;
    }
    EXPECT_LT(red[1].row, red[0].row - 0.05) << "mid-flight it shows higher than at its start";
    EXPECT_LT(red[1].row, red[2].row - 0.05) << "and than on the spot";
    EXPECT_GT(std::abs(red[2].column - red[0].column), 0.1) << "it moved across, onto the spot";
    if (!HasFailure())
    {
        std::filesystem::remove_all(disc);
    }
}
