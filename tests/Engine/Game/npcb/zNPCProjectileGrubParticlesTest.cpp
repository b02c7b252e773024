// The grubs' particle effects: emission rates with their carried
// fractions, the update callbacks' ageing, dropping and tank writing, the
// sparks' fade and the arcs' owner rule.

#include "PrintCapture.h"
#include "zNPCProjectileGrubParticles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Records handed out by a test: one buffer of host records per emitter.
std::vector<unsigned char> sBuffer;
u32 sGranted = 0;
u32 sStride = 0;

u32 Grant(s32, u32 want, void** records)
{
    const size_t at = size_t(sGranted) * sStride;
    if (at + size_t(want) * sStride > sBuffer.size())
    {
        return 0;
    }
    *records = sBuffer.data() + at;
    sGranted += want;
    return want;
}
u32 GrantNone(s32, u32, void**)
{
    return 0;
}
bool Everywhere(const xVec3&, f32)
{
    return true;
}
bool Nowhere(const xVec3&, f32)
{
    return false;
}

template <class P> struct ParticlesTest : ::testing::Test
{
    void SetUp() override
    {
        sStride = u32(sizeof(P));
        sBuffer.assign(sizeof(P) * 256, 0);
        sGranted = 0;
        zNPCProjectileGrubParticlesInternal::SetRecordSource(Grant);
        zNPCProjectileGrubParticlesInternal::SetFrustumTest(Everywhere);
    }
    void TearDown() override
    {
        zNPCProjectileGrubParticlesInternal::SetRecordSource(nullptr);
        zNPCProjectileGrubParticlesInternal::SetFrustumTest(nullptr);
    }
    P* Records() { return reinterpret_cast<P*>(sBuffer.data()); }
};

using SparksTest = ParticlesTest<zNPCProjectileGrubSparks::Particle>;
using TrailTest = ParticlesTest<zNPCProjectileGrubTrail::Particle>;
using ArcTest = ParticlesTest<zNPCProjectileGrubArc::Particle>;

TEST_F(SparksTest, RateTenAtTwentyFramesASecondSpawnsEverySecondFrameAndABurstSpawnsTwenty)
{
    SparkConfig c = zNPCProjectileGrubSparks::defaultSparkConfig;
    c.distance_emit = 0;
    f32 remaining = 0.0f;
    std::vector<u32> perFrame;
    for (s32 i = 0; i < 6; i++)
    {
        const u32 before = sGranted;
        zNPCProjectileGrubSparks::Emit(remaining, xVec3{0, 0, 0}, xVec3{0, 0, 0}, 0.05f, &c);
        perFrame.push_back(sGranted - before);
    }
    EXPECT_EQ(perFrame, (std::vector<u32>{0, 1, 0, 1, 0, 1}));
    // A new spark's cell timer starts at the setting.
    EXPECT_FLOAT_EQ(Records()[0].swapTime, c.swapTime);
    EXPECT_LT(Records()[0].cell, 4u);

    const u32 before = sGranted;
    f32 burst = 0.0f;
    zNPCProjectileGrubSparks::Emit(burst, xVec3{0, 0, 0}, xVec3{0, 0, 0}, 1.0f,
                                   &zNPCProjectileGrubSparks::burstSparkConfig);
    EXPECT_EQ(sGranted - before, 20u);

    // With distance_emit a still emitter keeps the base rate.
    f32 still = 0.0f;
    const u32 b2 = sGranted;
    zNPCProjectileGrubSparks::Emit(still, xVec3{0, 0, 0}, xVec3{0, 0, 0}, 1.0f,
                                   &zNPCProjectileGrubSparks::defaultSparkConfig);
    EXPECT_EQ(sGranted - b2, 10u);
}

TEST_F(SparksTest, ABatchThatGrantsNothingClearsTheRemainder)
{
    zNPCProjectileGrubParticlesInternal::SetRecordSource(GrantNone);
    f32 remaining = 0.5f;
    zNPCProjectileGrubSparks::Emit(remaining, xVec3{0, 0, 0}, xVec3{0, 0, 0}, 1.0f, nullptr);
    EXPECT_EQ(remaining, 0.0f);
}

TEST_F(SparksTest, TheAlphaIsFullAtTheFadeOutStartNearZeroJustAfterAndFullAgainAtTheEnd)
{
    zNPCProjectileGrubSparks::Particle p{};
    p.maxLife = 1.0f;
    p.endFadeIn = 0.4f;
    p.startFadeOut = 0.6f;
    struct Case
    {
        f32 life;
        s32 lo, hi;
    };
    for (const Case& k : {Case{0.2f, 126, 128}, Case{0.6f, 255, 255}, Case{0.601f, 0, 2}, Case{1.0f, 254, 255}})
    {
        p.life = k.life;
        const s32 a = zNPCProjectileGrubSparks::Alpha(p);
        EXPECT_GE(a, k.lo) << k.life;
        EXPECT_LE(a, k.hi) << k.life;
    }
}

