// Smash rings: the default burst (ten rings, their radii, birth ages,
// peaks and fades), equal radii, a long frame, the rise and fall of a
// ring, the emitter limit and the moved emitter's record, texture slots
// (the thirty-third while all are in use draws untextured) and the
// render's batches and vertex counts.

#include "PlatformTest_mem.h"
#include "xMemMgr.h"
#include "zSmashRing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zSmashRing_internal;

namespace
{
RwRaster* FakeRaster(u32 id)
{
    return reinterpret_cast<RwRaster*>(uintptr_t(id) * 16u);
}

class SmashRingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
        use_raster_lookup(FakeRaster);
        zSmashRingSceneEnter();
        zSmashRingEmitter::load_default_config(cfg);
    }
    // The module points back at its active emitters: they outlive every
    // reset, the last in TearDown.
    void TearDown() override
    {
        zSmashRingReset();
        use_raster_lookup(nullptr);
        xMemExit();
    }
    zSmashRingEmitter::config_type cfg{};
    std::vector<zSmashRingEmitter> em = std::vector<zSmashRingEmitter>(17);
};
} // namespace

TEST_F(SmashRingTest, TheDefaultsEmitTenRingsOverOneSecond)
{
    zSmashRingEmitter& e = em[0];
    e.create();
    e.start(cfg, xVec3{1, 2, 3});
    ASSERT_TRUE(e.active());
    e.update(1.0f); // one long frame: every due ring, each with its birth age
    EXPECT_FALSE(e.active());
    ASSERT_EQ(rings_used(), 10);
    for (s32 i = 0; i < 10; i++)
    {
        const ring_view r = ring(i);
        const f32 b = 0.1f * f32(i + 1);
        SCOPED_TRACE(i);
        EXPECT_NEAR(r.radius0, 0.5f * f32(i + 1), 1e-5);
        EXPECT_NEAR(r.radius1, r.radius0 + 2.5f, 1e-5);
        EXPECT_NEAR(r.age, -b, 1e-5); // the module update adds the frame
        EXPECT_NEAR(r.ypeak - 2.0f, 2.0f * std::exp(-20.0f * b), 1e-4);
        EXPECT_EQ(r.sort_key & 0xFFFFu, u32(i));
        EXPECT_NEAR(r.color0.a, 255.0f * (1.0f - b), 1.0f);
    }
    EXPECT_NEAR(ring(0).ypeak - 2.0f, 0.2707f, 1e-3);
    EXPECT_EQ(ring(9).color0.a, 0);
}

TEST_F(SmashRingTest, FramesSpreadTheRingsAndEachRisesAndFallsBack)
{
    zSmashRingEmitter& e = em[0];
    e.create();
    e.start(cfg, xVec3{0, 0, 0});
    int frames = 0, life = 0;
    f32 top = 0.0f;
    while ((e.active() || rings_used() > 0) && frames < 300)
    {
        zSmashRingUpdate(1.0f / 60.0f);
        frames++;
        life += e.active() ? 1 : 0;
        for (s32 k = 0; k < rings_used(); k++)
        {
            top = std::max(top, ring(k).y);
            EXPECT_GE(ring(k).y, -1e-3f);
        }
    }
    EXPECT_NEAR(life, 59, 1); // the front needs a second
    EXPECT_LT(frames, 300);
    EXPECT_NEAR(top, 0.2707f, 0.01f);
    EXPECT_EQ(rings_used(), 0);
}

TEST_F(SmashRingTest, BadConfigurationsEmitNothingOrStaySafe)
{
    zSmashRingEmitter& e = em[0];
    e.create();
    cfg.radius_inner = cfg.radius_outer = 3.0f;
    e.start(cfg, xVec3{});
    e.update(1.0f / 60.0f);
    EXPECT_FALSE(e.active());
    EXPECT_EQ(rings_used(), 0);

    // Zero speed, spacing, gravities and segments: held at their least.
    zSmashRingEmitter::load_default_config(cfg);
    cfg.radial_vel = 0.0f;
    cfg.emit_dist = 0.0f;
    cfg.gravity_rise = cfg.gravity_fall = 0.0f;
    cfg.ring_segments = 0;
    e.start(cfg, xVec3{});
    e.update(1.0f);
    ASSERT_GT(rings_used(), 0);
    for (s32 k = 0; k < rings_used(); k++)
    {
        EXPECT_TRUE(std::isfinite(ring(k).age_end));
        EXPECT_TRUE(std::isfinite(ring(k).ypeak));
    }
    zSmashRingRender();
    EXPECT_EQ(last_render_vertices(), rings_used() * 2 * 4 + (rings_used() - 1) * 2); // 3 segments
}

TEST_F(SmashRingTest, SixteenEmittersAtOnceAndTheMovedOneKeepsItsRecord)
{
    std::vector<zSmashRingEmitter>& e = em;
    for (auto& x : e)
    {
        x.create();
        x.start(cfg, xVec3{});
    }
    EXPECT_EQ(emitters_used(), 16);
    EXPECT_FALSE(e[16].active());
    e[0].stop(); // the last record moves into the first place
    EXPECT_EQ(emitters_used(), 15);
    ASSERT_TRUE(e[15].active());
    e[15].update(0.15f);
    EXPECT_EQ(rings_used(), 1);
    e[16].start(cfg, xVec3{}); // the freed id serves the next
    EXPECT_TRUE(e[16].active());
    zSmashRingReset();
    for (auto& x : e)
    {
        EXPECT_FALSE(x.active());
    }
    EXPECT_EQ(rings_used(), 0);
}

TEST_F(SmashRingTest, AThirtyThirdTextureWhileAllAreInUseDrawsUntextured)
{
    std::vector<zSmashRingEmitter>& e = em;
    std::vector<zSmashRingEmitter::config_type> cfgs(33, cfg);
    for (s32 t = 0; t < 32; t++)
    {
        cfgs[size_t(t)].texture = u32(t + 1);
        zSmashRingEmitter& x = e[size_t(t % 16)];
        x.create();
        x.start(cfgs[size_t(t)], xVec3{});
        x.update(0.15f); // one live ring of this texture
        x.stop();
    }
    EXPECT_EQ(rasters_used(), 32);
    EXPECT_EQ(rings_used(), 32);
    cfgs[32].texture = 99;
    e[0].start(cfgs[32], xVec3{});
    e[0].update(0.15f);
    ASSERT_EQ(rings_used(), 33);
    EXPECT_EQ(ring(32).sort_key >> 24, k_NO_RASTER_SLOT);
    zSmashRingRender();
    // 33 runs of one ring, 11 segments each: 24 vertices a ring.
    EXPECT_EQ(last_render_batches(), 33);
    EXPECT_EQ(last_render_vertices(), 33 * 24);
}

TEST_F(SmashRingTest, RingsOfOneTextureShareABatchWithDegenerateJoins)
{
    zSmashRingEmitter& a = em[0];
    zSmashRingEmitter& b = em[1];
    a.create();
    b.create();
    zSmashRingEmitter::config_type other = cfg;
    other.texture = 7;
    a.start(cfg, xVec3{});
    b.start(other, xVec3{});
    a.update(1.0f);
    b.update(1.0f);
    zSmashRingRender();
    EXPECT_EQ(last_render_batches(), 2);
    EXPECT_EQ(last_render_vertices(), 2 * (10 * 24 + 9 * 2));
}
