// The simpleton: walking to a point and along a path with its steering,
// the shared speed record, arrival on the plane within the bound, stop,
// pause and unpause in each state, a patrol sent during a walk, and the
// animation events' checks of the list entry.

#include "DevReports.h"
#include "LogicFixture.h"
#include "NPCTestSupport.h"
#include "xAnim.h"
#include "xEvent.h"
#include "xMath3.h"
#include "xMovePoint.h"
#include "zAnimList.h"
#include "zBase.h"
#include "zCompSteeringBasic.h"
#include "zComponentPool.h"
#include "zICompNPCEntity.h"
#include "zNPCSimpleton.h"

#include <cmath>
#include <functional>

using namespace npctest;

namespace
{
typedef zComponentPool<zCompLogicSimpleton, zICompLogic, zNPCBase> LogicPool;
typedef zComponentPool<zICompNPCEntity, zICompNPCEntity, zNPCBase> EntityPool;
typedef zComponentPool<zCompSteeringBasic, zICompSteering, zNPCBase> SteeringPool;

// Ids of the points in the order they were reached. It is global because PointEvent is a plain
// function and cannot reach the fixture; SetUp empties it.
std::vector<u32> gArrived;
s32 PointEvent(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    if (event == eEventArrive)
    {
        gArrived.push_back(to->id);
    }
    return 1;
}

// Its pointers lead into the object itself, so it must stay in place once it is set up. A test can
// move the point by editing asset.pos, since mp.pos points there.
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
        mp.eventFunc = PointEvent;
        mp.asset = &asset;
        mp.pos = &asset.pos;
        mp.on = 1;
    }
    void Link(Point* next)
    {
        node = next ? &next->mp : nullptr;
        asset.numPoints = next ? 1 : 0;
        mp.nodes = next ? &node : nullptr;
        mp.node_wt_sum = next ? 1 : 0;
    }
};

struct SimpletonTest : ObjectsTest
{
    std::vector<u8> asset;
    zNPCSimpleton npc;
    zNPCSimpleton other;
    Point pts[3];

    void SetUp() override
    {
        ObjectsTest::SetUp();
        xMath3Init();
        xAnimInit();
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        gArrived.clear();
        EntityPool::Initialize(2);
        LogicPool::Initialize(2);
        SteeringPool::Initialize(2);
        // An open path of two legs of 6 units each. The third point has no successor, so a patrol
        // comes to an end there.
        pts[0].Make(0x71, {0, 0, 6});
        pts[1].Make(0x72, {6, 0, 6});
        pts[2].Make(0x73, {6, 0, 0});
        pts[0].Link(&pts[1]);
        pts[1].Link(&pts[2]);
        pts[2].Link(nullptr);
    }
    void TearDown() override
    {
        SteeringPool::DeInitialize();
        LogicPool::DeInitialize();
        EntityPool::DeInitialize();
        ObjectsTest::TearDown();
    }
    void Load(zNPCSimpleton& n, u32 id)
    {
        asset = AlarmerAsset(id, {0, 0, 0}, 1000.0f, k_ZNPCASSET_SPAWN_AT_RESET, 0x9999);
        auto* a = reinterpret_cast<zNPCAssetMIBS*>(asset.data());
        a->dyn.type = xStrHash("Enemy:MIBS:Simpleton");
        a->dyn.version = zNPCAssetSimpleton::VERSION;
        a->ent_asset.base.id = id;
        a->ent_asset.base.baseType = eBaseTypeNPC;
        a->ent_asset.pflags = k_XENT_IS_MOVING | k_XENT_HAS_VELOCITY;
        asset.resize(sizeof(zNPCAssetSimpleton));
        n.Load(eNPCType_Simpleton, nullptr, a, u32(asset.size()));
        const xVec3 near = {0, 0, 0};
        Printed([&] { n.TimeStep(&near, nullptr, 0.0f); });
        // On failure this leaves Load but not the test that called it. The macro also needs a
        // function returning void, so Load cannot return the printed text.
        ASSERT_TRUE(n.isActivated());
        // Sent after the activation, since the logic component is there by then. The bound sets
        // how near counts as arrived: 1 here, raised to 2 in the arrival test.
        Send(n, eEventSetBoundSize, {1.0f});
    }
    zCompLogicSimpleton* Logic(zNPCSimpleton& n) { return static_cast<zCompLogicSimpleton*>(n.GetLogicComponent()); }
    s32 State(zNPCSimpleton& n) { return Logic(n)->GetCurrentStateEnum(); }
    // Lists the states from the top down: "21" is the patrol (2) over idle (1), and "01" is the
    // walk (0) over idle.
    std::string Stack(zNPCSimpleton& n)
    {
        std::string s;
        for (zCompState* st = Logic(n)->GetCurrentState(); st; st = st->prevState)
        {
            s += std::to_string(st->stateEnum);
        }
        return s;
    }
    // An empty list becomes a null parameter pointer, which is how the tests send an event without
    // parameters. The result is what the event printed on receipt, not what the next step prints.
    std::string Send(zNPCSimpleton& n, u32 event, std::vector<f32> params = {}, xBase* widget = nullptr)
    {
        return Printed(
            [&] { zNPCBase::EventWrapper(nullptr, &n, event, params.empty() ? nullptr : params.data(), widget, 0); });
    }
    std::string Step(zNPCSimpleton& n, f32 dt = 1.0f / 30.0f)
    {
        const xVec3 near = {0, 0, 0};
        return Printed([&] { n.TimeStep(&near, nullptr, dt); });
    }
    const xVec3& Pos(zNPCSimpleton& n) { return n.GetEntityComponent()->GetPosition(); }
    // Steps until `done` or the bound; the steps taken.
    s32 StepUntil(zNPCSimpleton& n, const std::function<bool()>& done, s32 bound = 600)
    {
        s32 i = 0;
        // The condition is tested before each step, so a result of 0 means it held already, and a
        // result equal to the bound means it was not seen to hold in time.
        for (; i < bound && !done(); i++)
        {
            Step(n);
        }
        return i;
    }
};

