/*
 * Pins behaviour of the vector types that other code can depend on without noticing: byte offsets,
 * shared constants, exact and tolerant comparison, and arithmetic with results worked out by hand.
 * Much of it concerns vectors too short to have a direction, where the normalise variants differ
 * in whether they substitute an axis, leave the output alone or still report the true length.
 */
#include "xMath3.h"
#include "xVec3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <type_traits>

namespace
{

bool Same(const xVec3& a, const xVec3& b)
{
    return xVec3Equals(&a, &b);
}

TEST(xVec3, RecordLayout)
{
    static_assert(std::is_standard_layout_v<xVec3> && std::is_trivially_copyable_v<xVec3>);
    static_assert(std::is_standard_layout_v<xQuat> && std::is_standard_layout_v<xIsect>);
    // A moved member fails the build here, not at run time. Each matrix row takes 16 bytes, 12 of
    // vector and 4 beside it, which puts the second row at 16 and the third at 32.
    static_assert(offsetof(xMat3x3, flags) == 12 && offsetof(xMat3x3, up) == 16 && offsetof(xMat3x3, at) == 32);
    static_assert(offsetof(xIsect, point) == 16 && offsetof(xIsect, norm) == 28 && offsetof(xIsect, dist) == 40);
    static_assert(offsetof(xRay3, min_t) == 24 && offsetof(xRay3, flags) == 32);
    static_assert(offsetof(xBox, lower) == 12);
    xMat4x3 m{};
    EXPECT_EQ(reinterpret_cast<char*>(&m.pos) - reinterpret_cast<char*>(&m), 48);
    EXPECT_EQ(reinterpret_cast<char*>(&m.right) - reinterpret_cast<char*>(&m), 0);
}

TEST(xVec3, SharedConstants)
{
    EXPECT_TRUE(xVec3Equals(&g_O3, &xVec3::m_Null));
    EXPECT_TRUE(xVec3Equals(&g_X3, &xVec3::m_UnitAxisX));
    EXPECT_TRUE(xVec3Equals(&g_Y3, &xVec3::m_UnitAxisY));
    EXPECT_TRUE(xVec3Equals(&g_Z3, &xVec3::m_UnitAxisZ));
    EXPECT_EQ(g_NY3.y, -1.0f);
    EXPECT_EQ(g_NZ3.z, -1.0f);
    EXPECT_EQ(xVec3::m_Ones.x + xVec3::m_Ones.y + xVec3::m_Ones.z, 3.0f);
    EXPECT_EQ(g_IQ.s, 1.0f);
}

struct NormCase
{
    xVec3 in;
    xVec3 out;
    f32 ret;
};

TEST(xVec3, NormalizeRules)
{
    const NormCase cases[] = {
        {{0, 0, 0}, {0, 1, 0}, 0},                 // zero: up, length 0
        {{0.001f, 0, 0}, {0, 1, 0}, 0},            // squared length <= 0.00001
        {{1.000004f, 0, 0}, {1.000004f, 0, 0}, 1}, // near unit: copied, exactly 1
        {{3, 0, 4}, {0.6f, 0, 0.8f}, 5},
    };
    for (const NormCase& c : cases)
    {
        // Start values of 9 make an output that was never written show up in the comparison.
        xVec3 o = {9, 9, 9};
        const f32 len = xVec3Normalize(&o, &c.in);
        EXPECT_NEAR(len, c.ret, 1e-5f);
        // The tolerance is tight enough for the near-unit case: dividing by the length would give
        // 1.0, which is 4e-6 away from the expected 1.000004.
        EXPECT_TRUE(xVec3Eq(&o, &c.out, 1e-6f)) << o.x << " " << o.y << " " << o.z;
    }
    xVec3 near = {0, 0.9999999f, 0};
    xVec3 o;
    EXPECT_EQ(xVec3Normalize(&o, &near), 1.0f);
    EXPECT_TRUE(xVec3Equals(&o, &near));

    const xVec3 a = {1, 1, 1};
    const xVec3 b = {1, 4, 5};
    // b - a is (0, 3, 4), so the length is 5 and y is 3/5. Equal points follow the zero rule and
    // yield up.
    EXPECT_NEAR(xVec3Hdng(&o, &a, &b), 5.0f, 1e-5f);
    EXPECT_NEAR(o.y, 0.6f, 1e-6f);
    EXPECT_EQ(xVec3Hdng(&o, &a, &a), 0.0f);
    EXPECT_EQ(o.y, 1.0f);
}

TEST(xVec3, NormalizeSafeLeavesOutputOnZero)
{
    xVec3 o = {7, 8, 9};
    const xVec3 zero = {0, 0, 0};
    EXPECT_EQ(xVec3NormalizeSafe(o, zero), 0.0f);
    EXPECT_EQ(o.x, 7.0f);
    EXPECT_EQ(o.z, 9.0f);

    xVec3 tiny = {1e-6f, 0, 0};
    EXPECT_EQ(xVec3NormalizeSafe(tiny), 0.0f);
    EXPECT_EQ(tiny.x, 1e-6f);

    xVec3 v = {0, 0, 2};
    EXPECT_NEAR(xVec3NormalizeSafe(v), 2.0f, 1e-6f);
    EXPECT_NEAR(v.z, 1.0f, 1e-6f);
}

TEST(xVec3, SafeNormalizeFallsBackButReturnsLength)
{
    xVec3 v = {0.000005f, 0, 0};
    // Replacing the vector does not hide how short it was: the return value is the measured
    // length, whereas xVec3Normalize returns 0 for short input.
    const f32 len = v.safe_normalize(xVec3::m_UnitAxisX);
    EXPECT_NEAR(len, 0.000005f, 1e-10f);
    EXPECT_TRUE(xVec3Equals(&v, &xVec3::m_UnitAxisX));

    xVec3 u = {0, 0, 0};
    EXPECT_EQ(u.up_normalize(), 0.0f);
    EXPECT_TRUE(xVec3Equals(&u, &g_Y3));
    xVec3 w = {0, 0, 0};
    EXPECT_EQ(w.at_normalize(), 0.0f);
    EXPECT_TRUE(xVec3Equals(&w, &g_Z3));

    xVec3 x = {0, -3, 0};
    // The fallback axis is for degenerate input only; a real downward vector keeps its direction.
    EXPECT_NEAR(x.up_normalize(), 3.0f, 1e-6f);
    EXPECT_NEAR(x.y, -1.0f, 1e-6f);
}

TEST(xVec3, MemberNormalizeOfZeroIsSafe)
{
    // A caller error: reported, but the result is a usable unit vector, not
    // NaN spread into everything that touches it.
    xVec3 v = {0, 0, 0};
    EXPECT_EQ(v.normalize(), 0.0f);
    EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z));
    EXPECT_TRUE(xVec3Equals(&v, &g_Y3));

    xVec3 w = {0, 3, 4};
    EXPECT_NEAR(w.normalize(), 5.0f, 1e-5f);
    EXPECT_NEAR(w.length(), 1.0f, 1e-6f);
}

