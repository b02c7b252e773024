// The engine's particle commands on hand-built groups: motion, the
// shapers and texture animation, rotation bytes, lifetime and the floor
// plane, and the fields' type-change values.

#include "xDebugTweak.h"
#include "xParCmd.h"
#include "xParCmdRecords.h"
#include "xParGroup.h"
#include "xRand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// A group over particles of its own, linked in order.
struct Group
{
    // The group links to these elements by raw pointer, so resizing the vector or copying a Group
    // leaves the links on the old storage until Link() runs on the new one.
    std::vector<xPar> par;
    xParGroup g{};

    explicit Group(std::vector<xVec3> pos)
    {
        par.resize(pos.size());
        for (size_t i = 0; i < pos.size(); i++)
        {
            par[i] = xPar{};
            par[i].m_pos = pos[i];
            // Each particle starts with its full life of 1 second left, so its age as a share of
            // life is 1 minus m_lifetime in the tests below.
            par[i].m_lifetime = 1.0f;
            par[i].totalLifespan = 1.0f;
        }
        Link();
    }
    // Rebuilds the chain in vector order: the first particle has no predecessor, the last no
    // successor. With no particles the root is null and the count 0.
    void Link()
    {
        for (size_t i = 0; i < par.size(); i++)
        {
            par[i].m_next = i + 1 < par.size() ? &par[i + 1] : nullptr;
            par[i].m_prev = i > 0 ? &par[i - 1] : nullptr;
        }
        g.m_root = par.empty() ? nullptr : &par[0];
        g.m_num_of_particles = s32(par.size());
    }
};

// One command as the engine sees it: a record T and a slot that points at it. The slot keeps the
// address of this object's own rec, so a copied Cmd would still run on the first one's record. T
// has to carry the type and enabled fields.
template <class T>
struct Cmd
{
    T rec{};
    xParCmd slot{1, &rec};
    explicit Cmd(u32 type)
    {
        rec.type = type;
        rec.enabled = 1;
        // The type has to be set first, since the defaults written here are chosen by it. Fields
        // that the type does not list keep the zero from rec{}.
        reset_command(&rec);
    }
    void Run(xParGroup& g, f32 dt)
    {
        // The function is looked up on each run, so the registry has to be filled, which the
        // fixture does. A failed ASSERT_NE leaves only Run, not the calling test.
        xParCmdUpdateFunc f = xParCmdGetUpdateFunc(rec.type);
        ASSERT_NE(f, nullptr);
        f(&slot, &g, dt);
    }
};

// Gives each test a freshly filled command registry. The registry is shared by the whole process,
// so it is cleared both before the fill and after the test.
class ParCmdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xParCmdRegistryClear();
        xParCmdInit();
        xrand_RandomInit();
    }
    void TearDown() override { xParCmdRegistryClear(); }
};

// Type 1 draws one offset per run and adds it to all particles. With an extent of 1 on x and dt
// 0.5 the step lies within -0.5 to 0.5, whatever the draw; twenty runs try different draws.
TEST_F(ParCmdTest, MoveRandomMovesTheWholeGroupByOneOffsetAlongItsExtentOnly)
{
    Group G({{0, 0, 0}, {5, 5, 5}});
    Cmd<xParCmdMove> c(1);
    c.rec.dir = {1, 0, 0};
    for (int i = 0; i < 20; i++)
    {
        const f32 x0 = G.par[0].m_pos.x, x1 = G.par[1].m_pos.x;
        c.Run(G.g, 0.5f);
        const f32 d0 = G.par[0].m_pos.x - x0;
        // The tolerance is for rounding: the same offset added near 0 and near 5 does not leave
        // exactly the same difference.
        EXPECT_NEAR(d0, G.par[1].m_pos.x - x1, 1e-5f);
        EXPECT_LE(std::fabs(d0), 0.5f);
    }
    // Exact comparison is right here, because an axis with extent 0 must not receive even a tiny
    // step.
    EXPECT_EQ(G.par[0].m_pos.y, 0.0f);
    EXPECT_EQ(G.par[0].m_pos.z, 0.0f);
    EXPECT_EQ(G.par[1].m_pos.y, 5.0f);
}

