// The branch build's reset of component NPCs: the components' resets in
// their order, the NPC's flags from its asset, each child reset once, a
// spawn from a fresh reset, a state machine back in its initial state, and
// perception forgetting what it found.

#include "../npc/NPCTestSupport.h"
#include "zCompPerception.h"
#include "zCompStateMachine.h"

#include <cfloat>
#include <map>

using namespace npctest;

namespace
{
std::map<const void*, s32>& Resets()
{
    static std::map<const void*, s32> r;
    return r;
}

// A fake kind that counts its own resets.
class CountNPC : public FakeNPC
{
public:
    void Reset() override
    {
        Resets()[this]++;
        FakeNPC::Reset();
    }
};
static_assert(sizeof(CountNPC) == sizeof(zNPCBase));

struct NPCResetTest : ObjectsTest
{
    std::vector<u8> asset;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        Log().clear();
        FakeStates().clear();
        Resets().clear();
        FakePool::Initialize(4);
    }
    void TearDown() override
    {
        FakePool::DeInitialize();
        ObjectsTest::TearDown();
    }
    void Load(zNPCBase& n, std::vector<u8>& bytes)
    {
        auto* a = reinterpret_cast<zNPCAssetMIBS*>(bytes.data());
        a->ent_asset.base.id = a->dyn.base.id;
        a->ent_asset.base.baseType = eBaseTypeNPC;
        n.Load(eNPCType_Alarmer, nullptr, a, u32(bytes.size()));
    }
    static void Step(zNPCBase& n, f32 distance)
    {
        const xVec3 p = {distance, 0.0f, 0.0f};
        n.TimeStep(&p, nullptr, 1.0f / 60.0f);
    }
};

TEST_F(NPCResetTest, ResetWithoutComponentsDoesNothingAndWithOneResetsIt)
{
    FakeNPC npc;
    asset = AlarmerAsset(0x10, {1, 2, 3}, 10.0f, k_ZNPCASSET_SPAWN_AT_RESET, 1);
    Load(npc, asset); // Load resets, with no component attached
    npc.ResetAllComponents();
    EXPECT_TRUE(Log().empty());
    Step(npc, 1.0f);
    ASSERT_TRUE(npc.isActivated());
    Log().clear();
    npc.Reset();
    EXPECT_EQ((std::vector<std::string>{"reset"}), Log()) << "reset in place, still attached";
    EXPECT_FALSE(npc.isActivated());
}

TEST_F(NPCResetTest, BaseResetDeactivatesAndTakesTheFlagsFromTheAssetAgain)
{
    FakeNPC npc;
    asset = AlarmerAsset(0x10, {1, 2, 3}, 10.0f, k_ZNPCASSET_SPAWN_AT_RESET | k_ZNPCASSET_NO_DISTANCE, 1);
    Load(npc, asset);
    EXPECT_EQ(FLT_MAX, npc.GetUpdateCullDistance());
    Step(npc, 1.0f);
    ASSERT_TRUE(npc.isActivated() && npc.isAlive());
    *npc.GetLastPos() = {50, 0, 50};
    Log().clear();
    npc.BaseReset();
    EXPECT_EQ((std::vector<std::string>{"detached"}), Log());
    EXPECT_FALSE(npc.isActivated());
    EXPECT_FALSE(npc.isAlive());
    EXPECT_TRUE(npc.isTaggedForSpawn());
    EXPECT_EQ(FLT_MAX, npc.GetUpdateCullDistance()) << "flag bit 1: always inside its distance";
    EXPECT_EQ(1.0f, npc.GetLastPos()->x);
    EXPECT_EQ(0, FakePool::GetPoolUsage());
    // Tagged for spawning, it spawns again when the player comes near.
    Step(npc, 1.0f);
    EXPECT_TRUE(npc.isActivated());
}

TEST_F(NPCResetTest, EachChildIsResetOnceAndASpawnStartsFresh)
{
    CountNPC parent;
    CountNPC kids[2];
    std::vector<u8> pa = AlarmerAsset(0x10, {0, 0, 0}, 10.0f, k_ZNPCASSET_SPAWN_AT_RESET, 1);
    std::vector<u8> ka = AlarmerAsset(0x11, {4, 0, 0}, 10.0f, 0, 1);
    Load(parent, pa);
    Load(kids[0], ka);
    Load(kids[1], ka);
    parent.SetChildren(kids, 2);
    kids[0].SetParent(&parent);
    kids[1].SetParent(&parent);
    Resets().clear();
    parent.BaseReset();
    EXPECT_EQ(1, Resets()[&parent]);
    EXPECT_EQ(1, Resets()[&kids[0]]);
    EXPECT_EQ(1, Resets()[&kids[1]]);

    // Spawning resets first: a child moved in a previous life is back at
    // its asset's place.
    *kids[1].GetLastPos() = {30, 0, 0};
    Resets().clear();
    Step(parent, 1.0f);
    ASSERT_TRUE(parent.isActivated());
    EXPECT_TRUE(kids[1].isActivated());
    EXPECT_EQ(1, Resets()[&kids[1]]);
    EXPECT_EQ(4.0f, kids[1].GetLastPos()->x);
}

// A two-state machine: an empty state 0 and 1.
zCompStateMachineTable gTable[] = {{0, zCompState_New<zCompState>}, {1, zCompState_New<zCompState>}, {-1, nullptr}};

class Machine : public zCompStateMachine
{
public:
    s32 GetInitialStateEnum() override { return 0; }
    zCompStateMachineTable* GetStateTable() override { return gTable; }
    void SetupStateTranstitionTests() override {}
};

TEST_F(NPCResetTest, AStateMachineIsBackInItsInitialStateWithAnEmptyQueue)
{
    FakeNPC npc;
    Machine m;
    m.Initialize();
    m.Attach(&npc, nullptr);
    m.AllAttached();
    m.SwitchState(0, 1);
    m.Update(nullptr, 0.1f);
    ASSERT_EQ(1, m.GetCurrentStateEnum());
    m.SwitchState(1, 0); // queued, not handled
    m.Reset();
    EXPECT_EQ(0, m.GetCurrentStateEnum());
    // The stale request is gone: the next frame handles nothing.
    std::string out = Printed([&] { m.Update(nullptr, 0.1f); });
    EXPECT_EQ(std::string::npos, out.find("Wrong switch event")) << out;
    EXPECT_EQ(0, m.GetCurrentStateEnum());
}

TEST_F(NPCResetTest, PerceptionForgetsItsFindingsButKeepsItsTargetAndParameters)
{
    zCompPerceptionParams params;
    zCompPerception p;
    xEnt target{};
    p.params = &params;
    p.perceivedEntity = &target;
    p.perceivedLocation = {1, 2, 3};
    p.updateTimer = p.perceivedTimer = p.lostTimer = 4.0f;
    p.perceived = p.remembered = true;
    p.perceptionType = eCompPerceptionType(1);
    EXPECT_TRUE(p.IsPerceived());
    EXPECT_TRUE(p.IsRemembered());
    p.Reset();
    EXPECT_FALSE(p.IsPerceived());
    EXPECT_FALSE(p.IsRemembered());
    EXPECT_EQ(0.0f, p.updateTimer + p.perceivedTimer + p.lostTimer);
    EXPECT_EQ(eCompPerceptionType_None, p.perceptionType);
    EXPECT_EQ(&params, p.params);
    EXPECT_EQ(&target, p.perceivedEntity);
    EXPECT_EQ(2.0f, p.perceivedLocation.y);
}
} // namespace
