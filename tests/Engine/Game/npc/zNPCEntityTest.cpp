// The NPC entity component and the alarmer: the entity built from the NPC's
// asset, motion integration and turning, animation queries, bounds, a
// failed allocation, the zINPC helpers, and the alarmer's states over a
// real animation player.

#include "DevReports.h"
#include "ModelFixture.h"
#include "NPCTestSupport.h"
#include "xAnim.h"
#include "xEntDrive.h"
#include "xEvent.h"
#include "xMat.h"
#include "xMath3.h"
#include "xModel.h"
#include "xShadow.h"
#include "xShadowSimple.h"
#include "zBase.h"
#include "zComponentPool.h"
#include "zICompNPCEntity.h"
#include "zINPC.h"
#include "zNPCAlarmer.h"

#include <cmath>

using namespace npctest;

namespace
{
// A pool is static to its set of template arguments, so these must be the same three types the NPC
// code uses; the tests can then look at the slots an activation took.
typedef zComponentPool<zICompNPCEntity, zICompNPCEntity, zNPCBase> EntityPool;
typedef zComponentPool<zCompLogicAlarmer, zICompLogic, zNPCBase> AlarmerPool;

// The braces clear the position as well; xMat3x3Identity sets only the rotation part.
xMat4x3 Identity()
{
    xMat4x3 m{};
    xMat3x3Identity(&m);
    return m;
}

struct NPCEntityTest : ObjectsTest
{
    // The NPC is loaded from a pointer into this buffer, so the buffer is a member and not a local
    // of LoadAlarmer. It is declared before npc and so is destroyed after it.
    std::vector<u8> asset;
    zNPCAlarmer npc;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        xMath3Init();
        xAnimInit();
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        // The light kit report comes once per run, so it is armed again here; otherwise only the
        // first test to activate an NPC could see it.
        zICompNPCEntity_internal::ResetReports();
        EntityPool::Initialize(2);
        AlarmerPool::Initialize(2);
    }
    void TearDown() override
    {
        // The override is global and would otherwise carry a position set by one test into the
        // next.
        zNPCBase_internal::SetPlayerPosOverride(nullptr);
        AlarmerPool::DeInitialize();
        EntityPool::DeInitialize();
        ObjectsTest::TearDown();
    }
    void LoadAlarmer(const xVec3& pos, u8 links = 0)
    {
        asset = AlarmerAsset(0x51, pos, 30.0f, k_ZNPCASSET_SPAWN_AT_RESET, 0x9999, links);
        // The record holds a second header for the entity. It repeats the id and link count of the
        // dynamic asset, because the entity component takes its own id from the NPC's asset: 0x51
        // in both.
        auto* a = reinterpret_cast<zNPCAssetMIBS*>(asset.data());
        a->ent_asset.base.id = a->dyn.base.id;
        a->ent_asset.base.linkCount = a->dyn.base.linkCount;
        a->ent_asset.base.baseType = eBaseTypeNPC;
        // The first angle is the heading in radians; the entity's yaw is expected to be 0.5 from
        // it.
        a->ent_asset.ang = {0.5f, 0.0f, 0.0f};
        npc.Load(eNPCType_Alarmer, nullptr, a, u32(asset.size()));
    }
};

