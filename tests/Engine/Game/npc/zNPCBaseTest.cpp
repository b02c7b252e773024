// The component NPC base and the component pools: activation by the first
// player's distance with its hysteresis, the asset's flags, spawn and kill
// events, events passed to children, and the pools' lowest-free reuse,
// exhaustion and de-initialisation.

#include "DevReports.h"
#include "NPCTestSupport.h"
#include "xEvent.h"
#include "zBase.h"

#include <cfloat>

using namespace npctest;

namespace
{
// The tests drive a fake NPC through load, activation, events and reset, and read the outcome from
// its flags, its recorded calls and the usage of a shared component pool. A test builds an asset,
// Load binds it to an NPC, and Step then puts the player at a chosen distance for one update,
// which is where tags and distances turn into activation. The log, the fake states, the handled
// event and the pool are static, so SetUp resets them before each test. The pool holds four
// components, and some tests use exactly that many.
struct NPCBaseTest : ObjectsTest
{
    std::vector<u8> asset;
    FakeNPC npc;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        Log().clear();
        FakeStates().clear();
        FakeComp::handled = 0;
        FakePool::Initialize(4);
    }
    // The pool goes first, while the NPC members still exist, because de-initialising detaches the
    // components that are still owned.
    void TearDown() override
    {
        FakePool::DeInitialize();
        ObjectsTest::TearDown();
    }
    // Copies the id and link count from the dynamic asset's header into the entity asset's header,
    // so that both agree before the NPC reads them. The loaded NPC keeps a link pointer into these
    // bytes, so the vector must not be resized or freed while the NPC uses it.
    void Load(FakeNPC& n, std::vector<u8>& bytes)
    {
        auto* a = reinterpret_cast<zNPCAssetMIBS*>(bytes.data());
        a->ent_asset.base.id = a->dyn.base.id;
        a->ent_asset.base.linkCount = a->dyn.base.linkCount;
        a->ent_asset.base.baseType = eBaseTypeNPC;
        n.Load(eNPCType_Alarmer, nullptr, a, u32(bytes.size()));
    }
    // The player is placed on the x axis, so the argument is the true distance only for an NPC at
    // the origin, as in most of these tests.
    void Step(FakeNPC& n, f32 distance)
    {
        const xVec3 p = {distance, 0.0f, 0.0f};
        n.TimeStep(&p, nullptr, 1.0f / 60.0f);
    }
};

TEST_F(NPCBaseTest, UpdateDistanceHasHysteresis)
{
    asset = AlarmerAsset(0x10, {0, 0, 0}, 10.0f, k_ZNPCASSET_SPAWN_AT_RESET, 1);
    Load(npc, asset);
    EXPECT_EQ(npc.baseType, eBaseTypeNPC);
    EXPECT_EQ(npc.baseFlags, 0x1D);
    struct Case
    {
        f32 distance;
        bool active;
    };
    // 1.25 times the distance (12.5) turns it off; back inside 10 turns it on.
    const Case cases[] = {{11.0f, false}, {9.9f, true}, {12.0f, true}, {12.6f, false}, {10.5f, false}, {9.99f, true}};
    // The order of the cases matters, because the NPC carries its state from one to the next. Both
    // 12.0 and 10.5 lie between 10 and 12.5, yet the first stays on because 9.9 had activated it,
    // and the second stays off because 12.6 had deactivated it.
    for (const Case& c : cases)
    {
        Step(npc, c.distance);
        EXPECT_EQ(npc.isActivated(), c.active) << c.distance;
    }
    // Leaving the range deactivates without killing, so no spawn event is needed on return.
    EXPECT_TRUE(npc.isAlive());
    // Each activation borrowed the lowest free component and gave it back.
    EXPECT_EQ(FakePool::GetPoolUsage(), 1);
    EXPECT_EQ(npc.GetLogicComponent(), FakePool::At(0));
}

TEST_F(NPCBaseTest, AssetFlagsDecideSpawningAndDistance)
{
    // Bit 1: no distance; it activates anywhere and never leaves.
    asset = AlarmerAsset(0x10, {0, 0, 0}, 10.0f, k_ZNPCASSET_SPAWN_AT_RESET | k_ZNPCASSET_NO_DISTANCE, 1);
    Load(npc, asset);
    EXPECT_EQ(npc.GetUpdateCullDistance(), FLT_MAX);
    // The asset still says 10, so the first two distances would keep the NPC off if that value
    // were used.
    for (f32 d : {1.0e6f, 1.0e12f, 5.0f})
    {
        Step(npc, d);
        EXPECT_TRUE(npc.isActivated()) << d;
    }
    // Bit 0 clear and no spawn event: it stays dormant next to the player.
    FakeNPC dormant;
    std::vector<u8> a2 = AlarmerAsset(0x11, {0, 0, 0}, 10.0f, 0, 1);
    Load(dormant, a2);
    for (s32 i = 0; i < 3; i++)
    {
        Step(dormant, 1.0f);
    }
    EXPECT_FALSE(dormant.isActivated());
    // A spawn event tags it and the next step spawns it.
    zNPCBase::EventWrapper(nullptr, &dormant, eEventSpawn, nullptr, nullptr, 0);
    Step(dormant, 1.0f);
    EXPECT_TRUE(dormant.isActivated());
    EXPECT_TRUE(dormant.isAlive());
}

