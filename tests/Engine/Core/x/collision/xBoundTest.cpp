/*
 * Builds bounds of each type (sphere, box, cylinder, oriented box) and checks their upkeep, their
 * conversions, and how they collide with other bounds, rays, points, triangles and models. The
 * fixture's builders return a bound whose centre and quick-cull code are already up to date,
 * because the pair tests may reject on the codes before they look at the shapes. Results come back
 * either as a boolean or in an xCollis record, whose flags word carries both the caller's requests
 * and the hit bits. Many tests therefore fill records with marker values first, to tell a result
 * that was written from one that was left alone. Text printed for unsupported types is captured
 * and compared, in X_DEBUG builds only.
 */
#include "xBound.h"

#include "PrintCapture.h"
#include "xEntDebug.h"
#include "xMat.h"
#include "xMath3.h"
#include "xModel.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Supplies the world setup and the bound builders. The builders are static and return by value, so
// tests share no bounds, only the global state that SetUp prepares.
class BoundTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Quick-cull codes are worked out relative to the world box, so this must run before a
        // builder is called, and bounds made under different world boxes have codes that cannot be
        // compared. The brace order of xBox is upper corner first, then lower.
        xMath3Init();
        const xBox world = {{100, 100, 100}, {-100, -100, -100}};
        xQuickCullInit(&world);
    }

    // No xBoundUpdate is needed here: xBoundFromSphere sets the type, the shape and the code
    // itself.
    static xBound Sphere(xVec3 c, f32 r)
    {
        xBound b = {};
        xBoundFromSphere(b, c, r);
        return b;
    }
    // Takes the lower corner first, the reverse of xBox's own brace order. The centre is left to
    // xBoundUpdate, which derives it from the corners.
    static xBound Box(xVec3 lower, xVec3 upper)
    {
        xBound b = {};
        b.type = k_XBOUNDTYPE_BOX;
        b.box.box.lower = lower;
        b.box.box.upper = upper;
        xBoundUpdate(&b);
        return b;
    }
    // The height h is a half height: the cylinder reaches from center.y - h to center.y + h.
    static xBound Cyl(xVec3 c, f32 r, f32 h)
    {
        xBound b = {};
        b.type = k_XBOUNDTYPE_CYL;
        b.cyl.center = c;
        b.cyl.r = r;
        b.cyl.h = h;
        xBoundUpdate(&b);
        return b;
    }
    // The bound keeps the pointer, not a copy, so the matrix must outlive it. Its centre and code
    // are those of the moment of xBoundUpdate; after moving the matrix, update or rebuild the
    // bound.
    static xBound Obb(xVec3 lower, xVec3 upper, xMat4x3* m)
    {
        xBound b = {};
        b.type = k_XBOUNDTYPE_OBB;
        b.box.box.lower = lower;
        b.box.box.upper = upper;
        b.mat = m;
        xBoundUpdate(&b);
        return b;
    }
};

// The tolerance is absolute and applies to each axis. Passing 0 demands exact equality.
void ExpectVec(const xVec3& v, f32 x, f32 y, f32 z, f32 tol = 1e-4f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// A positive quarter turn carries local +x to world -z and local +z to world +x, so the point (1,
// 1, 1) lands at (1, 1, -1) before the position is added. The expected values of the oriented box
// tests rest on this direction.
xMat4x3 RotY(f32 a, xVec3 pos)
{
    xMat4x3 m = g_I3;
    xMat3x3RotY(&m, a);
    m.pos = pos;
    return m;
}

// Compares the first 8 bytes only; anything xQCData holds after them does not take part.
bool SameCode(const xQCData& a, const xQCData& b)
{
    return std::memcmp(&a, &b, 8) == 0;
}
} // namespace

// ---------------------------------------------------------------------------
// Record upkeep

TEST_F(BoundTest, UpdateRefreshesCentresAndCodes)
{
    xBound box = Box({0, 0, 0}, {2, 4, 6});
    ExpectVec(box.box.center, 1, 2, 3);
    xQCData expect;
    xQuickCullForBox(&expect, &box.box.box);
    // The expected code comes from calling the quick-cull function directly on the same box, so
    // the check holds whatever the encoding is.
    EXPECT_TRUE(SameCode(box.qcd, expect));

    // An off-centre local box under a quarter turn: the centre is the local
    // midpoint carried through the matrix.
    xMat4x3 m = RotY(1.5707964f, {10, 0, 0});
    // The midpoint (1, 1, 1) turns to (1, 1, -1) and moves to (11, 1, -1). A box centred on its
    // local origin would not do here: its centre is the matrix position whether or not the
    // rotation is applied.
    xBound obb = Obb({0, 0, 0}, {2, 2, 2}, &m);
    xVec3 mid = {1, 1, 1};
    xVec3 w;
    xMat4x3ToWorld(&w, &m, &mid);
    ExpectVec(obb.box.center, w.x, w.y, w.z);
    ExpectVec(*xBoundCenter(&obb), w.x, w.y, w.z);
}

