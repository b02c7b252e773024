#include "xCollide.h"

#include "PrintCapture.h"
#include "xDebug.h"
#include "xMat.h"
#include "xMath3.h"
#include "xModel.h"

#include <gtest/gtest.h>

namespace
{
class CollideTest : public testing::Test
{
protected:
    void SetUp() override { xMath3Init(); }

    // A record that asks for everything a shape test can give.
    static xCollis Request(u32 extra = 0)
    {
        xCollis c = {};
        c.flags = k_HIT_CALC_MASK | extra;
        return c;
    }
};

void ExpectVec(const xVec3& v, f32 x, f32 y, f32 z, f32 tol = 1e-4f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

xMat4x3 RotY(f32 a, xVec3 pos = {0, 0, 0})
{
    xMat4x3 m = g_I3;
    xMat3x3RotY(&m, a);
    m.pos = pos;
    return m;
}

xMat4x3 Moved(f32 x, f32 y, f32 z)
{
    xMat4x3 m = g_I3;
    m.pos = {x, y, z};
    return m;
}
} // namespace

// ---------------------------------------------------------------------------
// Contact classification

TEST_F(CollideTest, GetCollsIdxClassifiesContactsInAnUprightFrame)
{
    struct Case
    {
        xVec3 tohit;
        u32 flags;
        int expected;
    };
    const Case cases[] = {
        {{1, -1.01f, 0}, 0, k_XCOLLS_IDX_FLOOR},
        {{0, 2, 0.5f}, 0, k_XCOLLS_IDX_CEIL},
        {{1, -1.01f, 0}, k_HIT_NOFLOOR, k_XCOLLS_IDX_LEFT}, // steep, but may not be floor
        {{1, -1.0f, 0}, 0, k_XCOLLS_IDX_LEFT},              // exactly 45 degrees is a wall
        {{1, 0, 1}, 0, k_XCOLLS_IDX_FRONT},                 // tie goes to front
        {{1, 0, -1}, 0, k_XCOLLS_IDX_REAR},                 // tie goes to rear
        {{-1, 0, 1}, 0, k_XCOLLS_IDX_FRONT},
        {{-1, 0, -1}, 0, k_XCOLLS_IDX_REAR},
        {{0, 0, 0}, 0, k_XCOLLS_IDX_REAR},
        {{-2, 0.5f, 1}, 0, k_XCOLLS_IDX_RIGHT},
        {{2, 0, -1}, 0, k_XCOLLS_IDX_LEFT},
        {{0.5f, 0, 3}, 0, k_XCOLLS_IDX_FRONT},
        {{0.5f, 0, -3}, 0, k_XCOLLS_IDX_REAR},
        {{-3, 0, -2.9f}, 0, k_XCOLLS_IDX_RIGHT},
    };
    for (const Case& k : cases)
    {
        xCollis c = {};
        c.flags = k.flags;
        EXPECT_EQ(xCollideGetCollsIdx(&c, &k.tohit, &g_I3), k.expected)
            << k.tohit.x << "," << k.tohit.y << "," << k.tohit.z;
    }
}

TEST_F(CollideTest, GetCollsIdxUsesTheFrameRows)
{
    // Turned a quarter about y: right becomes (0, 0, -1), at (1, 0, 0).
    const xMat4x3 m = RotY(1.5707964f);
    xCollis c = {};
    const xVec3 ahead = m.at;
    const xVec3 rightRow = m.right;
    EXPECT_EQ(xCollideGetCollsIdx(&c, &ahead, &m), k_XCOLLS_IDX_FRONT);
    EXPECT_EQ(xCollideGetCollsIdx(&c, &rightRow, &m), k_XCOLLS_IDX_LEFT);
}

TEST_F(CollideTest, GetCollsIdxReportsATiltedFrameOnceAndStillClassifies)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xMat4x3 m = g_I3;
    xMat3x3RotX(&m, 0.5f); // at and up leave the horizontal plane
    xCollis c = {};
    const xVec3 down = {0, -2, 0};
    int idx = -1;
    const std::string first = CapturePrinted([&] { idx = xCollideGetCollsIdx(&c, &down, &m); });
    EXPECT_EQ(idx, k_XCOLLS_IDX_FLOOR);
    EXPECT_NE(first.find("(xabs(mat->at.y) < 1e-5f) in 'xCollideGetCollsIdx'"), std::string::npos) << first;
    const std::string second = CapturePrinted([&] { xCollideGetCollsIdx(&c, &down, &m); });
    EXPECT_EQ(second.find("mat->at.y"), std::string::npos) << second;
}