TEST_F(NPCEntityTest, ActivationBuildsTheEntityFromTheNPCsAsset)
{
    LoadAlarmer({4, 0, -40}, 1);
    // Five units from the NPC, near enough for a single step to activate it.
    const xVec3 player = {4, 0, -35};
    std::string out = Printed([&] { npc.TimeStep(&player, nullptr, 1.0f / 60.0f); });
    ASSERT_TRUE(npc.isActivated());
    zICompNPCEntity* e = npc.GetEntityComponent();
    ASSERT_EQ(e, EntityPool::At(0));
    EXPECT_EQ(npc.GetLogicComponent(), AlarmerPool::At(0));
    EXPECT_EQ(e->baseType, eBaseTypeNPCEntity);
    EXPECT_EQ(e->id, 0x51u);
    EXPECT_EQ(e->collType, XENT_COLLTYPE_NPC);
    EXPECT_EQ(e->collLev, XENT_COLLLEV_BOUND);
    EXPECT_EQ(e->chkby, 0x1C);
    EXPECT_EQ(e->penby, 0x10);
    EXPECT_EQ(e->old_chkby, 0x1C);
    EXPECT_EQ(e->pflags & k_XENT_HAS_GRAVITY, 0);
    // The entity shares the NPC's link array: the pointers are equal, not just the contents.
    EXPECT_EQ(e->link, npc.link);
    EXPECT_EQ(e->Params(), &gDefaultNPCEntityParams);
    EXPECT_EQ(e->npcDrive->flags, 1u);
    EXPECT_FLOAT_EQ(e->GetPosition().x, 4.0f);
    EXPECT_FLOAT_EQ(e->GetPosition().z, -40.0f);
    EXPECT_NEAR(e->GetYaw(), 0.5f, 1e-5f);
    // The turn spring starts at the asset's heading too. If it started at 0, the entity would
    // swing away from its placed heading on its first turn.
    EXPECT_NEAR(e->TurnSpring().Sprung(), 0.5f, 1e-5f);
    // No light kit and no model: reported once per run.
    EXPECT_REPORT(out.find("Bad initialization... Cannot set the default enemy light kit!") != std::string::npos, true);
    // Events sent to the entity reach the NPC.
    EXPECT_EQ(e->eventFunc(nullptr, e, eEventKill, nullptr, nullptr, 0), 1);
    EXPECT_FALSE(npc.isAlive());
    // 140 units from the NPC. The step gives the component back to its pool, but e still points at
    // slot 0, whose storage lasts until DeInitialize, so the checks below can read what was reset.
    const xVec3 far = {4, 0, 100};
    npc.TimeStep(&far, nullptr, 1.0f / 60.0f);
    EXPECT_FALSE(npc.isActivated());
    EXPECT_EQ(EntityPool::GetPoolUsage(), 0);
    EXPECT_EQ(e->chkby, 0);
    EXPECT_FALSE(xEntIsVisible(e));
}

TEST_F(NPCEntityTest, AFailedAllocationFailsTheAttachLikeAnEmptyPool)
{
    // The first entity lost its records: the pool does not hand it out.
    EntityPool::At(0)->frame = nullptr;
    // The second slot lacks a different record than the first, so either one missing is enough to
    // refuse a slot. With both of the pool's slots refused, the attach finds nothing.
    EntityPool::At(1)->npcDrive = nullptr;
    LoadAlarmer({0, 0, 0});
    // The player stands on the NPC, so distance cannot be what keeps it inactive.
    const xVec3 player = {0, 0, 0};
    std::string out = Printed([&] { npc.TimeStep(&player, nullptr, 1.0f / 60.0f); });
    EXPECT_FALSE(npc.isActivated());
    EXPECT_EQ(npc.GetLogicComponent(), nullptr);
    // A failed entity attach must not leave a logic component taken, or each failed try would use
    // up a slot of that pool.
    EXPECT_EQ(AlarmerPool::GetPoolUsage(), 0);
    EXPECT_EQ(EntityPool::GetPoolUsage(), 0);
    EXPECT_REPORT(out.find("Couldn't Activate the NPC!") != std::string::npos, true);
}

TEST_F(NPCEntityTest, VelocityIsTheAverageOfTwoAccelerationsAndCapped)
{
    zICompNPCEntity e;
    e.Initialize();
    ASSERT_NE(e.frame, nullptr);
    struct Case
    {
        f32 oldVel, acc, oldAcc, max, expect;
    };
    // The velocity is oldvel + (acc + oldAcc) / 2 * dt, with dt 0.5. The first case gives 1 + 3 *
    // 0.5 = 2.5. The second gives 1 + 30 * 0.5 = 16, cut to 5. The third gives -9 - 15 * 0.5 =
    // -16.5, cut to -5, so the cap keeps the direction.
    const Case cases[] = {{1.0f, 4.0f, 2.0f, 10.0f, 1.0f + 3.0f * 0.5f},
                          {1.0f, 40.0f, 20.0f, 5.0f, 5.0f},
                          {-9.0f, -30.0f, 0.0f, 5.0f, -5.0f}};
    for (const Case& c : cases)
    {
        e.frame->oldvel = {c.oldVel, 0.0f, 0.0f};
        // Cleared so that no acceleration from the case before can count in this one.
        e.acc = {};
        e.ApplyAcc(xVec3{c.acc, 0.0f, 0.0f});
        e.oldAcc = {c.oldAcc, 0.0f, 0.0f};
        e.UpdateVelocity(c.max, 0.5f);
        EXPECT_NEAR(e.frame->vel.x, c.expect, 1e-5f);
        EXPECT_LE(e.frame->vel.length(), c.max + 1e-4f);
    }
}