// Pins a property of type 10 that is easy to break: an extent of (0, 5, 0) alone gives no motion
// at all, not even along y, so the three coordinates stay bit for bit.
TEST_F(ParCmdTest, MoveRandomParWithOnlyAYExtentMovesNothing)
{
    Group G({{1, 2, 3}});
    Cmd<xParCmdMove> c(10);
    c.rec.dir = {0, 5, 0};
    c.Run(G.g, 1.0f);
    EXPECT_EQ(G.par[0].m_pos.x, 1.0f);
    EXPECT_EQ(G.par[0].m_pos.y, 2.0f);
    EXPECT_EQ(G.par[0].m_pos.z, 3.0f);
}

TEST_F(ParCmdTest, FollowPullsEachParticleTowardItsSuccessorAndSkipsCoincidentPairs)
{
    Cmd<xParCmdFollow> c(7);
    // Without the epsilon nothing pads the distance, so the pull is exact, and a pair at distance
    // 0 would divide by zero if it were not skipped.
    c.rec.epsilon = 0.0f;
    {
        Group one({{0, 0, 0}});
        c.Run(one.g, 1.0f);
        EXPECT_EQ(one.par[0].m_vel.x, 0.0f);
    }
    {
        // The distance is 2, so with g at 1 the change over one second is 1 / 4 = 0.25.
        Group two({{0, 0, 0}, {2, 0, 0}});
        c.Run(two.g, 1.0f);
        // Speed change g / L^2 toward the next one; the last is not pulled.
        EXPECT_NEAR(two.par[0].m_vel.x, 0.25f, 1e-3f);
        EXPECT_EQ(two.par[1].m_vel.x, 0.0f);
    }
    {
        // The first pair coincides and the second is 2 apart along y. The skip must cover that one
        // pair and not end the walk: particle 0 stays at rest while particle 1 is still pulled up.
        Group same({{1, 1, 1}, {1, 1, 1}, {1, 3, 1}});
        c.Run(same.g, 1.0f);
        for (const xPar& p : same.par)
        {
            EXPECT_FALSE(std::isnan(p.m_vel.x) || std::isnan(p.m_vel.y));
        }
        EXPECT_EQ(same.par[0].m_vel.y, 0.0f);
        EXPECT_GT(same.par[1].m_vel.y, 0.0f);
    }
}

TEST_F(ParCmdTest, OrbitPointAndOrbitLinePullInsideTheirRadiusOnly)
{
    Cmd<xParCmdOrbitPoint> op(8);
    // The limit is strict: 3 squared equals 9 and is left alone, while 2.9 squared is 8.41 and is
    // pulled back towards the origin, hence a negative x speed.
    Group edge({{3, 0, 0}, {2.9f, 0, 0}}); // 9 is the squared radius
    op.Run(edge.g, 1.0f);
    EXPECT_EQ(edge.par[0].m_vel.x, 0.0f);
    EXPECT_LT(edge.par[1].m_vel.x, 0.0f);

    Cmd<xParCmdOrbitLine> ol(9);
    // The type change sets this to 9. At x = -7 and y = 2 the squared distance from the origin is
    // 53, so 100 keeps both positions within reach.
    ol.rec.maxRadiusSqr = 100.0f;
    // The x position has no influence: 3 and -7 give the same result, about -0.333 on y and
    // nothing on x or z.
    for (f32 x : {3.0f, -7.0f})
    {
        Group G({{x, 2, 0}});
        ol.Run(G.g, 1.0f);
        EXPECT_NEAR(G.par[0].m_vel.x, 0.0f, 1e-6f);
        EXPECT_LT(G.par[0].m_vel.y, 0.0f) << x;
        EXPECT_NEAR(G.par[0].m_vel.z, 0.0f, 1e-6f);
        // k = 1 / (2 + 4.001) along (0, -2, 0).
        EXPECT_NEAR(G.par[0].m_vel.y, -2.0f / 6.001f, 2e-3f);
    }
}