#ifdef X_DEBUG
TEST_F(BoundTest, UpdateOfABoundWithoutVolumeKeepsItsCodeAndIsNotCounted)
{
    // Type 0 stands for a bound without a shape. The code is set by hand beforehand, so that an
    // update that wrote to it would show.
    xBound b = {};
    xQuickCullForEverything(&b.qcd);
    const xQCData before = b.qcd;
    // Sets the counter back to zero, so that the counts below belong to this test alone.
    xQuickCullDebugUpdate();
    xBoundUpdate(&b);
    EXPECT_TRUE(SameCode(b.qcd, before));
    EXPECT_EQ(dbg_regs, 0);

    // Building the sphere and then updating it must count once in total, although both calls leave
    // a valid code.
    xBound s = Sphere({1, 2, 3}, 1);
    xBoundUpdate(&s);
    EXPECT_EQ(dbg_regs, 1);
}
#endif

TEST_F(BoundTest, FromSphereSetsTypeShapeAndCode)
{
    xBound b = {};
    const xSphere s = {{50, 0, 0}, 2};
    xBoundFromSphere(b, s);
    EXPECT_EQ(b.type, k_XBOUNDTYPE_SPHERE);
    ExpectVec(b.sph.center, 50, 0, 0);
    EXPECT_EQ(b.sph.r, 2);
    xQCData expect;
    xQuickCullForSphere(&expect, &s);
    EXPECT_TRUE(SameCode(b.qcd, expect));
}

// ---------------------------------------------------------------------------
// Conversions

TEST_F(BoundTest, ConversionsPerType)
{
    const xBound sph = Sphere({1, 2, 3}, 2);
    const xBound box = Box({0, 0, 0}, {2, 4, 6});
    const xBound cyl = Cyl({1, 1, 1}, 2, 3);
    xMat4x3 m = g_I3;
    // Doubling the right row doubles the half extent on x from 1 to 2. With the position at x = 10
    // the oriented box covers x 8 to 12, while y and z keep their half extents of 2 and 3.
    m.right *= 2.0f;
    m.pos = {10, 0, 0};
    const xBound obb = Obb({-1, -2, -3}, {1, 2, 3}, &m);

    xBox b;
    xBoundGetBox(b, sph);
    ExpectVec(b.lower, -1, 0, 1);
    ExpectVec(b.upper, 3, 4, 5);
    xBoundGetBox(b, box);
    ExpectVec(b.upper, 2, 4, 6);
    xBoundGetBox(b, cyl);
    // Centre y 1 with a half height of 3 gives y -2 to 4; the radius of 2 sets x and z.
    ExpectVec(b.lower, -1, -2, -1);
    ExpectVec(b.upper, 3, 4, 3);
    xBoundGetBox(b, obb);
    ExpectVec(b.lower, 8, -2, -3);
    ExpectVec(b.upper, 12, 2, 3);

    xSphere s;
    xBoundGetSphere(s, box);
    ExpectVec(s.center, 1, 2, 3);
    // The enclosing sphere's radius is the half diagonal: half extents 1, 2, 3 give the root of 1
    // + 4 + 9. For the oriented box the scaled half extents 2, 2, 3 are used.
    EXPECT_NEAR(s.r, std::sqrt(14.0f), 1e-4f);
    xBoundGetSphere(s, obb);
    ExpectVec(s.center, 10, 0, 0);
    EXPECT_NEAR(s.r, std::sqrt(4.0f + 4.0f + 9.0f), 1e-4f);

    xCylinder c;
    xBoundGetCylinder(c, sph);
    EXPECT_EQ(c.r, 2);
    // The cylinder around a sphere takes the radius as its half height too.
    EXPECT_EQ(c.h, 2);
    xBoundGetCylinder(c, box);
    ExpectVec(c.center, 1, 2, 3);
    EXPECT_NEAR(c.h, 2, 1e-5f);
    // The radius must reach the box's corners in the xz plane, hence the root of 1 + 9 from the x
    // and z half extents; the y half extent of 2 becomes h. The oriented box gives the root of 4 +
    // 9 in the same way.
    EXPECT_NEAR(c.r, std::sqrt(1.0f + 9.0f), 1e-4f);
    xBoundGetCylinder(c, obb);
    EXPECT_NEAR(c.r, std::sqrt(9.0f + 4.0f), 1e-4f);
    EXPECT_NEAR(c.h, 2, 1e-5f);
    ExpectVec(c.center, 10, 0, 0);

    // A cylinder converts to itself without complaint.
    const std::string out = CapturePrinted([&] { xBoundGetCylinder(c, cyl); });
    EXPECT_TRUE(out.empty()) << out;
    EXPECT_EQ(std::memcmp(&c, &cyl.cyl, sizeof c), 0);
}

