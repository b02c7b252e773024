/*
 * Checks scalar maths helpers at the inputs where they differ from the standard library: capped
 * roots, clamped inverse trigonometry, angle wrapping and coarse estimates. Tables of cases drive
 * the quadratic solver and the accelerated move, and outputs are often preset to a marker value to
 * show whether they were written. The binomial test changes a global table and has to put it back.
 */
#include "xMath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

namespace
{

TEST(xMath, SquareRootSpecialCases)
{
    // Negative input comes back unchanged. Finite roots above 100000 are capped, so 1e12, whose
    // root is 1e6, gives 100000. NaN also gives the cap, while infinity passes through.
    EXPECT_EQ(xsqrt(-4.0f), -4.0f);
    EXPECT_EQ(xsqrt(0.0f), 0.0f);
    EXPECT_EQ(xsqrt(1e12f), 100000.0f);
    EXPECT_EQ(xsqrt(INFINITY), INFINITY);
    EXPECT_EQ(xsqrt(NAN), 100000.0f);
    // The cap sits at a root of 100000.
    EXPECT_EQ(xsqrt(9.9e9f), std::sqrt(9.9e9f));
    EXPECT_EQ(xsqrt(1e10f), 100000.0f);
    // Exact everywhere else, down to denormals.
    for (f32 x : {1e-40f, 1e-30f, 1e-10f, 0.25f, 2.0f, 3.0f, 1234.5f})
    {
        // Compared without tolerance: an estimate, however close, would fail. 1e-40 is a denormal
        // in f32.
        EXPECT_EQ(xsqrt(x), std::sqrt(x)) << x;
    }
}

TEST(xMath, SquareRootOfEveryPerfectSquareIsExact)
{
    // Every integer square a float holds exactly.
    for (int i = 1; i <= 4096; i++)
    {
        const f32 x = (f32)i * (f32)i;
        ASSERT_EQ(xsqrt(x), (f32)i) << i;
    }
}

TEST(xMath, FastSquareRootCarriesEstimatePrecision)
{
    // The marker 123 proves that the output is written even when the result is 0.
    f32 o = 123.0f;
    xsqrtfast(o, 0.0f);
    EXPECT_EQ(o, 0.0f);
    o = 123.0f;
    xsqrtfast(o, -1.0f); // reported, then 0
    EXPECT_EQ(o, 0.0f);

    for (f32 x : {1e-6f, 0.3f, 2.0f, 17.0f, 1e6f})
    {
        xsqrtfast(o, x);
        // Two estimates of 1/4096 each.
        EXPECT_NEAR(o, std::sqrt(x), std::sqrt(x) * (2.0f / 4096.0f)) << x;
        EXPECT_NEAR(xinvsqrt(x), 1.0f / std::sqrt(x), (1.0f / std::sqrt(x)) / 4096.0f) << x;
    }
    // The estimate is coarse: not the exact root for a value like 2.
    xsqrtfast(o, 2.0f);
    EXPECT_NE(o, std::sqrt(2.0f));
}

TEST(xMath, SinFastPolynomial)
{
    f32 o;
    xsinfast(o, 0.0f);
    EXPECT_EQ(o, 0.0f);
    xsinfast(o, 0.5f);
    EXPECT_NEAR(o, std::sin(0.5f), 1e-4f);
    xsinfast(o, -0.5f);
    EXPECT_NEAR(o, -std::sin(0.5f), 1e-4f);
}

TEST(xMath, ClampedInverseTrig)
{
    EXPECT_EQ(xacos(1.5f), 0.0f);
    EXPECT_FLOAT_EQ(xacos(-2.0f), std::acos(-1.0f));
    EXPECT_FLOAT_EQ(xasin(3.0f), xHALFPI);
    EXPECT_FLOAT_EQ(xasin(-3.0f), -xHALFPI);
    // Results run from 0 to 2pi rather than from -pi to pi, so straight down is 3pi/2.
    EXPECT_FLOAT_EQ(xatan2(-1.0f, 0.0f), x2PI - xHALFPI);
    EXPECT_FLOAT_EQ(xatan2(1.0f, 0.0f), xHALFPI);
}

TEST(xMath, AngleClamps)
{
    EXPECT_FLOAT_EQ(xAngleClamp(-0.5f), x2PI - 0.5f);
    EXPECT_FLOAT_EQ(xAngleClamp(7.0f), 7.0f - x2PI);
    // This one wraps to the signed range around 0, as needed for differences: 4 becomes about
    // -2.28, the shorter way round.
    EXPECT_FLOAT_EQ(xDangleClamp(4.0f), 4.0f - x2PI);
    EXPECT_FLOAT_EQ(xDangleClamp(-4.0f), -4.0f + x2PI);
    EXPECT_FLOAT_EQ(xDangleClamp(1.0f), 1.0f);
    // 13 - 2pi is about 6.72, still more than a full turn. Input has to be within one turn of the
    // range for the result to be in it.
    EXPECT_FLOAT_EQ(xAngleClampFast(13.0f), 13.0f - x2PI); // one step only
    EXPECT_GT(xAngleClampFast(13.0f), x2PI);
    EXPECT_FLOAT_EQ(xAngleClampFast(-1.0f), x2PI - 1.0f);
    EXPECT_EQ(xAngleClampFast(x2PI), 0.0f);

    // A full negative turn gives 2pi and not 0, so callers can't assume the result is below 2pi.
    EXPECT_EQ(xrmod(-x2PI), x2PI);
    EXPECT_EQ(xrmod(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(xrmod(7.0f), 7.0f - x2PI);
    EXPECT_NEAR(xrmod(-1.0f), x2PI - 1.0f, 1e-5f);
}

TEST(xMath, SCurveAndRangeLimit)
{
    EXPECT_EQ(xSCurve(0.0f), 0.0f);
    EXPECT_EQ(xSCurve(0.5f), 0.5f);
    // The upper half is 1 - 2(1 - x)^2, so 0.75 gives 1 - 2 * 0.0625 = 0.875.
    EXPECT_EQ(xSCurve(0.75f), 0.875f);
    EXPECT_EQ(xSCurve(1.0f), 1.0f);

    EXPECT_EQ(range_limit(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(range_limit(-5, 0, 3), 0);
    EXPECT_EQ(range_limit<unsigned char>(7, 2, 9), 7);
}

TEST(xMath, BinomialTable)
{
    // The table is filled here, so this has to come before the first lookup.
    xMathInit();
    EXPECT_EQ(xBinom(0, 0), 1);
    EXPECT_EQ(xBinom(5, 2), 10);
    EXPECT_EQ(xBinom(31, 31), 1);
    EXPECT_EQ(xBinom(31, 15), 300540195);
    EXPECT_EQ(binom_triangle[BINOM_TRIANGLE_SIZE - 1], 1);
    // Outside the table: reported, read guarded.
    EXPECT_EQ(xBinom(32, 0), 0);
    EXPECT_EQ(xBinom(3, 4), 0);
    // Runs once.
    binom_triangle[0] = 7;
    xMathInit();
    EXPECT_EQ(binom_triangle[0], 7);
    binom_triangle[0] = 1;
    xMathExit();
    EXPECT_EQ(xmath_exited, 1);
}

struct QuadCase
{
    f32 a, b, c;
    s32 roots;
    // Roots are expected in ascending order, and x1 is checked when there is at least one.
    f32 x1, x2; // x2 checked when roots == 2
};

TEST(xMath, SolveQuadraticTable)
{
    // The last row has the discriminant 100 - 96 = 4, so the roots are (10 - 2) / 4 = 2 and (10 +
    // 2) / 4 = 3. With a negative a the usual formula yields the larger root first, so the solver
    // must sort them.
    const QuadCase cases[] = {
        {0, 0, 5, 0, 0, 0},    // no equation
        {0, 2, -4, 1, 2, 0},   // linear
        {1, -2, 1, 1, 1, 0},   // double root, x2 untouched
        {-1, 0, 4, 2, -2, 2},  // a < 0: still ordered
        {1, 0, -4, 2, -2, 2},  // a > 0
        {1, 0, 4, 0, 0, 0},    // complex roots
        {2, -10, 12, 2, 2, 3}, // 2(x-2)(x-3)
    };
    for (const QuadCase& q : cases)
    {
        // 99 is no root in the table, so finding it afterwards means the output was left alone.
        f32 x1 = 99.0f;
        f32 x2 = 99.0f;
        const s32 n = xMathSolveQuadratic(q.a, q.b, q.c, &x1, &x2);
        ASSERT_EQ(n, q.roots) << q.a << " " << q.b << " " << q.c;
        if (n >= 1)
        {
            EXPECT_NEAR(x1, q.x1, 1e-5f);
        }
        if (n == 2)
        {
            EXPECT_NEAR(x2, q.x2, 1e-5f);
            EXPECT_LE(x1, x2);
        }
        else
        {
            EXPECT_EQ(x2, 99.0f);
        }
        if (n == 0)
        {
            EXPECT_EQ(x1, 99.0f);
        }
    }
}

struct AccelCase
{
    // The first two lines hold the arguments, the third the expected position and speed after one
    // step.
    f32 x, v, a, dt, end, maxv;
    f32 xOut, vOut;
};

TEST(xMath, AccelMoveTable)
{
    // In the second row stopping takes 5^2 / (2 * 10) = 1.25, more than the gap of 1, so it
    // brakes: v = 5 - 10 = -5 and x = 5 - 5 = 0. In the last row the same braking for 2 seconds
    // would end at 10 - 20 = -10, so it is placed on the target instead.
    const AccelCase cases[] = {
        // From rest toward a far target.
        {0, 0, 10, 0.1f, 100, 5, 0.05f, 1},
        // Target inside the stopping distance: brakes, no step this frame.
        {0, 5, 10, 1, 1, 5, 0, -5},
        // Mirror image: moving toward a negative target.
        {0, 0, 10, 0.1f, -100, 5, -0.05f, -1},
        // Crossing the speed limit: the speed is capped.
        {0, 4.5f, 10, 0.1f, 100, 5, 0.45f + 0.5f * 0.25f / 10, 5},
        // The step would pass the target: arrives and stops.
        {0, 1, 100, 0.5f, 0.1f, 5, 0.1f, 0},
        // Braking hard enough to go back past the start of the gap: arrives.
        {0, 5, 10, 2, 1, 20, 1, 0},
    };
    for (const AccelCase& c : cases)
    {
        f32 x = c.x;
        f32 v = c.v;
        xAccelMove(x, v, c.a, c.dt, c.end, c.maxv);
        EXPECT_NEAR(x, c.xOut, 1e-6f) << c.x << " " << c.v << " -> " << c.end;
        EXPECT_NEAR(v, c.vOut, 1e-6f) << c.x << " " << c.v << " -> " << c.end;
    }
}

TEST(xMath, AccelMoveConvergesAndStops)
{
    f32 x = 0.0f;
    f32 v = 0.0f;
    int frames = 0;
    // Exact comparison is possible because arriving sets the target position and zero speed
    // directly. The frame limit keeps a move that never settles from hanging the test.
    while ((x != 10.0f || v != 0.0f) && frames < 1000)
    {
        xAccelMove(x, v, 20.0f, 1.0f / 60.0f, 10.0f, 8.0f);
        EXPECT_LE(std::fabs(v), 8.0f);
        frames++;
    }
    EXPECT_LT(frames, 1000);
    EXPECT_EQ(x, 10.0f);
}

TEST(xMath, Btoa)
{
    // The trailing blank makes both words five characters long.
    EXPECT_EQ(std::string(xbtoa(1)), "true ");
    EXPECT_EQ(std::string(xbtoa(-3)), "true ");
    EXPECT_EQ(std::string(xbtoa(0)), "false");
}

TEST(xMath, EstimatesHoldTwelveBits)
{
    // Deterministic spread of magnitudes.
    f32 x = 1e-20f;
    while (x < 1e20f)
    {
        // The reference is computed in f64, so its own error is negligible next to the allowed
        // 1/4096.
        const f64 r = 1.0 / x;
        const f64 rs = 1.0 / std::sqrt(static_cast<f64>(x));
        EXPECT_LE(std::fabs(xMathRecipEstimate(x) - r), r / 4096.0) << x;
        EXPECT_LE(std::fabs(xMathRecipSqrtEstimate(x) - rs), rs / 4096.0) << x;
        x *= 1.37f;
    }
    EXPECT_EQ(xMathRecipEstimate(0.0f), INFINITY);
    EXPECT_EQ(xMathRecipSqrtEstimate(0.0f), INFINITY);
    EXPECT_EQ(xMathRecipSqrtEstimate(INFINITY), 0.0f);
    EXPECT_TRUE(std::isnan(xMathRecipSqrtEstimate(-1.0f)));
}

TEST(xMath, InlineMinMaxMatchTheLibraryInOneOrderOrTheOther)
{
    // Called through pointers so that the compiler can neither fold the
    // library's answers nor exchange the operands.
    f32 (*volatile libMin)(f32, f32) = static_cast<f32 (*)(f32, f32)>(std::fmin);
    f32 (*volatile libMax)(f32, f32) = static_cast<f32 (*)(f32, f32)>(std::fmax);
    const f32 values[] = {0.0f,
                          -0.0f,
                          1.0f,
                          -1.0f,
                          1e-45f,
                          -1e-45f,
                          3.5f,
                          INFINITY,
                          -INFINITY,
                          std::bit_cast<f32>(0x7FC00000u),
                          std::bit_cast<f32>(0xFFC00000u),
                          std::bit_cast<f32>(0x7FC12345u)};
    // Bits are compared because == treats 0 and -0 as equal and NaN as unequal to itself. For such
    // pairs the library's answer can depend on the operand order, so either order is accepted.
    auto bits = [](f32 v) { return std::bit_cast<u32>(v); };
    for (f32 x : values)
    {
        for (f32 y : values)
        {
            const u32 mn = bits(xfmin(x, y)), mx = bits(xfmax(x, y));
            EXPECT_TRUE(mn == bits(libMin(x, y)) || mn == bits(libMin(y, x))) << x << " " << y;
            EXPECT_TRUE(mx == bits(libMax(x, y)) || mx == bits(libMax(y, x))) << x << " " << y;
        }
    }
}

} // namespace
