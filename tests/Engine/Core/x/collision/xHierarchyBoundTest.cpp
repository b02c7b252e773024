// Hierarchy bounds: sizing from an init table, filling the nodes, the
// master-then-nodes hit test, and the development tweak entries.

#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"
#include "PrintCapture.h"
#include "xDebugTweak.h"
#include "xDebugTweakStore.h"
#include "xHierarchyBound.h"
#include "xMemMgr.h"
#include "xSweptSphere.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr s8 kEnd = -2;

class HierarchyBoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
    }
    void TearDown() override { xMemExit(); }

    // Master at the origin (radius 2 after scaling) and the rows' nodes.
    static xHierarchyBound Make(const xHierarchyBoundInitData* rows, unsigned extra = 0)
    {
        xHierarchyBound b = {};
        xHierarchyBoundSetup(&b, rows, extra);
        xHierarchyBoundInit(&b, rows, 1.0f, 2.0f);
        return b;
    }
    static xSweptSphere Sweep(xVec3 start, xVec3 end, f32 r = 0.5f)
    {
        xSweptSphere s = {};
        xSweptSpherePrepare(&s, &start, &end, r, 0);
        return s;
    }
};

TEST_F(HierarchyBoundTest, SetupCountsRowsUpToTheTerminatorAndInitFillsTheNodes)
{
    const xHierarchyBoundInitData rows[] = {{-1, 1.0f, 11}, {3, 0.5f, 22}, {5, 0.25f, 33}, {kEnd, 0, 0}};
    xHierarchyBound b = {};
    EXPECT_EQ(xHierarchyBoundSetup(&b, rows, 2), 5 * sizeof(xHierarchyNode));
    ASSERT_NE(b.nodes, nullptr);
    EXPECT_EQ(b.maxCount, 5);
    // Stale data in the spare nodes is cleared.
    b.nodes[4].userData = 99;
    b.nodes[0].sphere.center.assign(7, 7, 7);
    xHierarchyBoundInit(&b, rows, 3.0f, 2.0f);
    EXPECT_EQ(b.count, 3);
    EXPECT_EQ(b.master.r, 6.0f);
    const s8 bones[] = {-1, 3, 5};
    const u16 users[] = {11, 22, 33};
    const f32 radii[] = {2.0f, 1.0f, 0.5f};
    for (int i = 0; i < 3; i++)
    {
        EXPECT_EQ(b.nodes[i].bone, bones[i]);
        EXPECT_EQ(b.nodes[i].userData, users[i]);
        EXPECT_EQ(b.nodes[i].sphere.r, radii[i]);
        EXPECT_EQ(b.nodes[i].sphere.center.x, 0.0f);
    }
    EXPECT_EQ(b.nodes[4].userData, 0);
    EXPECT_EQ(b.nodes[4].sphere.r, 0.0f);
}

TEST_F(HierarchyBoundTest, AnEmptyTableGivesNoNodesAndNoHit)
{
    const xHierarchyBoundInitData rows[] = {{kEnd, 1.0f, 1}};
    xHierarchyBound b = {};
    xHierarchyBoundSetup(&b, rows, 1);
    xHierarchyBoundInit(&b, rows, 1.0f, 1.0f);
    EXPECT_EQ(b.count, 0);
    xSweptSphere s = Sweep({-10, 0, 0}, {10, 0, 0});
    EXPECT_FALSE(xHierarchyBoundTest(&b, &s, nullptr, nullptr, false));
}

TEST_F(HierarchyBoundTest, TheFirstNodeHitWinsAndReportsItsValueAndIndex)
{
    const xHierarchyBoundInitData rows[] = {{0, 0.5f, 100}, {1, 0.5f, 200}, {2, 0.5f, 300}, {kEnd, 0, 0}};
    xHierarchyBound b = Make(rows);
    // Node 0 is off the path; nodes 1 and 2 overlap on it, node 2 nearer
    // the start of the sweep.
    b.nodes[0].sphere.center.assign(0, 5, 0);
    b.nodes[1].sphere.center.assign(0.5f, 0, 0);
    b.nodes[2].sphere.center.assign(-0.5f, 0, 0);
    xSweptSphere s = Sweep({-10, 0, 0}, {10, 0, 0});
    u16 user = 0;
    s8 index = -1;
    EXPECT_TRUE(xHierarchyBoundTest(&b, &s, &user, &index, false));
    EXPECT_EQ(user, 200);
    EXPECT_EQ(index, 1);

    // Either output may be left out.
    xSweptSphere s2 = Sweep({-10, 0, 0}, {10, 0, 0});
    EXPECT_TRUE(xHierarchyBoundTest(&b, &s2, nullptr, nullptr, false));
}

TEST_F(HierarchyBoundTest, NodesBehindTheMastersContactAreStillFound)
{
    const xHierarchyBoundInitData rows[] = {{0, 0.25f, 7}, {kEnd, 0, 0}};
    xHierarchyBound b = Make(rows); // master radius 2 at the origin
    b.nodes[0].sphere.center.assign(1.5f, 0, 0);
    xSweptSphere s = Sweep({-10, 0, 0}, {10, 0, 0});
    u16 user = 0;
    EXPECT_TRUE(xHierarchyBoundTest(&b, &s, &user, nullptr, false));
    EXPECT_EQ(user, 7);
}

TEST_F(HierarchyBoundTest, SkippingTheMasterTestsTheNodesAnyway)
{
    const xHierarchyBoundInitData rows[] = {{0, 0.5f, 5}, {kEnd, 0, 0}};
    xHierarchyBound b = Make(rows);
    b.nodes[0].sphere.center.assign(0, 20, 0); // far outside the master
    xSweptSphere s = Sweep({-10, 20, 0}, {10, 20, 0});
    EXPECT_FALSE(xHierarchyBoundTest(&b, &s, nullptr, nullptr, false));
    s8 index = -1;
    EXPECT_TRUE(xHierarchyBoundTest(&b, &s, nullptr, &index, true));
    EXPECT_EQ(index, 0);
}

