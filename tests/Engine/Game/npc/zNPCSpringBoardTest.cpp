// The springboard NPC: the player's ranges at exactly 10 and 15, the top
// face landing test (states, faces, tilt, height), the launch velocity and
// the launch state, the patrol along its points and back to the first
// after an encounter, braking, and the player's helpers reaching it.

#include "DevReports.h"
#include "LogicFixture.h"
#include "NPCTestSupport.h"
#include "xAnim.h"
#include "xBound.h"
#include "xMat.h"
#include "xMath3.h"
#include "xMovePoint.h"
#include "zBase.h"
#include "zCompSteeringBasic.h"
#include "zComponentPool.h"
#include "zICompNPCEntity.h"
#include "zINPC.h"
#include "zMeshNavigation.h"
#include "zNPCSpringBoard.h"

#include <cmath>

using namespace npctest;

namespace
{
// SetUp opens these three pools before a test loads its NPC, and TearDown closes them in the
// opposite order.
typedef zComponentPool<zCompLogicSpringBoard, zICompLogic, zNPCBase> LogicPool;
typedef zComponentPool<zICompNPCEntity, zICompNPCEntity, zNPCBase> EntityPool;
typedef zComponentPool<zCompSteeringBasic, zICompSteering, zNPCBase> SteeringPool;

// The asset, the runtime point and its one-entry link array live together, and `mp` points back
// into its own Point. Once Make or Link has run, a Point must therefore stay at its address;
// copying one would leave pointers into the old object.
struct Point
{
    xMovePointAsset asset = {};
    xMovePoint mp = {};
    xMovePoint* node = nullptr;

    void Make(u32 id, const xVec3& pos)
    {
        asset.base.id = id;
        asset.base.baseType = eBaseTypeMovePoint;
        asset.pos = pos;
        asset.on = 1;
        asset.wt = 1;
        mp.id = id;
        mp.baseType = eBaseTypeMovePoint;
        mp.baseFlags = k_XBASE_ENABLED;
        mp.asset = &asset;
        // The position is shared with the asset, not copied, so a later write to `asset.pos` moves
        // the point.
        mp.pos = &asset.pos;
        mp.on = 1;
        zSceneObjHashtableAdd(id, &mp);
    }
    // A null `next` makes this the end of the path: no nodes, a count of 0 and a weight sum of 0.
    // Otherwise the sum of 1 matches the weight of 1 that Make gives the next point.
    void Link(Point* next)
    {
        node = next ? &next->mp : nullptr;
        asset.numPoints = next ? 1 : 0;
        mp.nodes = next ? &node : nullptr;
        mp.node_wt_sum = next ? 1 : 0;
    }
};

struct SpringBoardTest : ObjectsTest
{
    // Declared before the NPC, so the bytes that Load hands over are destroyed after it.
    std::vector<u8> asset;
    zNPCSpringBoard npc;
    Point pts[2];
    // Starts 30 away, well outside the 10 that stops the patrol, so the first update leaves a
    // loaded NPC patrolling.
    xVec3 player = {0, 0, 30};

