/*
 * Checks rotation matrices, transforms and quaternions mostly against one another: an elementary
 * rotation against the general one, a product against two steps in a row, a conversion against its
 * way back. Fixed values settle what such comparisons can't, namely signs, handedness of turns and
 * special directions. Products apply their left factor first, for matrices and quaternions alike.
 * Several tests run a function with its output as one of its inputs, which the functions concerned
 * have to support. The tests that expect printed warnings are skipped unless X_DEBUG is defined.
 */
#include "PlatformTest_os.h"
#include "xMat.h"
#include "xMath.h"
#include "xOutput.h"
#include "xQuat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

class xMatTest : public ::testing::Test
{
protected:
    // googletest builds a new fixture for each test and calls SetUp before its body, so the setup
    // is repeated for each test in a run.
    void SetUp() override { xMath3Init(); }
};

// Compares the three axis rows only. Flags and, for an xMat4x3, pos are not looked at, so tests
// that care about them check them separately. A tolerance of 0.0f is passed where two ways must
// give the same numbers. On failure the rows of a are printed.
void ExpectMatNear(const xMat3x3& a, const xMat3x3& b, f32 tol)
{
    EXPECT_TRUE(xVec3Eq(&a.right, &b.right, tol)) << a.right.x << " " << a.right.y << " " << a.right.z;
    EXPECT_TRUE(xVec3Eq(&a.up, &b.up, tol)) << a.up.x << " " << a.up.y << " " << a.up.z;
    EXPECT_TRUE(xVec3Eq(&a.at, &b.at, tol)) << a.at.x << " " << a.at.y << " " << a.at.z;
}

// Captures what the "MATH" channel prints at warning level.
class MathWarnings
{
public:
    MathWarnings()
    {
        // The channel is opened before capturing starts, so that warnings from the code under test
        // reach the captured text.
        xOutEnable("MATH", xOutSevWarn);
        PlatformTest_OSReportCaptureBegin();
    }
    // Each object needs one call to End: it stops the capture, sets the channel back to ignore and
    // hands over the text. Call it before checking the text.
    std::string End()
    {
        std::string s = PlatformTest_OSReportCaptureEnd();
        xOutEnable("MATH", xOutSevIgnore);
        return s;
    }
};

TEST_F(xMatTest, IdentityAndElementaryRotations)
{
    xMat3x3 m;
    // A non-zero start value, so that the check for 0 below proves Identity writes the flags.
    m.flags = 5;
    xMat3x3Identity(&m);
    EXPECT_EQ(m.right.x, 1.0f);
    EXPECT_EQ(m.up.y, 1.0f);
    EXPECT_EQ(m.at.z, 1.0f);
    EXPECT_EQ(m.flags, 0);
    EXPECT_EQ(g_I3.pos.x, 0.0f);

    // RotY turns at from +z toward +x; RotC(y) is the same rotation.
    xMat3x3 ry, rc;
    xMat3x3RotY(&ry, 0.7f);
    xMat3x3RotC(&rc, 0, 1, 0, 0.7f);
    ExpectMatNear(ry, rc, 1e-6f);
    // The comparison with RotC would also pass if both turned the wrong way, so this fixes the
    // direction.
    EXPECT_GT(ry.at.x, 0.0f);
    xMat3x3 rx, rcx;
    xMat3x3RotX(&rx, -1.1f);
    xMat3x3RotC(&rcx, 1, 0, 0, -1.1f);
    ExpectMatNear(rx, rcx, 1e-6f);
    xMat3x3 rz, rcz;
    xMat3x3RotZ(&rz, 2.0f);
    xMat3x3RotC(&rcz, 0, 0, 1, 2.0f);
    ExpectMatNear(rz, rcz, 1e-6f);

    xMat3x3RotC(&rc, 0, 0, 1, 0.0f); // exactly 0: identity
    ExpectMatNear(rc, g_I3, 0.0f);
}