TEST_F(BoundTest, UnsupportedConversionsAssertAndLeaveTheOutputAlone)
{
#ifndef X_DEBUG
    // GTEST_SKIP returns from the test body, so the checks of printed text below run only where
    // X_DEBUG is defined.
    GTEST_SKIP() << "development configurations only";
#endif
    const xBound cyl = Cyl({1, 1, 1}, 2, 3);
    // The sevens, and the fives, nines and eights further down, are markers: finding them again
    // after the call proves that the failed conversion wrote nothing. Callers must not take the
    // output for a result in that case.
    xSphere s = {{7, 7, 7}, 7};
    std::string out = CapturePrinted([&] { xBoundGetSphere(s, cyl); });
    EXPECT_NE(out.find("Unsupported bound type."), std::string::npos) << out;
    ExpectVec(s.center, 7, 7, 7);
    EXPECT_EQ(s.r, 7);

    xBound none = {};
    xVec3 v = {5, 5, 5};
    out = CapturePrinted([&] { xBoundGetCenter(&none, &v); });
    EXPECT_NE(out.find("Unsupported type"), std::string::npos) << out;
    ExpectVec(v, 5, 5, 5);

    xBox b = {{9, 9, 9}, {8, 8, 8}};
    // A type number outside the supported ones, as opposed to type 0, must take the same reporting
    // path.
    none.type = 5;
    out = CapturePrinted([&] { xBoundGetBox(b, none); });
    EXPECT_NE(out.find("Unsupported bound type."), std::string::npos) << out;
    ExpectVec(b.upper, 9, 9, 9);

    // The same output variable does change for a supported type, so the unchanged fives above were
    // not a matter of the variable never being written.
    const xBound sph = Sphere({1, 2, 3}, 1);
    xBoundGetCenter(&sph, &v);
    ExpectVec(v, 1, 2, 3);
}

// ---------------------------------------------------------------------------
// Bound against bound

TEST_F(BoundTest, TouchingBoundsHit)
{
    const xBound a = Sphere({0, 0, 0}, 1);
    const xBound b = Sphere({4, 0, 0}, 3);
    EXPECT_TRUE(xBoundHitsBound(a, b));
    xCollis c = {};
    c.flags = k_HIT_CALC_MASK;
    xBoundHitsBound(&a, &b, &c);
    EXPECT_TRUE(c.flags & k_HIT_IT);
    // The centres are 4 apart and b's radius is 3, so b's surface begins 1 from a's centre. The
    // distance is measured from the centre of the first bound, not from its surface.
    EXPECT_FLOAT_EQ(c.dist, 1.0f);

    const xBound boxA = Box({0, 0, 0}, {1, 1, 1});
    // The boxes share only the face x = 1, which counts as a hit; the gap of 0.01 in boxC is
    // enough for a miss.
    const xBound boxB = Box({1, 0, 0}, {2, 1, 1});
    EXPECT_TRUE(xBoundHitsBound(boxA, boxB));
    xCollis d = {};
    xBoundHitsBound(&boxA, &boxB, &d);
    EXPECT_TRUE(d.flags & k_HIT_IT);
    const xBound boxC = Box({1.01f, 0, 0}, {2, 1, 1});
    EXPECT_FALSE(xBoundHitsBound(boxA, boxC));
}

