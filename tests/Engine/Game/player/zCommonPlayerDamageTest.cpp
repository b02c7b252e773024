// The common player's damage filter and reactions, health levels,
// experience, the saved values, footstep detection and hit rumbles.

#include "PadFixture.h"
#include "PlatformTest_mem.h"
#include "iTime.h"
#include "xMemMgr.h"
#include "xParticleBatch.h"
#include "xSerial.h"
#include "xString.h"
#include "xSurface.h"
#include "zCombat.h"
#include "zCommonPlayer.h"
#include "zEconomics.h"
#include "zFXLightDust.h"
#include "zGlobals.h"
#include "zNiloPlayer.h"
#include "zSmokeTrail.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Fixture with a player who has just a frame and combat data: facing +Z, 100 hit points, damage
// switched on and an invincibility time of 1 s. The player code reads its settings and economy
// from globals, which are saved here and restored after each test.
class CommonPlayerDamage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedSettings = ::globals.settings;
        savedEconomics = ::globals.economics;
        ::globals.settings.TakeDamage = 1;
        ::globals.settings.DamageInvincibility = 1.0f;
        ::globals.XPMultiplier = 1.0f;
        ::globals.economics = &economy;
        frame.mat.at = {0, 0, 1};
        frame.mat.up = {0, 1, 0};
        frame.mat.right = {1, 0, 0};
        p.frame = &frame;
        p.combat = &combat;
        combat.currentHitPoints = combat.maximumHitPoints = 100;
        p.oneLiner.player = &p;
        p.oneLiner.Reset();
        iTimeSetGame(10.0f);
    }
    void TearDown() override
    {
        ::globals.settings = savedSettings;
        ::globals.economics = savedEconomics;
        ::globals.XPMultiplier = 1.0f;
        // Globals that single tests change: one switches hit point loss on, another computes the
        // experience total. Both go back to the values the other tests expect.
        NO_HIT_POINT_DAMAGE = true;
        zEconomics::lastUpgradeValue = 0;
    }
    // Builds a hit with no attacker, as the remaining fields stay zero. A test that cares about
    // the direction of the blow must set `from` itself.
    static zCombatDamageInfo Hit(s32 damage, s32 flags = 0, xVec3 knockback = {0, 0, 0})
    {
        zCombatDamageInfo info{};
        info.damage = damage;
        info.flags = flags;
        info.source = zHS_GENERAL;
        info.knockback = knockback;
        return info;
    }

    zGlobalSettings savedSettings{};
    zEconomics* savedEconomics = nullptr;
    // Each test makes its own economy in place of the program's one.
    struct OneEconomy
    {
        // Members are made in the order they are declared, so this resets the count before the
        // constructor of the economy below runs. Moving it after that member would defeat it.
        OneEconomy() { zEconomics::instanceCount = 0; }
    } one;
    zEconomics economy{};
    xEntFrame frame{};
    zCombat combat{};
    zCommonPlayer p{};
};
} // namespace

TEST_F(CommonPlayerDamage, UnforcedHitsKnockBackWithoutLossAndForcedOnesCost)
{
    // Struck from in front (attacker at +Z): thrown back along -Z and up.
    xEnt attacker{};
    xEntFrame af{};
    af.mat.pos = {0, 0, 5};
    attacker.frame = &af;
    attacker.baseFlags = k_XBASE_IS_ENTITY;
    zCombatDamageInfo hit = Hit(30);
    hit.from = &attacker;
    EXPECT_TRUE(p.Damage(hit));
    // An accepted hit is not the same as lost hit points: the call returns true and the player is
    // thrown back, yet the points stay at 100.
    EXPECT_EQ(combat.currentHitPoints, 100);
    EXPECT_EQ(p.currentHitType, eHitType_FrontAir);
    EXPECT_FLOAT_EQ(frame.vel.z, -KNOCKBACK_HORIZ);
    EXPECT_FLOAT_EQ(frame.vel.y, KNOCKBACK_VERT);

    // Clearing the timer ends the window opened by the last hit, so the next one is judged by
    // itself and not as part of a juggle.
    p.hitTimer = 0.0f;
    EXPECT_TRUE(p.Damage(Hit(30, k_DAMAGE_FORCED)));
    EXPECT_EQ(combat.currentHitPoints, 70);
    EXPECT_EQ(combat.lastHitDamage, 30);

    // With the setting off, every hit costs.
    NO_HIT_POINT_DAMAGE = false;
    p.hitTimer = 0.0f;
    // Unforced, yet it costs: 70 - 20 = 50.
    EXPECT_TRUE(p.Damage(Hit(20, k_DAMAGE_KNOCKBACK, {0, 2, 3})));
    EXPECT_EQ(combat.currentHitPoints, 50);
    EXPECT_FLOAT_EQ(frame.vel.z, 3.0f); // a knockback hit uses its vector as it is
}

