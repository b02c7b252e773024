// Capsules and parabolas against world sections and models.

#include "WorldCollFixture.h"
#include "xCollideCapsule.h"
#include "xJSP.h"

#include <gtest/gtest.h>

namespace
{
void ExpectVec(const xVec3& v, f32 x, f32 y, f32 z, f32 tol = 1e-4f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

std::vector<TreeDesc::Tri> Floor(f32 y, u16 mat = 0)
{
    return Quad(xVec3{0, y, 0}, xVec3{0, 1, 0}, 10, mat);
}
std::vector<TreeDesc::Tri> Ceiling(f32 y, u16 mat = 0)
{
    return Quad(xVec3{0, y, 0}, xVec3{0, -1, 0}, 10, mat);
}
// A wall across the x axis at x, facing -x.
std::vector<TreeDesc::Tri> WallX(f32 x, u16 mat = 0)
{
    return Quad(xVec3{x, 0, 0}, xVec3{-1, 0, 0}, 10, mat);
}

using CapsuleTest = OneSectionWorldTest;

TEST_F(CapsuleTest, NearestTriangleWithinRadius)
{
    std::vector<TreeDesc::Tri> tris = Floor(0, 7);
    Append(tris, Ceiling(3, 9));
    OneSectionWorld& w = World(tris);
    const xCapsule cap{{-2, 1, 0}, {2, 0.5f, 0}, 1.0f};
    xCollis c{};
    ASSERT_TRUE(xCapsuleIsectsEnvClosestToLine(&cap, &w.env, &c));
    EXPECT_TRUE(c.flags & k_HIT_IT);
    EXPECT_NEAR(c.dist, 0.5f, 1e-4f);
    EXPECT_NEAR(c.tuv.t, 1.0f, 1e-4f); // the segment's lower end
    ExpectVec(c.tohit, 0, -0.5f, 0);
    ExpectVec(c.hdng, 0, -1, 0);
    ExpectVec(c.depen, 0, 0.5f, 0); // back out of the floor by the overlap
    ExpectVec(c.norm, 0, 1, 0);
    EXPECT_EQ(c.oid, get_matid(&w.jsp, 7, 0));

    const xCapsule away{{-2, 1.5f, 0}, {2, 1.5f, 0}, 1.0f};
    EXPECT_FALSE(xCapsuleIsectsEnvClosestToLine(&away, &w.env, &c));
    EXPECT_FALSE(c.flags & k_HIT_IT);
}

// The floor is found exactly when it lies within the radius of the
// segment, also where the capsule's box passes triangles by: just inside
// and just outside the radius, near the origin and far above it.
TEST_F(CapsuleTest, FloorFoundExactlyWithinTheRadius)
{
    struct Case
    {
        f32 floor;
        f32 height; // of the segment above the floor
        bool hit;
    } cases[] = {{0, 0.999f, true},   {0, 1.0f, true},      {0, 1.001f, false}, {0, 1.5f, false},
                 {3000, 0.99f, true}, {3000, 1.01f, false}, {3000, 2.0f, false}};
    for (const Case& k : cases)
    {
        OneSectionWorld& w = World(Floor(k.floor, 7));
        const xCapsule cap{{-2, k.floor + k.height, 0}, {2, k.floor + k.height, 0}, 1.0f};
        xCollis c{};
        EXPECT_EQ(xCapsuleIsectsEnvClosestToLine(&cap, &w.env, &c), k.hit) << k.floor << " " << k.height;
    }
}

TEST_F(CapsuleTest, TouchingContactNearestTheStartWinsWhateverTheOrder)
{
    // The segment pierces walls at x = -2 (s = 0.3) and x = 3 (s = 0.8).
    for (bool nearFirst : {true, false})
    {
        std::vector<TreeDesc::Tri> tris;
        Append(tris, nearFirst ? WallX(-2, 1) : WallX(3, 2));
        Append(tris, nearFirst ? WallX(3, 2) : WallX(-2, 1));
        OneSectionWorld& w = World(tris);
        const xCapsule cap{{-5, 0.25f, 0.5f}, {5, 0.25f, 0.5f}, 0.5f};
        xCollis c{};
        c.hdng = xVec3{7, 7, 7};
        c.depen = xVec3{7, 7, 7};
        ASSERT_TRUE(xCapsuleIsectsEnvClosestToLine(&cap, &w.env, &c)) << nearFirst;
        EXPECT_EQ(c.dist, 0.0f);
        EXPECT_NEAR(c.tuv.t, 0.3f, 1e-4f) << nearFirst;
        EXPECT_EQ(c.oid, get_matid(&w.jsp, 1, 0)) << nearFirst;
        // Zero distance: no heading or depenetration is computed.
        ExpectVec(c.hdng, 7, 7, 7);
        ExpectVec(c.depen, 7, 7, 7);
    }
}

#ifdef X_DEBUG
TEST_F(CapsuleTest, DebugFilterTestsOnlyTheChosenTriangle)
{
    // Four floors at different heights, all within reach; the third is not
    // the nearest.
    std::vector<TreeDesc::Tri> tris;
    const f32 heights[4] = {0.9f, 0.8f, 0.4f, 0.95f};
    for (int i = 0; i < 4; i++)
    {
        tris.push_back(Floor(heights[i], u16(i))[0]);
    }
    OneSectionWorld& w = World(tris);
    const xCapsule cap{{-1, 1, -1}, {1, 1, -1}, 0.7f};
    xCollis c{};
    CapsuleEnvClosestToLineCB_trifilter = 3;
    const bool hit = xCapsuleIsectsEnvClosestToLine(&cap, &w.env, &c);
    CapsuleEnvClosestToLineCB_trifilter = -1;
    ASSERT_TRUE(hit);
    EXPECT_NEAR(c.dist, 0.6f, 1e-4f);
    EXPECT_EQ(c.oid, get_matid(&w.jsp, 2, 0));
    EXPECT_EQ(CapsuleEnvClosestToLineCB_triindex, 4);

    ASSERT_TRUE(xCapsuleIsectsEnvClosestToLine(&cap, &w.env, &c));
    EXPECT_NEAR(c.dist, 0.05f, 1e-4f); // without the filter the nearest wins
}
#endif

TEST_F(CapsuleTest, ModelContactInWorldUnitsAndRowsRestored)
{
    ClumpModel m(ClumpOf(Floor(0)));
    ASSERT_NE(m.model.Data, nullptr);
    m.mat.pos = {0, 10, 0};
    m.model.Scale[0] = m.model.Scale[1] = m.model.Scale[2] = 2.0f;
    const xCapsule cap{{-1, 10.5f, 0}, {1, 10.5f, 0}, 1.0f};
    xCollis c{};
    ASSERT_TRUE(xCapsuleIsectsModelClosestToLine(&cap, &m.model, &c));
    EXPECT_NEAR(c.dist, 0.5f, 1e-4f);
    ExpectVec(c.tohit, 0, -0.5f, 0);
    ExpectVec(c.hdng, 0, -1, 0);
    ExpectVec(c.depen, 0, 0.5f, 0);
    ExpectVec(m.mat.right, 1, 0, 0);
    ExpectVec(m.mat.up, 0, 1, 0);

    // Scaled by 2 the model's floor would still be at y = 10: a capsule
    // 1.5 above it misses.
    const xCapsule high{{-1, 11.5f, 0}, {1, 11.5f, 0}, 1.0f};
    EXPECT_FALSE(xCapsuleIsectsModelClosestToLine(&high, &m.model, &c));
}

// ---- parabolas

xVec3 Pos(const xParabola& p, f32 t)
{
    xVec3 o;
    xParabolaEvalPos(&p, &o, t);
    return o;
}

TEST_F(CapsuleTest, ParabolaThrownStraightUpFindsCeilingAndFloor)
{
    struct Case
    {
        const char* what;
        std::vector<TreeDesc::Tri> tris;
        f32 time;
        f32 ny;
    };
    const Case cases[] = {
        {"ceiling", Ceiling(4), (10 - std::sqrt(20.0f)) / 10, -1},
        {"floor", Floor(-5), 1 + std::sqrt(2.0f), 1},
        {"apex graze", Ceiling(5), 1, -1},
    };
    for (const Case& k : cases)
    {
        OneSectionWorld& w = World(k.tris);
        xParabola p{{0, 0, 0}, {0, 10, 0}, 10, 0, 3};
        xCollis c{};
        c.flags = k_HIT_CALC_MASK;
        ASSERT_TRUE(xParabolaHitsEnv(&p, &w.env, &c)) << k.what;
        EXPECT_EQ(c.flags, k_HIT_IT) << k.what; // the flag word starts from zero
        EXPECT_NEAR(c.dist, k.time, 1e-4f) << k.what;
        EXPECT_NEAR(c.norm.y, k.ny, 1e-5f) << k.what;
        EXPECT_EQ(c.oid, get_matid(&w.jsp, 0, 0)) << k.what;
    }
}

TEST_F(CapsuleTest, ParabolaRecenterKeepsTheHitPoint)
{
    std::vector<TreeDesc::Tri> tris = Floor(0);
    Append(tris, WallX(6));
    OneSectionWorld& w = World(tris);
    xParabola p{{0, 2, 1}, {3, 4, 0.5f}, 9.8f, 0, 5};
    xCollis c{};
    ASSERT_TRUE(xParabolaHitsEnv(&p, &w.env, &c));
    const f32 t1 = c.dist;
    const xVec3 hit1 = Pos(p, t1);
    EXPECT_NEAR(hit1.y, 0.0f, 1e-3f);

    xParabolaRecenter(&p, 0.5f);
    EXPECT_EQ(p.minTime, -0.5f);
    EXPECT_EQ(p.maxTime, 4.5f);
    ASSERT_TRUE(xParabolaHitsEnv(&p, &w.env, &c));
    EXPECT_NEAR(c.dist, t1 - 0.5f, 1e-4f);
    ExpectVec(Pos(p, c.dist), hit1.x, hit1.y, hit1.z, 1e-3f);

    // Level flight meets the wall at t = 0.6, and only within the window.
    xParabola flat{{0, 2, 1}, {10, 0, 0}, 0, 0, 1};
    ASSERT_TRUE(xParabolaHitsEnv(&flat, &w.env, &c));
    EXPECT_NEAR(c.dist, 0.6f, 1e-4f);
    EXPECT_NEAR(c.norm.x, -1.0f, 1e-5f);
    flat.maxTime = 0.5f;
    EXPECT_FALSE(xParabolaHitsEnv(&flat, &w.env, &c));
}

TEST_F(CapsuleTest, ParabolaEmptyWindowLeavesRecordAlone)
{
    OneSectionWorld& w = World(Floor(0));
    xParabola p{{0, 2, 0}, {0, 0, 0}, 10, 2, 2};
    xCollis c{};
    c.flags = 0x1234;
    c.dist = 42;
    EXPECT_FALSE(xParabolaHitsEnv(&p, &w.env, &c));
    EXPECT_EQ(c.flags, 0x1234u);
    EXPECT_EQ(c.dist, 42.0f);
}

TEST_F(CapsuleTest, ParabolaWithNoRootIsNoHitEvenWhenTheWindowReachesBack)
{
    // Level flight above a floor never crosses it. The point at t = -1 lies
    // over the floor, so a stand-in time of -1 for the missing root would
    // report a false hit when the window starts before it.
    OneSectionWorld& w = World(Floor(0));
    xParabola p{{0, 5, 0}, {1, 0, 0}, 0, -2, 5};
    xCollis c{};
    EXPECT_FALSE(xParabolaHitsEnv(&p, &w.env, &c));
    EXPECT_EQ(c.dist, XCOLLIS_DIST_FAR);
}

TEST_F(CapsuleTest, InactiveSectionIsSkipped)
{
    OneSectionWorld& w = World(Floor(0));
    w.visible[0] = 0;
    xParabola p{{0, 5, 0}, {1, 0, 0}, 10, 0, 5};
    xCollis c{};
    EXPECT_FALSE(xParabolaHitsEnv(&p, &w.env, &c));
    const xCapsule cap{{-2, 0.5f, 0}, {2, 0.5f, 0}, 1.0f};
    EXPECT_FALSE(xCapsuleIsectsEnvClosestToLine(&cap, &w.env, &c));
}
} // namespace
