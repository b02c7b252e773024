// Cubic curves: evaluation of every type and order, the parameter limits,
// arc-length tables and arc-distance lookups, and B-spline interpolation.

#include "HeapRwMemory.h"
#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"
#include "PrintCapture.h"
#include "RwEngine.h"
#include "xMemMgr.h"
#include "xSpline.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
xVec3 V(f32 x, f32 y, f32 z)
{
    xVec3 v;
    v.assign(x, y, z);
    return v;
}

void ExpectNear(const xVec3& a, const xVec3& b, f32 tol, const char* what = "")
{
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

xVec3 Eval(xSpline3* spl, f32 t, u32 order)
{
    xVec3 out = V(-99.0f, -99.0f, -99.0f);
    xSpline3_EvalSeg(spl, t, order, &out);
    return out;
}

struct SplineTest : ::testing::Test
{
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
    }
    void TearDown() override { xMemExit(); }

    // One segment from p0 to p1 with inner control points c1, c2.
    static xSpline3* Bezier(xVec3 p0, xVec3 c1, xVec3 c2, xVec3 p1)
    {
        xVec3 pts[2] = {p0, p1};
        return xSpline3_Bezier(pts, nullptr, 2, 2, &c1, &c2);
    }
};
} // namespace

TEST_F(SplineTest, StraightBezierHasItsChordLengthAndItsMiddleHalfWay)
{
    xSpline3* spl = Bezier(V(0, 0, 0), V(3, 0, 0), V(6, 0, 0), V(9, 0, 0));
    ASSERT_NE(spl, nullptr);
    EXPECT_EQ(spl->type, k_XSPLINE3_BEZIER);
    EXPECT_EQ(spl->N, 1u);
    xSpline3_ArcInit(spl, 20);
    EXPECT_EQ(spl->arcSample, 20u);
    EXPECT_NEAR(xSpline3_ArcTotal(spl), 9.0f, 1e-5f);
    // Entries are cumulative: entry j holds the length up to (j + 1) / 20.
    EXPECT_NEAR(spl->arcLength[0], 9.0f / 20.0f, 1e-5f);
    EXPECT_NEAR(spl->arcLength[9], 9.0f / 2.0f, 1e-5f);

    xVec3 out;
    EXPECT_FLOAT_EQ(xSpline3_EvalArcApprox(spl, 4.5f, 0, &out), 0.5f);
    ExpectNear(out, V(4.5f, 0, 0), 1e-5f);
    // Between table entries the parameter is interpolated by the lengths.
    EXPECT_NEAR(xSpline3_EvalArcApprox(spl, 1.0f, 0, &out), 1.0f / 9.0f, 1e-5f);
    ExpectNear(out, V(1.0f, 0, 0), 1e-4f);
    // Beyond the ends: the end points.
    EXPECT_FLOAT_EQ(xSpline3_EvalArcApprox(spl, 50.0f, 0, &out), 1.0f);
    ExpectNear(out, V(9, 0, 0), 1e-5f);
    EXPECT_FLOAT_EQ(xSpline3_EvalArcApprox(spl, -3.0f, 0, &out), 0.0f);
    ExpectNear(out, V(0, 0, 0), 1e-5f);
    // The derivative along the way: the constant speed along x.
    xSpline3_EvalArcApprox(spl, 2.0f, 1, &out);
    ExpectNear(out, V(9, 0, 0), 1e-4f);
}

TEST_F(SplineTest, OrdersOfACubicAndTheParameterLimits)
{
    const xVec3 p0 = V(0, 0, 0), c1 = V(1, 2, 0), c2 = V(3, 2, 1), p1 = V(4, 0, 0);
    xSpline3* spl = Bezier(p0, c1, c2, p1);
    ExpectNear(Eval(spl, 0.0f, 0), p0, 1e-6f, "start");
    ExpectNear(Eval(spl, 1.0f, 0), p1, 1e-5f, "end");
    // Bezier end tangents: 3 (C1 - P0) and 3 (P1 - C2).
    ExpectNear(Eval(spl, 0.0f, 1), V(3, 6, 0), 1e-5f, "start tangent");
    ExpectNear(Eval(spl, 1.0f, 1), V(3, -6, -3), 1e-5f, "end tangent");
    // The third derivative is constant along the segment; order 4 is zero.
    const xVec3 d3 = Eval(spl, 0.1f, 3);
    ExpectNear(Eval(spl, 0.8f, 3), d3, 1e-5f, "third derivative");
    ExpectNear(d3, V(6 * (-0 + 3 * 1 - 3 * 3 + 4), 6 * (3 * 2 - 3 * 2), 6 * (-3)), 1e-4f, "third derivative value");
    ExpectNear(Eval(spl, 0.5f, 4), V(0, 0, 0), 0.0f, "order 4");
    // The second derivative matches a difference of first derivatives.
    const f32 h = 1e-3f;
    const xVec3 a = Eval(spl, 0.4f - h, 1), b = Eval(spl, 0.4f + h, 1), d2 = Eval(spl, 0.4f, 2);
    ExpectNear(d2, V((b.x - a.x) / (2 * h), (b.y - a.y) / (2 * h), (b.z - a.z) / (2 * h)), 2e-2f, "second derivative");
    // Negative parameters evaluate the start, large ones the end.
    ExpectNear(Eval(spl, -2.0f, 0), p0, 1e-6f, "negative");
    ExpectNear(Eval(spl, 7.5f, 0), p1, 1e-5f, "beyond");

    // Two segments: a parameter of exactly N is segment N - 1 at 1, an
    // integer parameter below it the next segment's start.
    xVec3 pts[3] = {V(0, 0, 0), V(3, 0, 0), V(3, 3, 0)};
    xVec3 in1[2] = {V(1, 0, 0), V(3, 1, 0)};
    xVec3 in2[2] = {V(2, 0, 0), V(3, 2, 0)};
    xSpline3* two = xSpline3_Bezier(pts, nullptr, 3, 3, in1, in2);
    ExpectNear(Eval(two, 2.0f, 0), pts[2], 1e-5f, "t = N");
    ExpectNear(Eval(two, 1.0f, 0), pts[1], 1e-5f, "t = 1");
    ExpectNear(Eval(two, 1.5f, 0), V(3, 1.5f, 0), 1e-5f, "second segment");
    ExpectNear(Eval(two, 2.0f, 1), V(0, 3, 0), 1e-5f, "tangent at the end");
}

