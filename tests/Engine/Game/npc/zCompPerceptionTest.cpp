// The perception component: its shapes against a named target, the
// hysteresis while the target is remembered, the evaluation interval, the
// memory time, and the checks of its target and of its parameter asset.

#include "DevReports.h"
#include "NPCTestSupport.h"
#include "xAnim.h"
#include "xMath3.h"
#include "zBase.h"
#include "zCompPerception.h"
#include "zComponentPool.h"
#include "zICompNPCEntity.h"

#include <cmath>
#include <new>

using namespace npctest;

namespace
{
// Runs the perception component inside a small NPC whose two components come from pools. The
// parameter block reaches it through a static pointer that tests set before activation. Load()
// builds the NPC's asset and activates the NPC with a step of zero seconds, and See() moves the
// target, runs one update and returns the result. What the component remembers carries over from
// one See() to the next, so a test that needs a fresh start deactivates and loads again. Detaching
// keeps the parameter pointer, so tests of the fallback blocks also rebuild the pool.
typedef zComponentPool<zICompNPCEntity, zICompNPCEntity, zNPCBase> EntityPool;
typedef zComponentPool<zCompPerception, zICompPerception, zNPCBase> PerceptionPool;

// A kind with an entity and a perception component only.
class PerceiverNPC : public zNPCBase
{
public:
    bool Activate() override
    {
        npcEntityComp = EntityPool::AttachComponent(this, nullptr);
        npcPerceptionComp = PerceptionPool::AttachComponent(this, params);
        // Activation succeeds only if both pools handed out a component.
        return npcEntityComp && npcPerceptionComp;
    }
    void Deactivate() override { DetachAllComponents(); }
    void Update(xScene* s, f32 dt) override { PreUpdateAllComponents(s, dt); }
    void Render() override {}
    // Static because Activate() takes no arguments. When it is null, the component has to find its
    // block elsewhere: in the NPC's perception asset or the class-wide default.
    static const zCompParameters* params;
};
const zCompParameters* PerceiverNPC::params = nullptr;

struct PerceptionTest : ObjectsTest
{
    // The NPC goes on reading these bytes after Load(), as the perception id written into them
    // later shows, so they live as long as the fixture.
    std::vector<u8> asset;
    PerceiverNPC npc;
    zCompPerceptionParams p;
    xEnt target = {};
    xEntFrame targetFrame = {};