TEST_F(BoundTest, TouchingSpheresHitInBothFormsAndSeparatedOnesMissInBoth)
{
    // Centre distances that are whole numbers: the record form's root and
    // the boolean form's squares must agree on each.
    struct Case
    {
        xVec3 a;
        f32 ra;
        xVec3 b;
        f32 rb;
    };
    const Case cases[] = {
        {{0, 0, 0}, 1, {3, 0, 0}, 2},         // 3 apart
        {{0, 0, 0}, 0.5f, {0, -3, 0}, 2.5f},  // 3 apart, below
        {{0, 0, 0}, 2, {3, 4, 0}, 3},         // 5 apart
        {{1, 2, 3}, 2.5f, {5, 6, 5}, 3.5f},   // 6 apart, off the origin
        {{0, 0, 0}, 1, {2, 3, 6}, 6},         // 7 apart
        {{-4, 0, 0}, 10, {-4, 0, 25}, 15},    // 25 apart
        {{0, 0, 0}, 4.5f, {-6, 6, -3}, 4.5f}, // 9 apart
    };
    for (const Case& k : cases)
    {
        // Guards the table itself: each pair must touch exactly, with no rounding left over, or
        // the comparison of the two forms would prove nothing. New rows need whole-number
        // distances and radii that floats hold exactly.
        const f32 gap = k.a.Distance(k.b) - k.ra - k.rb;
        EXPECT_EQ(gap, 0.0f) << k.b.x << "," << k.b.y << "," << k.b.z;
        // The second pass shrinks a's radius by 0.001 and so opens a gap of that width, which all
        // four forms must report as a miss.
        for (f32 grow : {0.0f, -0.001f})
        {
            const xBound a = Sphere(k.a, k.ra + grow);
            const xBound b = Sphere(k.b, k.rb);
            const bool hits = grow == 0.0f;
            xCollis c = {};
            c.flags = k_HIT_CALC_MASK;
            xBoundHitsBound(&a, &b, &c);
            EXPECT_EQ((c.flags & k_HIT_IT) != 0, hits) << "record form, radius " << k.ra + grow;
            EXPECT_EQ(xBoundHitsBound(a, b), hits) << "boolean form, radius " << k.ra + grow;
            xCollis s = {};
            s.flags = k_HIT_CALC_MASK;
            xSphereHitsBound(&a.sph, &b, &s);
            EXPECT_EQ((s.flags & k_HIT_IT) != 0, hits) << "sphere record form, radius " << k.ra + grow;
            EXPECT_EQ(xSphereHitsBound(a.sph, b), hits) << "sphere boolean form, radius " << k.ra + grow;
            if (hits)
            {
                // Distance minus b's radius leaves a's radius when the two touch: 3 - 2 = 1 in the
                // first row. The penetration must then be exactly zero, hence the tolerance of 0.
                EXPECT_EQ(c.dist, k.ra) << "from a's centre to b's surface";
                ExpectVec(c.depen, 0, 0, 0, 0);
            }
        }
    }
}

#ifdef X_DEBUG
TEST_F(BoundTest, QuickCullRejectionSkipsTheShapeTestAndIsCountedInPairPasses)
{
    xBound a = Sphere({0, 0, 0}, 1);
    xBound b = Sphere({0.5f, 0, 0}, 1); // overlapping shapes...
    b.qcd.xmin = b.qcd.xmax = 100;      // ...under codes that do not overlap
    xCollis c = {};
    // The hit bit is set beforehand, so the rejection has to clear it. The request bits and the
    // distance of 9 must survive, as the shape test that would fill the record never runs.
    c.flags = k_HIT_IT | k_HIT_CALC_MASK;
    c.dist = 9;

    // The counter is global and may already hold a value, so only its change is compared.
    const u32 rejects = xent_nqcrejects;
    xBoundHitsBound(&a, &b, &c);
    EXPECT_EQ(c.flags, k_HIT_CALC_MASK);
    EXPECT_EQ(c.dist, 9);
    EXPECT_EQ(xent_nqcrejects, rejects);

    // Rejections are counted only while this global is set. It is put back to 0 at once, since a
    // value left behind would make later tests count as well.
    xent_entent = 1;
    xBoundHitsBound(&a, &b, &c);
    xent_entent = 0;
    EXPECT_EQ(xent_nqcrejects, rejects + 1);
}
#endif

// The signs of depen and norm show whose view a record holds. For box and sphere it is the
// sphere's in either order; for cylinder and sphere it follows the order of the arguments.
TEST_F(BoundTest, PairDispatchFillsTheRecordFromTheFirstOperandOfThePrimitive)
{
    xMat4x3 m = RotY(0.4f, {0, 0, 0});
    const xBound box = Box({-1, -1, -1}, {1, 1, 1});
    const xBound sph = Sphere({1.5f, 0, 0}, 1);
    const xBound obb = Obb({-1, -1, -1}, {1, 1, 1}, &m);
    const xBound cyl = Cyl({1.5f, 0, 0}, 1, 1);

    // Box a / sphere b: the sphere's contact (the box test is the sphere's).
    xCollis c = {};
    c.flags = k_HIT_CALC_MASK;
    xBoundHitsBound(&box, &sph, &c);
    ASSERT_TRUE(c.flags & k_HIT_IT);
    // The sphere starts at x = 0.5 and the box ends at x = 1, so the overlap is 0.5. Moving the
    // sphere by +0.5 along x separates them, and the swapped call below gives the same sign.
    ExpectVec(c.depen, 0.5f, 0, 0);

    xCollis d = {};
    d.flags = k_HIT_CALC_MASK;
    xBoundHitsBound(&sph, &box, &d);
    ExpectVec(d.depen, 0.5f, 0, 0);

    // Cylinder a / sphere b: the cylinder's view.
    const xBound sph2 = Sphere({3, 0, 0}, 1);
    xCollis e = {};
    e.flags = k_HIT_CALC_NORM | k_HIT_CALC_DEPEN;
    xBoundHitsBound(&cyl, &sph2, &e);
    ASSERT_TRUE(e.flags & k_HIT_IT);
    // The normal points from the second bound towards the first: the cylinder at x = 1.5 lies on
    // the -x side of the sphere at x = 3. Swapping the arguments turns the normal round.
    ExpectVec(e.norm, -1, 0, 0);

    // Sphere a / cylinder b.
    xCollis f = {};
    f.flags = k_HIT_CALC_NORM;
    xBoundHitsBound(&sph2, &cyl, &f);
    ASSERT_TRUE(f.flags & k_HIT_IT);
    ExpectVec(f.norm, 1, 0, 0);

    // Box pairs report overlap only; both orders.
    const xBound farBox = Box({5, 5, 5}, {6, 6, 6});
    struct Case
    {
        const xBound* a;
        const xBound* b;
        bool hit;
    };
    const Case cases[] = {
        {&obb, &box, true}, {&box, &obb, true}, {&obb, &obb, true},     {&obb, &sph, true},     {&sph, &obb, true},
        {&box, &cyl, true}, {&obb, &cyl, true}, {&farBox, &obb, false}, {&obb, &farBox, false},
    };
    for (const Case& k : cases)
    {
        xCollis r = {};
        // Starts the hit bit at the opposite of the expected answer, so a pair that left the
        // record alone would fail in both directions.
        r.flags = k.hit ? 0 : k_HIT_IT;
        xBoundHitsBound(k.a, k.b, &r);
        EXPECT_EQ((r.flags & k_HIT_IT) != 0, k.hit) << (int)k.a->type << " vs " << (int)k.b->type;
    }
}

