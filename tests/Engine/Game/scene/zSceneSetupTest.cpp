// Scene set-up pieces: the driven order of the update list, the
// update-culling groups, the model pipe walk, and the scene services.

#include "ObjectsFixture.h"
#include "RpClump.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xGroup.h"
#include "xModel.h"
#include "xUpdateCull.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zScene.h"

#include <cmath>
#include <vector>

namespace
{
// The entity is returned by value with a null driver. Drivers are linked by address, so link them
// only once the entities are in their final place.
xEnt MakeEnt(u32 id)
{
    xEnt e = {};
    e.id = id;
    e.baseType = eBaseTypePlatform;
    e.baseFlags = k_XBASE_IS_ENTITY | k_XBASE_ENABLED;
    return e;
}
} // namespace

// driver points from the rider to its carrier, and the list is reordered in place. The unrelated c
// keeps its position at the end.
TEST(DrivenSort, RidersFollowTheirDrivers)
{
    // A rider listed before the entity that carries it ends up after it.
    xEnt a = MakeEnt(1), b = MakeEnt(2), c = MakeEnt(3);
    a.driver = &b;
    xBase* list[] = {&a, &b, &c};
    zSceneSortDriven(list, 3);
    EXPECT_EQ(list[0], &b);
    EXPECT_EQ(list[1], &a);
    EXPECT_EQ(list[2], &c);

    // Three riding in a chain end in driver-first order.
    xEnt x = MakeEnt(4), y = MakeEnt(5), z = MakeEnt(6);
    x.driver = &y;
    y.driver = &z;
    // The list starts in exactly the wrong order, so one swap is not enough: y must pass x, and z
    // must pass both.
    xBase* chain[] = {&x, &y, &z};
    zSceneSortDriven(chain, 3);
    EXPECT_EQ(chain[0], &z);
    EXPECT_EQ(chain[1], &y);
    EXPECT_EQ(chain[2], &x);
}

// With a and b carrying each other no order is right, so the sort has to notice this, report it
// and return instead of moving them for ever.
TEST_F(ObjectsTest, CircularDrivenChainStopsAfterItsReport)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xEnt a = MakeEnt(1), b = MakeEnt(2);
    a.driver = &b;
    b.driver = &a;
    xBase* list[] = {&a, &b};
    const std::string out = Printed([&] { zSceneSortDriven(list, 2); });
    EXPECT_NE(out.find("ERROR:  Circular driven object chain???"), std::string::npos) << out;
}

namespace
{
// Puts the same entities in the scene's object array and its active list, at equal indices, so
// that index i means the same entity in ents and in the cull manager.
struct CullTest : ObjectsTest
{
    xEnt ents[8] = {};
    xEnt* act[8] = {};

    void Build(s32 n)
    {
        for (s32 i = 0; i < n; i++)
        {
            ents[i] = MakeEnt(0x100 + (u32)i);
            objects[i] = &ents[i];
            act[i] = &ents[i];
        }
        scene.num_base = n;
        scene.actEnts = act;
        scene.numActEnts = (u16)n;
    }
    // The group index is -1 for an entity that belongs to no group.
    s32 GroupOf(s32 i) const { return globals.updateMgr->mgr[i]->groupIndex; }
};
} // namespace

