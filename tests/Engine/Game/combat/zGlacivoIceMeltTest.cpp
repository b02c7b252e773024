// The ice bridge's melt particles: the rate by curve and volume with its
// carried fraction, where and in what colours the streaks start, their
// fall, stretch and fades, culling and a full tank.

#include "../particles/FxKitFixture.h"
#include "zGlacivoIce.h"
#include "zGlacivoIceMelt.h"

#include <cmath>

namespace
{
class MeltTest : public FxKitTest
{
protected:
    void SetUp() override
    {
        FxKitTest::SetUp();
        saved = zGlacivoIceMeltGetTweaks();
        id = zGlacivoIceMeltCreateSystem(0);
        spike = uzobridge_spike{};
        spike.mat.right = {1, 0, 0};
        spike.mat.up = {0, 2, 0}; // two high
        spike.mat.at = {0, 0, 1};
        spike.mat.pos = {0, 1, 10};
        spike.lower_scale = 0.5f;
        spike.upper_color = {100, 150, 200, 255};
        spike.lower_color = {20, 40, 60, 255};
        spike.scale_down = 0.0f;
        spike.scale_out = 0.25f;
        spike.emit_rate = 1.0f;
        spike.emit_volume_scale = 1.0f;
    }
    void TearDown() override
    {
        zGlacivoIceMeltGetTweaks() = saved;
        FxKitTest::TearDown();
    }
    static decay_particle Streak(f32 age, f32 life)
    {
        decay_particle p{};
        p.x = 0.0f;
        p.z = 10.0f;
        p.y0 = 2.0f;
        p.y1 = 1.0f;
        p.age = age;
        p.age_rate = 1.0f / life;
        p.color = {200, 210, 220, 200};
        p.width = 0.4f;
        return p;
    }
    zGlacivoIceMeltTweaks saved{};
    int id = -1;
    uzobridge_spike spike{};
};

TEST_F(MeltTest, FiftyASecondPerUnitOfRateAndVolumeWithTheFractionCarried)
{
    ASSERT_GE(id, 0);
    spike.emitted = 0.5f;
    zGlacivoIceMeltEmit(id, spike, 0.05f); // 2.5 more: 3 now, 0 left
    EXPECT_EQ(xParticleBatchUnitsUsed(id), 3);
    EXPECT_NEAR(spike.emitted, 0.0f, 1e-5f);
    spike.emit_volume_scale = 0.2f; // 10 a second
    zGlacivoIceMeltEmit(id, spike, 0.05f);
    EXPECT_EQ(xParticleBatchUnitsUsed(id), 3);
    EXPECT_NEAR(spike.emitted, 0.5f, 1e-5f);
    spike.emit_rate = 0.0f; // the curve's rate at 0: nothing
    zGlacivoIceMeltEmit(id, spike, 1.0f);
    EXPECT_EQ(xParticleBatchUnitsUsed(id), 3);
    // Without a system the fraction still runs, but nothing is made.
    spike.emit_rate = 1.0f;
    zGlacivoIceMeltEmit(-1, spike, 0.1f);
    EXPECT_LT(spike.emitted, 1.0f);
}

TEST_F(MeltTest, AStreakStartsInsideTheSpikeOneUnitLongInItsBlendedColours)
{
    zGlacivoIceMeltEmit(id, spike, 1.0f); // 50
    const std::vector<decay_particle> r = Records<decay_particle>(id, 50);
    ASSERT_EQ(r.size(), 50u);
    const zGlacivoIceMeltTweaks& t = zGlacivoIceMeltGetTweaks();
    bool mirrored = false, plain = false;
    for (const decay_particle& p : r)
    {
        // Inside the spike: y from 1 (its bottom, scale_down 0) to 3.
        EXPECT_GE(p.y0, 1.0f - 1e-4f);
        EXPECT_LE(p.y0, 3.0f + 1e-4f);
        EXPECT_LE(std::fabs(p.x), 0.25f + 1e-5f);
        EXPECT_LE(std::fabs(p.z - 10.0f), 0.25f + 1e-5f);
        EXPECT_NEAR(p.y0 - p.y1, t.start_height, 1e-5f);
        EXPECT_GE(std::fabs(p.width), t.width_min - 1e-6f);
        EXPECT_LE(std::fabs(p.width), t.width_max + 1e-6f);
        mirrored |= p.width < 0.0f;
        plain |= p.width > 0.0f;
        EXPECT_EQ(p.color.a, 204); // 255 x 0.8
        // Between the bottom's and the top's colour (each with 0.2 x 255
        // added to red and green), dimmed by the intensity 0.8 ... 1.
        EXPECT_GE(p.color.r, u8(0.8f * (20 + 51)));
        EXPECT_LE(p.color.r, 151);
        EXPECT_GE(p.color.b, u8(0.8f * 60));
        EXPECT_LE(p.color.b, 200);
        EXPECT_NEAR(p.age_rate, 1.0f / 0.35f, 1.0f / 0.3f - 1.0f / 0.35f + 1e-3f);
    }
    EXPECT_TRUE(mirrored && plain) << "bit 3 of the draw mirrors about half";
}

TEST_F(MeltTest, StreaksFallStretchAndFadeInAndOut)
{
    struct Case
    {
        f32 age;  // before the step of 0.01
        u8 alpha; // of 200
    } cases[] = {{0.0f, 10}, {0.19f, 200}, {0.5f, 200}, {0.79f, 100}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.age);
        std::vector<decay_particle> p{Streak(c.age, 1.0f)};
        auto cursor = Cursor<ptank_pool__pos_color_size>();
        ASSERT_EQ(Pass(p, cursor, 0.01f, zGlacivoIceMeltUpdate), 1);
        ASSERT_TRUE(cursor.valid());
        EXPECT_NEAR(cursor.color->a, c.alpha, 1);
        const f32 a = c.age + 0.01f;
        const f32 top = 2.0f - 5.0f * a * a, bottom = 1.0f - 15.0f * a * a;
        EXPECT_NEAR(cursor.pos->y, 0.5f * (top + bottom), 1e-4f);
        EXPECT_NEAR(cursor.size->y, top - bottom, 1e-4f) << "the bottom falls faster: it stretches";
        EXPECT_FLOAT_EQ(cursor.size->x, 0.4f);
        cursor.flush();
    }
    // At the end of its life it goes; behind the camera it lives undrawn.
    std::vector<decay_particle> p{Streak(0.995f, 1.0f), Streak(0.1f, 1.0f)};
    p[1].z = -10.0f;
    auto cursor = Cursor<ptank_pool__pos_color_size>();
    EXPECT_EQ(Pass(p, cursor, 0.01f, zGlacivoIceMeltUpdate), 1);
    EXPECT_FALSE(cursor.valid());
    EXPECT_FLOAT_EQ(p[0].z, -10.0f);
}

TEST_F(MeltTest, AFullTankEndsTheDrawingWithEveryLiveStreakKept)
{
    const s32 slots = xPTankPoolGroupMaxSize(PGT_POS_COLOR_SIZE) * s32(ptank_pool::BLOCK_SIZE);
    ASSERT_GT(slots, 0);
    std::vector<decay_particle> p(size_t(slots + 10), Streak(0.1f, 1.0f));
    auto cursor = Cursor<ptank_pool__pos_color_size>();
    EXPECT_EQ(Pass(p, cursor, 0.01f, zGlacivoIceMeltUpdate), slots + 10);
    cursor.flush();
}
} // namespace
