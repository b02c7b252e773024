// Punch stars: the emission carry and the stars' spacing within a frame,
// a refused batch dropping what is owed, the quarter cells of the sheet,
// the fade alpha, the size floor, cinematic-only deaths and a full pool.

#include "FxKitFixture.h"
#include "zFX.h"

#include <cmath>

namespace
{
using Star = zFX::punch_stars::particle;

class PunchStarsTest : public FxKitTest
{
protected:
    void SetUp() override
    {
        FxKitTest::SetUp();
        zFX::punch_stars::setup();
        cfg = zFX::punch_stars::default_config;
    }
    Star At(f32 life, s32 cell)
    {
        Star s{};
        s.pos = xVec3{0, 0, 10};
        s.size = 0.2f;
        s.life = life;
        s.texture_index = cell;
        s.cfg = zFX::punch_stars::config_handle(&cfg);
        return s;
    }
    zFX::punch_stars::config cfg{};
};
} // namespace

TEST_F(PunchStarsTest, SteadyCallersEmitTheRateAndCarryTheFraction)
{
    const xVec3 vel{0, 6, 0};
    zFX::punch_stars::emit(xVec3{1, 2, 10}, xVec3{}, cfg.emit, vel, 1.0f / 60.0f, &cfg);
    ASSERT_GE(zFX::punch_stars::system_id, 0);
    EXPECT_EQ(xParticleBatchUnitsUsed(zFX::punch_stars::system_id), 1);
    EXPECT_NEAR(cfg.emit, 2.0f / 3.0f, 1e-5);
    zFX::punch_stars::emit(xVec3{1, 2, 10}, xVec3{}, cfg.emit, vel, 1.0f / 60.0f, &cfg);
    EXPECT_EQ(xParticleBatchUnitsUsed(zFX::punch_stars::system_id), 3);
    EXPECT_NEAR(cfg.emit, 1.0f / 3.0f, 1e-5);
    auto r = Records<Star>(zFX::punch_stars::system_id, 2);
    ASSERT_EQ(r.size(), 2u);
    // From 0.667 owed the first star is due 1/300 s into the frame, the
    // next 1/100 s later: each is moved along and aged by its share.
    const f32 t0 = (1.0f - 2.0f / 3.0f) / 100.0f;
    EXPECT_NEAR(r[0].pos.y, 2.0f + 6.0f * t0, 1e-4);
    EXPECT_NEAR(r[0].life, 0.5f - t0, 1e-5);
    EXPECT_NEAR(r[1].life, 0.5f - t0 - 0.01f, 1e-5);
    EXPECT_NEAR(r[0].size, 0.2f + 2.0f * t0, 1e-5);
    for (const Star& s : r)
    {
        EXPECT_GE(s.texture_index, 0);
        EXPECT_LE(s.texture_index, 3);
        EXPECT_GE(s.rot_delta, -5.0f);
        EXPECT_LE(s.rot_delta, 5.0f);
        EXPECT_LE(std::fabs(s.rot), 3.1416f / 2.0f);
    }

    // No rate, a NaN rate or a zero frame emit nothing and owe nothing new.
    const int before = xParticleBatchUnitsUsed(zFX::punch_stars::system_id);
    for (f32 rate : {0.0f, -5.0f, NAN})
    {
        zFX::punch_stars::config z = cfg;
        z.emit_rate = rate;
        z.emit = 0.5f;
        zFX::punch_stars::emit(xVec3{}, xVec3{}, z.emit, vel, 1.0f / 60.0f, &z);
        EXPECT_EQ(z.emit, 0.5f);
    }
    EXPECT_EQ(xParticleBatchUnitsUsed(zFX::punch_stars::system_id), before);
}

TEST_F(PunchStarsTest, ARefusedBatchDropsTheOwedStars)
{
    // Registered, then the blocks go: every emission is refused.
    zFX::punch_stars::emit(xVec3{}, xVec3{}, cfg.emit, xVec3{}, 0.001f, &cfg);
    ASSERT_GE(zFX::punch_stars::system_id, 0);
    ASSERT_EQ(xParticleBatchUnitsUsed(zFX::punch_stars::system_id), 0);
    xParticleBatchSceneExit();
    cfg.emit = 0.5f;
    zFX::punch_stars::emit(xVec3{}, xVec3{}, cfg.emit, xVec3{}, 0.1f, &cfg);
    EXPECT_EQ(cfg.emit, 0.0f);
    xParticleBatchSceneEnter();
}

TEST_F(PunchStarsTest, CellsFadeSizeFloorAndCinematicOnlyDeaths)
{
    auto c = Cursor<ptank_pool__pos_color_size_rot_uv2>();
    const struct
    {
        s32 cell;
        f32 u, v;
    } cells[] = {{0, 0, 0}, {1, 0.5f, 0}, {2, 0, 0.5f}, {3, 0.5f, 0.5f}};
    for (const auto& k : cells)
    {
        std::vector<Star> s = {At(1.0f, k.cell)};
        ASSERT_EQ(Pass(s, c, 0.0f, zFX::punch_stars::update), 1);
        EXPECT_FLOAT_EQ(c.uv[0].x, k.u);
        EXPECT_FLOAT_EQ(c.uv[0].y, k.v);
        EXPECT_FLOAT_EQ(c.uv[1].x, k.u + 0.5f);
        EXPECT_FLOAT_EQ(c.uv[1].y, k.v + 0.5f);
        EXPECT_EQ(c.color->a, 51); // glow 0.2 at full strength
    }
    std::vector<Star> fading = {At(0.1f, 0)};
    Pass(fading, c, 0.0f, zFX::punch_stars::update);
    EXPECT_EQ(c.color->a, 25); // 0.1 s left of a 0.2 s fade at glow 0.2

    cfg.size_delta = -100.0f;
    std::vector<Star> shrink = {At(0.4f, 0)};
    ASSERT_EQ(Pass(shrink, c, 0.1f, zFX::punch_stars::update), 1);
    EXPECT_EQ(shrink[0].size, 0.0f);
    EXPECT_EQ(Pass(shrink, c, 0.1f, zFX::punch_stars::update), 1); // still alive
    EXPECT_EQ(Pass(shrink, c, 0.25f, zFX::punch_stars::update), 0);

    cfg.cinematic_only = 1;
    std::vector<Star> cine = {At(1.0f, 0), At(1.0f, 1)};
    EXPECT_EQ(Pass(cine, c, 0.01f, zFX::punch_stars::update), 0);
    c.flush();
}

TEST_F(PunchStarsTest, SpinWrapsAndGravityBendsTheFlight)
{
    cfg.gravity = -10.0f;
    auto c = Cursor<ptank_pool__pos_color_size_rot_uv2>();
    std::vector<Star> s = {At(1.0f, 0)};
    s[0].rot = 3.0f;
    s[0].rot_delta = 5.0f;
    ASSERT_EQ(Pass(s, c, 0.1f, zFX::punch_stars::update), 1);
    EXPECT_NEAR(s[0].rot, 3.5f - 2.0f * 3.14159265f, 1e-4);
    EXPECT_NEAR(s[0].vel.y, -1.0f, 1e-5);
    EXPECT_NEAR(s[0].pos.y, -0.1f, 1e-5);
    EXPECT_FLOAT_EQ(*c.rot, s[0].rot);
    c.flush();
}
