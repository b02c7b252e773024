// B-spline paths: spans, basis values and derivatives, evaluation,
// closest points, advancing by a distance, the length estimate, the bound
// box and the strip drawing.

#include "PrintCapture.h"
#include "RwRenderState.h"
#include "xNurbs.h"

#include <gtest/gtest.h>

#include <cmath>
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

void ExpectNear(const xVec3& a, const xVec3& b, f32 tol, const std::string& what = "")
{
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// A curve record over arrays the test owns, as the asset reader builds it.
struct Curve
{
    std::vector<xVec3> control;
    std::vector<f32> knots;
    xNurbs n = {};

    Curve(s32 degree, std::vector<xVec3> c, std::vector<f32> k) : control(std::move(c)), knots(std::move(k))
    {
        n.degree = degree;
        n.controlMaxIndex = s32(control.size()) - 1;
        n.knotMaxIndex = s32(knots.size()) - 1;
        n.control = control.data();
        n.knot = knots.data();
    }
};

// The line from (0,0,0) to (10,0,0) as a degree-1 curve on [0, 1].
Curve Line()
{
    return Curve(1, {V(0, 0, 0), V(10, 0, 0)}, {0, 0, 1, 1});
}

// A cubic with two interior knots on [0, 3].
Curve Cubic()
{
    return Curve(3, {V(0, 0, 0), V(1, 2, 0), V(3, 3, 1), V(5, 1, 2), V(6, -1, 1), V(8, 0, 0)},
                 {0, 0, 0, 0, 1, 2, 3, 3, 3, 3});
}
} // namespace

TEST(Nurbs, StraightLineEvaluatesAdvancesAndProjects)
{
    Curve c = Line();
    const xNurbs& n = c.n;
    EXPECT_EQ(n.start(), 0.0f);
    EXPECT_EQ(n.end(), 1.0f);
    xVec3 p;
    n.evaluate(0.5f, p);
    ExpectNear(p, V(5, 0, 0), 1e-6f);
    ExpectNear(n.evaluate(0.5f, 1), V(10, 0, 0), 1e-5f, "first derivative");
    // Orders above the degree are zero; clamping keeps u in the range.
    ExpectNear(n.evaluate(0.5f, 2), V(0, 0, 0), 0.0f, "second derivative");
    ExpectNear(n.evaluate(-3.0f, 0), V(0, 0, 0), 1e-6f, "clamped low");
    ExpectNear(n.evaluate(4.0f, 0), V(10, 0, 0), 1e-6f, "clamped high");

    struct
    {
        f32 u, dist;
        bool forward;
        f32 out;
        bool ok;
    } steps[] = {
        {0.5f, 2.0f, true, 0.7f, true},   {0.9f, 2.0f, true, 1.0f, false}, {0.5f, 2.0f, false, 0.3f, true},
        {0.1f, 2.0f, false, 0.0f, false}, {-5.0f, 1.0f, true, 0.1f, true}, {0.5f, -2.0f, true, 0.3f, true},
        {1.0f, 0.0f, true, 1.0f, true},
    };
    for (const auto& s : steps)
    {
        f32 out = -1.0f;
        EXPECT_EQ(n.advance_u(s.u, s.dist, s.forward, out), s.ok) << s.u << " " << s.dist;
        EXPECT_NEAR(out, s.out, 1e-6f) << s.u << " " << s.dist;
    }

    f32 u = -1.0f, dist = -1.0f;
    const xVec3 q = n.project_point(V(5, 3, 0), &u, &dist, 1.0e38f);
    EXPECT_FLOAT_EQ(u, 0.5f);
    EXPECT_FLOAT_EQ(dist, 3.0f);
    ExpectNear(q, V(5, 0, 0), 1e-5f);
    // From a guess, and beyond the end: the end point.
    EXPECT_NEAR(n.project_point(V(3, -1, 0), &u, &dist, 0.9f).x, 3.0f, 1e-4f);
    EXPECT_NEAR(u, 0.3f, 1e-5f);
    ExpectNear(n.project_point(V(14, 3, 0), &u, &dist, 1.0e38f), V(10, 0, 0), 1e-5f, "past the end");
    EXPECT_FLOAT_EQ(u, 1.0f);
    EXPECT_FLOAT_EQ(dist, 5.0f);
}

