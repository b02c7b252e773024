// Positions on navigation meshes: height acceptance, the walk across
// triangles and its fallbacks, exits into neighbouring sub-meshes, the
// closest position and portals.

#include "NavMeshFixture.h"
#include "xEnt.h"

#include <cmath>

namespace
{
TEST_F(NavMeshTest, HeightAcceptanceWithAndWithoutBand)
{
    Strip(1);
    zMeshPosition p = At(0.5f, 0.5f);
    struct Case
    {
        f32 y;
        const f32* lo;
        const f32* hi;
        bool in;
    };
    const f32 m1 = -1.0f, p1 = 1.0f, p02 = 0.2f, p3 = 3.0f;
    const Case cases[] = {
        {-1.9f, nullptr, nullptr, true}, {-2.1f, nullptr, nullptr, false}, {5.9f, nullptr, nullptr, true},
        {6.1f, nullptr, nullptr, false}, {0.5f, &m1, &p1, true},           {0.5f, &m1, &p02, false}, // point above band
        {2.0f, &p1, &p3, false}, // surface below band
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(p.CheckInTriangle(xVec3{0.5f, c.y, 0.5f}, 0, 0, c.lo, c.hi), c.in) << c.y;
    }
}

TEST_F(NavMeshTest, UpdateWalksAcrossTrianglesAndFallsBackOffTheMesh)
{
    Strip(3);
    zMeshPosition p = At(0.5f, 0.5f);
    ASSERT_EQ(p.GetTriangleIndex(), TriAt(0, 0.5f, 0.5f));

    // Across two cells, ending with the mesh height.
    EXPECT_TRUE(p.UpdatePosition(xVec3{4.5f, 3.0f, 1.5f}));
    EXPECT_EQ(p.GetTriangleIndex(), TriAt(0, 4.5f, 1.5f));
    EXPECT_FLOAT_EQ(p.GetPoint().y, 0.0f);
    EXPECT_TRUE(p.Valid());

    // Across a wall: the scan finds nothing and the position is lost.
    EXPECT_FALSE(p.UpdatePosition(xVec3{4.5f, 0.0f, -3.0f}));
    EXPECT_EQ(p.GetMesh(), nullptr);
    // A lost position is found again by the scan.
    EXPECT_TRUE(p.UpdatePosition(xVec3{1.0f, 0.0f, 1.2f}));
    EXPECT_EQ(p.GetTriangleIndex(), TriAt(0, 1.0f, 1.2f));
}

TEST_F(NavMeshTest, WalkOverLoopingPortalsEndsInTheScan)
{
    Strip(3);
    // Damaged links: every portal of triangle 0 leads back to itself.
    for (int e = 0; e < 3; e++)
    {
        nav.subs[0].portal[e] = 0;
    }
    Activate();
    zMeshPosition p = At(0.3f, 0.3f);
    ASSERT_EQ(p.GetTriangleIndex(), 0);
    EXPECT_TRUE(p.UpdatePosition(xVec3{5.0f, 0.0f, 1.0f}));
    EXPECT_EQ(p.GetTriangleIndex(), TriAt(0, 5.0f, 1.0f));
}

// Sub-mesh 0 is the strip x 0..4 with an exit triangle over x 4..6 standing
// for sub-mesh 1's first triangle; sub-mesh 1 is the strip x 4..8.
struct NavExitTest : NavMeshTest
{
    int exitTri = 0;

    void SetUp() override
    {
        NavMeshTest::SetUp();
        std::vector<xVec3> v;
        std::vector<std::array<int, 3>> t;
        NavMeshBuilder::Grid(v, t, 0, 0, 2, 1, 2);
        v.push_back(xVec3{6, 0, 0});
        t.push_back({2, 5, 6}); // (4,0) (4,2) (6,0)
        nav.AddSub(v, t);
        exitTri = 4;
        v.clear();
        t.clear();
        NavMeshBuilder::Grid(v, t, 4, 0, 2, 1, 2);
        nav.AddSub(v, t);
        const int dest = nav.subs[1].triangles.size() ? TriOf(1, 4.5f, 0.5f) : 0;
        nav.subs[0].exits.push_back({exitTri, dest, 1});
        nav.subs[1].exits.push_back({TriOf(1, 4.5f, 1.5f), TriOf(0, 3.5f, 1.5f), 0});
        Activate();
    }

