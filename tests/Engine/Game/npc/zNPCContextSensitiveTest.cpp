// The context-sensitive NPC: the home zone's 50 and 65, the strike's 8 and
// 12, the B presses of the attack cycle and the player-on sequence (new
// presses only, the last fifth only, too late in the frame the cycle ends),
// and the blow dealt on leaving the strike but not while the scene exits.

#include "DevReports.h"
#include "LogicFixture.h"
#include "NPCTestSupport.h"
#include "xAnim.h"
#include "xMath3.h"
#include "xModel.h"
#include "xPad.h"
#include "zBase.h"
#include "zCombat.h"
#include "zCompSteeringBasic.h"
#include "zComponentPool.h"
#include "zGlobals.h"
#include "zICompNPCEntity.h"
#include "zNPCContextSensitive.h"
#include "zPlayer.h"

#include <memory>

using namespace npctest;

namespace
{
// The tests run the NPC's logic component through its states and check when each transition is
// allowed and what leaving the strike does to the player. The fixture fills the three pools, loads
// and activates the NPC, and registers a player that records blows. From there a test moves the
// player with Place, forces a state with GoTo, sets the pad or the animation time, and steps.
// Transition conditions are also called directly, which checks their limits without changing
// state.
typedef zComponentPool<zCompLogicContextSensitive, zICompLogic, zNPCBase> LogicPool;
typedef zComponentPool<zICompNPCEntity, zICompNPCEntity, zNPCBase> EntityPool;
typedef zComponentPool<zCompSteeringBasic, zICompSteering, zNPCBase> SteeringPool;

// Records each blow instead of applying it, so a test can check both the number of blows and the
// details of the last one.
struct BlowCounter : zPlayer
{
    s32 blows = 0;
    zCombatDamageInfo last;
    bool Damage(const zCombatDamageInfo& info) override
    {
        blows++;
        last = info;
        return true;
    }
};

// Two player positions are in play. TimeStep gets the origin, which keeps the NPC within its
// activation range, while the logic measures its distances to the position set by Place.
struct ConSenTest : ObjectsTest
{
    std::vector<u8> asset;
    zNPCContextSensitive npc;
    std::unique_ptr<BlowCounter> player;
    xEntFrame playerFrame{};
    xVec3 at = {0, 0, 30};

