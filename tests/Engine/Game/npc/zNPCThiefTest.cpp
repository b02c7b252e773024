// The thief: its whole cycle with a scripted player (patrol, alert, chase,
// tag, pick-up, run away, drop, confused, chase again), the pick-up of an
// object put down, hits that change nothing, deactivation while carrying,
// its paths' ends, the hide circles, the bursts of speed, the lift, the
// stand-off, the shared steering record, the brake, the type's tables and
// the asset ids that do not resolve.

#include "DevReports.h"
#include "LogicFixture.h"
#include "NPCTestSupport.h"
#include "xAnim.h"
#include "xGroup.h"
#include "xMat.h"
#include "xMath.h"
#include "xMath3.h"
#include "xModel.h"
#include "xMovePoint.h"
#include "zBase.h"
#include "zCarryableObject.h"
#include "zCombat.h"
#include "zCombatAttack.h"
#include "zCompCombat.h"
#include "zCompSteeringBasic.h"
#include "zComponentPool.h"
#include "zGameCalls.h"
#include "zICompNPCEntity.h"
#include "zNPCThief.h"

#include <cmath>
#include <functional>

using namespace npctest;

namespace
{
typedef zComponentPool<zCompLogicThief, zICompLogic, zNPCBase> LogicPool;
typedef zComponentPool<zICompNPCEntity, zICompNPCEntity, zNPCBase> EntityPool;
typedef zComponentPool<zCompSteeringBasic, zICompSteering, zNPCBase> SteeringPool;
typedef zComponentPool<zCompCombat, zICompCombat, zNPCBase> CombatPool;

// Scene ids under which the crate and the hide group are registered, and which the thief's asset
// refers to.
constexpr u32 kCrate = 0x801;
constexpr u32 kHide = 0x802;
constexpr f32 kDt = 1.0f / 30.0f;

// The braces zero the position, since xMat3x3Identity fills in just the rotation part.
xMat4x3 Identity()
{
    xMat4x3 m{};
    xMat3x3Identity(&m);
    return m;
}

// A move point with its asset and single link in one object. `mp` points into it, so it must stay
// where it is once made.
struct Point
{
    xMovePointAsset asset = {};
    xMovePoint mp = {};
    xMovePoint* node = nullptr;

    // `zone` is the radius of the area a thief keeps to at the end of its path, and `arena` that
    // of a hide circle. The defaults suit a plain path point.
    void Make(u32 id, const xVec3& pos, f32 zone = -1.0f, f32 arena = 0.0f)
    {
        asset.base.id = id;
        asset.base.baseType = eBaseTypeMovePoint;
        asset.pos = pos;
        asset.on = 1;
        asset.wt = 1;
        asset.zoneRadius = zone;
        asset.arenaRadius = arena;
        mp.id = id;
        mp.baseType = eBaseTypeMovePoint;
        mp.baseFlags = k_XBASE_ENABLED;
        mp.asset = &asset;
        // Shared with the asset: the hide circle test moves a circle by writing `asset.pos`.
        mp.pos = &asset.pos;
        mp.on = 1;
        zSceneObjHashtableAdd(id, &mp);
    }
    // A null `next` ends the path, with a count and a weight sum of 0.
    void Link(Point* next)
    {
        node = next ? &next->mp : nullptr;
        asset.numPoints = next ? 1 : 0;
        mp.nodes = next ? &node : nullptr;
        mp.node_wt_sum = next ? 1 : 0;
    }
};

// One thief with an animation player whose every state lasts half a
// second.
struct Thief
{
    std::vector<u8> asset;
    zNPCThief npc;
    xMemPool pool{};
    xModelInstance inst{};
    // The model's own matrix, separate from the frame's. Load fills it from the frame once the
    // thief is active.
    xMat4x3 mat = Identity();

    zCompLogicThief* Logic()
    {
        return static_cast<zCompLogicThief*>(static_cast<zICompLogic*>(npc.GetLogicComponent()));
    }
    zICompNPCEntity* Ent() { return npc.GetEntityComponent(); }
    s32 State() { return Logic()->GetCurrentStateEnum(); }
    // The state numbers from the top of the stack down. "10" is the alert (1) over the patrol (0),
    // and "20" the chase (2) over the patrol. It reads clearly as long as the numbers have one
    // digit.
    std::string Stack()
    {
        std::string s;
        for (zCompState* st = Logic()->GetCurrentState(); st; st = st->prevState)
        {
            s += std::to_string(st->stateEnum);
        }
        return s;
    }
    // The cast is unchecked, so the caller must name the class that belongs to the state.
    template <class S>
    S* StateOf(eThiefStates s)
    {
        return static_cast<S*>(Logic()->GetState(s));
    }
    const xVec3& Pos() { return Ent()->GetPosition(); }
    // Gives "(none)" until Load has installed the animation player, which happens after the first
    // update.
    std::string Anim() const
    {
        const xAnimState* s = inst.Anim && inst.Anim->Single ? inst.Anim->Single[0].State : nullptr;
        return s ? s->Name : "(none)";
    }
};

struct ThiefTest : ObjectsTest
{
    Thief thieves[2];
    Point pts[3];
    Point hide[3];
    xGroup group = {};
    AssetBytes groupAsset;
    xAnimTable* table = nullptr;