TEST_F(NPCEntityTest, TurningFollowsTheSpringAndSnapsFrom100)
{
    zICompNPCEntity e;
    e.Initialize();
    e.frame->mat = Identity();
    // Neither none nor up has a part in the XZ plane. There is no heading to turn to, so the call
    // reports the turn as done and leaves the matrix facing +z.
    const xVec3 none = {0, 0, 0}, up = {0, 5, 0}, right = {1, 0, 0};
    EXPECT_TRUE(e.TurnToFaceXZ(&none, 0.1f, 5.0f));
    EXPECT_TRUE(e.TurnToFaceXZ(&up, 0.1f, 5.0f));
    EXPECT_FLOAT_EQ(e.frame->mat.at.z, 1.0f);
    // A soft spring turns part of the way.
    EXPECT_FALSE(e.TurnToFaceXZ(&right, 0.05f, 5.0f));
    EXPECT_GT(e.GetYaw(), 0.0f);
    // The full turn to +x is about 1.571, so a yaw below 1.5 shows that the spring has not
    // arrived.
    EXPECT_LT(e.GetYaw(), 1.5f);
    // 100 or more snaps at once.
    EXPECT_TRUE(e.TurnToFaceXZ(&right, 0.0f, 100.0f));
    EXPECT_NEAR(e.frame->mat.at.x, 1.0f, 1e-5f);
    EXPECT_NEAR(e.frame->mat.right.z, -1.0f, 1e-5f);
    // Local to world by the heading: forward is +x now.
    xVec3 w;
    e.RotateNPCLocalToWorld(w, xVec3{0, 0, 2});
    EXPECT_NEAR(w.x, 2.0f, 1e-5f);
}

TEST_F(NPCEntityTest, AnimationQueriesAndBonePositions)
{
    zICompNPCEntity e;
    e.Initialize();
    xModelInstance inst{};
    // One matrix for the model and one for each of the two bones. Bone i uses Mat[i + 1], so
    // mats[2] belongs to bone 1.
    xMat4x3 mats[3] = {Identity(), Identity(), Identity()};
    mats[0].pos = {1, 2, 3};
    mats[2].pos = {0, 1, 0};
    inst.Mat = mats;
    inst.BoneCount = 2;
    e.model = &inst;
    xAnimFile file{};
    file.Duration = 1.0f;
    xAnimState st{};
    st.ID = 77;
    st.Data = &file;
    xAnimSingle single{};
    single.State = &st;
    // The time equals the file's duration and the speed is still zero, which together count as
    // stopped. An ID of 0 asks about whatever state is playing; any other ID must match the
    // state's, here 77.
    single.Time = 1.0f;
    xAnimPlay play{};
    play.Single = &single;
    inst.Anim = &play;
    EXPECT_TRUE(e.IsAnimationStopped(0));
    EXPECT_TRUE(e.IsAnimationStopped(77));
    EXPECT_FALSE(e.IsAnimationStopped(78));
    // Any one of these state flags is enough for the animation not to count as stopped, even at
    // its end.
    for (u32 f : {0x10u, 0x20u, 0x40u})
    {
        st.Flags = f;
        EXPECT_FALSE(e.IsAnimationStopped(0)) << f;
    }
    st.Flags = 0;
    // Being at the end is not enough either: with a speed of 1 the animation still counts as
    // running.
    single.CurrentSpeed = 1.0f;
    EXPECT_FALSE(e.IsAnimationStopped(0));
    single.BlendFactor = 0.5f;
    EXPECT_FALSE(e.IsAnimationTranstitionFinished(0));
    single.BlendFactor = 0.0f;
    EXPECT_TRUE(e.IsAnimationTranstitionFinished(77));
    EXPECT_FLOAT_EQ(e.GetAnimDuration(), 1.0f);
    // Bones: the model's matrix moves the bone's position; one past the
    // count has no matrix and gives the model's position.
    const xVec3 b1 = e.GetBoneWorldPosition(1);
    // The model's y of 2 plus the bone's own y of 1.
    EXPECT_FLOAT_EQ(b1.y, 3.0f);
    xVec3 past;
    std::string out = Printed([&] { past = e.GetBoneWorldPosition(2); });
    EXPECT_REPORT(out.find("bone<model->BoneCount") != std::string::npos, true);
    EXPECT_FLOAT_EQ(past.x, 1.0f);
    EXPECT_FLOAT_EQ(past.z, 3.0f);
    // Index -1 reaches Mat[0], the model's own matrix, so its y is 2.
    EXPECT_FLOAT_EQ(e.GetBoneWorldPosition(-1).y, 2.0f);
    // A blend time of 0 asks for no blend; a missing state is reported.
    out = Printed([&] { e.SetAnimState("NOPE", 0.0f); });
    EXPECT_EQ(out, ""); // no table: nothing to do
}

