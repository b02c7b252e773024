// The energy gathering effect: emission only while started, the point
// count carried over frames, straight and swirling flight, arrival at the
// target plane, the master particle's flash and end, hide emptying every
// point, and streaks switched off by a zero rate.

#include "FxKitFixture.h"
#include "zFXEnergySystem.h"

#include <cmath>

namespace
{
using P = energy_system::particle;

class EnergyTest : public FxKitTest
{
protected:
    void SetUp() override
    {
        FxKitTest::SetUp();
        energy_system::scene_setup();
        fx.setup(&cfg, false);
        ASSERT_GE(energy_system::point_system_id, 0);
        ASSERT_GE(energy_system::streak_system_id, 0);
        mat.right = {1, 0, 0};
        mat.up = {0, 1, 0};
        mat.at = {0, 0, 1};
    }
    static int Points() { return xParticleBatchUnitsUsed(energy_system::point_system_id); }
    static int Streaks() { return xParticleBatchUnitsUsed(energy_system::streak_system_id); }
    // One frame pass of the point system over `p`, drawn and the tank
    // blocks taken back as at the end of a frame.
    static int PointPass(std::vector<P>& p, f32 dt)
    {
        auto c = Cursor<ptank_pool__pos_color_size>();
        const int n = Pass(p, c, dt, energy_system::point_update);
        c.flush();
        xPTankPoolRender();
        return n;
    }

    energy_system::config cfg = energy_system::default_config;
    energy_system fx;
    xMat3x3 mat{};
    const xVec3 at{0, 0, 10};
    const f32 dt = 1.0f / 60.0f;
};
} // namespace

TEST_F(EnergyTest, EmitsOnlyWhileStartedAndCarriesThePointCount)
{
    fx.emit(at, mat, dt, nullptr);
    EXPECT_EQ(Points(), 0);
    EXPECT_FLOAT_EQ(fx.position.z, 0.0f); // untouched before start
    fx.position = at;
    fx.start();
    EXPECT_TRUE(fx.enabled);
    EXPECT_EQ(Points(), 1); // the master particle
    cfg.streaks.streak_emit_rate = 0.0f;
    const int expect[3] = {1, 1, 2};
    for (int f = 0; f < 3; f++)
    {
        const int before = Points();
        fx.emit(at, mat, dt, nullptr);
        EXPECT_EQ(Points() - before, expect[f]) << f;
    }
    EXPECT_EQ(Streaks(), 0);
    EXPECT_FLOAT_EQ(fx.emit_remaining_streaks, 0.0f); // its remainder untouched
    fx.end();
    const int before = Points();
    fx.emit(at, mat, dt, nullptr);
    EXPECT_EQ(Points(), before);
}

TEST_F(EnergyTest, PointsFlyStraightOrSwirlAndArriveAtTheTargetPlane)
{
    fx.position = at;
    fx.target = at;
    fx.normal = {0, 0, 1};
    fx.start();
    const u32 h = Records<P>(energy_system::point_system_id, 1)[0].system;
    P straight{};
    straight.position = {1.5f, 0, 10.5f};
    straight.size = 0.1f;
    straight.speed = 1.5f;
    straight.a = 1.0f;
    straight.system = h;
    P swirl = straight;
    swirl.rot_multiplier_or_lifetime = 1.5f;
    std::vector<P> p = {straight, swirl};
    ASSERT_EQ(PointPass(p, 0.1f), 2);
    // Straight: still on the line to the target; swirling: off it.
    EXPECT_NEAR(p[0].position.y, 0.0f, 1e-6);
    EXPECT_GT(std::fabs(p[1].position.y), 0.01f);
    // Within min_distance of the target plane: arrives, and the master grows.
    P near = straight;
    near.position = {1.5f, 0, 10.05f};
    std::vector<P> q = {near};
    const f32 size = fx.master_size;
    EXPECT_EQ(PointPass(q, 0.01f), 0);
    EXPECT_NEAR(fx.master_size - size, cfg.master_size_grow, 1e-6);
}

TEST_F(EnergyTest, TheMasterFlashesAfterItsLifetimeAndEnds)
{
    fx.position = at;
    fx.target = at;
    fx.start();
    std::vector<P> m = Records<P>(energy_system::point_system_id, 1);
    ASSERT_EQ(m[0].speed, energy_system::MASTER);
    int frames = 0;
    while (PointPass(m, dt) == 1 && frames < 600)
    {
        frames++;
        if (frames == 59)
        {
            EXPECT_FLOAT_EQ(fx.master_size, 0.0f); // not flashing yet
        }
    }
    // One second, then growing 20 a second to size 1: three more frames.
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 64);
    EXPECT_GE(fx.master_size, 1.0f);
}

TEST_F(EnergyTest, HideEmptiesEveryPointWhenTheMasterEnds)
{
    fx.position = at;
    fx.target = at;
    fx.start();
    energy_system other;
    other.setup(nullptr, false);
    other.position = at;
    other.start();
    std::vector<P> m = Records<P>(energy_system::point_system_id, 2);
    P flying{};
    flying.position = {1.5f, 0, 12};
    flying.speed = 1.0f;
    flying.a = 1.0f;
    flying.system = m[1].system; // the other instance's point
    m.push_back(flying);
    m[0].rot_multiplier_or_lifetime = -1.0f; // this master is over
    fx.master_size = 2.0f;                   // past its flash size
    fx.hide();
    EXPECT_FALSE(fx.enabled);
    EXPECT_EQ(PointPass(m, dt), 0);
    EXPECT_FALSE(fx.kill);
}

TEST_F(EnergyTest, StreaksFlyInAndArrive)
{
    fx.position = at;
    fx.start();
    fx.emit(at, mat, 0.1f, nullptr); // 7 streaks at 70 a second
    EXPECT_EQ(Streaks(), 7);
    std::vector<P> s = Records<P>(energy_system::streak_system_id, 7);
    auto c = Cursor<ptank_pool__pos_color_size_rot>();
    int frames = 0;
    while (!s.empty() && frames < 600)
    {
        Pass(s, c, dt, energy_system::streak_update);
        frames++;
    }
    c.flush();
    EXPECT_TRUE(s.empty());
    EXPECT_GT(fx.master_size, 0.0f);
}