    zCarryableObject crate{};
    zCarryableObjectAsset crateAsset{};
    xModelInstance crateInst{};
    xMat4x3 crateMat = Identity();
    xEntFrame crateFrame{};

    xEnt player{};
    xEntFrame playerFrame{};
    xVec3 playerPos = {0, 0, -100};
    // The thief's code holds a pointer to this. Tests set it to put the crate in the player's
    // hands, and a tag that lands clears it.
    bool carries = false;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        xMath3Init();
        xAnimInit();
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        // Some reports come once for all thieves, so without this a report made in an earlier test
        // would be missing in a later one.
        zNPCThief_internal::ResetReports();
        EntityPool::Initialize(2);
        LogicPool::Initialize(2);
        SteeringPool::Initialize(2);
        CombatPool::Initialize(2);
        zNPCThief::InitCombatDamage();
        table = zNPCThief::CreateAnimTable(xAnimTableNew("NPC_TYPE_THIEF", 43));
        // Gives each state of the table an empty file of half a second, so states that wait for
        // their animation have a known length: 15 frames of 1/30 s.
        for (xAnimState* s = table->StateList; s; s = s->Next)
        {
            xAnimFile* f = xAnimFileNew(nullptr, "", 0, nullptr);
            f->Duration = 0.5f;
            xAnimTableAddFileID(table, f, s->ID, 0, 0);
        }
        pts[0].Make(0x71, {0, 0, 6});
        pts[1].Make(0x72, {6, 0, 6});
        pts[2].Make(0x73, {6, 0, 0});
        pts[0].Link(&pts[1]);
        pts[1].Link(&pts[2]);
        pts[2].Link(nullptr);
        // The crate: a carryable object whose model and frame share a place.
        crate.id = kCrate;
        crate.baseType = eBaseTypeCarryableObject;
        crate.baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
        crate.carryAsset = &crateAsset;
        crate.model = &crateInst;
        crateInst.Mat = &crateMat;
        crate.frame = &crateFrame;
        PutCrate({10, 0.35f, 0});
        zSceneObjHashtableAdd(kCrate, &crate);
        player.frame = &playerFrame;
        playerFrame.mat = Identity();
        MovePlayer(playerPos);
        // Passes addresses of the fixture's own fields, so later changes are seen without another
        // call. TearDown must take them back.
        zNPCThief_internal::SetPlayer(&player, &carries);
    }
    void TearDown() override
    {
        zNPCThief_internal::SetPlayer(nullptr, nullptr);
        zNPCBase_internal::SetPlayerPosOverride(nullptr);
        CombatPool::DeInitialize();
        SteeringPool::DeInitialize();
        LogicPool::DeInitialize();
        EntityPool::DeInitialize();
        ObjectsTest::TearDown();
    }
    // The crate's place is held in both its model and its frame, and the two must agree.
    void PutCrate(const xVec3& p)
    {
        crateMat.pos = p;
        crateFrame.mat = crateMat;
    }
    // The player's place is held three times: for TimeStep, in the entity's frame and in the
    // override. Tests move the player through here so that the three agree.
    void MovePlayer(const xVec3& p)
    {
        playerPos = p;
        playerFrame.mat.pos = p;
        zNPCBase_internal::SetPlayerPosOverride(&playerPos);
    }
    void SetCarries(bool c) { carries = c; }
    // May be called again in one test: the same group is then built anew over the old one. The
    // objects named by the ids are registered before the call.
    void MakeHideGroup(const std::vector<u32>& ids)
    {
        xGroupAsset a = {Head(kHide, eBaseTypeGroup), u16(ids.size()), 0};
        groupAsset = AssetBytes::Make(a, ids, {});
        xGroupInit(static_cast<void*>(&group), groupAsset.As<void>());
        zSceneObjHashtableAdd(kHide, &group);
        xGroupSetup(&group);
    }
    // Loads and activates thief `i` at `pos` with the given ids.
    std::string Load(s32 i, const xVec3& pos, u32 firstPoint, u32 attractor, u32 hideGroup)
    {
        Thief& t = thieves[i];
        // Thief 0 gets id 0x61 and thief 1 gets 0x62.
        const u32 id = 0x61 + u32(i);
        t.asset = AlarmerAsset(id, pos, 1000.0f, k_ZNPCASSET_SPAWN_AT_RESET, 0x9999);
        t.asset.resize(sizeof(zNPCAssetThief));
        auto* a = reinterpret_cast<zNPCAssetThief*>(t.asset.data());
        a->mibs.dyn.type = xStrHash("Enemy:MIBS:Thief");
        a->mibs.dyn.version = zNPCAssetThief::VERSION;
        a->mibs.ent_asset.base.id = id;
        a->mibs.ent_asset.base.baseType = eBaseTypeNPC;
        a->mibs.ent_asset.pflags = k_XENT_IS_MOVING | k_XENT_HAS_VELOCITY;
        // The three ids the thief reads: its first move point, the object it guards and its group
        // of hide circles. A 0 means it has none.
        a->kindData[0] = firstPoint;
        a->kindData[1] = attractor;
        a->kindData[2] = hideGroup;
        t.npc.Load(eNPCType_Thief, nullptr, &a->mibs, u32(t.asset.size()));
        // Zero time, so the thief is activated exactly at `pos`.
        const std::string said = Printed([&] { t.npc.TimeStep(&playerPos, nullptr, 0.0f); });
        EXPECT_TRUE(t.npc.isActivated());
        // EXPECT records the failure but goes on, and the lines below need the active thief's
        // entity.
        if (!t.npc.isActivated())
        {
            return said;
        }
        t.Ent()->bound.sph.r = 1.0f;
        // The animation player, from here on.
        xAnimPoolInit(&t.pool, 1, 1, 1, 4);
        EXPECT_NE(xAnimPoolAlloc(&t.pool, t.Ent(), table, &t.inst), nullptr);
        // Starts the model where the frame stands, so the two agree when the animation takes over.
        t.mat = *t.Ent()->GetFrameMat();
        t.inst.Mat = &t.mat;
        t.inst.Flags |= ModelInstance_AnimUpdate;
        t.Ent()->model = &t.inst;
        return said;
    }
    std::string Step(s32 i = 0, f32 dt = kDt)
    {
        return Printed([&] {
            // Starts a new combat frame ahead of the NPC's update, as part of each simulated
            // frame.
            zCombatSystemFrameStart();
            thieves[i].npc.TimeStep(&playerPos, nullptr, dt);
        });
    }
    // Tests `done` before each step, so it returns 0 if the condition already holds and `bound` if
    // it is not met. The default of 900 steps is 30 seconds. Callers that ignore the count check
    // the state afterwards.
    s32 StepUntil(const std::function<bool()>& done, s32 bound = 900, s32 i = 0)
    {
        s32 n = 0;
        for (; n < bound && !done(); n++)
        {
            Step(i);
        }
        return n;
    }
    // Distance on the floor; height is left out because the crate may be lying low or riding
    // overhead.
    static f32 Flat(const xVec3& a, const xVec3& b)
    {
        const f32 dx = a.x - b.x, dz = a.z - b.z;
        return std::sqrt(dx * dx + dz * dz);
    }
};

