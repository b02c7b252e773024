// The vehicle-style player and its drive: damage and its invincibility
// window, on and off by events, the atomic order, the lean, the roll-out,
// braking above the top speed, the surfaces' top speeds, head-on bumps,
// the NPC knockback, the contact list's bound and the world-popping guard.

#include "GfxFixture.h"
#include "PlatformTest_mem.h"
#include "WorldCollFixture.h"
#include "xAnim.h"
#include "xEvent.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xScene.h"
#include "xString.h"
#include "zCamera.h"
#include "zCombat.h"
#include "zEntModelInfo.h"
#include "zGlobals.h"
#include "zHumanVehiclePlayer.h"
#include "zHumanVehiclePlayerDrive.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr f32 kDt = 1.0f / 60.0f;

// Builds a real vehicle player through its create function, wires up the model, frame and combat
// data by hand, and drives it one update at a time without a collision world. Tests read the
// results from the player's velocity and animation state.
struct Vehicle : ::testing::Test
{
    zHumanVehiclePlayer* p = nullptr;
    zHumanVehiclePlayerDrive* drive = nullptr;
    xAnimTable* table = nullptr;
    xMemPool pool{};
    xModelInstance inst{};
    xEntFrame frame{};
    xScene scene{};
    zScene zscene{};
    zCombat combat{};

    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(16) << 20);
        xMemInit();
        xAnimInit();
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        globals.players.empty();
        globals.sceneCur = &zscene;
        xMat4x3* cam = zCamGetGroupMatrix();
        *cam = xMat4x3{};
        cam->right = {1, 0, 0};
        cam->up = {0, 1, 0};
        cam->at = {0, 0, 1};
        table = zHumanVehiclePlayerCreate(16);
        ASSERT_NE(table, nullptr);
        // The cast relies on the create call having put the new player in slot 0, which is why the
        // list is emptied before it.
        p = static_cast<zHumanVehiclePlayer*>(globals.players[0]);
        // Each state gets a one-second file of its own, so a test can switch to any state by name
        // and have something to play.
        for (xAnimState* s = table->StateList; s != nullptr; s = s->Next)
        {
            xAnimFile* f = xAnimFileNew(nullptr, "", 0, nullptr);
            f->Duration = 1.0f;
            xAnimTableAddFileID(table, f, s->ID, 0, 0);
        }
        xAnimPoolInit(&pool, 1, 1, 1, 4);
        // This also ties the play to inst, whose Anim pointer State() and SetState() go through.
        ASSERT_NE(xAnimPoolAlloc(&pool, p, table, &inst), nullptr);
        p->model = &inst;
        p->atbl = table;
        frame.mat.right = {1, 0, 0};
        frame.mat.up = {0, 1, 0};
        frame.mat.at = {0, 0, 1};
        p->frame = &frame;
        combat.currentHitPoints = combat.maximumHitPoints = 100;
        p->combat = &combat;
        drive = static_cast<zHumanVehiclePlayerDrive*>(p->actionManager.GetAction(0));
        ASSERT_NE(drive, nullptr);
        p->actionManager.Reset();
        p->isOn = 1;
        globals.settings.TakeDamage = 1;
        // The window in seconds; an accepted hit puts this value into hitTimer.
        globals.settings.DamageInvincibility = 0.5f;
    }
    void TearDown() override
    {
        globals.players.empty();
        globals.sceneCur = nullptr;
        xMemExit();
    }
    std::string State() const
    {
        const xAnimSingle* s = inst.Anim->Single;
        // A missing state becomes a readable name, so a failed comparison prints it instead of
        // following a null pointer.
        return s->State != nullptr ? s->State->Name : "(none)";
    }
    void SetState(const char* name) { xAnimPlaySetState(inst.Anim->Single, xAnimTableGetState(table, name), 0.0f); }
    // One update of the drive with the stick at (x, y); no world.
    void Step(f32 x, f32 y)
    {
        p->GetPlayerInput().stick1 = {x, y};
        drive->Move(&scene, kDt, &frame);
    }
};

