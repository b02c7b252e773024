// The main character: its punch attacks and their upgrade levels, the hit
// callback (impact stars, ground slams), the interaction refusals and the
// shape of its collision bound.

#include "PlatformTest_mem.h"
#include "xAnim.h"
#include "xEnt.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xParticleBatch.h"
#include "xString.h"
#include "zBase.h"
#include "zCombat.h"
#include "zCommonPlayerActions.h"
#include "zFX.h"
#include "zGlobals.h"
#include "zNiloPlayer.h"
#include "zNiloPlayerActions.h"
#include "zQuorvalSlamMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Builds one player without a scene or assets. The heap and the animation system must be up before
// zNiloPlayerCreate, and the animation pool needs the table that call returns. The player is found
// through globals.players, while the frame, model instance and matrices belong to the fixture and
// are lent to it by pointer.
struct NiloPlayer : ::testing::Test
{
    zNiloPlayer* p = nullptr;
    xAnimTable* table = nullptr;
    xMemPool pool{};
    xModelInstance inst{};
    xEntFrame frame{};
    // Index 0 is the model's own matrix and bone n sits at 1 + n, which is why SetUp writes the
    // head, bone 6, to mats[1 + 6].
    xMat4x3 mats[1 + 8]{};

    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(16) << 20);
        xMemInit();
        xAnimInit();
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        xParticleBatchSceneEnter();
        globals.players.empty();
        for (s32& l : globals.initialNiloPowerUp)
        {
            l = 0;
        }
        table = zNiloPlayerCreate(0);
        ASSERT_NE(table, nullptr);
        p = static_cast<zNiloPlayer*>(globals.players[0]);
        // Each state gets a file with no data that lasts one second, so a test can put any state
        // at a time such as 0.26 without loading assets.
        for (xAnimState* s = table->StateList; s != nullptr; s = s->Next)
        {
            xAnimFile* f = xAnimFileNew(nullptr, "", 0, nullptr);
            f->Duration = 1.0f;
            xAnimTableAddFileID(table, f, s->ID, 0, 0);
        }
        xAnimPoolInit(&pool, 1, 1, 1, 4);
        ASSERT_NE(xAnimPoolAlloc(&pool, p, table, &inst), nullptr);
        for (xMat4x3& m : mats)
        {
            m.right = {1, 0, 0};
            m.up = {0, 1, 0};
            m.at = {0, 0, 1};
        }
        mats[1 + 6].pos = {0.0f, 1.5f, 0.0f}; // the head
        inst.Mat = mats;
        inst.BoneCount = 8;
        p->model = &inst;
        p->atbl = table;
        frame.mat = mats[0];
        p->frame = &frame;
        p->actionManager.Reset();
        // What the character's Init does for its attacks.
        for (zCombatAttack& a : niloAttackStates)
        {
            // The attack table is global and keeps the ratings an earlier test gave it, so it is
            // wiped before AddAttacks fills the punch slots again and InitCombat is handed the
            // full table.
            a = zCombatAttack{};
        }
        Punch()->AddAttacks(niloAttackStates, NiloMeleeHit);
        p->InitCombat(niloAttackStates, u16(k_NILO_ATTACKS));
        ASSERT_NE(p->combat, nullptr);
        // The stars' system goes into this scene's batch at their next emit.
        zFX::punch_stars::setup();
    }
    void TearDown() override
    {
        globals.players.empty();
        // The slam objects go with the memory.
        zQuorvalSlamMgr::Remove();
        xParticleBatchSceneExit();
        xMemExit();
    }
    xAnimSingle* Single() { return &inst.Anim->Single[0]; }
    // Puts the state in place at an exact time with no update or transition, so a callback called
    // next reads that state and time.
    void Play(const char* state, f32 time) { xAnimPlaySetState(Single(), xAnimTableGetState(table, state), time); }
    // Punch stars alive in their batch system.
    static int Stars()
    {
        const int id = zFX::punch_stars::system_id;
        // A negative id means there is no system to ask yet and counts as no stars. Tests compare
        // the count before and after a call, so the first reading must be valid even before any
        // emit.
        return id < 0 ? 0 : xParticleBatchUnitsUsed(id);
    }
    // The cast is unchecked: it holds as long as the action with ID 16 is the punch. The last test
    // of this fixture checks that slot and ID agree.
    zNiloPlayerPunch* Punch() { return static_cast<zNiloPlayerPunch*>(p->actionManager.GetAction(16)); }
    // Slam objects now running.
    static s32 ActiveSlams()
    {
        s32 n = 0;
        for (const zQuorvalSlam* s = zQuorvalSlamMgr::UsedList(); s != nullptr; s = s->next)
        {
            n += s->isActive ? 1 : 0;
        }
        return n;
    }
};
} // namespace

