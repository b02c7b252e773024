// Swept circles against navigation meshes: stopping and sliding at walls,
// wedging in corners, wall ends as points, other circles, pushing out of
// overlaps, and the limits on contacts, pushes and sub-meshes.

#include "NavMeshFixture.h"
#include "zMeshCollision.h"

namespace
{
// A square room 0..10 x 0..10 of 5-unit cells, walls all round.
struct SweptCircleTest : NavMeshTest
{
    void SetUp() override
    {
        NavMeshTest::SetUp();
        std::vector<xVec3> v;
        std::vector<std::array<int, 3>> t;
        NavMeshBuilder::Grid(v, t, 0, 0, 2, 2, 5);
        nav.AddSub(v, t);
        Activate();
    }

    xVec2 Move(f32 x, f32 z, f32 r, f32 dx, f32 dz, zMeshCircle* circles = nullptr)
    {
        zMeshPosition p = At(x, z);
        EXPECT_TRUE(zMeshCollisionSweptCircleEnemies(p, r, xVec2{dx, dz}, circles));
        return p.GetPoint2D();
    }
};

TEST_F(SweptCircleTest, StraightAtAWallStopsTouchingIt)
{
    zMeshPosition p = At(5.0f, 5.0f);
    zSweptCircle sc;
    sc.Prepare(xVec2{5.0f, 5.0f}, 1.0f, xVec2{-1.0f, 0.0f}, 10.0f);
    ASSERT_TRUE(zMeshCollisionSweptCircleToMesh(sc, p));
    sc.GetResults();
    EXPECT_NEAR(sc.curDist, 4.0f, 1e-3f);
    EXPECT_EQ(sc.hitCircle, nullptr);
    EXPECT_NE(sc.hitEdge, 0u);
    EXPECT_NEAR(sc.hitNormal.x, 1.0f, 1e-4f);
    EXPECT_NEAR(sc.hitNormal.y, 0.0f, 1e-4f);
}

TEST_F(SweptCircleTest, MovesSlideOrWedge)
{
    struct Case
    {
        const char* what;
        xVec2 move;
        xVec2 end;
    };
    const Case cases[] = {
        {"free", {2.0f, 1.0f}, {7.0f, 6.0f}},
        // Into the x = 0 wall at a slant: the rest slides along it.
        {"slide", {-10.0f, -2.0f}, {1.0f, 3.0f}},
        // Straight into the corner: both walls oppose the slide.
        {"wedge", {-10.0f, -10.0f}, {1.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        const xVec2 end = Move(5.0f, 5.0f, 1.0f, c.move.x, c.move.y);
        EXPECT_NEAR(end.x, c.end.x, 2e-3f) << c.what;
        EXPECT_NEAR(end.y, c.end.y, 2e-3f) << c.what;
    }
}

TEST_F(SweptCircleTest, WallEndIsAPoint)
{
    zSweptCircle sc;
    sc.Prepare(xVec2{0.0f, 0.0f}, 1.0f, xVec2{1.0f, 0.0f}, 10.0f);
    const xVec2 end{5.0f, 0.5f};
    ASSERT_TRUE(zMeshCollisionSweptCircleToPoint(sc, end, xVec2{-5.0f, -0.5f}, xVec2{0.0f, -1.0f}));
    EXPECT_NEAR(sc.curDist, 5.0f - std::sqrt(0.75f), 1e-3f);
    EXPECT_FLOAT_EQ(sc.contactPoint.x, 5.0f);
    // Beside the path, or behind the start: nothing.
    zSweptCircle miss;
    miss.Prepare(xVec2{0.0f, 0.0f}, 1.0f, xVec2{1.0f, 0.0f}, 10.0f);
    EXPECT_FALSE(zMeshCollisionSweptCircleToPoint(miss, end, xVec2{-5.0f, -1.5f}, xVec2{0.0f, -1.0f}));
    EXPECT_FALSE(zMeshCollisionSweptCircleToPoint(miss, end, xVec2{5.0f, 0.0f}, xVec2{0.0f, -1.0f}));
}

TEST_F(SweptCircleTest, OverlappingCircleBlocksTowardsItOnly)
{
    zMeshCircle other;
    other.radius = 1.0f;
    other.SetPosition(xVec3{6.5f, 0.0f, 5.0f});
    other.nextNearbyCircle = nullptr;
    zSweptCircle towards;
    towards.Prepare(xVec2{5.0f, 5.0f}, 1.0f, xVec2{1.0f, 0.0f}, 3.0f);
    EXPECT_TRUE(zMeshCollisionSweptCircleToCircles(towards, &other));
    EXPECT_EQ(towards.curDist, 0.0f);
    EXPECT_EQ(towards.hitCircle, &other);
    zSweptCircle away;
    away.Prepare(xVec2{5.0f, 5.0f}, 1.0f, xVec2{-1.0f, 0.0f}, 3.0f);
    EXPECT_FALSE(zMeshCollisionSweptCircleToCircles(away, &other));

    // A circle further on stops the move touching it.
    other.SetPosition(xVec3{8.0f, 0.0f, 5.0f});
    const xVec2 end = Move(4.0f, 5.0f, 1.0f, 5.0f, 0.0f, &other);
    EXPECT_NEAR(end.x, 6.0f, 1e-3f);
}

TEST_F(SweptCircleTest, OverlapInACornerIsPushedOutOfEachWallOnce)
{
    zMeshPosition p = At(0.5f, 0.7f);
    EXPECT_TRUE(zMeshCollisionDepenetrateEnemies(p, 1.0f, nullptr, -1));
    EXPECT_NEAR(p.GetPoint().x, 1.0f, 1e-3f);
    EXPECT_NEAR(p.GetPoint().z, 1.0f, 1e-3f);

    // Circles first: pushed straight away from the centre.
    zMeshCircle other;
    other.radius = 1.0f;
    other.SetPosition(xVec3{5.0f, 0.0f, 5.0f});
    other.nextNearbyCircle = nullptr;
    zMeshPosition q = At(6.5f, 5.0f);
    EXPECT_TRUE(zMeshCollisionDepenetrateEnemies(q, 1.0f, &other, eBaseTypeNPC));
    EXPECT_NEAR(q.GetPoint().x, 7.0f, 1e-3f);
}

TEST_F(SweptCircleTest, MoreThanThreeSubMeshesAreRefused)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::vector<xVec3> v;
    std::vector<std::array<int, 3>> t;
    NavMeshBuilder::Grid(v, t, 20, 0, 1, 1, 1);
    for (int i = 0; i < 3; i++)
    {
        nav.AddSub(v, t);
    }
    Activate();
    ASSERT_EQ(nav.mesh.numSubMeshes, 4);
    zMeshPosition p = At(5.0f, 5.0f);
    zSweptCircle sc;
    sc.Prepare(xVec2{5.0f, 5.0f}, 1.0f, xVec2{-1.0f, 0.0f}, 10.0f);
    const std::string printed = Printed([&] { EXPECT_FALSE(zMeshCollisionSweptCircleToMesh(sc, p)); });
    EXPECT_NE(printed.find("numSubMeshes > MAX_SUB_MESH_COUNT"), std::string::npos);
    EXPECT_EQ(sc.curDist, 10.0f);
}
// The visit stamps cover the largest sub-meshes the reader takes (253
// triangles) in the last sub-mesh the searches take.
TEST_F(NavMeshTest, SearchesReachTheLastTriangleOfTheLastSubMesh)
{
    for (int k = 0; k < 3; k++)
    {
        std::vector<xVec3> v;
        std::vector<std::array<int, 3>> t;
        NavMeshBuilder::Grid(v, t, 40.0f * f32(k), 0, 14, 9, 2);
        t.push_back({0, 1, 15}); // overlapping extra: 253 triangles
        nav.AddSub(v, t);
    }
    Activate();
    ASSERT_EQ(nav.mesh.subMeshes[2].numTriangles, 253);
    // Corner of the last sub-mesh, where its last grid triangles are.
    zMeshPosition p = At(80.0f + 27.0f, 17.0f);
    ASSERT_EQ(p.GetSubMeshIndex(), 2);
    zMeshPosition q = p;
    EXPECT_TRUE(zMeshCollisionSweptCircleEnemies(q, 0.5f, xVec2{-25.0f, -15.0f}, nullptr));
    zMeshPosition r = p;
    EXPECT_TRUE(zMeshCollisionDepenetrateEnemies(r, 1.5f, nullptr, -1));
    EXPECT_NEAR(r.GetPoint().x, 80.0f + 26.5f, 1e-3f);
    EXPECT_NEAR(r.GetPoint().z, 16.5f, 1e-3f);
}
} // namespace