TEST_F(Vehicle, AHitInsideTheInvincibilityWindowIsRefusedAndAKnockbackSourceReplacesTheVelocity)
{
    zCombatDamageInfo hit;
    hit.damage = 1;
    hit.source = zHS_KNOCKBACK;
    hit.knockback = {3, 0, -4};
    // Starting from a velocity other than zero tells replacing from adding: a sum would give 4 and
    // -3, not 3 and -4.
    p->velocity = {1, 0, 1};
    EXPECT_TRUE(p->Damage(hit));
    EXPECT_FLOAT_EQ(p->hitTimer, 0.5f);
    EXPECT_FLOAT_EQ(p->velocity.x, 3.0f); // flag bit 0 clear: the source alone does it
    EXPECT_FLOAT_EQ(p->velocity.z, -4.0f);

    // With 0.1 s still to run the hit is refused as a whole: no damage is reported and the new
    // knockback is not taken over either.
    p->hitTimer = 0.1f;
    hit.knockback = {9, 0, 9};
    EXPECT_FALSE(p->Damage(hit));
    EXPECT_FLOAT_EQ(p->velocity.x, 3.0f);

    // Once the timer has run out the hit counts again, but its knockback is ignored, so x stays at
    // the 3 left by the first hit.
    p->hitTimer = 0.0f;
    zCombatDamageInfo plain;
    plain.damage = 1;
    plain.knockback = {7, 0, 7};
    EXPECT_TRUE(p->Damage(plain));
    EXPECT_FLOAT_EQ(p->velocity.x, 3.0f); // neither the flag nor the source
}

TEST_F(Vehicle, OffHidesTheVehicleAndStopsItsInputOnRestoresBoth)
{
    p->HandleEvent(nullptr, eEventOff, nullptr, nullptr, 0);
    EXPECT_EQ(p->isOn, 0);
    EXPECT_FALSE(p->Get_visible());
    // Ten updates at full stick. A single one gives 0.4 when the vehicle is on, so any input
    // getting through would show.
    for (int i = 0; i < 10; i++)
    {
        Step(0.0f, 1.0f);
    }
    EXPECT_EQ(p->velocity.x, 0.0f);
    EXPECT_EQ(p->velocity.z, 0.0f);

    p->velocity = {};
    p->HandleEvent(nullptr, eEventOn, nullptr, nullptr, 0);
    EXPECT_EQ(p->isOn, 1);
    EXPECT_TRUE(p->Get_visible());
    Step(0.0f, 1.0f);
    EXPECT_NEAR(p->velocity.z, 0.4f, 1e-5f); // the full throttle from standing
}

// A parameter block of "Atomic%d" entries: name and one-character value.
std::vector<u32> ParamBlock(const std::vector<std::pair<std::string, std::string>>& entries)
{
    // Each entry is two words: the hash of the name, then a word whose first byte is the length
    // field and whose other three hold the text. Unused bytes stay 0 and end the string.
    std::vector<u32> words;
    for (const auto& e : entries)
    {
        words.push_back(xStrHash(e.first.c_str()));
        u32 w = 0;
        std::memcpy(&w, "\0\0\0\0", 4);
        u8 bytes[4] = {0, 0, 0, 0}; // WordLength 0, then three characters
        for (size_t i = 0; i < 3 && i < e.second.size(); i++)
        {
            bytes[1 + i] = u8(e.second[i]);
        }
        // Copying the bytes, not shifting them together, keeps their order in memory the same on
        // any byte order.
        std::memcpy(&w, bytes, 4);
        words.push_back(w);
    }
    return words;
}