TEST_F(NPCBaseTest, KillDeactivatesInTheNextStepAndSpawnBringsItBack)
{
    asset = AlarmerAsset(0x10, {0, 0, 0}, 10.0f, k_ZNPCASSET_SPAWN_AT_RESET, 1);
    Load(npc, asset);
    Step(npc, 1.0f);
    ASSERT_TRUE(npc.isActivated());
    EXPECT_EQ(zNPCBase::EventWrapper(nullptr, &npc, eEventKill, nullptr, nullptr, 0), 1);
    // The kill event takes away life at once but only tags the deactivation. Until the next step
    // the NPC stays active and keeps its component.
    EXPECT_FALSE(npc.isAlive());
    EXPECT_TRUE(npc.isTaggedForKill());
    EXPECT_TRUE(npc.isActivated());
    Step(npc, 1.0f);
    EXPECT_FALSE(npc.isActivated());
    EXPECT_EQ(FakePool::GetPoolUsage(), 0);
    // Killed on a dead NPC: no tag set again; killed confirms.
    zNPCBase::EventWrapper(nullptr, &npc, eEventKilled, nullptr, nullptr, 0);
    EXPECT_FALSE(npc.isTaggedForKill());
    zNPCBase::EventWrapper(nullptr, &npc, eEventKill, nullptr, nullptr, 0);
    EXPECT_FALSE(npc.isTaggedForKill());
    // Distance 1 is well within range, but a dead NPC is not activated by distance alone.
    Step(npc, 1.0f);
    EXPECT_FALSE(npc.isActivated());
    zNPCBase::EventWrapper(nullptr, &npc, eEventSpawn, nullptr, nullptr, 0);
    Step(npc, 1.0f);
    EXPECT_TRUE(npc.isActivated());
    // Spawn on an alive NPC changes nothing.
    zNPCBase::EventWrapper(nullptr, &npc, eEventSpawn, nullptr, nullptr, 0);
    EXPECT_FALSE(npc.isTaggedForSpawn());
}

TEST_F(NPCBaseTest, EventsAbove1000ReachTheChildrenAndComponentsComeFirst)
{
    asset = AlarmerAsset(0x10, {0, 0, 0}, 10.0f, k_ZNPCASSET_SPAWN_AT_RESET, 1);
    FakeNPC kids[3];
    Load(npc, asset);
    for (FakeNPC& k : kids)
    {
        Load(k, asset);
        k.SetParent(&npc);
    }
    npc.SetChildren(kids, 3);
    // All three children were loaded from the parent's asset and so shared its id. SetChildren
    // derives a new one from the parent's id and the child's index, which tells them apart.
    EXPECT_EQ(kids[0].id, xStrHashCat(0x10, "_C0"));
    EXPECT_EQ(kids[2].id, xStrHashCat(0x10, "_C2"));
    zNPCBase::EventWrapper(nullptr, &npc, 1001, nullptr, nullptr, 0);
    zNPCBase::EventWrapper(nullptr, &npc, 1000, nullptr, nullptr, 0);
    // Two events were sent but each child recorded one: the limit is exclusive, so 1000 stays with
    // the parent.
    for (FakeNPC& k : kids)
    {
        ASSERT_EQ(k.St().events.size(), 1u);
        EXPECT_EQ(k.St().events[0], 1001u);
    }
    // A component that takes the event keeps it from the children.
    Step(npc, 1.0f);
    ASSERT_TRUE(npc.isActivated());
    EXPECT_TRUE(kids[1].isActivated());
    FakeComp::handled = 1002;
    EXPECT_EQ(zNPCBase::EventWrapper(nullptr, &npc, 1002, nullptr, nullptr, 0), 1);
    EXPECT_EQ(kids[0].St().events.size(), 1u);
    // Children update and render only through their parent.
    npc.BaseRender();
    EXPECT_EQ(kids[2].St().renders, 1);
    Step(npc, 1.0f);
    // Two steps have run on the parent, yet one update is counted: the step that activates the
    // children does not update them.
    EXPECT_EQ(kids[0].St().updates, 1);
}