TEST_F(TrailTest, DeadRecordsGoAndAFullTankEndsTheDrawingWithEveryLiveRecordKept)
{
    TrailConfig c = zNPCProjectileGrubTrail::defaultConfig;
    zNPCProjectileGrubTrail::Particle* p = Records();
    for (s32 i = 0; i < 6; i++)
    {
        p[i] = {};
        p[i].a = 1.0f;
        p[i].c = 1.0f;
        p[i].size = 1.0f;
        p[i].cfg = &c;
        p[i].pos = {f32(i), 0, 0};
    }
    p[1].a = 0.01f; // dies this frame: the last record takes its place
    p[2].a = 0.01f;
    xParticleBatchVertex out[3];
    xParticleBatchPool pool{out, 0, 3};
    const u32 live = zNPCProjectileGrubTrail::Update(nullptr, p, 6, pool, 0.1f);
    EXPECT_EQ(pool.used, 3u);
    // Four live records: the tank took three, the fourth was never
    // examined and lives on.
    EXPECT_EQ(live, 4u);
    EXPECT_FLOAT_EQ(out[0].pos.x, 0.0f);
    EXPECT_FLOAT_EQ(out[1].pos.x, 5.0f) << "the last record moved into the dead one's place";
    EXPECT_EQ(out[0].color.g, 255);
    EXPECT_EQ(out[0].color.r, 0);
    // Off screen: aged but not drawn.
    zNPCProjectileGrubParticlesInternal::SetFrustumTest(Nowhere);
    xParticleBatchPool none{out, 0, 3};
    EXPECT_EQ(zNPCProjectileGrubTrail::Update(nullptr, p, live, none, 0.1f), live);
    EXPECT_EQ(none.used, 0u);
}

TEST_F(TrailTest, TheTrackingGrubsTrailIsYellow)
{
    TrailConfig c = zNPCProjectileTGrubTrail::defaultTConfig;
    zNPCProjectileGrubTrail::Particle* p = Records();
    p[0] = {};
    p[0].a = 1.0f;
    p[0].c = 1.0f;
    p[0].size = 1.0f;
    p[0].cfg = &c;
    xParticleBatchVertex out[1];
    xParticleBatchPool pool{out, 0, 1};
    EXPECT_EQ(zNPCProjectileTGrubTrail::Update(nullptr, p, 1, pool, 0.0f), 1u);
    EXPECT_EQ(out[0].color.r, 255);
    EXPECT_EQ(out[0].color.g, 255);
    EXPECT_EQ(out[0].color.b, 0);
}

TEST_F(ArcTest, AnOwnerProjectileIsRefusedAndAnArcRecordAdvancesItsCell)
{
    f32 remaining = 0.0f;
    const std::string printed = CapturePrinted([&] {
        zNPCProjectileGrubArc::Emit(remaining, &zNPCProjectileGrubArc::defaultArcConfig, nullptr,
                                    reinterpret_cast<zNPCProjectile*>(&remaining), 0.1f, -1);
    });
    EXPECT_EQ(sGranted, 0u);
#ifdef X_DEBUG
    EXPECT_NE(printed.find("Grub arcs take no owner projectile."), std::string::npos);
#endif
    ArcConfig c = zNPCProjectileGrubArc::defaultArcConfig;
    c.attachToParent = 0;
    zNPCProjectileGrubArc::Particle* p = Records();
    p[0] = {};
    p[0].life = 0.5f;
    p[0].swapTime = 0.01f;
    p[0].cell = 3;
    p[0].size = 1.0f;
    p[0].cfg = &c;
    p[1] = p[0];
    p[1].life = 0.05f;
    xParticleBatchVertex out[2];
    xParticleBatchPool pool{out, 0, 2};
    EXPECT_EQ(zNPCProjectileGrubArc::Update(nullptr, p, 2, pool, 0.1f), 1u);
    EXPECT_EQ(p[0].cell, 0u) << "3 wraps to 0";
    EXPECT_FLOAT_EQ(out[0].uv[0].x, 0.0f);
    EXPECT_FLOAT_EQ(out[0].uv[1].x, 0.5f);
}

TEST(GrubCells, TheFourQuartersOfTheSheet)
{
    const f32 want[4][4] = {{0, 0, 0.5f, 0.5f}, {0.5f, 0, 1, 0.5f}, {0, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 1, 1}};
    for (u32 c = 0; c < 4; c++)
    {
        xVec2 uv[2];
        zNPCProjectileGrubCellUV(c, uv);
        EXPECT_FLOAT_EQ(uv[0].x, want[c][0]);
        EXPECT_FLOAT_EQ(uv[0].y, want[c][1]);
        EXPECT_FLOAT_EQ(uv[1].x, want[c][2]);
        EXPECT_FLOAT_EQ(uv[1].y, want[c][3]);
    }
}
} // namespace