TEST(NiloPunchAttacks, SlotsAndUpgradeLevels)
{
    zCombatAttack attacks[k_NILO_ATTACKS];
    zNiloPlayerPunch punch;
    punch.AddAttacks(attacks, NiloMeleeHit);
    struct Slot
    {
        const char* state;
        u16 hitBone;
        u16 source;
        s16 damage;
        u16 hitEffect;
        u16 effectBone;
    };
    // Slots 0 to 3 are the right hand's punches 2, 1, 3 and 4, and slots 4 to 7 repeat that order
    // for the left with the same source, damage and hit effect. The bones cannot be worked out
    // from the hand: AttackPunch1L01 hits with bone 17 like its right twin, and AttackPunch3R01
    // hits with 17 but has its effect on 28.
    const Slot slots[8] = {
        {"AttackPunch2R01", 17, 42, 10, zAHE_PUNCH_SMALL, 17},  {"AttackPunch1R01", 17, 39, 5, zAHE_PUNCH_SMALL, 17},
        {"AttackPunch3R01", 17, 45, 15, zAHE_PUNCH_NORMAL, 28}, {"AttackPunch4R01", 17, 48, 20, zAHE_PUNCH_HUGE, 17},
        {"AttackPunch2L01", 28, 42, 10, zAHE_PUNCH_SMALL, 28},  {"AttackPunch1L01", 17, 39, 5, zAHE_PUNCH_SMALL, 17},
        {"AttackPunch3L01", 28, 45, 15, zAHE_PUNCH_NORMAL, 28}, {"AttackPunch4L01", 28, 48, 20, zAHE_PUNCH_HUGE, 17},
    };
    for (u32 i = 0; i < 8; i++)
    {
        SCOPED_TRACE(slots[i].state);
        const zCombatAttack& a = attacks[i];
        EXPECT_EQ(a.state, xStrHash(slots[i].state));
        EXPECT_EQ(a.hitBones[0].bone, slots[i].hitBone);
        EXPECT_EQ(a.source, slots[i].source);
        EXPECT_EQ(a.damage, slots[i].damage);
        EXPECT_EQ(a.hitEffect, slots[i].hitEffect);
        EXPECT_EQ(a.effect, zAE_SIMPLE_STREAK);
        EXPECT_EQ(a.effectBones[0].bone, s16(slots[i].effectBone));
        EXPECT_EQ(a.effectBones[4].bone, -1);
        EXPECT_FLOAT_EQ(a.attackStart, 0.11f);
        EXPECT_FLOAT_EQ(a.attackEnd, 0.35f);
        EXPECT_FLOAT_EQ(a.attackRadius, 0.7f);
        EXPECT_EQ(a.hitCB, &NiloMeleeHit);
    }
    // The slots after the punches are left to their actions.
    EXPECT_EQ(attacks[8].state, 0u);

    punch.SetUpgradeLevel(attacks, 2);
    EXPECT_EQ(attacks[3].damage, 40);
    EXPECT_EQ(attacks[3].source, 50);
    EXPECT_EQ(attacks[7].damage, 40);
    EXPECT_EQ(attacks[1].damage, 10);
    EXPECT_EQ(attacks[1].source, 41);
    // Going back to level 0 restores 20 and 48, so the rating depends on the level given and not
    // on the one before it.
    punch.SetUpgradeLevel(attacks, 0);
    EXPECT_EQ(attacks[3].damage, 20);
    EXPECT_EQ(attacks[3].source, 48);
    // Only levels 0..2 exist: anything else leaves the rating alone.
    punch.SetUpgradeLevel(attacks, 3);
    EXPECT_EQ(attacks[3].damage, 20);
}

TEST_F(NiloPlayer, PunchUpgradeRatesTheAttacksAtOnceAndOutOfRangeLevelsAreHeld)
{
    p->SetUpgrade(ezCommonPlayerUpgradeType_Melee, 2);
    EXPECT_EQ(niloAttackStates[3].damage, 40);
    EXPECT_EQ(niloAttackStates[3].source, 50);
    EXPECT_EQ(p->GetUpgradeLevel(ezCommonPlayerUpgradeType_Melee), 2);
    p->SetUpgrade(ezCommonPlayerUpgradeType_Melee, 0);
    EXPECT_EQ(niloAttackStates[3].damage, 20);
    EXPECT_EQ(niloAttackStates[3].source, 48);

    // A starting level of 4 from the configuration is held to 2, for the
    // stored level and the punches alike.
    globals.initialNiloPowerUp[ezCommonPlayerUpgradeType_Melee] = 4;
    // The level must be held before it is passed on to the punches. SetUpgradeLevel ignores a
    // level outside 0 to 2, so a raw 4 would leave slot 7 at damage 20 and source 48 instead of 40
    // and 50.
    p->LoadSetupUpgrades();
    EXPECT_EQ(p->GetUpgradeLevel(ezCommonPlayerUpgradeType_Melee), 2);
    EXPECT_EQ(niloAttackStates[7].damage, 40);
    EXPECT_EQ(niloAttackStates[7].source, 50);
    globals.initialNiloPowerUp[ezCommonPlayerUpgradeType_Melee] = 0;
}

