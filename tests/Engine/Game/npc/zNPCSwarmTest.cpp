// Flocking and the swarms: the group forces of flocking steering, the
// brain's centre (kept when the swarm has no members), the owl swarm's
// wander, block and attracted states, the bug swarm's bites and the safety
// of whoever carries its repeller, and the checks of the swarm asset.

#include "DevReports.h"
#include "NPCTestSupport.h"
#include "xAnim.h"
#include "xEvent.h"
#include "xMath3.h"
#include "xRand.h"
#include "zBase.h"
#include "zCombat.h"
#include "zComponentPool.h"
#include "zNPCAssets.h"
#include "zNPCSwarm.h"

#include <cmath>
#include <memory>

using namespace npctest;

namespace
{
typedef zComponentPool<zCompLogicSwarmBug, zICompLogic, zNPCBase> BugLogicPool;
typedef zComponentPool<zCompLogicSwarmOwl, zICompLogic, zNPCBase> OwlLogicPool;
typedef zComponentPool<zCompLogicSwarmMember, zICompLogic, zNPCBase> MemberLogicPool;
typedef zComponentPool<zCompSteeringFlockingBrain, zICompSteering, zNPCBase> BrainPool;
typedef zComponentPool<zCompSteeringFlocking, zICompSteering, zNPCBase> FlockingPool;
typedef zComponentPool<zICompNPCEntity, zICompNPCEntity, zNPCBase> EntityPool;
typedef zComponentPool<zCompSound, zICompSound, zNPCBase> SoundPool;

// A global because TakeHit is passed as a plain function and cannot reach the fixture. SetUp
// empties it, so hits do not leak from one test into the next.
std::vector<s32> gHits;
// Stands in for the damage to the player: it records the amount and changes nothing else.
void TakeHit(const zCombatDamageInfo& info)
{
    gHits.push_back(info.damage);
}

f32 Len(const xVec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// A swarm, its members and the one asset they load from. The asset is declared first and the
// members last, so the members are destroyed before the swarm, and the bytes go after both.
template <class Swarm>
struct SwarmFixture
{
    std::vector<u8> asset;
    Swarm swarm;
    // One contiguous array, since the swarm is given its children as a first pointer and a count.
    std::unique_ptr<zNPCSwarmMember[]> members;
    s32 count = 0;

    zNPCAssetSwarm* Asset() { return reinterpret_cast<zNPCAssetSwarm*>(asset.data()); }
    // Loads the members and ties them to the swarm in both directions before the swarm itself is
    // loaded. An id of 0 means no attractor or no repeller. The swarm becomes active in the first
    // Step, not here.
    void Make(const char* type, s32 n, u32 attractor = 0, u32 repeller = 0)
    {
        count = n;
        asset = AlarmerAsset(0x0B1, {0, 0, 0}, 1000.0f, k_ZNPCASSET_SPAWN_AT_RESET, 0x9999);
        asset.resize(sizeof(zNPCAssetSwarm));
        zNPCAssetSwarm* a = Asset();
        a->mibs.dyn.type = xStrHash(type);
        a->mibs.dyn.version = 1;
        a->mibs.ent_asset.base.id = 0x0B1;
        a->mibs.ent_asset.base.baseType = eBaseTypeNPC;
        a->mibs.ent_asset.pflags = k_XENT_IS_MOVING | k_XENT_HAS_VELOCITY;
        a->numMembers = u32(n);
        a->spawnRadius = 4.0f;
        a->attractorID = attractor;
        a->repellerID = repeller;
        // An empty swarm still gets an array of one, but SetChildren is then given null and 0, so
        // that spare member is not part of it.
        members.reset(new zNPCSwarmMember[size_t(n > 0 ? n : 1)]);
        // Any type string other than the bug's is loaded as an owl swarm.
        const eNPCType t = std::string(type) == "Enemy:MIBS:Swarm:Bug" ? eNPCType_Swarm_Bug : eNPCType_Swarm_Owl;
        for (s32 i = 0; i < n; i++)
        {
            members[i].Load(eNPCType_SwarmMember, nullptr, &a->mibs, u32(asset.size()));
            members[i].SetParent(&swarm);
        }
        swarm.SetChildren(n > 0 ? members.get() : nullptr, n);
        swarm.Load(t, nullptr, &a->mibs, u32(asset.size()));
    }
    // Sets the player's position for the NPC code and updates the swarm alone; the tests do not
    // step a member themselves. Returns what was printed.
    std::string Step(const xVec3& player, f32 dt = 1.0f / 30.0f)
    {
        zNPCBase_internal::SetPlayerPosOverride(&player);
        return CapturePrinted([&] { swarm.TimeStep(&player, nullptr, dt); });
    }
    zCompLogicSwarm* Logic() { return static_cast<zCompLogicSwarm*>(swarm.GetLogicComponent()); }
    // A reference into the brain, so it shows the centre as it is now, not as it was at an earlier
    // step.
    const xVec3& Centre() { return *swarm.Brain()->GetFlockingCenter(); }
    zCompSteeringFlocking* Steering(s32 i)
    {
        return static_cast<zCompSteeringFlocking*>(members[i].GetSteeringComponent());
    }
};

struct SwarmTest : ObjectsTest
{
    void SetUp() override
    {
        ObjectsTest::SetUp();
        xMath3Init();
        xAnimInit();
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        gHits.clear();
        xrand_RandomInit(); // the members' places the same whatever ran before
        BugLogicPool::Initialize(2);
        OwlLogicPool::Initialize(2);
        // The pools for members' components are sized for the largest swarm, while those for the
        // swarm's own components need just a few places.
        MemberLogicPool::Initialize(k_ZNPCSWARM_MAX_MEMBERS);
        BrainPool::Initialize(2);
        FlockingPool::Initialize(k_ZNPCSWARM_MAX_MEMBERS);
        EntityPool::Initialize(k_ZNPCSWARM_MAX_MEMBERS);
        SoundPool::Initialize(2);
        // Passes the address of `carried`, so a test changes what the player holds simply by
        // assigning that field.
        zNPCSwarm_internal::SetPlayer(&carried, TakeHit);
    }
    void TearDown() override
    {
        // The hook points into this fixture and must be cleared before the fixture goes away.
        zNPCSwarm_internal::SetPlayer(nullptr, nullptr);
        zNPCBase_internal::SetPlayerPosOverride(nullptr);
        SoundPool::DeInitialize();
        EntityPool::DeInitialize();
        FlockingPool::DeInitialize();
        BrainPool::DeInitialize();
        MemberLogicPool::DeInitialize();
        OwlLogicPool::DeInitialize();
        BugLogicPool::DeInitialize();
        ObjectsTest::TearDown();
    }
    xEnt* carried = nullptr;
};

TEST_F(SwarmTest, GroupForcesOfFlocking)
{
    SwarmFixture<zNPCSwarmOwl> f;
    f.Make("Enemy:MIBS:Swarm:Owl", 2);
    // Zero time activates the swarm without moving it, with the player too far away to matter.
    f.Step({100, 0, 100}, 0.0f);
    ASSERT_TRUE(f.swarm.isActivated());
    zCompSteeringFlocking* s = f.Steering(0);
    ASSERT_EQ(s->GetBrain(), f.swarm.Brain());
    EXPECT_EQ(s->FlockingParams(), &gSwarmOwlSteeringParams);

    xVec3 pos = {0, 0, 0}, vel = {1, 0, 2}, heading = {0, 0, 1};
    zSteeringBasicDynamics dyn;
    // The dynamics hold pointers to these locals, which must outlive the calls below.
    dyn.oldPos = dyn.pos = &pos;
    dyn.oldVel = dyn.vel = &vel;
    dyn.heading = &heading;
    dyn.boundRadius = 0.5f;
    zNPCBase* first = nullptr;
    s32 n = 0;
    f.swarm.GetChildren(&first, &n);

    // Two members at one place do not push each other; one a unit away
    // pushes by 1 / distance.
    f.members[1].GetEntityComponent()->GetFrameMat()->pos = pos;
    f.members[0].GetEntityComponent()->GetFrameMat()->pos = pos;
    // The distance is 0, where 1 / distance has no value, so such a pair must be skipped. The list
    // also contains member 0 itself, which is at distance 0 from its own position.
    EXPECT_EQ(Len(s->GetSeperationForce(dyn, first, n)), 0.0f);
    f.members[1].GetEntityComponent()->GetFrameMat()->pos = {0.5f, 0, 0};
    // Half a unit apart gives 1 / 0.5 = 2, directed away from the neighbour at +x and so negative.
    const xVec3 sep = s->GetSeperationForce(dyn, first, n);
    EXPECT_FLOAT_EQ(sep.x, -2.0f);

    // The player's push is capped inside 20 / 30 of a unit.
    xVec3 player = {0, 0, 0.5f};
    zNPCBase_internal::SetPlayerPosOverride(&player);
    // The push is 20 / distance with a ceiling of 30. At 0.5 it would be 40 and is capped; at 0.8
    // below it is 25 and is not.
    EXPECT_FLOAT_EQ(Len(s->GetPlayerAvoidenceForce(dyn)), 30.0f);
    player = {0, 0, 0.8f};
    zNPCBase_internal::SetPlayerPosOverride(&player);
    EXPECT_FLOAT_EQ(Len(s->GetPlayerAvoidenceForce(dyn)), 25.0f);
    player = {0, 0, 3.0f};
    zNPCBase_internal::SetPlayerPosOverride(&player);
    EXPECT_EQ(Len(s->GetPlayerAvoidenceForce(dyn)), 0.0f) << "at the radius: nothing";

    // A member on the group's centre gets a finite cohesion: it brakes.
    f.swarm.Brain()->flockingCenter = pos;
    // The centre equals the member's position, so there is no direction to seek. What remains is
    // the opposite of the velocity (1, 0, 2).
    const xVec3 c = s->GetCohesionForce(dyn);
    EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.z));
    EXPECT_FLOAT_EQ(c.x, -1.0f);
    EXPECT_FLOAT_EQ(c.z, -2.0f);
    EXPECT_EQ(c.y, 0.0f);
}

