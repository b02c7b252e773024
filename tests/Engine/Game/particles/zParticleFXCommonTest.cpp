// The effect-kit policy templates: the movers' life rule, the batch update's
// compaction and its running out of tank blocks, the colour, size and tile
// steps, the decelerating mover's emission, and the six systems'
// registration (once a scene, again after the scene's heap level pops, a
// missing texture reported once a run).

#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "xMemMgr.h"
#include "xParticleBatch.h"
#include "zParticleFXCommon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// A tank cursor of the test's own: up to `cap` slots, then no block.
struct FakeCursor : ptank_pool
{
    xVec3 posv[8];
    xColor_tag colv[8];
    xVec2 sizev[8];
    xVec2 uvv[16];
    xVec3* pos = nullptr;
    xColor_tag* color = nullptr;
    xVec2* size = nullptr;
    xVec2* uv = nullptr;
    int n = 0;
    int cap = 8;

    FakeCursor() { reset(); }
    void next()
    {
        if (n >= cap)
        {
            ptank = nullptr;
            return;
        }
        pos = &posv[n];
        color = &colv[n];
        size = &sizev[n];
        uv = &uvv[2 * n];
        n++;
        ptank = reinterpret_cast<RpAtomic*>(this); // marks the cursor valid; never used
    }
};

typedef zParticlePoolType<FakeCursor, PGT_POS_COLOR_SIZE_UV2> TestPool;
typedef zParticleUVStaticTile<3, 3, zParticleColorWhiteFadeOut<zParticleMoverLinearVel<zParticleRadiusConst<TestPool>>>>
    TileParticle;
typedef zParticleColorToBlackFadeOut<zParticleMoverLinearDecel<zParticleRadiusPercent<TestPool>>> DecelParticle;
typedef zParticleSystemHelperEmitter<TileParticle> TileHelper;

// Records in a block, 64 bytes apart: particle k starts at (k, 0, 0), moves
// along +y at 1 a second and lives `life[k]`.
struct Block
{
    alignas(16) unsigned char bytes[8 * k_ZPARTICLE_RECORD_BYTES] = {};

    TileParticle& at(int k) { return *reinterpret_cast<TileParticle*>(bytes + k * k_ZPARTICLE_RECORD_BYTES); }
    void fill(std::initializer_list<f32> lives)
    {
        int k = 0;
        for (f32 life : lives)
        {
            TileParticle& p = at(k);
            p.start = xVec3{f32(k), 0.0f, 0.0f};
            p.position = p.start;
            p.velocity = xVec3{0.0f, 1.0f, 0.0f};
            p.time_elapsed = 0.0f;
            p.lifetime = life;
            p.radius = 0.5f;
            p.u = 0.0f;
            p.v = 0.0f;
            k++;
        }
    }
};

TEST(ParticleTemplates, AParticleReachingItsLifetimeLivesThatFrameAndDiesTheNext)
{
    Block b;
    b.fill({0.5f});
    FakeCursor c;
    EXPECT_EQ(TileHelper::Update(b.bytes, 1, c, 0.25f, nullptr), 1);
    EXPECT_EQ(TileHelper::Update(b.bytes, 1, c, 0.25f, nullptr), 1); // t == lifetime exactly
    EXPECT_FLOAT_EQ(b.at(0).position.y, 0.5f);
    EXPECT_EQ(c.n, 2);
    EXPECT_EQ(TileHelper::Update(b.bytes, 1, c, 0.25f, nullptr), 0);
    // The dead step moved nothing and drew nothing.
    EXPECT_FLOAT_EQ(b.at(0).position.y, 0.5f);
    EXPECT_EQ(c.n, 2);
    // No records, nothing to do.
    EXPECT_EQ(TileHelper::Update(b.bytes, 0, c, 0.25f, nullptr), 0);
}

