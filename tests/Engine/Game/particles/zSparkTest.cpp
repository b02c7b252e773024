// Spark emitters: the loader (angles in radians in the object, the asset
// as loaded, damaged assets inert), bursts along the emit direction, the
// period and a late frame, the turned-on, emitted and turned-off events,
// an attached entity with and without a model, a point burst, and a
// switch lever's group of two emitters.

#include "FxKitFixture.h"
#include "xEvent.h"
#include "xGroup.h"
#include "xModel.h"
#include "xString.h"
#include "zBase.h"
#include "zParticleCustom.h"
#include "zScene.h"
#include "zSpark.h"
#include "zSwitchLever.h"

#include <cmath>
#include <vector>

namespace
{
using Spark = zParticleCustom::spark_particle;

std::vector<u32> sEvents;
s32 Record(xBase* from, xBase* to, u32 event, const f32* p, xBase* w, u32 wid)
{
    sEvents.push_back(event);
    return zSparkEmitter::Event(from, to, event, p, w, wid);
}

class SparkTest : public FxKitTest
{
protected:
    void SetUp() override
    {
        FxKitTest::SetUp();
        zParticleCustomSceneEnter();
        zParticleCustomUpdate(0.0f);
        zSparkSceneEnter();
        zSceneObjHashtableInit(64);
        sEvents.clear();
        sProbes = 0;
        asset.SetDefaults();
        asset.head.base.id = 0x5A4B0001;
        asset.head.base.baseType = eBaseTypeSparkEmitter;
        asset.head.base.baseFlags = k_XBASE_ENABLED;
        asset.period_rand = 0.0f;
        asset.position = xVec3{0.0f, 0.0f, 10.0f};
    }
    void TearDown() override
    {
        zSceneObjHashtableExit();
        FxKitTest::TearDown();
    }
    void Load(zSparkEmitter& e, u32 size = sizeof(zSparkEmitterAsset))
    {
        zSparkEmitter::Load(&e, &asset.head, size);
        e.eventFunc = Record;
    }
    // Sparks emitted by every emitter of this texture (they share one
    // system), less the inert probe records that Last() adds.
    static int Count(const zSparkEmitter& e) { return xParticleBatchUnitsUsed(e.mSparkSystemId) - sProbes; }
    static std::vector<Spark> Last(const zSparkEmitter& e, int n)
    {
        sProbes++;
        return Records<Spark>(e.mSparkSystemId, n);
    }
    static inline int sProbes = 0;

    zSparkEmitterAsset asset{};
};
} // namespace

TEST_F(SparkTest, TheLoaderTurnsTheAnglesInTheObjectAndLeavesTheAsset)
{
    asset.yaw = 90.0f;
    asset.pitch = 30.0f;
    asset.dir_vary = 45.0f;
    zSparkEmitter e;
    Load(e);
    EXPECT_EQ(asset.yaw, 90.0f);
    EXPECT_EQ(asset.dir_vary, 45.0f);
    EXPECT_NEAR(e.asset->yaw, 1.5707963f, 1e-6);
    EXPECT_NEAR(e.asset->dir_vary, 0.7853982f, 1e-6);
    EXPECT_NEAR(e.emit_dir.x, std::cos(0.5235988f), 1e-6);
    EXPECT_NEAR(e.emit_dir.y, 0.5f, 1e-6);
    EXPECT_NEAR(e.emit_dir.z, 0.0f, 1e-6);
    EXPECT_EQ(e.mSparkSystemId, -1);
    EXPECT_TRUE(e.is_on);
    EXPECT_FLOAT_EQ(e.time_until_emit, 0.5f);

    // Too short for the record, or a size that leaves out its links: an
    // emitter that is off and never bursts.
    for (u32 size : {u32(100), u32(sizeof(zSparkEmitterAsset))})
    {
        asset.head.base.linkCount = size == 100 ? 0 : 2;
        zSparkEmitter bad;
        Load(bad, size);
        EXPECT_FALSE(bad.is_on) << size;
        EXPECT_EQ(bad.linkCount, 0) << size;
        bad.Update(1.0f);
        zEntEvent(&bad, eEventOn);
        bad.Update(1.0f);
        bad.EmitOnce(xVec3{}, xVec3{0, 0, 1});
        EXPECT_EQ(Count(bad), 0) << size;
    }
}