TEST_F(xMatTest, ProductsAndInPlaceVariants)
{
    xMat3x3 a, b, ab, ref;
    xMat3x3RotX(&a, 0.3f);
    xMat3x3RotY(&b, -0.8f);
    xMat3x3Mul(&ab, &a, &b);
    // a first, then b.
    const xVec3 v = {0.2f, -1.0f, 3.0f};
    // Sending v through a and then b must match one step through the product.
    xVec3 t1, t2, t3;
    xMat3x3RMulVec(&t1, &a, &v);
    xMat3x3RMulVec(&t2, &b, &t1);
    xMat3x3RMulVec(&t3, &ab, &v);
    EXPECT_TRUE(xVec3Eq(&t2, &t3, 1e-5f));

    // Output may be an input.
    xMat3x3 c = a;
    // The destination is also the left factor, so the product may not overwrite rows it still has
    // to read.
    xMat3x3Mul(&c, &c, &b);
    ExpectMatNear(c, ab, 0.0f);

    // LMulRotY(m) = RotY * m, RMulRotY(m) = m * RotY.
    xMat3x3LMulRotY(&c, &a, -0.8f);
    xMat3x3Mul(&ref, &b, &a);
    ExpectMatNear(c, ref, 1e-6f);
    c = a;
    // b is itself RotY(-0.8), so a * RotY must give ab again, here in place.
    xMat3x3RMulRotY(&c, &c, -0.8f);
    ExpectMatNear(c, ab, 1e-6f);
    xMat3x3LMulRotX(&c, &b, 0.3f);
    xMat3x3Mul(&ref, &a, &b);
    ExpectMatNear(c, ref, 1e-6f);

    // Transpose: world to local of a rotation.
    xMat3x3 tr;
    xMat3x3Transpose(&tr, &ab);
    xVec3 back;
    xMat3x3RMulVec(&back, &tr, &t3);
    EXPECT_TRUE(xVec3Eq(&back, &v, 1e-5f));
    // LMulVec with the matrix itself does the same as RMulVec with its transpose, so both bring t3
    // back to v.
    xMat3x3LMulVec(&back, &ab, &t3);
    EXPECT_TRUE(xVec3Eq(&back, &v, 1e-5f));
    c = ab;
    c.flags = 3;
    xMat3x3Transpose(&c, &c);
    EXPECT_EQ(c.flags, 3); // in place leaves flags
    ExpectMatNear(c, tr, 0.0f);

    // Tolocal divides out the row scale.
    xMat3x3 s;
    // The rows now have lengths 2, 3 and 0.5. A plain transpose would no longer undo this matrix,
    // whereas Tolocal still has to return v.
    xMat3x3MulScaleC(&s, &ab, 2.0f, 3.0f, 0.5f);
    xVec3 sc;
    xMat3x3GetScale(&s, &sc);
    EXPECT_NEAR(sc.y, 3.0f, 1e-5f);
    xVec3 w, loc;
    xMat3x3RMulVec(&w, &s, &v);
    xMat3x3Tolocal(&loc, &s, &w);
    EXPECT_TRUE(xVec3Eq(&loc, &v, 1e-5f));
    EXPECT_GT(xMat3x3NormalError(&s), 1.0f);
    xMat3x3Normalize(&s, &s);
    EXPECT_NEAR(xMat3x3NormalError(&s), 0.0f, 1e-5f);
}

struct EulerCase
{
    // Angles in radians, in the argument order of xMat3x3Euler.
    f32 yaw, pitch, roll;
};