    int TriOf(int s, f32 x, f32 z)
    {
        nav.Build();
        return nav.mesh.subMeshes[s].getTriangle(xVec3{x, 0.0f, z}, NO_TRIANGLE);
    }
};

TEST_F(NavExitTest, MovingIntoAnExitTriangleChangesSubMesh)
{
    zMeshPosition p = At(0.5f, 0.5f);
    ASSERT_EQ(p.GetSubMeshIndex(), 0);
    EXPECT_TRUE(p.UpdatePosition(xVec3{4.4f, 0.0f, 0.3f}));
    EXPECT_EQ(p.GetSubMeshIndex(), 1);
    EXPECT_EQ(p.GetTriangleIndex(), TriOf(1, 4.5f, 0.5f));
}

TEST_F(NavExitTest, PortalCases)
{
    zMeshPosition from = At(0.5f, 0.5f);
    xVec3 ends[2];
    EXPECT_EQ(from.GetPortal(from, ends, 0.0f), -1) << "same triangle";

    // Towards the other sub-mesh: the edge towards its route exit.
    zMeshPosition other = At(7.5f, 1.0f);
    ASSERT_EQ(other.GetSubMeshIndex(), 1);
    zMeshPosition exitPos = from;
    exitPos.currentTriangle = exitTri;
    const int e = from.GetPortal(other, ends, 0.0f);
    EXPECT_GE(e, 0);
    EXPECT_EQ(e, from.GetPortal(exitPos, ends, 0.0f));
    EXPECT_EQ(e, nav.mesh.subMeshes[0].lookup_next(from.GetTriangleIndex(), exitTri));

    // A route table naming an exit that does not exist: no portal.
    nav.subs[0].routes[1] = 7;
    EXPECT_EQ(from.GetPortal(other, ends, 0.0f), -1);
}

TEST_F(NavMeshTest, PortalShrinksWithRadiusAndCloses)
{
    Strip(3, 0.5f);
    zMeshPosition from = At(0.5f, 0.5f);
    zMeshPosition to = At(5.5f, 1.5f);
    xVec3 open[2];
    xVec3 shrunk[2];
    const int e = from.GetPortal(to, open, 0.0f);
    ASSERT_GE(e, 0);
    ASSERT_EQ(from.GetPortal(to, shrunk, 1.0f), e);
    // Each end moves in by 1.1 x radius x shift.
    const f32 len = std::sqrt(open[0].Distance2(open[1]));
    EXPECT_NEAR(std::sqrt(shrunk[0].Distance2(shrunk[1])), len - 2 * 1.1f * 0.5f, 1e-4f);
    // A walker wider than the opening.
    EXPECT_EQ(from.GetPortal(to, shrunk, 10.0f), -1);
}

TEST_F(NavMeshTest, ClosestPositionLiesOnTheNearestWall)
{
    Strip(2);
    zMeshPosition p = At(1.0f, 1.6f);
    // Off the mesh beyond z = 2: the closest point is on that wall.
    EXPECT_TRUE(p.FindAnyValid(xVec3{3.0f, 0.0f, 5.0f}, nullptr, nullptr, true));
    EXPECT_TRUE(p.Valid());
    EXPECT_NEAR(p.GetPoint().z, 2.0f, 1e-5f);
    // Measured from the point held before the failed search.
    EXPECT_NEAR(p.GetPoint().x, 1.0f, 1e-5f);

    zMeshPosition q;
    zMeshPosition::GetClosestPosition(xVec3{-3.0f, 0.0f, 0.5f}, q);
    EXPECT_TRUE(q.Valid());
    EXPECT_NEAR(q.GetPoint().x, 0.0f, 1e-5f);
    EXPECT_NEAR(q.GetPoint().z, 0.5f, 1e-5f);
}

TEST_F(NavMeshTest, AutoYNeedsAnNpcOrPlayer)
{
    Strip(1);
    zMeshPosition p = At(0.5f, 0.5f);
    xEnt npc{};
    npc.baseType = eBaseTypeNPC;
    EXPECT_TRUE(p.UpdatePositionAutoY(xVec3{1.0f, 0.0f, 0.4f}, &npc));
    xEnt other{};
    other.baseType = eBaseTypeStatic;
    const std::string printed = Printed([&] {
        EXPECT_FALSE(p.UpdatePositionAutoY(xVec3{1.0f, 0.0f, 0.4f}, &other));
        EXPECT_FALSE(p.UpdatePositionAutoY(xVec3{1.0f, 0.0f, 0.4f}, &other));
    });
    EXPECT_LE(Count(printed, "Entity is neither NPC nor Player."), 1u);
}
} // namespace