    void SetUp() override
    {
        ObjectsTest::SetUp();
        xMath3Init();
        xAnimInit();
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        zCompPerceptionParams::InitDefaults();
        EntityPool::Initialize(2);
        PerceptionPool::Initialize(2);
        target.id = 0x99;
        target.baseType = eBaseTypeTrigger;
        target.baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
        target.frame = &targetFrame;
        // The component finds its target by id in this table, so the target must be entered before
        // Load().
        zSceneObjHashtableAdd(target.id, &target);
        p.perceivedEntity = target.id;
        // With both intervals at zero every update is due, so each See() is one evaluation unless
        // a test sets longer intervals.
        p.detectedUpdateFrequency = 0.0f;
        p.lostUpdateFrequency = 0.0f;
        PerceiverNPC::params = &p;
    }
    void TearDown() override
    {
        // The NPC gives its components back while the pools still exist; only then are the pools
        // taken down.
        npc.Deactivate();
        PerceiverNPC::params = nullptr;
        PerceptionPool::DeInitialize();
        EntityPool::DeInitialize();
        ObjectsTest::TearDown();
    }
    // The NPC at the origin looking along +z.
    std::string Load()
    {
        asset = AlarmerAsset(0x51, {0, 0, 0}, 1000.0f, k_ZNPCASSET_SPAWN_AT_RESET, 0x9999);
        auto* a = reinterpret_cast<zNPCAssetMIBS*>(asset.data());
        a->ent_asset.base.id = 0x51;
        a->ent_asset.base.baseType = eBaseTypeNPC;
        npc.Load(eNPCType_Alarmer, nullptr, a, u32(asset.size()));
        const xVec3 near = {0, 0, 0};
        // The step lasts zero seconds, so activation adds nothing to the timers that the tests add
        // up.
        return Printed([&] { npc.TimeStep(&near, nullptr, 0.0f); });
    }
    // The cast holds because PerceptionPool creates zCompPerception objects. An attached component
    // is needed, so callers load first.
    zCompPerception& Comp() { return *static_cast<zCompPerception*>(npc.GetPerceptionComponent()); }
    // One evaluation with the target at `at`.
    bool See(const xVec3& at, f32 dt = 0.1f)
    {
        targetFrame.mat.pos = at;
        npc.Update(nullptr, dt);
        return Comp().perceived;
    }
};

TEST_F(PerceptionTest, ShapesTestTheirEdgesAsTheyShould)
{

    // Positions are relative to an NPC at the origin facing +z. For the sphere, (0.6, 0, 0.6) is
    // about 0.85 away and inside the radius of 1, while a distance of exactly 1 misses; the cone
    // does include its end. For the cone's angle, (0.2, 0, 0.8) lies about 14 degrees off the axis
    // and is seen, and (0.5, 0, 0.5) at 45 degrees is not.
    struct Case
    {
        const char* what;
        u32 flags;
        xVec3 at;
        bool seen;
        eCompPerceptionType type;
    } cases[] = {
        {"no shapes: a miss even on the NPC", 0, {0, 0, 0.1f}, false, eCompPerceptionType_None},
        {"sphere: inside", k_ZPERCEPTION_SPHERE, {0.6f, 0, 0.6f}, true, eCompPerceptionType_Sphere},
        {"sphere: exactly on the radius is out", k_ZPERCEPTION_SPHERE, {1, 0, 0}, false, eCompPerceptionType_None},
        {"cone: exactly at its length is in", k_ZPERCEPTION_CONE, {0, 0, 1}, true, eCompPerceptionType_Cone},
        {"cone: past its length", k_ZPERCEPTION_CONE, {0, 0, 1.01f}, false, eCompPerceptionType_None},
        {"cone: the mirrored cone behind", k_ZPERCEPTION_CONE, {0, 0, -0.9f}, true, eCompPerceptionType_Cone},
        {"cone: wider than its angle", k_ZPERCEPTION_CONE, {0.5f, 0, 0.5f}, false, eCompPerceptionType_None},
        {"cone: inside its angle", k_ZPERCEPTION_CONE, {0.2f, 0, 0.8f}, true, eCompPerceptionType_Cone},
        {"cylinder: above its height", k_ZPERCEPTION_CYLINDER, {0, 1.01f, 0.5f}, false, eCompPerceptionType_None},
        {"cylinder: at its height", k_ZPERCEPTION_CYLINDER, {0, 1, 0.5f}, true, eCompPerceptionType_Cylinder},
        {"tri: high up is out", k_ZPERCEPTION_TRI, {0, 2, 0.5f}, false, eCompPerceptionType_None},
        {"tri: in the wedge", k_ZPERCEPTION_TRI, {0.1f, 0.5f, 0.9f}, true, eCompPerceptionType_Tri},
        {"sphere before cone",
         k_ZPERCEPTION_SPHERE | k_ZPERCEPTION_CONE,
         {0, 0, 0.5f},
         true,
         eCompPerceptionType_Sphere},
        {"cone after a failed sphere",
         k_ZPERCEPTION_SPHERE | k_ZPERCEPTION_CONE,
         {0, 0, -1},
         true,
         eCompPerceptionType_Cone},
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        p.flags = c.flags;
        // Each case needs an NPC that remembers nothing. Otherwise the hit of the "inside" case
        // would enlarge the sphere to 1.25, and the next case, at exactly 1, would be seen.
        npc.Deactivate();
        Load();
        ASSERT_TRUE(npc.isActivated());
        EXPECT_EQ(See(c.at), c.seen);
        EXPECT_EQ(Comp().perceptionType, c.type);
        EXPECT_EQ(Comp().remembered, c.seen);
    }
}

TEST_F(PerceptionTest, ARememberedTargetIsKeptFartherOutAndItsLastPlaceStays)
{
    p.flags = k_ZPERCEPTION_SPHERE;
    Load();
    EXPECT_FALSE(See({1.2f, 0, 0})) << "a fresh target at 1.2 radii is not found";
    EXPECT_TRUE(See({0.5f, 0, 0}));
    EXPECT_TRUE(See({1.2f, 0, 0})) << "while remembered the sphere is 1.25 times as large";
    // Two hits of 0.1 s each; the miss before them adds nothing.
    EXPECT_FLOAT_EQ(Comp().perceivedTimer, 0.2f);
    EXPECT_FALSE(See({3, 0, 0}));
    EXPECT_TRUE(Comp().remembered);
    EXPECT_EQ(Comp().perceivedLocation.x, 1.2f) << "the last seen place is kept after a miss";
    EXPECT_EQ(Comp().perceivedTimer, 0.0f);
    // Only the latest miss counts. The one before the first hit has left no trace in the timer.
    EXPECT_FLOAT_EQ(Comp().lostTimer, 0.1f);
}

TEST_F(PerceptionTest, TheIntervalAndTheMemoryCountTheEvaluatingFramesOnly)
{
    p.flags = k_ZPERCEPTION_SPHERE;
    // The shorter interval holds while nothing is remembered and the longer one while the target
    // is, so 0.3 + 0.3 is due at 0.5 but 0.9 is not due at 1.0.
    p.lostUpdateFrequency = 0.5f;
    p.detectedUpdateFrequency = 1.0f;
    p.perceptionMemoryTime = 0.25f;
    Load();
    EXPECT_FALSE(See({0.5f, 0, 0}, 0.3f)) << "not due yet";
    EXPECT_TRUE(See({0.5f, 0, 0}, 0.3f)) << "0.6 s since the start";
    EXPECT_FLOAT_EQ(Comp().perceivedTimer, 0.3f) << "the evaluating frame's time, not the interval";
    EXPECT_TRUE(See({3, 0, 0}, 0.9f)) << "remembered: the longer interval, not due";
    // 0.9 + 0.2 = 1.1 s passes the longer interval. This frame evaluates and adds its own 0.2 s to
    // the lost time, not the whole 1.1.
    EXPECT_FALSE(See({3, 0, 0}, 0.2f));
    EXPECT_TRUE(Comp().remembered) << "lost for 0.2 of 0.25 s";
    // The interval follows the memory, not the last result: after a miss it is still 1.0 s. At 0.5
    // this frame would be due, its 0.9 s would count as lost time and the target would be
    // forgotten.
    See({3, 0, 0}, 0.9f);
    EXPECT_TRUE(Comp().remembered) << "the memory counts evaluating frames only: not due";
    // 0.9 + 0.1 reaches the interval, and the lost time becomes 0.2 + 0.1 = 0.3, past the memory
    // of 0.25.
    See({3, 0, 0}, 0.1f);
    EXPECT_FALSE(Comp().remembered) << "0.3 s of counted time";
}

TEST_F(PerceptionTest, TargetsThatAreNoEntityAreReportedAndNeverSeen)
{
    p.flags = k_ZPERCEPTION_SPHERE | k_ZPERCEPTION_SOUND_SPHERE;
    // Its flags stay zero, so it lacks the entity flag that SetUp gives the regular target. The id
    // is found, but what it leads to is refused.
    xBase notEnt = {};
    notEnt.id = 0x98;
    notEnt.baseType = eBaseTypeGroup;
    zSceneObjHashtableAdd(notEnt.id, &notEnt);
    p.perceivedEntity = 0x98;
    const std::string out = Load();
    EXPECT_REPORT(out.find("There is a problem with the perceived object!") != std::string::npos, true);
    EXPECT_FALSE(See({0, 0, 0.5f}));
    EXPECT_EQ(Comp().perceivedEntity, nullptr);

    // The sound sphere hears only the player: with a named target it is
    // reported and fails, and the next shape still runs.
    npc.Deactivate();
    p.perceivedEntity = target.id;
    p.flags = k_ZPERCEPTION_SOUND_SPHERE | k_ZPERCEPTION_CONE;
    Load();
    // The check sits inside the capture so that the one evaluation yields both its result and its
    // printed report.
    std::string said = Printed([&] { EXPECT_TRUE(See({0, 0, 0.5f})); });
    EXPECT_REPORT(said.find("sound sphere perception works against only player!") != std::string::npos, true);
    EXPECT_EQ(Comp().perceptionType, eCompPerceptionType_Cone);
}

TEST_F(PerceptionTest, DetachClearsAllButTheBlockAndDefaultsAreThePartsOwn)
{
    p.flags = k_ZPERCEPTION_SPHERE;
    Load();
    See({0.5f, 0, 0});
    // Taken while the component is attached. The object stays in its pool after Deactivate(), so
    // its cleared fields can be read through this reference.
    zCompPerception& c = Comp();
    npc.Deactivate();
    EXPECT_FALSE(c.perceived);
    EXPECT_FALSE(c.remembered);
    EXPECT_EQ(c.perceivedEntity, nullptr);
    EXPECT_EQ(c.tanConeHTheta, 0.0f);
    // The block pointer outlives the detach. A component used again without new parameters would
    // still hold this one, hence the fresh pools further down.
    EXPECT_EQ(c.Params(), &p);

    const zCompPerceptionParams& d = *zCompPerceptionParams::spNPCGenericDefault;
    EXPECT_EQ(d.flags, 0u);
    EXPECT_EQ(d.detectedUpdateFrequency, 0.5f);
    EXPECT_EQ(d.perceptionMemoryTime, 5.0f);
    EXPECT_EQ(d.sphereRatio, 1.25f);
    EXPECT_EQ(d.coneTheta, 30.0f);
    EXPECT_EQ(d.soundSphereMinNoise, 0.5f);

    // The NPC's perception asset replaces it, read where it lies; one of
    // another size is reported and the block stays.
    static std::vector<u8> stored;
    stored.assign(sizeof(zCompPerceptionParams), 0);
    // Builds a block with its default values directly in the vector's bytes, so the component can
    // be checked for pointing at this very address.
    zCompPerceptionParams* inPlace = new (stored.data()) zCompPerceptionParams();
    inPlace->head.base.id = 0x5EE;
    // The lambda captures nothing; it can name the vector only because that is static. The size it
    // returns is read at each call, so resizing the vector changes what the component is told.
    zCompPerception_internal::SetFindAsset([](u32 id, u32* size) -> void* {
        if (id != 0x5EE)
        {
            return nullptr;
        }
        *size = u32(stored.size());
        return stored.data();
    });
    npc.Deactivate();
    PerceiverNPC::params = nullptr;
    PerceptionPool::DeInitialize();
    PerceptionPool::Initialize(2);
    Load();
    npc.Deactivate();
    // Written after Load(), because Load() builds a new asset and would drop the id. The
    // activation that follows reads it.
    reinterpret_cast<zNPCAssetMIBS*>(asset.data())->npcPerception = 0x5EE;
    Printed([&] {
        npc.Activate();
        npc.AllAttached();
    });
    EXPECT_EQ(Comp().Params(), inPlace);
    npc.Deactivate();
    // Only the size changes: shrinking a vector does not move its bytes. The lookup now returns
    // the same address with 116 as its size.
    stored.resize(116);
    std::string said = Printed([&] {
        // Without a new pool the component could still hold the block accepted before, and the
        // fall back to the default would not show.
        PerceptionPool::DeInitialize();
        PerceptionPool::Initialize(2);
        npc.Activate();
    });
    EXPECT_EQ(Comp().Params(), zCompPerceptionParams::spNPCGenericDefault);
    EXPECT_REPORT(said.find("assetSize == sizeof(zCompPerceptionParams)") != std::string::npos, true);
    // The lookup function is shared state, so it is taken out again before later activations and
    // tests.
    zCompPerception_internal::SetFindAsset(nullptr);
    npc.Deactivate();

    // A fresh component without a block takes the class-wide one.
    PerceiverNPC::params = nullptr;
    PerceptionPool::DeInitialize();
    PerceptionPool::Initialize(2);
    // The newly built asset no longer carries the perception id set above, so neither a given
    // block nor an asset stands before the default.
    Load();
    EXPECT_EQ(Comp().Params(), zCompPerceptionParams::spNPCGenericDefault);
}
} // namespace
