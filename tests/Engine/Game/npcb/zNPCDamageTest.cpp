// A behaviour NPC's damage chain: the health events, what other NPCs may
// deal, the players' adjustments and the cheats, one hit per thrown object,
// fly-back hits, the hit reactions, freezing; and the way in from boulders
// and the damage entry.

#include "NPCBTestSupport.h"
#include "zCheats.h"
#include "xMat.h"
#include "xModel.h"
#include "zNPCChef.h"
#include "zPlayer.h"

#include <cmath>
#include <cstring>

using namespace npcbtest;
using namespace zNPC;

namespace
{
// The log is a function-local static because Record is a free function with no fixture to write
// to. It therefore outlives a single test, and SetUp has to clear it.
std::vector<u32>& Events()
{
    static std::vector<u32> e;
    return e;
}
// Keeps only the event number, in order of arrival. Sender and parameters are dropped, so a test
// can check which events came and in what order, but not from whom.
s32 Record(xBase*, xBase*, u32 event, const f32*, xBase*, u32)
{
    Events().push_back(event);
    return 1;
}

// Builds one NPC by hand, without the manager or a placed asset. Hit points live in combat, which
// the damage code reaches through user_data, so the tests read their results there.
struct Damage : ObjectsTest
{
    zNPCCommon npc;
    zCombat combat{};
    LogBehavior base{"base"};
    LogBehavior frozen{"frozen"};
    zPlayer human{};
    zPlayer helper{};

    void SetUp() override
    {
        ObjectsTest::SetUp();
        Events().clear();
        // The cheats are global, so they are zeroed both here and in TearDown. A leftover cheat
        // would change the damage dealt in every later test.
        std::memset(&gCheats, 0, sizeof(gCheats));
        npc.baseFlags = k_XBASE_ENABLED;
        npc.baseType = eBaseTypeNPC;
        npc.eventFunc = Record;
        npc.user_data = &combat;
        combat.maximumHitPoints = combat.currentHitPoints = 100;
        npc.addBehavior(&base, -1);
        npc.addBehavior(&frozen, -1);
        npc.manager.setDefaultBehavior(&base);
        npc.manager.behaviorFrozen = &frozen;
        npc.manager.reset();
        npc.perception.Reset(&npc);
        human.baseType = helper.baseType = eBaseTypePlayer;
        // The flag is the only difference between the two players. PlayersAdjustmentsAndTheCheats
        // relies on it to tell the full hit from the reduced one.
        human.SetFlag(k_ZPLAYER_HUMAN, true);
    }
    void TearDown() override
    {
        std::memset(&gCheats, 0, sizeof(gCheats));
        ObjectsTest::TearDown();
    }
    static zCombatDamageInfo Hit(xBase* from, s32 amount, zHitSource source = zHS_GENERAL)
    {
        const xVec3 z{0, 0, 0};
        return zCombatDamageInfo(from, amount, source, zHT_GENERAL, z, z, z, 0);
    }
};
} // namespace

TEST_F(Damage, HealthEventsOnTheWayDown)
{
    struct Step
    {
        s32 hit;
        s16 left;
        std::vector<u32> events;
    };
    // The steps build on each other: 100 - 30 = 70 falls below 75, 70 - 30 = 40 below 50, and 40 -
    // 39 = 1 below 25. The taken-damage event comes only with the first hit from full health, and
    // the fatal hit adds no health event.
    const Step steps[] = {{30, 70, {eEventNPCHasTakenDamage, eEventNPCThreeQuarterHealth}},
                          {30, 40, {eEventNPCHalfHealth}},
                          {39, 1, {eEventNPCQuarterHealth}},
                          {1, 0, {}},
                          {5, 0, {}}}; // a dead NPC ignores hits
    for (const Step& s : steps)
    {
        Events().clear();
        npc.damage(Hit(&human, s.hit));
        EXPECT_EQ(combat.currentHitPoints, s.left) << s.hit;
        EXPECT_EQ(Events(), s.events) << s.hit;
    }

    // Maximum 3: a quarter is 0, so no fraction event before death.
    combat.maximumHitPoints = combat.currentHitPoints = 3;
    Events().clear();
    // Two hits take 3 to 1. The taken-damage event comes once more after the refill, so it is not
    // limited to once in the NPC's life.
    npc.damage(Hit(&human, 1));
    npc.damage(Hit(&human, 1));
    EXPECT_EQ(Events(), (std::vector<u32>{eEventNPCHasTakenDamage}));
}

