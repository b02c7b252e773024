// Area damage: which victims of the grids and players a sphere reaches,
// with which amount and knockback.

#include "CombatFixture.h"
#include "xEvent.h"
#include "zBomb.h"

#include <gtest/gtest.h>

namespace
{
// Sets up the grids before each test, so that victims can be filed straight away.
struct BombTest : CombatTest
{
    void SetUp() override
    {
        CombatTest::SetUp();
        Grids();
    }
    // The damage amounts the entity received, one per hit event.
    static std::vector<f32> Damages(const xBase* ent)
    {
        std::vector<f32> out;
        for (const LoggedEvent& e : EventsTo(ent))
        {
            out.push_back(e.params[0]);
        }
        return out;
    }
};

// Blasts of radius 3 at the origin against one victim of each kind, where each is either within
// reach or left out for a single reason.
TEST_F(BombTest, EachGroupTakesItsOwnAmountAndTheAttackerNone)
{
    xEnt* attacker = Ent(eBaseTypeDestructObj, {0, 0, 0}, 0.5f, &colls_grid);
    xEnt* sameKind = Ent(eBaseTypeDestructObj, {1, 0, 0}, 0.5f, &colls_grid);
    xEnt* big = Ent(eBaseTypeDestructObj, {0, 0, -2}, 0.5f, &colls_oso_grid);
    xEnt* inNpcGrid = Ent(eBaseTypeDestructObj, {0, 0, 2}, 0.5f, &npcs_grid);
    // Within reach and filed, but with no collision types to be checked by, so it must stay
    // unhurt.
    xEnt* noCollision = Ent(eBaseTypeDestructObj, {-1, 0, 0}, 0.5f, &colls_grid, 0);
    // The near side of its sphere is at 19.5, far beyond the radius of 3.
    xEnt* far = Ent(eBaseTypeDestructObj, {20, 0, 0}, 0.5f, &colls_grid);
    // Only 1 unit from the centre but in no grid, so the blast has no way to find it.
    xEnt* unfiled = Ent(eBaseTypeDestructObj, {0, 1, 0}, 0.5f);
    HitPlayer* player = Player({{{0, 1, 0}, 0.5f}});

    struct Case
    {
        const char* name;
        s32 player, obj, npc;
        // With obj below 0 the overload without an object amount is called, and objects then take
        // the npc amount: 0, -1, 5 gives 5 to both groups.
        f32 playerHit, objHit, npcHit; // 0: none
    } cases[] = {
        {"player 0, npc 5 (objects too)", 0, -1, 5, 0, 5, 5},
        {"all three", 3, 4, 6, 3, 4, 6},
        {"objects 0", 3, 0, 6, 3, 0, 6},
        {"nothing", 0, 0, 0, 0, 0, 0},
        {"negative", -2, -2, -2, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The same victims serve all the cases, so both records are emptied to keep the counts to
        // one blast.
        EventLog().clear();
        player->hits.clear();
        if (c.obj < 0)
        {
            zBomb::sphere_damage(attacker, xVec3{0, 0, 0}, 3.0f, c.player, c.npc, 6.0f, 10.0f, zHS_QUORVALSLAM_LEVEL1,
                                 zHT_GENERAL);
        }
        else
        {
            zBomb::sphere_damage(attacker, xVec3{0, 0, 0}, 3.0f, c.player, c.obj, c.npc, 6.0f, 10.0f,
                                 zHS_QUORVALSLAM_LEVEL1, zHT_GENERAL);
        }
        // An amount of 0 expects no event at all, not an event with zero damage.
        auto expect = [](f32 amount) { return amount > 0 ? std::vector<f32>{amount} : std::vector<f32>{}; };
        // The attacker only hears that it hit a player.
        for (const LoggedEvent& e : EventsTo(attacker))
        {
            EXPECT_EQ(e.event, eEventPlayerHit);
        }
        EXPECT_EQ(EventsTo(attacker).size(), c.playerHit > 0 ? 1u : 0u);
        EXPECT_EQ(Damages(sameKind), expect(c.objHit));
        EXPECT_EQ(Damages(big), expect(c.objHit));
        EXPECT_EQ(Damages(inNpcGrid), expect(c.npcHit));
        EXPECT_TRUE(EventsTo(noCollision).empty());
        EXPECT_TRUE(EventsTo(far).empty());
        EXPECT_TRUE(EventsTo(unfiled).empty());
        // Asserted, not just expected, because hits[0] is read below.
        ASSERT_EQ(player->hits.size(), c.playerHit > 0 ? 1u : 0u);
        if (c.playerHit > 0)
        {
            EXPECT_EQ(player->hits[0].damage, s32(c.playerHit));
            EXPECT_EQ(player->hits[0].from, attacker);
        }
    }

    // One amount for all.
    EventLog().clear();
    player->hits.clear();
    // Without an attacker nobody is spared, so the entity at the centre that was left out above
    // now takes its 2 as well.
    zBomb::sphere_damage(nullptr, xVec3{0, 0, 0}, 3.0f, 2, 6.0f, 10.0f, zHS_EXPLOSION, zHT_GENERAL);
    EXPECT_EQ(Damages(attacker), std::vector<f32>{2});
    EXPECT_EQ(Damages(inNpcGrid), std::vector<f32>{2});
    EXPECT_EQ(player->hits.size(), 1u);
}

TEST_F(BombTest, APlayerIsHitOncePerSphereTheBlastTouches)
{
    HitPlayer* attacker = Player({{{0, 0, 0}, 0.5f}});
    // The blast reaches 3 units: the first two spheres have their centres at 2 and about 2.24,
    // while the third starts at 8.5. That makes two hits.
    HitPlayer* player = Player({{{2, 0, 0}, 0.5f}, {{2, 1, 0}, 0.5f}, {{9, 0, 0}, 0.5f}});
    zBomb::sphere_damage(attacker, xVec3{0, 0, 0}, 3.0f, 4, 6.0f, 10.0f, zHS_EXPLOSION, zHT_FRONT);
    EXPECT_TRUE(attacker->hits.empty());
    ASSERT_EQ(player->hits.size(), 2u);
    for (const zCombatDamageInfo& h : player->hits)
    {
        EXPECT_EQ(h.damage, 4);
        EXPECT_EQ(h.source, zHS_EXPLOSION);
        EXPECT_EQ(h.target, zHT_FRONT);
        EXPECT_EQ(h.flags, 0);
    }
}

// Knockback pushes away from the centre on the ground plane and up; the
// contact point is where the blast meets the victim (the near side of its
// sphere).
TEST_F(BombTest, KnockbackPointsAwayFromTheCentreAndUp)
{
    // The horizontal push is 6 along the direction on the ground plane and the upward one is 10.
    // For {1, -1, 1} the direction is (1, 1) / 1.414, so x and z are 6 / 1.414 = 4.2426; the
    // height difference plays no part.
    struct Case
    {
        xVec3 pos;
        xVec3 knockback;
    } cases[] = {
        {{2, 0, 0}, {6, 10, 0}},
        {{0, 0, -2}, {0, 10, -6}},
        {{0, 2, 0}, {0, 10, 0}}, // straight above
        {{1, -1, 1}, {4.2426405f, 10, 4.2426405f}},
    };
    for (const Case& c : cases)
    {
        EventLog().clear();
        xEnt* e = Ent(eBaseTypeDestructObj, c.pos, 0.5f, &colls_grid);
        zBomb::sphere_damage(nullptr, xVec3{0, 0, 0}, 3.0f, 0, 1, 0, 6.0f, 10.0f, zHS_EXPLOSION, zHT_GENERAL);
        const auto got = EventsTo(e);
        ASSERT_EQ(got.size(), 1u);
        // The event carries the x and z of the knockback in params 2 and 3; the upward part is
        // checked on the player below.
        EXPECT_NEAR(got[0].params[2], c.knockback.x, 1e-4f);
        EXPECT_NEAR(got[0].params[3], c.knockback.z, 1e-4f);
        // Taken out again so that the next blast meets only its own victim.
        xGridRemove(&e->gridb);
    }

    // Straight above the centre there is no horizontal direction, so x and z must come out as
    // exactly 0, not as the result of a division by zero.
    HitPlayer* player = Player({{{0, 2, 0}, 0.5f}});
    zBomb::sphere_damage(nullptr, xVec3{0, 0, 0}, 3.0f, 1, 0, 0, 6.0f, 10.0f, zHS_EXPLOSION, zHT_GENERAL);
    ASSERT_EQ(player->hits.size(), 1u);
    EXPECT_EQ(player->hits[0].knockback.x, 0.0f);
    EXPECT_EQ(player->hits[0].knockback.y, 10.0f);
    EXPECT_EQ(player->hits[0].knockback.z, 0.0f);
    // The sphere's centre is at height 2 and its radius is 0.5, so the side nearest the blast is
    // at 1.5.
    EXPECT_NEAR(player->hits[0].hitLocation.y, 1.5f, 1e-4f);
    EXPECT_EQ(player->hits[0].hitLocation.x, 0.0f);
}
} // namespace
