// Custom particle systems: spread start ages, ageing and death, the glint
// streak's degenerate and clamped cases, pebble bounces and sinking, the
// dust and fire-smoke curves, the NaN mend of glint velocities and the
// records kept when the tank pool runs out.

#include "FxKitFixture.h"
#include "xString.h"
#include "zParticleCustom.h"

#include <cmath>
#include <limits>

using namespace zParticleCustom;

namespace
{
class CustomTest : public FxKitTest
{
protected:
    void SetUp() override
    {
        FxKitTest::SetUp();
        zParticleCustomSceneEnter();
        zParticleCustomUpdate(0.0f);
    }
};

spark_particle Spark(f32 age, f32 life)
{
    spark_particle s{};
    s.age = age;
    s.age_rate = 1.0f / life;
    s.size = 0.2f;
    s.loc = xVec3{0.0f, 0.0f, 10.0f};
    return s;
}

glint_particle Glint(xVec3 vel, f32 length, f32 length_vel, f32 clamp)
{
    glint_particle g{};
    g.age_rate = 0.5f;
    g.length = length;
    g.length_vel = length_vel;
    g.length_clamp = clamp;
    g.width = 0.1f;
    g.loc = xVec3{0.0f, 0.0f, 10.0f};
    g.vel = vel;
    return g;
}
} // namespace

TEST_F(CustomTest, SixSystemsAndTheExtraOnesRegister)
{
    for (int s = 0; s < SYS_COUNT; s++)
    {
        EXPECT_GE(system_id(system_index(s)), 0) << s;
    }
    int extra = -1;
    zParticleCustomCreateSparkSystem(extra, 0x1234, "Extra Sparks");
    // No texture of that id is loaded: it draws untextured like the
    // built-in one here, so the group gives it the same system.
    EXPECT_EQ(extra, system_id(SYS_SPARK));
    int glint = -1;
    zParticleCustomCreateGlintSystem(glint, 0, "Extra Glint");
    EXPECT_EQ(glint, system_id(SYS_GLINT));
    EXPECT_NE(system_id(SYS_GLINT), system_id(SYS_SPARK));
}

TEST_F(CustomTest, SparksOfOneCallAreSpreadOverTheFrame)
{
    const xVec3 loc[3] = {{0, 0, 10}, {1, 0, 10}, {2, 0, 10}};
    const xVec3 vel[3] = {{0, 1, 0}, {0, 2, 0}, {0, 3, 0}};
    EXPECT_FLOAT_EQ(zParticleCustomRequestSpark(3.0f, -1), 3.0f);
    zParticleCustomEmitSpark(loc, vel, 3, 0.5f, 0.0f, 0.1f, 0.0f, 0.03f, 10.0f, -1);
    const auto r = Records<spark_particle>(system_id(SYS_SPARK), 3);
    ASSERT_EQ(r.size(), 3u);
    const f32 ages[3] = {0.0f, 0.01f, 0.02f};
    for (int i = 0; i < 3; i++)
    {
        EXPECT_NEAR(r[std::size_t(i)].age, ages[i], 1e-6);
        EXPECT_FLOAT_EQ(r[std::size_t(i)].age_rate, 2.0f);
        EXPECT_FLOAT_EQ(r[std::size_t(i)].yaccel, -5.0f);
        EXPECT_FLOAT_EQ(r[std::size_t(i)].loc.x, loc[i].x);
        EXPECT_FLOAT_EQ(r[std::size_t(i)].vel.y, vel[i].y);
    }
}

TEST_F(CustomTest, SparkFadesToBlackAndIsRemovedAtTheEndOfItsLife)
{
    std::vector<spark_particle> p = {Spark(0.0f, 1.0f), Spark(0.98f, 1.0f), Spark(0.995f, 1.0f)};
    auto c = Cursor<ptank_pool__pos_color_size>();
    // The first is fresh, the second nearly done, the third passes t = 1.
    EXPECT_EQ(Pass(p, c, 0.01f, update_spark_particles), 2);
    c.flush();
    auto d = Cursor<ptank_pool__pos_color_size>();
    std::vector<spark_particle> one = {Spark(0.98f, 1.0f)};
    Pass(one, d, 0.0099f, update_spark_particles);
    ASSERT_TRUE(d.valid());
    EXPECT_LE(d.color->r, 3); // 1 - t = 0.0101
    EXPECT_LE(d.color->a, 3);
    d.flush();
}