TEST_F(SplineTest, HermiteCoefficientAndUnknownTypes)
{
    xVec3 pts[2] = {V(1, 0, 0), V(5, 2, 0)};
    xSpline3* herm = AllocSpline3(pts, nullptr, 2, 2, 0, k_XSPLINE3_HERMITE);
    xVec3 tangents[2] = {V(0, 4, 0), V(2, 0, 1)};
    herm->p12 = tangents;
    ExpectNear(Eval(herm, 0.0f, 0), pts[0], 1e-6f, "hermite start");
    ExpectNear(Eval(herm, 1.0f, 0), pts[1], 1e-5f, "hermite end");
    ExpectNear(Eval(herm, 0.0f, 1), tangents[0], 1e-5f, "hermite start tangent");
    ExpectNear(Eval(herm, 1.0f, 1), tangents[1], 1e-5f, "hermite end tangent");

    // Coefficient form: x = t^3, y = 2t + 1, z = 3.
    xSpline3* coef = AllocSpline3(pts, nullptr, 2, 2, 0, k_XSPLINE3_COEF);
    xCoef3 c = {{{1, 0, 0, 0}}, {{0, 0, 2, 1}}, {{0, 0, 0, 3}}};
    coef->coef = &c;
    ExpectNear(Eval(coef, 0.5f, 0), V(0.125f, 2.0f, 3.0f), 1e-6f, "coefficients");
    ExpectNear(Eval(coef, 0.5f, 1), V(0.75f, 2.0f, 0.0f), 1e-6f, "coefficient derivative");

    // Types 0 and 5 write nothing.
    for (u16 type : {u16(0), u16(5)})
    {
        xSpline3* none = AllocSpline3(pts, nullptr, 2, 2, 0, type);
        ExpectNear(Eval(none, 0.5f, 0), V(-99, -99, -99), 0.0f, "unknown type");
    }
}

TEST_F(SplineTest, ConstructionCopiesAndTablesGrowOnlyWhenNeeded)
{
    xVec3 pts[3] = {V(0, 0, 0), V(1, 0, 0), V(2, 0, 0)};
    f32 times[3] = {0.0f, 0.5f, 1.0f};
    xSpline3* spl = AllocSpline3(pts, times, 3, 6, 7, k_XSPLINE3_BEZIER);
    ASSERT_NE(spl, nullptr);
    EXPECT_EQ(spl->N, 2u);
    EXPECT_EQ(spl->allocN, 5u);
    EXPECT_EQ(spl->flags, 7);
    EXPECT_NE(spl->points, pts);
    EXPECT_EQ(spl->points[2].x, 2.0f);
    ASSERT_NE(spl->time, nullptr);
    EXPECT_EQ(spl->time[1], 0.5f);
    EXPECT_EQ(spl->p12, nullptr);
    EXPECT_EQ(spl->arcLength, nullptr);
    // A capacity below the count is raised to it; no times, no copy.
    xSpline3* small = AllocSpline3(pts, nullptr, 3, 1, 0, k_XSPLINE3_BEZIER);
    EXPECT_EQ(small->allocN, 2u);
    EXPECT_EQ(small->time, nullptr);
    // No control arrays: the inner control points stay 0.
    xSpline3* bare = xSpline3_Bezier(pts, nullptr, 3, 3, nullptr, nullptr);
    ASSERT_NE(bare->p12, nullptr);
    for (u32 i = 0; i < 4; i++)
    {
        ExpectNear(bare->p12[i], V(0, 0, 0), 0.0f, "bare control point");
    }

    // Zero samples behave as one; the table is then rebuilt in place while
    // it is large enough, and replaced when it is not.
    xSpline3* line = Bezier(V(0, 0, 0), V(1, 0, 0), V(2, 0, 0), V(3, 0, 0));
    xSpline3_ArcInit(line, 0);
    EXPECT_EQ(line->arcSample, 1u);
    ASSERT_NE(line->arcLength, nullptr);
    EXPECT_NEAR(xSpline3_ArcTotal(line), 3.0f, 1e-5f);
    xVec3 out;
    EXPECT_NEAR(xSpline3_EvalArcApprox(line, 1.5f, 0, &out), 0.5f, 1e-5f);
    const f32* one = line->arcLength;
    xSpline3_ArcInit(line, 8);
    EXPECT_NE(line->arcLength, one);
    const f32* eight = line->arcLength;
    xSpline3_ArcInit(line, 4);
    EXPECT_EQ(line->arcLength, eight);
    EXPECT_EQ(line->arcSample, 4u);
    EXPECT_NEAR(line->arcLength[3], 3.0f, 1e-5f);
    // Update rebuilds the table with its sample count.
    line->points[1] = V(6, 0, 0);
    xSpline3_Update(line);
    EXPECT_EQ(line->arcSample, 4u);
    EXPECT_NEAR(xSpline3_ArcTotal(line), 6.0f, 1e-3f);
}