TEST_F(SimpletonTest, MoveToWalksThereAndStandsAgain)
{
    Load(npc, 0x61);
    EXPECT_EQ(Stack(npc), "1");
    EXPECT_EQ(npc.GetSteeringComponent() != nullptr, true);
    Send(npc, eEventNPCMoveTo, {}, &pts[0].mp);
    EXPECT_FLOAT_EQ(gSimpletonMoveToSteeringParams.maxSpeed, 8.0f);
    // The speed was set when the event came in, but the walk itself goes on the stack in the next
    // step.
    Step(npc);
    EXPECT_EQ(Stack(npc), "01");
    f32 lastZ = Pos(npc).z;
    const s32 steps = StepUntil(npc, [&] { return State(npc) == eSimpletonState_Idle; });
    EXPECT_LT(steps, 600);
    // The point is at z 6 and the bound is 1, so the walk may end near z 5. From a start near 0
    // that is still more than 4.
    EXPECT_GT(Pos(npc).z, lastZ + 4.0f);
    EXPECT_EQ(gArrived, std::vector<u32>{0x71});
    EXPECT_EQ(Stack(npc), "1");
    // Speed 3.5 reaches the record every simpleton walks with.
    Send(npc, eEventNPCMoveTo, {3.5f}, &pts[2].mp);
    EXPECT_FLOAT_EQ(gSimpletonMoveToSteeringParams.maxSpeed, 3.5f);
    // A speed of zero, like a missing one, means the default of 8.
    Send(npc, eEventNPCMoveTo, {0.0f}, &pts[2].mp);
    EXPECT_FLOAT_EQ(gSimpletonMoveToSteeringParams.maxSpeed, 8.0f);
    // Not a move point: reported, nothing queued.
    xBase notPoint = {};
    notPoint.baseType = eBaseTypeGroup;
    // The walks sent above have not been stepped, so the queue need not be empty; the check
    // compares its length before and after.
    const u32 before = u32(Logic(npc)->Events().Count());
    const std::string said2 = Send(npc, eEventNPCPatrol, {}, &notPoint);
    EXPECT_REPORT(Count(said2, "to_param_widget->baseType == eBaseTypeMovePoint"), 1u);
    EXPECT_EQ(u32(Logic(npc)->Events().Count()), before);
}