TEST_F(NPCEntityTest, PushOffAndInteractionHelpers)
{
    LoadAlarmer({0, 0, 0});
    const xVec3 player = {0, 0, 0};
    Printed([&] { npc.TimeStep(&player, nullptr, 1.0f / 60.0f); });
    zICompNPCEntity* e = npc.GetEntityComponent();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(zINPC::IsNPCEntity(e));
    EXPECT_FALSE(zINPC::IsNPCEntity(&npc));
    EXPECT_TRUE(zINPC::IsNPCBase(&npc));
    EXPECT_EQ(zINPC::GetNPCEnt(&npc), e);
    EXPECT_EQ(zINPC::GetNPCBase(e), &npc);
    EXPECT_EQ(zINPC::GetNPCLogic(e), npc.GetLogicComponent());
    EXPECT_TRUE(zINPC::PushOffPlayer(e));
    EXPECT_TRUE(zINPC::IsInteractingNPC(e));
    // Only the type changes here, so the type alone exempts a springboard from pushing the player
    // off.
    e->type = eNPCType_SpringBoard;
    EXPECT_FALSE(zINPC::PushOffPlayer(e));
    xEnt plain{};
    plain.baseType = eBaseTypeStatic;
    EXPECT_FALSE(zINPC::PushOffPlayer(&plain));
    EXPECT_FALSE(zINPC::IsInteractingNPC(&plain));
    std::string out = Printed([&] { EXPECT_EQ(zINPC::GetNPCLogic(&plain), nullptr); });
    EXPECT_REPORT(out.find("This function accepts a NPCEntity") != std::string::npos, true);
}

// The shadow manager picks the receiver under an NPC's shadow only for a
// real NPC entity: the attached component's, not the NPC object.
TEST_F(NPCEntityTest, TheShadowManagerPicksAReceiverForARealNPCEntity)
{
    LoadAlarmer({0, 0, 0});
    const xVec3 player = {0, 0, 0};
    Printed([&] { npc.TimeStep(&player, nullptr, 1.0f / 60.0f); });
    zICompNPCEntity* e = npc.GetEntityComponent();
    ASSERT_NE(e, nullptr);
    xShadowCache c{};
    xEnt other{}, floor{};
    other.baseType = eBaseTypeStatic;
    floor.baseType = eBaseTypePlatform;
    // The pick mode is global, so it is saved here and put back after the loop for the tests that
    // follow.
    const s32 mode = gShadowPickMode;
    gShadowPickMode = 1;
    for (xEnt* caster : {static_cast<xEnt*>(e), static_cast<xEnt*>(&other)})
    {
        // The pick reorders the cache's entries, so the cache is filled again for each caster.
        c.entCount = 2;
        c.ent[0] = &other;
        c.ent[1] = &floor;
        xShadowMgr m{caster, &c, 0, 1};
        xShadow_PickEntForNPC(&m);
        // By base type the platform comes first, for the NPC only.
        EXPECT_EQ(c.ent[0], caster == e ? &floor : &other);
    }
    gShadowPickMode = mode;
    // Its blob cache is set up for the entity at alpha 80.
    EXPECT_EQ(e->simpShadow->alpha, 80);
}

