// The snow burst: empty and ranged burst counts, the fade, upward-only
// starts, the outward stop and the steady sinking, and the last drawn
// frame at a life of exactly 0.

#include "FxKitFixture.h"
#include "PrintCapture.h"
#include "zParSysSnowsplosion.h"

#include <set>

namespace
{
using Flake = zParSysSnowsplosion::Particle;

zParSysSnowsplosionConfig Defaults()
{
    return zParSysSnowsplosionConfig{1.0f, 2.0f, 0.4f, 0.6f, 3.0f, 5.0f, 4.0f, 1.0f, 2.0f, 40, 60, 155, true};
}

class SnowBurstTest : public FxKitTest
{
protected:
    void SetUp() override
    {
        FxKitTest::SetUp();
        zParSysSnowsplosionSceneSetup();
        ASSERT_GE(zParSysSnowsplosion::systemID, 0);
    }
    // Flakes out now; the frame pass takes them all back.
    static int Out() { return xParticleBatchUnitsUsed(zParSysSnowsplosion::systemID); }
};
} // namespace

TEST_F(SnowBurstTest, BurstCountsCoverTheirWholeRange)
{
    zParSysSnowsplosionConfig none = Defaults();
    none.minParticles = none.maxParticles = 0;
    zParSysSnowsplosionEmit(xVec3{0, 0, 10}, none);
    EXPECT_EQ(Out(), 0);

    zParSysSnowsplosionConfig c = Defaults();
    c.minLife = c.maxLife = -1.0f; // gone at the next frame pass
    std::set<int> seen;
    for (int i = 0; i < 2000 && seen.size() < 21; i++)
    {
        const int before = Out();
        zParSysSnowsplosionEmit(xVec3{0, 0, 10}, c);
        seen.insert(Out() - before);
        xParticleBatchPreRender();
    }
    EXPECT_EQ(seen.size(), 21u);
    EXPECT_EQ(*seen.begin(), 40);
    EXPECT_EQ(*seen.rbegin(), 60);
}

TEST_F(SnowBurstTest, FadeAndTheLastFrameAtLifeZero)
{
    const zParSysSnowsplosionConfig c = Defaults();
    EXPECT_EQ(zParSysSnowsplosion::Alpha(c, 0.5f), 77);
    EXPECT_EQ(zParSysSnowsplosion::Alpha(c, 1.5f), 155);
    // A flake reaching 0 exactly is drawn at alpha 0 and dies next frame.
    zParSysSnowsplosionEmit(xVec3{0, 0, 10}, c);
    auto r = Records<Flake>(zParSysSnowsplosion::systemID, 1);
    ASSERT_EQ(r.size(), 1u);
    r[0].lifeTime = 0.25f;
    auto cur = Cursor<ptank_pool__pos_color_size>();
    EXPECT_EQ(Pass(r, cur, 0.25f, zParSysSnowsplosion::ParticleUpdate), 1);
    ASSERT_TRUE(cur.valid());
    EXPECT_EQ(cur.color->a, 0);
    EXPECT_EQ(Pass(r, cur, 0.01f, zParSysSnowsplosion::ParticleUpdate), 0);
    cur.flush();
}

TEST_F(SnowBurstTest, WithoutSpawnDownNoFlakeStartsDownwards)
{
    zParSysSnowsplosionConfig c = Defaults();
    c.spawnDown = false;
    c.minParticles = c.maxParticles = 60;
    zParSysSnowsplosionEmit(xVec3{0, 0, 10}, c);
    const auto r = Records<Flake>(zParSysSnowsplosion::systemID, 60);
    ASSERT_EQ(r.size(), 60u);
    for (const Flake& f : r)
    {
        EXPECT_GE(f.dir.y, 0.0f);
        EXPECT_GE(f.speed, 3.0f);
        EXPECT_LE(f.speed, 5.0f);
    }
}

TEST_F(SnowBurstTest, FlakesStopGoingOutwardsAndKeepSinking)
{
    const zParSysSnowsplosionConfig c = Defaults();
    zParSysSnowsplosionEmit(xVec3{0, 0, 10}, c);
    auto r = Records<Flake>(zParSysSnowsplosion::systemID, 1);
    ASSERT_EQ(r.size(), 1u);
    r[0].dir = xVec3{1, 0, 0};
    r[0].speed = 5.0f;
    r[0].lifeTime = 10.0f;
    auto cur = Cursor<ptank_pool__pos_color_size>();
    for (int i = 0; i < 13; i++) // 1.3 s: past the 1.25 s outward stop
    {
        Pass(r, cur, 0.1f, zParSysSnowsplosion::ParticleUpdate);
    }
    const xVec3 at = r[0].pos;
    Pass(r, cur, 0.5f, zParSysSnowsplosion::ParticleUpdate);
    EXPECT_FLOAT_EQ(r[0].pos.x, at.x);
    EXPECT_NEAR(r[0].pos.y, at.y - 1.0f, 1e-4);
    cur.flush();
}

// No scene package holds the flake texture here: the scene's first burst
// says so, since its flakes then draw as plain squares.
TEST_F(SnowBurstTest, AMissingTextureIsReportedAtTheFirstBurst)
{
    const zParSysSnowsplosionConfig c = Defaults();
    const std::string first = CapturePrinted([&] { zParSysSnowsplosionEmit(xVec3{0, 0, 10}, c); });
    const std::string again = CapturePrinted([&] { zParSysSnowsplosionEmit(xVec3{0, 0, 10}, c); });
    EXPECT_GE(Out(), 80); // drawn all the same
#ifdef X_DEBUG
    EXPECT_NE(first.find("Missing snow burst texture fx_nuke_uzo_flake"), std::string::npos) << first;
    EXPECT_EQ(again.find("Missing"), std::string::npos) << again;
#else
    (void)first;
    (void)again;
#endif
}
