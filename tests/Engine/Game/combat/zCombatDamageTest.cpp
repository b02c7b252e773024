// The hit sources' sound codes and the damage entry: what each kind of
// target receives for each source, and the nesting of deliveries.

#include "CombatFixture.h"
#include "xEvent.h"
#include "xString.h"
#include "zGameCalls.h"

#include <gtest/gtest.h>

namespace
{
TEST(HitSourceCodes, CodesHashToTheirSourceAndUnknownCodesToNone)
{
    EXPECT_EQ(getSourceCCIdx(xStrHash("EV")), zHS_EVENT);
    EXPECT_EQ(getSourceCCIdx(xStrHash("PR")), zHS_EXPLOSION);
    EXPECT_EQ(getSourceCCIdx(xStrHash("DR")), zHS_MELEE_UP);
    EXPECT_EQ(getSourceCCIdx(xStrHash("ZZ")), -1);
    EXPECT_EQ(getSourceCCIdx(xStrHash("EVX")), -1);
    // The empty code of the sources without one hashes to 0.
    EXPECT_EQ(getSourceCCIdx(0), zHS_LASER);
    EXPECT_EQ(zHitSourceCCs[zHS_MELEE_BACK], 0x46490000u); // "FI", first character on top
    for (s32 i = k_ZHITSOURCE_CODED; i < zHS_COUNT; i++)
    {
        EXPECT_EQ(zHitSourceCCs[i], 0u) << i;
    }
    EXPECT_EQ(zHS_ENEMY_FLYBACK, 64);
    EXPECT_EQ(sizeof(zHitSource), 4u);
}

TEST(HitSourceCodes, EveryCodedSourceFindsItself)
{
    for (s32 i = 0; i < k_ZHITSOURCE_CODED; i++)
    {
        const char code[3] = {char(zHitSourceCCs[i] >> 24), char((zHitSourceCCs[i] >> 16) & 0xFF), 0};
        EXPECT_EQ(getSourceCCIdx(xStrHash(code)), i) << code;
    }
}

struct CombatDamageTest : CombatTest
{
    static zCombatDamageInfo Hit(xBase* from, zHitSource source, s32 damage = 7)
    {
        return zCombatDamageInfo(from, damage, source, zHT_GENERAL, xVec3{1.5f, 9.0f, -2.5f}, xVec3{0, 0, 0},
                                 xVec3{0, 0, 0}, 0);
    }
};

// What each kind of target receives: a hit event chosen by source with
// {damage, source, knockback x, z}, the player's Damage with the attacker
// told, nothing for NPCs hit by anything but a player.
TEST_F(CombatDamageTest, EachTargetKindReceivesWhatItsKindTakes)
{
    xEnt* attacker = Ent(eBaseTypeDestructObj, {0, 0, 0}, 1.0f);
    struct Case
    {
        const char* name;
        u8 baseType;
        zHitSource source;
        u32 event; // 0: no event to the target
    } cases[] = {
        {"object, throw", eBaseTypeDestructObj, zHS_THROW, eEventHit_Throw},
        {"object, melee", eBaseTypeDestructObj, zHS_MELEE_MID, eEventHit},
        {"object, slam fall", eBaseTypeDestructObj, zHS_QUORVALSLAM_FALL_LEVEL1, eEventHit_Melee},
        {"object, slam", eBaseTypeDestructObj, zHS_QUORVALSLAM_LEVEL1, eEventHit},
        {"trigger, throw", eBaseTypeTrigger, zHS_THROW, eEventHit_Throw},
        {"static, not reactive", eBaseTypeStatic, zHS_MELEE_HIGH, eEventHit},
        {"button", eBaseTypeButton, zHS_MELEE_BACK, 0},
        {"NPC from an object", eBaseTypeNPC, zHS_EXPLOSION, 0},
        {"NPC entity from an object", eBaseTypeNPCEntity, zHS_EXPLOSION, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EventLog().clear();
        xEnt* target = Ent(c.baseType, {3, 0, 0}, 1.0f);
        zCombatDamage(target, Hit(attacker, c.source));
        const auto got = EventsTo(target);
        if (c.event == 0)
        {
            EXPECT_TRUE(got.empty());
            continue;
        }
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].event, c.event);
        EXPECT_EQ(got[0].from, attacker);
        ASSERT_TRUE(got[0].hasParams);
        EXPECT_EQ(got[0].params[0], 7.0f);
        EXPECT_EQ(got[0].params[1], f32(c.source));
        EXPECT_EQ(got[0].params[2], 1.5f);
        EXPECT_EQ(got[0].params[3], -2.5f);
        EXPECT_TRUE(EventsTo(attacker).empty());
    }

