// The cooking characters: the stirring player's pots (choosing by the right
// stick, cooling against heating, boil-overs every frame, no stirring while
// moving, a cold stove again at a new activation); the companion's
// waypoints (gaps, clamping, a run through every waypoint between, fewer
// than five, none); the arms' reaches (which button wins, a prop carried
// only inside its window, the other reach's prop put back, a bone past the
// model's matrices skipped); the pour-and-swirl set-up without glasses.

#include "NPCTestSupport.h"
#include "xAnim.h"
#include "xEvent.h"
#include "xMat.h"
#include "xMath3.h"
#include "xModel.h"
#include "xMovePoint.h"
#include "xPad.h"
#include "zBase.h"
#include "zCMGNPCs.h"
#include "zCompSteeringBasic.h"
#include "zComponentPool.h"
#include "zICompNPCEntity.h"
#include "zMiniME.h"
#include "zScene.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace npctest;

namespace
{
// Runs the cooking characters frame by frame and checks their logic components, positions and
// outgoing events. Load builds an asset, loads the character and activates it with a step of no
// length; Step then advances time and Send delivers events. Input goes in through globals, the
// first pad and the stirring history, and events come back through Hear into a shared list. Pools,
// pad, history and the companion's static waypoints outlive a character, so the fixture sets them
// up afresh for each test.
typedef zComponentPool<zICompNPCEntity, zICompNPCEntity, zNPCBase> EntityPool;
typedef zComponentPool<zCompSteeringBasic, zICompSteering, zNPCBase> SteeringPool;
template <class L>
using LogicPool = zComponentPool<L, zICompLogic, zNPCBase>;

std::vector<u32> gHeard;
// Stands in as the event function of the reply object and of the camera. Only the event number is
// kept, so a count cannot tell which of the two received it.
s32 Hear(xBase*, xBase*, u32 event, const f32*, xBase*, u32)
{
    gHeard.push_back(event);
    return 1;
}

// A waypoint with its asset. Make stores pointers into the object itself and puts the address of
// mp in the scene table, so a Point must stay where it is while a character may look it up.
struct Point
{
    xMovePointAsset asset = {};
    xMovePoint mp = {};

    void Make(u32 id, const xVec3& pos)
    {
        asset.base.id = id;
        asset.base.baseType = eBaseTypeMovePoint;
        asset.pos = pos;
        asset.on = 1;
        asset.zoneRadius = -1.0f;
        mp.id = id;
        mp.baseType = eBaseTypeMovePoint;
        mp.baseFlags = k_XBASE_ENABLED;
        mp.asset = &asset;
        mp.pos = &asset.pos;
        mp.on = 1;
        zSceneObjHashtableAdd(id, &mp);
    }
};

struct CookingNPCTest : ObjectsTest
{
    std::vector<u8> asset;
    // Receives what the characters report. Tests that want to hear it pass its id as the widget of
    // an eEventAttachTo.
    xBase reply = {};