TEST_F(CommonPlayerDamage, TheThirdHitInsideTheJuggleWindowIsRefused)
{
    // Three hits are accepted in all. The first opens the window and is not counted, the next two
    // are, and the fourth call is the third hit inside the window and is refused.
    EXPECT_TRUE(p.Damage(Hit(1))); // opens the window
    EXPECT_TRUE(p.Damage(Hit(1)));
    EXPECT_TRUE(p.Damage(Hit(1)));
    EXPECT_FALSE(p.Damage(Hit(1)));
    EXPECT_EQ(p.hitJuggleCount, MAX_JUGGLE_COUNT);
    // Refusals: a dead player, no damage taken, invincibility, control taken.
    p.hitTimer = 0.0f;
    ::globals.settings.TakeDamage = 0;
    // With damage switched off even a forced hit is refused. The hit timer was cleared above, so
    // the juggle limit cannot be the cause.
    EXPECT_FALSE(p.Damage(Hit(1, k_DAMAGE_FORCED)));
    ::globals.settings.TakeDamage = 1;
    // Lost control refuses an ordinary hit but not a forced one. A player without hit points
    // refuses both, as the last check shows.
    p.controlOffTimer = 1.0f;
    EXPECT_FALSE(p.Damage(Hit(1)));
    EXPECT_TRUE(p.Damage(Hit(1, k_DAMAGE_FORCED)));
    p.controlOffTimer = 0.0f;
    combat.currentHitPoints = 0;
    EXPECT_FALSE(p.Damage(Hit(1, k_DAMAGE_FORCED)));
}

TEST_F(CommonPlayerDamage, HealthLevelsSetTheMaximumAndRefillUnlessDefeated)
{
    // Each level adds 50 to the base of 100, so level 2 gives 200. The current points are filled
    // up to the new maximum as well.
    p.SetUpgrade(ezCommonPlayerUpgradeType_Health, 2);
    EXPECT_EQ(combat.maximumHitPoints, 200);
    EXPECT_EQ(combat.currentHitPoints, 200);
    combat.currentHitPoints = 20;
    EXPECT_TRUE(p.IsBadlyHurt());
    // 20 + 500 would be far over the maximum, so the points stop at 200.
    p.GiveHealth(500, true);
    EXPECT_EQ(combat.currentHitPoints, 200);
    EXPECT_EQ(p.has_picked_up_health, 1);

    // For a defeated player a level change still sets the maximum, 150 for level 1, but must not
    // refill the points: that would bring him back to life.
    p.SetFlag(k_ZPLAYER_DEFEATED, true);
    combat.currentHitPoints = 0;
    p.SetUpgrade(ezCommonPlayerUpgradeType_Health, 1);
    EXPECT_EQ(combat.maximumHitPoints, 150);
    EXPECT_EQ(combat.currentHitPoints, 0);
    EXPECT_TRUE(p.IsDead());
    EXPECT_EQ(p.GetHealthPercentage(), 0.0f);
}