TEST_F(NPCBaseTest, AFailingChildDeactivatesTheParentAndReportsOncePerApproach)
{
    asset = AlarmerAsset(0x10, {0, 0, 0}, 10.0f, k_ZNPCASSET_SPAWN_AT_RESET, 1);
    FakeNPC kids[2];
    Load(npc, asset);
    for (FakeNPC& k : kids)
    {
        Load(k, asset);
    }
    npc.SetChildren(kids, 2);
    kids[1].St().failNext = true;
    std::string out = Printed([&] {
        Step(npc, 1.0f);
        Step(npc, 1.0f);
    });
    EXPECT_REPORT(Count(out, "Couldn't Activate the NPC! One of the child NPCs failed!"), 1u);
    EXPECT_FALSE(npc.isActivated());
    // The first child comes before the failing one and must not be left active. A usage of zero
    // shows that the parent's component went back as well.
    EXPECT_FALSE(kids[0].isActivated());
    EXPECT_EQ(FakePool::GetPoolUsage(), 0);
    kids[1].St().failNext = false;
    // The player has not moved away in between: activation is tried again while in range, and only
    // the report is held back. The parent and two children then hold three components.
    Step(npc, 1.0f);
    EXPECT_TRUE(npc.isActivated());
    EXPECT_EQ(FakePool::GetPoolUsage(), 3);
}

TEST_F(NPCBaseTest, PoolsHandOutTheLowestFreeComponent)
{
    FakeNPC a, b, c, d, e;
    ASSERT_EQ(FakePool::AttachComponent(&a, nullptr), FakePool::At(0));
    ASSERT_EQ(FakePool::AttachComponent(&b, nullptr), FakePool::At(1));
    ASSERT_EQ(FakePool::AttachComponent(&c, nullptr), FakePool::At(2));
    FakePool::At(1)->Detach();
    EXPECT_EQ(FakePool::FindNextUnused(), 1);
    EXPECT_EQ(FakePool::AttachComponent(&d, nullptr), FakePool::At(1));
    EXPECT_EQ(FakePool::AttachComponent(&e, nullptr), FakePool::At(3));
    // Slots 0 to 3 are now taken, so a further request gets null and a report instead of someone
    // else's component.
    std::string out = Printed([&] { EXPECT_EQ(FakePool::AttachComponent(&e, nullptr), nullptr); });
    EXPECT_REPORT(out.find("There is no component free. Not enough space in the pool.") != std::string::npos, true);
    // Detaching a free component does nothing.
    FakePool::At(3)->Detach();
    Log().clear();
    FakePool::At(3)->Detach();
    EXPECT_TRUE(Log().empty());
    // Initialising again keeps the pool; de-initialising detaches the owned.
    out = Printed([] { FakePool::Initialize(9); });
    EXPECT_REPORT(out.find("This component pool is already initialized for this scene.") != std::string::npos, true);
    EXPECT_EQ(FakePool::GetPoolSize(), 4);
    Log().clear();
    FakePool::DeInitialize();
    // Three entries, not four: slots 0, 1 and 2 still had owners, while slot 3 was released above.
    EXPECT_EQ(Log(), (std::vector<std::string>{"detached", "detached", "detached"}));
    EXPECT_EQ(FakePool::GetPoolSize(), 0);
    EXPECT_EQ(FakePool::GetPoolUsage(), 0);
    out = Printed([&] { EXPECT_EQ(FakePool::AttachComponent(&a, nullptr), nullptr); });
    EXPECT_REPORT(out.find("This Component Pool is not Initialized. The pool has no data!") != std::string::npos, true);
}

TEST_F(NPCBaseTest, ResetRestoresTheAssetStateAndLinksEndTheAsset)
{
    asset = AlarmerAsset(0x10, {3, 4, 5}, 10.0f, k_ZNPCASSET_SPAWN_AT_RESET, 1, 2);
    Load(npc, asset);
    EXPECT_EQ(npc.linkCount, 2);
    // Two links of 32 bytes make up the last 64 bytes of the asset, and the NPC points at them in
    // place.
    EXPECT_EQ(reinterpret_cast<const u8*>(npc.link), asset.data() + asset.size() - 64);
    // The NPC stands at (3, 4, 5), about 7.07 from the origin, so a player at the origin is within
    // its 10.
    Step(npc, 0.0f);
    npc.GetLastPos()->x = 99.0f;
    npc.Reset();
    EXPECT_FALSE(npc.isActivated());
    EXPECT_FALSE(npc.isAlive());
    // Reset leaves the NPC dead but tagged, since the asset asks for a spawn at reset; the spawn
    // itself waits for a step.
    EXPECT_TRUE(npc.isTaggedForSpawn());
    EXPECT_EQ(npc.GetLastPos()->x, 3.0f);
}
} // namespace
