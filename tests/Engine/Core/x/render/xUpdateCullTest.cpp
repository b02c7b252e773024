// Update culling: the share of records evaluated per call, the split of
// the entity array into active and inactive parts, group wake and sleep
// votes, the distance callback and the reset.

#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"
#include "xEnt.h"
#include "xGroup.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xUpdateCull.h"
#include "zBase.h"
#include "zCamera.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

namespace
{
// Votes by entity number (the callback word); every call is counted.
u32 gVote[64];
u32 gCalls;
std::vector<xBase*> gActivated;
std::vector<xBase*> gDeactivated;

u32 VoteCB(void*, u32 data)
{
    gCalls++;
    return gVote[data];
}

void OnActivate(xBase* b)
{
    gActivated.push_back(b);
}

void OnDeactivate(xBase* b)
{
    gDeactivated.push_back(b);
}

struct UpdateCullTest : ::testing::Test
{
    xEnt ents[64] = {};
    xMat4x3 mats[64] = {};
    xModelInstance models[64] = {};
    void* list[64] = {};

    struct Group
    {
        xGroupAsset asset{};
        void* items[8] = {};
        xGroup group{};
    };
    Group groups[4];
    xGroup* groupList[4] = {};

    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(16) << 20);
        xMemInit();
        for (u32 i = 0; i < 64; i++)
        {
            ents[i].id = 0x100 + i;
            ents[i].baseFlags = k_XBASE_IS_ENTITY | k_XBASE_ENABLED;
            mats[i] = xMat4x3{};
            models[i].Mat = &mats[i];
            ents[i].model = &models[i];
            list[i] = &ents[i];
            gVote[i] = 1;
        }
        gCalls = 0;
        gActivated.clear();
        gDeactivated.clear();
        zCamGetGroupMatrix()->pos = xVec3{0, 0, 0};
    }

    void TearDown() override { xMemExit(); }

    xGroup* MakeGroup(u32 g, std::initializer_list<u32> members)
    {
        Group& G = groups[g];
        u16 n = 0;
        for (u32 m : members)
        {
            G.items[n++] = &ents[m];
        }
        G.asset.itemCount = n;
        G.group.baseType = eBaseTypeGroup;
        G.group.asset = &G.asset;
        G.group.item = G.items;
        G.group.flg_group = XGRP_FLG_SETUP | XGRP_FLG_HASWIDGET;
        groupList[g] = &G.group;
        return &G.group;
    }

    // Every entity votes through VoteCB with its own number.
    void UseVotes(xUpdateCullMgr* m, u32 n)
    {
        for (u32 i = 0; i < n; i++)
        {
            xUpdateCull_SetCB(m, &ents[i], VoteCB, i);
        }
        m->activateCB = OnActivate;
        m->deactivateCB = OnDeactivate;
    }

    static bool Active(const xUpdateCullMgr* m, const xEnt& e)
    {
        for (u32 i = 0; i < m->entActive; i++)
        {
            if (m->ent[i] == &e)
            {
                return true;
            }
        }
        return false;
    }

    // Every record of the entity in slot i says i, and every record's
    // entity slot holds one of its records.
    static void ExpectConsistent(const xUpdateCullMgr* m)
    {
        for (u32 i = 0; i < m->entCount; i++)
        {
            const xUpdateCullEnt* head = m->mgr[i];
            ASSERT_NE(head, nullptr);
            const xUpdateCullEnt* r = head;
            do
            {
                EXPECT_EQ(r->index, i);
                r = r->nextInGroup;
            } while (r && r != head);
        }
        EXPECT_LE(m->entActive, m->entCount);
    }
};
} // namespace

TEST_F(UpdateCullTest, EachCallEvaluatesItsShareOfTheRecords)
{
    struct Case
    {
        u32 records;
        u32 percent;
        u32 calls;
    };
    const Case cases[] = {{40, 5, 2}, {10, 5, 1}, {40, 100, 40}, {3, 0, 1}};
    for (const Case& c : cases)
    {
        xUpdateCullMgr* m = xUpdateCull_Init(list, c.records, nullptr, 0);
        ASSERT_NE(m, nullptr);
        UseVotes(m, c.records);
        gCalls = 0;
        xUpdateCull_Update(m, c.percent);
        EXPECT_EQ(gCalls, c.calls) << c.records << " records at " << c.percent << "%";
        EXPECT_EQ(m->mgrCurr, c.calls % c.records);
    }
    // The position carries over between calls and wraps.
    xUpdateCullMgr* m = xUpdateCull_Init(list, 10, nullptr, 0);
    UseVotes(m, 10);
    for (u32 k = 0; k < 12; k++)
    {
        xUpdateCull_Update(m, 5);
    }
    EXPECT_EQ(m->mgrCurr, 2u);
}

TEST_F(UpdateCullTest, UngroupedEntitiesMoveBetweenTheParts)
{
    xUpdateCullMgr* m = xUpdateCull_Init(list, 6, nullptr, 0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->entActive, 6u);
    UseVotes(m, 6);
    gVote[1] = gVote[4] = 0;
    xUpdateCull_Update(m, 100);
    EXPECT_EQ(m->entActive, 4u);
    EXPECT_FALSE(Active(m, ents[1]));
    EXPECT_FALSE(Active(m, ents[4]));
    EXPECT_TRUE(Active(m, ents[5]));
    EXPECT_EQ(gDeactivated, (std::vector<xBase*>{&ents[1], &ents[4]}));
    ExpectConsistent(m);

    gVote[1] = 1;
    xUpdateCull_Update(m, 100);
    EXPECT_TRUE(Active(m, ents[1]));
    EXPECT_EQ(gActivated, (std::vector<xBase*>{&ents[1]}));
    EXPECT_EQ(m->entActive, 5u);
    ExpectConsistent(m);

    xUpdateCull_Reset(m);
    EXPECT_EQ(m->entActive, 6u);
    EXPECT_EQ(gActivated.back(), &ents[4]);
    ExpectConsistent(m);
}

