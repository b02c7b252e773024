// The particle pool, particle groups and the command registry: pool
// order and exhaustion, robbing lower-priority groups, private dead lists,
// sorted insertion, aging, and the registry's rows.

#include "PrintCapture.h"
#include "xPar.h"
#include "xParCmd.h"
#include "xParGroup.h"
#include "xParMgr.h"
#include "zParCmd.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Exercises the shared pool of particles, the groups that draw from it, and the table that gives
// each command type its record size and update function. The fixture resets the pool and the group
// register around each test; Group() and Fill() then bring them to a known load before allocation,
// robbing, sorting or aging is checked. List order is read from m_root along m_next, and records
// are told apart by pointer or pool index. All of this is global state, so tests hand back what
// they take by hand and the registry test refills the command table at its end.
class ParPoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xParMemInit();
        xParGroupRegisterInit();
    }
    void TearDown() override
    {
        // Runs while `store` still owns the groups, so their particles and register entries are
        // given up before the groups themselves are destroyed.
        for (xParGroup* g : groups)
        {
            xParGroupKillAllParticles(g);
            xParGroupUnregister(g);
        }
        xParMemInit();
        xParGroupRegisterInit();
    }
    // A registered group of this priority drawing from the pool.
    xParGroup* Group(u8 priority, u8 extraFlags = 0)
    {
        // Each group has its own heap block, so its address holds when the vector grows; the
        // register and the tests keep plain pointers to it.
        store.emplace_back(new xParGroup{});
        xParGroup* g = store.back().get();
        xParGroupInit(g);
        // Added and not assigned, so the flags the group already has, the shared pool among them,
        // stay set.
        g->m_flags |= extraFlags;
        xParGroupSetPriority(g, priority);
        xParGroupRegister(g);
        groups.push_back(g);
        return g;
    }
    // A failed ASSERT returns from this helper only and not from the calling test, which is why a
    // caller that needs the exact load checks the free count itself.
    void Fill(xParGroup* g, s32 n)
    {
        for (s32 i = 0; i < n; i++)
        {
            ASSERT_NE(xParGroupAddPar(g), nullptr);
        }
    }
    std::vector<std::unique_ptr<xParGroup>> store;
    std::vector<xParGroup*> groups;
};

std::vector<s32> Indices(const xParGroup* g)
{
    std::vector<s32> v;
    for (const xPar* p = g->m_root; p; p = p->m_next)
    {
        v.push_back(xParPoolIndex(p));
    }
    return v;
}

TEST_F(ParPoolTest, AllocationRunsFromTheLastRecordDownAndAFreedRecordComesBackFirst)
{
    std::vector<xPar*> got;
    for (s32 i = 0; i < k_XPAR_POOL_SIZE; i++)
    {
        xPar* p = xParAlloc();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(xParPoolIndex(p), k_XPAR_POOL_SIZE - 1 - i);
        got.push_back(p);
    }
    EXPECT_EQ(xParAlloc(), nullptr);
    // The pool is empty at this point, so the freed record is the only one the next allocation can
    // give.
    xParFree(got[250]);
    EXPECT_EQ(xParAlloc(), got[250]);
}

TEST_F(ParPoolTest, FreeingFromTheMiddleOfAGroupsListKeepsTheRestLinked)
{
    xParGroup* g = Group(1);
    Fill(g, 3);
    const std::vector<s32> before = Indices(g);
    // With three particles the one after the root has a neighbour on both sides, so the forward
    // and the backward link both need mending.
    xParGroupKillPar(g, g->m_root->m_next);
    EXPECT_EQ(Indices(g), (std::vector<s32>{before[0], before[2]}));
    EXPECT_EQ(g->m_root->m_next->m_prev, g->m_root);
    EXPECT_EQ(g->m_num_of_particles, 2);
    EXPECT_EQ(xParPoolFreeCount(), k_XPAR_POOL_SIZE - 2);
}

TEST_F(ParPoolTest, BirthIsOpaqueWhiteWithNoLifeSizeOrMotion)
{
    xPar* p = xParAlloc();
    // Each field gets a value other than its birth value, so the checks can tell what xParInit
    // writes from what it leaves alone: m_mode and totalLifespan survive.
    p->m_mode = 7;
    p->totalLifespan = 3.0f;
    p->m_lifetime = 5.0f;
    p->m_c[0] = 1;
    p->m_vel = xVec3{1, 2, 3};
    xParInit(p);
    for (s32 i = 0; i < 4; i++)
    {
        EXPECT_EQ(p->m_c[i], 255);
        EXPECT_EQ(p->m_cfl[i], 255.0f);
        EXPECT_EQ(p->m_cvel[i], 0.0f);
    }
    EXPECT_EQ(p->m_lifetime, 0.0f);
    EXPECT_EQ(p->m_size, 0.0f);
    EXPECT_EQ(p->m_vel.y, 0.0f);
    EXPECT_EQ(p->m_mode, 7); // kept
    EXPECT_EQ(p->totalLifespan, 3.0f);
}

