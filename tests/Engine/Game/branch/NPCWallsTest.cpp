// The branch build's NPC walls in the ground plane: ray, line and
// swept-circle tests, and the swept circle itself.

#include "zNPCWalls.h"
#include "zSweptCircle.h"

#include "PrintCapture.h"
#include "xGlobals.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace
{
using zWall = zNPCWalls::zWall;

zWall Wall(f32 sx, f32 sz, f32 ex, f32 ez)
{
    zWall w{};
    w.Initialize(xVec2{sx, sz}, xVec2{ex, ez});
    return w;
}

// A sweep from (x, z) along a level unit direction.
zSweptCircle Sweep(f32 x, f32 z, f32 r, f32 dx, f32 dz, f32 dist)
{
    zSweptCircle sc;
    sc.PrepareXZ(xVec3{x, 0.0f, z}, r, xVec3{dx, 0.0f, dz}, dist);
    return sc;
}

TEST(NPCWallsXZ, WallFromItsEnds)
{
    zWall w = Wall(0, 0, 0, 4);
    EXPECT_FLOAT_EQ(4.0f, w.length);
    EXPECT_FLOAT_EQ(0.0f, w.dir.x);
    EXPECT_FLOAT_EQ(1.0f, w.dir.y);
    // A quarter turn clockwise seen from above: the front faces +x.
    EXPECT_FLOAT_EQ(1.0f, w.normal.x);
    EXPECT_FLOAT_EQ(0.0f, w.normal.y);
    zWall x{};
    x.InitializeXZ(xVec3{1, 7, 2}, xVec3{4, -3, 6});
    EXPECT_FLOAT_EQ(5.0f, x.length);
    EXPECT_FLOAT_EQ(2.0f, x.start.y);
}

TEST(NPCWallsXZ, RayTable)
{
    const zWall w = Wall(0, 0, 0, 4); // along z at x = 0
    const struct
    {
        f32 px, pz, dx, dz;
        bool hit;
        f32 t;
    } rows[] = {
        {-1, 2, 2, 0, true, 0.5f}, {-1, 2, 1, 0, false, 0}, // ends exactly on the wall (s = 1)
        {-1, 4, 2, 0, false, 0},                            // crosses at the wall's end (u = 1)
        {-1, 0, 2, 0, true, 0.5f},                          // crosses at its start (u = 0)
        {0, 4, 1, 0, false, 0},                             // starts at its end point
        {0, 0, 1, 0, true, 0.0f},                           // starts at its start point
        {0, 1, 0, 2, false, 0},                             // along the wall's own line
        {1, 1, 0, 2, false, 0},                             // parallel
        {-1, 5, 2, 0, false, 0},                            // beyond the end
        {1, 2, 2, 0, false, 0},                             // away from it
    };
    for (const auto& r : rows)
    {
        f32 t = -7.0f;
        xVec2 hit{};
        EXPECT_EQ(r.hit, w.IntersectsRay(xVec2{r.px, r.pz}, xVec2{r.dx, r.dz}, t, hit))
            << r.px << "," << r.pz << " + " << r.dx << "," << r.dz;
        EXPECT_FLOAT_EQ(r.t, t);
    }
    EXPECT_EQ(FLT_MAX, w.IntersectsLine(xVec2{5, 0}, xVec2{0, 1}));
    EXPECT_FLOAT_EQ(0.75f, w.IntersectsLine(xVec2{5, 3}, xVec2{-1, 0}));
    EXPECT_FLOAT_EQ(-0.5f, w.IntersectsLine(xVec2{5, -2}, xVec2{1, 0}));
}

TEST(NPCWallsXZ, SweptCircleAgainstAWallsFrontOnly)
{
    const zWall w = Wall(0, 0, 0, 4); // front faces +x
    // Towards the front: stops a radius short of the wall.
    zSweptCircle sc = Sweep(3, 2, 0.5f, -1, 0, 5);
    ASSERT_TRUE(w.IntersectsSweptCircle(sc));
    EXPECT_TRUE(sc.hitSomething);
    EXPECT_NEAR(2.5f, sc.curDist, 1e-3f);
    EXPECT_NEAR(0.5f, sc.curEnd.x, 1e-3f);
    EXPECT_FLOAT_EQ(0.0f, sc.contactPoint.x);
    EXPECT_FLOAT_EQ(2.0f, sc.contactPoint.y);

    // From behind, along the back side, away from the front: never.
    zSweptCircle back = Sweep(-3, 2, 0.5f, 1, 0, 5);
    EXPECT_FALSE(w.IntersectsSweptCircle(back));
    zSweptCircle along = Sweep(-0.3f, -1, 0.5f, 0, 1, 6);
    EXPECT_FALSE(w.IntersectsSweptCircle(along));
    zSweptCircle away = Sweep(0.2f, 2, 0.5f, 1, 0, 5);
    EXPECT_FALSE(w.IntersectsSweptCircle(away));
    EXPECT_FALSE(back.hitSomething || along.hitSomething || away.hitSomething);

    // Starting over the wall's line within it: stopped at once, contact at
    // the foot of the centre.
    zSweptCircle over = Sweep(0.3f, 1, 0.5f, -1, 0, 2);
    ASSERT_TRUE(w.IntersectsSweptCircle(over));
    EXPECT_EQ(0.0f, over.curDist);
    EXPECT_FLOAT_EQ(0.3f, over.curEnd.x);
    EXPECT_FLOAT_EQ(0.0f, over.contactPoint.x);
    EXPECT_FLOAT_EQ(1.0f, over.contactPoint.y);

    // Passing beyond the end: the end point is an obstacle only within the
    // radius of the path.
    zSweptCircle nearEnd = Sweep(3, 4.3f, 0.5f, -1, 0, 5);
    ASSERT_TRUE(w.IntersectsSweptCircle(nearEnd));
    EXPECT_FLOAT_EQ(0.0f, nearEnd.contactPoint.x);
    EXPECT_FLOAT_EQ(4.0f, nearEnd.contactPoint.y);
    EXPECT_NEAR(3.0f - std::sqrt(0.25f - 0.09f), nearEnd.curDist, 1e-3f);
    zSweptCircle clear = Sweep(3, 4.6f, 0.5f, -1, 0, 5);
    EXPECT_FALSE(w.IntersectsSweptCircle(clear));

    // A sweep that ends short of the wall is not stopped.
    zSweptCircle shortOne = Sweep(3, 2, 0.5f, -1, 0, 2);
    EXPECT_FALSE(w.IntersectsSweptCircle(shortOne));
}

TEST(NPCWallsXZ, SweptCircleToPoint)
{
    zSweptCircle sc = Sweep(0, 0, 1, 1, 0, 10);
    EXPECT_FALSE(sc.SweptCircleToPoint(xVec2{-2, 0})) << "behind";
    EXPECT_FALSE(sc.SweptCircleToPoint(xVec2{5, 1})) << "exactly a radius aside";
    ASSERT_TRUE(sc.SweptCircleToPoint(xVec2{5, 0}));
    EXPECT_NEAR(4.0f, sc.curDist, 1e-2f);
    EXPECT_FALSE(sc.SweptCircleToPoint(xVec2{8, 0})) << "beyond the nearest";
    ASSERT_TRUE(sc.SweptCircleToPoint(xVec2{0.5f, 0.1f})) << "inside at the start";
    EXPECT_EQ(0.0f, sc.curDist);
    sc.Reset();
    EXPECT_FALSE(sc.hitSomething);
    EXPECT_FLOAT_EQ(10.0f, sc.curDist);
    EXPECT_FLOAT_EQ(10.0f, sc.curEnd.x);
}

TEST(NPCWallsXZ, ADownhillLookAheadSweepsItsGroundPart)
{
    // A walker heading down a slope of 3 in 4 towards a wall at x = 5: the
    // look-ahead is a unit vector whose ground part is 0.8 long. Taken as
    // a unit ground direction it would stop the walker at x = 2.8.
    const zWall front = Wall(5, 5, 5, -5); // front faces -x, towards the walker
    zSweptCircle sc;
    sc.PrepareXZ(xVec3{0, 10, 0}, 0.5f, xVec3{0.8f, -0.6f, 0}, 10);
    EXPECT_NEAR(1.0f, std::sqrt(sc.dir.x * sc.dir.x + sc.dir.y * sc.dir.y), 1e-6f);
    EXPECT_NEAR(8.0f, sc.dist, 1e-5f);
    EXPECT_NEAR(8.0f, sc.end.x, 1e-5f);
    ASSERT_TRUE(front.IntersectsSweptCircle(sc));
    // Stopped a radius short of the wall, never past its line.
    EXPECT_NEAR(4.5f, sc.curEnd.x, 1e-3f);
    EXPECT_NEAR(4.5f, sc.curDist, 1e-3f);

    // A climbing one likewise; a level one is its own unit direction.
    sc.PrepareXZ(xVec3{0, 0, 0}, 0.5f, xVec3{0, 0.6f, 0.8f}, 5);
    EXPECT_NEAR(1.0f, sc.dir.y, 1e-6f);
    EXPECT_NEAR(4.0f, sc.dist, 1e-5f);
    sc.PrepareXZ(xVec3{0, 0, 0}, 0.5f, xVec3{0, 0, 1}, 5);
    EXPECT_EQ(5.0f, sc.dist);
    EXPECT_EQ(-1.0f, sc.left.x);
    // Straight down: no ground travel, nothing is hit.
    sc.PrepareXZ(xVec3{4.6f, 0, 0}, 0.5f, xVec3{0, -1, 0}, 5);
    EXPECT_EQ(0.0f, sc.dist);
    EXPECT_FALSE(sc.SweptCircleToPoint(xVec2{4.8f, 0.0f}) && sc.curDist > 0.0f);
}

struct NPCWallsSet : ::testing::Test
{
    zNPCWalls set{};
    zWall walls[3]{};

    void SetUp() override
    {
        // A corner: one wall facing +x at x = 0 and one facing +z at z = 0,
        // and a slot that was skipped (all zeros).
        walls[0] = Wall(0, 0, 0, 10);
        walls[1] = Wall(10, 0, 0, 0);
        set.walls = walls;
        set.numberOfWalls = 3;
    }
};

TEST_F(NPCWallsSet, TheNearerCornerWallStopsTheSweep)
{
    EXPECT_FLOAT_EQ(0.0f, walls[1].normal.x);
    EXPECT_FLOAT_EQ(1.0f, walls[1].normal.y);
    // Heading down and left from (3, 2): the z wall is nearer.
    const f32 k = std::sqrt(0.5f);
    zSweptCircle sc = Sweep(3, 2, 0.5f, -k, -k, 10);
    s32 id = 7;
    ASSERT_TRUE(set.IntersectsSweptCircle(sc, id));
    EXPECT_EQ(1, id);
    EXPECT_NEAR(0.5f, sc.curEnd.y, 1e-3f);
    zSweptCircle other = Sweep(2, 3, 0.5f, -k, -k, 10);
    ASSERT_TRUE(set.IntersectsSweptCircle(other, id));
    EXPECT_EQ(0, id);
    zSweptCircle none = Sweep(3, 3, 0.5f, 1, 0, 10);
    EXPECT_FALSE(set.IntersectsSweptCircle(none, id));
    EXPECT_EQ(-1, id);
}

TEST_F(NPCWallsSet, RayAcrossTheSetTakesTheNearestAtHeightZero)
{
    f32 t = 0;
    xVec3 hit{}, n{};
    ASSERT_TRUE(set.IntersectsRayXZ(xVec3{4, 9, 2}, xVec3{-8, 0, -8}, t, hit, n));
    EXPECT_FLOAT_EQ(0.25f, t);
    EXPECT_FLOAT_EQ(2.0f, hit.x);
    EXPECT_EQ(0.0f, hit.y);
    EXPECT_FLOAT_EQ(0.0f, hit.z);
    EXPECT_FLOAT_EQ(1.0f, n.z);
    EXPECT_FALSE(set.IntersectsRayXZ(xVec3{4, 0, 2}, xVec3{1, 0, 1}, t, hit, n));
}

TEST_F(NPCWallsSet, WallNormalOutOfRangeAsserts)
{
    EXPECT_FLOAT_EQ(1.0f, set.GetWallNormal(0).x);
    xGlobals g{};
    g.skipAsserts = 1;
    xGlobals* old = xglobals;
    xglobals = &g;
    const xVec2* n = nullptr;
    std::string out = CapturePrinted([&] { n = &set.GetWallNormal(-1); });
    xglobals = old;
    EXPECT_NE(std::string::npos, out.find("wallID<numberOfWalls && wallID>=0")) << out;
    EXPECT_EQ(0.0f, n->x);
}
} // namespace
