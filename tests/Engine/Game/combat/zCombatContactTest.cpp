// An attack's sweeps meeting level geometry and entities: what the attack
// remembers, what a player attacker is told and what is delivered.

#include "CombatFixture.h"
#include "GfxFixture.h"
#include "WorldCollFixture.h"
#include "zCombatAttack.h"

#include <gtest/gtest.h>

namespace
{
s32 sHitCalls = 0;
xEnt* sHitTarget = nullptr;
void CountHit(xEnt*, const zCombatAttack*, xEnt* target, const xVec3*, const xVec3*)
{
    sHitCalls++;
    sHitTarget = target;
}

s32 sFilterAnswer = 1;
s32 sFilterCalls = 0;
bool Filter(void*, const void*, const void*)
{
    sFilterCalls++;
    return sFilterAnswer != 0;
}

struct CombatContactTest : CombatTest
{
    QuadWorld world;
    zCombatAttack attack{};
    zCombat record{};
    HitPlayer* attacker = nullptr;

    void SetUp() override
    {
        CombatTest::SetUp();
        // The kit's memory holds the level's collision tree.
        PlatformTest_RwReset();
        const RwMemoryFunctions mem = RecordingMemory::Functions();
        ASSERT_TRUE(RwEngineInit(&mem, rwENGINEINITNOFREELISTS, 1048576));
        xMath3Init();
        Grids();
        sHitCalls = 0;
        sHitTarget = nullptr;
        sFilterAnswer = 1;
        sFilterCalls = 0;
        // A wall across z = 1, facing the attacker at -z.
        scene.env = world.Build({{xVec3{0, 0, 1}, xVec3{0, 0, -1}}});
        attacker = Player({});
        attack.attackRadius = 0.3f;
        attack.damage = 10;
        attack.hitCB = CountHit;
        record.Setup(attacker);
        record.runningAttack = &attack;
        record.currentDamage = attack.damage;
    }

    void TearDown() override
    {
        scene.env = nullptr;
        world.Reset();
        PlatformTest_RwReset();
        CombatTest::TearDown();
    }

    // One frame's sweep of the attack sphere from z -1 to z 2 at `x`.
    void Sweep(f32 x = 0.0f) { record.SweepSphere(attacker, {x, 0, -1}, {x, 0, 2}, 0.3f); }
};

TEST_F(CombatContactTest, AGeometryContactIsDeliveredOncePerAttackAndThePlayerToldEachTime)
{
    Sweep();
    EXPECT_EQ(record.hitEnv, 1);
    EXPECT_EQ(record.hitting, 1);
    EXPECT_EQ(sHitCalls, 1); // the hit effect shows, with no target
    EXPECT_EQ(sHitTarget, nullptr);
    EXPECT_EQ(attacker->attackHits, std::vector<bool>({true}));
    EXPECT_TRUE(EventLog().empty()); // geometry takes no damage

    record.hitting = 0;
    Sweep(); // touching again in the next frame
    Sweep(0.5f);
    EXPECT_EQ(sHitCalls, 1);
    EXPECT_EQ(record.hitting, 0);
    EXPECT_EQ(attacker->attackHits, std::vector<bool>({true, true, true}));

    // A sweep that stops short of the wall meets nothing.
    zCombat fresh{};
    fresh.Setup(attacker);
    fresh.runningAttack = &attack;
    fresh.SweepSphere(attacker, {0, 0, -1}, {0, 0, 0.5f}, 0.3f);
    EXPECT_EQ(fresh.hitEnv, 0);
    EXPECT_EQ(sHitCalls, 1);
}

TEST_F(CombatContactTest, TheAttacksFilterDecidesWhetherAContactCounts)
{
    attack.flags = zASF_USE_ENV_COLLISION_CB;
    record.envCollision = Filter;
    sFilterAnswer = 0;
    Sweep();
    EXPECT_EQ(sFilterCalls, 1);
    EXPECT_EQ(record.hitEnv, 0);
    EXPECT_EQ(sHitCalls, 0);
    EXPECT_EQ(attacker->attackHits.size(), 1u); // told of the contact all the same

    sFilterAnswer = 1;
    Sweep();
    EXPECT_EQ(record.hitEnv, 1);
    EXPECT_EQ(sHitCalls, 1);
}

TEST_F(CombatContactTest, APlayerAttackerIsToldOfAnEntityHitOnlyWhenItShowsAnEffect)
{
    scene.env = nullptr;
    xEnt* soft = Ent(eBaseTypeDestructObj, {0, 0, 0}, 0.5f, &colls_grid);
    soft->flags |= XENT_FLAG_VISIBLE;
    Sweep();
    EXPECT_EQ(EventsTo(soft).size(), 1u);
    EXPECT_TRUE(attacker->attackHits.empty()); // no effect: the player hears nothing
    EXPECT_EQ(record.hitEnv, 0);

    xEnt* solid = Ent(eBaseTypeDestructObj, {3, 0, 0}, 0.5f, &colls_grid);
    solid->flags |= XENT_FLAG_VISIBLE;
    solid->penby = XENT_COLLTYPE_PLYR;
    Sweep(3.0f);
    EXPECT_EQ(EventsTo(solid).size(), 1u);
    EXPECT_EQ(attacker->attackHits, std::vector<bool>({false}));
    EXPECT_EQ(sHitCalls, 1);
    EXPECT_EQ(sHitTarget, solid);
    EXPECT_EQ(record.hitEnv, 0); // a destructible is no solid wall
}
} // namespace