TEST_F(CommonPlayerDamage, UpgradeLevelsOutsideTheTablesAreHeldTo0To2)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // Levels 3 and 4 would give no hit points and run past the attack
    // tables; negative levels are nonsense. All are held in range.
    const s32 levels[5] = {3, -1, 2, 4, 7};
    // The printed text is captured because the correction is also reported, and the test looks for
    // that message as well as the corrected levels.
    std::string printed = CapturePrinted([&] { p.LoadINIUpgrades(levels); });
    EXPECT_EQ(p.GetUpgradeLevel(ezCommonPlayerUpgradeType_Melee), 2);
    EXPECT_EQ(p.GetUpgradeLevel(ezCommonPlayerUpgradeType_AirMelee), 0);
    EXPECT_EQ(p.GetUpgradeLevel(ezCommonPlayerUpgradeType_Health), 2);
    EXPECT_EQ(p.GetUpgradeLevel(ezCommonPlayerUpgradeType_NukeCnt), 2);
    EXPECT_EQ(combat.maximumHitPoints, 200);
    EXPECT_NE(printed.find("out of range"), std::string::npos);

    xSerial out;
    // Eight words, as many as Save writes. The 3 is the one level above the limit; it arrives as
    // the health level and is held to 2, so a saved game gets the same check as the starting
    // levels.
    for (u32 v : {10u, 20u, 1u, 0u, 0u, 0u, 3u, 0u})
    {
        out.Write(v);
    }
    printed = CapturePrinted([&] { p.Load(&out); });
    EXPECT_EQ(p.GetUpgradeLevel(ezCommonPlayerUpgradeType_Health), 2);
    EXPECT_EQ(combat.maximumHitPoints, 200);
    EXPECT_NE(printed.find("out of range"), std::string::npos);
}

TEST_F(CommonPlayerDamage, TheEightSavedValuesRoundTripAndAShortStreamChangesNothing)
{
    p.expPoints = 250;
    p.expPointsToUpgrade = 50;
    p.nukes = 3;
    const u32 levels[5] = {1, 2, 0, 1, 2};
    for (s32 i = 0; i < 5; i++)
    {
        // Written straight into the table, so that the test covers saving alone and no level takes
        // effect on this player.
        p.powerUpTbl[i] = levels[i];
    }
    xSerial s;
    p.Save(&s);
    // Eight values of 32 bits each, 256 bits in all. Adding a saved value changes this size and
    // the layout that Load expects.
    EXPECT_EQ(s.wbit, 8 * 32);

    zCommonPlayer q{};
    zCombat qc{};
    // Load also applies the health level, so the second player needs combat data of his own: level
    // 1 sets his maximum to 150.
    q.combat = &qc;
    q.Load(&s);
    EXPECT_EQ(q.expPoints, 250u);
    EXPECT_EQ(q.expPointsToUpgrade, 50u);
    EXPECT_EQ(q.nukes, 3u);
    for (s32 i = 0; i < 5; i++)
    {
        EXPECT_EQ(q.powerUpTbl[i], levels[i]) << i;
    }
    EXPECT_EQ(qc.maximumHitPoints, 150);

    zCommonPlayer r{};
    r.expPoints = 7;
    r.powerUpTbl[0] = 1;
    xSerial shortStream;
    // Two words out of eight. Load must find the stream too short before it stores anything; if it
    // stored values as it read them, the experience would become 99 instead of staying 7.
    shortStream.Write(99u);
    shortStream.Write(98u);
    r.Load(&shortStream);
    EXPECT_EQ(r.expPoints, 7u);
    EXPECT_EQ(r.powerUpTbl[0], 1u);
}