// Entities linked through drivers, directly or through another rider, must share a group,
// otherwise a carrier could be culled while its rider goes on. Here 0, 1 and 2 form one group and
// 3 and 4 the other.
TEST_F(CullTest, DriverChainsCullAsOneGroup)
{
    Build(5);
    ents[1].driver = &ents[0]; // 0 carries 1, 1 carries 2
    ents[2].driver = &ents[1];
    ents[4].driver = &ents[3]; // 3 carries 4
    zSceneUpdateCullInit(&scene);
    ASSERT_NE(globals.updateMgr, nullptr);
    EXPECT_EQ(globals.updateMgr->entCount, 5u);
    EXPECT_EQ(globals.updateMgr->grpCount, 2u);
    EXPECT_EQ(GroupOf(0), GroupOf(1));
    EXPECT_EQ(GroupOf(1), GroupOf(2));
    EXPECT_EQ(GroupOf(3), GroupOf(4));
    EXPECT_NE(GroupOf(0), GroupOf(3));
    EXPECT_EQ(globals.updateMgr->activateCB, ActivateCB);
    for (s32 i = 0; i < 5; i++)
    {
        EXPECT_EQ(ents[i].isCulled, 0);
        // Without a level-of-detail record: 70 units.
        EXPECT_EQ(globals.updateMgr->mgr[i]->update_cull_cb, xUpdateCull_DistanceSquaredCB);
        // The distance is stored squared, 70 * 70 = 4900, as the bits of a float inside the
        // callback's data word.
        EXPECT_EQ(std::bit_cast<f32>(globals.updateMgr->mgr[i]->cbdata), 4900.0f);
    }
    // The manager refers to this fixture's entities, so the global is dropped before they go.
    globals.updateMgr = nullptr;
}

TEST_F(CullTest, UpdateTogetherGroupTakesItsMembersOutOfDriverGroups)
{
    Build(4);
    ents[1].driver = &ents[0];
    // A group with a link from scene begin to update together, holding 1
    // and 3.
    struct
    {
        // The item ids follow the head directly in memory, as the group's asset layout expects.
        // 0x101 and 0x103 are entities 1 and 3.
        xGroupAsset head;
        u32 items[2];
    } asset = {{{0x900, eBaseTypeGroup, 1, 0}, 2, 0}, {0x101, 0x103}};
    // This link is what makes the group count as one that updates together.
    xLinkAsset link = {eEventSceneBegin, eEventGroupUpdateTogether, 0, {}, 0, 0};
    void* items[2] = {&ents[1], &ents[3]};
    xGroup g = {};
    g.id = 0x900;
    g.baseType = eBaseTypeGroup;
    g.linkCount = 1;
    g.link = &link;
    g.asset = &asset.head;
    g.item = items;
    // The item pointers were filled in by hand above, so the group is marked as already set up.
    g.flg_group = XGRP_FLG_SETUP;
    objects[4] = &g;
    // The group is the fifth base object but not an entity, so the active list stays at four.
    scene.num_base = 5;
    zSceneUpdateCullInit(&scene);
    ASSERT_NE(globals.updateMgr, nullptr);
    // Only the update-together group: the driver group of 0 lost its rider.
    EXPECT_EQ(globals.updateMgr->grpCount, 1u);
    EXPECT_EQ(GroupOf(1), 0);
    EXPECT_EQ(GroupOf(3), 0);
    // Entity 0 would be alone once its rider belongs to the other group, and no group is made for
    // a single entity.
    EXPECT_EQ(GroupOf(0), -1);
    EXPECT_EQ(GroupOf(2), -1);
    globals.updateMgr = nullptr;
}

// Entities 0 and 1 drive each other, so following the drivers never reaches a root. The walk must
// end with a report, here naming 0x100, make no group from the circle, and leave the entities
// unculled.
TEST_F(CullTest, CircularDriverChainIsReportedAndEnds)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Build(3);
    ents[0].driver = &ents[1];
    ents[1].driver = &ents[0];
    const std::string out = Printed([&] { zSceneUpdateCullInit(&scene); });
    EXPECT_NE(out.find("have a circular reference. Check \"Driven By\" links for 0x100"), std::string::npos) << out;
    ASSERT_NE(globals.updateMgr, nullptr);
    EXPECT_EQ(globals.updateMgr->grpCount, 0u);
    for (s32 i = 0; i < 3; i++)
    {
        EXPECT_EQ(ents[i].isCulled, 0);
    }
    globals.updateMgr = nullptr;
}

namespace
{
// The callback takes no user data, so its calls are recorded in a global, which is emptied before
// each walk.
std::vector<std::pair<RpAtomic*, u32>> gPipeCalls;
void RecordPipe(RpAtomic* atomic, xModelPipe&, u32 set)
{
    gPipeCalls.push_back({atomic, set});
}
} // namespace