TEST_F(SimpletonTest, ArrivalIsOnThePlaneWithinTheBound)
{
    Load(npc, 0x61);
    // On the plane the point is sqrt(0.5), about 0.71, away and so within the bound of 1, although
    // it is 10 units up.
    pts[0].asset.pos = {0.5f, 10.0f, 0.5f}; // overhead
    Send(npc, eEventNPCMoveTo, {}, &pts[0].mp);
    Step(npc); // enters the walk
    Step(npc); // reached at once
    EXPECT_EQ(gArrived.size(), 1u);
    // With a bound of 2 a point 1.9 away counts as reached.
    Step(npc);
    // Measured from where the NPC stands now. With the earlier bound of 1 it would have to walk
    // 0.9 first, and two steps at speed 8 cover at most about 0.53.
    pts[1].asset.pos = {Pos(npc).x + 1.9f, 0, Pos(npc).z};
    Send(npc, eEventSetBoundSize, {2.0f});
    Send(npc, eEventNPCMoveTo, {}, &pts[1].mp);
    Step(npc);
    Step(npc);
    EXPECT_EQ(gArrived.size(), 2u);
    const std::string said3 = Send(npc, eEventSetBoundSize);
    EXPECT_REPORT(Count(said3, "to_param"), 1u);
}

TEST_F(SimpletonTest, PatrolEndsIdleAfterTheLastArrival)
{
    Load(npc, 0x61);
    Send(npc, eEventNPCPatrol, {6.0f}, &pts[0].mp);
    StepUntil(npc, [&] { return gArrived.size() == 3; });
    EXPECT_EQ(gArrived, (std::vector<u32>{0x71, 0x72, 0x73}));
    // The last arrival is recorded before the state has changed; one more step takes the NPC back
    // to idle.
    Step(npc);
    EXPECT_EQ(Stack(npc), "1");
}

TEST_F(SimpletonTest, APatrolSentDuringAWalkEndsIdleAlone)
{
    Load(npc, 0x61);
    Send(npc, eEventNPCMoveTo, {}, &pts[2].mp);
    Step(npc);
    Send(npc, eEventNPCPatrol, {}, &pts[1].mp);
    Step(npc);
    EXPECT_EQ(Stack(npc), "21"); // the patrol took the walk's place over idle
    std::string printed;
    // The condition takes a step of its own to collect the output, so each pass of StepUntil
    // covers two steps.
    StepUntil(npc, [&] {
        printed += Step(npc);
        return State(npc) == eSimpletonState_Idle;
    });
    EXPECT_EQ(Stack(npc), "1");
    EXPECT_EQ(Count(printed, "already in the stack"), 0u) << printed;
    // A walking state with nowhere to go stands instead.
    auto* patrol = static_cast<zSimpletonPatrol*>(Logic(npc)->GetState(eSimpletonState_Patrol));
    Send(npc, eEventNPCPatrol, {}, &pts[0].mp);
    // Cleared between the event, which sets the target, and the step that enters the state, so the
    // patrol starts with nowhere to go.
    patrol->curMovePoint = nullptr;
    Step(npc);
    printed = Step(npc);
    EXPECT_EQ(Stack(npc), "1");
}