// A null target means the blow met no entity. The choice of slam then follows the state being
// played and its time, not the attack passed in: the calls in the loop all hand over slot 0, yet
// AttackPunch3L01 slams at 0.1 and 0.26 but not at 0.3, and AttackPunch4R01 slams at 0.2 but not
// at 0.1.
TEST_F(NiloPlayer, AnUppercutOrFinishMeetingNothingSlamsAndAHitThrowsStars)
{
    // A fresh slam manager; the character takes its three slam objects.
    zQuorvalSlamMgr::Remove();
    for (s32 i = 0; i < 3; i++)
    {
        ASSERT_NE(new zQuorvalSlam, nullptr);
    }
    zQuorvalSlamMgr::Reset();
    const xVec3 hit{1.0f, 0.0f, 2.0f};
    const xVec3 normal{0.0f, 0.0f, 1.0f};

    struct Case
    {
        const char* state;
        f32 time;
        bool slams;
        f32 radius;
        s32 damage;
    };
    const Case cases[] = {
        {"AttackPunch3L01", 0.1f, true, 1.0f, 10}, {"AttackPunch3L01", 0.26f, true, 1.0f, 10},
        {"AttackPunch3L01", 0.3f, false, 0, 0},    {"AttackPunch4R01", 0.2f, true, 3.0f, 30},
        {"AttackPunch4R01", 0.1f, false, 0, 0},    {"AttackPunch1L01", 0.2f, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.state) + " " + std::to_string(c.time));
        // Clears the slam of the previous case, so the count below is 0 or 1 for this call alone.
        zQuorvalSlamMgr::Reset();
        Play(c.state, c.time);
        const int stars = Stars();
        NiloMeleeHit(p, &niloAttackStates[0], nullptr, &hit, &normal);
        EXPECT_EQ(Stars(), stars);
        ASSERT_EQ(ActiveSlams(), c.slams ? 1 : 0);
        if (c.slams)
        {
            const zQuorvalSlam* s = nullptr;
            for (const zQuorvalSlam* t = zQuorvalSlamMgr::UsedList(); t != nullptr; t = t->next)
            {
                s = t->isActive ? t : s;
            }
            EXPECT_FLOAT_EQ(s->hitRadius, c.radius);
            EXPECT_EQ(s->hitPoints, c.damage);
            EXPECT_EQ(s->hitSource, zHS_QUORVALSLAM_LEVEL1);
            EXPECT_EQ(s->owner, p);
            EXPECT_FLOAT_EQ(s->startMat.pos.x, hit.x);
            EXPECT_FLOAT_EQ(s->startMat.pos.z, hit.z);
            EXPECT_EQ(s->cfg, c.damage == 30 ? &finish_slam_config : &uppercut_slam_config);
        }
    }

    // Meeting an entity: twenty impact stars at the hit burst's 60 a second
    // (one star a call), no slam.
    hit_stars_config.emit_rate = 60.0f;
    hit_stars_config.emit = 0.0f;
    zQuorvalSlamMgr::Reset();
    // This is a state and time that slammed above, so the absence of a slam here comes from the
    // target.
    Play("AttackPunch3L01", 0.1f);
    xEnt target{};
    const int stars = Stars();
    NiloMeleeHit(p, &niloAttackStates[6], &target, &hit, &normal);
    EXPECT_EQ(Stars() - stars, 20);
    EXPECT_EQ(ActiveSlams(), 0);
}

TEST_F(NiloPlayer, InteractionsAreRefusedWhileBusy)
{
    EXPECT_TRUE(p->AllowInteraction(nullptr));
    struct Case
    {
        const char* what;
        void (*make)(zNiloPlayer*, xAnimSingle*);
    };
    // These are static because the cases hold plain function pointers: a lambda without captures
    // can reach them only if they have static storage.
    static zCombatAttack running{};
    static xAnimState dodge{};
    // The first case stores the player's own address as the interaction. It just has to be
    // non-null and must not be used as a zInteraction.
    const Case cases[] = {
        {"interaction running",
         [](zNiloPlayer* pl, xAnimSingle*) { pl->currAction = reinterpret_cast<zInteraction*>(pl); }},
        {"hurt", [](zNiloPlayer* pl, xAnimSingle*) { pl->currentHitType = eHitType_FrontGround; }},
        {"punching", [](zNiloPlayer* pl, xAnimSingle*) { pl->combat->runningAttack = &running; }},
        {"crouch dodge",
         [](zNiloPlayer*, xAnimSingle* s) {
             dodge.ID = xStrHash("CrouchDodgeLeft01");
             s->State = &dodge;
         }},
    };
    xAnimState* playing = Single()->State;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.make(p, Single());
        EXPECT_FALSE(p->AllowInteraction(nullptr));
        // All four marks are undone whichever one was set, and the check that follows confirms it,
        // so no case is refused because of an earlier one.
        p->currAction = nullptr;
        p->currentHitType = eHitType_None;
        p->combat->runningAttack = nullptr;
        Single()->State = playing;
        EXPECT_TRUE(p->AllowInteraction(nullptr));
    }
}