TEST_F(CommonPlayerDamage, ExperienceIsCappedAndScaledByTheMultiplier)
{
    economy.upgrades[0] = 100;
    economy.upgrades[1] = 200;
    economy.upgrades[2] = 300;
    // Must follow the three costs above, since it stores their total, 100 + 200 + 300 = 600, which
    // is the cap on experience.
    zEconomics::CalcLastUpgradeValue();
    p.GiveExperiencePoints(125);
    EXPECT_EQ(p.GetExperiencePoints(), 125);
    ::globals.XPMultiplier = 2.0f;
    p.GiveExperiencePoints(100);
    // 125 + 2 x 100 = 325. That passes the first two upgrades, at 100 and 300, which gives two
    // points to spend, and leaves 600 - 325 = 275 to the third.
    EXPECT_EQ(p.GetExperiencePoints(), 325);
    EXPECT_EQ(p.GetExperiencePointsToUpgrade(), 275);
    EXPECT_EQ(p.GetAvailableUpgradePoints(), 2);
    p.powerUpTbl[ezCommonPlayerUpgradeType_Melee] = 1;
    EXPECT_EQ(p.GetAvailableUpgradePoints(), 1);
    p.GiveExperiencePoints(1000);
    EXPECT_EQ(p.GetExperiencePoints(), 600);
    // The largest unsigned value, doubled by the multiplier, would not fit in 32 bits. The total
    // must stay at the cap and not wrap round to something small.
    p.GiveExperiencePoints(0xFFFFFFFFu);
    EXPECT_EQ(p.GetExperiencePoints(), 600);

    // Starting levels buy their experience.
    const s32 levels[5] = {1, 0, 0, 1, 0};
    ::globals.XPMultiplier = 1.0f;
    p.LoadINIUpgrades(levels);
    // Two levels are given, and the first two upgrades cost 100 + 200 = 300.
    EXPECT_EQ(p.GetExperiencePoints(), 300);
}

TEST_F(CommonPlayerDamage, AStepNeedsTheToeUpAndAMetreOfTravel)
{
    struct Case
    {
        f32 toeY;
        f32 footX;
        bool steps;
    };
    // The floor is at y = 0.
    const Case cases[] = {
        {0.05f, 0.0f, false}, // never lifted high enough
        {0.09f, 0.5f, false}, // lifted
        {0.0f, 0.5f, false},  // down, but only 0.5 from the last step
        {0.09f, 1.2f, false}, // lifted again
        {0.0f, 1.2f, true},   // down 1.2 away: a step
        {0.0f, 3.0f, false},  // not lifted since
    };
    // One detector is kept for all the rows, so they form a sequence and their order matters: each
    // depends on whether the toe was lifted before and on where the last step fell. The last step
    // starts at the origin.
    zFootstepDetect foot{};
    const xVec3 floor{0, 0, 0};
    for (const Case& c : cases)
    {
        const xVec3 pos{c.footX, 0.1f, 0.0f};
        const xVec3 toe{c.footX, c.toeY, 0.0f};
        EXPECT_EQ(StepFX::Update_StepFXDetect(foot, pos, toe, floor), c.steps) << c.toeY << " " << c.footX;
    }
    // The place of the last step moves when a step is reported and at no other time: the final row
    // at x = 3 leaves it at 1.2.
    EXPECT_FLOAT_EQ(foot.last_emit_position.x, 1.2f);
}

TEST(StepSurfaces, ALeftSurfaceKeepsItsOffSurfaceFootstepsForItsTime)
{
    // A leaves wet steps for half a second; B none.
    zSurfaceAsset a{}, b{};
    // Four different numbers, so the sound alone tells which surface it came from and whether it
    // is the on or the off variant. B has no off-surface time, as its asset starts zeroed.
    a.on_surface.sound = 1;
    a.off_surface.sound = 2;
    a.off_surface_time = 0.5f;
    b.on_surface.sound = 3;
    b.off_surface.sound = 4;
    struct Case
    {
        const zSurfaceAsset* now;
        f32 dt;
        u32 sound;
    };
    // A sequence walked by one StepFX. Each row gives the surface under the player, the time that
    // passes and the sound expected afterwards; 0 means no footstep data.
    const Case walk[] = {
        {&a, 0.1f, 1},      // on A
        {nullptr, 0.1f, 2}, // off the floor: A's off-surface steps, 0.4 s left
        {nullptr, 0.3f, 2}, // 0.1 s left
        {&a, 0.1f, 1},      // back on A while it lasts: current again
        {&b, 0.1f, 2},      // onto B: A's off-surface steps go on
        {&b, 0.6f, 3},      // A's time runs out: B's own
        {nullptr, 0.1f, 0}, // B leaves nothing behind
        {&a, 0.1f, 1},      //
        {&b, 0.1f, 2},      // A timing...
        {nullptr, 0.1f, 0}, // ...and leaving B while it does clears both
        {&a, 0.1f, 1},      //
        {nullptr, 0.6f, 0}, // A's half second gone in one frame
    };
    StepFX fx{};
    fx.Init_StepFX();
    EXPECT_EQ(fx.FootstepData(), nullptr);
    for (size_t i = 0; i < std::size(walk); i++)
    {
        fx.FollowSurface(walk[i].now, walk[i].dt);
        EXPECT_EQ(fx.FootstepSound(), walk[i].sound) << "step " << i;
    }
}