TEST_F(BoundTest, UnsupportedPairsPrintAndLeaveTheRecord)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const xBound cyl = Cyl({0, 0, 0}, 1, 1);
    const xBound box = Box({-1, -1, -1}, {1, 1, 1});
    xCollis c = {};
    c.flags = k_HIT_IT;
    std::string out = CapturePrinted([&] { xBoundHitsBound(&cyl, &box, &c); });
    EXPECT_NE(out.find("xBoundHitsBound: unsupported collision type - bound 3 vs [ANY]"), std::string::npos) << out;
    // The hit bit from before the call is still there, so after an unsupported pair the record
    // says nothing about this pair.
    EXPECT_EQ(c.flags, k_HIT_IT);

    bool hit = true;
    // The boolean form supports fewer pairs than the record form: box against cylinder is a hit in
    // the pair test above, but here the overlapping pair answers false and prints.
    out = CapturePrinted([&] { hit = xBoundHitsBound(box, cyl); });
    EXPECT_FALSE(hit);
    EXPECT_NE(out.find("xBoundHitsBound: unsupported collision type - bound 2 vs bound 3"), std::string::npos) << out;
}

TEST_F(BoundTest, BooleanBoundTestsOnEveryPair)
{
    // Turned by 45 degrees, the box's half diagonal of 1.414 points along x, so its nearest corner
    // is at 3 - 1.414 = 1.586, clear of both the box and the sphere that end at x = 1.
    xMat4x3 m = RotY(0.7853982f, {3, 0, 0});
    const xBound sph = Sphere({0, 0, 0}, 1);
    const xBound box = Box({-1, -1, -1}, {1, 1, 1});
    const xBound obbNear = Obb({-1, -1, -1}, {1, 1, 1}, &m); // corner reaches x = 1.586
    EXPECT_TRUE(xBoundHitsBound(box, obbNear) == false);
    EXPECT_FALSE(xBoundHitsBound(obbNear, box));
    EXPECT_FALSE(xBoundHitsBound(sph, obbNear));
    // The nearest corner moves to 2.3 - 1.414 = 0.886 and now reaches into both. A new bound is
    // built because obbNear shares this matrix but still carries the centre and code of the old
    // position.
    m.pos.x = 2.3f; // corner at 0.886
    xBound obb = Obb({-1, -1, -1}, {1, 1, 1}, &m);
    EXPECT_TRUE(xBoundHitsBound(box, obb));
    EXPECT_TRUE(xBoundHitsBound(obb, box));
    EXPECT_TRUE(xBoundHitsBound(obb, obb));
    EXPECT_TRUE(xBoundHitsBound(sph, obb));
    EXPECT_TRUE(xBoundHitsBound(obb, sph));
    EXPECT_TRUE(xBoundHitsBound(box, sph));

    EXPECT_TRUE(xSphereHitsBound(xVec3{0, 2.9f, 0}, 1, box) == false);
    EXPECT_TRUE(xSphereHitsBound(xVec3{0, 1.9f, 0}, 1, box));
    EXPECT_TRUE(xSphereHitsBound(xSphere{{0.9f, 0, 0}, 0.1f}, obb));
    EXPECT_TRUE(xSphereHitsBound(xSphere{{1.9f, 0, 0}, 0.5f}, sph) == false);

    const xBox ob = {{1, 1, 1}, {-1, -1, -1}};
    EXPECT_TRUE(xOBBHitsBound(ob, m, sph));
    EXPECT_TRUE(xOBBHitsBound(ob, m, box));
    EXPECT_TRUE(xOBBHitsBound(ob, m, obb));
    // The cylinder spans x 2 to 4 and overlaps the oriented box, so the false comes from its type
    // and not from its position.
    const xBound cyl = Cyl({3, 0, 0}, 1, 1);
    EXPECT_FALSE(xOBBHitsBound(ob, m, cyl));
}

