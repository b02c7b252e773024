// A behaviour NPC on a navigation mesh: its circle goes on the mesh below
// it, movement that keeps it pressed against a wall makes it stuck after a
// second, a free frame clears that, and movement along the room is applied.

#include "../collision/NavMeshFixture.h"
#include "zMeshPosition.h"
#include "zNPC.h"
#include "zNPCNavigate.h"

namespace
{
// A room 0..10 x 0..10 of 5-unit cells, walls all round.
struct Navigate : NavMeshTest
{
    zNPC::zNPCCommon npc;

    void SetUp() override
    {
        NavMeshTest::SetUp();
        std::vector<xVec3> v;
        std::vector<std::array<int, 3>> t;
        NavMeshBuilder::Grid(v, t, 0, 0, 2, 2, 5);
        nav.AddSub(v, t);
        Activate();
        npc.baseType = eBaseTypeNPC;
        npc.frame = &npc.frameStore;
        npc.frame->mat.right = {1, 0, 0};
        npc.frame->mat.up = {0, 1, 0};
        npc.frame->mat.at = {0, 0, 1};
        npc.frame->mat.pos = {5, 0, 8.9f}; // 1.1 from the wall at z 10
        npc.perception.Reset(&npc);
    }
    void TearDown() override
    {
        npc.frame = nullptr;
        NavMeshTest::TearDown();
    }
};
} // namespace

TEST_F(Navigate, PressedAgainstAWallItIsStuckAfterOneSecond)
{
    zNPCNavigate n(&npc);
    ASSERT_TRUE(n.HasNavmesh());
    EXPECT_EQ(n.get_circle()->mesh, &nav.mesh);
    EXPECT_FLOAT_EQ(n.get_circle()->radius, 1.0f) << "the default mesh circle";
    EXPECT_FALSE(n.IsStuck());

    // Into the wall: 0.5 units a frame of 0.1 s, of which nothing is covered.
    for (int frame = 0; frame < 10; frame++)
    {
        EXPECT_FALSE(n.IsStuck()) << frame;
        npc.frame->dpos = {0, 0, 0.5f};
        n.collide(0.1f);
        EXPECT_TRUE(n.stuck) << frame;
        n.apply_dpos(0.1f);
        n.update_stuck(0.1f);
    }
    EXPECT_TRUE(n.IsStuck()) << "a second of being stuck";
    EXPECT_LE(npc.frame->mat.pos.z, 9.0f + 1e-3f) << "the circle stays off the wall";

    // Along the wall at 3 units a second: free again at once, and moved.
    const f32 x0 = npc.frame->mat.pos.x;
    npc.frame->dpos = {-0.3f, 0, 0};
    n.collide(0.1f);
    EXPECT_FALSE(n.stuck);
    n.apply_dpos(0.1f);
    n.update_stuck(0.1f);
    EXPECT_FALSE(n.IsStuck());
    EXPECT_NEAR(npc.frame->mat.pos.x, x0 - 0.3f, 1e-3f);
    EXPECT_NEAR(n.get_circle()->center.x, x0 - 0.3f, 1e-3f);

    n.remove();
    EXPECT_EQ(n.get_circle()->mesh, nullptr);
}

TEST_F(Navigate, OffTheMeshItHasNoMeshAndCountsAsStuck)
{
    npc.frame->mat.pos = {50, 0, 50};
    zNPCNavigate n(&npc);
    EXPECT_FALSE(n.HasNavmesh());
    EXPECT_TRUE(n.IsStuck());
    npc.frame->dpos = {1, 0, 0};
    n.collide(0.1f);
    n.apply_dpos(0.1f);
    EXPECT_FLOAT_EQ(npc.frame->mat.pos.x, 50.0f) << "nothing moves an NPC without a mesh";
}

namespace
{
// Two meshes over the same room 0..10 x 0..10; B is active at first.
struct TwoMeshes : ObjectsTest
{
    NavMeshBuilder a, b;
    zNavigationMesh meshA{}, meshB{};
    zNPC::zNPCCommon npc;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        zNavigationMesh::SceneEnd();
        zNavigationMesh::switchedNotice = nullptr;
        for (NavMeshBuilder* n : {&a, &b})
        {
            std::vector<xVec3> v;
            std::vector<std::array<int, 3>> t;
            NavMeshBuilder::Grid(v, t, 0, 0, 2, 2, 5);
            n->AddSub(v, t);
        }
        zNavigationMesh_Init(&meshA, a.Build(0xA, 0));
        zNavigationMesh_Init(&meshB, b.Build(0xB, k_XBASE_ENABLED));
        npc.baseType = eBaseTypeNPC;
        npc.frame = &npc.frameStore;
        npc.frame->mat.at = {0, 0, 1};
        npc.frame->mat.pos = {5, 0, 5};
        npc.perception.Reset(&npc);
    }
    void TearDown() override
    {
        npc.frame = nullptr;
        zNavigationMesh::SceneEnd();
        ObjectsTest::TearDown();
    }
};
} // namespace

TEST_F(TwoMeshes, ASwitchedOffMeshIsLeftForTheEnabledOneBelow)
{
    zNPCNavigate n(&npc);
    ASSERT_EQ(n.get_circle()->mesh, &b.mesh);
    meshA.SetNavigationMeshActive();
    npc.frame->dpos = {0.5f, 0, 0};
    n.collide(0.1f);
    EXPECT_EQ(n.get_circle()->mesh, &a.mesh) << "re-homed at the next collision";
    EXPECT_EQ(n.GetMeshPosition()->GetMesh(), &a.mesh);
    n.apply_dpos(0.1f);
    EXPECT_NEAR(npc.frame->mat.pos.x, 5.5f, 1e-3f);
}
