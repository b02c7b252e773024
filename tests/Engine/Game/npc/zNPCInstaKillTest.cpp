// Generic steering and the instant-kill NPC: the acceleration budget shared
// by seek and wander, the seek's cap, and the patrol along move points with
// its zone radii on the horizontal plane, its speed limit, the end of its
// path and its deafness to hits.

#include "DevReports.h"
#include "NPCTestSupport.h"
#include "xAnim.h"
#include "xMath3.h"
#include "xMovePoint.h"
#include "xRand.h"
#include "zBase.h"
#include "zCombat.h"
#include "zCompPerception.h"
#include "zCompSteeringGeneric.h"
#include "zComponentPool.h"
#include "zICompNPCEntity.h"
#include "zNPCInstaKill.h"

#include <cmath>

using namespace npctest;

namespace
{
// Each alias names the concrete component, the interface it is handed out as and its owner. SetUp
// opens the four pools with room for two, and TearDown closes them.
typedef zComponentPool<zCompLogicInstaKill, zICompLogic, zNPCBase> LogicPool;
typedef zComponentPool<zICompNPCEntity, zICompNPCEntity, zNPCBase> EntityPool;
typedef zComponentPool<zCompSteeringGeneric, zICompSteering, zNPCBase> SteeringPool;
typedef zComponentPool<zCompPerception, zICompPerception, zNPCBase> PerceptionPool;

f32 Len(const xVec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// One step's motion, held by the test.
struct Motion
{
    // Dyn returns pointers to these fields, not copies. A test can take the dynamics once and
    // change vel later, as the shared-budget test does, but the Motion has to outlive them.
    xVec3 pos = {0, 0, 0}, vel = {0, 0, 0}, heading = {0, 0, 1};
    zSteeringGenericDynamics Dyn()
    {
        zSteeringGenericDynamics d;
        d.oldPos = d.pos = &pos;
        d.oldVel = d.vel = &vel;
        d.heading = &heading;
        d.boundRadius = 0.5f;
        return d;
    }
};

TEST(SteeringGeneric, TheBudgetIsSharedInOrder)
{
    // The budget is 10 in each row. With 8 used and a weight of 4 there is room for 2, so v is
    // scaled by 2 / 4 and accX becomes 2.
    struct Case
    {
        f32 used, w;
        xVec3 v;
        bool full;
        f32 usedAfter, accX;
    } cases[] = {
        {0, 4, {4, 0, 0}, false, 4, 4},         // fits
        {8, 4, {4, 0, 0}, true, 10, 2},         // half of it fits
        {10, 4, {4, 0, 0}, true, 10, 0},        // already full: nothing
        {3, 0.000001f, {4, 0, 0}, false, 3, 0}, // no weight: nothing, not full
    };
    for (const Case& c : cases)
    {
        xVec3 acc = {0, 0, 0};
        f32 used = c.used;
        // The result tells the caller that the budget has run out, which is why a row that was
        // full to begin with returns true and a negligible weight returns false.
        EXPECT_EQ(zCompSteeringGeneric::AccumulateVec(acc, used, 10.0f, c.v, c.w), c.full);
        EXPECT_FLOAT_EQ(used, c.usedAfter);
        EXPECT_FLOAT_EQ(acc.x, c.accX);
    }
}

TEST(SteeringGeneric, SeekAndWanderShareTheBudget)
{
    zCompSteeringGenericParams p;
    p.steeringType = eSteeringType_Seek;
    zCompSteeringGeneric s;
    // The component keeps pointers to p and dest: both are changed below without being set again,
    // and the next call sees the new values. They have to outlive its use.
    s.SetParameters(&p);
    Motion m;
    xVec3 dest = {0, 0, 0};
    s.SetDestination(&dest);

    // On the destination and standing: the seek is a zero vector, so only
    // the wander acts, forward-biased at maxAcc x wanderRatio.
    xVec3 acc;
    zSteeringGenericDynamics dyn = m.Dyn();
    s.CalculateAcc(acc, dyn, 1.0f / 30.0f);
    EXPECT_GT(acc.z, 0.0f);
    EXPECT_LE(Len(acc), 5.0f + 2.5f + 0.001f) << "5 ahead and at most 2.5 of jitter";
    EXPECT_GE(Len(acc), 5.0f - 2.5f - 0.001f);
    p.wanderOn = false;
    s.CalculateAcc(acc, dyn, 1.0f / 30.0f);
    EXPECT_EQ(Len(acc), 0.0f);

    // A seek whose velocity change alone is over the budget: exactly the
    // capped seek, no wander.
    p.wanderOn = true;
    dest = {0, 0, 10};
    m.vel = {0, 0, -8}; // a change of 16 wanted
    // Wanted 8 along +z less the present -8 gives 16, which is also the seek's weight. Over 1/30 s
    // that would be an acceleration of 480, capped to 10, and the budget lets through 10 / 16 of
    // it: 6.25. Nothing is left for the wander, so x stays at zero.
    s.CalculateAcc(acc, dyn, 1.0f / 30.0f);
    EXPECT_NEAR(acc.x, 0.0f, 1e-5f);
    EXPECT_NEAR(acc.z, 10.0f * (10.0f / 16.0f), 1e-4f) << "the seek's 10 scaled by the budget left over its weight";

    // A tiny dt would ask for a huge acceleration: capped at maxAcc.
    xVec3 seek;
    // The return value is the weight, the size of the velocity change, while the vector is the
    // acceleration after the cap. Uncapped, 16 / 0.000001 would be 16 million.
    const f32 w = s.GetSeekAcc(seek, dyn, 0.000001f);
    EXPECT_FLOAT_EQ(w, 16.0f);
    EXPECT_FLOAT_EQ(Len(seek), 10.0f);
    // Y never counts: a destination overhead is no seek at all.
    m.vel = {0, 0, 0};
    dest = {0, 5, 0};
    EXPECT_EQ(s.GetSeekAcc(seek, dyn, 0.1f), 0.0f) << "(0, 8, 0) desired, the change's y dropped";
    EXPECT_EQ(seek.y, 0.0f);

    // No destination: reported, no seek.
    s.SetDestination(nullptr);
    std::string out = CapturePrinted([&] { EXPECT_EQ(s.GetSeekAcc(seek, dyn, 0.1f), 0.0f); });
    EXPECT_REPORT(out.find("destination") != std::string::npos, true);
    // Another steering type: reported every step, only wander moves.
    p.steeringType = eSteeringType_Straight;
    out = CapturePrinted([&] { s.CalculateAcc(acc, dyn, 0.1f); });
    EXPECT_REPORT(out.find("This steering type is not implemented yet!") != std::string::npos, true);
    EXPECT_GT(acc.z, 0.0f);
}

// mp.nodes points at the node member of the same object and mp.pos into its asset, so a Point must
// not be copied or moved once it is set up. The fixture keeps them in a fixed array.
struct Point
{
    xMovePointAsset asset = {};
    xMovePoint mp = {};
    xMovePoint* node = nullptr;

    void Make(u32 id, const xVec3& pos, f32 zone)
    {
        asset.base.id = id;
        asset.base.baseType = eBaseTypeMovePoint;
        asset.pos = pos;
        asset.on = 1;
        asset.wt = 1;
        asset.zoneRadius = zone;
        mp.id = id;
        mp.baseType = eBaseTypeMovePoint;
        mp.baseFlags = k_XBASE_ENABLED;
        mp.asset = &asset;
        mp.pos = &asset.pos;
        mp.on = 1;
    }
    void Link(Point* next)
    {
        // With one successor its wt of 1 is the whole weight sum. Null clears the count, the list
        // and the sum together, which makes the point the end of a path.
        node = next ? &next->mp : nullptr;
        asset.numPoints = next ? 1 : 0;
        mp.nodes = next ? &node : nullptr;
        mp.node_wt_sum = next ? 1 : 0;
    }
};

struct InstaKillTest : ObjectsTest
{
    std::vector<u8> asset;
    zNPCInstaKill npc;
    Point pts[4];

    void SetUp() override
    {
        ObjectsTest::SetUp();
        xMath3Init();
        xAnimInit();
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        // The parameters and the once-only reports are global, so they are reset before each test;
        // otherwise a report already printed in one test would be missing in the next.
        zNPCInstaKill::CompParametersInit();
        zCompPerceptionParams::InitDefaults();
        zNPCInstaKill_internal::ResetReports();
        xrand_RandomInit(); // the wander's draws the same whatever ran before
        LogicPool::Initialize(2);
        EntityPool::Initialize(2);
        SteeringPool::Initialize(2);
        PerceptionPool::Initialize(2);
        // A square of side 10 that closes on itself.
        pts[0].Make(0x71, {0, 0, 10}, 3.0f);
        pts[1].Make(0x72, {10, 0, 10}, 3.0f);
        pts[2].Make(0x73, {10, 0, 0}, 3.0f);
        pts[3].Make(0x74, {0, 0, 0}, 3.0f);
        for (s32 i = 0; i < 4; i++)
        {
            pts[i].Link(&pts[(i + 1) % 4]);
            // The NPC's asset names its first point by id, so the points must be in the hash table
            // before the NPC is stepped.
            zSceneObjHashtableAdd(pts[i].mp.id, &pts[i].mp);
        }
    }
    void TearDown() override
    {
        // The NPC is deactivated while the pools its components came from still exist.
        npc.Deactivate();
        PerceptionPool::DeInitialize();
        SteeringPool::DeInitialize();
        EntityPool::DeInitialize();
        LogicPool::DeInitialize();
        ObjectsTest::TearDown();
    }
    // Turns an alarmer asset into an instant-kill one, loads it and takes one step of zero time,
    // which activates the NPC. The result is what that step printed. A firstPoint of 0 gives a
    // patrol without points.
    std::string Load(u32 firstPoint)
    {
        asset = AlarmerAsset(0x61, {0, 0, 0}, 1000.0f, k_ZNPCASSET_SPAWN_AT_RESET, 0x9999);
        auto* a = reinterpret_cast<zNPCAssetInstaKill*>(asset.data());
        a->mibs.dyn.type = xStrHash("Enemy:MIBS:InstaKill");
        a->mibs.dyn.version = zNPCAssetInstaKill::VERSION;
        a->mibs.ent_asset.base.id = 0x61;
        a->mibs.ent_asset.base.baseType = eBaseTypeNPC;
        a->mibs.ent_asset.pflags = k_XENT_IS_MOVING | k_XENT_HAS_VELOCITY;
        a->kindData[0] = firstPoint;
        npc.Load(eNPCType_InstaKill, nullptr, &a->mibs, u32(asset.size()));
        const xVec3 near = {0, 0, 0};
        return Printed([&] { npc.TimeStep(&near, nullptr, 0.0f); });
    }
    zInstaKillPatrol* Patrol()
    {
        return static_cast<zInstaKillPatrol*>(
            static_cast<zCompLogicInstaKill*>(npc.GetLogicComponent())->GetCurrentState());
    }
    std::string Step(f32 dt = 1.0f / 30.0f)
    {
        const xVec3 near = {0, 0, 0};
        return Printed([&] { npc.TimeStep(&near, nullptr, dt); });
    }
    const xVec3& Pos() { return npc.GetEntityComponent()->GetPosition(); }
};

TEST_F(InstaKillTest, ActivationTakesFourComponentsAndThePatrolAimsAtTheFirstPoint)
{
    Load(0x71);
    ASSERT_TRUE(npc.isActivated());
    EXPECT_NE(npc.GetPerceptionComponent(), nullptr);
    EXPECT_EQ(npc.GetCombatComponent(), nullptr);
    EXPECT_EQ(npc.GetEntityComponent()->Params(), &gInstaKillEntParams);
    EXPECT_EQ(gInstaKillEntParams.boundScale, 0.5f);
    auto* s = static_cast<zCompSteeringGeneric*>(npc.GetSteeringComponent());
    EXPECT_EQ(s->Params(), &gInstaKillPatrolSteeringParams);
    EXPECT_EQ(s->Params()->steeringType, eSteeringType_Seek);
    Step();
    ASSERT_NE(Patrol(), nullptr);
    EXPECT_EQ(Patrol()->curPatrolPoint, &pts[0].mp);
    // Compared as pointers: the steering aims at the point's own position, so a point that moves
    // takes the destination with it.
    EXPECT_EQ(s->GetDestination(), pts[0].mp.pos);
}

TEST_F(InstaKillTest, TheLoopIsWalkedAtMostAtSpeedEightAndReachedOnThePlane)
{
    Load(0x71);
    std::vector<u32> visited;
    f32 fastest = 0.0f;
    // A target is recorded when it changes, so six entries need five arrivals; the last two show
    // the square closing from 0x74 to 0x71 and going on to 0x72. The limit of 600 steps is 20
    // seconds, for legs of 10 units at a speed of up to 8.
    for (s32 i = 0; i < 30 * 20 && visited.size() < 6; i++)
    {
        Step();
        const xVec3& v = npc.GetEntityComponent()->GetVelocity();
        fastest = std::max(fastest, std::sqrt(v.x * v.x + v.z * v.z));
        const u32 id = Patrol()->curPatrolPoint->id;
        if (visited.empty() || visited.back() != id)
        {
            visited.push_back(id);
        }
    }
    EXPECT_EQ(visited, (std::vector<u32>{0x71, 0x72, 0x73, 0x74, 0x71, 0x72}));
    EXPECT_LE(fastest, 8.0f + 1e-4f);
    // Without this lower bound an NPC that barely moves would pass the limit check above.
    EXPECT_GT(fastest, 7.0f);
}

TEST_F(InstaKillTest, ZoneRadiiOnTheHorizontalPlane)
{
    Load(0x71);
    Step();
    struct Case
    {
        // The point is at z 10. From 7.1 it is 2.9 away, inside the zone of 3; from 6.9 it is 3.1
        // away and not reached, so the bound of 0.5 is not added to the zone. A negative zone
        // falls back to the bound: with 2.0, a distance of 1.8 counts and 2.2 does not.
        f32 zone, boundR;
        xVec3 at; // the NPC's place
        bool reached;
    } cases[] = {
        {3.0f, 0.5f, {0, 0, 7.1f}, true},  {3.0f, 0.5f, {0, 0, 6.9f}, false},
        {3.0f, 0.5f, {0, -40, 8}, true}, // far below, but near on the plane
        {-1.0f, 2.0f, {0, 0, 8.2f}, true}, {-1.0f, 2.0f, {0, 0, 7.8f}, false},
    };
    for (const Case& c : cases)
    {
        // A reached row moves the patrol on to pts[1], so the target is put back first.
        Patrol()->curPatrolPoint = &pts[0].mp;
        pts[0].asset.zoneRadius = c.zone;
        zICompNPCEntity* e = npc.GetEntityComponent();
        e->GetFrameMat()->pos = c.at;
        e->bound.sph.r = c.boundR;
        // No velocity and a zero time step keep the NPC where the row put it while Update measures
        // the distance.
        npc.GetEntityComponent()->KillVelocity();
        Patrol()->Update(&npc, 0.0f);
        EXPECT_EQ(Patrol()->curPatrolPoint == &pts[1].mp, c.reached) << c.zone << " at z " << c.at.z;
    }
}

TEST_F(InstaKillTest, HitsChangeNothingAndTheEndOfThePathIsReportedOnce)
{
    pts[1].Link(nullptr); // 0x71 -> 0x72 and no further
    Load(0x71);
    Step();
    zCompLogicInstaKill* logic = static_cast<zCompLogicInstaKill*>(npc.GetLogicComponent());
    zCombatDamageInfo hit;
    hit.damage = 50;
    logic->NPCGetsDamage(hit);
    logic->NPCGivesDamage(nullptr, hit);
    EXPECT_EQ(logic->GetCurrentStateEnum(), 0);
    EXPECT_EQ(Patrol()->curPatrolPoint, &pts[0].mp);
    std::string all;
    // Ten seconds of output are collected, more than both legs need, so a report repeated on each
    // step at the end would show in the count.
    for (s32 i = 0; i < 30 * 10; i++)
    {
        all += Step();
    }
    EXPECT_EQ(Patrol()->curPatrolPoint, &pts[1].mp) << "keeps seeking the last point";
    EXPECT_REPORT(Count(all, "An instant-kill NPC reached the end of its path."), 1u);
    EXPECT_EQ(npc.GetSteeringComponent()
                  ? static_cast<zCompSteeringGeneric*>(npc.GetSteeringComponent())->GetDestination()
                  : nullptr,
              pts[1].mp.pos);

    // No move points: reported, no destination, only wander.
    npc.Deactivate();
    const std::string out = Load(0) + Step();
    EXPECT_REPORT(Count(out, "An instant-kill NPC has no first move point to patrol from."), 1u);
    EXPECT_EQ(Patrol()->curPatrolPoint, nullptr);
}
} // namespace