TEST_F(ThiefTest, TheWholeCycleWithAScriptedPlayer)
{
    Load(0, {0, 0, 0}, 0x71, kCrate, 0);
    Thief& t = thieves[0];
    EXPECT_EQ(t.Stack(), "0");
    EXPECT_EQ(t.Logic()->attractor, &crate);
    EXPECT_TRUE(t.Logic()->objectUnderControl);
    // Patrol: along the points at speed 8.
    StepUntil([&] { return t.StateOf<zThiefPatrol>(eThiefState_Patrol)->curPatrolPoint == &pts[1].mp; });
    EXPECT_EQ(t.StateOf<zThiefPatrol>(eThiefState_Patrol)->curPatrolPoint, &pts[1].mp);
    EXPECT_FLOAT_EQ(gThiefSteeringParams.maxSpeed, 8.0f);
    // A hit while patrolling changes nothing.
    t.Logic()->NPCGetsDamage(zCombatDamageInfo{});
    Step();
    EXPECT_EQ(t.Stack(), "0");

    // The player takes the crate: the patrol is pushed under the alert,
    // which stands (friction, no forces) facing the crate.
    SetCarries(true);
    Step();
    EXPECT_FALSE(t.Logic()->objectUnderControl);
    // The first update notices the loss of control and this one shows the alert in place.
    Step();
    EXPECT_EQ(t.Stack(), "10");
    EXPECT_EQ(t.Anim(), "THIEF_L_NOTICE01");
    EXPECT_TRUE(gThiefSteeringParams.frictionOn);
    EXPECT_FALSE(gThiefSteeringParams.seekOn);
    // A pointer to the crate's live position, so the thief keeps facing it if it moves.
    EXPECT_EQ(gThiefSteeringParams.lookPosition, &crateFrame.mat.pos);
    // Braking from the patrol's speed with the friction's force.
    for (s32 i = 0; i < 11; i++)
    {
        Step();
    }
    const xVec3 stood = t.Pos();
    // With the 11 frames before, this makes 13, or 0.43 s, still inside the half-second notice
    // animation. The alert must therefore still be on.
    for (s32 i = 0; i < 2; i++)
    {
        Step();
    }
    EXPECT_EQ(t.State(), eThiefState_Alert);
    EXPECT_LT(Flat(t.Pos(), stood), 0.05f);

    // Then the chase, to the crate in the player's hands, and the tag.
    StepUntil([&] { return t.State() != eThiefState_Alert; });
    EXPECT_EQ(t.Stack(), "20");
    EXPECT_EQ(t.Anim(), "THIEF_L_MOVEALERT01");
    EXPECT_FLOAT_EQ(gThiefSteeringParams.maxSpeed, 12.0f);
    StepUntil([&] { return t.State() != eThiefState_Chase; });
    EXPECT_EQ(t.State(), eThiefState_TagPlayer);
    // The tag starts within 5 units of the crate, with a little room for rounding. The crate has
    // not moved, since the script only says that the player carries it.
    EXPECT_LE(Flat(t.Pos(), crateMat.pos), 5.01f);
    EXPECT_EQ(t.Anim(), "THIEF_L_ATTACK01");
    // A tag that does not land: the attack plays again.
    t.Logic()->NPCGetsDamage(zCombatDamageInfo{});
    StepUntil([&] { return t.inst.Anim->Single[0].Time > 0.4f; });
    // Six frames are 0.2 s, enough to pass the end at 0.5 s from beyond 0.4. A time below 0.3
    // afterwards shows that the animation began again.
    for (s32 i = 0; i < 6; i++)
    {
        Step();
    }
    EXPECT_EQ(t.State(), eThiefState_TagPlayer);
    EXPECT_LT(t.inst.Anim->Single[0].Time, 0.3f);
    // It lands: the player loses the crate, the thief picks it up.
    t.Logic()->NPCGivesDamage(&player, zCombatDamageInfo{});
    StepUntil([&] { return t.State() != eThiefState_TagPlayer; });
    EXPECT_EQ(t.State(), eThiefState_PickUp);
    // The thief took the crate through the pointer given in SetUp.
    EXPECT_FALSE(carries);
    EXPECT_EQ(crate.CarriedBy(), static_cast<xEnt*>(t.Ent()));
    EXPECT_TRUE(t.Logic()->objectUnderControl);
    t.Logic()->NPCGetsDamage(zCombatDamageInfo{}); // nothing while it picks up
    StepUntil([&] { return t.State() != eThiefState_PickUp; });
    EXPECT_EQ(t.State(), eThiefState_RunAway);
    // The crate lay at x 10. The thief lifts it from a stand-off of 1.9 to 2.1, widened here by
    // 0.01 for rounding.
    const f32 d = Flat(t.Pos(), xVec3{10, 0, 0});
    EXPECT_GE(d, 1.89f);
    EXPECT_LE(d, 2.11f);

    // Running: the crate rides over its head, away from the player.
    MovePlayer({crateMat.pos.x - 3.0f, 0, crateMat.pos.z});
    const f32 before = Flat(t.Pos(), playerPos);
    for (s32 i = 0; i < 30; i++)
    {
        Step();
    }
    EXPECT_EQ(t.State(), eThiefState_RunAway);
    EXPECT_GT(Flat(t.Pos(), playerPos), before + 3.0f);
    // The crate is held 1.25 above the thief's position and nearly over it, with the frame
    // following the model.
    EXPECT_NEAR(crateMat.pos.y, t.Pos().y + 1.25f, 0.01f);
    EXPECT_LT(Flat(crateMat.pos, t.Pos()), 0.26f);
    EXPECT_FLOAT_EQ(crateFrame.mat.pos.x, crateMat.pos.x);

    // The player's hit: the crate drops where it is, the thief flees it.
    t.Logic()->NPCGetsDamage(zCombatDamageInfo{});
    Step();
    EXPECT_EQ(t.State(), eThiefState_Drop);
    EXPECT_EQ(crate.CarriedBy(), nullptr);
    EXPECT_FALSE(t.Logic()->objectUnderControl);
    // Come to rest on the thief's own head, it is let go again.
    crate.driver = t.Ent();
    Step();
    EXPECT_EQ(crate.driver, nullptr);
    // A copy, to show later that the crate stays put while the thief flees from it.
    const xVec3 dropped = crateMat.pos;
    const f32 near = Flat(t.Pos(), dropped);
    s32 n = StepUntil([&] { return t.State() != eThiefState_Drop; });
    // The drop lasts one second. The two updates already made in it are not part of `n`, hence the
    // tolerance of 2.5 frames.
    EXPECT_NEAR(n * kDt, 1.0f, 2.5f * kDt);
    EXPECT_EQ(t.State(), eThiefState_Confused);
    EXPECT_GT(Flat(t.Pos(), dropped), near);
    EXPECT_FLOAT_EQ(crateMat.pos.x, dropped.x);
    EXPECT_EQ(t.Anim(), "THIEF_L_STUN01");
    t.Logic()->NPCGetsDamage(zCombatDamageInfo{});
    // Stunned five seconds, then the chase again (the patrol stays below).
    n = StepUntil([&] { return t.State() != eThiefState_Confused; });
    EXPECT_NEAR(n * kDt, 5.0f, 2.5f * kDt);
    // The patrol is still at the bottom of the stack: the states since the alert replaced one
    // another above it.
    EXPECT_EQ(t.Stack(), "20");
    // The crate free on the floor: in reach it is picked up, no tag.
    StepUntil([&] { return t.State() != eThiefState_Chase; });
    // The player no longer carries the crate, so the chase goes straight to the pick-up.
    EXPECT_EQ(t.State(), eThiefState_PickUp);
}

