/*
 * Feeds hand-sized spheres, boxes, cylinders and capsules to the ray, point, distance and bounding
 * routines and compares the results with values that can be worked out on paper. The intersection
 * routines write into an xIsect: in the ray tests penned is -1 for a hit and 1 for a miss, while
 * contained is -1 when the ray starts inside the shape. Ray routines also write the range they
 * used back into the ray, so a ray is built anew before the next call. Where a routine must leave
 * a field alone, the test plants a marker such as 42 first and checks that it survives.
 */
#include "PlatformTest_os.h"
#include "iMath3.h"
#include "xBox.h"
#include "xMat.h"
#include "xOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

// Taking references lets a braced list such as {1, 2, 3} be passed directly, which the pointer
// parameters of xVec3Equals would not allow.
bool Same(const xVec3& a, const xVec3& b)
{
    return xVec3Equals(&a, &b);
}

// Flags stay zero, so neither end of the range counts as set by the caller. The odd range values
// make a routine that forgets its defaults visible: a range of 55 to 66 would fail the checks
// below.
xRay3 Ray(xVec3 origin, xVec3 dir)
{
    xRay3 r = {};
    r.origin = origin;
    r.dir = dir;
    r.min_t = 55.0f; // overwritten by the defaults
    r.max_t = 66.0f;
    return r;
}

TEST(iMath3, SphereRayCases)
{
    const xSphere s = {{0, 0, 0}, 1};
    xIsect isx = {};

    // From inside, default range: the exit is reported.
    xRay3 r = Ray({0, 0, 0}, {1, 0, 0});
    // The origin is the sphere's centre, so the surface is met at distance 1. That is exactly the
    // default max_t, so the upper end of the range is inclusive.
    iSphereIsectRay(&s, &r, &isx);
    EXPECT_EQ(r.min_t, 0.0f);
    EXPECT_EQ(r.max_t, 1.0f);
    EXPECT_EQ(isx.penned, -1.0f);
    EXPECT_EQ(isx.contained, -1.0f);
    EXPECT_NEAR(isx.dist, 1.0f, 1e-6f);

    // Hit from outside within range.
    r = Ray({-1.5f, 0, 0}, {1, 0, 0});
    iSphereIsectRay(&s, &r, &isx);
    EXPECT_EQ(isx.penned, -1.0f);
    EXPECT_EQ(isx.contained, 1.0f);
    EXPECT_NEAR(isx.dist, 0.5f, 1e-6f);
    // The vector reported here is the ray's origin relative to the sphere's centre, (-1.5, 0, 0),
    // not a unit normal at the hit point (-1, 0, 0).
    EXPECT_TRUE(xVec3Equals(&isx.norm, &r.origin));

    // Beyond max_t; a caller-set range is kept.
    r = Ray({-5, 0, 0}, {1, 0, 0});
    iSphereIsectRay(&s, &r, &isx);
    EXPECT_EQ(isx.penned, 1.0f);
    // The entry at 4 lies past the default range of 0 to 1, so the result is a miss, yet the
    // distance is still written.
    EXPECT_NEAR(isx.dist, 4.0f, 1e-6f);
    r = Ray({-5, 0, 0}, {1, 0, 0});
    // The flags have to be set along with the values; without them the range would fall back to 0
    // to 1 and the same entry at 4 would be a miss again.
    r.flags = XRAY3_USE_MIN | XRAY3_USE_MAX;
    r.min_t = 0.0f;
    r.max_t = 10.0f;
    iSphereIsectRay(&s, &r, &isx);
    EXPECT_EQ(r.max_t, 10.0f);
    EXPECT_EQ(isx.penned, -1.0f);

    // Sphere behind the ray.
    r = Ray({5, 0, 0}, {1, 0, 0});
    // Both crossings lie at negative distances, -6 and -4, so nothing is in front of the origin.
    iSphereIsectRay(&s, &r, &isx);
    EXPECT_EQ(isx.penned, 1.0f);
    EXPECT_EQ(isx.contained, 1.0f);

    // Miss, and a tangent (one root).
    r = Ray({-5, 2, 0}, {1, 0, 0});
    // The line passes the centre at distance 2 with a radius of 1, so there is no root and no
    // distance to report; the old value has to remain.
    isx.dist = 42.0f;
    iSphereIsectRay(&s, &r, &isx);
    EXPECT_EQ(isx.penned, 1.0f);
    EXPECT_EQ(isx.dist, 42.0f);
    // The line touches the sphere only at (0, 1, 0), half a unit ahead of the origin. A single
    // root counts as a hit.
    r = Ray({-0.5f, 1, 0}, {1, 0, 0});
    iSphereIsectRay(&s, &r, &isx);
    EXPECT_EQ(isx.penned, -1.0f);
    EXPECT_NEAR(isx.dist, 0.5f, 1e-6f);
}

