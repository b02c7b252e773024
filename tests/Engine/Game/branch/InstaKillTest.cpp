// The branch build's instant-kill NPC: its components and their records,
// the patrol from the loop's nearest point, the taunt and the chase, a
// reset back to the patrol, and its row of the type table.

#include "../npc/NPCTestSupport.h"
#include "xAnim.h"
#include "xMath3.h"
#include "xMovePoint.h"
#include "xRand.h"
#include "zBase.h"
#include "zCompPerception.h"
#include "zCompSteeringGeneric.h"
#include "zComponentPool.h"
#include "zICompNPCEntity.h"
#include "zNPCInstaKill.h"
#include "zNPCTypes.h"

#include <cmath>

using namespace npctest;

namespace
{
// Runs an instant-kill NPC over a small graph of move points built in memory. SetUp fills the
// parameter records and pools, links the points and registers them by id; Load then writes the
// asset, loads the NPC and activates it with a step of zero length. From there tests either take
// whole steps or update the logic component alone, and read the state, the patrol point and the
// steering record in use.
typedef zComponentPool<zCompLogicInstaKill, zICompLogic, zNPCBase> LogicPool;
typedef zComponentPool<zICompNPCEntity, zICompNPCEntity, zNPCBase> EntityPool;
typedef zComponentPool<zCompSteeringGeneric, zICompSteering, zNPCBase> SteeringPool;
typedef zComponentPool<zCompPerception, zICompPerception, zNPCBase> PerceptionPool;

// mp points into this object's own asset and node, so a Point must not be copied or moved once
// Make or Link has run; the fixture keeps them in a fixed array.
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
    // mp.nodes is an array of pointers, and the address of the single node member serves as an
    // array of one. The count, the array and the weight sum have to agree, so a null next clears
    // all of them.
    void Link(Point* next)
    {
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
    Point pts[5];

    void SetUp() override
    {
        ObjectsTest::SetUp();
        xMath3Init();
        xAnimInit();
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        zNPCInstaKill::CompParametersInit();
        zCompPerceptionParams::InitDefaults();
        zNPCInstaKill_internal::ResetReports();
        xrand_RandomInit();
        LogicPool::Initialize(2);
        EntityPool::Initialize(2);
        SteeringPool::Initialize(2);
        PerceptionPool::Initialize(2);
        // A square of side 10 that closes on itself, its corner (10, 0)
        // nearest the NPC's start at (8, 0, 1).
        pts[0].Make(0x71, {0, 0, 10}, 3.0f);
        pts[1].Make(0x72, {10, 0, 10}, 3.0f);
        // From (8, 0, 1) this corner is sqrt(4 + 1), about 2.24, away, inside its zone of 3. The
        // next nearest is (0, 0, 0) at about 8.06, so the choice is not close.
        pts[2].Make(0x73, {10, 0, 0}, 3.0f);
        pts[3].Make(0x74, {0, 0, 0}, 3.0f);
        pts[4].Make(0x75, {-20, 0, 0}, 3.0f);
        for (s32 i = 0; i < 4; i++)
        {
            // The modulo links 0x74 back to 0x71 and closes the square; 0x75 is left unlinked.
            pts[i].Link(&pts[(i + 1) % 4]);
        }
        for (Point& p : pts)
        {
            // The asset names its first point by id, so the points must be in the table before
            // Load.
            zSceneObjHashtableAdd(p.mp.id, &p.mp);
        }
    }
    void TearDown() override
    {
        npc.Deactivate();
        PerceptionPool::DeInitialize();
        SteeringPool::DeInitialize();
        EntityPool::DeInitialize();
        LogicPool::DeInitialize();
        ObjectsTest::TearDown();
    }
    std::string Load(u32 firstPoint)
    {
        asset = AlarmerAsset(0x61, {8, 0, 1}, 1000.0f, k_ZNPCASSET_SPAWN_AT_RESET, 0x9999);
        // The bytes come sized for an alarmer. The resize may move the buffer, so the typed
        // pointer is taken only afterwards.
        asset.resize(sizeof(zNPCAssetInstaKill));
        auto* a = reinterpret_cast<zNPCAssetInstaKill*>(asset.data());
        a->mibs.dyn.type = xStrHash("Enemy:MIBS:InstaKill");
        a->mibs.dyn.version = zNPCAssetInstaKill::VERSION;
        a->mibs.ent_asset.base.id = 0x61;
        a->mibs.ent_asset.base.baseType = eBaseTypeNPC;
        a->mibs.ent_asset.pflags = k_XENT_IS_MOVING | k_XENT_HAS_VELOCITY;
        a->kindData[0] = firstPoint;
        npc.Load(eNPCType_InstaKill, nullptr, &a->mibs, u32(asset.size()));
        // No time passes, so the NPC is activated while still at its start; the text returned is
        // what this step printed.
        return Step(0.0f);
    }
    std::string Step(f32 dt = 1.0f / 30.0f)
    {
        const xVec3 near = {8, 0, 1};
        return Printed([&] { npc.TimeStep(&near, nullptr, dt); });
    }
    zCompLogicInstaKill* Logic() { return static_cast<zCompLogicInstaKill*>(npc.GetLogicComponent()); }
    zInstaKillPatrolXZ* Patrol() { return static_cast<zInstaKillPatrolXZ*>(Logic()->GetState(eInstaKillState_Patrol)); }
    zCompSteeringGeneric* Steer() { return static_cast<zCompSteeringGeneric*>(npc.GetSteeringComponent()); }
};

TEST_F(InstaKillTest, FourComponentsWithTheirRecordsAndThePatrolFromTheNearestPoint)
{
    Load(0x71);
    ASSERT_TRUE(npc.isActivated());
    EXPECT_EQ(&zNPCInstaKill::sEntParams, npc.GetEntityComponent()->Params());
    EXPECT_EQ(0.5f, zNPCInstaKill::sEntParams.boundScale);
    auto* perception = static_cast<zCompPerception*>(npc.GetPerceptionComponent());
    ASSERT_NE(nullptr, perception);
    EXPECT_EQ(&zNPCInstaKill::sPerceptionParams, perception->Params());
    EXPECT_EQ(20.0f, zNPCInstaKill::sPerceptionParams.cylinderR);
    EXPECT_TRUE(zNPCInstaKill::sPerceptionParams.flags & 4);
    EXPECT_EQ(nullptr, npc.GetCombatComponent());
    EXPECT_EQ(eInstaKillState_Patrol, Logic()->GetCurrentStateEnum());
    // The asset names 0x71, but the patrol begins at 0x73, the nearest point of the loop.
    EXPECT_EQ(&pts[2].mp, Patrol()->curPatrolPoint);
    EXPECT_EQ(&zNPCInstaKill::sSteeringPatrolParams, Steer()->Params());
    // The destination is the address of the point's own position, not a copy.
    EXPECT_EQ(pts[2].mp.pos, Steer()->GetDestination());
    EXPECT_EQ(8.0f, Logic()->zoneCenter.x);
}

TEST_F(InstaKillTest, TheLoopIsFollowedOnFromTheNearestPoint)
{
    Load(0x71);
    std::vector<u32> visited;
    // At most 600 steps of 1/30 s, 20 s in all, so a patrol that stops advancing fails the
    // comparison instead of looping forever.
    for (s32 i = 0; i < 30 * 20 && visited.size() < 5; i++)
    {
        Step();
        const u32 id = Patrol()->curPatrolPoint->id;
        if (visited.empty() || visited.back() != id)
        {
            visited.push_back(id);
        }
    }
    // It starts inside the nearest point's zone, so heads on at once.
    EXPECT_EQ((std::vector<u32>{0x74, 0x71, 0x72, 0x73, 0x74}), visited);
}

TEST_F(InstaKillTest, TheNearestPointScanEndsOnALoopWithoutTheNamedPoint)
{
    // 0x75 leads into the square, which never comes back to it.
    pts[4].Link(&pts[0]);
    EXPECT_EQ(&pts[0].mp, zInstaKillPatrolXZ::FindClosestMP(nullptr, 0x71)) << "no entity: the named point";
    // A scan that ended only on meeting its first point again would circle the square forever
    // here.
    Load(0x75);
    EXPECT_EQ(&pts[2].mp, Patrol()->curPatrolPoint);
    EXPECT_EQ(nullptr, zInstaKillPatrolXZ::FindClosestMP(&npc, 0));
    EXPECT_EQ(nullptr, zInstaKillPatrolXZ::FindClosestMP(&npc, 0x99));
}

TEST_F(InstaKillTest, NoFirstPointAssertsWithItsMessage)
{
    const std::string out = Load(0);
    EXPECT_NE(std::string::npos, out.find("has no movepoints attached to it. He will just wander.")) << out;
    EXPECT_EQ(nullptr, Patrol()->curPatrolPoint);
}

TEST_F(InstaKillTest, PerceivedItTauntsForTwoSecondsThenChasesUntilReset)
{
    Load(0x71);
    auto* perception = static_cast<zCompPerception*>(npc.GetPerceptionComponent());
    perception->perceived = true;
    // Only the logic is updated, so the perception component does not run and replace the flag set
    // by hand.
    Printed([&] { Logic()->Update(nullptr, 0.01f); });
    ASSERT_EQ(eInstaKillState_Alert, Logic()->GetCurrentStateEnum());
    EXPECT_EQ(&zNPCInstaKill::sSteeringAlertParams, Steer()->Params());
    EXPECT_EQ(eSteeringType_Turn, zNPCInstaKill::sSteeringAlertParams.steeringType);
    perception->perceived = false; // leaving the cylinder changes nothing now
    // Four updates of 0.5 add up to exactly 2.0 and leave it in Alert; the 0.01 after them tips it
    // into Chase.
    for (s32 i = 0; i < 4; i++)
    {
        Printed([&] { Logic()->Update(nullptr, 0.5f); });
        EXPECT_EQ(eInstaKillState_Alert, Logic()->GetCurrentStateEnum()) << i;
    }
    Printed([&] { Logic()->Update(nullptr, 0.01f); });
    EXPECT_EQ(eInstaKillState_Chase, Logic()->GetCurrentStateEnum());
    EXPECT_EQ(&zNPCInstaKill::sSteeringChaseParams, Steer()->Params());
    EXPECT_EQ(18.0f, Steer()->Params()->maxSpeed);

    // A reset brings back the patrol, at its start.
    for (s32 i = 0; i < 10; i++)
    {
        Step();
    }
    npc.BaseReset();
    EXPECT_FALSE(npc.isActivated());
    // BaseReset leaves the NPC inactive and this step activates it again. The step lasts 1/30 s,
    // so the position check below allows 0.5 for movement.
    Step();
    ASSERT_TRUE(npc.isActivated());
    EXPECT_EQ(eInstaKillState_Patrol, Logic()->GetCurrentStateEnum());
    EXPECT_NEAR(8.0f, npc.GetEntityComponent()->GetPosition().x, 0.5f);
}

TEST_F(InstaKillTest, TypeTableRowAndBrainNumbers)
{
    const zNPCTypesTable* row = zNPCTypes_GetTableEntry(eNPCType_InstaKill);
    ASSERT_NE(nullptr, row);
    // An enumerator inserted ahead of this one would shift the values and fail here; 14 and 16
    // below pin its neighbours.
    EXPECT_EQ(15, (s32)row->brainType);
    EXPECT_EQ(zNPCInstaKill::CreateAnimTable, row->createAnimTableFunction);
    EXPECT_EQ(zNPCInstaKill::InitCombatDamage, row->combatDamageInitFunction);
    EXPECT_STREQ("Enemy:MIBS:InstaKill", row->dynAssetTypeName);
    EXPECT_EQ(eNPCType_InstaKill, zNPCTypes_GetNPCType(eBrainType_NPC_InstaKill));
    EXPECT_EQ(16, (s32)eBrainType_Player_Nilo);
    EXPECT_EQ(14, (s32)eBrainType_NPC_Simpleton);
}
} // namespace