TEST_F(SimpletonTest, StopPauseAndUnpauseInEachState)
{
    Load(npc, 0x61);
    // Idle: nothing happens.
    Send(npc, eEventStop);
    Send(npc, eEventPause);
    Step(npc);
    EXPECT_EQ(Stack(npc), "1");
    // Move-to: pause stops the walk, a second pause changes nothing, the
    // unpause walks on; stop returns to the state below.
    Send(npc, eEventNPCMoveTo, {}, &pts[0].mp);
    Step(npc);
    Step(npc);
    auto* walk = static_cast<zSimpletonMoveTo*>(Logic(npc)->GetState(eSimpletonState_MoveTo));
    // Pause and unpause act at once, as the checks right after them show, while a stop is followed
    // by a step before the stack is checked.
    Send(npc, eEventPause);
    EXPECT_TRUE(walk->IsPaused());
    // A copy, because Pos returns a reference that would follow the NPC.
    const xVec3 at = Pos(npc);
    Step(npc);
    Send(npc, eEventPause);
    Step(npc);
    EXPECT_NEAR(Pos(npc).z, at.z, 0.5f); // only what the velocity carried
    // By now the leftover velocity is spent, so the next step must not move the NPC at all.
    const f32 held = Pos(npc).z;
    Step(npc);
    EXPECT_FLOAT_EQ(Pos(npc).z, held);
    Send(npc, eEventUnpause);
    EXPECT_FALSE(walk->IsPaused());
    Step(npc);
    Step(npc);
    EXPECT_GT(Pos(npc).z, held);
    Send(npc, eEventStop);
    Step(npc);
    EXPECT_EQ(Stack(npc), "1");
    // Patrol: pause and unpause the same; stop goes idle.
    Send(npc, eEventNPCPatrol, {}, &pts[0].mp);
    Step(npc);
    auto* patrol = static_cast<zSimpletonPatrol*>(Logic(npc)->GetState(eSimpletonState_Patrol));
    Send(npc, eEventPause);
    EXPECT_TRUE(patrol->IsPaused());
    Send(npc, eEventUnpause);
    EXPECT_FALSE(patrol->IsPaused());
    Send(npc, eEventStop);
    Step(npc);
    EXPECT_EQ(Stack(npc), "1");
}

TEST_F(SimpletonTest, AnimationEventsCheckTheEntry)
{
    Load(npc, 0x61);
    // GetState returns the state object even while it is not on the stack, which lets the test
    // plant a list in it below.
    auto* custom = static_cast<zSimpletonPlayCustomAnim*>(Logic(npc)->GetState(eSimpletonState_PlayCustomAnim));
    // No list at all.
    const std::string said4 = Send(npc, eEventAnimPlay, {1.0f});
    EXPECT_REPORT(Count(said4, "is empty or there is no animation list; ignored."), 1u);
    zAnimListAsset list = {};
    list.stateHashes[0] = 0x1234;
    custom->animListAsset = &list;
    struct Case
    {
        f32 entry;
        const char* report;
    };
    // The event counts entries from 1: entry 1 is stateHashes[0], which is filled, and entry 2 is
    // stateHashes[1], which is zero and so empty. The values 0, 11 and -3 lie outside the ten
    // entries.
    const Case bad[] = {{0.0f, "is not one of 1 to 10"},
                        {11.0f, "is not one of 1 to 10"},
                        {-3.0f, "is not one of 1 to 10"},
                        {2.0f, "is empty"}};
    for (const Case& c : bad)
    {
        const std::string said5 = Send(npc, eEventAnimPlayLoop, {c.entry});
        EXPECT_REPORT(Count(said5, c.report), 1u) << c.entry;
        Step(npc);
        EXPECT_EQ(Stack(npc), "1") << c.entry;
    }
    const std::string said6 = Send(npc, eEventAnimPlay);
    EXPECT_REPORT(Count(said6, "to_param"), 1u);
    // Entry 1: played once; with no animation to time it ends at once.
    Send(npc, eEventAnimPlay, {1.0f});
    // Entry 1 is stored as index 0, and on receipt of the event, before any step.
    EXPECT_EQ(custom->animID, 0u);
    EXPECT_EQ(custom->looped, 0u);
    // The first step enters the state; the second finds no animation to time and leaves it.
    Step(npc);
    EXPECT_EQ(State(npc), eSimpletonState_PlayCustomAnim);
    Step(npc);
    EXPECT_EQ(Stack(npc), "1");
    // Looped: it stays until an event changes the state.
    Send(npc, eEventAnimPlayLoop, {1.0f});
    // Five steps, where the play without a loop was over after two.
    for (s32 i = 0; i < 5; i++)
    {
        Step(npc);
    }
    EXPECT_EQ(State(npc), eSimpletonState_PlayCustomAnim);
    Send(npc, eEventNPCPatrol, {}, &pts[0].mp);
    Step(npc);
    EXPECT_EQ(State(npc), eSimpletonState_Patrol);
}
} // namespace