TEST_F(SwarmTest, OneMemberHasNoGroupForcesAndAnEmptySwarmKeepsItsCentre)
{
    // One member: with every other force off, nothing moves it.
    SwarmFixture<zNPCSwarmOwl> f;
    f.Make("Enemy:MIBS:Swarm:Owl", 1);
    f.Step({100, 0, 100}, 0.0f);
    // A local record, so switching forces off does not touch `gSwarmOwlSteeringParams`, which the
    // other tests share.
    zCompSteeringFlockingParams quiet;
    quiet.wallAvoidenceOn = quiet.sphereAvoidenceOn = quiet.wanderOn = false;
    quiet.seekOn = quiet.fleeOn = false;
    f.Steering(0)->SetParameters(&quiet);
    f.swarm.Brain()->flockingCenter = {50, 0, 50}; // far: a cohesion would pull hard
    f.swarm.Brain()->flockingAlignment = {1, 0, 0};
    xVec3 force;
    zSteeringBasicDynamics dyn;
    dyn.Initialize(f.members[0].GetEntityComponent());
    f.Steering(0)->CalculateForce(force, dyn, 1.0f / 30.0f);
    // The centre is far off and an alignment is set, so cohesion and alignment would both show
    // here if a lone member were given them.
    EXPECT_EQ(Len(force), 0.0f);

    // No members: the brain keeps what it had and the states do nothing.
    SwarmFixture<zNPCSwarmBug> empty;
    empty.Make("Enemy:MIBS:Swarm:Bug", 0);
    empty.Step({0, 0, 0}, 0.0f);
    ASSERT_TRUE(empty.swarm.isActivated());
    empty.swarm.Brain()->flockingCenter = {1, 2, 3};
    // A full update with no members: nothing may divide by the member count or overwrite the
    // centre set above.
    empty.Step({0, 0, 0});
    EXPECT_EQ(empty.Centre().y, 2.0f);
    EXPECT_TRUE(gHits.empty());
    // The swarm's own last position follows the brain's centre, even with no members.
    EXPECT_EQ(empty.swarm.GetLastPos()->z, 3.0f);
}