TEST(HitSourceCodes, ModelParametersNameSoundsByTheSourcesCode)
{
    EXPECT_EQ(getSourceCCIdx(xStrHash("PR")), zHS_EXPLOSION);
    EXPECT_EQ(getSourceCCIdx(xStrHash("DR")), 28);
    // 0 is a valid result here, and an unknown code gives -1, so a caller has to test for a
    // negative value and not for zero.
    EXPECT_EQ(getSourceCCIdx(xStrHash("EV")), 0);
    EXPECT_EQ(getSourceCCIdx(xStrHash("ZZ")), -1);
}

namespace
{
// A human player bound to the first pad, with the pad switched on and its rumble enabled. The
// tests follow a hit all the way to the motor of the simulated platform.
struct HitRumble : PadFixture
{
    zCommonPlayer player{};
    xEntFrame frame{};
    zCombat combat{};
    xEntCollis collis{};

    void SetUp() override
    {
        PadFixture::SetUp();
        ::globals.settings.TakeDamage = 1;
        ::globals.settings.DamageInvincibility = 1.0f;
        frame.mat.at = {0, 0, 1};
        player.frame = &frame;
        player.collis = &collis;
        player.combat = &combat;
        combat.currentHitPoints = combat.maximumHitPoints = 100;
        player.SetFlag(k_ZPLAYER_HUMAN, true);
        player.pad = &pads[0];
        pads[0].padPort = 0;
        player.SetupRumbles();
        globals.players.PushBack(&player);
        Send(0, 0);
        Frame();
        xPadEnable(0);
        xPadRumbleEnable(0, 1);
        xTRCPadSetStatePadPort(0, TRC_PadActive);
        // Done last, so that anything the set-up sent to the motor does not count as a rumble
        // caused by a hit.
        PlatformTest_PADClearMotorLog();
    }
    void TearDown() override
    {
        // The rumble manager is shared by the whole program, so its running effects are dropped
        // before the pads go.
        xRumble::Manager::Get()->Reset();
        PadFixture::TearDown();
    }
    // The pad's frame comes first, then the manager turns its active effects into motor commands.
    // The result says whether the motor is running after both.
    bool Step(f32 dt)
    {
        Frame(dt);
        xRumble::Manager::Get()->Update(&mPad[0], frame.mat.pos, dt, false);
        return PlatformTest_PADMotorOn(0);
    }
};
} // namespace

TEST_F(HitRumble, HitsRumbleThePadByTheirWeight)
{
    zCombatDamageInfo hit{};
    hit.damage = 25;
    hit.source = zHS_GENERAL;
    EXPECT_TRUE(player.Damage(hit));
    EXPECT_TRUE(Step(1.0f / 60.0f));
    EXPECT_FALSE(PlatformTest_PADMotorLog().empty());
    // Thirty frames are half a second, well past the rumble's 0.2 s.
    for (s32 i = 0; i < 30; i++)
    {
        Step(1.0f / 60.0f);
    }
    EXPECT_FALSE(PlatformTest_PADMotorOn(0)); // 0.2 s and it stops

    // A light hit without the rumble flag, and a hit marked silent.
    PlatformTest_PADClearMotorLog();
    player.hitTimer = 0.0f;
    hit.damage = 2;
    player.Damage(hit);
    EXPECT_FALSE(Step(1.0f / 60.0f));
    player.hitTimer = 0.0f;
    // Heavier than the hit that rumbled before, so the weight cannot be what keeps the pad still:
    // the flag does.
    hit.damage = 40;
    hit.flags = k_DAMAGE_NO_RUMBLE;
    player.Damage(hit);
    EXPECT_FALSE(Step(1.0f / 60.0f));
}

