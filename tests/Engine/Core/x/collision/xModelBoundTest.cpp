// Bounds around models and triangle anchors of model contacts.

#include "WorldCollFixture.h"
#include "xMat.h"
#include "xModelBound.h"
#include "PlatformTest_mem.h"
#include "xEnt.h"
#include "xMemMgr.h"
#include "zBase.h"
#include "zScene.h"

#include <gtest/gtest.h>

namespace
{
class ModelBoundTest : public WorldCollTest
{
};

void ExpectVec(const xVec3& v, f32 x, f32 y, f32 z, f32 tol = 1e-4f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

TreeDesc::Tri Tri(RwV3d a, RwV3d b, RwV3d c)
{
    return TreeDesc::Tri{{a, b, c}};
}

TEST_F(ModelBoundTest, BoxForTriangle)
{
    xBox b;
    xBoxForTriangle(b, {1, -2, 3}, {-1, 5, 0}, {0, 0, 7});
    ExpectVec(b.upper, 1, 5, 7);
    ExpectVec(b.lower, -1, -2, 0);
}

TEST_F(ModelBoundTest, ModelBoxesAreLocalThickAndIgnoreRotation)
{
    ClumpModel flat(ClumpOf({Tri(Rw(-1, 0, -2), Rw(3, 0, -2), Rw(0, 0, 4))}));
    ClumpModel tall(ClumpOf({Tri(Rw(0, -5, 0), Rw(1, 6, 0), Rw(0, 0, 1))}));
    ASSERT_NE(flat.model.Data, nullptr);
    ASSERT_NE(tall.model.Data, nullptr);
    xBox b;
    xBoxForModelLocal(b, &flat.model, false);
    ExpectVec(b.lower, -1, 0, -2);
    ExpectVec(b.upper, 3, 0.01f, 4);

    flat.model.Next = &tall.model;
    xBoxForModelLocal(b, &flat.model, false);
    ExpectVec(b.upper, 3, 0.01f, 4);
    xBoxForModelLocal(b, &flat.model, true);
    ExpectVec(b.lower, -1, -5, -2);
    ExpectVec(b.upper, 3, 6, 4);

    // World box: moved by the position only.
    flat.model.Next = nullptr;
    flat.mat.pos = {10, 20, 30};
    xBox unrotated;
    xBoxForModel(unrotated, &flat.model, false);
    flat.mat.right = {0, 0, -1};
    flat.mat.at = {1, 0, 0};
    xBox rotated;
    xBoxForModel(rotated, &flat.model, false);
    ExpectVec(unrotated.lower, 9, 20, 28);
    ExpectVec(rotated.lower, 9, 20, 28);
    ExpectVec(rotated.upper, 13, 20.01f, 34);

    // Growing an existing box by an atomic.
    xBox grown{{0, 100, 0}, {0, 99, 0}};
    xBoxForIModelLocal(grown, tall.model.Data, false);
    ExpectVec(grown.upper, 1, 100, 1);
    ExpectVec(grown.lower, 0, -5, 0);
}

TEST_F(ModelBoundTest, SphereHoldsEveryVertexOfTheChain)
{
    const std::vector<TreeDesc::Tri> a = {Tri(Rw(-1, 0, -2), Rw(3, 0, -2), Rw(0, 1, 4))};
    const std::vector<TreeDesc::Tri> b = {Tri(Rw(8, 8, 8), Rw(9, 8, 8), Rw(8, 9, 8))};
    ClumpModel ma(ClumpOf(a));
    ClumpModel mb(ClumpOf(b));
    ma.model.Next = &mb.model;
    for (bool all : {false, true})
    {
        xSphere s{};
        xSphereForModel(s, &ma.model, all);
        for (const auto* set : {&a, &b})
        {
            if (set == &b && !all)
            {
                continue;
            }
            for (const RwV3d& p : set->front().p)
            {
                const xVec3 v{p.x - s.center.x, p.y - s.center.y, p.z - s.center.z};
                EXPECT_LE(xVec3Length(&v), s.r + 1e-4f) << all;
            }
        }
        if (!all)
        {
            EXPECT_LT(s.r, 5.0f);
        }
    }
}

TEST_F(ModelBoundTest, AnchorAtTheCentroidFollowsTheModel)
{
    const RwV3d p0 = Rw(0, 0, 0), p1 = Rw(3, 0, 0), p2 = Rw(0, 0, 3);
    ClumpModel m(ClumpOf({Tri(p0, p1, p2)}));
    ASSERT_NE(m.model.Data, nullptr);
    tri_data tri{0, -1, -1};
    xCollideCalcTri(tri, m.model, xVec3{1, 2, 1}, xVec3{0, -1, 0});
    EXPECT_NEAR(tri.r, 2.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(tri.d, 0.5f, 1e-5f);
    ExpectVec(xCollisTriHit(tri, m.model), 1, 0, 1);
    m.mat.right = {0, 0, -2};
    m.mat.up = {0, 2, 0};
    m.mat.at = {2, 0, 0};
    m.mat.pos = {-4, 7, 1};
    xVec3 expect;
    const xVec3 centroid{1, 0, 1};
    xMat4x3ToWorld(&expect, &m.mat, &centroid);
    const xVec3 got = xCollisTriHit(tri, m.model);
    ExpectVec(got, expect.x, expect.y, expect.z);

    // A contact on the first vertex.
    xCollideCalcTri(tri, m.model, xVec3{0, 5, 0}, xVec3{0, -1, 0});
    EXPECT_EQ(tri.r, 0.0f);
    EXPECT_EQ(tri.d, 0.0f);
    // A direction along the plane: the contact is taken at p0.
    tri = tri_data{0, -1, -1};
    xCollideCalcTri(tri, m.model, xVec3{1, 5, 1}, xVec3{1, 0, 0});
    EXPECT_EQ(tri.r, 0.0f);
}
} // namespace

// Entity set-up and reset fit a box bound to the collision model (or the
// model) chain in world space and an oriented box in the model's own space.
TEST_F(ModelBoundTest, EntitySetupAndResetFitTheBoundToTheModelChain)
{
    ClumpModel flat(ClumpOf({Tri(Rw(-1, 0, -2), Rw(3, 0, -2), Rw(0, 0, 4))}));
    ClumpModel tall(ClumpOf({Tri(Rw(0, -5, 0), Rw(1, 6, 0), Rw(0, 0, 1))}));
    ClumpModel coll(ClumpOf({Tri(Rw(0, 0, 0), Rw(2, 2, 2), Rw(0, 1, 0))}));
    flat.model.Next = &tall.model;
    PlatformTest_OSArenaCreate(std::size_t(4) << 20);
    xMemInit();
    xEntSceneInit();
    zSceneObjHashtableInit(SCOBJ_HASHTABLE_SIZE);

    xEntAsset asset = {};
    asset.base.id = 0x1000;
    asset.base.baseType = eBaseTypeStatic;
    asset.scale = {1, 1, 1};
    asset.pos = {10, 20, 30};
    xEnt ent = {};
    xEntInit(&ent, &asset);
    ent.model = &flat.model;
    ent.bound.type = k_XBOUNDTYPE_BOX;
    xEntReset(&ent);
    ExpectVec(ent.bound.box.box.lower, 9, 15, 28);
    ExpectVec(ent.bound.box.box.upper, 13, 26, 34);
    ExpectVec(ent.bound.box.center, 11, 20.5f, 31);

    // An oriented box stays in the model's space; its centre follows the
    // bound's matrix.
    ent.bound.type = k_XBOUNDTYPE_OBB;
    ent.bound.mat = flat.model.Mat;
    xEntSetup(&ent);
    ExpectVec(ent.bound.box.box.lower, -1, -5, -2);
    ExpectVec(ent.bound.box.box.upper, 3, 6, 4);
    ExpectVec(ent.bound.box.center, 11, 20.5f, 31);

    // A collision model takes the model's place.
    ent.collModel = &coll.model;
    xEntReset(&ent);
    ExpectVec(ent.bound.box.box.lower, 0, 0, 0);
    ExpectVec(ent.bound.box.box.upper, 2, 2, 2);

    zSceneObjHashtableExit();
    xEntSceneExit();
    xMemExit();
}
