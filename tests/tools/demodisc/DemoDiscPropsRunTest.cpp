// The whole program in DE01's props area (x -92..-68, z 28..52): a headless
// run on the demo disc (in a child process) with the view held still south
// of the area, looking north. The rows of crates and pillars, simple objects
// sharing two models, are drawn by the simple-object batch; the plants
// (simple objects of the reactive genre's model) stand still until the
// figure passes through one, which then moves while the figure is gone
// again.

#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "xMath.h"
#include "xModel.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zEntSimpleObj.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zReactive.h"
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
const char* const kChildEnv = "DEMODISC_PROPS_CHILD";

// Scene updates (two retraces each, 1/30 s).
constexpr int kBeforeAt = 19;
constexpr int kThroughAt = 20;
constexpr int kAwayAt = 22;
constexpr int kAfterAt = 26;
constexpr int kLast = 30;

const xVec3 kViewFrom{-80.0f, 2.0f, 26.0f};
constexpr f32 kViewYaw = 0.0f; // looking +z
const xVec3 kPlant{-81.0f, 0.5f, 40.0f};

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

zEntSimpleObj* Simple(const char* name)
{
    xBase* b = zSceneFindObject(xStrHash(name));
    return b != nullptr && b->baseType == eBaseTypeStatic
               ? static_cast<zEntSimpleObj*>(static_cast<zEnt*>(static_cast<xEnt*>(b)))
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
    zEntSimpleObj* plant = Simple("DE01 PROP PLANT 2");
    zEntSimpleObj* crate = Simple("DE01 PROP CRATE 1");
    zEntSimpleObj* crate2 = Simple("DE01 PROP CRATE 2");
    if (player == nullptr || plant == nullptr || crate == nullptr || crate2 == nullptr)
    {
        std::printf("update %d: missing %d %d %d\n", sUpdates, player == nullptr, plant == nullptr,
                    crate == nullptr);
        return;
    }
    if (sUpdates == kThroughAt)
    {
        player->LoadCheckPointB(xVec3{kPlant.x, 0.0f, kPlant.z}, 0.0f);
    }
    if (sUpdates == kAwayAt)
    {
        // Back behind the view, out of the picture.
        player->LoadCheckPointB(xVec3{-80.0f, 0.0f, 22.0f}, 0.0f);
    }
    const bool shot = sUpdates == kBeforeAt || sUpdates == kAfterAt;
    std::printf("update %d batch %u custom %u plant reactive %d active %d crates share %d batched %d\n", sUpdates,
                zEntSimpleObj_internal::BatchCount(), zEntSimpleObj_internal::CustomCount(),
                zReactiveIsReactive(*plant) ? 1 : 0, plant->anim.reactiveAnimationData != nullptr ? 1 : 0,
                crate->model->Data == crate2->model->Data ? 1 : 0, crate->smgr != nullptr ? 1 : 0);
    if (shot)
    {
        std::printf("shot %d plant at %.4f %.4f\n", sShots++, DemoScreenCoord(kPlant, true),
                    DemoScreenCoord(kPlant, false));
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    std::fflush(stdout);
}

struct Printed : DemoPrinted
{
    std::string Where() const { return DemoPrinted::Where("update ", 6000); }
    bool ShotAt(int n, double& col, double& row) const
    {
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
        {
            int k = -1;
            const size_t at = line.find("shot ");
            if (at != std::string::npos && std::sscanf(line.c_str() + at, "shot %d plant at %lf %lf", &k, &col, &row) == 3 &&
                k == n)
            {
                return true;
            }
        }
        return false;
    }
    // The values of the update line `n`.
    bool UpdateAt(int n, unsigned& batch, int& reactive, int& active, int& share, int& batched) const
    {
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
        {
            int k = -1;
            unsigned custom = 0;
            if (std::sscanf(line.c_str(), "update %d batch %u custom %u plant reactive %d active %d crates share %d "
                                          "batched %d",
                            &k, &batch, &custom, &reactive, &active, &share, &batched) == 7 &&
                k == n)
            {
                return true;
            }
        }
        return false;
    }
};

// Pixels of a colour family: the crates' orange and the pillars' blue.
u32 Count(const DemoCapture& c, bool orange)
{
    u32 n = 0;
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
            const bool hit = orange ? (r > 90 && g > 40 && b * 2 < g && r > g + 20) : (b > 70 && b > r + 40 && b > g + 40);
            n += hit ? 1 : 0;
        }
    }
    return n;
}

// Pixels that differ between two captures within a box around a point
// given as fractions of the picture.
u32 Changed(const DemoCapture& a, const DemoCapture& b, double col, double row, u32 half)
{
    const u32 cx = u32(std::clamp(col, 0.0, 1.0) * a.width), cy = u32(std::clamp(row, 0.0, 1.0) * a.height);
    u32 n = 0;
    for (u32 y = cy > half ? cy - half : 0; y < std::min(cy + half, a.height); y++)
    {
        for (u32 x = cx > half ? cx - half : 0; x < std::min(cx + half, a.width); x++)
        {
            n += a.Pixel(x, y) != b.Pixel(x, y) ? 1 : 0;
        }
    }
    return n;
}
} // namespace

TEST(DemoDiscPropsChild, Run)
{
    const char* folder = std::getenv(kChildEnv);
    if (!folder)
    {
        GTEST_SKIP() << "runs as a child of DemoDiscProps";
    }
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, 4 * kLast + 100, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscProps, CratesAndPillarsAreBatchedAndAPlantMovesAfterTheFigurePasses)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    if (std::getenv(kChildEnv))
    {
        GTEST_SKIP();
    }
    std::string buf = "/tmp/demodiscprops.XXXXXX";
    const std::filesystem::path disc = mkdtemp(buf.data());
    const Printed run{RunTestChild(kChildEnv, disc.string(), "DemoDiscPropsChild.*")};

    double col[2] = {}, row[2] = {};
    std::vector<DemoCapture> caps(2);
    for (int i = 0; i < 2; i++)
    {
        ASSERT_TRUE(run.ShotAt(i, col[i], row[i])) << i << "\n" << run.Where();
        ASSERT_TRUE(caps[i].Load(disc / DemoDumpName(size_t(i)))) << i;
    }
    unsigned batch = 0;
    int reactive = 0, active = 0, share = 0, batched = 0;
    ASSERT_TRUE(run.UpdateAt(kBeforeAt, batch, reactive, active, share, batched)) << run.Where();
    EXPECT_GE(batch, 14u) << "six crates, five pillars, three plants and the other props\n" << run.Where();
    EXPECT_EQ(reactive, 1);
    EXPECT_EQ(active, 0) << "the plant stands still before the figure comes";
    EXPECT_EQ(share, 1);
    EXPECT_EQ(batched, 1);
    ASSERT_TRUE(run.UpdateAt(kAfterAt, batch, reactive, active, share, batched)) << run.Where();
    EXPECT_EQ(active, 1) << "the plant moves after the figure went through it\n" << run.Where();

    const u32 orange = Count(caps[0], true), blue = Count(caps[0], false);
    const u32 moved = Changed(caps[0], caps[1], col[0], row[0], 40);
    std::printf("crate pixels %u, pillar pixels %u, plant at %.3f %.3f: %u pixels changed\n", orange, blue, col[0],
                row[0], moved);
    EXPECT_GT(orange, 1500u) << "the row of crates is drawn";
    EXPECT_GT(blue, 800u) << "the row of pillars is drawn";
    EXPECT_GT(moved, 100u) << "the plant's pixels change as it moves";
    if (!HasFailure())
    {
        std::filesystem::remove_all(disc);
    }
}