// ---------------------------------------------------------------------------
// Rays and points

TEST_F(BoundTest, RayStartingInsideASphereHitsFromInside)
{
    const xBound b = Sphere({0, 0, 0}, 2);
    xRay3 r = {{0.5f, 0, 0}, {1, 0, 0}, 0, 10, XRAY3_USE_MIN | XRAY3_USE_MAX};
    xCollis c = {};
    xRayHitsBound(&r, &b, &c);
    // The origin at x = 0.5 lies within the radius of 2, which adds the inside bit to the hit bit.
    EXPECT_EQ(c.flags & (k_HIT_IT | k_HIT_INSIDE), k_HIT_IT | k_HIT_INSIDE);

    // Missing the sphere clears the hit bit only.
    xRay3 miss = {{0, 5, 0}, {1, 0, 0}, 0, 10, XRAY3_USE_MIN | XRAY3_USE_MAX};
    c.dist = 3;
    xRayHitsBound(&miss, &b, &c);
    // The inside bit is left over from the first ray. When a record is used again, k_HIT_INSIDE
    // means something only together with k_HIT_IT.
    EXPECT_EQ(c.flags, k_HIT_INSIDE);
    EXPECT_EQ(c.dist, 3);
}

TEST_F(BoundTest, RayAgainstBoxAndScaledOrientedBox)
{
    const xBound box = Box({4, -1, -1}, {6, 1, 1});
    xRay3 r = {{0, 0, 0}, {1, 0, 0}, 0, 100, XRAY3_USE_MIN | XRAY3_USE_MAX};
    xCollis c = {};
    xRayHitsBound(&r, &box, &c);
    EXPECT_EQ(c.flags & (k_HIT_IT | k_HIT_INSIDE), k_HIT_IT);
    EXPECT_NEAR(c.dist, 4, 1e-4f);

    // A right row of length 2 makes the unit box twice as long on x.
    xMat4x3 m = g_I3;
    m.right *= 2.0f;
    m.pos = {10, 0, 0};
    const xBound obb = Obb({-1, -1, -1}, {1, 1, 1}, &m);
    xCollis d = {};
    xRayHitsBound(&r, &obb, &d);
    EXPECT_TRUE(d.flags & k_HIT_IT);
    // The distance is in world units: the near face is at 10 - 2 = 8. In the box's own space the
    // origin is at -5 and the face at -1, only 4 apart, so the row's length of 2 has to be allowed
    // for.
    EXPECT_NEAR(d.dist, 8, 1e-4f);

    xIsect isx = {};
    xBoundOBBIsectRay(&obb.box.box, &m, &r, &isx);
    // A penned value of zero or less goes with a hit.
    EXPECT_LE(isx.penned, 0.0f);
    EXPECT_NEAR(isx.dist, 8, 1e-4f);
    EXPECT_EQ(r.max_t, 100); // the caller's ray is not changed
}

TEST_F(BoundTest, RaysAndPointsAgainstCylindersMiss)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // Both the ray's origin and the point are at the cylinder's centre, so by shape they would be
    // inside. The miss depends on the type alone, and it must clear the hit bit set beforehand.
    const xBound cyl = Cyl({0, 0, 0}, 5, 5);
    xRay3 r = {{0, 0, 0}, {1, 0, 0}, 0, 1, XRAY3_USE_MIN | XRAY3_USE_MAX};
    xCollis c = {};
    c.flags = k_HIT_IT;
    xRayHitsBound(&r, &cyl, &c);
    EXPECT_FALSE(c.flags & k_HIT_IT);
    c.flags = k_HIT_IT;
    const xVec3 p = {0, 0, 0};
    xVecHitsBound(&p, &cyl, &c);
    EXPECT_FALSE(c.flags & k_HIT_IT);

    xBound bad = cyl;
    // Unlike a cylinder, a type number outside the known ones is reported with its value.
    bad.type = 7;
    std::string out = CapturePrinted([&] { xRayHitsBound(&r, &bad, &c); });
    EXPECT_NE(out.find("xRayHitsBound: unsupported bound type 7"), std::string::npos) << out;
    out = CapturePrinted([&] { xVecHitsBound(&p, &bad, &c); });
    EXPECT_NE(out.find("xVecHitsBound: unsupported bound type 7"), std::string::npos) << out;
    EXPECT_FALSE(c.flags & k_HIT_IT);
}