// The alarmer over a real animation player: each state of its table plays
// a file of its own length.
struct AlarmerTest : NPCEntityTest
{
    xMemPool pool{};
    xModelInstance inst{};
    xMat4x3 mat = Identity();
    zICompNPCEntity ent;
    zCompLogicAlarmer logic;
    xAnimTable* table = nullptr;

    void SetUp() override
    {
        NPCEntityTest::SetUp();
        table = zNPCAlarmer::CreateAnimTable(xAnimTableNew("NPC_TYPE_ALARMER", 43));
        for (xAnimState* s = table->StateList; s; s = s->Next)
        {
            xAnimFile* f = xAnimFileNew(nullptr, "", 0, nullptr);
            f->Duration = 1.0f;
            xAnimTableAddFileID(table, f, s->ID, 0, 0);
        }
        xAnimPoolInit(&pool, 1, 1, 1, 4);
        // A null here ends SetUp; gtest then skips the test body but still runs TearDown.
        ASSERT_NE(xAnimPoolAlloc(&pool, &ent, table, &inst), nullptr);
        ent.Initialize();
        ent.frame->mat = Identity();
        ent.model = &inst;
        // The components are hooked up by hand, without the pools, so the tests can drive the
        // logic and the animation separately.
        npc.npcEntityComp = &ent;
        npc.npcLogicComp = &logic;
        logic.Attach(&npc, nullptr);
        // Well outside the 25 units, so no test starts with the alarm being readied.
        Player(100.0f);
    }
    void TearDown() override
    {
        // ent and logic are members of this fixture and are destroyed before npc, a member of the
        // base. The pointers are cleared so that npc does not keep addresses of dead objects.
        npc.npcEntityComp = nullptr;
        npc.npcLogicComp = nullptr;
        NPCEntityTest::TearDown();
    }
    // The alarmer stands at the origin, so z is also the distance between them.
    void Player(f32 z)
    {
        const xVec3 p = {0, 0, z};
        zNPCBase_internal::SetPlayerPosOverride(&p);
    }
    void Frame(f32 dt = 1.0f / 30.0f)
    {
        // The logic runs first and sees the animation as the last frame left it; a state it starts
        // now is advanced in this same frame.
        logic.Update(nullptr, dt);
        xAnimPlayUpdate(inst.Anim, dt);
    }
    std::string Anim() const
    {
        const xAnimState* s = inst.Anim->Single[0].State;
        return s ? s->Name : "(none)";
    }
};

TEST_F(AlarmerTest, ReadiesTheAlarmWithinTwentyFiveUnitsAndRelaxesWhenThePlayerLeaves)
{
    EXPECT_EQ(logic.GetState(), eAlarmerStates_None);
    Frame();
    EXPECT_EQ(logic.GetState(), eAlarmerStates_SearchPlayer);
    EXPECT_EQ(Anim(), "TEMP03_L_IDLE01");
    // Exactly 25 units is not near.
    Player(25.0f);
    Frame();
    EXPECT_EQ(logic.GetState(), eAlarmerStates_SearchPlayer);
    Player(24.9f);
    Frame();
    EXPECT_EQ(logic.GetState(), eAlarmerStates_ActivatingAlarm);
    EXPECT_EQ(Anim(), "TEMP03_L_ALARMREADY01");
    // The ready clip lasts one second, 30 frames at this step. The limit of 90 only keeps a state
    // that never changes from hanging the test.
    for (s32 i = 0; i < 90 && logic.GetState() == eAlarmerStates_ActivatingAlarm; i++)
    {
        Frame();
    }
    EXPECT_EQ(logic.GetState(), eAlarmerStates_Alarm);
    EXPECT_EQ(Anim(), "TEMP03_L_ALARMIDLE01");
    // Events and damage do nothing to its logic.
    EXPECT_FALSE(logic.SystemEvent(nullptr, &npc, eEventKill, nullptr, nullptr, 0));
    EXPECT_FLOAT_EQ(logic.GetMaxMoveSpeed(), 5.0f);
    Player(40.0f);
    Frame();
    EXPECT_EQ(logic.GetState(), eAlarmerStates_DeactivatingAlarm);
    EXPECT_EQ(Anim(), "TEMP03_L_IDLE01");
}