TEST_F(SwarmTest, OwlsBlockInsideTenAndLetGoOnlyBeyondFifteen)
{
    SwarmFixture<zNPCSwarmOwl> f;
    f.Make("Enemy:MIBS:Swarm:Owl", 12);
    f.Step({30, 0, 0}, 0.0f);
    ASSERT_TRUE(f.swarm.isActivated());
    f.Step({30, 0, 0});
    EXPECT_EQ(f.Logic()->GetCurrentStateEnum(), eSwarmOwlState_Wander);
    EXPECT_EQ(gSwarmOwlSteeringParams.seperationNeighbourRadius, 2.0f);
    // Measured from the centre at the time of the call, because the swarm moves between steps.
    auto at = [&](f32 d) { return xVec3{f.Centre().x + d, f.Centre().y, f.Centre().z}; };
    // One continuous walk, so the order matters. The distance 12 appears twice: coming from inside
    // 10 the owls still block (1), and coming from beyond 15 they still wander (0).
    struct Case
    {
        f32 distance;
        s32 state;
    } walk[] = {{11, 0}, {9, 1}, {12, 1}, {14.9f, 1}, {15.5f, 0}, {12, 0}, {9.5f, 1}};
    for (const Case& c : walk)
    {
        f.Step(at(c.distance));
        f.Step(at(c.distance)); // the switch lands at the end of the update
        EXPECT_EQ(f.Logic()->GetCurrentStateEnum(), c.state) << c.distance;
    }
    // The walk ends in the block, whose entry widened the spacing from the wander's 2 to 5.
    EXPECT_EQ(gSwarmOwlSteeringParams.seperationNeighbourRadius, 5.0f);
}

