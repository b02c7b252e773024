// Dust rings: the particles owed to the two chains over a second, one-frame
// atlases, the fade curve and its clamp, the activity table (the ninth
// activation, the moved emitter's handle, handles cleared at a reset),
// particles on one circle and at full grey, and the particle pass.

#include "FxKitFixture.h"
#include "zDust.h"

#include <cmath>

using namespace zDust_internal;

namespace
{
class DustTest : public FxKitTest
{
protected:
    void SetUp() override
    {
        FxKitTest::SetUp();
        ring() = ring_tweaks{};
        dirt().texture_rows = dirt().texture_columns = 2;
        zDustSceneEnter();
        zDustRingEmitter::load_default_config(cfg);
    }
    void TearDown() override
    {
        zDustReset();
        FxKitTest::TearDown();
    }
    // The activity table points back at its emitters: they outlive every
    // reset, the last in TearDown.
    zDustRingEmitter& Emitter(size_t i = 0)
    {
        zDustRingEmitter& e = em[i];
        e.create();
        e.cfg = &cfg;
        return e;
    }
    std::vector<zDustRingEmitter> em = std::vector<zDustRingEmitter>(9);
    static int Count() { return xParticleBatchUnitsUsed(dirt_system_id()); }
    zDustRingEmitter::config_type cfg{};
};
} // namespace

TEST_F(DustTest, ForceOneForASecondOwesTwoHundredAndThreeHundred)
{
    zDustRingEmitter& e = Emitter();
    ASSERT_TRUE(e.activate());
    for (int i = 0; i < 60; i++)
    {
        zDustUpdate(1.0f / 60.0f);
        e.kickup(xVec3{0, 0, 10}, 1.0f, 1.0f / 60.0f);
        zDustRender();
    }
    // 500 x 0.4 and 500 x 0.6, each chain carrying its fraction.
    EXPECT_NEAR(Count(), 500, 2);
    EXPECT_LT(e.data->emitted[0], 1.0f);
    EXPECT_LT(e.data->emitted[1], 1.0f);
    auto r = Records<dust_particle>(dirt_system_id(), 20);
    for (const dust_particle& p : r)
    {
        EXPECT_LT(p.uv, 4u);
        EXPECT_FLOAT_EQ(p.loc.x, 0.0f); // both radii 0: at the centre
        EXPECT_GE(std::hypot(p.vel.x, p.vel.z), 5.0f - 1e-4f);
        EXPECT_LE(std::hypot(p.vel.x, p.vel.z), 7.0f + 1e-4f);
        EXPECT_GE(p.color.r, 191);
    }
}

TEST_F(DustTest, OneCircleFullGreyAndAOneFrameAtlas)
{
    dirt().texture_rows = dirt().texture_columns = 1;
    refresh_dirt_system();
    ring().intensity_min = ring().intensity_max = 1.0f;
    cfg.radius_inner = cfg.radius_outer = 2.0f;
    zDustRingEmitter& e = Emitter();
    ASSERT_TRUE(e.activate());
    e.kickup(xVec3{0, 0, 10}, 1.0f, 0.1f);
    ASSERT_NEAR(Count(), 50, 1);
    auto r = Records<dust_particle>(dirt_system_id(), 40);
    for (const dust_particle& p : r)
    {
        EXPECT_EQ(p.uv, 0u);
        EXPECT_NEAR(std::hypot(p.loc.x, p.loc.z - 10.0f), 2.0f, 1e-4);
        EXPECT_EQ(p.color.r, 255);
        EXPECT_EQ(p.color.a, 255);
    }
    // The one-frame pass draws through the layout without coordinates.
    auto c = Cursor<ptank_pool__pos_color_size_rot>();
    std::vector<dust_particle> v = {r[0]};
    v[0].age = 0.0f;
    EXPECT_EQ(Pass(v, c, 0.1f / v[0].age_rate, update_dust_particles), 1); // age 0.1
    EXPECT_EQ(c.color->a, 255);
    EXPECT_NEAR(c.pos->y, 0.5f * v[0].size, 1e-5);
    c.flush();
}

TEST_F(DustTest, TheFadeCurveAndItsClamp)
{
    auto c = Cursor<ptank_pool__pos_color_size_rot_uv2>();
    dust_particle p{};
    p.loc = xVec3{0, 0, 10};
    p.size = 0.3f;
    p.age_rate = 1.0f;
    p.color = xColor_tag{200, 200, 200, 200};
    for (const auto& k : {std::pair<f32, int>{0.05f, -1}, {0.1f, 200}, {0.3f, 200}, {0.5f, 200}, {0.65f, -1}})
    {
        std::vector<dust_particle> v = {p};
        Pass(v, c, k.first, update_dust_particles_uv2);
        ASSERT_EQ(v.size(), 1u);
        if (k.second >= 0)
        {
            EXPECT_NEAR(c.color->a, k.second, 1) << k.first;
        }
        else
        {
            EXPECT_LT(c.color->a, 200) << k.first;
            EXPECT_GT(c.color->a, 0) << k.first;
        }
    }
    // The cubic crosses 0 again at about 0.72: transparent from there.
    std::vector<dust_particle> late = {p};
    Pass(late, c, 0.8f, update_dust_particles_uv2);
    EXPECT_EQ(c.color->a, 0);
    std::vector<dust_particle> old = {p};
    EXPECT_EQ(Pass(old, c, 1.0f, update_dust_particles_uv2), 0);

    const ring_tweaks d{};
    on_change_ring_fade(true);
    EXPECT_NEAR(ring().alpha_coeff1, d.alpha_coeff1, 1e-3);
    EXPECT_NEAR(ring().alpha_coeff2, d.alpha_coeff2, 1e-3);
    EXPECT_NEAR(ring().alpha_coeff3, d.alpha_coeff3, 1e-3);
    ring().fade_in_time = 0.7f;
    on_change_ring_fade(true);
    EXPECT_FLOAT_EQ(ring().fade_in_time, 0.5f);
    EXPECT_TRUE(std::isfinite(ring().alpha_coeff1)); // S = T = 0.5
    c.flush();
}

TEST_F(DustTest, TheActivityTable)
{
    for (size_t i = 0; i < 9; i++)
    {
        Emitter(i);
    }
    std::vector<zDustRingEmitter>& e = em;
    for (int i = 0; i < 8; i++)
    {
        EXPECT_TRUE(e[size_t(i)].activate()) << i;
    }
    EXPECT_FALSE(e[8].activate());
    EXPECT_TRUE(e[0].activate()); // already active
    // The first of the active ones goes: the last moves into its place.
    zDustRingEmitter::activity_data* first = e[0].data;
    e[0].deactivate();
    EXPECT_EQ(e[7].data, first);
    EXPECT_EQ(first->owner, &e[7]);
    EXPECT_EQ(activities_used(), 7);

    // A reset clears every handle: a later kick-up cannot write into the
    // record of an emitter activated afterwards.
    zDustReset();
    for (auto& x : e)
    {
        EXPECT_FALSE(x.active());
    }
    ASSERT_TRUE(e[8].activate());
    e[7].kickup(xVec3{}, 1.0f, 1.0f);
    EXPECT_EQ(e[8].data->emitted[0], 0.0f);
    EXPECT_EQ(Count(), 0);
}