TEST_F(ThiefTest, ACratePutDownBeforeTheThiefArrivesIsPickedUpAndAHomeVisitAlerts)
{
    Load(0, {0, 0, 0}, 0, kCrate, 0);
    Thief& t = thieves[0];
    // Under its control, the player near home alerts nothing.
    MovePlayer({0, 0, 10});
    Step();
    EXPECT_EQ(t.Stack(), "0");
    // Not under control: 40 units from home is not near, 39.9 is.
    t.Logic()->objectUnderControl = 0;
    MovePlayer({0, 0, 40.0f});
    // The distance must be below 40, so exactly 40 does not raise the alert.
    Step();
    EXPECT_EQ(t.Stack(), "0");
    MovePlayer({0, 0, 39.9f});
    Step();
    Step();
    EXPECT_EQ(t.Stack(), "10");
    // The player drops the crate before the chase reaches it.
    SetCarries(true);
    StepUntil([&] { return t.State() == eThiefState_Chase; });
    // Put down while the chase is under way: what the thief does on arrival depends on who holds
    // the crate then, not when the chase began.
    SetCarries(false);
    StepUntil([&] { return t.State() != eThiefState_Chase; });
    EXPECT_EQ(t.State(), eThiefState_PickUp);
}

TEST_F(ThiefTest, DeactivatingAThiefThatCarriesTheCrateDropsItWhereItIs)
{
    // The same thief is loaded again for each state. The chase is the contrast: there the thief is
    // not carrying, so deactivation must not touch the crate.
    for (eThiefStates s : {eThiefState_PickUp, eThiefState_RunAway, eThiefState_Chase})
    {
        Load(0, {0, 0, 0}, 0, kCrate, 0);
        Thief& t = thieves[0];
        t.Logic()->SwitchState(eThiefState_Patrol, s);
        Step();
        ASSERT_EQ(t.State(), s);
        xEnt* carrier = t.Ent();
        // Set by hand, so the crate has this thief as its carrier even in the chase.
        crate.Picked(carrier);
        const xVec3 at = crateMat.pos;
        t.npc.BaseDeactivate();
        if (s == eThiefState_Chase)
        {
            EXPECT_EQ(crate.CarriedBy(), carrier) << s; // not carried: left alone
            // Frees the crate that the chase left with its carrier.
            crate.Picked(nullptr);
        }
        else
        {
            EXPECT_EQ(crate.CarriedBy(), nullptr) << s;
        }
        EXPECT_FLOAT_EQ(crateMat.pos.x, at.x) << s;
        EXPECT_FLOAT_EQ(crateMat.pos.z, at.z) << s;
    }
}