    void SetUp() override
    {
        ObjectsTest::SetUp();
        xMath3Init();
        xAnimInit();
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        EntityPool::Initialize(2);
        LogicPool::Initialize(2);
        SteeringPool::Initialize(2);
        pts[0].Make(0x81, {0, 0, 8});
        pts[1].Make(0x82, {8, 0, 8});
        pts[0].Link(&pts[1]);
        pts[1].Link(nullptr);
        zNPCBase_internal::SetPlayerPosOverride(&player);
    }
    void TearDown() override
    {
        zNPCBase_internal::SetPlayerPosOverride(nullptr);
        SteeringPool::DeInitialize();
        LogicPool::DeInitialize();
        EntityPool::DeInitialize();
        ObjectsTest::TearDown();
    }
    // Reshapes the alarmer's asset into a springboard's, loads it and runs one update of zero
    // length, which activates the NPC without moving it. Returns what that update printed. A
    // `firstMovePoint` of 0 means no path.
    std::string Load(u32 firstMovePoint = 0x81)
    {
        asset = AlarmerAsset(0x80, {0, 0, 0}, 1000.0f, k_ZNPCASSET_SPAWN_AT_RESET, 0x9999);
        asset.resize(sizeof(zNPCAssetSpringBoard));
        // Taken after the resize, because growing the vector may move its bytes.
        auto* a = reinterpret_cast<zNPCAssetSpringBoard*>(asset.data());
        a->mibs.dyn.type = xStrHash("Enemy:MIBS:SpringBoard");
        a->mibs.dyn.version = zNPCAssetSpringBoard::VERSION;
        a->mibs.ent_asset.base.id = 0x80;
        a->mibs.ent_asset.base.baseType = eBaseTypeNPC;
        a->mibs.ent_asset.pflags = k_XENT_IS_MOVING | k_XENT_HAS_VELOCITY;
        a->kindData[0] = firstMovePoint;
        npc.Load(eNPCType_SpringBoard, nullptr, &a->mibs, u32(asset.size()));
        const xVec3 near = {0, 0, 0};
        return Printed([&] { npc.TimeStep(&near, nullptr, 0.0f); });
    }
    zCompLogicSpringBoard* Logic() { return static_cast<zCompLogicSpringBoard*>(npc.GetLogicComponent()); }
    s32 State() { return Logic()->GetCurrentStateEnum(); }
    // The range tests pass a `dt` of 0 so that nothing moves and the distance stays exactly as
    // set. What the update prints is dropped; a test that needs the text calls TimeStep itself.
    void Step(f32 dt = 1.0f / 30.0f)
    {
        zNPCBase_internal::SetPlayerPosOverride(&player); // a copy: taken again each step
        const xVec3 near = {0, 0, 0};
        Printed([&] { npc.TimeStep(&near, nullptr, dt); });
    }
    // Switches to `state` with the player where none of its tests fires:
    // near an idle springboard, far from one on patrol.
    void GoTo(s32 state)
    {
        const xVec3 at = npc.GetEntityComponent()->GetPosition();
        // 12 is short of the 15 that ends the idle, and 30 is beyond the 10 that stops the patrol.
        player = {at.x, at.y, at.z + (state == eSpringBoardState_Idle ? 12.0f : 30.0f)};
        // SwitchState only asks for the change; the update in the Step that follows carries it
        // out.
        Logic()->SwitchState(State(), state);
        Step(0.0f);
        // A failed ASSERT leaves this helper, not the test that called it, so the test's later
        // lines still run.
        ASSERT_EQ(State(), state);
    }
    // The NPC's box: a unit cube on the frame, its top at y 1 (plus the
    // frame's height).
    void Box()
    {
        zICompNPCEntity* e = npc.GetEntityComponent();
        e->bound.type = k_XBOUNDTYPE_OBB;
        // The box uses the frame's own matrix, so it follows the NPC, and the corners below are in
        // the frame's space.
        e->bound.mat = e->GetFrameMat();
        e->bound.box.box.upper = {0.5f, 1.0f, 0.5f};
        e->bound.box.box.lower = {-0.5f, 0.0f, -0.5f};
    }
};

TEST_F(SpringBoardTest, ThePlayerAtExactlyTenStopsThePatrolAndAtFifteenEndsTheIdle)
{
    Load();
    ASSERT_TRUE(npc.isActivated());
    ASSERT_TRUE(npc.isActivated());
    ASSERT_NE(npc.GetSteeringComponent(), nullptr);
    EXPECT_EQ(State(), eSpringBoardState_Patrol);
    EXPECT_EQ(gSpringBoardEntParameters.useBoundingBox, 1);
    EXPECT_FLOAT_EQ(gSpringBoardPatrolSteeringParams.maxSpeed, 6.0f);
    EXPECT_FLOAT_EQ(gSpringBoardPatrolSteeringParams.seekMultiplier, 3.2f);
    const xVec3 at = npc.GetEntityComponent()->GetPosition();
    player = {at.x + 10.001f, at.y, at.z};
    Step(0.0f);
    EXPECT_EQ(State(), eSpringBoardState_Patrol);
    // The offsets 6 and 8 give sqrt(36 + 64) = 10, so height counts towards the range and the
    // limit itself is inside it.
    player = {at.x, at.y + 6.0f, at.z + 8.0f}; // 10 in three dimensions
    Step(0.0f);
    Step(0.0f);
    EXPECT_EQ(State(), eSpringBoardState_TurnAround);

    GoTo(eSpringBoardState_Idle);
    const xVec3 here = npc.GetEntityComponent()->GetPosition();
    // Both distances would leave an idle springboard idle: the 10 that stops the patrol has no say
    // here. The gap between 10 and 15 keeps a player who stands near one limit from flipping the
    // state back and forth.
    for (f32 d : {10.0f, 14.99f})
    {
        player = {here.x + d, here.y, here.z};
        Step(0.0f);
        Step(0.0f);
        EXPECT_EQ(State(), eSpringBoardState_Idle) << d;
    }
    player = {here.x + 15.0f, here.y, here.z};
    Step(0.0f);
    Step(0.0f);
    EXPECT_EQ(State(), eSpringBoardState_GoToPatrol);
}

TEST_F(SpringBoardTest, OnlyALandingOnTheTopFaceWhileIdleOrBouncingIsAnInteraction)
{
    Load();
    ASSERT_TRUE(npc.isActivated());
    Box();
    const xVec3 p = npc.GetEntityComponent()->GetPosition();
    SphereCollisionResults r = {};
    // Builds a contact slightly off the box's centre, `above` units over the top face at p.y + 1,
    // and asks the logic whether it is a landing. `r` is shared between calls, but the three
    // fields that vary are written anew.
    auto check = [&](xVec3 normal, f32 above, s32 sphere = 0) {
        r.normal = normal;
        r.contact = {p.x + 0.1f, p.y + 1.0f + above, p.z};
        r.sphereIndex = sphere;
        return Logic()->InteractionCheck(r);
    };
    const xVec3 up = {0, 1, 0};
    // The contact is a perfect landing, so a refusal here can come only from the state.
    for (s32 s : {eSpringBoardState_Patrol, eSpringBoardState_TurnAround, eSpringBoardState_GoToPatrol})
    {
        GoTo(s);
        EXPECT_FALSE(check(up, 0.0f)) << s;
    }
    GoTo(eSpringBoardState_Idle);
    // Completes a unit normal whose y is exactly 0.7: sqrt(1 - 0.49) is about 0.714. That tilt is
    // still accepted, while 0.69 in the next case is not.
    const f32 side = std::sqrt(1.0f - 0.7f * 0.7f);
    struct Case
    {
        xVec3 normal;
        f32 above;
        s32 sphere;
        bool want;
    } cases[] = {
        {up, 0.0f, 0, true},
        {up, 0.0f, 1, false},             // not the first sphere
        {{1, 0, 0}, 0.0f, 0, false},      // a side face
        {{side, 0.7f, 0}, 0.0f, 0, true}, // exactly 0.7
        {{0.72f, 0.69f, 0}, 0.0f, 0, false},
        {up, 0.049f, 0, true},
        {up, 0.0502f, 0, false}, // 0.05 past the plane, over float rounding
        {up, -0.0502f, 0, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(check(c.normal, c.above, c.sphere), c.want)
            << c.normal.x << "," << c.normal.y << " " << c.above << " " << c.sphere;
    }
    // Bouncing: still a landing.
    Logic()->Launch();
    // Launch asks for the state; this update enters it.
    Step(0.0f);
    EXPECT_EQ(State(), eSpringBoardState_Launch);
    EXPECT_TRUE(check(up, 0.0f));
    // A box without its matrix is no box: reported, refused.
    npc.GetEntityComponent()->bound.type = k_XBOUNDTYPE_SPHERE;
    // This is the same contact that was accepted just above, so the changed bound type alone
    // causes the refusal.
    const std::string out = Printed([&] { EXPECT_FALSE(check(up, 0.0f)); });
    EXPECT_REPORT(Count(out, "SpringBoard type NPC needs to have a OBB bounding box?"), 1u);
}

TEST_F(SpringBoardTest, TheLaunchGoesStraightUpAndStacksTheBounceOnceOverTheIdle)
{
    Load();
    ASSERT_TRUE(npc.isActivated());
    // Turned away from yaw 0, to show that the launch does not depend on where the springboard
    // faces.
    npc.GetEntityComponent()->SetFrameFromYaw(1.0f);
    // Starts at ones so that the zeros expected in x and z prove they were written.
    xVec3 v = {1, 1, 1};
    Logic()->GetLaunchVelocity(v);
    EXPECT_FLOAT_EQ(v.x, 0.0f);
    EXPECT_FLOAT_EQ(v.y, 30.0f);
    EXPECT_FLOAT_EQ(v.z, 0.0f);

    GoTo(eSpringBoardState_Idle);
    Logic()->Launch();
    Step(0.0f);
    EXPECT_EQ(State(), eSpringBoardState_Launch);
    // The launch state lies on top of the idle instead of replacing it, so `prevState` leads back
    // to the state to resume.
    ASSERT_NE(Logic()->GetCurrentState()->prevState, nullptr);
    EXPECT_EQ(Logic()->GetCurrentState()->prevState->stateEnum, eSpringBoardState_Idle);
    // A second launch while bouncing is refused; the stack stays.
    Printed([&] { Logic()->Launch(); });
    Step(0.0f);
    EXPECT_EQ(State(), eSpringBoardState_Launch);
    EXPECT_EQ(Logic()->GetCurrentState()->prevState->stateEnum, eSpringBoardState_Idle);
    // Nothing lies below the idle: GoTo replaced the patrol, and the refused launch added no
    // further level.
    EXPECT_EQ(Logic()->GetCurrentState()->prevState->prevState, nullptr);

    // The player's helpers reach the logic through the NPC's entity.
    xEnt* ent = npc.GetEntityComponent();
    EXPECT_TRUE(zINPC::IsSpringboardNPC(ent));
    EXPECT_FALSE(zINPC::PushOffPlayer(ent));
    xVec3 w = {};
    zINPC::SpringboardLaunchVelocity(ent, w);
    EXPECT_FLOAT_EQ(w.y, 30.0f);
}

TEST_F(SpringBoardTest, ThePatrolWalksItsPointsAndStartsAgainFromTheFirstAfterAnEncounter)
{
    Load();
    ASSERT_TRUE(npc.isActivated());
    // The pointer is fetched once and read after several state changes, since the logic keeps the
    // same state object throughout.
    auto* patrol = static_cast<zSpringBoardPatrol*>(Logic()->GetState(eSpringBoardState_Patrol));
    EXPECT_EQ(patrol->curPatrolPoint, &pts[0].mp);
    // Within 5 of the first point: on to the second.
    npc.GetEntityComponent()->GetFrameMat()->pos = {0, 0, 4};
    // The frame stands at z 4 and the point at z 8, so they are 4 apart, inside the 5 that counts
    // as arrival.
    Step();
    EXPECT_EQ(patrol->curPatrolPoint, &pts[1].mp);
    // At the last point: reported once, it keeps seeking it.
    npc.GetEntityComponent()->GetFrameMat()->pos = {8, 0, 6};
    std::string out;
    for (int i = 0; i < 3; i++)
    {
        // Calls TimeStep directly because Step would drop the text. The three updates run 2 units
        // from the last point, yet the report must come once.
        out += Printed([&] { npc.TimeStep(&pts[1].asset.pos, nullptr, 1.0f / 30.0f); });
    }
    EXPECT_EQ(patrol->curPatrolPoint, &pts[1].mp);
    EXPECT_REPORT(Count(out, "nextPatrolPoint"), 1u);

    // An encounter and back: the first point again.
    GoTo(eSpringBoardState_TurnAround);
    GoTo(eSpringBoardState_Idle);
    GoTo(eSpringBoardState_GoToPatrol);
    GoTo(eSpringBoardState_Patrol);
    // Entering the patrol goes back to the first point although the second was current. The NPC is
    // still about 8 units from the first, beyond the arrival distance of 5, so it has not moved on
    // already.
    EXPECT_EQ(patrol->curPatrolPoint, &pts[0].mp);
}

TEST_F(SpringBoardTest, WithoutMovePointsItIsReportedAndWanders)
{
    const std::string out = Load(0);
    EXPECT_REPORT(Count(out, "has no movepoints attached to it. He will just wander."), 1u);
    EXPECT_EQ(static_cast<zSpringBoardPatrol*>(Logic()->GetState(eSpringBoardState_Patrol))->curPatrolPoint, nullptr);
    // Having no point is not an error state: the NPC stays in the patrol with a null
    // `curPatrolPoint`.
    EXPECT_EQ(State(), eSpringBoardState_Patrol);
}

TEST_F(SpringBoardTest, BrakingTakesTheLastVelocityDownAtTheDecelerationOrStopsIt)
{
    Load();
    ASSERT_TRUE(npc.isActivated());
    xEntFrame* f = npc.GetEntityComponent()->GetFrame();
    f->oldvel = {3, 0, 4}; // speed 5
    // The brake removes 20 * 0.1 = 2 from the speed of 5 along its direction (0.6, 0, 0.8), which
    // takes off 1.2 and 1.6. The acceleration is -20 along that direction: -12 and -16.
    Logic()->StopNPC(20.0f, 0.1f);
    EXPECT_NEAR(f->vel.x, 3.0f - 1.2f, 1e-5f);
    EXPECT_NEAR(f->vel.z, 4.0f - 1.6f, 1e-5f);
    EXPECT_NEAR(Logic()->acc.x, -12.0f, 1e-5f);
    EXPECT_NEAR(Logic()->oldAcc.z, -16.0f, 1e-5f);
    f->oldvel = {1, 0, 0}; // stops within the frame
    // The brake could remove 2 but the speed is 1, so the velocity stops at zero instead of
    // reversing, and the acceleration left by the first call is cleared.
    Logic()->StopNPC(20.0f, 0.1f);
    EXPECT_FLOAT_EQ(f->vel.x, 0.0f);
    EXPECT_FLOAT_EQ(Logic()->acc.x, 0.0f);
}
} // namespace
