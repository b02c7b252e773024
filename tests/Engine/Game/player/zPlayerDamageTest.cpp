// The base player's damage: hazard records, damage dealt by source, death
// while riding, and checkpoints.

#include "PlatformTest_mem.h"
#include "xBound.h"
#include "xEnt.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "zGameCalls.h"
#include "zCombat.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zTransient.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
// Builds a spherical hazard from a zeroed record. A push left at zero asks for a direction worked
// out from the positions, and the amount scales whichever direction is used.
zTransient::damage_result Hazard(xVec3 centre, f32 r, f32 damage, s32 source, xVec3 push = {}, f32 amount = 1.0f)
{
    zTransient::damage_result h{};
    h.damage = damage;
    h.source = source;
    h.knockbackDir = push;
    h.knockbackAmt = amount;
    xBoundFromSphere(h.bound, centre, r);
    return h;
}

class PlayerDamage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The arena comes first, then the memory manager, and only then the player.
        PlatformTest_OSArenaCreate(std::size_t(4) << 20);
        xMemInit();
        globals.players.empty();
        player = std::make_unique<zPlayer>();
        player->frame = &frame;
        player->id = 0x900;
    }
    void TearDown() override
    {
        // The reverse of SetUp: the player's destructor runs while the memory manager is still up.
        player.reset();
        xMemExit();
    }
    // Declared before the player, which holds a pointer to it, so it is also destroyed after the
    // player.
    xEntFrame frame{};
    std::unique_ptr<zPlayer> player;
};
} // namespace

TEST_F(PlayerDamage, AHazardPushesAwayFromItsCentreOrUpAndBurnsWithFire)
{
    // Listed from low to high. The order matters when a hazard touches both, because the first one
    // touched sets the direction and the hit location.
    const xSphere spheres[2] = {{{0, 1, 0}, 0.5f}, {{0, 2, 0}, 0.5f}};
    struct Case
    {
        const char* name;
        zTransient::damage_result hazard;
        bool hits;
        // The fraction is dropped: 2.7 becomes 2.
        s32 damage;
        s32 flags;
        // Unit direction times amount. In the first case the way from (2, 1, 0) to the sphere at
        // (0, 1, 0) is (-1, 0, 0), and times 3 that gives (-3, 0, 0).
        xVec3 knockback;
        // The touched sphere's centre moved back by its radius against the push. For the third
        // case only the upper sphere is in reach (1 < 0.6 + 0.5), so (0, 2, 0) less 0.5 along +z
        // gives (0, 2, -0.5).
        xVec3 location;
    } cases[] = {
        // Zero push: away from the hazard's centre, from the first sphere touched.
        {"away", Hazard({2, 1, 0}, 2.0f, 2.7f, zHS_EXPLOSION, {}, 3.0f), true, 2, 0, {-3, 0, 0}, {0.5f, 1, 0}},
        // Centred on the sphere: upwards.
        {"centred",
         Hazard({0, 1, 0}, 0.2f, 1.0f, zHS_FIRE, {}, 2.0f),
         true,
         1,
         k_ZCOMBAT_DAMAGE_FIRE,
         {0, 2, 0},
         {0, 0.5f, 0}},
        // A push of its own is kept.
        {"own push", Hazard({0, 3, 0}, 0.6f, 4.0f, zHS_GENERAL, {0, 0, 1}, 2.0f), true, 4, 0, {0, 0, 2}, {0, 2, -0.5f}},
        {"missed", Hazard({5, 5, 5}, 1.0f, 4.0f, zHS_GENERAL), false, 0, 0, {}, {}},
    };
    for (const Case& c : cases)
    {
        zCombatDamageInfo info{};
        ASSERT_EQ(zPlayerHazardDamage(c.hazard, spheres, 2, info), c.hits) << c.name;
        // After a miss the record is not looked at; only the return value counts.
        if (!c.hits)
        {
            continue;
        }
        EXPECT_EQ(info.damage, c.damage) << c.name;
        EXPECT_EQ(info.flags, c.flags) << c.name;
        // A hazard's record names no attacker and leaves the target at 0.
        EXPECT_EQ(info.from, nullptr) << c.name;
        EXPECT_EQ(info.target, 0) << c.name;
        EXPECT_NEAR(info.knockback.x, c.knockback.x, 1e-5f) << c.name;
        EXPECT_NEAR(info.knockback.y, c.knockback.y, 1e-5f) << c.name;
        EXPECT_NEAR(info.knockback.z, c.knockback.z, 1e-5f) << c.name;
        EXPECT_NEAR(info.hitLocation.x, c.location.x, 1e-5f) << c.name;
        EXPECT_NEAR(info.hitLocation.y, c.location.y, 1e-5f) << c.name;
        EXPECT_NEAR(info.hitLocation.z, c.location.z, 1e-5f) << c.name;
    }
}

TEST_F(PlayerDamage, TheHazardQueryBoxHoldsEverySphere)
{
    // The second sphere reaches past the first on both sides of x.
    const xSphere spheres[2] = {{{0, 1, 0}, 0.5f}, {{0.2f, 1.5f, 0}, 1.0f}};
    xBox box{};
    zPlayerSpheresBox(spheres, 2, box);
    // The second sphere sets both x sides: 0.2 - 1 = -0.8 and 0.2 + 1 = 1.2.
    EXPECT_FLOAT_EQ(box.lower.x, -0.8f);
    EXPECT_FLOAT_EQ(box.upper.x, 1.2f);
    // Both spheres have the same lowest point, 1 - 0.5 and 1.5 - 1.
    EXPECT_FLOAT_EQ(box.lower.y, 0.5f);
    EXPECT_FLOAT_EQ(box.upper.y, 2.5f);
    EXPECT_FLOAT_EQ(box.lower.z, -1.0f);
    EXPECT_FLOAT_EQ(box.upper.z, 1.0f);
}