TEST_F(ParPoolTest, AnEmptyPoolLetsAHigherGroupTakeFromTheFirstLowerOneOnly)
{
    xParGroup* keep = Group(1, k_XPARGROUP_FLAG_KEEP);
    xParGroup* four = Group(4);
    xParGroup* five = Group(5);
    xParGroup* otherFive = Group(5);
    // 100, 200 and 200 particles use up the pool, so from here on an add can only succeed by
    // taking a particle from another group.
    Fill(keep, 100);
    Fill(four, 200);
    Fill(otherFive, 200);
    ASSERT_EQ(xParPoolFreeCount(), 0);

    // Remembered before the add: the robbed particle is the head of the victim's list, and the
    // same record turns up in the new group. The other group of priority 5 is an equal and loses
    // nothing.
    const xPar* head = four->m_root;
    EXPECT_EQ(xParGroupAddPar(five), head); // four's head, reborn in five
    EXPECT_EQ(four->m_num_of_particles, 199);
    EXPECT_EQ(otherFive->m_num_of_particles, 200);
    EXPECT_EQ(keep->m_num_of_particles, 100);

    // Nothing below four but a group that is never robbed.
    EXPECT_EQ(xParGroupAddPar(four), nullptr);
    EXPECT_EQ(keep->m_num_of_particles, 100);
    EXPECT_EQ(otherFive->m_num_of_particles, 200);
}

TEST_F(ParPoolTest, AGroupWithoutThePoolReusesItsDeadLastKilledFirst)
{
    xParGroup* g = Group(0);
    // Without this flag the group lives on its own dead list and does not touch the pool. The
    // complement is an int, hence the cast back to u8.
    g->m_flags &= u8(~k_XPARGROUP_FLAG_SHARED_POOL);
    EXPECT_EQ(xParGroupAddPar(g), nullptr); // no dead particles yet
    xPar* a = xParAlloc();
    xPar* b = xParAlloc();
    xParGroupAddParToDeadList(g, a);
    xParGroupAddParToDeadList(g, b);
    // Counted after a and b were taken, so the same number after the kill shows that a went to the
    // group's dead list and not to the pool.
    const s32 free = xParPoolFreeCount();
    EXPECT_EQ(xParGroupAddPar(g), b);
    EXPECT_EQ(xParGroupAddPar(g), a);
    xParGroupKillPar(g, a);
    EXPECT_EQ(g->m_dead, a);
    EXPECT_EQ(xParPoolFreeCount(), free);
    // Moves b to the dead list as well; then both records go back to the pool by hand, and m_dead
    // is cleared because it would still point at them.
    xParGroupKillAllParticles(g);
    xParFree(a);
    xParFree(b);
    g->m_dead = nullptr;
}

TEST_F(ParPoolTest, SortedInsertionRunsFarToNearAndKeepsAnEmittersParticlesTogether)
{
    xParGroup* g = Group(0);
    // A request made before the first insertion stays pending.
    xParGroupSetSortDistance(50.0f, 7);
    xPar* first = xParGroupAddPar(g);
    EXPECT_EQ(first->m_sortID, 0u);
    // Distance and id are set by hand, so the pending request (50, 7) meets a particle that is
    // farther away and belongs to another id. 50 is nearer than 100, so the new one goes behind
    // it.
    first->m_dist2Camera = 100.0f;
    first->m_sortID = 9;
    xPar* pending = xParGroupAddPar(g); // sorted by the pending request (50, 7)
    EXPECT_EQ(pending->m_sortID, 7u);
    EXPECT_EQ(g->m_root, first);
    EXPECT_EQ(first->m_next, pending);

    xParGroupSetSortDistance(200.0f, 9);
    xPar* farther = xParGroupAddPar(g);
    EXPECT_EQ(g->m_root, farther); // 9's own earlier particle stops the walk

    // The list now runs 200, 100, 50. At a distance of 10 the new particle is nearer than each of
    // them.
    xParGroupSetSortDistance(10.0f, 3);
    xPar* nearest = xParGroupAddPar(g);
    EXPECT_EQ(pending->m_next, nearest); // passes all, lands at the end
    EXPECT_EQ(nearest->m_next, nullptr);

    xPar* unsorted = xParGroupAddPar(g); // request consumed: pushed in front
    EXPECT_EQ(g->m_root, unsorted);
    EXPECT_EQ(unsorted->m_sortID, 0u);
}

