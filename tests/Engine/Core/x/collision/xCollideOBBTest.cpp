// Oriented boxes against world sections, models, entities and the scene.

#include "WorldCollFixture.h"
#include "xCollideOBB.h"
#include "xEnt.h"
#include "xMat.h"
#include "xScene.h"

#include <gtest/gtest.h>

namespace
{
std::vector<TreeDesc::Tri> Floor(f32 y)
{
    return Quad(xVec3{0, y, 0}, xVec3{0, 1, 0}, 10);
}

// A unit box (half size 0.5) rotated 45 degrees about y, centred at c.
xMat4x3 Turned(const xVec3& c)
{
    xMat4x3 m{};
    xMat3x3RotY(&m, 0.78539816f);
    m.pos = c;
    return m;
}
const xBox kUnit{{0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f}};

using OBBTest = OneSectionWorldTest;

TEST_F(OBBTest, WorldGeometryAndInactiveSections)
{
    OneSectionWorld& w = World(Floor(0));
    // The turned box reaches 0.5 below its centre.
    EXPECT_TRUE(xOBBHitsEnv(kUnit, Turned({2, 0.4f, 3}), &w.env));
    EXPECT_FALSE(xOBBHitsEnv(kUnit, Turned({2, 0.6f, 3}), &w.env));
    w.visible[0] = 0;
    EXPECT_FALSE(xOBBHitsEnv(kUnit, Turned({2, 0.4f, 3}), &w.env));
}

TEST_F(OBBTest, BoundFromOBBCentresInWorldAndKeepsTheMatrix)
{
    xMat4x3 m = Turned({1, 2, 3});
    xBound b{};
    xBoundFromOBB(b, xBox{{2, 1, 1}, {0, -1, -1}}, &m);
    EXPECT_EQ(b.type, k_XBOUNDTYPE_OBB);
    EXPECT_EQ(b.mat, &m);
    EXPECT_EQ(b.box.box.upper.x, 2.0f);
    xVec3 expect;
    const xVec3 mid{1, 0, 0};
    xMat4x3ToWorld(&expect, &m, &mid);
    EXPECT_NEAR(b.box.center.x, expect.x, 1e-5f);
    EXPECT_NEAR(b.box.center.z, expect.z, 1e-5f);
}

struct EntFixture
{
    xEnt ent{};
    explicit EntFixture(u8 collLev, xModelInstance* model = nullptr)
    {
        ent.collType = XENT_COLLTYPE_STAT;
        ent.chkby = 0x10;
        ent.collLev = collLev;
        ent.model = model;
        xBoundFromSphere(ent.bound, xVec3{0, 0, 0}, 5.0f);
        xQuickCullForBound(&ent.bound.qcd, &ent.bound);
    }
};

TEST_F(OBBTest, ModelLevelEntityNeedsItsTriangles)
{
    // One small triangle near (3, 0, 3), inside the entity's bound sphere.
    std::vector<TreeDesc::Tri> tri = {TreeDesc::Tri{{Rw(2.5f, 0, 2.5f), Rw(3.5f, 0, 2.5f), Rw(3, 0, 3.5f)}}};
    ClumpModel m(ClumpOf(tri));
    ASSERT_NE(m.model.Data, nullptr);
    EntFixture model(XENT_COLLLEV_MODEL, &m.model);
    EntFixture bound(XENT_COLLLEV_BOUND);
    const xMat4x3 onTri = Turned({3, 0.2f, 3});
    const xMat4x3 offTri = Turned({-3, 0.2f, -3});
    EXPECT_TRUE(xOBBHitsEnt(kUnit, onTri, &model.ent, nullptr));
    EXPECT_FALSE(xOBBHitsEnt(kUnit, offTri, &model.ent, nullptr));
    EXPECT_TRUE(xOBBHitsEnt(kUnit, offTri, &bound.ent, nullptr));
    EXPECT_FALSE(xOBBHitsEnt(kUnit, Turned({8, 0, 0}), &bound.ent, nullptr));

    // The model moved: its triangle moves with it.
    m.mat.pos = {-6, 0, -6};
    EXPECT_FALSE(xOBBHitsModel(kUnit, onTri, &m.model));
    EXPECT_TRUE(xOBBHitsModel(kUnit, offTri, &m.model));
    // Chained models are searched too.
    ClumpModel head(ClumpOf(Floor(50)));
    head.model.Next = &m.model;
    EXPECT_TRUE(xOBBHitsModel(kUnit, offTri, &head.model));
}

TEST_F(OBBTest, EntityFunctorSkipsByIdentityAndMasks)
{
    EntFixture e(XENT_COLLLEV_BOUND);
    xMat4x3 m = Turned({1, 0, 0});
    xBound b{};
    xBoundFromOBB(b, kUnit, &m);
    struct Case
    {
        const char* what;
        const xEnt* skip;
        u8 chkby;
        u8 collType;
        bool hit;
    };
    const Case cases[] = {
        {"hit", nullptr, 0x10, 0x06, true},
        {"asker skipped", &e.ent, 0x10, 0x06, false},
        {"chkby disjoint", nullptr, 0x08, 0x06, false},
        {"collType disjoint", nullptr, 0x10, 0x08, false},
    };
    for (const Case& k : cases)
    {
        bool hit = false;
        OBBHitsEntCB cb(b, hit, k.skip, k.chkby, k.collType);
        EXPECT_EQ(cb(e.ent), !k.hit) << k.what;
        EXPECT_EQ(hit, k.hit) << k.what;
    }
}

TEST_F(OBBTest, SceneMaskChoosesWhatIsSearched)
{
    OneSectionWorld& w = World(Floor(0));
    xScene scene{};
    scene.env = &w.env;
    const xMat4x3 m = Turned({0, 0.2f, 0});
    EXPECT_TRUE(xOBBHitsScene(kUnit, m, &scene, nullptr, 0x10, 0x40));
    EXPECT_FALSE(xOBBHitsScene(kUnit, m, &scene, nullptr, 0x10, 0x08));
    EXPECT_FALSE(xOBBHitsScene(kUnit, m, &scene, nullptr, 0x10, 0x06));
    EXPECT_FALSE(xOBBHitsScene(kUnit, Turned({0, 3, 0}), &scene, nullptr, 0x10, 0x4E));
}
} // namespace