TEST_F(ThiefTest, PathEndsAndIdsThatDoNotResolve)
{
    // No move points: reported, it wanders.
    std::string said = Load(0, {0, 0, 0}, 0, kCrate, 0);
    EXPECT_REPORT(Count(said, "has no movepoints attached to it. He will just wander."), 1u);
    EXPECT_EQ(thieves[0].StateOf<zThiefPatrol>(eThiefState_Patrol)->curPatrolPoint, nullptr);
    // The same thief is loaded again below, so it has to be deactivated first.
    thieves[0].npc.BaseDeactivate();
    // Ids naming the wrong kinds: no path, no attractor.
    said = Load(0, {0, 0, 0}, kCrate, 0x73, 0);
    EXPECT_REPORT(Count(said, "has no movepoints attached to it. He will just wander."), 1u);
    EXPECT_REPORT(Count(said, "has no attractor attached to it. He will just wander."), 1u);
    EXPECT_EQ(thieves[0].Logic()->attractor, nullptr);
    // Without an attractor the patrol never alerts.
    SetCarries(true);
    MovePlayer({0, 0, 1});
    // The player carries, stands near the thief's home, and the object is out of control. Either
    // would alert a thief that has an attractor.
    thieves[0].Logic()->objectUnderControl = 0;
    Step();
    Step();
    EXPECT_EQ(thieves[0].Stack(), "0");
    thieves[0].npc.BaseDeactivate();
    SetCarries(false);

    // At its last point it stays near it, reported once for all thieves.
    pts[2].asset.zoneRadius = 3.0f;
    // Starts 2 units from the last point, inside its zone of 3, with that point as the whole path.
    Load(0, {6, 0, 2}, 0x73, kCrate, 0);
    std::string printed;
    // 150 updates are 5 seconds, time enough to leave the zone if nothing held the thief back.
    for (s32 i = 0; i < 150; i++)
    {
        printed += Step();
        EXPECT_LT(Flat(thieves[0].Pos(), pts[2].asset.pos), 8.0f) << i;
    }
    EXPECT_REPORT(Count(printed, "has arrived its last move point. He will just wander around it."), 1u);
    // Inside the zone its transitions are not tested.
    thieves[0].Logic()->objectUnderControl = 0;
    MovePlayer({6, 0, 0});
    // At the centre of the zone, with the player beside the thief's home and control lost. Outside
    // the zone this would raise the alert.
    thieves[0].Ent()->GetFrameMat()->pos = {6, 0, 0};
    Step();
    Step();
    EXPECT_EQ(thieves[0].Stack(), "0");
}