TEST_F(Damage, PlayersAdjustmentsAndTheCheats)
{
    struct Case
    {
        zPlayer* from;
        u8 cheat;
        s32 dealt;
    };
    // A hit of 3 stays 3 from the human and becomes 2 from the helper. The cheats then halve the 2
    // to 1 or double it to 4. With both set, the human's 3 still doubles to 6.
    const Case cases[] = {{&human, 0, 3},
                          {&helper, 0, 2},
                          {&helper, k_ZCHEAT_MAKE_HARDER, 1},
                          {&helper, k_ZCHEAT_MAKE_EASIER, 4},
                          {&human, k_ZCHEAT_MAKE_EASIER | k_ZCHEAT_MAKE_HARDER, 6}};
    for (const Case& c : cases)
    {
        combat.currentHitPoints = 100;
        gCheats.makeEasier = (c.cheat & k_ZCHEAT_MAKE_EASIER) ? 1 : 0;
        gCheats.makeHarder = (c.cheat & k_ZCHEAT_MAKE_HARDER) ? 1 : 0;
        // Checks that the two fields set above pack into the same bits as the mask, so a wrong
        // damage figure below cannot come from a badly set cheat.
        ASSERT_EQ(zCheatSecondByte(), c.cheat);
        npc.damage(Hit(c.from, 3));
        EXPECT_EQ(100 - combat.currentHitPoints, c.dealt) << s32(c.cheat);
        // The attacker is recorded on hits the NPC survives too; at least 94 points are left in
        // every case.
        EXPECT_EQ(npc.killedBy, c.from);
    }
}

TEST_F(Damage, WhatOtherNPCsMayDeal)
{
    zNPCCommon other;
    other.baseType = eBaseTypeNPC;
    struct Case
    {
        zHitSource source;
        s32 dealt;
        s16 lastHit;
        bool report;
    };
    const Case cases[] = {{zHS_PROJECTILE, 0, -1, false},
                          {zHS_LASER, 0, -1, false},
                          {zHS_ENEMY_DAMAGE, 0, -1, false},
                          {zHS_ENEMY_FLYBACK, 0, 0, false}, // costs nothing, last hit 0
                          {zHS_GENERAL, 5, 5, true}};       // reported, then an ordinary hit
    for (const Case& c : cases)
    {
        combat.currentHitPoints = 100;
        // No hit here stores -1, so it separates a refused hit, which leaves the field alone, from
        // the fly-back hit, which stores 0.
        combat.lastHitDamage = -1;
        const std::string out = Printed([&] { npc.damage(Hit(&other, 5, c.source)); });
        EXPECT_EQ(100 - combat.currentHitPoints, c.dealt) << c.source;
        EXPECT_EQ(combat.lastHitDamage, c.lastHit) << c.source;
        EXPECT_REPORT(Count(out, "Enemies should only deliver") > 0, c.report);
    }

    // Its own hits and hits on an invincible NPC do not count.
    npc.damage(Hit(&npc, 5));
    npc.commonFlags.invincible = 1;
    npc.damage(Hit(&human, 5));
    EXPECT_EQ(combat.currentHitPoints, 95);
}

TEST_F(Damage, OneThrownObjectIsCountedOnce)
{
    xEnt rock{};
    // The hits carry no attacker, so the object is known only through this call made before the
    // damage. The second announcement of the same rock makes its hit void: 90 is left, not 80.
    npc.AboutToBeHitBy(&rock);
    npc.damage(Hit(nullptr, 10));
    npc.AboutToBeHitBy(&rock);
    npc.damage(Hit(nullptr, 10));
    EXPECT_EQ(combat.currentHitPoints, 90);
    npc.ResetHitBy();
    npc.damage(Hit(nullptr, 10)); // an ordinary hit after the object is gone
    EXPECT_EQ(combat.currentHitPoints, 80);
}