TEST_F(BoundTest, PointsAgainstBounds)
{
    xMat4x3 m = RotY(1.5707964f, {10, 0, 0});
    // Local x 0 to 4 becomes world z 0 to -4, and local z -1 to 1 becomes world x 9 to 11.
    const xBound obb = Obb({0, -1, -1}, {4, 1, 1}, &m); // local +x runs along world -z
    struct Case
    {
        xVec3 p;
        bool hit;
    };
    // The point (13, 0, 0) would be inside if the rotation were ignored, and (10, 0, 3) if it went
    // the other way. The last point is local (0.1, 0.9, 0.9), just inside three faces.
    const Case cases[] = {{{10, 0, -3}, true}, {{10, 0, 3}, false}, {{13, 0, 0}, false}, {{10.9f, 0.9f, -0.1f}, true}};
    for (const Case& k : cases)
    {
        xCollis c = {};
        xVecHitsBound(&k.p, &obb, &c);
        EXPECT_EQ((c.flags & k_HIT_IT) != 0, k.hit) << k.p.x << "," << k.p.y << "," << k.p.z;
    }
    const xBound sph = Sphere({0, 0, 0}, 1);
    // Exactly one radius from the centre: a point on the surface counts as a hit.
    const xVec3 on = {0, 1, 0};
    xCollis c = {};
    xVecHitsBound(&on, &sph, &c);
    EXPECT_TRUE(c.flags & k_HIT_IT);
}

// ---------------------------------------------------------------------------
// Oriented box against triangle

TEST_F(BoundTest, OBBAgainstTriangleUsesTheRotatedCentre)
{
    // Local box 0..2 on every axis, turned a quarter about y: it occupies
    // world x 0..2, z -2..0 (the midpoint (1, 1, 1) lands at (1, 1, -1)).
    const xMat4x3 m = RotY(1.5707964f, {0, 0, 0});
    const xBox box = {{2, 2, 2}, {0, 0, 0}};
    // The triangle lies wholly inside the box, so no edge meets a face, yet it must hit.
    const xVec3 inside[3] = {{0.5f, 1, -1.5f}, {1.5f, 1, -1.5f}, {1, 1, -0.5f}};
    // This triangle has its z mirrored: it lies where the box would be without the rotation, so a
    // test that used the local centre as it stands would report a hit.
    const xVec3 unrotated[3] = {{0.5f, 1, 1.5f}, {1.5f, 1, 1.5f}, {1, 1, 0.5f}};
    // All three corners are outside; the edge from x = -5 to 5 runs through the box.
    const xVec3 crossing[3] = {{-5, 1, -1}, {5, 1, -1}, {0, 1, 5}};
    const xVec3 beside[3] = {{3, 0, 0}, {4, 0, 0}, {3, 2, 0}};
    // Within the turned box x + z is at most 2, short of the plane at 3.2. Left unrotated, the box
    // would reach 4 and be cut by it.
    const xVec3 diagonal[3] = {{2.6f, 0, 0.6f}, {2.6f, 2, 0.6f}, {0, 1, 3.2f}}; // plane x + z = 3.2
    EXPECT_TRUE(xOBBHitsTriangle(box, m, inside));
    EXPECT_FALSE(xOBBHitsTriangle(box, m, unrotated));
    EXPECT_TRUE(xOBBHitsTriangle(box, m, crossing));
    EXPECT_FALSE(xOBBHitsTriangle(box, m, beside));
    EXPECT_FALSE(xOBBHitsTriangle(box, m, diagonal));
}

// ---------------------------------------------------------------------------
// Models, small primitives, drawing

TEST_F(BoundTest, ModelTestsTakeSphereBoundsOnly)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xModelInstance model = {};
    xCollis colls[3] = {};
    for (xCollis& c : colls)
    {
        // Markers for both halves of the test: the unsupported box must leave them, and the sphere
        // must overwrite them in all three records, even with an empty model.
        c.flags = k_HIT_IT;
        c.dist = 5;
    }
    const xBound box = Box({-1, -1, -1}, {1, 1, 1});
    const std::string out = CapturePrinted([&] { xBoundHitsModel(&box, &model, colls, 3, 0.5f); });
    EXPECT_NE(out.find("xBoundHitsModel: unsupported collision type - bound 2 vs [ANY]"), std::string::npos) << out;
    EXPECT_EQ(colls[0].flags, k_HIT_IT);
    EXPECT_EQ(colls[2].dist, 5);

    // A sphere bound runs the model test, which starts every record afresh.
    const xBound sph = Sphere({0, 0, 0}, 1);
    xBoundHitsModel(&sph, &model, colls, 3, 0.5f);
    for (const xCollis& c : colls)
    {
        EXPECT_FALSE(c.flags & k_HIT_IT);
        EXPECT_EQ(c.dist, XCOLLIS_DIST_FAR);
    }
}