TEST_F(ParCmdTest, WindAndRandomVelocityAndRotateAround)
{
    // The wind and the random velocity below act on this same group one after the other, so their
    // order matters.
    Group G({{0, 0, 1}, {0, 0, 2}});
    Cmd<xParCmdApplyWind> w(20);
    w.rec.strength = 2.0f;
    w.Run(G.g, 0.5f);
    // Strength 2 over 0.5 seconds adds 1 on x and on z for this particle; the height speed stays
    // 0.
    EXPECT_EQ(G.par[0].m_vel.x, 1.0f);
    EXPECT_EQ(G.par[0].m_vel.y, 0.0f);
    EXPECT_EQ(G.par[0].m_vel.z, 1.0f);

    // With zero rates the command must keep the velocity (1, 0, 1) left by the wind.
    Cmd<xParCmdRandomVelocityPar> rv(15); // all rates 0
    rv.Run(G.g, 1.0f);
    EXPECT_NEAR(G.par[0].m_vel.x, 1.0f, 1e-6f);
    EXPECT_NEAR(G.par[0].m_vel.z, 1.0f, 1e-6f);

    Cmd<xParCmdRotateAround> ra(23);
    ra.rec.pos = {0, 0, 0};
    // A run of one second turns by the whole 90 degrees, which takes z = 1 to x = 1. The height 4
    // is not part of the turn.
    ra.rec.yaw = 90.0f;
    Group R({{0, 4, 1}, {0, 1, 0}});
    ra.Run(R.g, 1.0f);
    EXPECT_NEAR(R.par[0].m_pos.x, 1.0f, 1e-5f);
    EXPECT_EQ(R.par[0].m_pos.y, 4.0f);
    EXPECT_NEAR(R.par[0].m_pos.z, 0.0f, 1e-5f);
    EXPECT_EQ(R.par[1].m_pos.x, 0.0f); // on the axis: stays there
    // The radius changes by this much per second, so 1 shrinks to 0 in the run. The test measures
    // the distance from the axis, which does not depend on the angle reached.
    ra.rec.radius_growth = -1.0f;
    Group S({{0, 0, 1}});
    ra.Run(S.g, 1.0f);
    EXPECT_NEAR(std::hypot(S.par[0].m_pos.x, S.par[0].m_pos.z), 0.0f, 1e-6f);
}

TEST_F(ParCmdTest, ComboShaperFollowsTheAlphaKeysOverLife)
{
    // The four alpha keys are spread evenly over life, at 0, 1/3, 2/3 and 1. An age of 1/6 is
    // halfway between the first two, so 0 and 255 blend to 127.5. The float keeps that value and
    // the byte is cut to 127. Half of life lies between the two 255 keys, and no life left gives
    // the last key, 0.
    Cmd<xParCmdShaperData> c(30);
    c.rec.custAlpha[0] = 0;
    c.rec.custAlpha[1] = 255;
    c.rec.custAlpha[2] = 255;
    c.rec.custAlpha[3] = 0;
    struct Row
    {
        f32 lifeLeft;
        u8 byte;
        f32 fl;
    } rows[] = {{1.0f - 1.0f / 6.0f, 127, 127.5f}, {0.5f, 255, 255.0f}, {0.0f, 0, 0.0f}};
    for (const Row& r : rows)
    {
        Group G({{0, 0, 0}});
        G.par[0].m_lifetime = r.lifeLeft;
        G.par[0].m_size = 3.0f;
        c.Run(G.g, 1.0f / 60.0f);
        EXPECT_EQ(G.par[0].m_c[3], r.byte) << r.lifeLeft;
        EXPECT_NEAR(G.par[0].m_cfl[3], r.fl, 0.01f);
        EXPECT_EQ(G.par[0].m_size, 3.0f); // size curve off (key -1)
    }
    // Switched off: nothing.
    c.rec.enabled = 0;
    // Run calls the update function directly, so it is that function which has to honour the
    // enabled field. If it did not, the gravity of 10 would change the speed of 1.
    Group G({{0, 0, 0}});
    G.par[0].m_vel = {0, 1, 0};
    c.rec.gravity = 10.0f;
    c.Run(G.g, 1.0f);
    EXPECT_EQ(G.par[0].m_vel.y, 1.0f);
}

TEST_F(ParCmdTest, VaryAlphaAndSizeLeaveParticlesWithoutALifeSpanAlone)
{
    Cmd<xParCmdAlphaInOutData> a(31);
    Cmd<xParCmdSizeInOutData> s(32); // keys -1 after the type change
    // The age share divides by the life span, so a span that is zero, nearly zero or negative must
    // skip the particle. The marks 77 and 2 show any write.
    for (f32 span : {0.0f, 1e-5f, -2.0f})
    {
        Group G({{0, 0, 0}});
        G.par[0].totalLifespan = span;
        G.par[0].m_lifetime = 0.0f;
        G.par[0].m_c[3] = 77;
        G.par[0].m_cfl[3] = 77.0f;
        G.par[0].m_size = 2.0f;
        a.Run(G.g, 0.1f);
        s.Run(G.g, 0.1f);
        EXPECT_EQ(G.par[0].m_c[3], 77);
        EXPECT_EQ(G.par[0].m_cfl[3], 77.0f);
        EXPECT_EQ(G.par[0].m_size, 2.0f);
    }
    // With a normal span the size does become -1. In this command a key of -1 is an ordinary
    // value, whereas in the combo shaper it switches the size curve off.
    Group G({{0, 0, 0}});
    s.Run(G.g, 0.1f);
    EXPECT_EQ(G.par[0].m_size, -1.0f);
    a.rec.custAlpha[0] = a.rec.custAlpha[1] = a.rec.custAlpha[2] = 255;
    // With 0.1 of life left the last key takes part in the blend, so the result passes 255. The
    // byte has to stop at 255 instead of wrapping round to a small number.
    a.rec.custAlpha[3] = 300;
    G.par[0].m_lifetime = 0.1f;
    a.Run(G.g, 0.1f);
    EXPECT_EQ(G.par[0].m_c[3], 255);
    // A key of no number gives alpha 0, not an undefined byte.
    a.rec.custAlpha[3] = std::nanf("");
    a.Run(G.g, 0.1f);
    EXPECT_EQ(G.par[0].m_c[3], 0);
    EXPECT_EQ(G.par[0].m_cfl[3], 0.0f);
}