TEST_F(ObjectsTest, PipeWalkCoversEverySubObjectOnce)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::vector<RpAtomic> atomics(40);
    auto chain = [&](u32 n) {
        for (u32 i = 0; i < n; i++)
        {
            atomics[i] = {};
            // The atomics are linked by address and the last one gets null, so the same vector can
            // serve for chains of different lengths.
            atomics[i].clumpNext = i + 1 < n ? &atomics[i + 1] : nullptr;
        }
        return &atomics[0];
    };
    // Only the first entry belongs to model 0x77. Its mask 0x2 takes the second of three atomics,
    // and 0x7 without 0x2 leaves 0x5 for the default pipe.
    xModelPipeTable table[2] = {{0x77, 0x2, {1, 0, 0, 0}}, {0x78, 0x1, {1, 0, 0, 0}}};
    xModelPipeNumTables = 1;
    xModelPipeCount[0] = 2;
    xModelPipeData[0] = table;

    gPipeCalls.clear();
    PipeForSceneModel(chain(3), 0x77, "m", 100, RecordPipe);
    ASSERT_EQ(gPipeCalls.size(), 2u);
    EXPECT_EQ(gPipeCalls[0].second, 0x2u); // the table's entry
    EXPECT_EQ(gPipeCalls[1].second, 0x5u); // the rest: the default pipe

    // 32 and more atomics: reported, and the set is still all sub-objects.
    for (u32 n : {32u, 33u})
    {
        gPipeCalls.clear();
        const std::string out = Printed([&] { PipeForSceneModel(chain(n), 0x55, "big", 100, RecordPipe); });
        EXPECT_NE(out.find("has >31 sub-meshes"), std::string::npos);
        ASSERT_EQ(gPipeCalls.size(), 1u);
        // A mask for 32 atomics cannot be made by shifting a 32-bit one left by 32, so the full
        // set is given directly. Model 0x55 has no table entry, hence the single call.
        EXPECT_EQ(gPipeCalls[0].second, 0xFFFFFFFFu);
    }
    // The table is a local, so the count is zeroed to detach it.
    xModelPipeNumTables = 0;
}

// NJ02 runs with a minimum of two syncs, but only during play: the last case is the same scene
// when paused, and the count drops back to 1. The other two scenes use 1 even in play.
TEST_F(ObjectsTest, VideoSyncPerScene)
{
    const eGameMode mode = gGameMode;
    gGameMode = eGameMode_Game;
    scene.sceneID = xFourCC("NJ02");
    zScene_SetMinVSync();
    EXPECT_EQ(globals.minVSyncCnt, 2u);
    scene.sceneID = xFourCC("NJ04");
    zScene_SetMinVSync();
    EXPECT_EQ(globals.minVSyncCnt, 1u);
    scene.sceneID = xFourCC("FT02");
    zScene_SetMinVSync();
    EXPECT_EQ(globals.minVSyncCnt, 1u);
    scene.sceneID = xFourCC("NJ02");
    gGameMode = eGameMode_Pause;
    zScene_SetMinVSync();
    EXPECT_EQ(globals.minVSyncCnt, 1u);
    gGameMode = mode;
}

// Setting the menu offset remembers the current values. The adjusted check compares against them,
// and the reset copies them back, which is why an exact comparison with 0.1 holds.
TEST(SceneServices, ScreenAdjustMenuValuesAndNames)
{
    offsetx = 0.1f;
    offsety = -0.05f;
    zScene_ScreenAdjustMode_SetMenuOffset();
    EXPECT_FALSE(zScene_ScreenAdjustMode_WasAdjusted());
    offsetx = 0.12f;
    EXPECT_TRUE(zScene_ScreenAdjustMode_WasAdjusted());
    zSceneResetScreenAdj();
    EXPECT_EQ(offsetx, 0.1f);
    zSceneEnableScreenAdj(1);
    EXPECT_EQ(zScene_ScreenAdjustMode(), 1u);
    zSceneEnableScreenAdj(0);
    offsetx = offsety = 0.0f;

    // A scene no dispatcher world lists has no area name.
    EXPECT_STREQ(zSceneGetAreaName(xFourCC("QQ99")), "????");
}