// With a zero direction there is nothing to divide by, so the origin alone decides: 0.2 lies
// inside both shapes and 3 lies outside both. Sphere and box must also agree on the distance they
// give for the inside point.
TEST(iMath3, ZeroLengthRaysArePoints)
{
    const xSphere s = {{0, 0, 0}, 1};
    // The box takes its upper corner first and its lower corner second.
    const xBox b = {{1, 1, 1}, {-1, -1, -1}};
    xIsect si = {}, bi = {};
    xRay3 r = Ray({0.2f, 0, 0}, {0, 0, 0});
    iSphereIsectRay(&s, &r, &si);
    r = Ray({0.2f, 0, 0}, {0, 0, 0});
    iBoxIsectRay(&b, &r, &bi);
    EXPECT_EQ(si.penned, -1.0f);
    EXPECT_EQ(si.contained, -1.0f);
    EXPECT_EQ(bi.penned, -1.0f);
    EXPECT_EQ(si.dist, bi.dist);

    r = Ray({3, 0, 0}, {0, 0, 0});
    iSphereIsectRay(&s, &r, &si);
    r = Ray({3, 0, 0}, {0, 0, 0});
    iBoxIsectRay(&b, &r, &bi);
    EXPECT_EQ(si.penned, 1.0f);
    EXPECT_EQ(bi.penned, 1.0f);
}

TEST(iMath3, RayReportsNonUnitDirection)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // The MATH channel has to let warnings through for the report to be captured; it is set back
    // to ignore once the text is taken.
    xOutEnable("MATH", xOutSevWarn);
    PlatformTest_OSReportCaptureBegin();
    const xSphere s = {{0, 0, 0}, 1};
    xIsect isx = {};
    xRay3 r = Ray({-5, 0, 0}, {10, 0, 0});
    iSphereIsectRay(&s, &r, &isx);
    const std::string out = PlatformTest_OSReportCaptureEnd();
    xOutEnable("MATH", xOutSevIgnore);
    EXPECT_NE(out.find(">>> INVALID:xabs(a - 1) < 1e-3f in iSphereIsectRay in iMath3.cpp("), std::string::npos) << out;
    EXPECT_EQ(isx.penned, -1.0f); // computed anyway
    // The distance is counted in lengths of the direction vector: the surface is 4 units away and
    // the direction is 10 long, giving 0.4. That also places it within the default range of 0 to
    // 1.
    EXPECT_NEAR(isx.dist, 0.4f, 1e-6f);
}

TEST(iMath3, BoxRayCases)
{
    const xBox b = {{1, 1, 1}, {-1, -1, -1}};
    xIsect isx = {};
    xRay3 r = Ray({-3, 0, 0}, {1, 0, 0});
    // Only the upper end is flagged, so the 55 in min_t must still give way to its default;
    // otherwise the entry at 2 would fall below the range.
    r.flags = XRAY3_USE_MAX;
    r.max_t = 10.0f;
    iBoxIsectRay(&b, &r, &isx);
    EXPECT_EQ(isx.penned, -1.0f);
    EXPECT_EQ(isx.contained, 1.0f);
    EXPECT_NEAR(isx.dist, 2.0f, 1e-6f);

    r = Ray({0, 0, 0}, {0, 1, 0});
    iBoxIsectRay(&b, &r, &isx);
    EXPECT_EQ(isx.contained, -1.0f);
    EXPECT_NEAR(isx.dist, 1.0f, 1e-6f);

    r = Ray({-3, 5, 0}, {1, 0, 0});
    isx.dist = 42.0f;
    iBoxIsectRay(&b, &r, &isx);
    EXPECT_EQ(isx.penned, 1.0f);
    EXPECT_EQ(isx.contained, 1.0f);
    EXPECT_EQ(isx.dist, 42.0f);

    // ClipPlane narrows the interval t0 to t1 in place. A zero first argument means the line runs
    // parallel to the plane, and the second then decides: 0 is accepted, 0.5 is rejected. For 2
    // and 1 the crossing is at 1 / 2, which raises t0 to 0.5.
    f32 t0 = -1e38f, t1 = 1e38f;
    EXPECT_TRUE(ClipPlane(0.0f, 0.0f, t0, t1));
    EXPECT_FALSE(ClipPlane(0.0f, 0.5f, t0, t1));
    EXPECT_TRUE(ClipPlane(2.0f, 1.0f, t0, t1));
    EXPECT_EQ(t0, 0.5f);
}