TEST_F(SparkTest, BurstsFollowThePeriodAndALateFrameIsNotMadeUp)
{
    asset.dir_vary = 0.0f;
    asset.yaw = 90.0f; // along +x
    asset.num_sparks = 5;
    asset.velocity_rand = 0.0f;
    zSparkEmitter e;
    Load(e);
    e.Update(0.25f);
    ASSERT_GE(e.mSparkSystemId, 0);
    ASSERT_GE(e.mGlintSystemId, 0);
    EXPECT_EQ(Count(e), 0);
    e.Update(0.25f);
    ASSERT_EQ(Count(e), 5);
    EXPECT_EQ(sEvents, (std::vector<u32>{eEventEffectTurnedOn, eEventEmitted}));
    EXPECT_EQ(xParticleBatchUnitsUsed(e.mGlintSystemId), 5);
    // dir_vary 0: every spark exactly along the emit direction.
    for (const Spark& s : Last(e, 5))
    {
        EXPECT_NEAR(s.vel.x, 5.0f, 1e-5);
        EXPECT_NEAR(s.vel.y, 0.0f, 1e-6);
        EXPECT_NEAR(s.vel.z, 0.0f, 1e-5);
        EXPECT_FLOAT_EQ(s.loc.z, 10.0f);
    }
    // Two periods late: one burst, and the wait starts from -0.0333 s.
    sEvents.clear();
    e.Update(1.0f);
    EXPECT_EQ(Count(e), 10);
    EXPECT_EQ(sEvents, (std::vector<u32>{eEventEmitted}));
    EXPECT_NEAR(e.time_until_emit, 0.5f - 0.0333f, 1e-5);

    // A burst that emits nothing turns the emitter off once; Off says so
    // only while active.
    sEvents.clear();
    e.asset->num_sparks = 0;
    e.Update(0.5f);
    e.Update(0.5f);
    EXPECT_EQ(sEvents, (std::vector<u32>{eEventEffectTurnedOff}));
    e.asset->num_sparks = 5;
    sEvents.clear();
    zEntEvent(&e, eEventOff);
    EXPECT_EQ(sEvents, (std::vector<u32>{eEventOff}));
    e.Update(5.0f);
    EXPECT_EQ(Count(e), 10);
    zEntEvent(&e, eEventEmit);
    EXPECT_EQ(Count(e), 15);
}

TEST_F(SparkTest, AnAttachedEntityEmitsThroughItsModelOrAtTheAssetPosition)
{
    asset.dir_vary = 0.0f;
    asset.num_sparks = 1;
    asset.velocity_rand = 0.0f;
    asset.attach_obj_id = 0x5A4B00E0;
    xEnt ent{};
    ent.id = asset.attach_obj_id;
    ent.baseFlags = k_XBASE_IS_ENTITY;
    zSceneObjHashtableAdd(ent.id, &ent);
    zSparkEmitter e;
    Load(e);
    e.Update(0.5f); // no model: in world space
    ASSERT_EQ(Count(e), 1);
    EXPECT_FLOAT_EQ(Last(e, 1)[0].loc.z, 10.0f);
    EXPECT_EQ(e.track_entity, nullptr);

    // With a model turned a quarter about y and moved: position and
    // direction through its matrix.
    xMat4x3 m{};
    m.right = {0, 0, -1};
    m.up = {0, 1, 0};
    m.at = {1, 0, 0};
    m.pos = {100, 0, 0};
    xModelInstance inst{};
    inst.Mat = &m;
    ent.model = &inst;
    zSparkEmitter f;
    Load(f);
    f.Update(0.5f);
    ASSERT_EQ(Count(f), 2);
    const Spark s = Last(f, 1)[0];
    EXPECT_NEAR(s.loc.x, 110.0f, 1e-4);
    EXPECT_NEAR(s.loc.z, 0.0f, 1e-4);
    EXPECT_NEAR(s.vel.x, 5.0f, 1e-4);

    // A point burst goes where it is told.
    f.EmitOnce(xVec3{1, 2, 3}, xVec3{0, 1, 0});
    const Spark p = Last(f, 1)[0];
    EXPECT_FLOAT_EQ(p.loc.y, 2.0f);
    EXPECT_NEAR(p.vel.y, 5.0f, 1e-5);
}

TEST_F(SparkTest, ConesStayWithinTheSpreadAndBadNumbersEmitSafely)
{
    asset.dir_vary = 30.0f;
    asset.num_sparks = 50;
    zSparkEmitter e;
    Load(e);
    e.Update(0.5f);
    ASSERT_EQ(Count(e), 50);
    for (const Spark& s : Last(e, 50))
    {
        const f32 speed = std::sqrt(s.vel.x * s.vel.x + s.vel.y * s.vel.y + s.vel.z * s.vel.z);
        EXPECT_GE(s.vel.z / speed, std::cos(0.5236f) - 1e-4);
    }
    // Zero periods, lives and a huge spark count: bursts that stay finite.
    e.asset->period = 0.0f;
    e.asset->lifetime_min = 0.0f;
    e.asset->lifetime_rand = 0.0f;
    e.asset->num_sparks = 0x7FFFFFFF;
    e.Update(0.1f);
    e.Update(0.1f);
    for (const Spark& s : Last(e, 1))
    {
        EXPECT_TRUE(std::isfinite(s.age_rate));
    }
}

TEST_F(SparkTest, ALeverGroupOfTwoEmittersBurstsOnceEach)
{
    asset.num_sparks = 3;
    zSparkEmitter a, b;
    Load(a);
    asset.head.base.id++;
    Load(b);
    a.Update(0.0f);
    b.Update(0.0f);
    xGroupAsset ga{};
    ga.itemCount = 2;
    void* items[2] = {&a, &b};
    xGroup g{};
    g.baseType = eBaseTypeGroup;
    g.asset = &ga;
    g.item = items;
    g.flg_group = XGRP_FLG_SETUP | XGRP_FLG_HASWIDGET;
    xEnt lever{};
    zSwitchLever l(nullptr);
    l.object = &lever;
    l.sparksOn = &g;
    l.SwitchedOn();
    EXPECT_EQ(Count(a), 6); // both emitters' sparks share one system
    EXPECT_EQ(sEvents, (std::vector<u32>{eEventEmitted, eEventEmitted}));
}