TEST_F(ParCmdTest, TexAnimCyclesRightThroughTheSheetAndHolds)
{
    xParCmdTex tex{};
    tex.type = 12;
    tex.cols = 4;
    tex.rows = 2;
    Cmd<xParCmdTexAnim> c(13);
    // A delay of 0 makes each run take one step, so the loop below can check the cells one by one.
    c.rec.throttle_time = 0.0f;
    c.rec.anim_mode = 1;
    // Cells as column and row after each step, starting from (0, 0): right along the four columns,
    // then down a row. The eighth step leaves the last cell.
    const u8 expect[8][2] = {{1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 0}};
    for (u8 wrap : {u8(1), u8(3)})
    {
        Group G({{0, 0, 0}});
        G.g.m_cmdTex = &tex;
        c.rec.anim_wrap_mode = wrap;
        for (int i = 0; i < 8; i++)
        {
            c.Run(G.g, 1.0f / 60.0f);
            // The two wrap modes differ only at the eighth step: mode 1 returns to (0, 0), mode 3
            // stays on the last cell (3, 1).
            const u8 col = wrap == 3 && i == 7 ? 3 : expect[i][0];
            const u8 row = wrap == 3 && i == 7 ? 1 : expect[i][1];
            EXPECT_EQ(G.par[0].m_texIdx[0], col) << int(wrap) << " " << i;
            EXPECT_EQ(G.par[0].m_texIdx[1], row) << int(wrap) << " " << i;
        }
    }
    // One column: nothing moves; no texture command: nothing either.
    tex.cols = 1;
    Group one({{0, 0, 0}});
    one.g.m_cmdTex = &tex;
    c.rec.anim_mode = 2;
    c.Run(one.g, 0.1f);
    EXPECT_EQ(one.par[0].m_texIdx[1], 0);
    one.g.m_cmdTex = nullptr;
    c.rec.anim_mode = 0;
    c.Run(one.g, 0.1f);
    EXPECT_EQ(one.par[0].m_texIdx[0], 0);
}

TEST_F(ParCmdTest, TexAnimThrottleStepsOncePerDelay)
{
    xParCmdTex tex{};
    tex.cols = 16;
    tex.rows = 1;
    Cmd<xParCmdTexAnim> c(13); // delay 0.5 after the type change
    c.rec.anim_mode = 1;
    // The type change does not write this field, so it is set by hand.
    c.rec.throttle_time_elapsed = 0.5f;
    Group G({{0, 0, 0}});
    G.g.m_cmdTex = &tex;
    // Sixty frames make one second, which holds two delays of 0.5. A step on each frame could not
    // end at column 2, neither by wrapping over 16 columns nor by holding at the last.
    for (int i = 0; i < 60; i++)
    {
        c.Run(G.g, 1.0f / 60.0f);
    }
    EXPECT_EQ(G.par[0].m_texIdx[0], 2);
}

TEST_F(ParCmdTest, RotParAddsTheTruncatedByteStepEachFrame)
{
    Cmd<xParCmdRotPar> c(21);
    // Equal bounds leave the random draw a single value. At 360 degrees a second one frame turns 6
    // degrees, or 4.27 of the 256 byte steps in a turn, cut to 4. The fraction is lost each frame,
    // so sixty frames give 240 steps and not a full 256.
    c.rec.min = c.rec.max = {360, 0, 0};
    Group G({{0, 0, 0}});
    for (int i = 1; i <= 3; i++)
    {
        c.Run(G.g, 1.0f / 60.0f);
        EXPECT_EQ(G.par[0].m_rotdeg[0], 4 * i);
        EXPECT_EQ(G.par[0].m_rotdeg[1], 0);
    }
}

