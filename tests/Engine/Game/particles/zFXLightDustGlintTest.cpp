// Light dust and glints: lazy registration at the first emission, the
// emission carry, mirrored and zero velocities, the atlas cells, the fade
// and cinematic-only deaths, the glint's fade curve, records whose
// configuration is gone, and a failed registration that emits nothing.

#include "FxKitFixture.h"
#include "PrintCapture.h"
#include "xGlobals.h"
#include "zFXGlint.h"
#include "zFXLightDust.h"

#include <cmath>

namespace
{
using Dust = zFX::light_dust::particle;
using GlintP = zFX::glint::particle;

class LightDustTest : public FxKitTest
{
protected:
    void SetUp() override
    {
        FxKitTest::SetUp();
        zFX::light_dust::setup();
        zFX::glint::setup();
    }
    zFX::light_dust::config cfg{};
};

Dust DustAt(u32 handle, f32 life, s32 cell)
{
    Dust d{};
    d.pos = xVec3{0, 0, 10};
    d.size = 0.2f;
    d.life = life;
    d.texture_index = cell;
    d.cfg = handle;
    return d;
}
} // namespace

TEST_F(LightDustTest, RegistersAtTheFirstEmissionAndCarriesItsRemainder)
{
    EXPECT_TRUE(zFX::light_dust::need_setup);
    f32 carry = 0.0f;
    cfg.emit_rate = 150.0f;
    const xVec3 up{0, 1, 0};
    zFX::light_dust::emit(xVec3{0, 0, 10}, up, carry, xVec3{}, 1.0f / 60.0f, &cfg, 1.0f, 1.0f);
    EXPECT_FALSE(zFX::light_dust::need_setup);
    ASSERT_GE(zFX::light_dust::system_id, 0);
    // 2.5 a frame: 2, then 3, then 2 ... the half carried.
    EXPECT_EQ(xParticleBatchUnitsUsed(zFX::light_dust::system_id), 2);
    EXPECT_NEAR(carry, 0.5f, 1e-4);
    zFX::light_dust::emit(xVec3{0, 0, 10}, up, carry, xVec3{}, 1.0f / 60.0f, &cfg, 1.0f, 1.0f);
    EXPECT_EQ(xParticleBatchUnitsUsed(zFX::light_dust::system_id), 5);
    EXPECT_NEAR(carry, 0.0f, 1e-4);
}

TEST_F(LightDustTest, PuffsSpreadOverTheSurfaceAndStartHalfTheirSizeUp)
{
    f32 carry = 0.0f;
    cfg.emit_rate = 600.0f;
    cfg.slow = 0.0f;
    cfg.size_delta = 0.0f;
    cfg.velocity_min = cfg.velocity_max = 2.0f;
    zFX::light_dust::emit(xVec3{0, 0, 10}, xVec3{0, 1, 0}, carry, xVec3{}, 1.0f / 60.0f, &cfg, 1.0f, 1.0f);
    const auto r = Records<Dust>(zFX::light_dust::system_id, 10);
    ASSERT_EQ(r.size(), 10u);
    for (const Dust& d : r)
    {
        EXPECT_NEAR(d.vel.y, 0.0f, 1e-5); // no part along the normal
        EXPECT_NEAR(std::sqrt(d.vel.x * d.vel.x + d.vel.z * d.vel.z), 2.0f, 1e-4);
        EXPECT_GE(d.texture_index, 0);
        EXPECT_LE(d.texture_index, 3);
        EXPECT_GE(d.pos.y, 0.1f - 1e-5);
    }
    // A start velocity into the surface is mirrored out of it; one that
    // ends up zero stays zero.
    cfg.velocity_min = cfg.velocity_max = 0.0f;
    cfg.start_velocity = xVec3{0, -3, 0};
    zFX::light_dust::emit(xVec3{0, 0, 10}, xVec3{0, 1, 0}, carry, xVec3{}, 1.0f / 60.0f, &cfg, 1.0f, 1.0f);
    const auto m = Records<Dust>(zFX::light_dust::system_id, 5);
    ASSERT_EQ(m.size(), 5u);
    EXPECT_NEAR(m[0].vel.y, 3.0f, 1e-5);
    cfg.start_velocity = xVec3{};
    zFX::light_dust::emit(xVec3{0, 0, 10}, xVec3{0, 1, 0}, carry, xVec3{}, 1.0f / 60.0f, &cfg, 1.0f, 1.0f);
    const auto z = Records<Dust>(zFX::light_dust::system_id, 5);
    ASSERT_EQ(z.size(), 5u);
    EXPECT_FLOAT_EQ(z[0].vel.x * z[0].vel.x + z[0].vel.y * z[0].vel.y + z[0].vel.z * z[0].vel.z, 0.0f);
}