TEST(iMath3, PointTests)
{
    const xSphere s = {{1, 0, 0}, 2};
    xIsect isx = {};
    const xVec3 v = {1, 3, 0};
    iSphereIsectVec(&s, &v, &isx);
    // For a point, penned is a signed distance rather than a plain flag: the point is 3 from the
    // centre and the radius is 2, leaving 1.
    EXPECT_NEAR(isx.penned, 1.0f, 1e-6f);
    EXPECT_NEAR(isx.dist, 3.0f, 1e-6f);

    const xCylinder c = {{0, 0, 0}, 1, 2};
    // This point is at the full radius and the full height at once, so both limits are inclusive;
    // the next point exceeds the height by 0.001 and is out.
    const xVec3 rim = {1, 2, 0};
    iCylinderIsectVec(&c, &rim, &isx);
    EXPECT_EQ(isx.penned, -1.0f);
    const xVec3 above = {0, 2.001f, 0};
    iCylinderIsectVec(&c, &above, &isx);
    EXPECT_EQ(isx.penned, 1.0f);

    const xBox b = {{1, 1, 1}, {0, 0, 0}};
    const xVec3 corner = {1, 1, 1};
    iBoxIsectVec(&b, &corner, &isx);
    EXPECT_EQ(isx.penned, -1.0f);
    const xVec3 out = {1, 1, 1.01f};
    iBoxIsectVec(&b, &out, &isx);
    EXPECT_EQ(isx.penned, 1.0f);
}

// Each axis is classed as below (0), within (1) or above (2), and the region number is 9x + 3y +
// z. One axis outside the box means a face, two an edge and three a corner.
TEST(iMath3, BoxVecDistRegions)
{
    const xBox b = {{1, 1, 1}, {0, 0, 0}};
    xIsect isx = {};
    // The stale region 7 must be replaced by region 0, while the low bits, which are not this
    // routine's, must come through unchanged.
    isx.flags = 0x00000ABCu | (7u << 24);
    const xVec3 belowCorner = {-1, -2, -3};
    iBoxVecDist(&b, &belowCorner, &isx);
    EXPECT_EQ(isx.flags & XISECT_BOX_REGION_MASK, 0u);
    EXPECT_NE(isx.flags & XISECT_BOX_CORNER, 0u);
    EXPECT_EQ(isx.flags & 0xFFFu, 0xABCu); // other bits kept
    // The vector runs from the point to the nearest place on the box, here the corner (0, 0, 0),
    // and keeps its full length of sqrt(14).
    EXPECT_TRUE(Same(isx.norm, {1, 2, 3}));
    EXPECT_NEAR(isx.dist, std::sqrt(14.0f), 1e-5f);

    isx.flags = 0;
    const xVec3 face = {0.5f, 3, 0.5f}; // above on y only: 9 + 6 + 1
    iBoxVecDist(&b, &face, &isx);
    EXPECT_EQ(isx.flags, (16u << 24) | XISECT_BOX_FACE);
    EXPECT_NEAR(isx.dist, 2.0f, 1e-6f);

    isx.flags = 0;
    const xVec3 edge = {2, 0.5f, -1}; // above x, within y, below z: 18 + 3 + 0
    iBoxVecDist(&b, &edge, &isx);
    EXPECT_EQ(isx.flags, (21u << 24) | XISECT_BOX_EDGE);
}