TEST_F(BoundTest, SphereHitsBoundWithARecord)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xMat4x3 m = g_I3;
    m.pos = {5, 0, 0};
    const xBound obb = Obb({-1, -1, -1}, {1, 1, 1}, &m);
    const xSphere s = {{3.5f, 0, 0}, 1};
    xCollis c = {};
    c.flags = k_HIT_CALC_DEPEN;
    xSphereHitsBound(&s, &obb, &c);
    ASSERT_TRUE(c.flags & k_HIT_IT);
    // The sphere reaches x = 4.5 and the box starts at x = 4, so the sphere has to move by -0.5 to
    // come free.
    ExpectVec(c.depen, -0.5f, 0, 0);

    const xBound sph = Sphere({5, 0, 0}, 1);
    xCollis d = {};
    xSphereHitsBound(&s, &sph, &d);
    EXPECT_TRUE(d.flags & k_HIT_IT);

    // The cylinder overlaps the sphere, but this function has no cylinder case, although
    // xBoundHitsBound fills a record for a sphere bound against a cylinder. The record stays as it
    // was.
    const xBound cyl = Cyl({3, 0, 0}, 1, 1);
    xCollis e = {};
    const std::string out = CapturePrinted([&] { xSphereHitsBound(&s, &cyl, &e); });
    EXPECT_NE(out.find("unsupported collision type - sphere bound vs 3"), std::string::npos) << out;
    EXPECT_EQ(e.flags, 0u);
}

TEST_F(BoundTest, SmallPrimitives)
{
    const xBox a = {{1, 1, 1}, {0, 0, 0}};
    EXPECT_TRUE(xBoxHitsBox(a, xBox{{2, 2, 2}, {1, 1, 1}})); // a shared corner
    EXPECT_FALSE(xBoxHitsBox(a, xBox{{2, 2, 2}, {1, 1, 1.01f}}));

    EXPECT_TRUE(xSphereHitsSphere(xVec3{0, 0, 0}, 1, xVec3{0, 3, 0}, 2));
    EXPECT_FALSE(xSphereHitsSphere(xSphere{{0, 0, 0}, 1}, xSphere{{0, 3.01f, 0}, 2}));

    // The radius is not scaled by the matrix.
    xMat4x3 m = g_I3;
    m.right *= 2.0f;
    // The radius thus counts in the box's local units: 1.25 - 0.3 = 0.95 is within the face at 1.
    // In the next line x = 2.7 becomes 1.35, and 1.35 - 0.3 = 1.05 misses.
    EXPECT_TRUE(xSphereHitsOBB(xVec3{2.5f, 0, 0}, 0.3f, xBox{{1, 1, 1}, {-1, -1, -1}}, m)); // local x 1.25
    EXPECT_FALSE(xSphereHitsOBB(xSphere{{2.7f, 0, 0}, 0.3f}, xBox{{1, 1, 1}, {-1, -1, -1}}, m));
    EXPECT_TRUE(xSphereHitsBox(xSphere{{1.5f, 0.5f, 0.5f}, 0.5f}, a));

    xBox cap;
    // The capsule's ends are not sorted, so each axis takes its own smaller and larger value
    // before the radius is added: x from -3 - 0.5 to 1 + 0.5, y from 2 - 0.5 to 5 + 0.5.
    xBoxFromCapsule(cap, xCapsule{{1, 5, -2}, {-3, 2, 4}, 0.5f});
    ExpectVec(cap.lower, -3.5f, 1.5f, -2.5f);
    ExpectVec(cap.upper, 1.5f, 5.5f, 4.5f);
}

TEST_F(BoundTest, DrawingComplainsOnlyAboutInvalidTypes)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xMat4x3 m = g_I3;
    // One bound of each valid type; drawing them must print nothing, whereas type 0 below is
    // reported.
    const xBound bounds[] = {Sphere({0, 0, 0}, 1), Box({0, 0, 0}, {1, 1, 1}), Cyl({0, 0, 0}, 1, 1),
                             Obb({0, 0, 0}, {1, 1, 1}, &m)};
    const std::string quiet = CapturePrinted([&] {
        for (const xBound& b : bounds)
        {
            xBoundDraw(&b);
        }
    });
    EXPECT_TRUE(quiet.empty()) << quiet;
    xBound none = {};
    const std::string out = CapturePrinted([&] { xBoundDraw(&none); });
    EXPECT_NE(out.find("xBoundDraw: unsupported bound type 0"), std::string::npos) << out;
}