    void SetUp() override
    {
        ObjectsTest::SetUp();
        xMath3Init();
        xAnimInit();
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        EntityPool::Initialize(4);
        SteeringPool::Initialize(2);
        LogicPool<zCompLogicStirringPlayer>::Initialize(2);
        LogicPool<zCompLogicStirringNilo>::Initialize(2);
        // The button test keeps two left arms alive at once, so this pool needs room for both.
        LogicPool<zCompLogicLeftArm>::Initialize(2);
        LogicPool<zCompLogicRightArm>::Initialize(2);
        LogicPool<zCompLogicPourNSwirl>::Initialize(2);
        // The waypoint list and the indices are static members and would otherwise carry over from
        // the test before.
        zStirringNilo::ResetShared();
        gStirringPlayerReplyToID = 0;
        std::memset(&mPad[0], 0, sizeof(mPad[0]));
        zMiniME::GetMgr()->history.isStirring = 0;
        gHeard.clear();
        reply.id = 0x5151;
        reply.baseType = eBaseTypeDispatcher;
        reply.baseFlags = k_XBASE_ENABLED;
        reply.eventFunc = Hear;
        zSceneObjHashtableAdd(reply.id, &reply);
    }
    void TearDown() override
    {
        // The pools go in the reverse order of their creation, before the base fixture is torn
        // down.
        LogicPool<zCompLogicPourNSwirl>::DeInitialize();
        LogicPool<zCompLogicRightArm>::DeInitialize();
        LogicPool<zCompLogicLeftArm>::DeInitialize();
        LogicPool<zCompLogicStirringNilo>::DeInitialize();
        LogicPool<zCompLogicStirringPlayer>::DeInitialize();
        SteeringPool::DeInitialize();
        EntityPool::DeInitialize();
        zMiniME::GetMgr()->history.isStirring = 0;
        std::memset(&mPad[0], 0, sizeof(mPad[0]));
        ObjectsTest::TearDown();
    }
    void Load(zNPCBase& n, eNPCType type, const char* typeName, u32 id, const xVec3& pos = {0, 0, 0})
    {
        // Borrows the alarmer builder, whose asset begins with the common MIBS part, then replaces
        // type and version and cuts off the alarmer's own fields.
        asset = AlarmerAsset(id, pos, 1000.0f, k_ZNPCASSET_SPAWN_AT_RESET, 0x9999);
        auto* a = reinterpret_cast<zNPCAssetMIBS*>(asset.data());
        a->dyn.type = xStrHash(typeName);
        a->dyn.version = 1;
        a->ent_asset.base.id = id;
        a->ent_asset.base.baseType = eBaseTypeNPC;
        a->ent_asset.pflags = k_XENT_IS_MOVING | k_XENT_HAS_VELOCITY;
        // Shrinking a vector does not move its storage, so the pointer taken above stays valid.
        asset.resize(sizeof(zNPCAssetMIBS));
        n.Load(type, nullptr, a, u32(asset.size()));
        // Activation happens in this step. With no time passing, timers and temperatures keep
        // their starting values.
        Step(n, 0.0f);
        ASSERT_TRUE(n.isActivated());
    }
    std::string Send(zNPCBase& n, u32 event, std::vector<f32> params = {}, u32 widgetId = 0)
    {
        return Printed([&] {
            // An empty list is passed as a null pointer. The list is taken by value and so lives
            // until the event has been handled.
            zNPCBase::EventWrapper(nullptr, &n, event, params.empty() ? nullptr : params.data(), nullptr, widgetId);
        });
    }
    // The default is a thirtieth of a second, so 30 steps make one second and the step limits
    // below can be read as times.
    std::string Step(zNPCBase& n, f32 dt = 1.0f / 30.0f)
    {
        const xVec3 near = {0, 0, 0};
        return Printed([&] { n.TimeStep(&near, nullptr, dt); });
    }
    // Writes the recognised gesture straight into the history, so no stick circles need to be
    // played. Zero clears the stirring flag too.
    void Stir(f32 turnsPerSecond)
    {
        PadHistory& h = zMiniME::GetMgr()->history;
        h.isStirring = turnsPerSecond > 0.0f ? 1 : 0;
        h.stirringFrequency = turnsPerSecond;
    }
    // Counts everything since SetUp, not since the last step.
    size_t Heard(u32 event) const { return size_t(std::count(gHeard.begin(), gHeard.end(), event)); }
};

// Stirring player ---------------------------------------------------------------

TEST_F(CookingNPCTest, TheRightStickChoosesAPotTheVerticalWinning)
{
    struct Case
    {
        u32 from;
        xVec2 dir;
        // The rows describe a square: 1 and 2 on the near side, 4 behind 1 and 3 behind 2. The
        // first row could go to 2 or 4 and must go to 4. The last two rows have no pot in the
        // direction pushed and stay where they are.
        u32 to;
    } cases[] = {
        {1, {0.7f, 0.7f}, 4}, {1, {1, 0}, 2},  {4, {1, 0}, 3},  {2, {-1, 0}, 1}, {3, {-1, 0}, 4},
        {2, {0, 1}, 3},       {4, {0, -1}, 1}, {3, {0, -1}, 2}, {1, {-1, 0}, 1}, {3, {1, 0.5f}, 3},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(zCompLogicStirringPlayer::NextPot(c.from, c.dir), c.to) << c.from << " " << c.dir.x << "," << c.dir.y;
    }
}

TEST_F(CookingNPCTest, StirringCoolsThePotFasterThanItHeatsAndBoilOversAreSentEveryFrame)
{
    zNPCStirringPlayer npc;
    Load(npc, eNPCType_CMG_StirringPlayer, "Enemy:MIBS:StirringPlayer", 0x61);
    auto* logic = static_cast<zCompLogicStirringPlayer*>(npc.GetLogicComponent());
    Step(npc, 0.001f);
    ASSERT_TRUE(logic->setUp);
    // Pots are numbered from 1 but the arrays start at 0, so pot 1 is potTemp[0].
    EXPECT_EQ(logic->whichPot, 1u);
    // The tolerance covers the short step before it, which already heats the pot by about 0.0008
    // degrees.
    EXPECT_NEAR(logic->potTemp[0], 112.0f, 0.01f);
    EXPECT_FLOAT_EQ(logic->potRate[3], 20.0f);
    const xVec3& at = npc.GetEntityComponent()->GetPosition();
    EXPECT_NEAR(at.x, potPositions[0].x, 1e-4f);
    EXPECT_NEAR(at.z, potPositions[0].z, 1e-4f);

    Send(npc, eEventAttachTo, {}, reply.id);
    logic->potTemp[0] = 150.0f;
    // Heating adds 0.8 / 30, about 0.027 degrees a frame. Three frames give 211.98 and the fourth
    // 212.007, which is over the limit and is cut back to 212.
    logic->potTemp[2] = 211.9f;
    Stir(1.0f);
    for (int i = 0; i < 30; i++)
    {
        Step(npc);
    }
    // A second at a turn a second: 2 degrees off, 0.8 back on.
    EXPECT_NEAR(logic->potTemp[0], 148.8f, 0.01f);
    EXPECT_NEAR(logic->potTemp[1], 112.8f, 0.01f);
    EXPECT_FLOAT_EQ(logic->potTemp[2], 212.0f);
    // Over the limit in every frame from the fourth on.
    EXPECT_GE(Heard(eEventDispatcher_SLRetry), 26u);
    // Frames 4 to 30 make 27 events. The lower bound leaves one frame for rounding; the upper
    // bound is one event for each frame.
    EXPECT_LE(Heard(eEventDispatcher_SLRetry), 30u);
    // The height follows the temperature between 112 and 212: pot 2 is at 112.8, and 0.8 / 100 is
    // 0.008 of the way up.
    EXPECT_NEAR(logic->potPos[1], sPotBoilStart + sPotBoilHeight * 0.008f, 1e-4f);
    // Cold stops the cooling.
    logic->potTemp[0] = 112.0f;
    // A frame of stirring takes off about 0.067 degrees and heating returns only 0.027, so without
    // a lower limit the pot would end below 112.
    Step(npc);
    EXPECT_GE(logic->potTemp[0], 112.0f);
}

TEST_F(CookingNPCTest, MovingBetweenPotsStopsTheStirringUntilArrival)
{
    zNPCStirringPlayer npc;
    Load(npc, eNPCType_CMG_StirringPlayer, "Enemy:MIBS:StirringPlayer", 0x61);
    auto* logic = static_cast<zCompLogicStirringPlayer*>(npc.GetLogicComponent());
    Stir(1.0f);
    logic->potTemp[0] = 150.0f;
    mPad[0].analog[1].mag = 1.0f;
    mPad[0].analog[1].dir = {0.7f, 0.7f};
    Step(npc);
    // The target is set at once, while whichPot changes only on arrival. The loop below relies on
    // that difference.
    EXPECT_EQ(logic->targetPot, 4u);
    // The stick is released so that no further pot is chosen on the way or on arrival.
    mPad[0].analog[1] = {};
    const f32 before = logic->potTemp[0];
    int steps = 0;
    while (logic->whichPot != 4 && steps < 300)
    {
        Step(npc);
        steps++;
    }
    ASSERT_EQ(logic->whichPot, 4u);
    // The stirring input stays on during the whole walk, so a rise shows that moving blocks the
    // cooling.
    EXPECT_GT(logic->potTemp[0], before); // pot 1 only heated meanwhile
    EXPECT_NEAR(npc.GetEntityComponent()->GetPosition().x, potPositions[3].x, 0.05f);

    // Activated again: the stove is cold and the character at pot 1.
    npc.Deactivate();
    ASSERT_TRUE(npc.Activate());
    Step(npc, 0.0f);
    // Fetched again because the earlier pointer belongs to the activation that has ended.
    logic = static_cast<zCompLogicStirringPlayer*>(npc.GetLogicComponent());
    EXPECT_EQ(logic->whichPot, 1u);
    EXPECT_FLOAT_EQ(logic->potTemp[0], 112.0f);
}

TEST_F(CookingNPCTest, ResetSetsThePotRates)
{
    zNPCStirringPlayer npc;
    Load(npc, eNPCType_CMG_StirringPlayer, "Enemy:MIBS:StirringPlayer", 0x61);
    auto* logic = static_cast<zCompLogicStirringPlayer*>(npc.GetLogicComponent());
    // Goes straight to the logic component. The temporary vector lives until the end of this
    // statement, so its data is valid throughout the call.
    logic->SystemEvent(nullptr, &npc, eEventReset, std::vector<f32>{1, 2, 3, 4}.data(), nullptr, 0);
    EXPECT_FLOAT_EQ(logic->potRate[0], 1.0f);
    EXPECT_FLOAT_EQ(logic->potRate[3], 4.0f);
}

// Companion ------------------------------------------------------------------------

TEST_F(CookingNPCTest, TheCompanionKeepsToItsWaypointsAndRunsThroughEachBetween)
{
#ifndef X_DEBUG
    // Skipping returns from the test, so nothing below runs in other configurations.
    GTEST_SKIP() << "development configurations only: it reads the development reports";
#endif
    Point pts[5];
    // The names have gaps but the list found is packed: "NILO MP 5" becomes index 3, at x = 6.
    // Move events use the packed index.
    const int numbers[5] = {0, 1, 2, 5, 7};
    for (int i = 0; i < 5; i++)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "NILO MP %d", numbers[i]);
        pts[i].Make(xStrHash(name), {2.0f * i, 0, 0});
    }
    zNPCStirringNilo npc;
    // The waypoints must be in the scene table by now, since the first step inside Load looks them
    // up.
    Load(npc, eNPCType_CMG_StirringNilo, "Enemy:MIBS:StirringNilo", 0x62, {8, 0, 0});
    EXPECT_EQ(zStirringNilo::mp_count, 5);
    EXPECT_EQ(zStirringNilo::mp[3], &pts[3].mp);
    EXPECT_EQ(zStirringNilo::curIdx, 4);
    auto* logic = static_cast<zCompLogicStirringNilo*>(npc.GetLogicComponent());
    Send(npc, eEventAttachTo, {}, reply.id);

    // 9 is clamped to the last found, which is where it stands: nothing.
    EXPECT_EQ(Count(Send(npc, eEventNPCMoveTo, {9.0f}), "NPC Move To"), 0u);
    EXPECT_EQ(zStirringNilo::runIdx, 4);
    EXPECT_FALSE(zStirringNilo::gotRun);
    Send(npc, eEventNPCMoveTo, {-3.0f});
    EXPECT_EQ(zStirringNilo::runIdx, 0);

    // No step has run since the event before, so this target replaces 0 and the run ends at index
    // 1.
    Send(npc, eEventNPCMoveTo, {1.0f});
    EXPECT_TRUE(zStirringNilo::gotRun);
    std::vector<int> visited = {zStirringNilo::curIdx};
    int steps = 0;
    // An idle state does not count as the end until two steps have run, which gives the logic time
    // to set off. The limit of 900 steps is 30 seconds.
    while (steps < 900 && (logic->GetCurrentStateEnum() != eStirringNiloState_Idle || steps < 2))
    {
        Step(npc);
        if (zStirringNilo::curIdx != visited.back())
        {
            visited.push_back(zStirringNilo::curIdx);
        }
        steps++;
    }
    // The way from x = 8 to x = 2 goes through 6 and 4; a direct run would record only 4 and 1.
    EXPECT_EQ(visited, (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(logic->GetCurrentStateEnum(), int(eStirringNiloState_Idle));
    // One report for the whole run, none for the waypoints passed on the way.
    EXPECT_EQ(Heard(eEventUIMotionFinished), 1u);
    EXPECT_NEAR(npc.GetEntityComponent()->GetPosition().x, 2.0f, 0.4f);

    // A hit pushes.
    Send(npc, eEventHit);
    Step(npc);
    EXPECT_EQ(logic->GetCurrentStateEnum(), int(eStirringNiloState_Push));
}

TEST_F(CookingNPCTest, FewerThanFiveWaypointsOrNoneAreSafe)
{
    Point pts[2];
    pts[0].Make(xStrHash("NILO MP 0"), {0, 0, 0});
    pts[1].Make(xStrHash("NILO MP 3"), {2, 0, 0});
    // A zone of 0 (a level's default) counts the shared distance.
    pts[0].asset.zoneRadius = 0.0f;
    {
        zNPCStirringNilo npc;
        Load(npc, eNPCType_CMG_StirringNilo, "Enemy:MIBS:StirringNilo", 0x62, {2, 0, 0});
        EXPECT_EQ(zStirringNilo::mp_count, 2);
        // Only indices 0 and 1 exist here, although the second waypoint is named 3.
        EXPECT_EQ(zStirringNilo::curIdx, 1); // within the two found
        Send(npc, eEventNPCMoveTo, {0.0f});
        EXPECT_TRUE(zStirringNilo::gotRun);
        auto* logic = static_cast<zCompLogicStirringNilo*>(npc.GetLogicComponent());
        Step(npc);
        int steps = 0;
        while (steps < 600 && logic->GetCurrentStateEnum() != eStirringNiloState_Idle)
        {
            Step(npc);
            steps++;
        }
        // Tells an arrival from a loop that merely ran out of steps.
        EXPECT_LT(steps, 600);
        EXPECT_EQ(zStirringNilo::curIdx, 0);
        EXPECT_NEAR(npc.GetEntityComponent()->GetPosition().x, 0.0f, 0.4f);
        npc.Deactivate();
    }
    zStirringNilo::ResetShared();
    // Emptying the table takes the waypoints away from the next character. The shared list has to
    // be reset as well, because it still points at them.
    zSceneObjHashtableExit();
    zSceneObjHashtableInit(SCOBJ_HASHTABLE_SIZE);
    zNPCStirringNilo lone;
    Load(lone, eNPCType_CMG_StirringNilo, "Enemy:MIBS:StirringNilo", 0x63);
    EXPECT_EQ(zStirringNilo::mp_count, 0);
    // With no waypoint there is no index to clamp to, so the request must not start a run.
    Send(lone, eEventNPCMoveTo, {2.0f});
    EXPECT_FALSE(zStirringNilo::gotRun);
    Step(lone);
    EXPECT_EQ(static_cast<zCompLogicStirringNilo*>(lone.GetLogicComponent())->GetCurrentStateEnum(),
              int(eStirringNiloState_Idle));
}

// Arms ---------------------------------------------------------------------------------

TEST_F(CookingNPCTest, ThePressedButtonsStartOneReach)
{
    zNPCLeftArm left;
    Load(left, eNPCType_CMG_LeftArm, "Enemy:MIBS:LeftArm", 0x64);
    zNPCRightArm right;
    Load(right, eNPCType_CMG_RightArm, "Enemy:MIBS:RightArm", 0x65);
    auto state = [](zNPCBase& n) {
        // Both arms derive from the state machine, so one cast serves both. The numbers belong to
        // separate enums and must be compared with the arm's own.
        return static_cast<zCompStateMachine*>(n.GetLogicComponent())->GetCurrentStateEnum();
    };
    // Each arm listens to two buttons: C and D for the left, A and B for the right. With all four
    // down, D wins over C and A wins over B, which gives the two lower reaches.
    mPad[0].pressed = 0x00040000 | 0x00080000 | 0x00010000 | 0x00020000; // C, D, A and B
    Step(left);
    Step(right);
    EXPECT_EQ(state(left), int(eLeftArmState_LL));
    EXPECT_EQ(state(right), int(eRightArmState_LR));
    // A new press replaces a reach already under way within one step.
    mPad[0].pressed = 0x00040000 | 0x00020000; // C alone, B alone
    Step(left);
    Step(right);
    EXPECT_EQ(state(left), int(eLeftArmState_UL));
    EXPECT_EQ(state(right), int(eRightArmState_UR));
    mPad[0].pressed = 0;
    Stir(1.0f);
    // A fresh arm is used because the first one is still in its reach.
    zNPCLeftArm idle;
    Load(idle, eNPCType_CMG_LeftArm, "Enemy:MIBS:LeftArm", 0x66);
    Step(idle);
    EXPECT_EQ(state(idle), int(eLeftArmState_Stir));
    Stir(0.0f);
    Step(idle);
    EXPECT_EQ(state(idle), int(eLeftArmState_Idle));
}

// A model of 11 bones in its own matrices, playing one state at a time.
struct FakeArmModel
{
    // Entry 0 is the place of the model, followed by the 11 bones, hence 12 entries for a bone
    // count of 11.
    xMat4x3 mats[12] = {};
    xAnimState state = {};
    xAnimSingle single = {};
    xAnimPlay play = {};
    xModelInstance model = {};

    FakeArmModel()
    {
        for (s32 i = 0; i < 12; i++)
        {
            xMat3x3Identity(&mats[i]);
            // Each bone sits at a height equal to its index, so a result shows which bone was
            // used.
            mats[i].pos = {0.0f, f32(i), 0.0f};
        }
        // Bone 9 turned a quarter about y, at (0, 9, 0).
        mats[9].right = {0, 0, -1};
        mats[9].at = {1, 0, 0};
        // These links point at members of the same object, so a FakeArmModel must not be copied.
        single.State = &state;
        play.Single = &single;
        play.NumSingle = 1;
        play.ModelInst = &model;
        model.Anim = &play;
        model.Mat = mats;
        model.BoneCount = 11;
        // Replaces the place the loop gave entry 0, so that the model's offset shows up in x
        // alone.
        mats[0].pos = {10, 0, 0};
    }
};

struct Prop
{
    xEnt ent = {};
    xModelInstance model = {};
    xMat4x3 mat = {};

    void Make(AttachInfo& e, const xVec3& pos)
    {
        xMat3x3Identity(&mat);
        mat.pos = pos;
        model.Mat = &mat;
        ent.model = &model;
        e.obj = &ent;
        // The resting place, which the prop gets back whenever it is not in the hand.
        e.objmat = mat;
        e.objscale = {1, 1, 1};
    }
};

TEST_F(CookingNPCTest, APropFollowsTheHandOnlyInsideItsWindow)
{
    zNPCLeftArm arm;
    Load(arm, eNPCType_CMG_LeftArm, "Enemy:MIBS:LeftArm", 0x64);
    auto* logic = static_cast<zCompLogicLeftArm*>(arm.GetLogicComponent());
    FakeArmModel m;
    Prop tube, flower;
    AttachInfo& ul = gLeftArmAttachments[0];
    AttachInfo& ll = gLeftArmAttachments[1];
    tube.Make(ul, {5, 5, 5});
    flower.Make(ll, {6, 6, 6});
    // The attachment table is global, so the bone changed below has to be put back for later
    // tests.
    const int savedBone = ul.bone;
    m.state.Name = "leftarm_l_ul01"; // names compare without case

    struct Case
    {
        f32 t;
        // The window includes its start and excludes its end: 0.3 is in the hand, 1.6 is not.
        bool inHand;
    } cases[] = {{0.29f, false}, {0.3f, true}, {1.0f, true}, {1.59f, true}, {1.6f, false}};
    for (const Case& c : cases)
    {
        m.single.Time = c.t;
        flower.mat.pos = {0, 0, 0}; // moved by someone: put back every frame
        Printed([&] { logic->before_anim_matrices(&m.play, nullptr, nullptr, 12); });
        if (c.inHand)
        {
            // The bone's axes, negated right and up, at the bone, then the
            // model's place, then 0.2 along the bone's right.
            EXPECT_NEAR(tube.mat.pos.x, 10.0f, 1e-4f) << c.t;
            // Bone 9 is at (0, 9, 0) and the model at (10, 0, 0), together (10, 9, 0). The bone's
            // right is (0, 0, -1), and 0.2 along it gives (10, 9, -0.2).
            EXPECT_NEAR(tube.mat.pos.y, 9.0f, 1e-4f) << c.t;
            EXPECT_NEAR(tube.mat.pos.z, -0.2f, 1e-4f) << c.t;
            EXPECT_NEAR(tube.mat.right.z, 1.0f, 1e-4f) << c.t;
            EXPECT_NEAR(tube.mat.up.y, -1.0f, 1e-4f) << c.t;
        }
        else
        {
            // The last case follows one in the hand, so it shows the prop being returned and not
            // merely left alone.
            EXPECT_FLOAT_EQ(tube.mat.pos.x, 5.0f) << c.t;
            EXPECT_FLOAT_EQ(tube.mat.up.y, 1.0f) << c.t;
        }
        EXPECT_FLOAT_EQ(flower.mat.pos.x, 6.0f) << c.t;
    }

    // A bone past the model's matrices carries nothing.
    ul.bone = 25;
    // Well inside the window, so the bone number is the only reason for the prop to stay at rest.
    m.single.Time = 1.0f;
    const std::string out = Printed([&] { logic->before_anim_matrices(&m.play, nullptr, nullptr, 12); });
    EXPECT_FLOAT_EQ(tube.mat.pos.x, 5.0f);
#ifdef X_DEBUG
    EXPECT_NE(out.find("names bone 25 of a model with 11"), std::string::npos) << out;
#endif
    ul.bone = savedBone;

    // Another animation: the props are not touched.
    m.state.Name = "LEFTARM_L_IDLE01";
    // Neither the resting place nor the hand, so a write of either kind would show.
    tube.mat.pos = {1, 2, 3};
    Printed([&] { logic->before_anim_matrices(&m.play, nullptr, nullptr, 12); });
    EXPECT_FLOAT_EQ(tube.mat.pos.x, 1.0f);
    // The props are local to this test, and the global table must not keep pointers to them.
    ul.obj = ll.obj = nullptr;
}

// Pour and swirl -------------------------------------------------------------------------

TEST_F(CookingNPCTest, PourAndSwirlSwitchesToItsCameraWithoutGlasses)
{
    xBase cam = {};
    cam.id = xStrHash("POUR_CAM");
    cam.baseType = eBaseTypeCamera;
    cam.baseFlags = k_XBASE_ENABLED;
    // The camera records its events in the same list, so the switch can be counted.
    cam.eventFunc = Hear;
    zSceneObjHashtableAdd(cam.id, &cam);
    zNPCPourNSwirl npc;
    Load(npc, eNPCType_CMG_PourNSwirl, "Enemy:MIBS:PourNSwirl", 0x67);
    Step(npc);
    // Load has already run one step, so the count covers two steps and still has to be one.
    EXPECT_EQ(Heard(eEventSwitch), 1u);
    EXPECT_EQ(zPourNSwirl::small_glass, nullptr);
    EXPECT_EQ(zPourNSwirl::large_glass, nullptr);
    // Once per activation.
    Step(npc);
    EXPECT_EQ(Heard(eEventSwitch), 1u);
    npc.Deactivate();
    ASSERT_TRUE(npc.Activate());
    Step(npc);
    // A new activation runs the set-up again and switches the camera a second time.
    EXPECT_EQ(Heard(eEventSwitch), 2u);
}
} // namespace