TEST_F(CustomTest, GlintStreaksDegenerateAndClamp)
{
    auto c = Cursor<ptank_pool__color_mat>();
    // No velocity: both axes zero, still alive.
    std::vector<glint_particle> still = {Glint({0, 0, 0}, 0.5f, 0.0f, 1.0f)};
    EXPECT_EQ(Pass(still, c, 0.1f, update_glint_particles), 1);
    ASSERT_TRUE(c.valid());
    EXPECT_FLOAT_EQ(c.mat->up.x * c.mat->up.x + c.mat->up.y * c.mat->up.y + c.mat->up.z * c.mat->up.z, 0.0f);
    EXPECT_FLOAT_EQ(c.mat->right.x * c.mat->right.x + c.mat->right.y * c.mat->right.y, 0.0f);
    // Growing at 10 a second from 0.5 stops at its clamp of 1.
    std::vector<glint_particle> grow = {Glint({1, 0, 0}, 0.5f, 10.0f, 1.0f)};
    Pass(grow, c, 0.02f, update_glint_particles);
    EXPECT_NEAR(c.mat->up.x, 0.7f, 1e-5);
    Pass(grow, c, 0.5f, update_glint_particles);
    EXPECT_NEAR(c.mat->up.x, 1.0f, 1e-5);
    // Moving along x seen down z: the side axis is the width along y.
    EXPECT_NEAR(std::fabs(c.mat->right.y), 0.1f, 1e-5);
    c.flush();
}

TEST_F(CustomTest, NaNGlintVelocitiesAreZeroedInEveryEntry)
{
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const xVec3 loc[3] = {{0, 0, 10}, {0, 0, 10}, {0, 0, 10}};
    xVec3 vel[3] = {{1, 0, 0}, {nan, 2, 0}, {0, 0, nan}};
    const f32 lv[3] = {0, 0, 0};
    zParticleCustomEmitGlint(loc, vel, lv, 3, 1, 0, 0.1f, 0, 0.5f, 0, 1, 0, 1.0f / 60, 0, -1);
    for (const xVec3& v : vel)
    {
        EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z));
    }
    const auto r = Records<glint_particle>(system_id(SYS_GLINT), 3);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_FLOAT_EQ(r[1].vel.x, 0.0f);
    EXPECT_FLOAT_EQ(r[1].vel.y, 2.0f);
    EXPECT_FLOAT_EQ(r[2].vel.z, 0.0f);
    // One shared fraction sets the length and its clamp.
    EXPECT_FLOAT_EQ(r[0].length, 0.5f);
    EXPECT_FLOAT_EQ(r[0].length_clamp, 1.0f);
}

TEST_F(CustomTest, PebblesBounceOrSinkOnTheirPlane)
{
    const f32 dt = 0.01f;
    auto c = Cursor<ptank_pool__pos_color_size>();
    // Table: vertical speed on reaching the plane, the speed it leaves with.
    struct Case
    {
        f32 vy, out;
    } cases[] = {{-10.0f, 5.0f}, {-1.5f, 0.0f}};
    for (const Case& k : cases)
    {
        pebble_particle p{};
        p.loc = xVec3{0.0f, 0.0f + 1e-4f, 10.0f};
        p.vel = xVec3{0.0f, k.vy, 0.0f};
        p.size = 0.2f;
        p.plane_y = 0.0f;
        std::vector<pebble_particle> v = {p};
        ASSERT_EQ(Pass(v, c, dt, update_pebble_particles), 1);
        // The bounce damps the speed after this step's gravity.
        const f32 expect = k.out == 0.0f ? 0.0f : -(k.vy - 15.0f * dt) * 0.5f;
        EXPECT_NEAR(v[0].vel.y, expect, 1e-4) << k.vy;
        if (k.out == 0.0f)
        {
            // It sinks from here and goes once |size| below the plane.
            int frames = 0;
            while (!v.empty() && frames < 1000)
            {
                Pass(v, c, dt, update_pebble_particles);
                frames++;
            }
            EXPECT_TRUE(v.empty());
            EXPECT_GT(frames, 1);
        }
    }
    // One starting below its plane falls further and is removed.
    pebble_particle below{};
    below.loc = xVec3{0, -0.1f, 10};
    below.size = -0.2f;
    std::vector<pebble_particle> v = {below};
    int frames = 0;
    while (!v.empty() && frames < 1000)
    {
        Pass(v, c, dt, update_pebble_particles);
        frames++;
    }
    EXPECT_TRUE(v.empty());
    c.flush();
}

