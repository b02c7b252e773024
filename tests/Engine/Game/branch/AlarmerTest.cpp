// The branch build's alarmer: four components with its records, a place
// that its update leaves alone, the 25-unit radius, and a fresh logic after
// a reset.

#include "../npc/NPCTestSupport.h"
#include "xAnim.h"
#include "xMath3.h"
#include "zCompPerception.h"
#include "zComponentPool.h"
#include "zNPCAlarmer.h"
#include "zNPCTypes.h"

using namespace npctest;

namespace
{
// Steps one alarmer NPC with the player at chosen distances and reads its state from the logic
// component. The pools and parameter records must be ready before the first Step, because that
// Step activates the NPC and gives it its components. TearDown goes the other way: it deactivates
// the NPC, then closes the pools.
typedef zComponentPool<zCompLogicAlarmer, zICompLogic, zNPCBase> LogicPool;
typedef zComponentPool<zICompNPCEntity, zICompNPCEntity, zNPCBase> EntityPool;
typedef zComponentPool<zCompSteeringGeneric, zICompSteering, zNPCBase> SteeringPool;
typedef zComponentPool<zCompPerception, zICompPerception, zNPCBase> PerceptionPool;

struct AlarmerTest : ObjectsTest
{
    // Declared before npc, so these bytes outlive the object whose Load was given a pointer into
    // them.
    std::vector<u8> asset;
    zNPCAlarmer npc;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        xMath3Init();
        xAnimInit();
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        zCompPerceptionParams::InitDefaults();
        zNPCTypes_GetTableEntry(eNPCType_Alarmer)->compParametersInitFunction();
        LogicPool::Initialize(2);
        EntityPool::Initialize(2);
        SteeringPool::Initialize(2);
        PerceptionPool::Initialize(2);
        asset = AlarmerAsset(0x61, {0, 0, 0}, 1000.0f, k_ZNPCASSET_SPAWN_AT_RESET, 0x9999);
        auto* a = reinterpret_cast<zNPCAssetAlarmer*>(asset.data());
        a->mibs.ent_asset.base.id = 0x61;
        a->mibs.ent_asset.base.baseType = eBaseTypeNPC;
        npc.Load(eNPCType_Alarmer, nullptr, &a->mibs, u32(asset.size()));
    }
    void TearDown() override
    {
        zNPCBase_internal::SetPlayerPosOverride(nullptr);
        npc.Deactivate();
        PerceptionPool::DeInitialize();
        SteeringPool::DeInitialize();
        EntityPool::DeInitialize();
        LogicPool::DeInitialize();
        ObjectsTest::TearDown();
    }
    void Step(const xVec3& player)
    {
        // The position goes in by both routes, the override and the TimeStep argument, so the two
        // agree during the step.
        zNPCBase_internal::SetPlayerPosOverride(&player);
        Printed([&] { npc.TimeStep(&player, nullptr, 1.0f / 30.0f); });
    }
    eAlarmerStates State() { return static_cast<zCompLogicAlarmer*>(npc.GetLogicComponent())->GetState(); }
};

TEST_F(AlarmerTest, FourComponentsAndItsRecords)
{
    // Outside the 25-unit radius, so activation is seen without any reaction to the player.
    Step({30, 0, 0});
    ASSERT_TRUE(npc.isActivated());
    EXPECT_NE(nullptr, npc.GetSteeringComponent());
    ASSERT_NE(nullptr, npc.GetPerceptionComponent());
    // Addresses are compared: the component uses the class's shared record itself, not a copy.
    EXPECT_EQ(&zNPCAlarmer::sEntParams, npc.GetEntityComponent()->Params());
    EXPECT_EQ(0.5f, zNPCAlarmer::sEntParams.boundScale);
    EXPECT_EQ(&zNPCAlarmer::sPerceptionParams, static_cast<zCompPerception*>(npc.GetPerceptionComponent())->Params());
    EXPECT_EQ(20.0f, zNPCAlarmer::sPerceptionParams.cylinderR);
    EXPECT_EQ(eSteeringType_Seek, zNPCAlarmer::sSteeringPatrolParams.steeringType);
}

TEST_F(AlarmerTest, ExactlyTwentyFiveIsNotNearAndAResetStartsAgain)
{
    Step({25, 0, 0});
    Step({25, 0, 0});
    EXPECT_EQ(eAlarmerStates_SearchPlayer, State());
    Step({24.9f, 0, 0});
    EXPECT_EQ(eAlarmerStates_ActivatingAlarm, State());
    // Its place stays where it is.
    EXPECT_EQ(0.0f, npc.GetEntityComponent()->GetPosition().x);
    npc.BaseReset();
    // The states are taken one per step, None and then SearchPlayer, even with the player already
    // within 25 units.
    Step({24.9f, 0, 0});
    ASSERT_TRUE(npc.isActivated());
    EXPECT_EQ(eAlarmerStates_None, State()) << "attached afresh: from None again";
    Step({24.9f, 0, 0});
    EXPECT_EQ(eAlarmerStates_SearchPlayer, State());
}
} // namespace