TEST_F(ThiefTest, HideCirclesFarFromThePlayerOnly)
{
    hide[0].Make(0x91, {20, 0, 0}, -1.0f, 4.0f);
    hide[1].Make(0x92, {0, 0, 30}, -1.0f, 2.0f);
    MakeHideGroup({0x91, 0x92});
    Load(0, {0, 0, 0}, 0, kCrate, kHide);
    zThiefRunAway* run = thieves[0].StateOf<zThiefRunAway>(eThiefState_RunAway);
    ASSERT_EQ(run->FindHideCirclesGroup(&thieves[0].npc), &group);
    // Set by hand because the run-away state is not entered in this test.
    run->hideCirclesGroup = &group;
    struct Case
    {
        xVec3 player;
        bool active;
        xVec3 point;
    };
    // The point lies on the circle, straight away from the player. From (0, -10), the way to the
    // circle at (20, 0) is (20, 10) with length 22.36, so a radius of 4 gives about (23.58, 1.79).
    // In the second case the first far point is (24, 0), 10 from the player and so refused. The
    // other circle gives about (-0.85, 31.81).
    const Case cases[] = {
        // The far side of the nearer circle.
        {{0, 0, -10}, true, {20.0f + 4.0f * 20.0f / std::sqrt(500.0f), 0, 4.0f * 10.0f / std::sqrt(500.0f)}},
        // Near the first circle: its far point lies within 15, the other wins.
        {{14, 0, 0},
         true,
         {0.0f + 2.0f * -14.0f / std::sqrt(14.0f * 14.0f + 900.0f), 0,
          30.0f + 2.0f * 30.0f / std::sqrt(14.0f * 14.0f + 900.0f)}},
    };
    for (const Case& c : cases)
    {
        MovePlayer(c.player);
        run->UpdateHidePoint(&thieves[0].npc);
        EXPECT_EQ(run->hidingPointActive != 0, c.active);
        EXPECT_NEAR(run->currentHidePoint.x, c.point.x, 0.001f);
        EXPECT_NEAR(run->currentHidePoint.z, c.point.z, 0.001f);
    }
    // A lone circle whose far point is within 15 is never chosen.
    hide[1].asset.pos = {18, 0, 0};
    MovePlayer({12, 0, 0});
    // The far points are now at x 24 and x 20, which is 12 and 8 from the player. Both are inside
    // 15, so no hiding point is left.
    run->UpdateHidePoint(&thieves[0].npc);
    EXPECT_FALSE(run->hidingPointActive);
    // Bad groups: refused with their reports.
    MakeHideGroup({0x91, kCrate});
    std::string said = Printed([&] { EXPECT_EQ(run->FindHideCirclesGroup(&thieves[0].npc), nullptr); });
    EXPECT_REPORT(Count(said, "contains a non move point."), 1u);
    // A fresh state, so that nothing set on `run` can answer in its place.
    zThiefRunAway other;
    other.stateMachine = thieves[0].Logic();
    // Writes into the loaded asset, where the state looks up the id. 0x71 is registered, but as a
    // move point and not a group.
    reinterpret_cast<zNPCAssetThief*>(thieves[0].asset.data())->kindData[2] = 0x71;
    said = Printed([&] { EXPECT_EQ(other.FindHideCirclesGroup(&thieves[0].npc), nullptr); });
    EXPECT_REPORT(Count(said, "is not valid! Ignoring it."), 1u);
    reinterpret_cast<zNPCAssetThief*>(thieves[0].asset.data())->kindData[2] = 0;
    said = Printed([&] { EXPECT_EQ(other.FindHideCirclesGroup(&thieves[0].npc), nullptr); });
    EXPECT_REPORT(Count(said, "has no hideCirclesGroup attached to it."), 1u);
}

TEST_F(ThiefTest, AfterTwentySecondsOfRunningTheSpeedIsSixUntilThePlayerComesNear)
{
    Load(0, {0, 0, 0}, 0, kCrate, 0);
    Thief& t = thieves[0];
    MovePlayer({0, 0, -200});
    t.Logic()->SwitchState(eThiefState_Patrol, eThiefState_RunAway);
    Step();
    ASSERT_EQ(t.State(), eThiefState_RunAway);
    zThiefRunAway* run = t.StateOf<zThiefRunAway>(eThiefState_RunAway);
    EXPECT_FLOAT_EQ(gThiefSteeringParams.maxSpeed, 12.0f);
    // 630 updates are 21 seconds, one more than the first burst of 20.
    for (s32 i = 0; i < 30 * 21; i++)
    {
        Step(0);
    }
    EXPECT_GT(run->burstTimer, 20.0f);
    EXPECT_FLOAT_EQ(gThiefSteeringParams.maxSpeed, 6.0f);
    // The player closes within 15: a new five-second burst at 12.
    MovePlayer({t.Pos().x + 14.0f, 0, t.Pos().z});
    Step();
    EXPECT_FLOAT_EQ(gThiefSteeringParams.maxSpeed, 12.0f);
    // The timer started over, so the new burst is counted from the moment the player came near.
    EXPECT_LT(run->burstTimer, 0.1f);
    MovePlayer({0, 0, -400});
    // 153 updates are 5.1 seconds, just past the shorter burst.
    for (s32 i = 0; i < 30 * 5 + 3; i++)
    {
        Step();
    }
    EXPECT_FLOAT_EQ(gThiefSteeringParams.maxSpeed, 6.0f);
}