TEST_F(UpdateCullTest, GroupsWakeOnOneVoteAndSleepOnlyWhenAllVote)
{
    // Group 0: 0, 1, 2; group 1: 3, 4; 2 is also in group 2 with 5;
    // 6 is in no group.
    MakeGroup(0, {0, 1, 2});
    MakeGroup(1, {3, 4});
    MakeGroup(2, {2, 5});
    xUpdateCullMgr* m = xUpdateCull_Init(list, 7, groupList, 3);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->grpCount, 3u);
    ASSERT_EQ(m->mgrCount, 8u);
    EXPECT_EQ(m->grpList[0].startIndex, 0u);
    EXPECT_EQ(m->grpList[0].endIndex, 2u);
    EXPECT_EQ(m->mgrList[7].groupIndex, -1);
    UseVotes(m, 7);

    // A near first member keeps its group awake without asking the rest.
    for (u32 i = 1; i < 7; i++)
    {
        gVote[i] = 0;
    }
    gCalls = 0;
    xUpdateCull_Update(m, 100);
    // 8 records: group 0 asked once, group 1 twice, group 2 twice, 6 once.
    EXPECT_EQ(gCalls, 6u);
    for (u32 i : {0u, 1u, 2u})
    {
        EXPECT_TRUE(Active(m, ents[i])) << i;
    }
    EXPECT_FALSE(Active(m, ents[3]));
    EXPECT_FALSE(Active(m, ents[4]));
    EXPECT_FALSE(Active(m, ents[6]));
    ExpectConsistent(m);
    // Group 2 slept (2 and 5 voted so), but 2 stays awake for group 0.
    EXPECT_EQ(m->grpList[2].active, 0u);
    EXPECT_TRUE(Active(m, ents[2]));
    EXPECT_FALSE(Active(m, ents[5]));

    // A sleeping group wakes whole when any member votes to stay.
    gVote[4] = 1;
    xUpdateCull_Update(m, 100);
    EXPECT_TRUE(Active(m, ents[3]));
    EXPECT_TRUE(Active(m, ents[4]));

    // Only the last member near: the others' sleep votes are not enough.
    gVote[0] = 0;
    gVote[4] = 0;
    gVote[2] = 1;
    xUpdateCull_Update(m, 100);
    EXPECT_EQ(m->grpList[0].active, 1u);
    EXPECT_TRUE(Active(m, ents[0]));
    EXPECT_TRUE(Active(m, ents[1]));
    EXPECT_TRUE(Active(m, ents[5])); // group 2 woke through 2
    EXPECT_FALSE(Active(m, ents[3]));
    ExpectConsistent(m);

    // All asleep, then a reset wakes every entity and group, so that the
    // next unanimous pass puts them to sleep again.
    for (u32 i = 0; i < 7; i++)
    {
        gVote[i] = 0;
    }
    xUpdateCull_Update(m, 100);
    EXPECT_EQ(m->entActive, 0u);
    xUpdateCull_Reset(m);
    EXPECT_EQ(m->entActive, 7u);
    xUpdateCull_Update(m, 100);
    EXPECT_EQ(m->entActive, 0u);
    ExpectConsistent(m);
}

TEST_F(UpdateCullTest, DistanceDecidesAndSomeEntitiesAreNeverCulled)
{
    // 0 near, 1 far, 2 far without a model, 3 far and never culled.
    mats[0].pos = xVec3{3, 0, 0};
    mats[1].pos = xVec3{0, 0, 80};
    mats[2].pos = xVec3{0, 0, 80};
    ents[2].model = nullptr;
    mats[3].pos = xVec3{0, 0, 80};
    ents[3].baseFlags |= k_XBASE_NEVER_UPDATE_CULLED;
    xUpdateCullMgr* m = xUpdateCull_Init(list, 4, nullptr, 0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->entCount, 3u);
    for (u32 i = 0; i < m->entCount; i++)
    {
        EXPECT_NE(m->ent[i], &ents[3]);
    }
    for (u32 i = 0; i < 3; i++)
    {
        xUpdateCull_SetCB(m, &ents[i], xUpdateCull_DistanceSquaredCB, std::bit_cast<u32>(70.0f * 70.0f));
    }
    xUpdateCull_Update(m, 100);
    EXPECT_TRUE(Active(m, ents[0]));
    EXPECT_FALSE(Active(m, ents[1]));
    EXPECT_TRUE(Active(m, ents[2]));

    // The camera comes near the far one.
    zCamGetGroupMatrix()->pos = xVec3{0, 0, 75};
    xUpdateCull_Update(m, 100);
    EXPECT_TRUE(Active(m, ents[1]));
    EXPECT_FALSE(Active(m, ents[0])); // now 75 away

    // The callback itself passes never-culled entities.
    EXPECT_EQ(xUpdateCull_DistanceSquaredCB(&ents[3], std::bit_cast<u32>(1.0f)), 1u);
    zCamGetGroupMatrix()->pos = xVec3{0, 0, 0};
}
