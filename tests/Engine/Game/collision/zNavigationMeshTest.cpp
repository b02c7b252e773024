// The ring of navigation meshes: which mesh is active after loading, a
// switch and a reset; the lookups that walk the ring.

#include "NavMeshBuilder.h"
#include "ObjectsFixture.h"
#include "xEnt.h"
#include "zNavigationMesh.h"

namespace
{
// Static because the notice hook is a plain function without a fixture to write to; SetUp sets it
// back to 0.
int sNotices = 0;
void CountNotice()
{
    sNotices++;
}

// Mesh A covers x 0..2 and mesh B x 10..12, both z 0..2, which leaves a gap between them that
// belongs to neither.
struct NavRingTest : ObjectsTest
{
    // The builders hold the assets that the meshes refer to, so they have to live as long as the
    // meshes do.
    NavMeshBuilder a, b;
    zNavigationMesh meshA{}, meshB{};

    void SetUp() override
    {
        ObjectsTest::SetUp();
        // Empties the ring first, so that it holds just the two meshes loaded below.
        zNavigationMesh::SceneEnd();
        sNotices = 0;
        zNavigationMesh::switchedNotice = CountNotice;
        std::vector<xVec3> v;
        std::vector<std::array<int, 3>> t;
        NavMeshBuilder::Grid(v, t, 0, 0, 2, 2, 1);
        a.AddSub(v, t);
        v.clear();
        t.clear();
        NavMeshBuilder::Grid(v, t, 10, 0, 2, 2, 1);
        b.AddSub(v, t);
        // A disabled in the editor, B enabled; loaded in that order.
        zNavigationMesh_Init(&meshA, a.Build(0xA, 0));
        zNavigationMesh_Init(&meshB, b.Build(0xB, k_XBASE_ENABLED));
    }

    void TearDown() override
    {
        // The meshes are members of the fixture, so the ring has to let go of them before they are
        // destroyed.
        zNavigationMesh::SceneEnd();
        ObjectsTest::TearDown();
    }
};

TEST_F(NavRingTest, SwitchAndResetMoveTheActiveMesh)
{
    EXPECT_EQ(zNavigationMesh::GetActiveNavMesh(), &meshB);
    // With two meshes in the ring each one's next is the other, whichever is active.
    EXPECT_EQ(meshA.nextNavMesh, &meshB);
    EXPECT_EQ(meshB.nextNavMesh, &meshA);

    meshA.SetNavigationMeshActive();
    EXPECT_EQ(zNavigationMesh::GetActiveNavMesh(), &meshA);
    EXPECT_TRUE(meshA.IsEnabled());
    EXPECT_FALSE(meshB.IsEnabled());
    EXPECT_EQ(sNotices, 1);
    EXPECT_EQ(zNavigationMesh::GetActiveNavMeshAsset(), &a.mesh);

    // The reset restores the editor's flags: B is the mesh enabled there.
    zNavigationMesh::SceneReset();
    EXPECT_EQ(zNavigationMesh::GetActiveNavMesh(), &meshB);
    EXPECT_FALSE(meshA.IsEnabled());
    EXPECT_TRUE(meshB.IsEnabled());
    // Still 1: the reset moved the active mesh back to B without a notice, unlike the switch
    // above.
    EXPECT_EQ(sNotices, 1);
}

TEST_F(NavRingTest, NoEnabledMeshKeepsTheActiveOneAndReportsIt)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // A was loaded disabled, so now neither mesh is enabled and the search has nothing to pick; B
    // stays active.
    meshB.SetEnable(false);
    zNavigationMesh::FindActiveNavMesh();
    const std::string printed = Printed([&] { EXPECT_EQ(zNavigationMesh::GetActiveNavMesh(), &meshB); });
    EXPECT_NE(printed.find("activeNavMesh is not enabled"), std::string::npos);

    zNavigationMesh::SceneEnd();
    EXPECT_EQ(zNavigationMesh::GetActiveNavMeshAsset(), nullptr);
    EXPECT_FALSE(zNavigationMesh::InRing(&meshA));
}

TEST_F(NavRingTest, FindMeshForPositionWalksTheRing)
{
    struct Case
    {
        xVec3 p;
        zNavigationMesh* mesh;
    };
    const Case cases[] = {
        {{10.2f, 0.0f, 0.7f}, &meshB},
        {{1.6f, 0.0f, 1.2f}, &meshA},
        {{5.0f, 0.0f, 1.0f}, nullptr},
    };
    // The points fall in B, in A and in the gap at x = 5, in that order. B is active throughout,
    // so finding A shows that the search goes past the active mesh.
    for (const Case& c : cases)
    {
        // Starting at -1, an index the call failed to write would show up in the checks below.
        int s = -1;
        int t = -1;
        zNavigationMesh* found = zNavigationMesh::FindMeshForPosition(c.p, s, t);
        EXPECT_EQ(found, c.mesh) << c.p.x;
        if (found)
        {
            // Each mesh was built with a single sub-mesh, so a hit can only be in number 0.
            EXPECT_EQ(s, 0);
            EXPECT_TRUE(found->mAsset->subMeshes[0].inTriangle(t, c.p));
        }
    }
}

TEST_F(NavRingTest, MissingCircleIsReportedWithTheEntityId)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xEnt ent{};
    ent.id = 0xBEEF;
    // Starts as a non-null pointer that is never followed, so the null expected below must come
    // from the call.
    zMeshCircle* found = reinterpret_cast<zMeshCircle*>(1);
    const std::string printed = Printed([&] { found = zNavigationMesh::FindMeshCircleForEnt(&ent); });
    EXPECT_EQ(found, nullptr);
    EXPECT_NE(printed.find("Unable to find mesh circle for object 0xBEEF"), std::string::npos);

    zMeshCircle circle;
    circle.ownerEntity = &ent;
    // The circle goes into A while B is the active mesh, so the lookup has to cover the whole ring
    // to find it.
    a.mesh.AddCircle(&circle);
    EXPECT_EQ(zNavigationMesh::FindMeshCircleForEnt(&ent), &circle);
}
} // namespace