TEST(xVec3, EqualityAndLerp)
{
    const xVec3 z = {0, 0, 0};
    const xVec3 e = {0, 0, 1e-7f};
    EXPECT_FALSE(xVec3Equals(&z, &e));
    EXPECT_TRUE(xVec3Eq(&z, &e, 1e-6f));
    const xVec3 f = {0, 0, 1e-6f};
    EXPECT_TRUE(xVec3Eq(&z, &f, 1e-6f)); // inclusive

    const xVec3 a = {0.1f, -3.7f, 1e6f};
    // The z values differ hugely in size: a + (b - a) * 1 would round to a multiple of 0.0625 and
    // give -2.1875 instead of -2.2, so the exact match at t = 1 rules that form out.
    const xVec3 b = {7.3f, 0.3f, -2.2f};
    xVec3 o;
    xVec3Lerp(&o, &a, &b, 0.0f);
    EXPECT_TRUE(xVec3Equals(&o, &a));
    xVec3Lerp(&o, &a, &b, 1.0f);
    EXPECT_TRUE(xVec3Equals(&o, &b));
    xVec3 m;
    m.Lerp(a, b, 0.25f);
    xVec3Lerp(&o, &a, &b, 0.25f);
    // z is about 750000 here, where neighbouring floats are 0.0625 apart, so 0.1 allows a rounding
    // difference of one step.
    EXPECT_TRUE(xVec3Eq(&o, &m, 0.1f));
}