TEST_F(HierarchyBoundTest, TooManyNodesAreReportedAndATableLargerThanTheSetupIsCut)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xHierarchyBound big = {};
    const std::string out = CapturePrinted([&] { xHierarchyBoundSetup(&big, 300); });
    EXPECT_NE(out.find("nodesSize <= 255"), std::string::npos) << out;
    EXPECT_EQ(big.maxCount, u8(300));

    const xHierarchyBoundInitData rows[] = {{0, 1, 1}, {1, 1, 2}, {2, 1, 3}, {kEnd, 0, 0}};
    xHierarchyBound small = {};
    xHierarchyBoundSetup(&small, 2);
    const std::string cut = CapturePrinted([&] { xHierarchyBoundInit(&small, rows, 1, 1); });
    EXPECT_FALSE(cut.empty());
    EXPECT_EQ(small.count, 2);
    EXPECT_EQ(small.nodes[1].userData, 2);
}

#ifdef X_DEBUG

namespace dt = debug_tweak;

class HierarchyTweakTest : public HierarchyBoundTest
{
protected:
    void SetUp() override
    {
        HierarchyBoundTest::SetUp();
        xDebugTweak_StaticReset();
        xDebugResetTweaks();
        dt::flush_and_relink();
    }
    static const tweak_info* Get(const std::string& name) { return xDebugGetTweak(name.c_str()); }
    static std::string Entry(int i)
    {
        char b[64];
        std::snprintf(b, sizeof(b), "HB|Entry %2d", i);
        return b;
    }
};

TEST_F(HierarchyTweakTest, EntriesFollowTheCountAndSelectionHighlightsANode)
{
    const xHierarchyBoundInitData rows[] = {{0, 1, 10}, {1, 1, 11}, {2, 1, 12}, {3, 1, 13}, {4, 1, 14}, {kEnd, 0, 0}};
    xHierarchyBound b = Make(rows, 1);
    static const char* bones[] = {"root", "spine", "head", nullptr};
    xHierarchyBoundAddDebugTweaks(&b, "HB", bones, 3);
    dt::flush_and_relink();
    EXPECT_EQ(b.tweakInfo.hilight, -1);
    EXPECT_EQ(b.tweakInfo.lastCount, 5);
    ASSERT_NE(Get("HB|\x01Master Radius"), nullptr);
    const tweak_info* count = Get("HB|\x01"
                                  "Entry Count");
    ASSERT_NE(count, nullptr);
    const tweak_info* max = Get("HB|\x01"
                                "Entry Max");
    ASSERT_NE(max, nullptr);
    EXPECT_TRUE(max->flags & DTF_READ_ONLY);
    for (int i = 0; i < 5; i++)
    {
        EXPECT_NE(Get(Entry(i)), nullptr) << i;
        EXPECT_NE(Get(Entry(i) + "|Bone"), nullptr) << i;
        EXPECT_NE(Get(Entry(i) + "|Radius"), nullptr) << i;
        EXPECT_NE(Get(Entry(i) + "|User Data"), nullptr) << i;
    }
    EXPECT_EQ(Get(Entry(5)), nullptr);
    EXPECT_EQ(Get(Entry(0) + "|Bone")->type, DTT_SELECT);

    // Selecting an entry highlights its node; the master tweaks mark the root.
    const tweak_info* e3 = Get(Entry(3));
    e3->cb->on_select(*e3);
    EXPECT_EQ(b.tweakInfo.hilight, 3);
    e3->cb->on_unselect(*e3);
    EXPECT_EQ(b.tweakInfo.hilight, -1);
    count->cb->on_select(*count);
    EXPECT_EQ(b.tweakInfo.rootSelected, 1);
    count->cb->on_unselect(*count);
    EXPECT_EQ(b.tweakInfo.rootSelected, 0);

    // Lowering the count drops the entries given up and keeps the nodes.
    b.count = 3;
    count->cb->on_change(*count);
    dt::flush_and_relink();
    EXPECT_EQ(b.tweakInfo.lastCount, 3);
    EXPECT_NE(Get(Entry(2)), nullptr);
    EXPECT_EQ(Get(Entry(3)), nullptr);
    EXPECT_EQ(Get(Entry(4) + "|Radius"), nullptr);
    EXPECT_EQ(b.nodes[4].userData, 14);

    // Raising it adds entries again, up to the spare node.
    count = Get("HB|\x01"
                "Entry Count");
    b.count = 6;
    count->cb->on_change(*count);
    dt::flush_and_relink();
    EXPECT_NE(Get(Entry(3)), nullptr);
    EXPECT_NE(Get(Entry(5) + "|User Data"), nullptr);
    EXPECT_EQ(b.tweakInfo.lastCount, 6);
}

TEST_F(HierarchyTweakTest, WithoutBoneNamesTheBoneIsANumber)
{
    const xHierarchyBoundInitData rows[] = {{0, 1, 10}, {kEnd, 0, 0}};
    xHierarchyBound b = Make(rows);
    xHierarchyBoundAddDebugTweaks(&b, "HB", nullptr, 12);
    const tweak_info* bone = Get(Entry(0) + "|Bone");
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->type, DTT_INT);
    EXPECT_EQ(bone->int_context.value_max, 12);

    const std::string out = CapturePrinted([&] { xHierarchyBoundAddDebugTweaks(&b, "HC", nullptr, 0); });
    EXPECT_NE(out.find("boneNames != NULL || boneCount > 0"), std::string::npos) << out;
}

#endif
} // namespace