TEST_F(ThiefTest, TheLiftTurnsTheCrateUprightTheShortWayAndTheStandOffHolds)
{
    Load(0, {0, 0, 0}, 0, kCrate, 0);
    Thief& t = thieves[0];
    zThiefPickUp* up = t.StateOf<zThiefPickUp>(eThiefState_PickUp);
    // A second angle of 3.5 goes to 2 pi, -3.5 to -2 pi, 1 to 0.
    for (f32 a : {3.5f, -3.5f, 1.0f})
    {
        // The lift is driven directly, without entering the state, so its starting angles, place
        // and time are set here.
        up->initialObjEuler = {0.25f, a, 0.0f};
        up->initialObjPos = {1, 0, 1};
        up->interpolationTime = 0.0f;
        EXPECT_FALSE(up->PickUpObj(&t.npc, 0.2f)); // half-way
        // The nearest full turn on the same side: 3.5 is closer to 6.28 than to 0, so it turns on
        // by 2.78 instead of back by 3.5.
        const f32 target = a > xPI ? 6.2831853f : (a < -xPI ? -6.2831853f : 0.0f);
        xMat3x3 want;
        // Half-way through the lift, 3.5 has become 3.5 + 2.78 / 2, about 4.89. The first angle of
        // 0.25 is kept.
        const xVec3 e = {0.25f, a + (target - a) * 0.5f, 0.0f};
        xMat3x3Euler(&want, &e);
        EXPECT_NEAR(crateMat.at.x, want.at.x, 0.001f) << a;
        EXPECT_NEAR(crateMat.at.y, want.at.y, 0.001f) << a;
        EXPECT_NEAR(crateMat.up.y, want.up.y, 0.001f) << a;
        // At exactly 0.4 s the lift is not yet done; the time must go past it.
        EXPECT_FALSE(up->PickUpObj(&t.npc, 0.2f)); // exactly 0.4 s
        EXPECT_TRUE(up->PickUpObj(&t.npc, 0.01f));
        EXPECT_NEAR(crateMat.pos.y, 1.25f, 0.001f);
    }
    // The stand-off: from too near and too far, to within 1.9 to 2.1.
    struct Case
    {
        f32 from;
        f32 dt;
        f32 after;
    };
    // The thief steps at 12 units a second, 0.4 in one frame: 1.0 becomes 1.4 and 5.0 becomes 4.6.
    // With a `dt` of 0.1 the step of 1.2 would overshoot, so it is cut to end at 2.0. Inside 1.9
    // to 2.1 it does not move.
    const Case cases[] = {{1.0f, kDt, 1.4f}, {1.8f, 0.1f, 2.0f},  {3.0f, 0.1f, 2.0f},
                          {5.0f, kDt, 4.6f}, {1.95f, kDt, 1.95f}, {2.05f, kDt, 2.05f}};
    for (const Case& c : cases)
    {
        PutCrate({0, 0.35f, 0});
        t.Ent()->GetFrameMat()->pos = {0, 0, -c.from};
        t.Ent()->SetFrameFromYaw(0.0f); // facing the crate
        const bool ready = up->MoveThiefForPickup(&t.npc, c.dt);
        EXPECT_NEAR(Flat(t.Pos(), crateMat.pos), c.after, 0.001f) << c.from;
        // Ready means it stood in the band before the call. Arriving does not count: from 1.8 it
        // lands on 2.0 and still returns false.
        EXPECT_EQ(ready, c.after >= 1.9f && c.after <= 2.1f && c.from >= 1.9f && c.from <= 2.1f) << c.from;
    }
}