namespace
{
class LandingDust : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order is fixed: the arena must exist before the memory manager starts, and the
        // particle batches before the dust system is set up in them. TearDown goes back the other
        // way.
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
        xParticleBatchSceneEnter();
        zFX::light_dust::setup();
        frame.mat.up = {0, 1, 0};
        frame.mat.pos = {1, 0, 2};
        p.frame = &frame;
    }
    void TearDown() override
    {
        xParticleBatchSceneExit();
        xMemExit();
    }
    // Before the dust system is set up its id means nothing, so the count is 0 then and the id is
    // not used.
    static int Dust() { return zFX::light_dust::need_setup ? 0 : xParticleBatchUnitsUsed(zFX::light_dust::system_id); }
    xEntFrame frame{};
    zCommonPlayer p{};
};
} // namespace

TEST_F(LandingDust, ALandingRaisesDustForATenthOfASecondAtTheFeet)
{
    const f32 dt = 1.0f / 60.0f;
    p.Update_DustAndSmoke(dt);
    EXPECT_EQ(Dust(), 0); // nothing before the landing
    p.EmitDust();
    std::vector<int> perFrame;
    for (int i = 0; i < 10; i++)
    {
        // The count of used units keeps adding up, so the dust of one frame is the difference
        // across its update.
        const int before = Dust();
        p.Update_DustAndSmoke(dt);
        perFrame.push_back(Dust() - before);
    }
    // 300 a second: five a frame while the timer runs, then none, and the
    // carry is dropped.
    EXPECT_EQ(perFrame[0], 5);
    EXPECT_EQ(perFrame[4], 5);
    EXPECT_EQ(perFrame[9], 0);
    // A tenth of a second at 300 a second is 30 at most. The range allows for one frame of 5 lost
    // to rounding, as six steps of 1/60 may or may not reach the end of the timer.
    EXPECT_GE(Dust(), 25);
    EXPECT_LE(Dust(), 30);
    EXPECT_FLOAT_EQ(p.dust_emit_remaining, 0.0f);
}

TEST_F(LandingDust, AHitSmokesAboveThePlayerAndASurfaceHitDoesNot)
{
    z::smoke_trail::setup();
    globals.settings.TakeDamage = 1;
    zCombat combat{};
    combat.currentHitPoints = combat.maximumHitPoints = 100;
    p.combat = &combat;
    p.oneLiner.player = &p;
    p.oneLiner.Reset();
    // A negative id means that no smoke system has been made, which counts as no smoke.
    auto smoke = [] { return z::smoke_trail::system_id < 0 ? 0 : xParticleBatchUnitsUsed(z::smoke_trail::system_id); };
    zCombatDamageInfo hit{};
    hit.damage = 1;
    hit.source = zHS_SURFACE;
    p.Damage(hit);
    // The hit is taken, but one from a surface leaves the smoke timer at zero, so the half second
    // that follows must raise nothing.
    EXPECT_EQ(p.smoke_emit_timer, 0.0f);
    for (int i = 0; i < 30; i++)
    {
        p.Update_DustAndSmoke(1.0f / 60.0f);
    }
    EXPECT_EQ(smoke(), 0);
    // What a hit of another source does to the timer.
    p.smoke_emit_timer = p.smoke_emit_increment;
    frame.vel = xVec3{};         // standing: the base rate (the knockback moved it)
    for (int i = 0; i < 30; i++) // half a second at 20 puffs a second
    {
        p.Update_DustAndSmoke(1.0f / 60.0f);
    }
    // Half a second at 20 a second is 10, give or take one for the fraction carried between
    // frames.
    EXPECT_NEAR(smoke(), 10, 1);
    auto r = std::vector<z::smoke_trail::particle>(1);
    unsigned char* mem = nullptr;
    // One more particle is taken just to learn where the batch stores them. The one directly
    // before it in memory is the last puff emitted, which is then copied out and examined.
    ASSERT_EQ(xParticleBatchEmit(z::smoke_trail::system_id, 1, &mem), 1);
    std::memcpy(static_cast<void*>(r.data()), mem - sizeof(z::smoke_trail::particle), sizeof(r[0]));
    EXPECT_NEAR(r[0].pos.y, 1.6f, 1.5f); // smoke_offset above the feet, drifting
}