TEST_F(xMatTest, EulerRoundTrip)
{
    xMat3x3 m;
    xVec3 e;
    xMat3x3Euler(&m, 0.3f, 0.2f, 0.1f);
    // The angles come back as x = yaw, y = pitch and z = roll.
    xMat3x3GetEuler(&m, &e);
    EXPECT_NEAR(e.x, 0.3f, 1e-5f);
    EXPECT_NEAR(e.y, 0.2f, 1e-5f);
    EXPECT_NEAR(e.z, 0.1f, 1e-5f);

    // Yaw is read back in [0, 2pi), so -0.3 returns as about 5.98.
    xMat3x3Euler(&m, -0.3f, 0.0f, 0.0f);
    xMat3x3GetEuler(&m, &e);
    EXPECT_NEAR(e.x, x2PI - 0.3f, 1e-5f);

    // Positive pitch points at downward.
    xMat3x3Euler(&m, 0.0f, 0.5f, 0.0f);
    EXPECT_LT(m.at.y, 0.0f);

    // At pitch +-pi/2 roll folds into yaw: the angles differ but the
    // rebuilt matrix is the same.
    const EulerCase cases[] = {
        {0.4f, 1.2f, -0.7f},    {5.9f, -0.3f, 2.5f},     {1.0f, xHALFPI, 0.0f}, {1.0f, xHALFPI, 0.6f},
        {2.0f, -xHALFPI, 0.0f}, {2.0f, -xHALFPI, -0.9f}, {0.0f, 0.0f, 0.0f},
    };
    for (const EulerCase& c : cases)
    {
        xMat3x3 a, b;
        xMat3x3Euler(&a, c.yaw, c.pitch, c.roll);
        xMat3x3GetEuler(&a, &e);
        xMat3x3Euler(&b, &e);
        // The matrices are compared and not the angles, because different angles can describe the
        // same rotation.
        ExpectMatNear(a, b, 2e-5f);
        // Exact comparison works because the table holds the very same constant. In these cases
        // roll has to be exactly 0. In the others yaw lies in [0, 2pi) and roll is not negative,
        // so a roll of -0.7 can't come back as it went in.
        if (std::fabs(c.pitch) == xHALFPI)
        {
            EXPECT_EQ(e.z, 0.0f);
        }
        else
        {
            EXPECT_GE(e.x, 0.0f);
            EXPECT_LT(e.x, x2PI);
            EXPECT_GE(e.z, 0.0f);
        }
    }

    // at = (0, -1, 0): pitch +pi/2, roll 0, yaw in (-2pi, 0].
    xVec3 r = {1, 0, 0}, u = {0, 0, 1}, at = {0, -1, 0};
    xMat3x3Init(&m, &r, &u, &at);
    xMat3x3GetEuler(&m, &e);
    EXPECT_FLOAT_EQ(e.y, xHALFPI);
    EXPECT_EQ(e.z, 0.0f);
    EXPECT_LE(e.x, 0.0f);
}

TEST_F(xMatTest, GetEulerReportsOutOfRangeAt)
{
#ifndef X_DEBUG
    // GTEST_SKIP returns from the test, so without X_DEBUG nothing below it runs, though it still
    // has to compile.
    GTEST_SKIP() << "development configurations only";
#endif
    xMat3x3 m;
    xMat3x3Identity(&m);
    // No unit row can have a component of 1.5, so the range check must fire. The pitch has the
    // opposite sign to at.y, hence -pi/2 after clamping.
    m.at.y = 1.5f;
    MathWarnings w;
    xVec3 e;
    xMat3x3GetEuler(&m, &e);
    const std::string out = w.End();
    // The searched text stops at the bracket before the line number, so edits that shift lines in
    // xMat.cpp don't break the test.
    EXPECT_NE(out.find(">>> INVALID:m->at.y <= 1 in xMat3x3GetEuler in xMat.cpp("), std::string::npos) << out;
    EXPECT_FLOAT_EQ(e.y, -xHALFPI); // clamped, carried on
}