TEST_F(ParCmdTest, KillSlowComparesTheSquaredSpeedWithTheLimitTimesDt)
{
    // T = 2 / 60 = 1/30: about 0.183 units a second.
    const f32 dt = 1.0f / 60.0f;
    const f32 T = 2.0f * dt;
    for (u32 below : {1u, 0u})
    {
        Cmd<xParCmdKillSlow> c(6);
        c.rec.kill_less_than = below;
        Group G({{0, 0, 0}, {0, 0, 0}});
        // The squares are 0.0289 and 0.0361, one on each side of the scaled limit 0.0333. Turning
        // kill_less_than over therefore swaps which of the two dies.
        G.par[0].m_vel = {0.17f, 0, 0};
        G.par[1].m_vel = {0, 0.19f, 0};
        c.Run(G.g, dt);
        // A killed particle is marked by a lifetime of -1; the command does not have to unlink it.
        EXPECT_EQ(G.par[0].m_lifetime, below ? -1.0f : 1.0f);
        EXPECT_EQ(G.par[1].m_lifetime, below ? 1.0f : -1.0f);
        // A squared speed equal to the scaled limit survives either way
        // (0.25 x 1 against 0.5 squared, all exact).
        Cmd<xParCmdKillSlow> e(6);
        e.rec.kill_less_than = below;
        e.rec.speedLimitSqr = 0.25f;
        Group E({{0, 0, 0}});
        E.par[0].m_vel = {0, 0, 0.5f};
        e.Run(E.g, 1.0f);
        EXPECT_EQ(E.par[0].m_lifetime, 1.0f);
    }
    (void)T;
}

TEST_F(ParCmdTest, AgeAndCollideFall)
{
    Cmd<xParCmdAge> a(18);
    Group G({{0, 0, 0}});
    G.par[0].m_lifetime = 3.0f;
    a.Run(G.g, 0.5f);
    // Animating with dt 0 must not age the particle further: the loss is exactly the 0.5 taken by
    // the command.
    xParGroupAnimate(&G.g, 0.0f);
    EXPECT_EQ(G.par[0].m_lifetime, 2.5f);

    // The floor is at y = 0. Depth and falling speed are mirrored and scaled by bounce: -0.5 at
    // speed -3 becomes 0.5 at 3 with bounce 1, and rests at 0 with bounce 0. Exactly 0 already
    // counts as a hit, while 0.1 above the floor is left alone even though it is falling.
    struct Row
    {
        f32 bounce;
        xVec3 pos, vel;
        f32 y, vy;
    } rows[] = {{1.0f, {0, -0.5f, 0}, {0, -3, 0}, 0.5f, 3.0f},
                {0.0f, {0, -0.5f, 0}, {0, -3, 0}, 0.0f, 0.0f},
                {1.0f, {0, 0, 0}, {0, -2, 0}, 0.0f, 2.0f},
                {1.0f, {0, 0.1f, 0}, {0, -2, 0}, 0.1f, -2.0f}};
    for (const Row& r : rows)
    {
        Cmd<xParCmdCollideFall> c(29);
        c.rec.bounce = r.bounce;
        Group F({r.pos});
        F.par[0].m_vel = r.vel;
        c.Run(F.g, 1.0f / 60.0f);
        EXPECT_FLOAT_EQ(F.par[0].m_pos.y, r.y);
        EXPECT_FLOAT_EQ(F.par[0].m_vel.y, r.vy);
    }
    for (f32 sticky : {1.0f, 0.0f})
    {
        Cmd<xParCmdCollideFallSticky> c(34);
        // Below the floor the sideways speed is scaled by 1 - sticky: 1 stops it and 0 keeps it.
        // The second particle, at height 1, keeps its speed in both cases.
        c.rec.sticky = sticky;
        Group F({{0, -0.1f, 0}, {0, 1, 0}});
        F.par[0].m_vel = F.par[1].m_vel = {2, 1, 3};
        c.Run(F.g, 1.0f / 60.0f);
        EXPECT_EQ(F.par[0].m_vel.x, 2.0f * (1.0f - sticky));
        EXPECT_EQ(F.par[0].m_vel.z, 3.0f * (1.0f - sticky));
        EXPECT_EQ(F.par[1].m_vel.x, 2.0f);
    }
}