TEST_F(Vehicle, TheAtomicOrderTakesEntriesInAscendingOrderOnlyAndStopsAtTwelve)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> params;
        std::vector<u32> order;
    };
    std::vector<std::pair<std::string, std::string>> many;
    for (int i = 0; i < 14; i++)
    {
        // The remainder keeps each value to one digit, so Atomic10 and Atomic11 carry 0 and 1;
        // these are the last two entries of the expected twelve.
        many.push_back({"Atomic" + std::to_string(i), std::to_string(i % 10)});
    }
    // The reader waits for one index at a time. Atomic1 arriving while Atomic0 is due is passed
    // over, and only the 3 is stored. A bad value does not use up its index: after "?" the second
    // Atomic0 is still accepted. Unrelated names in between do not disturb the count.
    const Case cases[] = {
        {"ascending", {{"Atomic0", "2"}, {"Atomic1", "0"}, {"Atomic2", "1"}}, {2, 0, 1}},
        {"Atomic1 before Atomic0 is skipped", {{"Atomic1", "5"}, {"Atomic0", "3"}}, {3}},
        {"other parameters between", {{"Atomic0", "4"}, {"AnimWalk", "3"}, {"Atomic1", "6"}}, {4, 6}},
        {"an index outside 0..11 is skipped", {{"Atomic0", "?"}, {"Atomic0", "7"}}, {7}},
        {"fourteen entries stop at twelve", many, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}},
        {"none", {}, {}},
    };
    for (const Case& c : cases)
    {
        // The same player serves all cases, so the order is first put back to entry i holding i.
        // The last loop depends on that to show that nothing past the count was written.
        p->InitAtomicRenderOrder();
        std::vector<u32> block = ParamBlock(c.params);
        p->ReadAtomicOrder(reinterpret_cast<xModelAssetParam*>(block.data()), u16(block.size() * 4));
        ASSERT_EQ(p->atomics_count, c.order.size()) << c.what;
        for (size_t i = 0; i < c.order.size(); i++)
        {
            EXPECT_EQ(p->atomics_order[i], c.order[i]) << c.what << " entry " << i;
        }
        for (size_t i = c.order.size(); i < MAX_MULTIATOMICS_COUNT; i++)
        {
            EXPECT_EQ(p->atomics_order[i], u32(i)) << c.what << " untouched entry " << i;
        }
    }
}

TEST_F(Vehicle, ATwoDegreeTurnLeansHalfWayTheRunStatesHalveIt)
{
    const f32 twoDegrees = 2.0f * 3.14159265f / 180.0f;
    // 1 is upright. A positive turn leans towards 0 and a negative one towards 2, so two degrees
    // end at 0.5 and 1.5.
    p->leanLerp = 1.0f;
    p->LeanUpdate(twoDegrees, 1.0f); // a long step reaches the target
    EXPECT_NEAR(p->leanLerp, 0.5f, 1e-4f);
    p->LeanUpdate(-twoDegrees, 1.0f);
    EXPECT_NEAR(p->leanLerp, 1.5f, 1e-4f);
    // Small steps move at least one unit a second.
    p->leanLerp = 1.0f;
    // Already at the target, so the minimum rate must not carry the lean past it.
    p->LeanUpdate(0.0f, 0.01f);
    EXPECT_FLOAT_EQ(p->leanLerp, 1.0f);
    // One radian is far beyond the full lean, so the target is held at 0, a distance of 1 away.
    // The step is 20 x 1 x 0.001 = 0.02, which leaves 0.98.
    p->LeanUpdate(1.0f, 0.001f);
    EXPECT_NEAR(p->leanLerp, 1.0f - 20.0f * 1.0f * 0.001f, 1e-5f);
}

TEST_F(Vehicle, ReleasedItRollsOutTwoPercentAnUpdateAndStopsDeadInIdle)
{
    SetState("Walk01");
    p->velocity = {0, 0, 5};
    Step(0, 0);
    // 5 x 0.98 = 4.9, and the next update takes its two percent from that, giving 4.802.
    EXPECT_NEAR(p->velocity.z, 4.9f, 1e-4f);
    Step(0, 0);
    EXPECT_NEAR(p->velocity.z, 4.9f * 0.98f, 1e-4f);
    // Sideways speed: ten per cent times the static traction.
    p->velocity = {1.0f, 0, 0};
    // The frame faces +z, so a velocity along x is all sideways and loses a tenth in one update,
    // much more than rolling does.
    Step(0, 0);
    EXPECT_NEAR(p->velocity.x, 0.9f, 1e-4f);

    SetState("Idle01");
    // Two percent off 0.39 would leave about 0.382, so an exact 0 shows the dead stop and not the
    // roll-out. The same speed in Walk01 below must stay above 0.
    p->velocity = {0, 0, 0.39f};
    Step(0, 0);
    EXPECT_EQ(p->velocity.z, 0.0f);
    EXPECT_EQ(State(), "Idle01");
    // Not in Idle01: it keeps rolling.
    SetState("Walk01");
    p->velocity = {0, 0, 0.39f};
    Step(0, 0);
    EXPECT_GT(p->velocity.z, 0.0f);
}