TEST_F(xMatTest, QuaternionMatrixConversions)
{
    // The quaternion of (axis, angle) turns the other way from RotC.
    const xVec3 z = {0, 0, 1};
    xQuat q;
    xQuatFromAxisAngle(&q, &z, 0.9f);
    xMat3x3 fromQ, rc;
    xQuatToMat(&q, &fromQ);
    xMat3x3RotC(&rc, 0, 0, 1, -0.9f);
    ExpectMatNear(fromQ, rc, 1e-6f);

    xQuatFromAxisAngle(&q, &z, 0.0f);
    EXPECT_TRUE(xQuatEquals(&q, &g_IQ));

    xQuatFromMat(&q, &g_I3);
    EXPECT_TRUE(xQuatEquals(&q, &g_IQ));

    // 180 degrees about y: trace -1, largest-diagonal path.
    xMat3x3 half;
    xMat3x3RotY(&half, xPI);
    xQuatFromMat(&q, &half);
    // At a half turn q and -q both have a scalar part of 0, so the sign of the axis is left open.
    EXPECT_NEAR(std::fabs(q.v.y), 1.0f, 1e-6f);
    EXPECT_NEAR(q.v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(q.v.z, 0.0f, 1e-6f);
    EXPECT_GE(q.s, 0.0f);
    EXPECT_NEAR(q.s, 0.0f, 1e-6f);

    // Round trips through every branch (trace > 0 and each largest diagonal).
    const xVec3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.6f, 0.0f, 0.8f}, {0.48f, 0.6f, 0.64f}};
    // The trace is 1 + 2cos(angle) for any axis: about 2.84 at 0.4, but -0.60, -1.00 and -0.94 for
    // the others. Only the first angle takes the positive-trace path. The axes all have length 1,
    // for instance 0.48^2 + 0.6^2 + 0.64^2 = 1.
    const f32 angles[] = {0.4f, 2.5f, 3.1f, -2.9f};
    for (const xVec3& ax : axes)
    {
        for (f32 ang : angles)
        {
            xMat3x3 m, back;
            xMat3x3Rot(&m, &ax, ang);
            xQuatFromMat(&q, &m);
            EXPECT_NEAR(xQuatLength2(&q), 1.0f, 1e-5f);
            // Of q and -q, which give the same matrix, the conversion returns the one with a
            // scalar part that is not negative.
            EXPECT_GE(q.s, 0.0f);
            xQuatToMat(&q, &back);
            ExpectMatNear(m, back, 1e-5f);
            xVec3 look;
            xQuatToLookVec(&q, &look);
            EXPECT_TRUE(xVec3Eq(&look, &back.at, 1e-6f));
        }
    }
}

TEST_F(xMatTest, QuaternionNormalizeAndMul)
{
    xQuat zero = {{0, 0, 0}, 0};
    xQuat o;
    // A zero quaternion has no direction to keep, so the length 0 is returned and the identity
    // written, also when input and output are the same object.
    EXPECT_EQ(xQuatNormalize(&o, &zero), 0.0f);
    EXPECT_TRUE(xQuatEquals(&o, &g_IQ));
    EXPECT_EQ(xQuatNormalize(&zero, &zero), 0.0f);
    EXPECT_TRUE(xQuatEquals(&zero, &g_IQ));
    xQuat two = {{0, 2, 0}, 0};
    EXPECT_NEAR(xQuatNormalize(&o, &two), 2.0f, 1e-6f);
    EXPECT_NEAR(o.v.y, 1.0f, 1e-6f);

    // Product: a first then b, as for matrices.
    const xVec3 x = {1, 0, 0};
    const xVec3 y = {0, 1, 0};
    xQuat a, b, ab;
    xQuatFromAxisAngle(&a, &x, 0.5f);
    xQuatFromAxisAngle(&b, &y, -1.2f);
    xQuatMul(&ab, &a, &b);
    xMat3x3 ma, mb, mab, ref;
    xQuatToMat(&a, &ma);
    xQuatToMat(&b, &mb);
    xQuatToMat(&ab, &mab);
    // The matrix of a*b is the matrix product of a's and b's.
    xMat3x3Mul(&ref, &ma, &mb);
    ExpectMatNear(mab, ref, 1e-5f);

    xQuat c;
    xQuatConj(&c, &a);
    // For a unit quaternion the conjugate is the inverse, so the product is the identity with
    // scalar part 1.
    xQuatMul(&o, &a, &c);
    EXPECT_NEAR(o.s, 1.0f, 1e-6f);
    xQuatFlip(&c, &a);
    // A quaternion and its negative are the same rotation, so the difference must be 0.
    EXPECT_NEAR(xQuatGetAngleDiff(&a, &c), 0.0f, 1e-3f);
    // The difference is measured as half the turning angle: a turn of 0.5 reads as 0.25.
    EXPECT_NEAR(xQuatGetAngleDiff(&g_IQ, &a), 0.25f, 1e-5f);
}