TEST_F(SplineTest, NoTableMeansParametersAndTheTotalIsReported)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xSpline3* spl = Bezier(V(0, 0, 0), V(1, 0, 0), V(2, 0, 0), V(3, 0, 0));
    xVec3 out;
    // The distance is taken as the parameter.
    EXPECT_EQ(xSpline3_EvalArcApprox(spl, 0.25f, 0, &out), 0.25f);
    ExpectNear(out, V(0.75f, 0, 0), 1e-6f);
    f32 total = -1.0f;
    const std::string printed = CapturePrinted([&] { total = xSpline3_ArcTotal(spl); });
    EXPECT_EQ(total, 0.0f);
    EXPECT_NE(printed.find("spl->arcLength && spl->arcSample"), std::string::npos) << printed;
}

namespace
{
struct BsplineTest : SplineTest
{
    void SetUp() override
    {
        SplineTest::SetUp();
        const RwMemoryFunctions f = HeapRwMemory::Functions();
        ASSERT_TRUE(RwEngineInit(&f, rwENGINEINITNOFREELISTS, 1048576));
    }
    void TearDown() override
    {
        RwEngineTerm();
        SplineTest::TearDown();
    }

    // A B-spline through `pts` with clamped uniform knots, knot[i + 3] = i.
    std::vector<f32> knots;
    std::vector<xVec3> ctrl;
    xSpline3* Make(std::vector<xVec3> pts)
    {
        const u32 n = u32(pts.size()) - 1;
        xSpline3* spl = AllocSpline3(pts.data(), nullptr, n + 1, n + 1, 0, k_XSPLINE3_BSPLINE);
        knots.assign(n + 7, 0.0f);
        for (u32 i = 0; i < n + 7; i++)
        {
            knots[i] = f32(i < 3 ? 0 : (i > n + 3 ? n : i - 3));
        }
        ctrl.assign(n + 3, V(0, 0, 0));
        spl->knot = knots.data();
        spl->bctrl = ctrl.data();
        xSpline3_Update(spl);
        return spl;
    }
};
} // namespace

TEST_F(BsplineTest, InterpolatesItsPointsAtTheKnots)
{
    const std::vector<xVec3> pts = {V(0, 0, 0), V(2, 3, 0), V(5, 3, 1), V(6, 0, 2), V(9, -1, 2)};
    xSpline3* spl = Make(pts);
    for (u32 i = 0; i < pts.size(); i++)
    {
        ExpectNear(Eval(spl, f32(i), 0), pts[i], 1e-4f, ("point " + std::to_string(i)).c_str());
    }
    ExpectNear(ctrl[0], ctrl[1], 0.0f, "first control repeated");
    ExpectNear(ctrl[5], ctrl[6], 0.0f, "last control repeated");
    // The parameter is clamped to the knot range.
    ExpectNear(Eval(spl, -1.0f, 0), pts[0], 1e-4f, "below the range");
    ExpectNear(Eval(spl, 40.0f, 0), pts[4], 1e-4f, "above the range");
    // The curve is smooth across an interior knot.
    const xVec3 l = Eval(spl, 2.0f - 1e-4f, 1), r = Eval(spl, 2.0f + 1e-4f, 1);
    ExpectNear(l, r, 2e-2f, "tangent across a knot");
}

TEST_F(BsplineTest, ArcTableAgreesWithTheKnotParameter)
{
    // Points on a line, evenly spaced: the curve is the line.
    xSpline3* spl = Make({V(0, 0, 0), V(1, 0, 0), V(2, 0, 0), V(3, 0, 0)});
    xSpline3_ArcInit(spl, 20);
    EXPECT_NEAR(xSpline3_ArcTotal(spl), 3.0f, 1e-3f);
    xVec3 out;
    const f32 t = xSpline3_EvalArcApprox(spl, 1.7f, 0, &out);
    EXPECT_NEAR(out.x, 1.7f, 1e-2f);
    // Segment-plus-local units equal the knot parameter here.
    ExpectNear(Eval(spl, t, 0), out, 1e-4f, "same point by knot parameter");
}
