// The whole program in DE01's props area (x -92..-68, z 28..52): a headless
// run on the demo disc (in a child process) with the view held still south
// of the area, looking north. The rows of crates and pillars, simple objects
// sharing two models, are drawn by the simple-object batch; the plants
// (simple objects of the reactive genre's model) stand still until the
// figure passes through one, which then moves while the figure is gone
// again.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "xMath.h"
#include "xAnim.h"
#include "xEvent.h"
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

// Scene updates (a retrace each, 1/60 s).
constexpr int kPadAt = 20;
constexpr int kPlaceAt = 24;
constexpr int kShownAt = 92; // shot 0, after the scene's fade-in
constexpr int kHideAt = 94;
constexpr int kHiddenAt = 96; // shot 1
constexpr int kShowAt = 98;
constexpr int kBeforeAt = 104; // shot 2
constexpr int kWalkAt = 108;
constexpr int kWalkFor = 80;
constexpr int kAfterAway = 12; // shot 3, this long after the figure is taken away
constexpr int kLast = 240;

// 22 units south of the plants: beyond the genre's distance (20), so they
// stand still until the figure runs through one.
const xVec3 kViewFrom{-80.0f, 2.0f, 18.0f};
constexpr f32 kViewYaw = 0.0f; // looking +z
const xVec3 kPlants[3] = {{-84.0f, 0.5f, 40.0f}, {-81.0f, 0.5f, 40.0f}, {-78.0f, 0.5f, 40.0f}};
const char* const kPlantNames[3] = {"DE01 PROP PLANT 1", "DE01 PROP PLANT 2", "DE01 PROP PLANT 3"};
const xVec3 kCrate{-86.0f, 0.4f, 30.0f};  // DE01 PROP CRATE 3
const xVec3 kPillar{-85.5f, 1.0f, 34.0f}; // DE01 PROP PILLAR 3

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;
int sAwayAt = -1;

zEntSimpleObj* Simple(const char* name)
{
    xBase* b = zSceneFindObject(xStrHash(name));
    return b != nullptr && b->baseType == eBaseTypeStatic
               ? static_cast<zEntSimpleObj*>(static_cast<zEnt*>(static_cast<xEnt*>(b)))
               : nullptr;
}

void EachRow(u32 event)
{
    char name[32];
    for (int i = 1; i <= 4; i++)
    {
        std::snprintf(name, sizeof(name), "DE01 PROP CRATE %d", i);
        if (zEntSimpleObj* o = Simple(name))
        {
            zEntEvent(o, event);
        }
        std::snprintf(name, sizeof(name), "DE01 PROP PILLAR %d", i);
        if (zEntSimpleObj* o = Simple(name))
        {
            zEntEvent(o, event);
        }
    }
}

const char* PlantState(const zEntSimpleObj* p)
{
    if (p->anim.reactiveAnimationData == nullptr || p->model == nullptr || p->model->Anim == nullptr ||
        p->model->Anim->Single == nullptr || p->model->Anim->Single->State == nullptr)
    {
        return "still";
    }
    return p->model->Anim->Single->State->Name;
}

void Shot()
{
    std::printf("shot %d", sShots++);
    for (const xVec3& p : {kPlants[0], kPlants[1], kPlants[2], kCrate, kPillar})
    {
        std::printf(" %.4f %.4f", DemoScreenCoord(p, true), DemoScreenCoord(p, false));
    }
    std::printf("\n");
    gScreenDump = XSCREENDUMP_NATIVE;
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
    zEntSimpleObj* plants[3] = {Simple(kPlantNames[0]), Simple(kPlantNames[1]), Simple(kPlantNames[2])};
    zEntSimpleObj* crate = Simple("DE01 PROP CRATE 1");
    zEntSimpleObj* crate2 = Simple("DE01 PROP CRATE 2");
    if (player == nullptr || plants[0] == nullptr || plants[1] == nullptr || plants[2] == nullptr || crate == nullptr ||
        crate2 == nullptr)
    {
        std::printf("update %d: missing %d %d %d\n", sUpdates, player == nullptr, plants[1] == nullptr,
                    crate == nullptr);
        return;
    }
    if (sUpdates == 1)
    {
        // Stand, then run north through the middle plant.
        DemoInputScript("pad0 err=0 stick=0,0 sub=0,0")
            .At(kWalkAt - 2, "pad0 stick=0,127")
            .At(kWalkAt - 2 + kWalkFor, "pad0 stick=0,0")
            .Set("props run");
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(player);
    }
    if (sUpdates == kPlaceAt)
    {
        player->LoadCheckPointB(xVec3{-81.0f, 0.0f, 36.5f}, 0.0f);
    }
    if (sUpdates == kHideAt)
    {
        EachRow(eEventInvisible);
    }
    if (sUpdates == kShowAt)
    {
        EachRow(eEventVisible);
    }
    if (sAwayAt < 0 && sUpdates > kWalkAt && plants[1]->anim.reactiveAnimationData != nullptr)
    {
        // Through it: away behind the view, out of the picture.
        sAwayAt = sUpdates;
        player->LoadCheckPointB(xVec3{-80.0f, 0.0f, 8.0f}, 0.0f);
    }
    const xVec3 pos = player->model != nullptr ? player->model->Mat->pos : xVec3{};
    std::printf("update %d batch %u custom %u reactive %d crates share %d batched %d figure %.2f %.2f plants %s %s "
                "%s\n",
                sUpdates, zEntSimpleObj_internal::BatchCount(), zEntSimpleObj_internal::CustomCount(),
                zReactiveIsReactive(*plants[1]) ? 1 : 0, crate->model->Data == crate2->model->Data ? 1 : 0,
                crate->smgr != nullptr && crate2->smgr != nullptr && plants[1]->smgr != nullptr ? 1 : 0, double(pos.x),
                double(pos.z), PlantState(plants[0]), PlantState(plants[1]), PlantState(plants[2]));
    if (sUpdates == kShownAt || sUpdates == kHiddenAt || sUpdates == kBeforeAt ||
        (sAwayAt > 0 && sUpdates == sAwayAt + kAfterAway))
    {
        Shot();
    }
    std::fflush(stdout);
}