TEST_F(xMatTest, QuaternionWarnings)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    MathWarnings w;
    // An axis of length 2 gives a quaternion that is not of unit length. It is passed on as it is,
    // so one bad axis sets off all three messages below.
    const xVec3 longAxis = {0, 2, 0};
    xQuat q;
    xQuatFromAxisAngle(&q, &longAxis, 1.0f);
    xMat3x3 m;
    xQuatToMat(&q, &m);
    const std::string out = w.End();
    EXPECT_NE(out.find(">>> xQuatFromAxisAngle: quat not normal:"), std::string::npos) << out;
    EXPECT_NE(out.find(">>> xQuatToMat: quat not normal:"), std::string::npos) << out;
    EXPECT_NE(out.find(">>> xQuatToMat: output matrix not normal."), std::string::npos) << out;
}

TEST_F(xMatTest, SlerpRules)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const xVec3 y = {0, 1, 0};
    xQuat a, b, o;
    xQuatFromAxisAngle(&a, &y, 0.2f);
    xQuatFromAxisAngle(&b, &y, 1.4f);

    xQuatSlerp(&o, &a, &b, 0.0f);
    EXPECT_NEAR(xQuatDot(&o, &a), 1.0f, 1e-6f);
    xQuatSlerp(&o, &a, &b, 0.5f);
    // The turns are 0.2 and 1.4, so halfway is 0.8. That is 0.6 away from a, read as the half
    // angle 0.3.
    EXPECT_NEAR(xQuatGetAngleDiff(&o, &a), 0.3f, 1e-5f);

    // t out of range: warned and clamped.
    MathWarnings w;
    xQuatSlerp(&o, &a, &b, 1.5f);
    const std::string out = w.End();
    EXPECT_NE(out.find(">>> xQuatSlerp: t phunked: 1.500000"), std::string::npos) << out;
    EXPECT_NEAR(xQuatDot(&o, &b), 1.0f, 1e-6f);

    // The other hemisphere: returns -b at t = 1.
    xQuat nb;
    xQuatFlip(&nb, &b);
    xQuatSlerp(&o, &a, &nb, 1.0f);
    // The result has the sign of b although nb was passed in, because the blend takes the shorter
    // way round.
    EXPECT_NEAR(o.s, b.s, 1e-6f);
    EXPECT_NEAR(o.v.y, b.v.y, 1e-6f);

    // Dot 0.9995: the linear blend, normalised.
    xQuat c;
    // About a common axis the dot product is the cosine of half the angle between the turns, so
    // twice the arc cosine has to be added to reach a dot of 0.9995.
    xQuatFromAxisAngle(&c, &y, 0.2f + 2.0f * std::acos(0.9995f));
    ASSERT_NEAR(xQuatDot(&a, &c), 0.9995f, 1e-5f);
    xQuatSlerp(&o, &a, &c, 0.3f);
    xQuat lin, tmp;
    xQuatSMul(&lin, &a, 0.7f);
    xQuatSMul(&tmp, &c, 0.3f);
    xQuatAdd(&lin, &lin, &tmp);
    xQuatNormalize(&lin, &lin);
    EXPECT_TRUE(xQuatEquals(&o, &lin));
}

