/*
 * Checks polynomial pieces and the response curves that interpolate tables of values. The
 * xFuncPiece tests write pieces by hand or through the builders, evaluate them along their next
 * chain, and measure slopes by evaluating derivatives. The xResponseCurve tests load flat tables,
 * each row a time followed by its values, and compare linear and smooth evaluation at and between
 * the nodes. A curve remembers its active node from one evaluation to the next, so the order of
 * calls matters there.
 */
#include "xFuncPoly.h"
#include "xResponseCurve.h"

#include <gtest/gtest.h>

#include <cstring>

#include <cmath>

namespace
{

// Gets the slope by evaluating the derivative piece at x. The derivative keeps the end of f, so x
// must not lie beyond that end, where evaluation gives 0.
f32 Slope(xFuncPiece* f, f32 x)
{
    xFuncPiece d = {};
    xFuncPiece_Derivative(&d, f);
    return xFuncPiece_Eval(&d, x, nullptr);
}

TEST(xFuncPiece, EvalWalksTheChain)
{
    // Coefficients run from the constant term upwards: a is x up to 2, and b is the constant 10 up
    // to 4.
    xFuncPiece b = {{10, 0, 0, 0, 0}, 4, 0, nullptr};
    xFuncPiece a = {{0, 1, 0, 0, 0}, 2, 1, &b};
    xFuncPiece* piece = nullptr;
    EXPECT_EQ(xFuncPiece_Eval(&a, 2.0f, &piece), 2.0f);
    EXPECT_EQ(piece, &a);
    EXPECT_EQ(xFuncPiece_Eval(&a, 2.000005f, &piece), 2.000005f); // within tolerance
    EXPECT_EQ(piece, &a);
    EXPECT_EQ(xFuncPiece_Eval(&a, 3.0f, &piece), 10.0f);
    EXPECT_EQ(piece, &b);
    piece = &a;
    // Past the end of the last piece the value is 0 and the piece pointer is set to null.
    EXPECT_EQ(xFuncPiece_Eval(&a, 5.0f, &piece), 0.0f);
    EXPECT_EQ(piece, nullptr);
}

TEST(xFuncPiece, BuildersHitEndValuesAndSlopes)
{
    xFuncPiece f = {};
    // The line runs from (2, 10) to (4, 20), so halfway at 3 it gives 15.
    xFuncPiece_EndPoints(&f, 2, 4, 10, 20);
    EXPECT_NEAR(xFuncPiece_Eval(&f, 3.0f, nullptr), 15.0f, 1e-5f);
    EXPECT_EQ(f.end, 4.0f);
    EXPECT_EQ(f.order, 1);

    struct Case
    {
        f32 pi, pf, vi, vf, si, sf;
    };
    // Most rows start away from zero, so a builder that took its slopes at x = 0 instead of at pi
    // would fail.
    const Case cases[] = {{0, 1, 0, 1, 0, 0}, {2, 5, -1, 3, 2, -0.5f}, {-3, -1, 4, 4, 1, 1}, {1, 1.5f, 0, 0, -2, 3}};
    for (const Case& c : cases)
    {
        xFuncPiece_EndPointsAndSlopes(&f, c.pi, c.pf, c.vi, c.vf, c.si, c.sf);
        EXPECT_EQ(f.order, 3);
        EXPECT_FLOAT_EQ(f.end, c.pf);
        EXPECT_NEAR(xFuncPiece_Eval(&f, c.pi, nullptr), c.vi, 1e-4f);
        EXPECT_NEAR(xFuncPiece_Eval(&f, c.pf, nullptr), c.vf, 1e-4f);
        EXPECT_NEAR(Slope(&f, c.pi), c.si, 1e-3f);
        EXPECT_NEAR(Slope(&f, c.pf), c.sf, 1e-3f);

        const f32 ai = 1.5f;
        // Fixes value, slope and second derivative at the start but just the value at the end, so
        // the final slope is not checked.
        xFuncPiece_EndPointsAllInitial(&f, c.pi, c.pf, c.vi, c.vf, c.si, ai);
        EXPECT_NEAR(xFuncPiece_Eval(&f, c.pi, nullptr), c.vi, 1e-4f);
        EXPECT_NEAR(xFuncPiece_Eval(&f, c.pf, nullptr), c.vf, 1e-4f);
        EXPECT_NEAR(Slope(&f, c.pi), c.si, 1e-3f);
        xFuncPiece d1 = {}, d2 = {};
        xFuncPiece_Derivative(&d1, &f);
        xFuncPiece_Derivative(&d2, &d1);
        EXPECT_NEAR(xFuncPiece_Eval(&d2, c.pi, nullptr), ai, 1e-3f);
    }
    // The builders leave next alone.
    xFuncPiece other = {};
    f.next = &other;
    xFuncPiece_EndPoints(&f, 0, 1, 0, 1);
    EXPECT_EQ(f.next, &other);
}

TEST(xFuncPiece, DerivativeAndShift)
{
    // Order 0: a zero piece.
    xFuncPiece c = {{7, 0, 0, 0, 0}, 1, 0, nullptr};
    // Filled with other values first, to show that the coefficient and order are overwritten while
    // end stays 9: an order 0 input does not pass its own end on.
    xFuncPiece d = {{1, 1, 1, 1, 1}, 9, 3, nullptr};
    EXPECT_EQ(xFuncPiece_Derivative(&d, &c), nullptr);
    EXPECT_EQ(d.order, 0);
    EXPECT_EQ(d.coef[0], 0.0f);
    EXPECT_EQ(d.end, 9.0f);

    // Chains walk in step; the first unwritten output piece comes back.
    xFuncPiece p = {{1, 2, 3, 4, 5}, 2, 4, nullptr};
    xFuncPiece o2 = {}, o1 = {{}, 0, 0, &o2};
    EXPECT_EQ(xFuncPiece_Derivative(&o1, &p), &o2);
    EXPECT_EQ(o1.order, 3);
    // The term 5x^4 becomes 20x^3, and the order drops from 4 to 3.
    EXPECT_EQ(o1.coef[3], 20.0f);
    EXPECT_EQ(o1.end, 2.0f);

    // Shift: o(x) = f(x + a), in place allowed.
    xFuncPiece s = p;
    xFuncPiece_ShiftPiece(&s, &s, 0.5f);
    // Moving the piece by 0.5 also moves its end, from 2 to 1.5, so it covers the same stretch of
    // the curve.
    EXPECT_EQ(s.end, 1.5f);
    for (f32 x : {-1.0f, 0.0f, 0.3f, 1.0f})
    {
        EXPECT_NEAR(xFuncPiece_Eval(&s, x, nullptr), xFuncPiece_Eval(&p, x + 0.5f, nullptr), 1e-4f);
    }
}

TEST(xResponseCurve, LinearAndSmooth)
{
    // t, value0, value1
    static const f32 table[] = {0, 0, 100, 1, 10, 200, 2, 20, 100, 4, 0, 0};
    xResponseCurve c = {};
    // Two values per node make rows of three floats, and the last argument counts nodes, not
    // floats.
    c.reset(2, table, 4);
    EXPECT_TRUE(c.valid());
    EXPECT_EQ(c.start_t(), 0.0f);
    EXPECT_EQ(c.end_t(), 4.0f);
    EXPECT_EQ(c.get_node(2)[1], 20.0f);

    f32 v[2];
    // Halfway between the first two nodes: 0 to 10 gives 5, and 100 to 200 gives 150.
    c.eval_linear(0.5f, v);
    EXPECT_FLOAT_EQ(v[0], 5.0f);
    EXPECT_FLOAT_EQ(v[1], 150.0f);
    // Time 3 is halfway from node 2 at 2 to node 3 at 4, so 20 to 0 gives 10. Node 2 stays active,
    // which makes the next call search backwards.
    c.eval_linear(3.0f, v);
    EXPECT_EQ(c.active_node, 2u);
    EXPECT_FLOAT_EQ(v[0], 10.0f);
    c.eval_linear(0.0f, v); // searches back
    EXPECT_EQ(c.active_node, 0u);

    // Smooth hits every node with its own values, second value included.
    for (u32 i = 0; i < 4; i++)
    {
        c.eval_smooth(table[i * 3], v);
        EXPECT_NEAR(v[0], table[i * 3 + 1], 1e-4f) << i;
        EXPECT_NEAR(v[1], table[i * 3 + 2], 1e-4f) << i;
    }
    c.eval_smooth(1.5f, v);
    EXPECT_GT(v[0], 10.0f);
    EXPECT_LT(v[0], 20.0f);
}

TEST(xResponseCurve, DegenerateAndTwoNodeCurves)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // Both nodes lie at time 1, a span of zero width. Evaluation has to give the first value, 5,
    // without dividing by that width.
    static const f32 step[] = {1, 5, 1, 9};
    xResponseCurve c = {};
    c.reset(1, step, 2);
    f32 v;
    c.eval_linear(1.0f, &v);
    EXPECT_EQ(v, 5.0f);
    c.eval_smooth(1.0f, &v);
    EXPECT_EQ(v, 5.0f);

    static const f32 three[] = {0, 0, 1, 3, 2, 0};
    c.reset(1, three, 3);
    c.eval_smooth(1.0f, &v);
    EXPECT_NEAR(v, 3.0f, 1e-6f);
    c.eval_smooth(0.0f, &v);
    EXPECT_NEAR(v, 0.0f, 1e-6f);
    c.eval_smooth(2.0f, &v);
    EXPECT_NEAR(v, 0.0f, 1e-6f);

    // Publishing the curve as tweaks moves it onto an editable copy that
    // evaluates the same.
    c.add_tweaks("FX|Curve", nullptr, nullptr, nullptr);
    ASSERT_NE(c.debug, nullptr);
    EXPECT_NE(c.curve, three);
    EXPECT_EQ(std::memcmp(c.curve, three, sizeof(three)), 0);
    c.eval_smooth(1.0f, &v);
    EXPECT_NEAR(v, 3.0f, 1e-6f);
}

} // namespace