TEST_F(Damage, HitReactions)
{
    // With 10 points left, 5 is survivable and 10 is exactly fatal. The list relies on the query
    // taking nothing off; otherwise the later hits of 5 would count as fatal.
    combat.currentHitPoints = 10;
    EXPECT_EQ(npc.GetDamageHitReaction(Hit(nullptr, 5, zHS_LASERBEAM), zHRS_Frozen), zHR_Smash);
    EXPECT_EQ(npc.GetDamageHitReaction(Hit(nullptr, 5, zHS_LASERBEAM), zHRS_Normal), zHR_FlyBack);
    EXPECT_EQ(npc.GetDamageHitReaction(Hit(nullptr, 5, zHS_EVENT), zHRS_Normal), zHR_FlyBack)
        << "the table's one entry";
    EXPECT_EQ(npc.GetDamageHitReaction(Hit(nullptr, 5, zHS_GENERAL), zHRS_Normal), zHR_None);
    EXPECT_EQ(npc.GetDamageHitReaction(Hit(nullptr, 10, zHS_GENERAL), zHRS_Frozen), zHR_Smash) << "fatal and frozen";
    EXPECT_EQ(npc.GetDamageHitReaction(Hit(nullptr, 10, zHS_GENERAL), zHRS_Normal), zHR_FlyBack) << "fatal";
}

TEST_F(Damage, FreezingWithMultiplierTwo)
{
    npc.freezeMultiplier = 2.0f;
    // The amount is divided by the multiplier: 1.0 / 2 = 0.5 per call. Only the call that fills
    // the value to 1 returns true and switches to the frozen behaviour.
    EXPECT_FALSE(npc.Freeze(1.0f));
    EXPECT_FLOAT_EQ(npc.freezeValue, 0.5f);
    EXPECT_EQ(npc.get_current_behavior(), &base);
    EXPECT_TRUE(npc.Freeze(1.0f));
    EXPECT_FLOAT_EQ(npc.freezeValue, 1.0f);
    EXPECT_EQ(npc.get_current_behavior(), &frozen);
    npc.UpdateFrozen(0.5f);
    EXPECT_FLOAT_EQ(npc.freezeValue, 1.0f) << "no thaw in the frame that froze it";

    // Thawing outside the frozen behaviours: the tint fades at least 1.5 a second.
    npc.manager.setBehavior(&base);
    // Cleared by hand so that the next update does thaw, unlike the one right after freezing.
    npc.skipThaw = 0;
    npc.UpdateFrozen(0.2f);
    // In 0.2 seconds the value loses 0.1, while the tint loses 1.5 * 0.2 = 0.3 and so runs ahead
    // of it.
    EXPECT_FLOAT_EQ(npc.freezeValue, 0.9f);
    EXPECT_FLOAT_EQ(npc.freezeColorValue, 0.7f);

    npc.freezeMultiplier = 0.0f;
    // The value still stands at 0.9, so even a small addition would have filled it; the refusal
    // comes from the multiplier alone.
    EXPECT_FALSE(npc.Freeze(1.0f)) << "a multiplier of 0 never freezes";
}

// A harming boulder reaches a placed chef through its damage chain, and the
// damage entry hands behaviour NPCs every hit; a component NPC's entity is
// not a behaviour NPC and gets nothing from the boulder's call.
TEST_F(MgrTest, BouldersAndTheDamageEntryReachTheChefsDamage)
{
    Dyna().push_back(NPCAsset("Chef", 0x1000, {2, 0, 0}));
    Load();
    auto* chef = static_cast<zNPCChef*>(M().GetInstance(NPC_TYPE_CHEF, 0)->get_data());
    ASSERT_NE(chef, nullptr);
    ASSERT_EQ(AsCommon(chef), chef);
    EXPECT_EQ(AsCommon(M().GetInstance(NPC_TYPE_CHEF, 0)), nullptr) << "the placed NPC is no data object";
    zCombat rec{};
    rec.maximumHitPoints = rec.currentHitPoints = 100;
    // The record is on the stack and only lent to the chef, which is why the pointer is taken back
    // at the end of the test.
    chef->user_data = &rec;

    xEnt boulder{};
    boulder.baseType = eBaseTypeBoulder;
    // Emptying the store makes entries 0 and 1 belong to the boulder's hit: 100 - 30 = 70, which
    // is below three quarters.
    chef->storedEventCount = 0;
    zNPCCommon_Damage(chef, &boulder, 30, zHS_PROJECTILE);
    EXPECT_EQ(rec.currentHitPoints, 70);
    ASSERT_GE(chef->storedEventCount, 2);
    EXPECT_EQ(chef->storedEvents[0].to_event, eEventNPCHasTakenDamage);
    EXPECT_EQ(chef->storedEvents[1].to_event, eEventNPCThreeQuarterHealth);

    // No attacker (the kill event, flames): the same road.
    zCombatDamage(chef, zCombatDamageInfo(nullptr, 20, zHS_FIRE, zHT_GENERAL, {}, {}, {}, 1));
    EXPECT_EQ(rec.currentHitPoints, 50);

    xEnt entity{};
    entity.baseType = eBaseTypeNPCEntity;
    // Nothing is asserted for these two calls; the test only needs them to return for a
    // non-behaviour entity and for null.
    zNPCCommon_Damage(&entity, &boulder, 30, zHS_PROJECTILE);
    zNPCCommon_Damage(nullptr, &boulder, 30, zHS_PROJECTILE);
    chef->user_data = nullptr;
}