TEST_F(ParPoolTest, AgingKillsBelowZeroAndWithAgingOffOnlyColourAndSizeMove)
{
    xParGroup* g = Group(0);
    xPar* p = xParGroupAddPar(g);
    p->m_lifetime = 0.5f;
    // After half a second alpha is 255 - 100 * 0.5 = 205 and size 0 + 2 * 0.5 = 1. With aging off,
    // one more second gives 105 and 3 while the life stays 0.25, and two more would take alpha to
    // -95, which is held at 0.
    p->m_cvel[3] = -100.0f;
    p->m_sizeVel = 2.0f;
    xParGroupAnimate(g, 0.5f); // life exactly 0: lives through the frame
    ASSERT_EQ(g->m_root, p);
    EXPECT_EQ(p->m_c[3], 205);
    EXPECT_FLOAT_EQ(p->m_size, 1.0f);

    xParGroupSetAging(g, 0);
    p->m_lifetime = 0.25f;
    xParGroupAnimate(g, 1.0f);
    EXPECT_EQ(p->m_lifetime, 0.25f);
    EXPECT_EQ(p->m_c[3], 105);
    EXPECT_FLOAT_EQ(p->m_size, 3.0f);
    xParGroupAnimate(g, 2.0f);
    EXPECT_EQ(p->m_c[3], 0); // clamped
    EXPECT_EQ(p->m_cfl[3], 0.0f);

    xParGroupSetAging(g, 1);
    // A life of 0.25 less 0.3 is below zero, so the particle goes. m_alive still reads 1 after
    // this call and drops to 0 in the next one, which starts with an empty list.
    xParGroupAnimate(g, 0.3f);
    EXPECT_EQ(g->m_root, nullptr);
    EXPECT_EQ(g->m_alive, 1);
    xParGroupAnimate(g, 0.1f);
    EXPECT_EQ(g->m_alive, 0);
}

TEST_F(ParPoolTest, TheRegistryFillsItsFirstFreeSlotAndIgnoresAFullTable)
{
    std::vector<xParGroup*> gs;
    // One group more than the table holds. Its index stays 0, which is also a real slot, so the
    // index alone does not tell whether a group is registered.
    for (s32 i = 0; i < k_XPARGROUP_REGISTRY_SIZE + 1; i++)
    {
        gs.push_back(Group(0));
    }
    EXPECT_EQ(gs[254]->m_regidx, 254);
    EXPECT_EQ(gs[255]->m_regidx, 0); // stays unregistered
    xParGroupUnregister(gs[3]);
    EXPECT_EQ(xParGroupRegistered(3), nullptr);
    xParGroupRegister(gs[255]);
    EXPECT_EQ(gs[255]->m_regidx, 3);
}

TEST(ParCmdRegistry, RowsCarryTheSizesAndUnknownTypesAreReported)
{
    xParCmdRegistryClear();
    zParCmdInit();
    // Pairs of command type and record size in bytes.
    const std::pair<u32, u32> sizes[] = {{0, 20}, {3, 8}, {4, 44}, {12, 36}, {16, 28}, {30, 48}, {34, 20}};
    for (auto [type, size] : sizes)
    {
        EXPECT_EQ(xParCmdGetSize(type), size) << type;
    }
    u32 sum = 0;
    for (u32 t = 0; t < eParCmdCount; t++)
    {
        EXPECT_LE(xParCmdGetSize(t), k_XPARCMD_ANY_SIZE);
        // Counts the types that have a size, so the total equals eParCmdCount only if no type
        // lacks a row.
        sum += xParCmdGetSize(t) ? 1 : 0;
    }
    EXPECT_EQ(sum, eParCmdCount);

    // Type 5 has a row but no update function: a null result without a report, unlike type 35,
    // which has no row.
    EXPECT_EQ(CapturePrinted([] { EXPECT_EQ(xParCmdGetUpdateFunc(5), nullptr); }), "");
    const std::string out = CapturePrinted([] {
        EXPECT_EQ(xParCmdGetSize(35), 0u);
        EXPECT_EQ(xParCmdGetUpdateFunc(35), nullptr);
        xParCmdRegister(40, 8, nullptr); // never written past the table
    });
#ifdef X_DEBUG
    EXPECT_NE(out.find("parType < eParCmdCount"), std::string::npos); // the assertion's report
#endif
    EXPECT_NE(out.find("xParCmdGetSize FAILED: parType 35 not found"), std::string::npos);
    EXPECT_NE(out.find("xParCmdGetUpdateFunc FAILED: parType 35 not found"), std::string::npos);

    // Only the engine's rows before the game registers its own.
    xParCmdRegistryClear();
    xParCmdInit();
    // Type 4 is one of the game's rows and 13 one of the engine's. The table is global, so
    // zParCmdInit fills it again at the end for whatever runs next.
    EXPECT_EQ(xParCmdGetSize(4), 0u);
    EXPECT_EQ(xParCmdGetSize(13), 24u);
    zParCmdInit();
}

TEST(ParMgr, ALaterStartKillsAllParticlesAndKeepsThePool)
{
    xParMgrInit();
    // Taken after the first start, so an equal count after the second one shows that no record was
    // lost or handed out twice.
    const s32 free = xParPoolFreeCount();
    const std::string out = CapturePrinted([] { xParMgrInit(); });
    EXPECT_NE(out.find("killing all particles\n"), std::string::npos);
    EXPECT_EQ(xParPoolFreeCount(), free);
    xParMgrUpdate(0.016f);
}
} // namespace