TEST(iMath3, BoxSphereCases)
{
    const xBox b = {{1, 1, 1}, {-1, -1, -1}};
    xIsect isx = {};
    isx.flags = 0x1234;
    isx.dist = 42.0f;
    const xSphere left = {{-5, 0, 0}, 1};
    iBoxIsectSphere(&b, &left, &isx);
    EXPECT_EQ(isx.penned, 1.0f);
    EXPECT_EQ(isx.flags, 0x1234u); // only penned written
    EXPECT_EQ(isx.dist, 42.0f);

    // The sphere reaches beyond the box on each side, yet contained is -1, so it tells whether the
    // sphere's centre is in the box and not whether the whole sphere is.
    const xSphere inside = {{0.5f, 0, 0}, 3};
    iBoxIsectSphere(&b, &inside, &isx);
    EXPECT_EQ(isx.penned, -1.0f);
    EXPECT_EQ(isx.contained, -1.0f);
    EXPECT_NEAR(isx.dist, 0.5f, 1e-6f);

    // On x the sphere spans 0.5 to 2.5 against a box edge at 1. On y and z it spans exactly -1 to
    // 1, which counts as within. The centre is 0.5 from the face, so penned is 0.5 - 1 = -0.5.
    const xSphere touching = {{1.5f, 0, 0}, 1};
    iBoxIsectSphere(&b, &touching, &isx);
    // x: lo inside, hi above -> 4; y and z: both within -> 3.
    EXPECT_EQ(isx.flags & 0xFFFu, 4u | (3u << 4) | (3u << 8));
    EXPECT_NE(isx.flags & XISECT_BOX_FACE, 0u);
    EXPECT_NEAR(isx.penned, -0.5f, 1e-6f);
    EXPECT_EQ(isx.contained, 1.0f);
}

TEST(iMath3, Bounds)
{
    xBox box;
    const xVec3 p = {1, 2, 3};
    iBoxInitBoundVec(&box, &p);
    const xVec3 q = {-1, 5, 0};
    iBoxBoundVec(&box, &box, &q); // output over input
    EXPECT_TRUE(Same(box.upper, {1, 5, 3}));
    EXPECT_TRUE(Same(box.lower, {-1, 2, 0}));

    xSphere s;
    iSphereInitBoundVec(&s, &p);
    // A single point gives a tiny radius rather than zero.
    EXPECT_EQ(s.r, 0.00001f);

    // Growing a sphere to a point outside it.
    const xSphere unit = {{0, 0, 0}, 1};
    const xVec3 far = {3, 0, 0};
    // The new sphere must reach from the old far side at -1 to the point at 3, hence centre 1 and
    // radius 2. A point already inside leaves the radius as it was.
    iSphereBoundVec(&s, &unit, &far);
    EXPECT_NEAR(s.center.x, 1.0f, 1e-6f);
    EXPECT_NEAR(s.r, 2.0f, 1e-6f);
    const xVec3 near = {0.5f, 0, 0};
    iSphereBoundVec(&s, &unit, &near);
    EXPECT_EQ(s.r, 1.0f);

    // Oriented box bounds.
    xMat4x3 m;
    xMat3x3RotY(&m, 0.5f * 3.1415927f);
    // The matrix starts uninitialised and the rotation covers only its 3x3 part, so the position
    // is filled in separately.
    xVec3Init(&m.pos, 10, 0, 0);
    // The local centre is (1, 0, 0) with half sizes of 1, so the radius is sqrt(3). A quarter turn
    // about y takes that centre to (0, 0, -1), and the position moves it to (10, 0, -1).
    const xBox local = {{2, 1, 1}, {0, -1, -1}};
    xSphere bs;
    iSphereInitBoundOBB(&bs, &local, &m);
    EXPECT_NEAR(bs.r, std::sqrt(3.0f), 1e-5f);
    EXPECT_NEAR(bs.center.x, 10.0f, 1e-5f);
    EXPECT_NEAR(bs.center.z, -1.0f, 1e-5f);
}

struct BoundSphereCase
{
    xSphere a, b;
};