TEST(Nurbs, LengthEstimateNeverExceedsTheLine)
{
    Curve c = Line();
    for (s32 k : {1, 2, 3, 4, 7, 10, 20, 64})
    {
        const f32 len = c.n.approximate_length(k);
        EXPECT_LE(len, 10.0f + 1e-5f) << k;
        EXPECT_GT(len, 0.0f) << k;
    }
    // Steps that land on the end exactly cover the whole line.
    EXPECT_FLOAT_EQ(c.n.approximate_length(1), 10.0f);
    EXPECT_FLOAT_EQ(c.n.approximate_length(4), 10.0f);
    // A step of 0.1 accumulates to just above 1: the last sample is left out.
    EXPECT_NEAR(c.n.approximate_length(10), 9.0f, 1e-4f);
    // No samples: one step.
    EXPECT_FLOAT_EQ(c.n.approximate_length(0), 10.0f);
}

TEST(Nurbs, SpansBasisAndDerivativesOfACubic)
{
    Curve c = Cubic();
    const xNurbs& n = c.n;
    EXPECT_EQ(n.start(), 0.0f);
    EXPECT_EQ(n.end(), 3.0f);
    struct
    {
        f32 u;
        s32 span;
    } spans[] = {{0.0f, 3}, {0.5f, 3}, {1.0f, 4}, {2.5f, 5}, {3.0f, 5}, {-1.0f, 3}, {9.0f, 5}};
    for (const auto& s : spans)
    {
        EXPECT_EQ(n.find_span(s.u), s.span) << s.u;
    }
    // Clamped ends: the curve starts and ends at its end control points.
    xVec3 p;
    n.evaluate(0.0f, p);
    ExpectNear(p, c.control[0], 1e-6f, "start");
    n.evaluate(3.0f, p);
    ExpectNear(p, c.control[5], 1e-5f, "end");

    for (f32 u : {0.2f, 1.4f, 1.7f, 2.9f})
    {
        const s32 span = n.find_span(u);
        f32 N[5] = {};
        n.find_basis_functions(u, span, N);
        f32 ders[5][5] = {};
        n.find_derivative_basis_functions(u, span, 3, ders);
        f32 sum = 0.0f, dsum = 0.0f;
        for (s32 i = 0; i <= 3; i++)
        {
            sum += N[i];
            dsum += ders[1][i];
            EXPECT_NEAR(ders[0][i], N[i], 1e-6f) << u;
        }
        // Partition of unity, so the derivatives sum to 0.
        EXPECT_NEAR(sum, 1.0f, 1e-5f) << u;
        EXPECT_NEAR(dsum, 0.0f, 1e-4f) << u;
        // Derivatives against differences of the order below.
        const f32 h = 1e-3f;
        for (s32 order = 1; order <= 3; order++)
        {
            const xVec3 a = n.evaluate(u - h, order - 1), b = n.evaluate(u + h, order - 1);
            ExpectNear(n.evaluate(u, order), V((b.x - a.x) / (2 * h), (b.y - a.y) / (2 * h), (b.z - a.z) / (2 * h)),
                       order == 3 ? 0.5f : 2e-2f, "order " + std::to_string(order) + " at " + std::to_string(u));
        }
    }
    ExpectNear(n.evaluate(1.5f, 4), V(0, 0, 0), 0.0f, "order above the degree");

    // A point pushed off the curve along a normal projects back.
    const f32 u0 = 1.3f;
    const xVec3 on = n.evaluate(u0, 0);
    const xVec3 t = n.evaluate(u0, 1);
    xVec3 normal;
    normal.assign(-t.y, t.x, 0.0f);
    normal.normalize();
    xVec3 off = on;
    off.x += 0.3f * normal.x;
    off.y += 0.3f * normal.y;
    f32 u = -1.0f, dist = -1.0f;
    const xVec3 q = n.project_point(off, &u, &dist, 1.0e38f);
    EXPECT_NEAR(u, u0, 2e-3f);
    EXPECT_NEAR(dist, 0.3f, 1e-3f);
    ExpectNear(q, on, 5e-3f, "projected point");

    xBox box;
    n.getBoundBox(box);
    ExpectNear(box.lower, V(0, -1, 0), 0.0f, "box lower");
    ExpectNear(box.upper, V(8, 3, 2), 0.0f, "box upper");
}