TEST_F(AlarmerTest, AReadyPoseEndingAfterThePlayerLeftGoesOnToTheTwoSecondBlend)
{
    Frame();
    Player(10.0f);
    Frame();
    ASSERT_EQ(logic.GetState(), eAlarmerStates_ActivatingAlarm);
    for (s32 i = 0; i < 90 && !ent.IsAnimationStopped(0); i++)
    {
        // Only the animation advances. The logic stays in ActivatingAlarm, so its next update
        // meets the ended clip and the absent player together.
        xAnimPlayUpdate(inst.Anim, 1.0f / 30.0f);
    }
    ASSERT_TRUE(ent.IsAnimationStopped(0));
    Player(30.0f);
    // The logic is updated without the animation, so the transition it starts can be examined
    // before any of the blend has run.
    logic.Update(nullptr, 1.0f / 30.0f);
    EXPECT_EQ(logic.GetState(), eAlarmerStates_DeactivatingAlarm);
    EXPECT_EQ(Anim(), "TEMP03_L_IDLE01");
    ASSERT_NE(inst.Anim->Single[0].Tran, nullptr);
    // The field holds the reciprocal of the blend time: 1 / 2 seconds = 0.5.
    EXPECT_FLOAT_EQ(inst.Anim->Single[0].Tran->BlendRecip, 0.5f);
    // Still blending after one second: the player comes back and the alarm
    // is readied at once.
    for (s32 i = 0; i < 30; i++)
    {
        Frame();
    }
    EXPECT_EQ(logic.GetState(), eAlarmerStates_DeactivatingAlarm);
    Player(5.0f);
    Frame();
    EXPECT_EQ(logic.GetState(), eAlarmerStates_ActivatingAlarm);
    // Left again: after the whole blend it searches once more.
    Player(60.0f);
    // 80 frames are about 2.67 seconds, enough for the two-second blend with some to spare.
    for (s32 i = 0; i < 80; i++)
    {
        Frame();
    }
    EXPECT_EQ(logic.GetState(), eAlarmerStates_SearchPlayer);
}

// The bound over a real model: radius 0 takes the model's sphere times the
// largest scale; a radius given is used as it is.
struct EntityBoundTest : ModelTest
{
};

TEST_F(EntityBoundTest, ZeroRadiusTakesTheModelsSphere)
{
    RwClumpBuilder b;
    b.AddFrame(-1, RwV3d{0, 0, 0});
    b.AddGeometry(Quad(RwV3d{0, 0, 0}, 2.0f, 0));
    b.AddAtomic(0, 0);
    RpAtomic* atomic = Load(b);
    ASSERT_NE(atomic, nullptr);
    xModelInstance inst{};
    xMat4x3 m = Identity();
    m.pos = {0, 1, 0};
    inst.Mat = &m;
    inst.Data = atomic;
    zICompNPCEntity e;
    zICompNPCEntityParams params;
    // The entity keeps a pointer to params, so the radius set further down takes effect without
    // assigning it again.
    e.parameters = &params;
    e.model = &inst;
    xVec3 scale = {1.0f, 3.0f, 2.0f};
    e.InitializeBounds(scale);
    // Read from the model, so the expected values do not depend on how the sphere of the quad is
    // computed.
    const f32 r = xModelGetLocalSBound(&inst)->r;
    EXPECT_GT(r, 0.0f);
    EXPECT_EQ(e.bound.type, k_XBOUNDTYPE_SPHERE);
    EXPECT_FLOAT_EQ(e.bound.sph.r, r * 3.0f);
    // The centre is lifted by the scaled radius, so the sphere rests on the model's position at y
    // = 1.
    EXPECT_FLOAT_EQ(e.bound.sph.center.y, 1.0f + r * 3.0f);
    params.boundRadius = 0.75f;
    // A scale of 4 would make the radius 3 if it were applied to the given 0.75.
    scale = {4.0f, 4.0f, 4.0f};
    e.InitializeBounds(scale);
    EXPECT_FLOAT_EQ(e.bound.sph.r, 0.75f);
}
} // namespace