// A sphere is enclosed when the distance between centres plus its radius does not exceed the
// result's radius. For the first pair the general rule gives 0.5 * (5 + 1 + 1) = 3.5. The
// concentric pair has a centre distance of zero, where dividing by it would produce NaN.
TEST(iMath3, BoundSphereEnclosesBoth)
{
    const BoundSphereCase cases[] = {
        {{{0, 0, 0}, 1}, {{5, 0, 0}, 1}},       // apart
        {{{0, 0, 0}, 1}, {{0.5f, 0, 0}, 0.2f}}, // b inside a
        {{{0, 0, 0}, 1}, {{0.5f, 0, 0}, 3}},    // b's centre in a, b reaches beyond (and holds a)
        {{{0, 0, 0}, 2}, {{1.5f, 0, 0}, 1}},    // b's centre in a, b pokes out
        {{{0, 0, 0}, 1}, {{0, 0, 0}, 2}},       // concentric, b larger
        {{{0, 0, 0}, 0.5f}, {{3, 0, 0}, 5}},    // a inside b
    };
    for (const BoundSphereCase& c : cases)
    {
        xSphere o;
        iSphereBoundSphere(&o, &c.a, &c.b);
        EXPECT_LE(xVec3Dist(&o.center, &c.a.center) + c.a.r, o.r + 1e-5f);
        EXPECT_LE(xVec3Dist(&o.center, &c.b.center) + c.b.r, o.r + 1e-5f);
        // Never larger than needed: the larger sphere or the sphere of the
        // general rule.
        const f32 general = 0.5f * (xVec3Dist(&c.a.center, &c.b.center) + c.a.r + c.b.r);
        EXPECT_LE(o.r, std::max(std::max(c.a.r, c.b.r), general) + 1e-5f);
        EXPECT_FALSE(std::isnan(o.r));
    }
    // b poking out of a: the enclosing sphere of the general rule.
    xSphere o;
    const xSphere a = {{0, 0, 0}, 2};
    const xSphere b = {{1.5f, 0, 0}, 1};
    // Together the spheres cover -2 to 2.5 on x, so the radius is 4.5 / 2 = 2.25 and the centre is
    // 0.25.
    iSphereBoundSphere(&o, &a, &b);
    EXPECT_NEAR(o.r, 2.25f, 1e-6f);
    EXPECT_NEAR(o.center.x, 0.25f, 1e-6f);
}

TEST(iMath3, BoxBounds)
{
    const xCapsule c = {{0, 0, 0}, {2, -1, 3}, 0.5f};
    xBox b;
    // The bounds are the smaller and larger coordinates of the two end points, pushed out by the
    // radius: on y, -1 - 0.5 = -1.5 and 0 + 0.5 = 0.5.
    xBoxInitBoundCapsule(&b, &c);
    EXPECT_TRUE(Same(b.lower, {-0.5f, -1.5f, -0.5f}));
    EXPECT_TRUE(Same(b.upper, {2.5f, 0.5f, 3.5f}));

    xMat4x3 m;
    // An eighth of a turn about z widens x and y from 1 to sqrt(2) but leaves z alone, so the top
    // is 5 + 1 = 6.
    xMat3x3RotZ(&m, 0.25f * 3.1415927f);
    xVec3Init(&m.pos, 0, 0, 5);
    const xBox local = {{1, 1, 1}, {-1, -1, -1}};
    xBoxInitBoundOBB(&b, &local, &m);
    EXPECT_NEAR(b.upper.x, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(b.lower.y, -std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(b.upper.z, 6.0f, 1e-5f);

    const xBox u1 = {{1, 1, 1}, {0, 0, 0}};
    xBox u2 = {{3, 0.5f, 0.5f}, {2, -1, 0.2f}};
    // The output is also the second input, so the union must not lose a source value by writing
    // too early.
    xBoxUnion(&u2, &u1, &u2);
    EXPECT_TRUE(Same(u2.upper, {3, 1, 1}));
    EXPECT_TRUE(Same(u2.lower, {0, -1, 0}));
    const xVec3 edge = {3, 1, 1};
    EXPECT_TRUE(xPointInBox(&u2, &edge));
}

} // namespace