// The six shock rings spread over the cycle: at phase 0.5 ring 0 is half
// grown, ring 3 just restarts and ring 4 is at 5/6.
TEST(NPCRings, PhaseHalf)
{
    xMat3x3 basis{};
    basis.right = {1, 0, 0};
    basis.up = {0, 1, 0};
    basis.at = {0, 0, 1};
    struct Case
    {
        s32 ring;
        f32 f;
    };
    // The fraction is phase + 1 - ring / 6, less 1 when it exceeds 1. Ring 3 gives exactly 1.0 and
    // is not wrapped to 0, so it is expected at full size and fully transparent.
    for (const Case& c : {Case{0, 0.5f}, Case{3, 1.0f}, Case{4, 0.5f + 1.0f - 4.0f / 6.0f}})
    {
        xMat4x3 mat{};
        xModelInstance ring{};
        ring.Mat = &mat;
        render_npc_nuke_ring_prepare(&ring, c.ring, 0.5f, &basis);
        // The length of one axis gives the scale whatever the rotation. For ring 4 that is 6 * 5/6
        // = 5, with an alpha of 1/6.
        const f32 size = std::sqrt(mat.up.x * mat.up.x + mat.up.y * mat.up.y + mat.up.z * mat.up.z);
        EXPECT_NEAR(size, 6.0f * c.f, 1e-5f) << c.ring;
        EXPECT_NEAR(ring.Alpha, 1.0f - c.f, 1e-5f) << c.ring;
        EXPECT_NEAR(mat.right.y, 6.0f * c.f, 1e-5f) << "a quarter turn about z: right points up";
    }
}

TEST(NPCFreezing, AnimationSpeedFollowsTheSquareOfTheThawAndStopsAtATenth)
{
    struct Case
    {
        f32 freeze, speed;
    };
    // The speed is (1 - freeze) squared with a floor of 0.1: 0.5 gives 0.25, while 0.8 would give
    // 0.04 and is raised to 0.1.
    for (const Case& c : {Case{0.0f, 1.0f}, Case{0.5f, 0.25f}, Case{0.8f, 0.1f}, Case{1.0f, 0.1f}})
    {
        EXPECT_NEAR(FreezeSpeedScale(c.freeze), c.speed, 1e-6f) << c.freeze;
    }
}

// With the update switch off a placed chef's data object changes nothing,
// not even its old-frame copies.
TEST_F(MgrTest, WithUpdatesOffTheChefChangesNothing)
{
    Dyna().push_back(NPCAsset("Chef", 0x1000, {2, 0, 0}));
    Load();
    auto* chef = static_cast<zNPCChef*>(M().GetInstance(NPC_TYPE_CHEF, 0)->get_data());
    ASSERT_NE(chef, nullptr);
    ASSERT_NE(chef->frame, nullptr);
    // A marker that differs from the placed position, so copying the current matrix into the old
    // one would show.
    chef->frame->oldmat.pos = {7, 7, 7};
    chef->attackingPlayerTimer = 1.0f;
    update_npcs = 0;
    chef->timestep(&scene, 0.5f);
    // The switch is global and must be back on for the last step here and for the tests that
    // follow.
    update_npcs = 1;
    EXPECT_EQ(chef->frame->oldmat.pos.x, 7.0f);
    EXPECT_EQ(chef->attackingPlayerTimer, 1.0f);
    // The counter-check: with updates on, the same step takes the timer from 1.0 to 0.5, so the
    // switch is what held it before.
    chef->timestep(&scene, 0.5f);
    EXPECT_EQ(chef->attackingPlayerTimer, 0.5f);
}