struct Printed : DemoPrinted
{
    std::string Where() const { return DemoPrinted::Where("update ", 9000); }
    // Shot `n`: the screen places of the three plants, the crate and the
    // pillar (column and row fractions).
    bool ShotAt(int n, double (&at)[10]) const
    {
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
        {
            int k = -1;
            const size_t p = line.find("shot ");
            if (p != std::string::npos &&
                std::sscanf(line.c_str() + p, "shot %d %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &k, &at[0], &at[1],
                            &at[2], &at[3], &at[4], &at[5], &at[6], &at[7], &at[8], &at[9]) == 11 &&
                k == n)
            {
                return true;
            }
        }
        return false;
    }
    // The last update line holding `needle`.
    std::string Line(const char* needle) const
    {
        std::istringstream in(out);
        std::string line, found;
        while (std::getline(in, line))
        {
            if (line.rfind("update ", 0) == 0 && line.find(needle) != std::string::npos)
            {
                found = line;
            }
        }
        return found;
    }
};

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
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, 2 * kLast + 100, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscProps, RowsAreDrawnByTheBatchAndOnlyThePlantTheFigureRunsThroughMoves)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscprops");
    const Printed run{RunTestChild(kChildEnv, disc.string(), "DemoDiscPropsChild.*")};

    constexpr int kShots = 4;
    double at[kShots][10] = {};
    std::vector<DemoCapture> caps(kShots);
    for (int i = 0; i < kShots; i++)
    {
        ASSERT_TRUE(run.ShotAt(i, at[i])) << i << "\n" << run.Where();
        ASSERT_TRUE(caps[i].Load(disc / DemoDumpName(size_t(i)))) << i;
    }
    unsigned batch = 0, custom = 0;
    int update = 0, reactive = 0, share = 0, batched = 0;
    const std::string first = run.Line("update 2 ");
    ASSERT_EQ(std::sscanf(first.c_str(), "update %d batch %u custom %u reactive %d crates share %d batched %d", &update,
                          &batch, &custom, &reactive, &share, &batched),
              6)
        << run.Where();
    EXPECT_GE(batch, 11u) << "four crates, three pillars, three plants and the pole bar";
    EXPECT_EQ(reactive, 1);
    EXPECT_EQ(share, 1) << "the crates share one model";
    EXPECT_EQ(batched, 1);
    EXPECT_NE(run.Line(("update " + std::to_string(kBeforeAt) + " ").c_str()).find("plants still still still"),
              std::string::npos)
        << "nothing moves before the figure comes\n"
        << run.Where();
    const std::string moving = run.Line("plants still MoveThrough still");
    EXPECT_FALSE(moving.empty()) << "the middle plant alone moves through\n" << run.Where();

    // Hidden and shown again through the batch's visibility.
    const u32 crateGone = Changed(caps[0], caps[1], at[0][6], at[0][7], 6);
    const u32 pillarGone = Changed(caps[0], caps[1], at[0][8], at[0][9], 4);
    const u32 crateBack = Changed(caps[0], caps[2], at[0][6], at[0][7], 6);
    // The middle plant moves; its neighbours, far from the figure, do not.
    const u32 plant[3] = {Changed(caps[2], caps[3], at[2][0], at[2][1], 8),
                          Changed(caps[2], caps[3], at[2][2], at[2][3], 8),
                          Changed(caps[2], caps[3], at[2][4], at[2][5], 8)};
    std::printf("crate %u pixels gone, %u differ when back; pillar %u gone; plants changed %u %u %u\n", crateGone,
                crateBack, pillarGone, plant[0], plant[1], plant[2]);
    EXPECT_GT(crateGone, 60u);
    EXPECT_GT(pillarGone, 20u);
    EXPECT_EQ(crateBack, 0u);
    EXPECT_GT(plant[1], 20u) << run.Where();
    EXPECT_EQ(plant[0], 0u);
    EXPECT_EQ(plant[2], 0u);
    if (!HasFailure())
    {
        std::filesystem::remove_all(disc);
    }
}
