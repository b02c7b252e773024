#ifndef NAVMESHFIXTURE_H
#define NAVMESHFIXTURE_H

// A scene whose active navigation mesh is built by the test.

#include "NavMeshBuilder.h"
#include "ObjectsFixture.h"
#include "zMeshPosition.h"
#include "zNavigationMesh.h"

struct NavMeshTest : ObjectsTest
{
    NavMeshBuilder nav;
    zNavigationMesh object{};

    void SetUp() override
    {
        ObjectsTest::SetUp();
        zNavigationMesh::SceneEnd();
        zNavigationMesh::switchedNotice = nullptr;
    }

    void TearDown() override
    {
        zNavigationMesh::SceneEnd();
        ObjectsTest::TearDown();
    }

    // Makes the built mesh the scene's only, active mesh.
    xNavigationMeshAsset* Activate()
    {
        zNavigationMesh::SceneEnd();
        zNavigationMesh_Init(&object, nav.Build());
        return &nav.mesh;
    }

    // A flat strip of `cells` squares of 2 units along x (z 0..2).
    xNavigationMeshAsset* Strip(int cells, f32 shift = 0.0f)
    {
        std::vector<xVec3> v;
        std::vector<std::array<int, 3>> t;
        NavMeshBuilder::Grid(v, t, 0, 0, cells, 1, 2);
        nav.AddSub(v, t, shift);
        return Activate();
    }

    zMeshPosition At(f32 x, f32 z, f32 y = 0.0f)
    {
        zMeshPosition p;
        EXPECT_TRUE(p.FindAnyValid(xVec3{x, y, z}, nullptr, nullptr)) << x << ", " << z;
        return p;
    }

    // The triangle of sub-mesh s holding (x, z).
    int TriAt(int s, f32 x, f32 z) { return nav.mesh.subMeshes[s].getTriangle(xVec3{x, 0.0f, z}, NO_TRIANGLE); }
};

#endif