TEST_F(Vehicle, ThrottleAboveTheTopSpeedBrakesAndStickyDividesTheTopSpeedByFive)
{
    struct Case
    {
        const char* what;
        eDriveSurface surface;
        f32 speed;
        bool faster;
    };
    // The regular top speed is 6.5, and a fifth of it is 1.3, so 1.5 and 1.2 lie just either side
    // of the sticky limit. 6.0 on the slippery surface would slow down if its limit were lowered
    // as well.
    const Case cases[] = {
        {"regular below top speed", eDriveSurface_Regular, 1.5f, true},
        {"regular above top speed", eDriveSurface_Regular, 8.0f, false},
        {"sticky at 1.5 is above a fifth of 6.5", eDriveSurface_Sticky, 1.5f, false},
        {"sticky at 1.2 is below it", eDriveSurface_Sticky, 1.2f, true},
        {"slippery keeps the regular top speed", eDriveSurface_Slippery, 6.0f, true},
    };
    for (const Case& c : cases)
    {
        SetState("Walk01");
        // There is no world to drive on, so the surface is chosen by hand. State, yaw and frame
        // are reset with it, so that each case starts with its velocity straight along the
        // heading.
        drive->pCurrentSurface = &zHumanVehicleDrive::surfaces[c.surface];
        p->modelYaw = 0.0f;
        frame.mat.right = {1, 0, 0};
        frame.mat.up = {0, 1, 0};
        frame.mat.at = {0, 0, 1};
        p->velocity = {0, 0, c.speed};
        Step(0.0f, 1.0f);
        EXPECT_EQ(p->velocity.z > c.speed, c.faster) << c.what << ": " << p->velocity.z;
    }
    // Braking: (1 - over) x 0.2 an update.
    drive->pCurrentSurface = &zHumanVehicleDrive::surfaces[eDriveSurface_Regular];
    // 8 / 6.5 is about 1.231, so the update adds -0.231 x 0.2, or about -0.046: the vehicle eases
    // down towards the top speed and is not cut to it.
    p->velocity = {0, 0, 8.0f};
    Step(0.0f, 1.0f);
    EXPECT_NEAR(p->velocity.z, 8.0f + (1.0f - 8.0f / 6.5f) * 0.2f, 1e-4f);
}

TEST_F(Vehicle, AHeadOnBumpAboveFourRumblesAtHalfBetweenTwoAndFourOnlyAsksForAHitReaction)
{
    struct Case
    {
        f32 speed;
        bool npc;
        s32 fx;
        bool small;
        bool large;
    };
    // At 5 the world bump has both the head-on effect and the small reaction. At 3 only a reaction
    // is left, a large one if an NPC was hit, and 1.5 is too slow for either. -1 means that no
    // effect was started.
    const Case cases[] = {
        {5.0f, false, eCollisionTypeHeadOn, true, false},
        {3.0f, false, -1, true, false},
        {3.0f, true, -1, false, true},
        {1.5f, false, -1, false, false},
    };
    p->SetupRumbles();
    for (const Case& c : cases)
    {
        // Pending reactions and the last effect would carry over from the case before. The contact
        // count is cleared as well, so the wall added below is the only contact.
        drive->Reset();
        drive->numCollisions = 0;
        xCollis wall{};
        wall.flags = k_HIT_IT;
        // The normal points straight against the +z velocity, which makes the bump head-on.
        wall.norm = {0, 0, -1};
        drive->AddCollision(wall, zCOLLISION_NEEDS_REFLECTION | (c.npc ? zCOLLISION_NPC : 0u));
        xVec3 n{0, 0, c.speed};
        drive->CollisionRebounds(n);
        EXPECT_EQ(drive->lastCollisionFX, c.fx) << c.speed;
        EXPECT_EQ(drive->smHitReactPending != 0, c.small) << c.speed;
        EXPECT_EQ(drive->lgHitReactPending != 0, c.large) << c.speed;
        // Off the world the horizontal restitution is 0; off an NPC 0.7.
        EXPECT_NEAR(n.z, c.npc ? -0.7f * c.speed : 0.0f, 1e-5f) << c.speed;
    }
    EXPECT_FLOAT_EQ(zHumanVehiclePlayer::rumbleAssets[1].intensity, 0.5f);
}