TEST_F(CollideTest, GetCollsIdxTreatsAModelWithoutSurfaceAsStandable)
{
    xModelInstance model = {};
    int obj = 0;
    xCollis c = {};
    c.optr = &obj;
    c.mptr = &model;
    const xVec3 down = {0.1f, -1, 0};
    EXPECT_EQ(xCollideGetCollsIdx(&c, &down, &g_I3), k_XCOLLS_IDX_FLOOR);
}

// ---------------------------------------------------------------------------
// Sphere against sphere

TEST_F(CollideTest, TouchingSpheresHitWithNoDepenetration)
{
    // Distance 4 = 1 + 3.
    const xSphere a = {{0, 0, 0}, 1};
    const xSphere b = {{4, 0, 0}, 3};
    xCollis c = Request();
    ASSERT_TRUE(xSphereHitsSphere(&a, &b, &c));
    EXPECT_TRUE(c.flags & k_HIT_IT);
    EXPECT_FALSE(c.flags & k_HIT_INSIDE);
    EXPECT_FLOAT_EQ(c.dist, 1.0f);
    ExpectVec(c.depen, 0, 0, 0);
    ExpectVec(c.tohit, 1, 0, 0);
    ExpectVec(c.hdng, 1, 0, 0);
    ExpectVec(c.norm, -1, 0, 0); // from b's surface toward a
}

TEST_F(CollideTest, OverlappingSpheresPushAAwayFromB)
{
    const xSphere a = {{0, 0, 0}, 1};
    const xSphere b = {{0, 2.5f, 0}, 2};
    xCollis c = Request();
    ASSERT_TRUE(xSphereHitsSphere(&a, &b, &c));
    EXPECT_FALSE(c.flags & k_HIT_INSIDE);
    EXPECT_FLOAT_EQ(c.dist, 0.5f);
    ExpectVec(c.tohit, 0, 0.5f, 0);
    ExpectVec(c.depen, 0, -0.5f, 0);
    ExpectVec(c.norm, 0, -1, 0);
}

TEST_F(CollideTest, SphereCentreInsideTheOtherSetsInside)
{
    const xSphere a = {{0, 0, 0}, 1};
    const xSphere b = {{0.5f, 0, 0}, 2};
    xCollis c = Request();
    ASSERT_TRUE(xSphereHitsSphere(&a, &b, &c));
    EXPECT_TRUE(c.flags & k_HIT_INSIDE);
    EXPECT_FLOAT_EQ(c.dist, -1.5f);
}

TEST_F(CollideTest, SeparatedSpheresClearOnlyTheHitBit)
{
    const xSphere a = {{0, 0, 0}, 1};
    const xSphere b = {{4.01f, 0, 0}, 3};
    xCollis c = Request(k_HIT_IT | k_HIT_NOFLOOR);
    c.dist = 7;
    EXPECT_FALSE(xSphereHitsSphere(&a, &b, &c));
    EXPECT_EQ(c.flags, k_HIT_CALC_MASK | k_HIT_NOFLOOR);
    EXPECT_EQ(c.dist, 7);
}

TEST_F(CollideTest, CoincidentSpheresGiveZeroVectors)
{
    const xSphere a = {{1, 1, 1}, 1};
    xCollis c = Request();
    ASSERT_TRUE(xSphereHitsSphere(&a, &a, &c));
    ExpectVec(c.tohit, 0, 0, 0);
    ExpectVec(c.depen, 0, 0, 0);
    EXPECT_TRUE(c.flags & k_HIT_INSIDE);
}

// ---------------------------------------------------------------------------
// Sphere against boxes