TEST(Nurbs, StripVerticesPairUpAlongTheCurve)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Curve c = Line();
    RwRenderStateSet(rwRENDERSTATESRCBLEND, reinterpret_cast<void*>(std::uintptr_t(rwBLENDSRCALPHA)));
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, reinterpret_cast<void*>(std::uintptr_t(rwBLENDINVSRCALPHA)));
    c.n.DrawCrossSection(5, 2.0f);
    ASSERT_EQ(gTotalSectionVerts, 12);
    // The first pair sits on the start point.
    ExpectNear(V(gSectionVerts[0].objVertex.x, gSectionVerts[0].objVertex.y, gSectionVerts[0].objVertex.z), V(0, 0, 0),
               0.0f, "first pair");
    ExpectNear(V(gSectionVerts[1].objVertex.x, gSectionVerts[1].objVertex.y, gSectionVerts[1].objVertex.z), V(0, 0, 0),
               0.0f, "first pair");
    // The next pairs lie across the step (2, 0, 0), half the width to
    // either side: the strip is as wide as asked, not scaled by the step.
    const RwIm3DVertex& a = gSectionVerts[2];
    const RwIm3DVertex& b = gSectionVerts[3];
    ExpectNear(V(a.objVertex.x, a.objVertex.y, a.objVertex.z), V(2, 0, 1), 1e-5f, "left");
    ExpectNear(V(b.objVertex.x, b.objVertex.y, b.objVertex.z), V(2, 0, -1), 1e-5f, "right");
    EXPECT_NEAR(gSectionVerts[11].objVertex.x, 10.0f, 1e-5f);
    EXPECT_EQ(a.objNormal.y, 1.0f);
    EXPECT_EQ(a.color.red, 255);
    EXPECT_EQ(a.color.blue, 128);
    EXPECT_EQ(a.color.alpha, 255);
    EXPECT_EQ(a.u, 0.0f);
    EXPECT_EQ(b.u, 1.0f);
    // The blend modes come back.
    RwUInt32 src = 0, dst = 0;
    RwRenderStateGet(rwRENDERSTATESRCBLEND, &src);
    RwRenderStateGet(rwRENDERSTATEDESTBLEND, &dst);
    EXPECT_EQ(src, u32(rwBLENDSRCALPHA));
    EXPECT_EQ(dst, u32(rwBLENDINVSRCALPHA));

    // A negative count steps by 0.05; twenty single-precision steps add
    // up to just above 1, so 19 pairs follow the first.
    c.n.DrawCrossSection(-1, 2.0f);
    EXPECT_EQ(gTotalSectionVerts, 40);
    EXPECT_NEAR(gSectionVerts[3].objVertex.z - gSectionVerts[2].objVertex.z, -2.0f, 1e-5f) << "fine steps, same width";

    // A long range fills the buffer, reports once and draws what it holds.
    Curve longLine(1, {V(0, 0, 0), V(100, 0, 0)}, {0, 0, 100, 100});
    const std::string out = CapturePrinted([&] {
        longLine.n.DrawCrossSection(-1, 1.0f);
        longLine.n.DrawCrossSection(-1, 1.0f);
    });
    EXPECT_EQ(gTotalSectionVerts, NURBS_DRAW_MAX);
    size_t reports = 0;
    for (size_t at = out.find("Tight rope is too large to draw!?!?"); at != std::string::npos;
         at = out.find("Tight rope is too large to draw!?!?", at + 1))
    {
        reports++;
    }
    EXPECT_EQ(reports, 1u) << out;
}

TEST(Nurbs, ARangeThatIsNotFiniteOrRunsBackwardsIsNotUsed)
{
    // Damaged knots: the walks over the range would never reach its end, so
    // the curve answers as an empty one does.
    const struct
    {
        const char* what;
        std::vector<f32> knots;
    } cases[] = {
        {"infinite end", {0, 0, INFINITY, INFINITY}},
        {"infinite start", {-INFINITY, -INFINITY, 1, 1}},
        {"not a number", {0, 0, NAN, NAN}},
        {"backwards", {0, 2, 1, 1}},
    };
    for (const auto& c : cases)
    {
        Curve curve(1, {V(0, 0, 0), V(10, 0, 0)}, c.knots);
        f32 u = -1.0f, dist = -1.0f;
        ExpectNear(curve.n.project_point(V(5, 3, 0), &u, &dist, 1.0e38f), V(0, 0, 0), 0.0f, c.what);
        EXPECT_EQ(u, 0.0f) << c.what;
        EXPECT_EQ(dist, 0.0f) << c.what;
    }
}
