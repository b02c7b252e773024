// Smoke trails: the rate standing still and moving, puffs spread along the
// path, a rate of 0 emitting nothing, the floor, and the puff pass.

#include "FxKitFixture.h"
#include "PrintCapture.h"
#include "zSmokeTrail.h"

#include <cmath>

using namespace z::smoke_trail;

namespace
{
class SmokeTrailTest : public FxKitTest
{
protected:
    void SetUp() override
    {
        FxKitTest::SetUp();
        setup();
        cfg = default_config;
    }
    static int Count() { return system_id < 0 ? 0 : xParticleBatchUnitsUsed(system_id); }
    // Puffs over one second at 1/60 from a source moving at `vel`.
    int Second(const xVec3& vel)
    {
        f32 carry = 0.0f;
        const int before = Count();
        xVec3 pos{0, 0, 10};
        for (int i = 0; i < 60; i++)
        {
            emit(carry, pos, vel, 1.0f / 60.0f, &cfg);
            pos = xVec3{pos.x + vel.x / 60.0f, pos.y + vel.y / 60.0f, pos.z + vel.z / 60.0f};
        }
        return Count() - before;
    }
    smoke_config cfg{};
};
} // namespace

TEST_F(SmokeTrailTest, StandingStillAtTheBaseRateAndFasterWhenMoving)
{
    EXPECT_NEAR(Second(xVec3{}), 3, 1); // 3.5 a second
    EXPECT_NEAR(Second(xVec3{4, 0, 0}), 14, 1);
    cfg.distance_emit = 0;
    EXPECT_NEAR(Second(xVec3{4, 0, 0}), 3, 1);
    for (f32 rate : {0.0f, -1.0f, NAN})
    {
        cfg.SMOKE_EMIT_RATE = rate;
        EXPECT_EQ(Second(xVec3{4, 0, 0}), 0) << rate;
    }
}

TEST_F(SmokeTrailTest, OneFramesPuffsLieAlongThePathOlderTheEarlierTheyWereDue)
{
    cfg.VELOCITY_RANDOM = 0.0f;
    cfg.SMOKE_EMIT_RATE = 10.0f;
    cfg.distance_emit = 0;
    f32 carry = 0.0f;
    emit(carry, xVec3{0, 0, 10}, xVec3{10, 0, 0}, 0.25f, &cfg);
    ASSERT_EQ(Count(), 2);
    EXPECT_NEAR(carry, 0.5f, 1e-5);
    auto r = Records<particle>(system_id, 2);
    EXPECT_NEAR(r[0].pos.x, 0.0f, 1e-5);
    EXPECT_NEAR(r[1].pos.x, 1.0f, 1e-5);
    EXPECT_LT(r[0].a, r[1].a);
    EXPECT_NEAR(r[0].a, 1.0f - 0.5f * 0.25f, 1e-5);
}

TEST_F(SmokeTrailTest, PuffsFadeGrowAndStayAboveTheFloor)
{
    cfg.floor = 0.0f;
    particle p{};
    p.pos = xVec3{0, -5, 10};
    p.size = 1.0f;
    p.vel = xVec3{0, -1, 0};
    p.a = 1.0f;
    p.c = 0.7f;
    p.rot = 3.1f;
    p.rot_delta = 2.0f;
    p.cfg = config_handle(&cfg);
    auto c = Cursor<ptank_pool__pos_color_size_rot>();
    std::vector<particle> v = {p};
    ASSERT_EQ(Pass(v, c, 0.5f, update), 1);
    EXPECT_FLOAT_EQ(v[0].pos.y, 0.5f); // floor + size / 2
    EXPECT_FLOAT_EQ(v[0].size, 1.35f);
    EXPECT_NEAR(v[0].a, 0.75f, 1e-6);
    EXPECT_GE(v[0].rot, -3.1416f);
    EXPECT_LT(v[0].rot, 3.1416f);
    EXPECT_EQ(c.color->r, 178);
    EXPECT_EQ(c.color->a, 191);
    EXPECT_EQ(Pass(v, c, 1.6f, update), 0); // alpha at 0: gone
    c.flush();
}

// No scene package holds the puffs' texture here: the first emission sets
// the system up and says so, since the puffs then draw as plain squares.
TEST_F(SmokeTrailTest, AMissingTextureIsReportedAsTheSystemIsSetUp)
{
    f32 carry = 0.0f;
    const std::string first = CapturePrinted([&] { emit(carry, xVec3{0, 0, 10}, xVec3{}, 1.0f / 60.0f, &cfg); });
    const std::string again = CapturePrinted([&] { emit(carry, xVec3{0, 0, 10}, xVec3{}, 1.0f / 60.0f, &cfg); });
#ifdef X_DEBUG
    EXPECT_NE(first.find("Missing smoke trail texture rocket_smoke"), std::string::npos) << first;
    EXPECT_EQ(again.find("Missing"), std::string::npos) << again;
#else
    (void)first;
    (void)again;
#endif
}