TEST_F(ThiefTest, TwoThievesShareOneSteeringRecordAndTheTypesTables)
{
    Load(0, {0, 0, 0}, 0x71, kCrate, 0);
    Load(1, {-50, 0, 0}, 0x71, kCrate, 0);
    auto* s0 = static_cast<zCompSteeringBasic*>(thieves[0].npc.GetSteeringComponent());
    auto* s1 = static_cast<zCompSteeringBasic*>(thieves[1].npc.GetSteeringComponent());
    EXPECT_EQ(s0->Params(), &gThiefSteeringParams);
    EXPECT_EQ(s1->Params(), &gThiefSteeringParams);
    // One goes into the chase: the other, still patrolling, steers with
    // the chase's values until its own next state.
    thieves[0].Logic()->SwitchState(eThiefState_Patrol, eThiefState_Chase);
    Step(0);
    Step(1);
    EXPECT_EQ(thieves[1].State(), eThiefState_Patrol);
    // Thief 1 has not changed state, yet it steers at 12 instead of the patrol's 8: the record is
    // shared, and whichever thief enters a state last sets it.
    EXPECT_FLOAT_EQ(s1->Params()->maxSpeed, 12.0f);
    EXPECT_FLOAT_EQ(s1->Params()->seekMultiplier, 4.0f);

    // The type's records.
    EXPECT_FLOAT_EQ(gThiefEntParameters.boundScale, 0.5f);
    EXPECT_EQ(gThiefCombatParams.hierarchy, sThiefCharacterBounds);
    EXPECT_FLOAT_EQ(gThiefCombatParams.masterRadius, 2.0f);
    EXPECT_EQ(gThiefCombatParams.attackTableStates, &sThiefCombatAttack);
    EXPECT_EQ(gThiefCombatParams.stateCount, 1);
    EXPECT_EQ(gThiefCombatParams.hitPoints, 100);
    EXPECT_EQ(sThiefCharacterBounds[7].bone, 8);
    EXPECT_EQ(sThiefCharacterBounds[8].bone, -2);
    // The attack is tied to its animation by the hash of the name, so the two must be renamed
    // together.
    EXPECT_EQ(sThiefCombatAttack.state, xStrHash("THIEF_L_ATTACK01"));
    EXPECT_EQ(sThiefCombatAttack.hitBones[0].bone, 8);
    EXPECT_EQ(sThiefCombatAttack.hitBones[1].bone, k_ZCOMBAT_NO_BONE);
    EXPECT_EQ(sThiefCombatAttack.source, zHS_KNOCKBACK);
    EXPECT_FLOAT_EQ(sThiefCombatAttack.attackEnd, 10.0f);
    EXPECT_FLOAT_EQ(sThiefCombatAttack.velocityAway, 10.0f);
    EXPECT_EQ(xAnimTableGetState(table, "THIEF_L_ATTACK01")->UserFlags, 0x04000000u);
    EXPECT_EQ(xAnimTableGetState(table, "THIEF_L_ATTACK01")->Flags, 0u);
    EXPECT_EQ(xAnimTableGetState(table, "THIEF_L_NOTICE01")->Flags, 0u);
    EXPECT_EQ(xAnimTableGetState(table, "THIEF_L_STUN01")->Flags, 0x10u);
    EXPECT_NE(xAnimTableGetState(table, "ERROR"), nullptr);
    // The type table must lead to the same functions that the fixture calls directly.
    const zNPCTypesTable* row = zNPCTypes_GetTableEntry(eNPCType_Thief);
    EXPECT_EQ(row->createAnimTableFunction, zNPCThief::CreateAnimTable);
    EXPECT_EQ(row->combatDamageInitFunction, zNPCThief::InitCombatDamage);
    EXPECT_EQ(row->addDebugTweaksFunction, zNPCThief::AddTweaks);
}

TEST_F(ThiefTest, StopNPCBrakesAgainstLastFramesVelocity)
{
    Load(0, {0, 0, 0}, 0, kCrate, 0);
    Thief& t = thieves[0];
    struct Case
    {
        f32 dt;
        f32 speed;
    };
    // The speed is 10 and the brake takes 20 * dt: 12 at 0.6 s, which stops at 0 without
    // reversing, 5 at 0.25 s, which leaves 5, and exactly 10 at 0.5 s.
    for (const Case& c : {Case{0.6f, 0.0f}, Case{0.25f, 5.0f}, Case{0.5f, 0.0f}})
    {
        // Set anew for each case, since StopNPC writes the velocity.
        t.Ent()->GetFrame()->oldvel = {6.0f, 0.0f, 8.0f};
        t.Ent()->GetFrame()->vel = {6.0f, 0.0f, 8.0f};
        t.Logic()->StopNPC(20.0f, c.dt);
        const xVec3 v = t.Ent()->GetVelocity();
        EXPECT_NEAR(std::sqrt(v.length2()), c.speed, 0.0001f) << c.dt;
        if (c.speed > 0.0f)
        {
            // Braking shortens the velocity but keeps its direction, (0.6, 0, 0.8). The
            // acceleration in z is -20 * 0.8 = -16.
            EXPECT_NEAR(v.x / c.speed, 0.6f, 0.0001f);
            EXPECT_NEAR(t.Logic()->acc.z, -16.0f, 0.0001f);
        }
    }
    // At rest nothing happens.
    t.Ent()->GetFrame()->oldvel = {0.0f, 0.0f, 0.0f};
    t.Ent()->GetFrame()->vel = {1.0f, 0.0f, 0.0f};
    // The speed is judged by `oldvel`. With that at zero there is no direction to brake in, so the
    // current velocity of 1 is left as it is.
    t.Logic()->StopNPC(20.0f, 0.1f);
    EXPECT_FLOAT_EQ(t.Ent()->GetVelocity().x, 1.0f);
}
} // namespace
