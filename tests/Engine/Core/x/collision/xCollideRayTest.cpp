// Rays against world sections and models: the segment the flags define,
// the object and no-floor marks of world triangles, both facings of model
// triangles and chains of models.

#include "WorldCollFixture.h"
#include "xCollideRay.h"
#include "xMat.h"
#include "xModelBound.h"
#include "xString.h"

#include <gtest/gtest.h>

namespace
{
// A wall across +x at x = at, facing back toward the origin.
std::vector<TreeDesc::Tri> WallX(f32 at, u8 flags = XCLUMPCOLL_TRI_SOLID, u16 mat = 0)
{
    auto q = Quad(xVec3{at, 0, 0}, xVec3{-1, 0, 0}, 5, mat);
    for (auto& t : q)
    {
        t.flags = flags;
    }
    return q;
}

xRay3 RayX(s32 flags, f32 min_t = 0, f32 max_t = 0)
{
    xRay3 r{};
    r.origin = {0, 0.3f, 0.2f};
    r.dir = {1, 0, 0};
    r.min_t = min_t;
    r.max_t = max_t;
    r.flags = flags;
    return r;
}

using RayEnvTest = OneSectionWorldTest;
} // namespace

TEST_F(RayEnvTest, SegmentFollowsTheRayFlags)
{
    struct Case
    {
        const char* what;
        f32 wall;
        s32 flags;
        f32 min_t, max_t;
        bool hit;
        f32 dist;
    } cases[] = {
        {"no flags: origin to origin + dir", 0.5f, 0, 0, 0, true, 0.5f},
        {"no flags: beyond length 1", 1.5f, 0, 0, 0, false, 0},
        {"max only", 3.5f, XRAY3_USE_MAX, 0, 5, true, 3.5f},
        {"min and max: dist from origin", 3.5f, XRAY3_USE_MIN | XRAY3_USE_MAX, 2, 5, true, 3.5f},
        {"min and max: wall before the start", 1.5f, XRAY3_USE_MIN | XRAY3_USE_MAX, 2, 5, false, 0},
        {"min and max: wall after the end", 5.5f, XRAY3_USE_MIN | XRAY3_USE_MAX, 2, 5, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OneSectionWorld& w = World(WallX(c.wall, XCLUMPCOLL_TRI_SOLID, 7));
        const xRay3 r = RayX(c.flags, c.min_t, c.max_t);
        xCollis coll{};
        coll.flags = k_HIT_CALC_NORM;
        EXPECT_EQ(xRayHitsEnv(&r, &w.env, &coll), c.hit);
        EXPECT_EQ((coll.flags & k_HIT_IT) != 0, c.hit);
        if (c.hit)
        {
            EXPECT_NEAR(coll.dist, c.dist, 1e-4f);
            EXPECT_EQ(coll.oid, xStrHashCat(kWorldSectionAid, "7"));
            EXPECT_NEAR(coll.norm.x, -1, 1e-5f);
        }
        else
        {
            EXPECT_EQ(coll.dist, XCOLLIS_DIST_FAR);
        }
    }
}

TEST_F(RayEnvTest, NearestWallWinsAndBackFacingWallsAreFound)
{
    std::vector<TreeDesc::Tri> tris = WallX(4, XCLUMPCOLL_TRI_SOLID, 1);
    // Facing away from the ray: the tree's line test is double-sided.
    auto away = Quad(xVec3{2.5f, 0, 0}, xVec3{1, 0, 0}, 5, 2);
    Append(tris, away);
    OneSectionWorld& w = World(tris);
    const xRay3 r = RayX(XRAY3_USE_MAX, 0, 10);
    xCollis coll{};
    ASSERT_TRUE(xRayHitsEnv(&r, &w.env, &coll));
    EXPECT_NEAR(coll.dist, 2.5f, 1e-4f);
    EXPECT_EQ(coll.oid, xStrHashCat(kWorldSectionAid, "2"));
}

TEST_F(RayEnvTest, ObjectRaysPassThroughTrianglesNotMarkedForObjects)
{
    std::vector<TreeDesc::Tri> tris = WallX(2, XCLUMPCOLL_TRI_SOLID, 1);
    Append(tris, WallX(3, XCLUMPCOLL_TRI_SOLID | XCLUMPCOLL_TRI_OBJECTS, 2));
    OneSectionWorld& w = World(tris);
    const xRay3 r = RayX(XRAY3_USE_MAX, 0, 10);

    xCollis plain{};
    ASSERT_TRUE(xRayHitsEnv(&r, &w.env, &plain));
    EXPECT_NEAR(plain.dist, 2, 1e-4f);

    xCollis obj{};
    obj.flags = k_HIT_OBJECT_TRIS | k_HIT_NOFLOOR; // a stale mark the skipped wall must not touch
    ASSERT_TRUE(xRayHitsEnv(&r, &w.env, &obj));
    EXPECT_NEAR(obj.dist, 3, 1e-4f);
    EXPECT_EQ(obj.oid, xStrHashCat(kWorldSectionAid, "2"));
    EXPECT_FALSE(obj.flags & k_HIT_NOFLOOR);
}

TEST_F(RayEnvTest, NoFloorMarkFollowsTheTriangleMet)
{
    OneSectionWorld& marked = World(WallX(2, XCLUMPCOLL_TRI_SOLID | XCLUMPCOLL_TRI_NOFLOOR));
    const xRay3 r = RayX(XRAY3_USE_MAX, 0, 10);
    xCollis coll{};
    ASSERT_TRUE(xRayHitsEnv(&r, &marked.env, &coll));
    EXPECT_TRUE(coll.flags & k_HIT_NOFLOOR);
    OneSectionWorld& plain = World(WallX(2));
    ASSERT_TRUE(xRayHitsEnv(&r, &plain.env, &coll));
    EXPECT_FALSE(coll.flags & k_HIT_NOFLOOR);
}

TEST_F(RayEnvTest, InactiveSectionsAndMissedBoxesAreSkipped)
{
    OneSectionWorld& w = World(WallX(2));
    const xRay3 r = RayX(XRAY3_USE_MAX, 0, 10);
    xCollis coll{};
    w.visible[0] = 0;
    EXPECT_FALSE(xRayHitsEnv(&r, &w.env, &coll));
    w.visible[0] = 1;
    // A section box the ray passes beside hides the wall inside it.
    w.bound = xBox{{3, 10, 10}, {1, 5, -10}};
    EXPECT_FALSE(xRayHitsEnv(&r, &w.env, &coll));
    w.bound = xBox{{3, 10, 10}, {1, -10, -10}};
    EXPECT_TRUE(xRayHitsEnv(&r, &w.env, &coll));
}

namespace
{
class RayModelTest : public WorldCollTest
{
};
} // namespace

TEST_F(RayModelTest, TrianglesAreFoundWhicheverWayTheyFace)
{
    for (f32 facing : {-1.0f, 1.0f})
    {
        SCOPED_TRACE(facing);
        ClumpModel m(ClumpOf(Quad(xVec3{3, 0, 0}, xVec3{facing, 0, 0}, 5)));
        ASSERT_NE(m.model.Data, nullptr);
        const xRay3 r = RayX(XRAY3_USE_MIN | XRAY3_USE_MAX, 1, 10);
        xCollis coll{};
        coll.flags = k_HIT_CALC_NORM;
        ASSERT_TRUE(xRayHitsModelSingle(&r, &m.model, &coll));
        EXPECT_NEAR(coll.dist, 3, 1e-4f);
        EXPECT_LT(coll.oid, 2u);
        EXPECT_EQ(coll.oid, coll.tri.index);
    }
}

TEST_F(RayModelTest, ScaledMovedModelReportsWorldDistanceAndAnchorsTheHit)
{
    // Local wall at x = 1 facing -x; scale 2 and moved by 4 puts it at x = 6.
    ClumpModel m(ClumpOf(Quad(xVec3{1, 0, 0}, xVec3{-1, 0, 0}, 2)));
    ASSERT_NE(m.model.Data, nullptr);
    m.mat.right = {2, 0, 0};
    m.mat.up = {0, 2, 0};
    m.mat.at = {0, 0, 2};
    m.mat.pos = {4, 0, 0};
    const xRay3 r = RayX(XRAY3_USE_MAX, 0, 10);
    xCollis coll{};
    coll.flags = k_HIT_CALC_NORM | k_HIT_CALC_TRI;
    ASSERT_TRUE(xRayHitsModel(&r, &m.model, &coll));
    EXPECT_NEAR(coll.dist, 6, 1e-4f);
    EXPECT_NEAR(coll.norm.x, -1, 1e-5f); // model space
    const xVec3 hit = xCollisTriHit(coll.tri, m.model);
    EXPECT_NEAR(hit.x, 6, 1e-4f);
    EXPECT_NEAR(hit.y, 0.3f, 1e-4f);
    EXPECT_NEAR(hit.z, 0.2f, 1e-4f);

    const xRay3 shortRay = RayX(XRAY3_USE_MAX, 0, 5);
    EXPECT_FALSE(xRayHitsModel(&shortRay, &m.model, &coll));
}

TEST_F(RayModelTest, NearestOfAChainWins)
{
    ClumpModel root(ClumpOf(Quad(xVec3{5, 0, 0}, xVec3{-1, 0, 0}, 5)));
    ClumpModel nearer(ClumpOf(Quad(xVec3{2, 0, 0}, xVec3{-1, 0, 0}, 5)));
    ClumpModel farther(ClumpOf(Quad(xVec3{8, 0, 0}, xVec3{-1, 0, 0}, 5)));
    ASSERT_TRUE(root.model.Data && nearer.model.Data && farther.model.Data);
    root.model.Next = &nearer.model;
    nearer.model.Next = &farther.model;
    const xRay3 r = RayX(XRAY3_USE_MAX, 0, 10);
    xCollis coll{};
    ASSERT_TRUE(xRayHitsModel(&r, &root.model, &coll));
    EXPECT_NEAR(coll.dist, 2, 1e-4f);
    // Without the nearer one the farther one does not replace the root's.
    root.model.Next = &farther.model;
    ASSERT_TRUE(xRayHitsModel(&r, &root.model, &coll));
    EXPECT_NEAR(coll.dist, 5, 1e-4f);
}