TEST_F(CollideTest, SphereAgainstBoxFillsTheRequestedValues)
{
    const xBox box = {{1, 1, 1}, {-1, -1, -1}};
    const xSphere s = {{1.5f, 0, 0}, 1};
    xCollis c = Request();
    ASSERT_TRUE(xSphereHitsBox(&s, &box, &c));
    EXPECT_FALSE(c.flags & k_HIT_INSIDE);
    EXPECT_FLOAT_EQ(c.dist, 0.5f);
    ExpectVec(c.tohit, -0.5f, 0, 0);
    ExpectVec(c.depen, 0.5f, 0, 0); // away from the box by the overlap
    ExpectVec(c.norm, 1, 0, 0);

    xCollis d = Request();
    ASSERT_TRUE(xBoxHitsSphere(&box, &s, &d));
    EXPECT_EQ(d.flags, c.flags);
    ExpectVec(d.depen, c.depen.x, c.depen.y, c.depen.z);
}

TEST_F(CollideTest, SphereAgainstBoxMissAndInside)
{
    const xBox box = {{1, 1, 1}, {-1, -1, -1}};
    const xSphere far = {{3, 0, 0}, 1};
    xCollis c = Request(k_HIT_IT);
    EXPECT_FALSE(xSphereHitsBox(&far, &box, &c));
    EXPECT_FALSE(c.flags & k_HIT_IT);

    const xSphere in = {{0.5f, 0, 0}, 0.25f};
    ASSERT_TRUE(xSphereHitsBox(&in, &box, &c));
    EXPECT_TRUE(c.flags & k_HIT_INSIDE);

    // A centre at the box's centre: no direction, no push.
    const xSphere mid = {{0, 0, 0}, 0.25f};
    xCollis m = Request();
    ASSERT_TRUE(xSphereHitsBox(&mid, &box, &m));
    ExpectVec(m.depen, 0, 0, 0);
}

TEST_F(CollideTest, SphereAgainstScaledOrientedBox)
{
    // Local box of half size 1, right row stretched to length 2 and the
    // frame turned a quarter about y and moved: the box spans 2 units along
    // the frame's right (world -z).
    const xBox local = {{1, 1, 1}, {-1, -1, -1}};
    xMat4x3 m = RotY(1.5707964f, {10, 0, 0});
    m.right *= 2.0f;

    const xSphere s = {{10, 0, -2.5f}, 1};
    xCollis c = Request();
    ASSERT_TRUE(xSphereHitsOBB_nu(&s, &local, &m, &c));
    EXPECT_NEAR(c.dist, 0.5f, 1e-4f);
    ExpectVec(c.norm, 0, 0, -1); // rotated back to world space
    ExpectVec(c.tohit, 0, 0, 0.5f);
    ExpectVec(c.depen, 0, 0, -0.5f);

    const xSphere beyond = {{10, 0, -3.5f}, 1};
    EXPECT_FALSE(xSphereHitsOBB_nu(&beyond, &local, &m, &c));
    EXPECT_FALSE(c.flags & k_HIT_IT);
}

TEST_F(CollideTest, OrientedBoxWithADegenerateRowCollapsesThatAxis)
{
    const xBox local = {{1, 1, 1}, {-1, -1, -1}};
    xMat4x3 m = g_I3;
    m.right = {0, 0, 0};
    // The row becomes (0, 1, 0) with scale 0: the local x coordinate is
    // then measured along world y against a box of zero width.
    xCollis c = Request();
    const xSphere s = {{0, 0.4f, 0}, 0.5f};
    ASSERT_TRUE(xSphereHitsOBB_nu(&s, &local, &m, &c));
    const xSphere off = {{0, 0.6f, 0}, 0.5f}; // inside the unscaled box
    EXPECT_FALSE(xSphereHitsOBB_nu(&off, &local, &m, &c));
}

TEST_F(CollideTest, BooleanSphereAgainstBox)
{
    const xBox box = {{2, 2, 2}, {0, 0, 0}};
    EXPECT_TRUE(xSphereHitsBox(xVec3{1, 1, 1}, 0.1f, box));
    EXPECT_TRUE(xSphereHitsBox(xVec3{3, 1, 1}, 1.0f, box)); // touching a face
    EXPECT_FALSE(xSphereHitsBox(xVec3{3.01f, 1, 1}, 1.0f, box));
    EXPECT_TRUE(xSphereHitsBox(xVec3{3, 3, 1}, 1.5f, box));  // near an edge: sqrt(2) <= 1.5
    EXPECT_FALSE(xSphereHitsBox(xVec3{3, 3, 3}, 1.5f, box)); // corner: sqrt(3) > 1.5
}