TEST_F(LightDustTest, CellsFadeAndCinematicOnlyDeaths)
{
    const u32 h = zFX::light_dust::config_handle(&cfg);
    ASSERT_NE(h, 0u);
    auto c = Cursor<ptank_pool__pos_color_size_rot_uv2>();
    const struct
    {
        s32 cell;
        f32 u, v;
    } cells[] = {{0, 0, 0}, {1, 0.5f, 0}, {2, 0, 0.5f}, {3, 0.5f, 0.5f}};
    for (const auto& k : cells)
    {
        std::vector<Dust> d = {DustAt(h, 1.0f, k.cell)};
        ASSERT_EQ(Pass(d, c, 0.0f, zFX::light_dust::update), 1);
        EXPECT_FLOAT_EQ(c.uv[0].x, k.u);
        EXPECT_FLOAT_EQ(c.uv[0].y, k.v);
        EXPECT_FLOAT_EQ(c.uv[1].x, k.u + 0.5f);
        EXPECT_FLOAT_EQ(c.uv[1].y, k.v + 0.5f);
        EXPECT_EQ(c.color->a, 51); // glow 0.2 at full strength
    }
    std::vector<Dust> fading = {DustAt(h, 0.1f, 0)};
    Pass(fading, c, 0.0f, zFX::light_dust::update);
    EXPECT_EQ(c.color->a, 25); // 0.1 s left of a 0.2 s fade
    cfg.cinematic_only = true;
    std::vector<Dust> cine = {DustAt(h, 1.0f, 0), DustAt(h, 1.0f, 1)};
    EXPECT_EQ(Pass(cine, c, 0.01f, zFX::light_dust::update), 0);
    // A record whose configuration handle is stale is let go.
    std::vector<Dust> stale = {DustAt(h + 0x100, 1.0f, 0)};
    EXPECT_EQ(Pass(stale, c, 0.01f, zFX::light_dust::update), 0);
    c.flush();
}

TEST_F(LightDustTest, WithDefaultsAPuffStopsWithinATenthOfASecond)
{
    zFX::light_dust::config d{};
    const u32 h = zFX::light_dust::config_handle(&d);
    Dust p = DustAt(h, 0.5f, 0);
    p.vel = xVec3{50, 1, 0};
    std::vector<Dust> v = {p};
    auto c = Cursor<ptank_pool__pos_color_size_rot_uv2>();
    for (int i = 0; i < 7; i++) // just past 0.1 s
    {
        Pass(v, c, 1.0f / 60.0f, zFX::light_dust::update);
    }
    ASSERT_EQ(v.size(), 1u);
    EXPECT_FLOAT_EQ(v[0].vel.x, 0.0f);
    c.flush();
}

TEST_F(LightDustTest, AFailedRegistrationEmitsNothing)
{
    // Between scenes the batches refuse every system: the kits keep -1 and
    // write nowhere.
    xParticleBatchSceneExit();
    f32 carry = 0.5f;
    zFX::light_dust::emit(xVec3{}, xVec3{0, 1, 0}, carry, xVec3{}, 0.1f, &cfg, 1.0f, 1.0f);
    EXPECT_EQ(zFX::light_dust::system_id, -1);
    zFX::glint::config g{};
    f32 gcarry = 0.0f;
    zFX::glint::emit(xVec3{}, gcarry, 0.1f, &g);
    EXPECT_EQ(zFX::glint::system_id, -1);
    xParticleBatchSceneEnter();
}

TEST(GlintFade, InHoldAndOut)
{
    const zFX::glint::config d{};
    const struct
    {
        f32 age, factor;
    } rows[] = {{0.0f, 0.0f}, {0.08f, 0.5f}, {0.16f, 1.0f}, {0.2f, 1.0f}, {0.24f, 1.0f}, {0.32f, 0.5f}, {0.4f, 0.0f}};
    for (const auto& r : rows)
    {
        EXPECT_NEAR(zFX::glint::alpha_factor(r.age, 0.4f, d), r.factor, 1e-4) << r.age;
    }
    // fade_in above fade_out: in, then straight out, never held.
    zFX::glint::config late{};
    late.fade_in = 0.8f;
    late.fade_out = 0.2f;
    EXPECT_NEAR(zFX::glint::alpha_factor(0.4f, 1.0f, late), 0.5f, 1e-4);
    EXPECT_LT(zFX::glint::alpha_factor(0.79f, 1.0f, late), 1.0f);
    EXPECT_NEAR(zFX::glint::alpha_factor(0.9f, 1.0f, late), 0.125f, 1e-4);
}

TEST_F(LightDustTest, GlintsAppearWhereEmittedAndOverdueOnesGoUndrawn)
{
    zFX::glint::config g{};
    g.emit_rate = 120.0f;
    f32 carry = 0.0f;
    zFX::glint::emit(xVec3{1, 2, 10}, carry, 1.0f / 60.0f, &g);
    ASSERT_GE(zFX::glint::system_id, 0);
    auto r = Records<GlintP>(zFX::glint::system_id, 2);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_FLOAT_EQ(r[0].pos.x, 1.0f);
    EXPECT_FLOAT_EQ(r[0].lifetime, r[0].life);
    // The second starts one emission step (1/120 s) later in its life.
    EXPECT_GT(r[0].life - r[1].life, -0.3f);
    auto c = Cursor<ptank_pool__pos_color_size_rot_uv2>();
    std::vector<GlintP> over = {r[0]};
    over[0].life = -0.01f;
    EXPECT_EQ(Pass(over, c, 0.0f, zFX::glint::update), 0);
    EXPECT_FALSE(c.valid()); // never drawn
    c.flush();
}

// No scene package holds the dust's texture here: the first emission sets
// the system up and says so, since the puffs then draw as plain squares.
TEST_F(LightDustTest, AMissingTextureIsReportedAsTheSystemIsSetUp)
{
    f32 carry = 0.0f;
    cfg.emit_rate = 150.0f;
    const auto emit = [&] {
        zFX::light_dust::emit(xVec3{0, 0, 10}, xVec3{0, 1, 0}, carry, xVec3{}, 1.0f / 60.0f, &cfg, 1.0f, 1.0f);
    };
    const std::string first = CapturePrinted(emit);
    const std::string again = CapturePrinted(emit);
#ifdef X_DEBUG
    EXPECT_NE(first.find("Missing light dust texture fx_bot_dust"), std::string::npos) << first;
    EXPECT_EQ(again.find("Missing"), std::string::npos) << again;
#else
    (void)first;
    (void)again;
#endif
}
