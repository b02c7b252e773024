// The swept sphere's record, its polygon tests and its box tests.

#include "xCollideSphere.h"
#include "xMat.h"
#include "xSweptSphere.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
void ExpectVec(const xVec3& v, f32 x, f32 y, f32 z, f32 tol = 1e-4f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

xSweptSphere Sweep(xVec3 start, xVec3 end, f32 r)
{
    xSweptSphere s;
    xSweptSpherePrepare(&s, &start, &end, r, 0);
    return s;
}

// A big floor triangle at y = 0 whose front faces +y.
const xVec3 kP{-10, 0, -10}, kQ{10, 0, -10}, kR{-10, 0, 10};

struct TriCase
{
    const char* what;
    xVec3 start, end;
    f32 r;
    bool single, dbl; // hit by the single- and the double-sided test
    f32 dist;
    xCollideSphereHitType type;
    xVec3 contact;
};

TEST(SweptSphereTriangle, Cases)
{
    const TriCase cases[] = {
        {"starts touching the interior",
         {-2, 0.5f, -2},
         {-2, -4.5f, -2},
         1,
         true,
         true,
         0,
         exCOLLIDESPHEREHITTYPE_INTERIOR,
         {-2, 0, -2}},
        {"falls onto the interior",
         {-2, 5, -2},
         {-2, -5, -2},
         1,
         true,
         true,
         4,
         exCOLLIDESPHEREHITTYPE_INTERIOR,
         {-2, 0, -2}},
        {"moves in the plane while overlapping",
         {-2, 0.5f, -2},
         {8, 0.5f, -2},
         1,
         false,
         false,
         0,
         exCOLLIDESPHEREHITTYPE_UNKNOWN,
         {}},
        {"comes from behind",
         {-2, -3, -2},
         {-2, 3, -2},
         1,
         false,
         true,
         2,
         exCOLLIDESPHEREHITTYPE_INTERIOR,
         {-2, 0, -2}},
        {"meets the middle of an edge",
         {0, 3, -10.5f},
         {0, -3, -10.5f},
         1,
         true,
         true,
         3 - std::sqrt(0.75f),
         exCOLLIDESPHEREHITTYPE_EDGE,
         {0, 0, -10}},
        {"passes beside the edge",
         {0, 3, -11.5f},
         {0, -3, -11.5f},
         1,
         false,
         false,
         0,
         exCOLLIDESPHEREHITTYPE_UNKNOWN,
         {}},
        {"meets a corner",
         {-10.5f, 3, -10.5f},
         {-10.5f, -3, -10.5f},
         1,
         true,
         true,
         3 - std::sqrt(0.5f),
         exCOLLIDESPHEREHITTYPE_VERTEX,
         {-10, 0, -10}},
        {"stops short of the plane",
         {-2, 5, -2},
         {-2, 1.5f, -2},
         1,
         false,
         false,
         0,
         exCOLLIDESPHEREHITTYPE_UNKNOWN,
         {}},
    };
    for (const TriCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const xSweptSphere s = Sweep(c.start, c.end, c.r);
        for (bool dbl : {false, true})
        {
            xCollideSphereToPolygonResults res{};
            xPlane plane{};
            const bool hit = dbl ? xSweptSphereToTriangleDoubleSidedUnprocessed(s, kP, kQ, kR, res, plane)
                                 : xSweptSphereToTriangleUnprocessed(s, kP, kQ, kR, res, plane);
            ExpectVec(plane.norm, 0, 1, 0); // the front plane either way
            EXPECT_NEAR(plane.d, 0, 1e-6f);
            ASSERT_EQ(hit, dbl ? c.dbl : c.single) << (dbl ? "double" : "single");
            if (hit)
            {
                EXPECT_NEAR(res.dist, c.dist, 1e-4f);
                EXPECT_EQ(res.type, c.type);
                ExpectVec(res.contact, c.contact.x, c.contact.y, c.contact.z);
            }
        }
    }
}

TEST(SweptSphereTriangle, NearestOfThreeCornersWhateverTheOrder)
{
    // Beyond two edges of a small triangle, with a sphere big enough to
    // reach all three corners: the one nearest the start is met.
    const xVec3 p{0, 0, 0}, q{1, 0, 0}, r{0, 0, 1};
    const xSweptSphere s = Sweep({4, 5, -1}, {4, -5, -1}, 5);
    const xVec3* orders[3][3] = {{&p, &q, &r}, {&q, &r, &p}, {&r, &p, &q}};
    for (const auto& o : orders)
    {
        xCollideSphereToPolygonResults res{};
        xPlane plane{};
        ASSERT_TRUE(xSweptSphereToTriangleUnprocessed(s, *o[0], *o[1], *o[2], res, plane));
        EXPECT_EQ(res.type, exCOLLIDESPHEREHITTYPE_VERTEX);
        ExpectVec(res.contact, 1, 0, 0);
        EXPECT_NEAR(res.dist, 5 - std::sqrt(15.0f), 1e-4f);
    }
}

TEST(SweptSphereTriangle, DegenerateTrianglesNeverHit)
{
    const xSweptSphere s = Sweep({0, 5, 0}, {0, -5, 0}, 1);
    xCollideSphereToPolygonResults res{};
    xPlane plane{};
    EXPECT_FALSE(xSweptSphereToTriangleUnprocessed(s, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, res, plane));
    EXPECT_FALSE(xSweptSphereToTriangleDoubleSidedUnprocessed(s, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, res, plane));
}

TEST(SweptSpherePrimitives, PointsAndSegments)
{
    const xSweptSphere s = Sweep({0, 0, 0}, {10, 0, 0}, 1);
    xCollideSphereToPointResults pr{};
    EXPECT_TRUE(xSweptSphereToPoint(s, {5, 0.6f, 0}, pr));
    EXPECT_NEAR(pr.dist, 4.2f, 1e-4f);
    // Level with the start, beside it, beyond the reach, or overlapping.
    EXPECT_FALSE(xSweptSphereToPoint(s, {0.0005f, 0.5f, 0}, pr));
    EXPECT_FALSE(xSweptSphereToPoint(s, {5, 1.0f, 0}, pr));
    EXPECT_FALSE(xSweptSphereToPoint(s, {11.5f, 0, 0}, pr));
    EXPECT_TRUE(xSweptSphereToPoint(s, {0.5f, 0, 0}, pr));
    EXPECT_EQ(pr.dist, 0.0f);

    // A segment across the path is met in its inside.
    xCollideSphereToLineSegmentResults sr{};
    ASSERT_TRUE(xSweptSphereToLineSement(s, {5, 0.5f, -3}, {0, 0, 1}, 6, sr));
    EXPECT_NEAR(sr.dist, 5 - std::sqrt(0.75f), 1e-4f);
    ExpectVec(sr.contact, 5, 0.5f, 0);
    // A segment along the path is found only through its ends.
    EXPECT_FALSE(xSweptSphereToLineSement(s, {3, 0.5f, 0}, {1, 0, 0}, 4, sr));
    EXPECT_TRUE(xSweptSphereToPoint(s, {3, 0.5f, 0}, pr));
    EXPECT_NEAR(pr.dist, 3 - std::sqrt(0.75f), 1e-4f);
    // The segment's end is not its inside.
    EXPECT_FALSE(xSweptSphereToLineSement(s, {5, 0.5f, 0.5f}, {0, 0, 1}, 6, sr));
}

// ---- boxes

const xBox kBox{{1, 1, 1}, {-1, -1, -1}};

struct BoxCase
{
    const char* what;
    xVec3 start, end;
    f32 r;
    bool hit;
    f32 curdist;
    xVec3 contact;
};

TEST(SweptSphereBox, Cases)
{
    const BoxCase cases[] = {
        {"beyond face 0, sliding along it", {0, 1.2f, 0}, {5, 1.2f, 0}, 0.5f, false, 0, {}},
        {"beyond face 0, barely sinking", {0, 3, 0}, {50000, 2.99f, 0}, 0.5f, false, 0, {}},
        {"0.001 above counts as beyond the face", {0, 1.0f + 0.001f, 0}, {0, -3, 0}, 0.5f, true, 0, {0, 1, 0}},
        {"0.0009 above counts as inside",
         {0, 1.0f + 0.0009f, 0},
         {0, -3, 0},
         0.5f,
         true,
         0,
         {0, 1.0009f * 1.0009f / 1.5009f, 0}},
        // Beyond +x and +y, straight down: moving away from face 2, so
        // face 0 alone is tested and its edge is met.
        {"the edge-side rule", {1.3f, 3, 0}, {1.3f, -3, 0}, 0.5f, true, 1.6f, {1, 1, 0}},
        {"onto a corner", {1.3f, 3, 1.3f}, {1.3f, -3, 1.3f}, 0.5f, true, 2 - std::sqrt(0.25f - 0.18f), {1, 1, 1}},
        {"inside, towards the centre", {0.5f, 0.2f, 0}, {-3, 0.2f, 0}, 0.1f, true, 0, {}},
        {"inside, away from the centre", {0.5f, 0.2f, 0}, {3, 0.2f, 0}, 0.1f, false, 0, {}},
        {"head-on from far", {-10, 0, 0}, {10, 0, 0}, 0.5f, true, 8.5f, {-1, 0, 0}},
    };
    for (const BoxCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        xSweptSphere s = Sweep(c.start, c.end, c.r);
        const f32 before = s.curdist;
        ASSERT_EQ(xSweptSphereToBox(s, kBox), c.hit);
        if (!c.hit)
        {
            EXPECT_EQ(s.curdist, before);
            continue;
        }
        EXPECT_NEAR(s.curdist, c.curdist, 1e-4f);
        if (c.contact.x != 0 || c.contact.y != 0 || c.contact.z != 0)
        {
            ExpectVec(s.worldContact, c.contact.x, c.contact.y, c.contact.z);
        }
    }
}

TEST(SweptSphereBox, InsideStartContactLiesOnTheLineFromTheCentre)
{
    xSweptSphere s = Sweep({0.5f, 0.2f, 0}, {-3, 0.2f, 0}, 0.1f);
    ASSERT_TRUE(xSweptSphereToBox(s, kBox));
    EXPECT_EQ(s.curdist, 0.0f);
    xVec3 c = s.worldContact;
    // Parallel to (0.5, 0.2, 0).
    EXPECT_NEAR(c.x * 0.2f - c.y * 0.5f, 0, 1e-5f);
    EXPECT_NEAR(c.z, 0, 1e-6f);
}

TEST(SweptSphereBox, OrientedBoxesMeasureInTheirSpaceAndAnswerInWorldUnits)
{
    // Stretched by 2 along its at axis only: world z from -2 to 2.
    xMat4x3 m{};
    m.right = {1, 0, 0};
    m.up = {0, 1, 0};
    m.at = {0, 0, 2};
    m.pos = {0, 0, 0};
    xSweptSphere s = Sweep({0, 0, -20}, {0, 0, 20}, 1);
    ASSERT_TRUE(xSweptSphereToOBB(&s, &kBox, &m));
    EXPECT_NEAR(s.curdist, 17, 1e-4f);
    ExpectVec(s.worldContact, 0, 0, -2);
    ExpectVec(s.start, 0, 0, -20);
    ExpectVec(s.dir, 0, 0, 1);
    EXPECT_EQ(s.radius, 1.0f);
    EXPECT_EQ(s.dist, 40.0f);

    // Scaled by 2 on every axis and moved: world x from 8 to 12.
    m.right = {2, 0, 0};
    m.up = {0, 2, 0};
    m.at = {0, 0, 2};
    m.pos = {10, 0, 0};
    xSweptSphere t = Sweep({0, 0, 0}, {20, 0, 0}, 1);
    ASSERT_TRUE(xSweptSphereToOBB(&t, &kBox, &m));
    EXPECT_NEAR(t.curdist, 7, 1e-4f);
    ExpectVec(t.worldContact, 8, 0, 0);
    // A miss leaves curdist in world units.
    xSweptSphere u = Sweep({0, 5, 0}, {20, 5, 0}, 1);
    EXPECT_FALSE(xSweptSphereToOBB(&u, &kBox, &m));
    EXPECT_EQ(u.curdist, 20.0f);
}

// ---- the record

TEST(SweptSphereRecord, ShortSweepsReportNothing)
{
    xSweptSphere s;
    s.detect_initial_penetration = 1;
    const xVec3 p{1, 2, 3};
    xSweptSpherePrepare(&s, &p, &p, 1, 0);
    EXPECT_EQ(s.dist, 0.0f);
    EXPECT_EQ(s.curdist, 0.0f);
    EXPECT_EQ(s.detect_initial_penetration, 1); // kept when too short
    EXPECT_FALSE(xSweptSphereToSphere(s, p, 5));
    EXPECT_FALSE(xSweptSphereToBox(s, kBox));
    xSweptSphereGetResults(s);
    EXPECT_EQ(s.hitIt, 0);

    xSweptSpherePrepare(&s, &p, &p, 1, 0);
    xSweptSphereDetectInitialPenetration(s);
    const xVec3 q{1, 2, 4};
    xSweptSpherePrepare(&s, &p, &q, 1, 0);
    EXPECT_EQ(s.detect_initial_penetration, 0); // preparing a real sweep clears it
}

TEST(SweptSphereRecord, ResultsGiveTheStopPositionNormalAndSlidingTangent)
{
    // Sliding down onto the top of the box at 45 degrees.
    xSweptSphere s = Sweep({-2, 3, 0}, {4, -3, 0}, 0.5f);
    ASSERT_TRUE(xSweptSphereToBox(s, kBox));
    xSweptSphereGetResults(s);
    EXPECT_EQ(s.hitIt, 1);
    ExpectVec(s.worldPos, -0.5f, 1.5f, 0);
    ExpectVec(s.worldNormal, 0, 1, 0);
    ExpectVec(s.worldTangent, 1, 0, 0);

    // Head-on: the tangent is still a unit vector across the normal.
    xSweptSphere h = Sweep({-10, 0, 0}, {10, 0, 0}, 0.5f);
    ASSERT_TRUE(xSweptSphereToBox(h, kBox));
    xSweptSphereGetResults(h);
    ExpectVec(h.worldNormal, -1, 0, 0);
    EXPECT_NEAR(h.worldTangent.length(), 1, 1e-5f);
    EXPECT_NEAR(h.worldTangent.dot(h.worldNormal), 0, 1e-5f);

    // Nothing hit: no result.
    xSweptSphere m = Sweep({-10, 5, 0}, {10, 5, 0}, 0.5f);
    EXPECT_FALSE(xSweptSphereToBox(m, kBox));
    xSweptSphereGetResults(m);
    EXPECT_EQ(m.hitIt, 0);
}

} // namespace