TEST_F(SwarmTest, TheAttractorEventHoldsOwlsUntilAnotherStateIsForced)
{
    SwarmFixture<zNPCSwarmOwl> f;
    f.Make("Enemy:MIBS:Swarm:Owl", 4);
    f.Step({60, 0, 0}, 0.0f);
    xEnt lure = {};
    // The flag makes this bare object count as an entity; without it the event would be refused
    // like the group further down.
    lure.baseFlags = k_XBASE_IS_ENTITY;
    const f32 on[] = {1.0f};
    EXPECT_EQ(zNPCBase::EventWrapper(nullptr, &f.swarm, eEventSetAttractor, on, &lure, 0), 1);
    f.Step({60, 0, 0});
    EXPECT_EQ(f.Logic()->GetCurrentStateEnum(), eSwarmOwlState_Attracted);
    EXPECT_TRUE(gSwarmOwlSteeringParams.seekCheckObjectUsage);
    // Already attracted: the state is not entered again (its entry would
    // set the radius back to 2).
    gSwarmOwlSteeringParams.seperationNeighbourRadius = 7.0f;
    // The 7 set above is a marker: if the repeated event entered the state again, it would be
    // overwritten.
    zNPCBase::EventWrapper(nullptr, &f.swarm, eEventSetAttractor, on, &lure, 0);
    f.Step({60, 0, 0});
    EXPECT_EQ(gSwarmOwlSteeringParams.seperationNeighbourRadius, 7.0f);
    // Disabling the attractor frees the members but not the state; the
    // player near does not move an attracted swarm either.
    zNPCBase::EventWrapper(nullptr, &f.swarm, eEventDisableAttractor, nullptr, nullptr, 0);
    f.Step(f.Centre());
    // The player stands on the centre for two updates, well inside the 10 that makes wandering
    // owls block.
    f.Step(f.Centre());
    EXPECT_EQ(f.Logic()->GetCurrentStateEnum(), eSwarmOwlState_Attracted);
    // A widget that is no entity is reported and changes nothing.
    xBase group = {};
    group.baseType = eBaseTypeGroup;
    const std::string out =
        CapturePrinted([&] { zNPCBase::EventWrapper(nullptr, &f.swarm, eEventSetRepeller, on, &group, 0); });
    EXPECT_REPORT(out.find("Set repeller event sent with a wrong to_param_widget parameter") != std::string::npos,
                  true);
    // The refused event left the members without a repeller.
    EXPECT_EQ(f.Steering(0)->GetRepellerEnt(), nullptr);
}