    // A hit with no attacker still reaches an object, from nobody.
    xEnt* target = Ent(eBaseTypeDestructObj, {3, 0, 0}, 1.0f);
    EventLog().clear();
    zCombatDamage(target, Hit(nullptr, zHS_FIRE));
    ASSERT_EQ(EventsTo(target).size(), 1u);
    EXPECT_EQ(EventsTo(target)[0].from, nullptr);
}

TEST_F(CombatDamageTest, ButtonsArePressedFromBehindWithMaskTwo)
{
    for (s32 s = 0; s < zHS_COUNT; s++)
    {
        EXPECT_EQ(zCombatButtonPressMask(zHitSource(s)), s == zHS_MELEE_BACK ? 2u : 1u) << s;
    }
}

TEST_F(CombatDamageTest, APlayerTakesTheHitAndTheAttackerHearsOfIt)
{
    HitPlayer* player = Player({});
    xEnt* attacker = Ent(eBaseTypeDestructObj, {0, 0, 0}, 1.0f);
    zCombatDamage(player, Hit(attacker, zHS_MELEE_LOW, 12));
    ASSERT_EQ(player->hits.size(), 1u);
    EXPECT_EQ(player->hits[0].damage, 12);
    EXPECT_EQ(player->hits[0].source, zHS_MELEE_LOW);
    EXPECT_EQ(player->hits[0].knockback.y, 9.0f);
    ASSERT_EQ(EventsTo(attacker).size(), 1u);
    EXPECT_EQ(EventsTo(attacker)[0].event, eEventPlayerHit);
    EXPECT_EQ(EventsTo(attacker)[0].from, nullptr);
    EXPECT_TRUE(EventsTo(player).empty());

    // Without an attacker nobody is told.
    EventLog().clear();
    zCombatDamage(player, Hit(nullptr, zHS_WATER));
    EXPECT_EQ(player->hits.size(), 2u);
    EXPECT_TRUE(EventLog().empty());
}

// The bridges into an NPC's logic take component NPC entities only: a
// behaviour NPC hit by the player is reported and its logic is not looked
// for; a behaviour NPC hitting something (its grub's splat) is not taken
// to the bridge at all.
TEST_F(CombatDamageTest, BehaviourNPCsInTheBridgesAreReported)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: it reads the development reports";
#endif
    HitPlayer* player = Player({});
    xEnt* npc = Ent(eBaseTypeNPC, {3, 0, 0}, 1.0f);
    std::string printed = Printed([&] { zCombatDamage(npc, Hit(player, zHS_MELEE_MID)); });
    EXPECT_NE(printed.find("This function accepts a NPCEntity"), std::string::npos);
    EXPECT_TRUE(EventLog().empty());

    xEnt* box = Ent(eBaseTypeDestructObj, {3, 0, 0}, 1.0f);
    printed = Printed([&] { zCombatDamage(box, Hit(npc, zHS_MELEE_NPC)); });
    EXPECT_EQ(printed.find("This function accepts a NPCEntity"), std::string::npos);
    // The hit is delivered.
    ASSERT_EQ(EventsTo(box).size(), 1u);
    EXPECT_EQ(EventsTo(box)[0].event, eEventHit);
}

// A receiver that answers each hit with another hit: the fifth nested
// delivery is reported and still delivered, and the nesting unwinds.
s32 gNestDepth = 0;
xEnt* gNestTarget = nullptr;
s32 NestingCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* w, u32 wid)
{
    LogEventCB(from, to, event, params, w, wid);
    if (++gNestDepth < 6)
    {
        zCombatDamage(gNestTarget, zCombatDamageInfo(nullptr, 1, zHS_GENERAL, zHT_GENERAL, xVec3{0, 0, 0},
                                                     xVec3{0, 0, 0}, xVec3{0, 0, 0}, 0));
    }
    return 1;
}

TEST_F(CombatDamageTest, DeepNestingIsReportedOnceAndStillDelivered)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: it reads the development reports";
#endif
    for (s32 round = 0; round < 2; round++)
    {
        SCOPED_TRACE(round);
        gNestDepth = 0;
        EventLog().clear();
        gNestTarget = Ent(eBaseTypeDestructObj, {0, 0, 0}, 1.0f);
        gNestTarget->eventFunc = NestingCB;
        const std::string printed = Printed([&] {
            zCombatDamage(gNestTarget, zCombatDamageInfo(nullptr, 1, zHS_GENERAL, zHT_GENERAL, xVec3{0, 0, 0},
                                                         xVec3{0, 0, 0}, xVec3{0, 0, 0}, 0));
        });
        // Six deliveries, two of them past the four kept.
        EXPECT_EQ(EventLog().size(), 6u);
        EXPECT_EQ(Count(printed, "*always*"), 2u) << printed;
        EXPECT_EQ(Count(printed, "damage_info_stack_count > 0"), 0u);
    }
}
} // namespace