TEST_F(ParCmdTest, TypeChangeValuesAndRegistryRows)
{
    // Every type has a row; KillOld alone carries no function.
    for (u32 t : {0u, 1u, 2u, 3u, 6u, 7u, 13u, 21u, 29u, 30u, 34u})
    {
        EXPECT_NE(xParCmdGetUpdateFunc(t), nullptr) << t;
    }
    // A type without an update function still needs its size.
    EXPECT_EQ(xParCmdGetSize(5), 12u);
    EXPECT_EQ(xParCmdGetUpdateFunc(5), nullptr);

    xParCmdAny any{};
    // The pattern fills the whole buffer first, so that a byte still 0xAB afterwards was not
    // written by the type change.
    std::memset(any.bytes, 0xAB, sizeof(any.bytes));
    any.head.type = 9;
    reset_command(&any.head);
    xParCmdOrbitLine ol;
    std::memcpy(&ol, any.bytes, sizeof(ol));
    EXPECT_EQ(ol.axis.y, 1.0f);
    EXPECT_EQ(ol.epsilon, 0.001f);
    EXPECT_EQ(ol.maxRadiusSqr, 9.0f);
    EXPECT_EQ(any.bytes[44], 0xAB); // past the record: untouched

    std::memset(any.bytes, 0xAB, sizeof(any.bytes));
    any.head.type = 13;
    reset_command(&any.head);
    xParCmdTexAnim ta;
    std::memcpy(&ta, any.bytes, sizeof(ta));
    EXPECT_EQ(ta.throttle_time, 0.5f);
    EXPECT_EQ(ta.throttle_spd_less_than, 1);
    EXPECT_EQ(ta.pad_anim, 0xAB); // not listed
    u32 elapsed;
    // Read as an integer, since the pattern is to be compared bit for bit and not as a number.
    std::memcpy(&elapsed, any.bytes + 20, 4);
    EXPECT_EQ(elapsed, 0xABABABABu);

    u32 n = 0;
    const xParCmdField* f = xParCmdFields(12, n);
    ASSERT_EQ(n, 10u);
    EXPECT_STREQ(f[5].name, "\x04Rows");
    EXPECT_STREQ(f[8].name, "\x06Unit \x01Width");
    EXPECT_EQ(f[8].vmin, f[8].vmax); // read-only
    // n still holds 10 from the call before, so the 0 shows that a type without fields sets the
    // count too.
    xParCmdFields(3, n);
    EXPECT_EQ(n, 0u);
    xParCmdFields(26, n);
    EXPECT_EQ(n, 0u);
}
} // namespace

#ifdef X_DEBUG
namespace
{
TEST_F(ParCmdTest, FieldEntriesUnderTheSlotPrefixAndTheSheetCallback)
{
    xParCmdTex tex{};
    tex.type = 12;
    reset_command(&tex);
    add_command_tweaks("PC|Commands|00|", &tex);
    // The Birth Mode name is split because B is a hex digit: joined, it would be read as part of
    // the \x03 escape.
    for (const char* name : {"PC|Commands|00|\x01x1", "PC|Commands|00|\x02y2",
                             "PC|Commands|00|\x03"
                             "Birth Mode",
                             "PC|Commands|00|\x06Unit \x02Height"})
    {
        EXPECT_NE(xDebugGetTweak(name), nullptr) << name;
    }
    const tweak_info* rows = xDebugGetTweak("PC|Commands|00|\x04Rows");
    ASSERT_NE(rows, nullptr);
    ASSERT_NE(rows->cb, nullptr);
    // The values are written straight to the record and the hook is called afterwards, in the
    // order of a menu edit. The derived fields follow: 3 rows of 2 columns make 6 units, each 1/3
    // high.
    tex.rows = 3;
    tex.cols = 2;
    rows->cb->on_change(*rows);
    EXPECT_EQ(tex.unit_count, 6);
    EXPECT_FLOAT_EQ(tex.unit_height, 1.0f / 3.0f);
    // A vector without a name: the prefix and the axis letter.
    xParCmdMove move{};
    move.type = 0;
    add_command_tweaks("PC|Commands|01", &move);
    EXPECT_NE(xDebugGetTweak("PC|Commands|01X"), nullptr);
    EXPECT_NE(xDebugGetTweak("PC|Commands|01Z"), nullptr);
    // The entries refer to the local records above, so they have to go before those leave scope.
    xDebugResetTweaks();
}
} // namespace
#endif