TEST(ParticleTemplates, TheLastRecordDyingShortensTheBlockWithoutACopy)
{
    Block b;
    b.fill({1.0f, 1.0f, 0.1f});
    FakeCursor c;
    EXPECT_EQ(TileHelper::Update(b.bytes, 3, c, 0.25f, nullptr), 2);
    EXPECT_FLOAT_EQ(b.at(0).start.x, 0.0f);
    EXPECT_FLOAT_EQ(b.at(1).start.x, 1.0f);
    // The dead last record stays where it was, its time advanced once.
    EXPECT_FLOAT_EQ(b.at(2).start.x, 2.0f);
    EXPECT_FLOAT_EQ(b.at(2).time_elapsed, 0.25f);
    EXPECT_EQ(c.n, 2);
}

TEST(ParticleTemplates, ADeadRecordTakesTheLastOneWhichIsSteppedOnce)
{
    Block b;
    b.fill({0.1f, 1.0f, 1.0f, 0.1f});
    FakeCursor c;
    // Record 0 dies and takes record 3, which dies too and takes record 2.
    EXPECT_EQ(TileHelper::Update(b.bytes, 4, c, 0.25f, nullptr), 2);
    EXPECT_FLOAT_EQ(b.at(0).start.x, 2.0f);
    EXPECT_FLOAT_EQ(b.at(0).time_elapsed, 0.25f);
    EXPECT_FLOAT_EQ(b.at(0).position.y, 0.25f);
    EXPECT_FLOAT_EQ(b.at(1).start.x, 1.0f);
    EXPECT_FLOAT_EQ(b.at(1).time_elapsed, 0.25f);
    // Drawn: both survivors, in their new order.
    ASSERT_EQ(c.n, 2);
    EXPECT_FLOAT_EQ(c.posv[0].x, 2.0f);
    EXPECT_FLOAT_EQ(c.posv[1].x, 1.0f);
}

TEST(ParticleTemplates, RunningOutOfTankBlocksDropsTheRest)
{
    Block b;
    b.fill({1.0f, 1.0f, 1.0f});
    FakeCursor c;
    c.cap = 1;
    EXPECT_EQ(TileHelper::Update(b.bytes, 3, c, 0.25f, nullptr), 1);
}