TEST(VehicleDrive, AnNPCHitAtFiveIsPushedTenAlongTheFlattenedLineFromThePlayer)
{
    // Dropping the height leaves (3, 0, 4) of length 5, so the direction is (0.6, 0, 0.8), and ten
    // along it is (6, 0, 8). The horizontal speed passed in is 5; its downward part of -2 must not
    // show in the result.
    const xVec3 k = zHumanVehicleDrive::NPCKnockback({3, 5, 4}, {0, 0, 0}, {0, -2, 5});
    EXPECT_NEAR(std::sqrt(k.x * k.x + k.z * k.z), 10.0f, 1e-4f);
    EXPECT_NEAR(k.x, 6.0f, 1e-4f);
    EXPECT_NEAR(k.z, 8.0f, 1e-4f);
    EXPECT_EQ(k.y, 0.0f);
}

TEST_F(Vehicle, TheContactListStopsAtEighteenRecords)
{
    xCollis c{};
    c.flags = k_HIT_IT;
    // More contacts are offered than the list can hold; the extra ones must leave the count at the
    // bound.
    for (int i = 0; i < 30; i++)
    {
        (void)drive->AddCollision(c, 0);
    }
    EXPECT_EQ(drive->numCollisions, k_HV_MAX_COLLISIONS);
}

TEST(VehicleDrive, AStepAcrossWorldGeometryKeepsTheOldCentre)
{
    // This test does without the Vehicle fixture, so it starts the memory and the RenderWare
    // engine itself and shuts both down at the end.
    StartSceneCollision(std::size_t(16) << 20);
    PlatformTest_RwReset();
    const RwMemoryFunctions mem = RecordingMemory::Functions();
    ASSERT_TRUE(RwEngineInit(&mem, rwENGINEINITNOFREELISTS, 1048576));
    {
        // The inner block destroys the world before the engine and the memory it was built with go
        // away.
        QuadWorld w;
        // One wall at z = 2, facing back towards the start at z = 1.
        xEnv* env = w.Build({{{0, 0, 2}, {0, 0, -1}}});
        xVec3 to{0, 0.5f, 3};
        xVec3 n{0, 0, 60};
        // The step from 1 to 3 crosses the wall, so the guard puts the end back at the old centre
        // and turns the velocity round.
        EXPECT_TRUE(zHumanVehiclePlayerDrive::WorldPoppingGuard(env, {0, 0.5f, 1}, to, n));
        EXPECT_EQ(to.z, 1.0f);
        EXPECT_LE(n.z, 0.0f); // reflected off the wall
        // A step ending at 1.5 stays on the near side, so the guard reports nothing and leaves the
        // end where it was.
        xVec3 near{0, 0.5f, 1.5f};
        xVec3 m{0, 0, 30};
        EXPECT_FALSE(zHumanVehiclePlayerDrive::WorldPoppingGuard(env, {0, 0.5f, 1}, near, m));
        EXPECT_EQ(near.z, 1.5f);
    }
    PlatformTest_RwReset();
    xMemExit();
}
} // namespace