TEST_F(PlayerDamage, DamageDealtCountsBySource)
{
    struct Case
    {
        s32 source;
        // A pointer to member lets one loop check a different counter for each source. Sources
        // without a counter of their own, such as the two bare numbers, count as melee.
        s32 PlayerStats::*counter;
    } cases[] = {
        {zHS_THROW, &PlayerStats::rangeDamage},
        {zHS_NUKE_WIX, &PlayerStats::finishingMoves},
        {zHS_NUKE_UZO, &PlayerStats::finishingMoves},
        {zHS_QUORVALSLAM_LEVEL1, &PlayerStats::airMeleeDamage},
        {zHS_ICE_GLIDE_LEVEL3, &PlayerStats::airMeleeDamage},
        {zHS_QUORVALSLAM_FALL_LEVEL3, &PlayerStats::airMeleeDamage},
        {zHS_DODGE_ROLL_LEVEL2, &PlayerStats::dodgeDamage},
        {zHS_GENERAL, &PlayerStats::meleeDamage},
        {24, &PlayerStats::meleeDamage},
        {39, &PlayerStats::meleeDamage},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case, otherwise the sum below would carry over the damage of earlier
        // sources.
        player->ResetStats();
        player->RegisterDamage(5, c.source);
        EXPECT_EQ(player->playStats.*c.counter, 5) << c.source;
        // A sum of exactly 5 shows that the damage went into one counter and was not booked a
        // second time in another.
        const s32 sum = player->playStats.meleeDamage + player->playStats.airMeleeDamage +
                        player->playStats.rangeDamage + player->playStats.dodgeDamage +
                        player->playStats.finishingMoves;
        EXPECT_EQ(sum, 5) << c.source;
    }
}

TEST_F(PlayerDamage, APlayerKilledWhileRidingStopsRidingAndStandsStill)
{
    zCombat combat{};
    combat.currentHitPoints = combat.maximumHitPoints = 3;
    player->combat = &combat;
    xEnt platform{};
    // The ride is set up by hand, so the platform's count must already include this player for the
    // dismount to bring it back to 0.
    platform.driving_count = 1;
    player->driver = &platform;
    frame.vel = {1, 2, 3};
    frame.oldvel = {1, 2, 3};

    zCombatDamageInfo hit{};
    hit.damage = 1;
    EXPECT_TRUE(player->Damage(hit));
    EXPECT_EQ(player->driver, &platform); // still alive
    EXPECT_EQ(player->playStats.damageTaken, 1);

    hit.damage = 5;
    // Zero hit points make this hit the fatal one. The damage of 5 still goes into the statistics,
    // giving 1 + 5 = 6 below.
    combat.currentHitPoints = 0; // a subclass took the hit points
    player->Damage(hit);
    EXPECT_TRUE(player->IsDead());
    EXPECT_EQ(player->driver, nullptr);
    EXPECT_EQ(platform.driving_count, 0);
    // The previous frame's velocity must be cleared along with the current one, or the body would
    // keep a trace of its motion.
    EXPECT_EQ(frame.vel.length2(), 0.0f);
    EXPECT_EQ(frame.oldvel.length2(), 0.0f);
    EXPECT_EQ(player->playStats.damageTaken, 6);
    // The combat record is a local, while the player lives until TearDown, so the pointer is taken
    // back first.
    player->combat = nullptr;
}

TEST_F(PlayerDamage, ACheckpointPlacesThePlayerWithoutMotionAndOnAFloor)
{
    xMat4x3 modelMat{};
    xModelInstance model{};
    model.Mat = &modelMat;
    player->model = &model;
    // Different current and old positions, so the comparisons below hold only if both matrices
    // were overwritten.
    frame.mat.pos = {9, 9, 9};
    frame.oldmat.pos = {8, 8, 8};

    player->LoadCheckPointB({1, 2, 3}, 1.5707964f);
    // With the old matrix equal to the new one, the jump to the checkpoint does not look like
    // movement during the frame.
    EXPECT_EQ(std::memcmp(&frame.oldmat, &frame.mat, sizeof(xMat4x3)), 0);
    EXPECT_EQ(std::memcmp(&modelMat, &frame.mat, sizeof(xMat4x3)), 0);
    EXPECT_EQ(frame.mat.pos.x, 1.0f);
    EXPECT_EQ(frame.mat.pos.z, 3.0f);
    EXPECT_NEAR(frame.mat.at.x, 1.0f, 1e-6f); // yaw a quarter turn: facing +x
    EXPECT_NEAR(frame.mat.up.y, 1.0f, 1e-6f);
    EXPECT_TRUE(player->GetFlag(k_ZPLAYER_FLOOR_COLLISION));
    // The floor height is taken from the checkpoint itself, so the player counts as standing there
    // at once.
    EXPECT_EQ(player->floor_pos.y, 2.0f);

    // The stored checkpoint takes the same road.
    player->StoreCheckPoint(zPlayerCheckPoint{{4, 5, 6}, 0.0f});
    player->LoadCheckPoint();
    EXPECT_EQ(frame.mat.pos.y, 5.0f);
    // Yaw 0 faces +z, which also shows that the quarter turn of the first load is gone.
    EXPECT_NEAR(frame.mat.at.z, 1.0f, 1e-6f);
    // The model is a local too, so it is detached before the player is destroyed.
    player->model = nullptr;
}