TEST(ParticleTemplates, ColourSizeAndTileSteps)
{
    Block b;
    b.fill({1.0f});
    TileParticle& p = b.at(0);
    p.u = 1.0f / 3.0f;
    p.v = 2.0f / 3.0f;
    FakeCursor c;
    // Half its life at the end of this step.
    ASSERT_EQ(TileHelper::Update(b.bytes, 1, c, 0.5f, nullptr), 1);
    EXPECT_EQ(c.colv[0].r, 255);
    EXPECT_EQ(c.colv[0].a, 127);
    EXPECT_FLOAT_EQ(c.posv[0].y, 0.5f);
    EXPECT_FLOAT_EQ(c.sizev[0].x, 0.5f);
    EXPECT_FLOAT_EQ(c.sizev[0].y, 0.5f);
    // The atlas cell from (1/3, 2/3) to (2/3, 1).
    EXPECT_FLOAT_EQ(c.uvv[0].x, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(c.uvv[0].y, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(c.uvv[1].x, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(c.uvv[1].y, 1.0f);

    // To black: grey and alpha both fall with life.
    DecelParticle d{};
    d.time_elapsed = 0.5f;
    d.lifetime = 1.0f;
    d.initial_color = 200.0f;
    d.initial_alpha = 101.0f;
    FakeCursor c2;
    c2.next();
    d.render(c2);
    EXPECT_EQ(c2.colv[0].r, 100);
    EXPECT_EQ(c2.colv[0].g, 100);
    EXPECT_EQ(c2.colv[0].b, 100);
    EXPECT_EQ(c2.colv[0].a, 50);
}

TEST(ParticleTemplates, TheDeceleratingMoverComesToRestItsDistanceAway)
{
    DecelParticle::EmitState s{};
    s.travel_dir = xVec3{0.0f, 0.0f, 1.0f};
    s.start = xVec3{1.0f, 2.0f, 3.0f};
    s.life = 2.0f;
    s.dist = 4.0f;
    s.radius_start = 1.0f;
    s.radius_end = 3.0f;
    DecelParticle p{};
    p.emit(s);
    EXPECT_FLOAT_EQ(p.time_elapsed, 0.0f);
    EXPECT_FLOAT_EQ(p.lifetime, 2.0f);
    EXPECT_FLOAT_EQ(p.radius, 1.0f);
    ASSERT_TRUE(p.step_position(1.0f));
    EXPECT_FLOAT_EQ(p.radius, 2.0f); // half way from start to end
    const f32 mid = p.position.z;
    ASSERT_TRUE(p.step_position(0.99f));
    const f32 nearEnd = p.position.z;
    ASSERT_TRUE(p.step_position(0.01f));
    EXPECT_NEAR(p.position.z, 7.0f, 1e-4f);
    EXPECT_FLOAT_EQ(p.position.x, 1.0f);
    // Slowing down: more than half the way in the first half, and nearly
    // at rest at the end.
    EXPECT_GT(mid - 3.0f, 2.0f);
    EXPECT_LT(p.position.z - nearEnd, 0.001f);
    EXPECT_FALSE(p.step_position(0.01f));
}

class ParticleTemplateSystems : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
        Enter();
    }
    void TearDown() override
    {
        Leave();
        zParticleFXCommon_SceneInit();
        xMemExit();
    }
    // A scene: its own heap level with the batch layer in it.
    void Enter()
    {
        depth = xMemPushBase();
        xParticleBatchSceneEnter();
        zParticleFXCommon_SceneInit();
    }
    void Leave()
    {
        xParticleBatchSceneExit();
        xMemPopBase(depth);
    }
    s32 depth = 0;
};

const xVec3 kAt{0.0f, 1.0f, 0.0f};
const xVec3 kUpDir{0.0f, 1.0f, 0.0f};

TEST_F(ParticleTemplateSystems, TheFirstEmissionRegistersOnceAScene)
{
    EXPECT_FALSE(energy_pulse_system.registered);
    EXPECT_EQ(energy_pulse_system.particle_batch_id, -1);
    zParticleFXCommon_EmitEnergyPulse(5.0f, kAt, kUpDir, 0.2f, 1.0f, 2.0f, 1.0f);
    EXPECT_TRUE(energy_pulse_system.registered);
    const int id = energy_pulse_system.particle_batch_id;
    ASSERT_GE(id, 0);
    EXPECT_EQ(xParticleBatchUnitsUsed(id), 5);
    zParticleFXCommon_EmitEnergyPulse(2.5f, kAt, kUpDir, 0.2f, 1.0f, 2.0f, 1.0f);
    EXPECT_EQ(energy_pulse_system.particle_batch_id, id);
    EXPECT_EQ(xParticleBatchUnitsUsed(id), 7);
    EXPECT_EQ(xParticleBatchSystemCount(), 1);

#ifdef X_DEBUG
    // A second registration in the scene is reported and keeps the first.
    const std::string out = CapturePrinted([] { energy_pulse_system.Register(); });
    EXPECT_NE(out.find("particle_batch_id == 0xffffffff"), std::string::npos) << out;
#else
    energy_pulse_system.Register();
#endif
    EXPECT_EQ(energy_pulse_system.particle_batch_id, id);
    EXPECT_EQ(xParticleBatchSystemCount(), 1);
}

TEST_F(ParticleTemplateSystems, AfterASceneChangeASystemRegistersAgain)
{
    zParticleFXCommon_EmitRubble(3.0f, kAt, kUpDir, 0.1f, 0.2f, 1.0f, 2.0f, 1.0f, -9.8f);
    zParticleFXCommon_EmitFlameCone(3.0f, kAt, kUpDir, 0.2f, 1.0f, 0.3f);
    ASSERT_GE(rubble_system.particle_batch_id, 0);
    ASSERT_GE(flame_cone_system.particle_batch_id, 0);
    EXPECT_EQ(smoke_puff_system.particle_batch_id, -1);
    // Popping the scene's heap level forgets the ids.
    Leave();
    EXPECT_FALSE(rubble_system.registered);
    EXPECT_EQ(rubble_system.particle_batch_id, -1);
    EXPECT_EQ(flame_cone_system.particle_batch_id, -1);
    depth = xMemPushBase();
    xParticleBatchSceneEnter();
    zParticleFXCommon_EmitSmokePuff(4.0f, kAt, kUpDir, 0.2f, 1.0f, 0.3f);
    zParticleFXCommon_EmitRubble(2.0f, kAt, kUpDir, 0.1f, 0.2f, 1.0f, 2.0f, 1.0f, -9.8f);
    EXPECT_TRUE(rubble_system.registered);
    ASSERT_GE(rubble_system.particle_batch_id, 0);
    EXPECT_EQ(xParticleBatchUnitsUsed(rubble_system.particle_batch_id), 2);
    EXPECT_EQ(xParticleBatchUnitsUsed(smoke_puff_system.particle_batch_id), 4);
    EXPECT_EQ(xParticleBatchSystemCount(), 2);
}

TEST_F(ParticleTemplateSystems, AMissingTextureIsReportedOnceARunAndRegistersUntextured)
{
    // The only test that registers the spark and lava drip systems: their
    // once-a-run reports are still to come.
    f32 carry = 0.0f;
    const std::string first = CapturePrinted([&] {
        zParticleFXCommon_EmitSparks(4.0f, kAt, kUpDir, 0.1f, 0.5f, 3.0f, 1.0f, 0.5f, -9.8f);
        zParticleFXCommon_EmitLavaDrip(carry, kAt, xVec3{0.0f, -1.0f, 0.0f}, 0.25f);
    });
#ifdef X_DEBUG
    EXPECT_NE(first.find("The texture asset for the SparkSystem is missing.  Include texture asset "
                         "'spark_single_muzzle' in the level."),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("The texture asset for the LavaDripSystem is missing."), std::string::npos) << first;
    EXPECT_NE(first.find("texture != NULL"), std::string::npos) << first;
#endif
    ASSERT_GE(spark_system.particle_batch_id, 0);
    EXPECT_EQ(xParticleBatchUnitsUsed(spark_system.particle_batch_id), 4);
    // 20 a second for a quarter second: five drips, nothing carried.
    ASSERT_GE(lava_drip_system.particle_batch_id, 0);
    EXPECT_EQ(xParticleBatchUnitsUsed(lava_drip_system.particle_batch_id), 5);
    EXPECT_FLOAT_EQ(carry, 0.0f);
    Leave();
    Enter();
    const std::string again =
        CapturePrinted([&] { zParticleFXCommon_EmitSparks(1.0f, kAt, kUpDir, 0.1f, 0.5f, 3.0f, 1.0f, 0.5f, -9.8f); });
    EXPECT_EQ(again.find("missing"), std::string::npos) << again;
    EXPECT_GE(spark_system.particle_batch_id, 0);
}

TEST_F(ParticleTemplateSystems, SceneInitResetsEverySystem)
{
    zParticleFXCommon_EmitEnergyPulse(1.0f, kAt, kUpDir, 0.2f, 1.0f, 2.0f, 1.0f);
    zParticleFXCommon_EmitFlameCone(1.0f, kAt, kUpDir, 0.2f, 1.0f, 0.3f);
    zParticleFXCommon_SceneInit();
    for (int id :
         {energy_pulse_system.particle_batch_id, rubble_system.particle_batch_id, flame_cone_system.particle_batch_id,
          smoke_puff_system.particle_batch_id, lava_drip_system.particle_batch_id, spark_system.particle_batch_id})
    {
        EXPECT_EQ(id, -1);
    }
    EXPECT_FALSE(energy_pulse_system.registered);
    EXPECT_FALSE(flame_cone_system.registered);
}
} // namespace