TEST_F(xMatTest, LookVecCases)
{
    xMat3x3 m;
    const xVec3 up5 = {0, 5, 0};
    // The return value is the length of the direction, and at points the opposite way. Along the
    // vertical no level right follows from the direction, so fixed axes are expected.
    EXPECT_NEAR(xMat3x3LookVec(&m, &up5), 5.0f, 1e-5f);
    EXPECT_TRUE(xVec3Equals(&m.right, &g_X3));
    EXPECT_TRUE(xVec3Equals(&m.up, &g_Z3));
    EXPECT_TRUE(xVec3Equals(&m.at, &g_NY3));

    const xVec3 down = {0, -2, 0};
    xMat3x3LookVec(&m, &down);
    EXPECT_EQ(m.right.x, -1.0f);
    EXPECT_EQ(m.up.z, -1.0f);
    EXPECT_EQ(m.at.y, 1.0f);

    const xVec3 zero = {0, 0, 0};
    // A zero direction returns 0 and still leaves a usable at, the same one as for straight up.
    EXPECT_EQ(xMat3x3LookVec(&m, &zero), 0.0f);
    EXPECT_TRUE(xVec3Equals(&m.at, &g_NY3));

    // General: at opposite to d, orthonormal, right level.
    const xVec3 d = {3, -1, 4};
    const f32 len = xMat3x3LookVec(&m, &d);
    EXPECT_NEAR(len, std::sqrt(26.0f), 1e-5f);
    xVec3 nd;
    xVec3SMul(&nd, &d, -1.0f / len);
    EXPECT_TRUE(xVec3Eq(&m.at, &nd, 1e-6f));
    EXPECT_NEAR(m.right.y, 0.0f, 1e-6f);
    EXPECT_NEAR(xMat3x3NormalError(&m), 0.0f, 1e-5f);
    EXPECT_NEAR(xVec3Dot(&m.right, &m.up), 0.0f, 1e-6f);
    EXPECT_EQ(m.flags, 0);

    // LookAt is LookVec of to - from; LookVec2 snaps.
    const xVec3 from = {1, 1, 1};
    const xVec3 to = {1, 1, 3};
    xMat3x3LookAt(&m, &from, &to);
    EXPECT_TRUE(xVec3Eq(&m.at, &g_NZ3, 1e-6f));
    // This passes the point (1, 1, 3) itself as the direction, so that no row lies along an axis
    // by design.
    xMat3x3LookVec2(&m, &to);
    for (f32 e : {m.right.x, m.right.y, m.right.z, m.up.x, m.up.y, m.up.z, m.at.x, m.at.y, m.at.z})
    {
        // What fails here is a non-zero entry of magnitude 0.00001 or less, since such entries
        // have to be snapped to exactly 0. An entry of -1 passes by the last condition.
        EXPECT_TRUE(e == 0.0f || e == 1.0f || std::fabs(e) > 0.00001f);
    }
    const xVec3 alongZ = {0, 0, 7};
    xMat3x3LookVec2(&m, &alongZ);
    EXPECT_EQ(m.right.y, 0.0f);
    EXPECT_EQ(m.up.y, 1.0f);
}

TEST_F(xMatTest, LookVec4And5)
{
    xMat3x3 m;
    m.flags = 9;
    // A length of 0.00001 counts as no direction: the result is 0 and the axes are those of the
    // identity.
    EXPECT_EQ(xMat3x3LookVec4(&m, 0, 0, 0.00001f, &g_Y3), 0.0f);
    ExpectMatNear(m, g_I3, 0.0f);

    for (int variant = 4; variant <= 5; variant++)
    {
        // Both functions share one signature, so the same checks run on either. Unlike LookVec,
        // they point at along the direction and leave flags alone.
        auto look = variant == 4 ? xMat3x3LookVec4 : xMat3x3LookVec5;
        m.flags = 9;
        EXPECT_NEAR(look(&m, 0, 0, 2, &g_Y3), 2.0f, 1e-6f);
        EXPECT_TRUE(xVec3Eq(&m.at, &g_Z3, 1e-6f));
        EXPECT_EQ(m.flags, 9); // untouched
        EXPECT_NEAR(xVec3Dot(&m.right, &m.at), 0.0f, 1e-6f);
        EXPECT_NEAR(xVec3Dot(&m.up, &m.at), 0.0f, 1e-6f);
        EXPECT_NEAR(xVec3Length(&m.right), 1.0f, 1e-5f);
        EXPECT_NEAR(xVec3Length(&m.up), 1.0f, 1e-5f);

        // Parallel to the reference.
        look(&m, 0, 3, 0, &g_Y3);
        EXPECT_TRUE(xVec3Eq(&m.at, &g_Y3, 1e-6f));
        EXPECT_NEAR(xVec3Length(&m.right), 1.0f, 1e-5f);
        EXPECT_NEAR(xVec3Dot(&m.right, &m.at), 0.0f, 1e-6f);
    }
}