// ---------------------------------------------------------------------------
// Upright cylinders

TEST_F(CollideTest, SphereAgainstCylinderPushesTowardTheCylinder)
{
    const xCylinder cyl = {{0, 0, 0}, 1, 2};
    const xSphere s = {{2.5f, 0, 0}, 2};
    xCollis c = {};
    c.flags = k_HIT_CALC_DIST | k_HIT_CALC_NORM | k_HIT_CALC_TOHIT | k_HIT_CALC_DEPEN;
    ASSERT_TRUE(xSphereHitsVCylinder(&s, &cyl, &c));
    EXPECT_TRUE(c.flags & k_HIT_IT);
    EXPECT_FLOAT_EQ(c.dist, 0.5f);
    ExpectVec(c.norm, 1, 0, 0);
    ExpectVec(c.depen, -0.5f, 0, 0); // norm * -dist: toward the other shape
    ExpectVec(c.tohit, -1.5f, 0, 0);
}

TEST_F(CollideTest, SphereAboveCylinderUsesItsSliceAndTheTopForTohit)
{
    const xCylinder cyl = {{0, 0, 0}, 1, 1};
    const xSphere s = {{1.5f, 1.6f, 0}, 1}; // 0.6 above the top: slice radius 0.8
    xCollis c = {};
    c.flags = k_HIT_CALC_TOHIT;
    ASSERT_TRUE(xSphereHitsVCylinder(&s, &cyl, &c));
    EXPECT_NEAR(c.dist, 0.3f, 1e-4f);
    ExpectVec(c.tohit, -0.5f, 1.0f, 0);

    const xSphere higher = {{1.9f, 1.6f, 0}, 1}; // beyond the slice
    xCollis d = {};
    d.flags = k_HIT_CALC_TOHIT;
    EXPECT_FALSE(xSphereHitsVCylinder(&higher, &cyl, &d));
}

TEST_F(CollideTest, CylinderMissesLeaveTheRecordUntouched)
{
    const xCylinder cyl = {{0, 0, 0}, 1, 1};
    const xSphere above = {{0, 2.5f, 0}, 1};
    const xSphere beside = {{3, 0, 0}, 1};
    xCollis c = Request(k_HIT_IT);
    c.dist = 42;
    const xCollis before = c;
    EXPECT_FALSE(xSphereHitsVCylinder(&above, &cyl, &c));
    EXPECT_FALSE(xSphereHitsVCylinder(&beside, &cyl, &c));
    EXPECT_FALSE(xCylinderHitsSphere(&cyl, &above, &c));
    EXPECT_FALSE(xCylinderHitsSphere(&cyl, &beside, &c));
    EXPECT_EQ(c.flags, before.flags);
    EXPECT_EQ(c.dist, 42);
}

TEST_F(CollideTest, CylinderAgainstSphereSeesItFromTheCylinder)
{
    const xCylinder cyl = {{0, 0, 0}, 1, 2};
    const xSphere s = {{2.5f, 0, 0}, 2};
    xCollis c = {};
    c.flags = k_HIT_CALC_NORM | k_HIT_CALC_TOHIT | k_HIT_CALC_DEPEN;
    ASSERT_TRUE(xCylinderHitsSphere(&cyl, &s, &c));
    EXPECT_FLOAT_EQ(c.dist, 0.5f);
    ExpectVec(c.norm, -1, 0, 0);
    ExpectVec(c.depen, 0.5f, 0, 0);
    ExpectVec(c.tohit, 0.5f, 0, 0); // norm * -(cyl.r - dist)

    // Exactly touching counts without the sphere form's margin.
    const xSphere touching = {{3, 0, 0}, 2};
    xCollis t = {};
    EXPECT_TRUE(xCylinderHitsSphere(&cyl, &touching, &t));
    xCollis u = {};
    EXPECT_FALSE(xSphereHitsVCylinder(&touching, &cyl, &u));
}