TEST(xVec3, OperationsAndMembers)
{
    const xVec3 a = {1, 2, 3};
    const xVec3 b = {4, 5, 6};
    xVec3 o;
    xVec3Cross(&o, &a, &b);
    EXPECT_TRUE(Same(o, {-3, 6, -3}));
    xVec3 c;
    c.cross(a, b);
    EXPECT_TRUE(xVec3Equals(&o, &c));
    EXPECT_EQ(xVec3Dot(&a, &b), 32.0f);
    EXPECT_EQ(xVec3Dist2(&a, &b), 27.0f);

    xVec3 v = a;
    v += 1.0f;
    v -= b;
    EXPECT_TRUE(Same(v, {-2, -2, -2}));
    v /= -2.0f;
    EXPECT_TRUE(xVec3Equals(&v, &xVec3::m_Ones));
    v.assign(-1, 2, -3).set_abs();
    EXPECT_TRUE(xVec3Equals(&v, &a));
    v.Negate();
    xVec3Inv(v);
    EXPECT_TRUE(xVec3Equals(&v, &a));
    v.ScaleDiff(b, a, 2.0f);
    EXPECT_TRUE(Same(v, {6, 6, 6}));
    v.Average(a, b, xVec3{1, 2, 3});
    EXPECT_NEAR(v.x, 2.0f, 1e-6f);
    EXPECT_EQ(a.Distance2(b), 27.0f);

    xVec3AddScaled(o, a, b, 0.5f);
    EXPECT_TRUE(Same(o, {3, 4.5f, 6}));
    xVec3AddC(&o, &a, 1, 1, 1);
    EXPECT_EQ(o.z, 4.0f);
    EXPECT_NEAR(xVec3Length(3, 4, 12), 13.0f, 1e-5f);
    // The fast version is held only to a relative error of 1/2048, about 0.006 here.
    EXPECT_NEAR(xVec3LengthFast(3, 4, 12), 13.0f, 13.0f / 2048.0f);
    EXPECT_NEAR(xVec3DistFast(&a, &b), std::sqrt(27.0f), 0.01f);
    EXPECT_NEAR(xVec2Dist(0, 0, 3, 4), 5.0f, 1e-5f);

    xVec2 p = {6, 8};
    xVec2 q = {3, 4};
    EXPECT_NEAR((p - q).length(), 5.0f, 1e-5f);
    p /= 2.0f;
    EXPECT_EQ(p.dot(q), 25.0f);
}

TEST(xVec3, Parabola)
{
    xParabola p = {{1, 2, 3}, {0, 10, 0}, 10, 0, 5};
    xVec3 o;
    xParabolaEvalPos(&p, &o, 0.0f);
    EXPECT_TRUE(xVec3Equals(&o, &p.initPos));
    xParabolaEvalPos(&p, &o, 1.0f);
    // At t = 1 the height is 2 + 10 - 0.5 * 10 = 7. That is the top of the arc, which is why the
    // vertical velocity below is 0.
    EXPECT_TRUE(Same(o, {1, 7, 3}));
    xParabolaEvalVel(&p, &o, 1.0f);
    EXPECT_EQ(o.y, 0.0f);
}

TEST(xVec3, BoxCornersStayAsStored)
{
    xBox b = {{0, 0, 0}, {1, 1, 1}}; // upper below lower
    xBox c = b;
    EXPECT_EQ(c.upper.x, 0.0f);
    EXPECT_EQ(c.lower.x, 1.0f);
}

} // namespace