TEST_F(SwarmTest, BugsBiteFiveAFrameWithinAUnitButNeverTheCarrierOfTheirRepeller)
{
    xEnt crate = {};
    crate.id = 0xC7;
    crate.baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
    // The swarm knows its repeller by id, so the crate must be registered before the swarm is
    // loaded.
    zSceneObjHashtableAdd(crate.id, &crate);
    SwarmFixture<zNPCSwarmBug> f;
    f.Make("Enemy:MIBS:Swarm:Bug", 8, 0, crate.id);
    f.Step({60, 0, 0}, 0.0f);
    ASSERT_TRUE(f.swarm.isActivated());
    EXPECT_EQ(f.Steering(3)->GetRepellerEnt(), &crate);
    EXPECT_EQ(gSwarmBugSteeringParams.maxForce, 50.0f);
    EXPECT_EQ(gSwarmBugSteeringParams.fleeRadius, 10.0f);
    EXPECT_EQ(gSwarmBugEntParameters.hasCollision, 0);

    // Returns a copy of where member 5 stands before the update, which puts the player in biting
    // range at once.
    auto onMember = [&] { return f.members[5].GetEntityComponent()->GetPosition(); };
    carried = &crate;
    // Twenty updates of contact, where two are enough to draw two bites once the crate is put
    // down.
    for (s32 i = 0; i < 20; i++)
    {
        f.Step(onMember());
    }
    EXPECT_TRUE(gHits.empty()) << "the crate's carrier is never bitten";
    carried = nullptr;
    f.Step(onMember());
    f.Step(onMember());
    // One hit of 5 for each of the two updates, although the swarm has eight bugs: the bite
    // belongs to the swarm's frame, not to each bug.
    EXPECT_EQ(gHits, (std::vector<s32>{5, 5}));
    f.Step({60, 0, 0});
    EXPECT_EQ(gHits.size(), 2u) << "far away: no bite";
}

TEST_F(SwarmTest, SwarmAssetsAreChecked)
{
    std::vector<u8> bytes(sizeof(zNPCAssetSwarm), 0);
    auto* a = reinterpret_cast<zNPCAssetSwarm*>(bytes.data());
    a->numMembers = 100;
    // The limit of 100 itself is accepted.
    EXPECT_EQ(zNPCSwarm_CountMembers(&a->mibs.dyn, u32(bytes.size()), "Enemy:MIBS:Swarm:Bug"), 100);
    a->numMembers = 101;
    std::string out;
    // One above the limit gives 0 members, not a count cut down to 100.
    out = CapturePrinted(
        [&] { EXPECT_EQ(zNPCSwarm_CountMembers(&a->mibs.dyn, u32(bytes.size()), "Enemy:MIBS:Swarm:Bug"), 0); });
    EXPECT_REPORT(out.find("101 swarm members (at most 100)") != std::string::npos, true);
    EXPECT_EQ(zNPCSwarm_CountMembers(&a->mibs.dyn, 118, "Enemy:MIBS:Swarm:Bug"), 0) << "too short for the count";

    // An attractor id that names no entity is reported; the members get none.
    xBase group = {};
    group.id = 0x77;
    // Registered, so the id is found, but a group does not carry the entity flag.
    group.baseType = eBaseTypeGroup;
    zSceneObjHashtableAdd(group.id, &group);
    SwarmFixture<zNPCSwarmOwl> f;
    f.Make("Enemy:MIBS:Swarm:Owl", 2, 0x77);
    out = f.Step({60, 0, 0}, 0.0f);
    EXPECT_REPORT(out.find("The swarm's attractor 0x00000077 is not an entity.") != std::string::npos, true);
    // A bad attractor id costs the swarm its attractor, not its activation.
    ASSERT_TRUE(f.swarm.isActivated());
}
} // namespace