TEST_F(CollideTest, CylinderHeadingRequestAssertsButStillHits)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const xCylinder cyl = {{0, 0, 0}, 1, 1};
    const xSphere s = {{1.5f, 0, 0}, 1};
    xCollis c = {};
    c.flags = k_HIT_CALC_HDNG;
    c.hdng = {7, 8, 9};
    bool hit = false;
    const std::string out = CapturePrinted([&] { hit = xSphereHitsVCylinder(&s, &cyl, &c); });
    EXPECT_TRUE(hit);
    EXPECT_TRUE(c.flags & k_HIT_IT);
    ExpectVec(c.hdng, 7, 8, 9);
    EXPECT_NE(out.find("I have no idea what heading is supposed to represent"), std::string::npos) << out;
}

TEST_F(CollideTest, BooleanCylinderAndCircle)
{
    const xVec3 base = {0, 0, 0};
    EXPECT_TRUE(xSphereHitsVCylinder(xVec3{1.5f, 1, 0}, 1, base, 1, 2));
    EXPECT_FALSE(xSphereHitsVCylinder(xVec3{2.1f, 1, 0}, 1, base, 1, 2));
    EXPECT_FALSE(xSphereHitsVCylinder(xVec3{0, -1, 0}, 1, base, 1, 2)); // touching the bottom: within the margin
    EXPECT_TRUE(xSphereHitsVCylinder(xVec3{0, -0.9f, 0}, 1, base, 1, 2));
    EXPECT_TRUE(xSphereHitsVCylinder(xVec3{1.5f, 2.6f, 0}, 1, base, 1, 2)); // slice 0.8 above the top
    EXPECT_FALSE(xSphereHitsVCylinder(xVec3{1.9f, 2.6f, 0}, 1, base, 1, 2));

    const xVec3 cc = {0, 0, 0};
    EXPECT_TRUE(xSphereHitsVCircle(xVec3{1.5f, 0.6f, 0}, 1, cc, 1)); // slice 0.8
    EXPECT_FALSE(xSphereHitsVCircle(xVec3{1.9f, 0.6f, 0}, 1, cc, 1));
    EXPECT_FALSE(xSphereHitsVCircle(xVec3{0, 1.01f, 0}, 1, cc, 1));
}

// ---------------------------------------------------------------------------
// Cones

TEST_F(CollideTest, SphereAgainstTruncatedCone)
{
    // Along +y from radius 2 at the origin to radius 1 at height 4.
    const xVec3 p1 = {0, 0, 0};
    const xVec3 p2 = {0, 4, 0};
    EXPECT_TRUE(xSphereHitsCone(xVec3{1.4f, 2, 0}, 0.1f, p1, 2, p2, 1)); // inside (radius 1.5 there)
    EXPECT_TRUE(xSphereHitsCone(xVec3{1.9f, 2, 0}, 0.5f, p1, 2, p2, 1)); // reaches the side
    EXPECT_FALSE(xSphereHitsCone(xVec3{3, 2, 0}, 0.5f, p1, 2, p2, 1));
    EXPECT_FALSE(xSphereHitsCone(xVec3{0, -0.6f, 0}, 0.5f, p1, 2, p2, 1)); // below the start
    EXPECT_FALSE(xSphereHitsCone(xVec3{0, 4.6f, 0}, 0.5f, p1, 2, p2, 1));  // above the end
    EXPECT_FALSE(xSphereHitsCone(xVec3{1.5f, 4.3f, 0}, 0.5f, p1, 2, p2, 1));
    EXPECT_TRUE(xSphereHitsCone(xVec3{1.2f, 4.2f, 0}, 0.5f, p1, 2, p2, 1)); // near the far rim
    // A steep cone (radius 10 down to 1): a sphere above the far end, within
    // r of its plane and over the end disc but outside the cone's radius at
    // its height, is tested against the slanted side only, and misses.
    EXPECT_FALSE(xSphereHitsCone(xVec3{0.5f, 4.45f, 0}, 0.5f, p1, 10, p2, 1));
    // A centre on the axis has no radial direction.
    EXPECT_TRUE(xSphereHitsCone(xVec3{0, 1, 0}, 0.1f, p1, 2, p2, 1));
}