TEST_F(NiloPlayer, BoundHasAHeadSphereExceptInADodgeRollOrOnALedge)
{
    frame.mat.pos = {0.0f, 0.0f, 0.0f};
    p->SetFlagC(k_CPLAYER_USE_MID_SPHERE, true); // as a reset leaves it
    p->BoundUpdate(&frame.mat.pos);
    EXPECT_FLOAT_EQ(p->bound.sph.r, PLSBOUND_RADIUS);
    EXPECT_FLOAT_EQ(p->bound.sph.center.y, PLSBOUND_RADIUS);
    ASSERT_EQ(p->numExtraSpheres, 1);
    EXPECT_FLOAT_EQ(p->extraSpheres[0].r, PLSBOUND_MIDRADIUS);

    // A dodge roll (movement kind 6).
    xAnimState roll{};
    roll.UserFlags = 6;
    xAnimState* playing = Single()->State;
    // roll lives on this function's stack, so the old state must be put back before the test ends.
    // It must also be back before the ledge check, which expects no extra sphere either and would
    // pass because of the roll.
    Single()->State = &roll;
    p->BoundUpdate(&frame.mat.pos);
    EXPECT_EQ(p->numExtraSpheres, 0);
    Single()->State = playing;

    // Hanging on a ledge: no middle sphere, and the bound sits back.
    p->ledge.state = LedgeState_Grab;
    p->BoundUpdate(&frame.mat.pos);
    EXPECT_EQ(p->numExtraSpheres, 0);
    EXPECT_NEAR(p->bound.sph.center.z, -PLSBOUND_SCOOT_BACK, 1e-6f);
    p->ledge.state = LedgeState_None;
}

TEST_F(NiloPlayer, AttackStatesPushOutHarder)
{
    const f32 normal = p->InitialDepenetrationVelocity();
    Play("AttackPunch2L01", 0.1f);
    EXPECT_FLOAT_EQ(p->InitialDepenetrationVelocity(), 20.0f);
    Play("Idle01", 0.1f);
    EXPECT_FLOAT_EQ(p->InitialDepenetrationVelocity(), normal);
}

namespace
{
// Records the rumbles the hit callback asks of its attacker.
struct RumbleSpy : zNiloPlayer
{
    // The full list is kept, so a rumble of type 0 differs from no rumble, and a doubled call
    // would show.
    std::vector<u32> rumbles;
    void Rumble(u32 type) override { rumbles.push_back(type); }
};
} // namespace

TEST(NiloMeleeHitRumble, OnlyNormalAndHugeHitsRumble)
{
    RumbleSpy spy;
    spy.baseType = eBaseTypePlayer;
    // A target is given because a null one would take the slam path instead.
    xEnt target{};
    const xVec3 hit{0.0f, 1.0f, 0.0f};
    const xVec3 normal{0.0f, 0.0f, -1.0f};
    struct Case
    {
        u16 hitEffect;
        std::vector<u32> rumbles;
    };
    const Case cases[] = {{zAHE_NONE, {}}, {zAHE_PUNCH_SMALL, {}}, {zAHE_PUNCH_NORMAL, {0}}, {zAHE_PUNCH_HUGE, {1}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hitEffect);
        spy.rumbles.clear();
        zCombatAttack attack{};
        attack.hitEffect = c.hitEffect;
        NiloMeleeHit(&spy, &attack, &target, &hit, &normal);
        EXPECT_EQ(spy.rumbles, c.rumbles);
    }
}

TEST_F(NiloPlayer, EveryActionSlotHoldsTheActionOfItsIDAndResetStartsInTheIdle)
{
    ASSERT_EQ(p->actionManager.GetListSize(), k_ZNILOPLAYER_ACTIONS);
    for (u32 id = 0; id < k_ZNILOPLAYER_ACTIONS; id++)
    {
        // Callers look actions up by ID and cast the result, as Punch does with 16, so an action
        // filed in the wrong slot would be used as the wrong type.
        const zPlayerAction* a = p->actionManager.GetAction(id);
        ASSERT_NE(a, nullptr) << id;
        EXPECT_EQ(a->GetID(), id);
    }
    EXPECT_EQ(p->actionManager.GetCurrentActionID(), s32(ePlayerAction_Idle));
}
