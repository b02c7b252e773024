/*
 * Checks critically damped spring motion in three forms: the scalar step, a vector that springs
 * toward a goal, and the quaternion interpolation in xCam. The scalar step is pinned to its closed
 * form first, and the vector and quaternion tests then expect the same decay factor on their own
 * gaps. A last test samples an easing curve by itself.
 */
#include "xCam.h"
#include "xMath.h"
#include "xQuat.h"
#include "xSpringyVec3.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

TEST(xSpring, DampSpringExample)
{
    // Here w * dt is 1, so the closed form x = (x + (v + w * x) * dt) * exp(-w * dt) gives 2/e,
    // and the velocity comes out as -10/e.
    f32 x = 1.0f;
    f32 v = 0.0f;
    xDampSpring(x, v, 0.1f, 10.0f);
    EXPECT_NEAR(x, 2.0f * std::exp(-1.0f), 1e-6f);
    EXPECT_NEAR(v, -10.0f * std::exp(-1.0f), 1e-5f);

    // dt = 0: c = 1, nothing moves.
    x = 0.7f;
    v = -2.0f;
    xDampSpring(x, v, 0.0f, 10.0f);
    EXPECT_EQ(x, 0.7f);
    EXPECT_EQ(v, -2.0f);
    EXPECT_EQ(xDampSpringCoeff(0.0f, 5.0f), 1.0f);
}

struct SpringCase
{
    f32 x, v, dt, w;
};

TEST(xSpring, TwoHalfStepsEqualOneStep)
{
    // The cases run from small steps up to w * dt = 100, where both paths have decayed to
    // practically zero.
    const SpringCase cases[] = {
        {1, 0, 0.1f, 10}, {-3, 2, 0.05f, 4}, {0.5f, -8, 1.0f / 60, 25}, {2, 1, 3.0f, 0.5f}, {1, 0, 10.0f, 10},
    };
    for (const SpringCase& c : cases)
    {
        f32 x1 = c.x, v1 = c.v;
        xDampSpring(x1, v1, c.dt, c.w);
        f32 x2 = c.x, v2 = c.v;
        xDampSpring(x2, v2, c.dt * 0.5f, c.w);
        xDampSpring(x2, v2, c.dt * 0.5f, c.w);
        EXPECT_NEAR(x1, x2, 1e-5f * (1 + std::fabs(c.x)));
        EXPECT_NEAR(v1, v2, 1e-5f * (1 + std::fabs(c.v) + c.w * std::fabs(c.x)));
    }
}

TEST(xSpring, StartedAtRestNeverCrosses)
{
    f32 x = 1.0f, v = 0.0f;
    for (int i = 0; i < 200; i++)
    {
        xDampSpring(x, v, 0.5f, 10.0f); // large steps stay exact
        EXPECT_GE(x, 0.0f);
    }
}

TEST(xSpring, SpringyVec3)
{
    xSpringyVec3 s;
    EXPECT_EQ(s.mResponse, 10.0f);
    EXPECT_TRUE(xVec3Equals(&s.Sprung(), &g_O3));

    // At rest on the goal: unchanged.
    s.Update(0.1f);
    EXPECT_TRUE(xVec3Equals(&s.mCurrent, &g_O3));
    EXPECT_TRUE(xVec3Equals(&s.mVelocity, &g_O3));

    const xVec3 goal = {1, -2, 4};
    s = goal;
    EXPECT_TRUE(xVec3Equals(&s.mGoal, &goal));
    s.Update(0.1f);
    // Each axis follows the scalar spring on the gap.
    const f32 remain = 2.0f * std::exp(-1.0f);
    const xVec3& cur = s;
    EXPECT_NEAR(cur.x, 1.0f - 1.0f * remain, 1e-5f);
    EXPECT_NEAR(cur.y, -2.0f + 2.0f * remain, 1e-5f);
    // mVelocity is the velocity of the gap: opposite to the motion.
    EXPECT_LT(s.mVelocity.x, 0.0f);
    EXPECT_GT(s.mVelocity.y, 0.0f);

    xSpringyVec3 h;
    h = goal;
    // Two steps of 0.05 must land where one step of 0.1 did, so the vector keeps the scalar
    // spring's independence from frame length.
    h.Update(0.05f);
    h.Update(0.05f);
    EXPECT_TRUE(xVec3Eq(&h.mCurrent, &s.mCurrent, 1e-5f));

    s.SnapTo(goal);
    EXPECT_TRUE(xVec3Equals(&s.mCurrent, &goal));
    EXPECT_TRUE(xVec3Equals(&s.mVelocity, &g_O3));
    s.SetTension(3.0f);
    EXPECT_EQ(s.mResponse, 3.0f);
}

TEST(xSpring, QuaternionSpring)
{
    const xVec3 y = {0, 1, 0};
    xQuat from, to, q;
    xQuatFromAxisAngle(&from, &y, 0.2f);
    f32 v = 5.0f;
    // With no gap to close, the incoming velocity of 5 must be dropped, not carried on.
    xCam::spring_interp(q, v, from, from, 0.1f, 10.0f, xDampSpringCoeff(0.1f, 10.0f));
    EXPECT_TRUE(xQuatEquals(&q, &from));
    EXPECT_EQ(v, 0.0f);

    xQuatFromAxisAngle(&to, &y, 1.0f);
    v = 0.0f;
    xCam::spring_interp(q, v, from, to, 0.1f, 10.0f, xDampSpringCoeff(0.1f, 10.0f));
    // The gap (half-angle 0.4) shrinks by the scalar spring's factor.
    const f32 a = 0.4f;
    EXPECT_NEAR(xQuatGetAngleDiff(&q, &to), a * 2.0f * std::exp(-1.0f), 1e-4f);
    EXPECT_LE(v, 0.0f);

    // A positive velocity may not widen the gap.
    v = 100.0f;
    // Unclamped, the gap would grow to about (0.4 + (100 + 4) * 0.001) * exp(-0.01) = 0.499.
    xCam::spring_interp(q, v, from, to, 0.001f, 10.0f, xDampSpringCoeff(0.001f, 10.0f));
    EXPECT_EQ(v, 0.0f);
    EXPECT_LE(xQuatGetAngleDiff(&q, &to), a + 1e-5f);
}

TEST(xSpring, CurvedInterp)
{
    EXPECT_EQ(xFilterCurvedInterp5(0.0f), 0.0f);
    EXPECT_NEAR(xFilterCurvedInterp5(1.0f), 1.0f, 1e-6f);
    EXPECT_GT(xFilterCurvedInterp5(0.68f), 1.0f);
    EXPECT_NEAR(xFilterCurvedInterp5(0.68f), 1.0064f, 1e-3f);
    const f32 h = 1e-3f;
    // f(0) is 0, so f(h) / h approximates the slope at the start, about 3.917.
    EXPECT_NEAR(xFilterCurvedInterp5(h) / h, 47.0f / 12.0f, 1e-2f);
}

} // namespace