TEST_F(xMatTest, TransformsAndInverse)
{
    xMat4x3 m;
    const xVec3 axis = {0.48f, 0.6f, 0.64f};
    xMat3x3Rot(&m, &axis, 1.3f);
    // The 3x3 rotation sets only the axes, so pos has to be filled in before m is used as a
    // transform.
    xVec3Init(&m.pos, 5, -2, 7);

    xMat4x3 inv, prod;
    xMat4x3OrthoInv(&inv, &m);
    // Multiplying in both orders checks the position part as well: it must cancel on either side.
    xMat4x3Mul(&prod, &inv, &m);
    ExpectMatNear(prod, g_I3, 1e-5f);
    EXPECT_TRUE(xVec3Eq(&prod.pos, &g_O3, 1e-5f));
    xMat4x3Mul(&prod, &m, &inv);
    ExpectMatNear(prod, g_I3, 1e-5f);
    EXPECT_TRUE(xVec3Eq(&prod.pos, &g_O3, 1e-5f));
    // In place.
    prod = m;
    xMat4x3OrthoInv(&prod, &prod);
    ExpectMatNear(prod, inv, 0.0f);
    EXPECT_TRUE(xVec3Equals(&prod.pos, &inv.pos));

    const xVec3 p = {1, 2, 3};
    xVec3 w, l;
    xMat4x3ToWorld(&w, &m, &p);
    xMat4x3ToLocal(&l, &m, &w);
    EXPECT_TRUE(xVec3Eq(&l, &p, 1e-5f));

    // Rotation about a line leaves points on it in place.
    xMat4x3 r;
    const xVec3 c = {1, 1, 1};
    xMat4x3Rot(&r, &axis, 0.8f, &c);
    xMat4x3ToWorld(&w, &r, &c);
    EXPECT_TRUE(xVec3Eq(&w, &c, 1e-5f));

    xMat4x3RotY(&r, 0.5f);
    EXPECT_TRUE(xVec3Equals(&r.pos, &g_O3));
    // After RotY(0.5) the local at is (sin 0.5, 0, cos 0.5), so a move of 2 puts pos.x at about
    // 0.959. The world move that follows changes y by exactly its distance.
    xMat4x3MoveLocalAt(&r, 2.0f);
    EXPECT_NEAR(r.pos.x, 2.0f * std::sin(0.5f), 1e-6f);
    xMat4x3MoveWorldUp(&r, 3.0f);
    EXPECT_NEAR(r.pos.y, 3.0f, 1e-6f);

    xMat4x3 rm;
    xMat3x3 rot;
    xMat3x3RotX(&rot, 0.4f);
    xMat4x3RMul3x3(&rm, &rot, &m);
    EXPECT_TRUE(xVec3Equals(&rm.pos, &m.pos));
}

TEST_F(xMatTest, RotateVectors)
{
    const xVec3 v = {1, 0, 0};
    xVec3 o;
    xVec3RotateOnAxis(&o, &v, &g_Z3, xHALFPI);
    EXPECT_TRUE(xVec3Eq(&o, &g_Y3, 1e-6f));

    xMat3x3 m;
    xMat3x3Identity(&m);
    // A marker value that shows whether the matrix was written. Equal directions return 1 and
    // write nothing.
    m.right.x = 5.0f;
    EXPECT_EQ(xVec3Rotate(&m, &g_X3, &g_X3, 1.0f), 1);
    EXPECT_EQ(m.right.x, 5.0f); // untouched when aligned

    // The last argument limits the turn: x and y are pi/2 apart, but only 0.5 of that is made.
    // With a limit of 10 further down, the turn stops at the target and does not go past it.
    EXPECT_EQ(xVec3Rotate(&m, &g_X3, &g_Y3, 0.5f), 0);
    xVec3 turned;
    xMat3x3RMulVec(&turned, &m, &g_X3);
    EXPECT_NEAR(turned.x, std::cos(0.5f), 1e-6f);
    EXPECT_NEAR(turned.y, std::sin(0.5f), 1e-6f);
    EXPECT_EQ(xVec3Rotate(&m, &g_X3, &g_Y3, 10.0f), 0);
    xMat3x3RMulVec(&turned, &m, &g_X3);
    EXPECT_TRUE(xVec3Eq(&turned, &g_Y3, 1e-6f));
}

} // namespace