TEST_F(CollideTest, ZeroLengthConeAsserts)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const xVec3 p = {1, 1, 1};
    bool hit = true;
    const std::string out = CapturePrinted([&] { hit = xSphereHitsCone(xVec3{1, 1, 1}, 1, p, 1, p, 1); });
    EXPECT_FALSE(hit);
    EXPECT_NE(out.find("Zero-length cone not supported"), std::string::npos) << out;
}

// ---------------------------------------------------------------------------
// Oriented boxes

TEST_F(CollideTest, BoxBoxTestOnTheSeparatingAxes)
{
    const xBox unit = {{1, 1, 1}, {-1, -1, -1}};
    struct Case
    {
        const char* what;
        xMat4x3 b;
        bool overlap;
    };
    const Case cases[] = {
        {"face to face", Moved(2, 0, 0), true},
        {"edge to edge", Moved(2, 2, 0), true},
        {"apart", Moved(2.01f, 0, 0), false},
        {"turned 45, corner inside", RotY(0.7853982f, {2.3f, 0, 0}), true},
        {"turned 45, corner short", RotY(0.7853982f, {2.5f, 0, 0}), false},
        {"turned 45 diagonally away", RotY(0.7853982f, {2.2f, 0, 2.2f}), false},
        {"same place", g_I3, true},
    };
    for (const Case& k : cases)
    {
        EXPECT_EQ(Mgc_BoxBoxTest(&unit, &g_I3, &unit, &k.b), k.overlap) << k.what;
        EXPECT_EQ(xOBBHitsOBB(unit, k.b, unit, g_I3), k.overlap) << k.what;
    }

    // Rows carrying scale: a right row of length 3 reaches 3 units.
    xMat4x3 wide = Moved(3.9f, 0, 0);
    wide.right *= 3.0f;
    EXPECT_TRUE(Mgc_BoxBoxTest(&unit, &g_I3, &unit, &wide));
    wide.pos.x = 4.1f;
    EXPECT_FALSE(Mgc_BoxBoxTest(&unit, &g_I3, &unit, &wide));

    // An off-centre local box is placed by its matrix.
    const xBox offset = {{4, 1, 1}, {2, -1, -1}};
    EXPECT_FALSE(Mgc_BoxBoxTest(&unit, &g_I3, &offset, &g_I3));
    // Turned half a turn and moved: the local midpoint (3, 0, 0) lands at
    // x = 1.5, so the box spans 0.5 .. 2.5.
    const xMat4x3 back = RotY(3.1415927f, {4.5f, 0, 0});
    EXPECT_TRUE(Mgc_BoxBoxTest(&unit, &g_I3, &offset, &back));
    const xMat4x3 shifted = Moved(-1, 0, 0); // spans 1 .. 3: touching
    EXPECT_TRUE(Mgc_BoxBoxTest(&unit, &g_I3, &offset, &shifted));
}

TEST_F(CollideTest, BoxRecordTestsSetOnlyTheHitBit)
{
    const xBox unit = {{1, 1, 1}, {-1, -1, -1}};
    const xMat4x3 near = RotY(0.3f, {1.5f, 0, 0});
    const xMat4x3 far = RotY(0.3f, {5, 0, 0});
    xCollis c = Request();
    c.dist = 5;
    EXPECT_TRUE(xObbHitsObb(&unit, &g_I3, &unit, &near, &c));
    EXPECT_EQ(c.flags, k_HIT_CALC_MASK | k_HIT_IT);
    EXPECT_EQ(c.dist, 5);
    EXPECT_FALSE(xObbHitsObb(&unit, &g_I3, &unit, &far, &c));
    EXPECT_EQ(c.flags, k_HIT_CALC_MASK);

    const xBox world = {{6, 1, 1}, {4.5f, -1, -1}};
    EXPECT_TRUE(xBoxHitsObb(&world, &unit, &far, &c));
    EXPECT_TRUE(c.flags & k_HIT_IT);
    const xBox away = {{9, 1, 1}, {8, -1, -1}};
    EXPECT_FALSE(xBoxHitsObb(&away, &unit, &far, &c));
    EXPECT_FALSE(c.flags & k_HIT_IT);
}