TEST_F(CustomTest, DustAlphaPeaksThroughTheMiddleAndIsZeroAtBothEnds)
{
    auto c = Cursor<ptank_pool__pos_color_size_uv2>();
    struct Case
    {
        f32 age; // of a one-second life, after the step
        int alpha;
    } cases[] = {{0.0001f, 0}, {0.5f, 200}, {0.3f, 200}, {0.9999f, 0}};
    for (const Case& k : cases)
    {
        dust_particle d{};
        d.age = k.age;
        d.age_rate = 1.0f;
        d.size = 0.5f;
        d.loc = xVec3{0, 0, 10};
        d.color = xColor_tag{10, 20, 30, 200};
        d.frame = 3;
        d.xflip = -1;
        d.yflip = 1;
        std::vector<dust_particle> v = {d};
        ASSERT_EQ(Pass(v, c, 0.0f, update_dust_particles), 1);
        EXPECT_EQ(c.color->a, k.alpha) << k.age;
        EXPECT_EQ(c.color->r, 10);
        EXPECT_FLOAT_EQ(c.uv[0].x, 0.5f);
        EXPECT_FLOAT_EQ(c.uv[1].y, 1.0f);
        EXPECT_LT(c.size->x, 0.0f);
    }
    c.flush();
}

TEST_F(CustomTest, FireSmokeGrowsTowardsTwiceItsSize)
{
    auto c = Cursor<ptank_pool__pos_color_size>();
    fire_smoke_particle f{};
    f.age_rate = 1.0f;
    f.size = 0.5f;
    f.loc = xVec3{0, 0, 10};
    f.xflip = f.yflip = 1;
    std::vector<fire_smoke_particle> v = {f};
    Pass(v, c, 0.5f, update_fire_smoke_particles);
    EXPECT_NEAR(c.size->x, 0.75f, 1e-5);
    EXPECT_EQ(c.color->r, 102); // 0.4 x 255.9
    Pass(v, c, 0.4999f, update_fire_smoke_particles);
    EXPECT_NEAR(c.size->x, 1.0f, 1e-3);
    EXPECT_LT(c.color->a, 5);
    EXPECT_EQ(Pass(v, c, 0.01f, update_fire_smoke_particles), 0);
    c.flush();
}

TEST_F(CustomTest, FireSmokeEmissionStartsAlongItsVelocity)
{
    const xVec3 loc[2] = {{0, 0, 10}, {0, 0, 10}};
    const xVec3 vel[2] = {{1, 0, 0}, {2, 0, 0}};
    zParticleCustomEmitFireSmoke(loc, vel, 2, 1, 0, 0.5f, 0, 0.1f);
    const auto r = Records<fire_smoke_particle>(system_id(SYS_FIRE_SMOKE), 2);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_FLOAT_EQ(r[0].loc.x, 0.0f);
    EXPECT_NEAR(r[1].loc.x, 0.1f, 1e-6); // start age 0.05 at speed 2
    EXPECT_TRUE(r[1].xflip == 1 || r[1].xflip == -1);
}

TEST_F(CustomTest, RecordsBeforeTheTankPoolRanOutSurvive)
{
    // Far more sparks than the tank blocks of the layout can hold.
    const s32 slots = xPTankPoolGroupMaxSize(PGT_POS_COLOR_SIZE) * s32(ptank_pool::BLOCK_SIZE);
    ASSERT_GT(slots, 0);
    std::vector<spark_particle> p(std::size_t(slots + 10), Spark(0.0f, 1.0f));
    auto c = Cursor<ptank_pool__pos_color_size>();
    const int live = Pass(p, c, 0.01f, update_spark_particles);
    EXPECT_EQ(live, slots);
    c.flush();
}