    void SetUp() override
    {
        ObjectsTest::SetUp();
        xMath3Init();
        xAnimInit();
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        // The pools must be filled before the first TimeStep below, because activation borrows the
        // NPC's components from them.
        EntityPool::Initialize(2);
        LogicPool::Initialize(2);
        SteeringPool::Initialize(2);
        player = std::make_unique<BlowCounter>();
        player->frame = &playerFrame;
        globals.players.empty();
        globals.players.PushBack(player.get());
        std::memset(mPad, 0, sizeof(mPad));
        Place(at);
        asset = AlarmerAsset(0xA0, {0, 0, 0}, 1000.0f, k_ZNPCASSET_SPAWN_AT_RESET, 0x9999);
        // The asset is built as another NPC type's, so it is resized to this type's layout and
        // given its type hash and version. Resizing may move the bytes, so the pointer is taken
        // afterwards.
        asset.resize(sizeof(zNPCAssetContextSensitive));
        auto* a = reinterpret_cast<zNPCAssetContextSensitive*>(asset.data());
        a->mibs.dyn.type = xStrHash("Enemy:MIBS:ConSensitive");
        a->mibs.dyn.version = zNPCAssetContextSensitive::VERSION;
        a->mibs.ent_asset.base.id = 0xA0;
        a->mibs.ent_asset.base.baseType = eBaseTypeNPC;
        a->mibs.ent_asset.pflags = k_XENT_IS_MOVING | k_XENT_HAS_VELOCITY;
        npc.Load(eNPCType_ContextSensitive, nullptr, &a->mibs, u32(asset.size()));
        const xVec3 near = {0, 0, 0};
        // A step of zero length activates the NPC without any time passing in its first state.
        Printed([&] { npc.TimeStep(&near, nullptr, 0.0f); });
    }
    void TearDown() override
    {
        zNPCBase_internal::SetPlayerPosOverride(nullptr);
        globals.players.empty();
        // The frame is declared after the player and so is destroyed before it; clearing the
        // pointer keeps the player from holding a dead frame.
        player->frame = nullptr;
        std::memset(mPad, 0, sizeof(mPad));
        SteeringPool::DeInitialize();
        LogicPool::DeInitialize();
        EntityPool::DeInitialize();
        ObjectsTest::TearDown();
    }
    void Place(const xVec3& p)
    {
        at = p;
        playerFrame.mat.pos = p;
        zNPCBase_internal::SetPlayerPosOverride(&at);
    }
    // The cast is unchecked and the component is borrowed on activation, so call this only while
    // the NPC is active.
    zCompLogicContextSensitive* Logic() { return static_cast<zCompLogicContextSensitive*>(npc.GetLogicComponent()); }
    s32 State() { return Logic()->GetCurrentStateEnum(); }
    void Step(f32 dt = 1.0f / 30.0f)
    {
        const xVec3 near = {0, 0, 0};
        Printed([&] { npc.TimeStep(&near, nullptr, dt); });
    }
    // Forces a state without meeting its transition condition. The step has zero length, so the
    // new state starts with no time used up.
    void GoTo(s32 state)
    {
        Logic()->SwitchState(State(), state);
        Step(0.0f);
    }
};

TEST_F(ConSenTest, TheHomeZoneAndTheStrikeTakeTheirDistancesStrictlyOrNot)
{
    ASSERT_TRUE(npc.isActivated());
    EXPECT_EQ(State(), eConSenState_Patrol);
    const xVec3 home = Logic()->zoneCenter;
    struct Case
    {
        bool (*test)(zNPCBase*, zCompState*, zCompState*);
        f32 d;
        // Both limits are strict, and between 50 and 65 neither condition holds. A player in that
        // band neither starts a chase nor ends one.
        bool want;
    } cases[] = {
        {zCompLogicContextSensitive::GoToChase, 50.0f, false},
        {zCompLogicContextSensitive::GoToChase, 49.99f, true},
        {zCompLogicContextSensitive::BackToPatrol, 65.0f, false},
        {zCompLogicContextSensitive::BackToPatrol, 65.01f, true},
    };
    for (const Case& c : cases)
    {
        Place({home.x, home.y, home.z + c.d});
        EXPECT_EQ(c.test(&npc, nullptr, nullptr), c.want) << c.d;
    }
    // The strike's distances are from the NPC, which has moved off home.
    npc.GetEntityComponent()->GetFrameMat()->pos = {home.x + 20.0f, home.y, home.z};
    const xVec3 n = npc.GetEntityComponent()->GetPosition();
    xModelInstance model{};
    xAnimPlay play{};
    xAnimSingle single{};
    xAnimState state{};
    model.Anim = &play;
    play.Single = &single;
    single.State = &state;
    single.Time = 1.0f; // stopped, the blend done
    xModelInstance* saved = npc.GetEntityComponent()->model;
    npc.GetEntityComponent()->model = &model;
    // The strike starts nearer than it reaches. At 8.0 it may no longer begin but still hits, and
    // at 12.0 it misses; both limits are exclusive.
    for (const auto& [d, inAttack, hit] : {std::tuple{8.0f, false, true}, std::tuple{7.99f, true, true},
                                           std::tuple{12.0f, false, false}, std::tuple{11.99f, false, true}})
    {
        Place({n.x + d, n.y, n.z});
        EXPECT_EQ(zCompLogicContextSensitive::IsInAttackDistance(&npc, nullptr, nullptr), inAttack) << d;
        EXPECT_EQ(zCompLogicContextSensitive::GroundAttackHit(&npc, nullptr, nullptr), hit) << d;
        EXPECT_EQ(zCompLogicContextSensitive::GroundAttackMissed(&npc, nullptr, nullptr), !hit) << d;
    }
    npc.GetEntityComponent()->model = saved;

    // Home is where it was activated: a player near the NPC but far from
    // home sends it back.
    GoTo(eConSenState_Chase);
    // The player is 50 from the NPC but 20 + 50 = 70 from home, which is beyond 65.
    Place({n.x + 50.0f, n.y, n.z});
    Step(0.0f);
    Step(0.0f);
    EXPECT_EQ(State(), eConSenState_Patrol);
}

TEST_F(ConSenTest, OnlyANewBPressCountsAndTheSecondOnlyInThePlayerOnsLastFifth)
{
    Place(Logic()->zoneCenter); // within the zone: no return to the patrol
    GoTo(eConSenState_AttackCycle);
    ASSERT_EQ(State(), eConSenState_AttackCycle);
    // An animation of a second, at its start.
    xModelInstance model{};
    xAnimPlay play{};
    xAnimSingle single{};
    xAnimState state{};
    struct
    {
        // Zeroed, aligned storage viewed as an animation file; the duration is the one field
        // filled in.
        alignas(16) u8 bytes[256];
    } file{};
    model.Anim = &play;
    play.Single = &single;
    single.State = &state;
    state.Data = reinterpret_cast<xAnimFile*>(&file);
    state.Data->Duration = 1.0f;
    xModelInstance* saved = npc.GetEntityComponent()->model;
    npc.GetEntityComponent()->model = &model;

    mPad[0].on = k_ZCONSEN_BUTTON_B; // held from before: no press
    Step();
    Step();
    EXPECT_EQ(State(), eConSenState_AttackCycle);
    mPad[0].pressed = k_ZCONSEN_BUTTON_B;
    Step();
    // The press is still set here, but the animation is at its start and so far from its last
    // fifth.
    Step(0.0f);
    EXPECT_EQ(State(), eConSenState_PlayerOn); // the same press is not the second
    // With a duration of one second the time equals the fraction played. 0.8 itself counts and
    // 0.79 does not, and being late enough is no use without a press.
    for (const auto& [t, pressed, want] : {std::tuple{0.79f, true, false}, std::tuple{0.8f, false, false},
                                           std::tuple{0.8f, true, true}, std::tuple{0.95f, true, true}})
    {
        single.Time = t;
        mPad[0].pressed = pressed ? k_ZCONSEN_BUTTON_B : 0;
        EXPECT_EQ(zCompLogicContextSensitive::ButtonPressLast(&npc, nullptr, nullptr), want) << t << pressed;
    }
    // A press at 79 % is lost, a later one still counts.
    single.Time = 0.79f;
    mPad[0].pressed = k_ZCONSEN_BUTTON_B;
    Step(0.0f);
    EXPECT_EQ(State(), eConSenState_PlayerOn);
    single.Time = 0.85f;
    // The pad still reports the press, so the later time alone lets it through: a press that came
    // too early does not lock out the next.
    Step(0.0f);
    Step(0.0f);
    EXPECT_EQ(State(), eConSenState_PlayerDamage);
    npc.GetEntityComponent()->model = saved;
    mPad[0].pressed = 0;
}

TEST_F(ConSenTest, APressInTheFrameTheCycleRunsOutIsTooLate)
{
    Place(Logic()->zoneCenter);
    GoTo(eConSenState_AttackCycle);
    ASSERT_EQ(State(), eConSenState_AttackCycle);
    auto* cycle = static_cast<zAnimWTimerState*>(Logic()->GetState(eConSenState_AttackCycle));
    // 1.99 + 0.05 = 2.04 takes the cycle past its end in the same step that sees the press, and
    // running out wins.
    cycle->stateTime = 1.99f;
    mPad[0].pressed = k_ZCONSEN_BUTTON_B;
    Step(0.05f);
    mPad[0].pressed = 0;
    Step(0.0f);
    EXPECT_EQ(State(), eConSenState_AttackDone);
}

TEST_F(ConSenTest, LeavingTheStrikeCostsTheBlowButNotWhileTheSceneExits)
{
    Place(Logic()->zoneCenter);
    GoTo(eConSenState_GroundAttack);
    ASSERT_EQ(State(), eConSenState_GroundAttack);
    npc.GetEntityComponent()->SetFrameFromYaw(0.0f);
    // Deactivating leaves the current state, and it is this exit that deals the blow, with no hit
    // condition called here.
    npc.BaseDeactivate();
    ASSERT_EQ(player->blows, 1);
    EXPECT_EQ(player->last.damage, 10);
    EXPECT_EQ(player->last.flags, 1);
    EXPECT_EQ(player->last.from, &npc);
    const xVec3 kb = player->last.knockback;
    // Only the length of the knockback is checked, not its direction.
    EXPECT_NEAR(std::sqrt(kb.x * kb.x + kb.y * kb.y + kb.z * kb.z), 10.0f, 1e-4f);

    // Again, with the scene exiting first: no blow.
    ASSERT_TRUE(npc.BaseActivate());
    Step(0.0f);
    GoTo(eConSenState_GroundAttack);
    ASSERT_EQ(State(), eConSenState_GroundAttack);
    // This must come before the deactivation, since the exit from the strike looks at whether the
    // scene is exiting.
    npc.SceneExit();
    npc.BaseDeactivate();
    EXPECT_EQ(player->blows, 1);
    // The exiting flag is read through a free function and does not belong to this NPC. Left set,
    // it would suppress the blow in later tests too.
    npc.SceneEnter();
    EXPECT_FALSE(zNPCContextSensitive_SceneExiting());
}
} // namespace
