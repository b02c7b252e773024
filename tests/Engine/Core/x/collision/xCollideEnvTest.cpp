// Spheres against world sections and models: the closest contact and the
// selected set of floor and wall contacts.

#include "WorldCollFixture.h"
#include "xCollideEnv.h"
#include "xEnt.h"
#include "xMat.h"
#include "xModelBound.h"
#include "xString.h"

#include <gtest/gtest.h>

namespace
{
// Places a sphere against floors and walls made of quads, in a one-section world or a model, and
// checks the contact records that come back. A test builds its triangles, hands them to World or
// ClumpModel, then queries with records whose flags say what to compute. The query writes its
// result into the same flags, so a reused record carries state from call to call. The single form
// keeps the closest contact, while the multi form fills up to a given number of records and merges
// contacts that belong together.
constexpr f32 kPi = 3.14159265f;

xVec3 Add(const xVec3& a, const xVec3& b, f32 s = 1)
{
    return xVec3{a.x + b.x * s, a.y + b.y * s, a.z + b.z * s};
}

xVec3 Dir(f32 degrees) // horizontal direction at an angle from +x toward +z
{
    return xVec3{std::cos(degrees * kPi / 180), 0, std::sin(degrees * kPi / 180)};
}

// A wall facing the centre, `dist` away along h.
std::vector<TreeDesc::Tri> Wall(const xVec3& c, const xVec3& h, f32 dist, u16 mat = 0)
{
    // h must have length 1, since only then is dist the true distance from c to the plane. The
    // normal points back at c.
    return Quad(Add(c, h, dist), xVec3{-h.x, -h.y, -h.z}, 10, mat);
}
std::vector<TreeDesc::Tri> Floor(f32 y, u16 mat = 0)
{
    return Quad(xVec3{0, y, 0}, xVec3{0, 1, 0}, 10, mat);
}

// Flags go in as a request and come out as a result, so each multi query here starts from a fresh
// set.
struct Records
{
    xCollis c[4]{};
    explicit Records(u32 flags)
    {
        for (auto& r : c)
        {
            r.flags = flags;
        }
    }
};

void ExpectVec(const xVec3& v, f32 x, f32 y, f32 z, f32 tol = 1e-4f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

using SphereEnvTest = OneSectionWorldTest;

TEST_F(SphereEnvTest, FloorAndWallGiveOneRecordEach)
{
    const xVec3 c{0.3f, 0.9f, -0.2f};
    std::vector<TreeDesc::Tri> tris = Floor(0);
    Append(tris, Wall(c, xVec3{1, 0, 0}, 0.8f));
    OneSectionWorld& w = World(tris);
    Records r(k_HIT_CALC_MASK);
    const xSphere s{c, 1.0f};
    ASSERT_EQ(xSphereHitsEnv3(&s, &w.env, r.c, 4, kPi / 4), 2);
    const xCollis& floor = r.c[0];
    const xCollis& wall = r.c[1];
    EXPECT_TRUE(floor.flags & k_HIT_IT);
    EXPECT_FLOAT_EQ(floor.dist, 0.9f);
    ExpectVec(floor.hdng, 0, -1, 0);
    ExpectVec(floor.norm, 0, 1, 0);
    ExpectVec(floor.tohit, 0, -0.9f, 0);
    ExpectVec(floor.depen, 0, 0.1f, 0); // hdng * (dist - r)
    EXPECT_EQ(floor.oid, xStrHashCat(kWorldSectionAid, "0"));
    EXPECT_TRUE(wall.flags & k_HIT_IT);
    EXPECT_NEAR(wall.dist, 0.8f, 1e-5f);
    ExpectVec(wall.hdng, 1, 0, 0);
    EXPECT_FALSE(r.c[2].flags & k_HIT_IT);
    EXPECT_EQ(r.c[2].dist, XCOLLIS_DIST_FAR);
}

TEST_F(SphereEnvTest, NearTieOfFloorsGoesToTheMoreUpwardNormal)
{
    const xVec3 c{0.3f, 0.6f, -0.2f};
    xVec3 tilt{0.05f, 1, 0};
    // Without this the offset of 0.5 along tilt would not be a distance of 0.5.
    xVec3Normalize(&tilt, &tilt);
    // The tilted floor is found first and is slightly closer.
    std::vector<TreeDesc::Tri> tris = Quad(Add(c, tilt, -0.5f), tilt, 10);
    Append(tris, Floor(c.y - 0.5005f));
    OneSectionWorld& w = World(tris);
    Records r(k_HIT_CALC_MASK);
    const xSphere s{c, 1.0f};
    ASSERT_EQ(xSphereHitsEnv3(&s, &w.env, r.c, 4, kPi / 4), 1);
    // The tilted quad is 0.0005 closer, but its normal has a y of about 0.9988 against 1, so the
    // level floor takes the record.
    EXPECT_FLOAT_EQ(r.c[0].norm.y, 1.0f);
    EXPECT_NEAR(r.c[0].dist, 0.5005f, 1e-5f);
}

TEST_F(SphereEnvTest, WallContactsMergeWhenAThirdLiesBetweenThem)
{
    const xVec3 c{0, 5, 0};
    const xSphere s{c, 1.0f};
    // The first two headings are 80 degrees apart, more than the 45 passed in, so each wall keeps
    // its own record.
    std::vector<TreeDesc::Tri> tris = Wall(c, Dir(80), 0.95f);
    Append(tris, Wall(c, Dir(0), 0.9f));
    {
        OneSectionWorld& w = World(tris);
        Records r(k_HIT_CALC_MASK);
        ASSERT_EQ(xSphereHitsEnv3(&s, &w.env, r.c, 4, kPi / 4), 2);
        EXPECT_NEAR(r.c[0].dist, 0.95f, 1e-5f);
        EXPECT_NEAR(r.c[1].dist, 0.9f, 1e-5f);
    }
    // Within 45 degrees of both and closer than both: one wall record.
    Append(tris, Wall(c, Dir(40), 0.7f));
    OneSectionWorld& w = World(tris);
    Records r(k_HIT_CALC_MASK);
    ASSERT_EQ(xSphereHitsEnv3(&s, &w.env, r.c, 4, kPi / 4), 1);
    EXPECT_NEAR(r.c[0].dist, 0.7f, 1e-5f);
    ExpectVec(r.c[0].hdng, Dir(40).x, 0, Dir(40).z);
    EXPECT_FALSE(r.c[1].flags & k_HIT_IT);
    // The record freed by the merge is reset, not left with its old contact.
    EXPECT_EQ(r.c[1].dist, XCOLLIS_DIST_FAR);
}

TEST_F(SphereEnvTest, MergeKeepsTheFloorWhenItHoldsTheLastRecord)
{
    const xVec3 c{0, 0.9f, 0};
    const xSphere s{c, 1.0f};
    std::vector<TreeDesc::Tri> tris = Wall(c, Dir(80), 0.95f);
    Append(tris, Wall(c, Dir(0), 0.9f));
    Append(tris, Quad(xVec3{0.3f, 0, -0.2f}, xVec3{0, 1, 0}, 10)); // floor in record 2
    Append(tris, Wall(c, Dir(40), 0.7f));
    OneSectionWorld& w = World(tris);
    Records r(k_HIT_CALC_MASK);
    ASSERT_EQ(xSphereHitsEnv3(&s, &w.env, r.c, 4, kPi / 4), 2);
    int floors = 0, walls = 0;
    // The merge may move records, so the loop counts kinds instead of fixing an order; a floor's
    // heading points down.
    for (int i = 0; i < 2; i++)
    {
        ASSERT_TRUE(r.c[i].flags & k_HIT_IT);
        (r.c[i].hdng.y < -0.9f ? floors : walls)++;
    }
    EXPECT_EQ(floors, 1);
    EXPECT_EQ(walls, 1);
    EXPECT_FALSE(r.c[2].flags & k_HIT_IT);
}

TEST_F(SphereEnvTest, CapacityAndExactRadius)
{
    const xVec3 c{0.3f, 1.0f, -0.2f};
    std::vector<TreeDesc::Tri> tris = Floor(0);
    Append(tris, Wall(c, xVec3{1, 0, 0}, 0.8f));
    OneSectionWorld& w = World(tris);
    const xSphere s{c, 1.0f};
    Records one(k_HIT_CALC_MASK);
    // Floor and wall are both in reach, but only one record is offered, so the count stops at 1.
    EXPECT_EQ(xSphereHitsEnv3(&s, &w.env, one.c, 1, kPi / 4), 1);
    EXPECT_TRUE(one.c[0].flags & k_HIT_IT);

    // The floor is exactly r away: a contact for the multi form only.
    Records r(k_HIT_CALC_MASK);
    ASSERT_EQ(xSphereHitsEnv3(&s, &w.env, r.c, 4, kPi / 4), 2);
    EXPECT_FLOAT_EQ(r.c[0].dist, 1.0f);
    xCollis single{};
    single.flags = k_HIT_CALC_MASK;
    ASSERT_TRUE(xSphereHitsEnv(&s, &w.env, &single));
    EXPECT_NEAR(single.dist, 0.8f, 1e-5f); // the wall only
}

TEST_F(SphereEnvTest, SingleFormKeepsTheClosestContact)
{
    const xVec3 c{0.3f, 0.9f, -0.2f};
    std::vector<TreeDesc::Tri> tris = Floor(0, 3);
    Append(tris, Wall(c, xVec3{1, 0, 0}, 0.95f, 5));
    OneSectionWorld& w = World(tris);
    const xSphere s{c, 1.0f};
    xCollis coll{};
    coll.flags = k_HIT_CALC_MASK;
    // Set to something non-null so the check below shows that a hit clears it.
    coll.optr = &coll;
    ASSERT_TRUE(xSphereHitsEnv(&s, &w.env, &coll));
    EXPECT_FLOAT_EQ(coll.dist, 0.9f);
    EXPECT_EQ(coll.oid, xStrHashCat(kWorldSectionAid, "3"));
    // The floor was added first, so its two triangles are 0 and 1.
    EXPECT_LT(coll.tri.index, 2u);
    EXPECT_EQ(coll.optr, nullptr);
    ExpectVec(coll.norm, 0, 1, 0);
    ExpectVec(coll.tohit, 0, -0.9f, 0);
    ExpectVec(coll.hdng, 0, -1, 0);
    // This is tohit * (1 - r / dist - 1e-5): -0.9 * (1 - 1.11111 - 0.00001) is about 0.100009, a
    // touch more than the overlap of 0.1.
    ExpectVec(coll.depen, 0, -0.9f * (1 - 1 / 0.9f - 1e-5f), 0);

    // No request at all: only whether anything is touched.
    xCollis ask{};
    ASSERT_TRUE(xSphereHitsEnv(&s, &w.env, &ask));
    EXPECT_EQ(ask.flags, k_HIT_IT);
    EXPECT_EQ(ask.dist, XCOLLIS_DIST_FAR);

    // Sections out of sight or out of reach are skipped.
    w.visible[0] = 0;
    EXPECT_FALSE(xSphereHitsEnv(&s, &w.env, &coll));
    // The flag was set by the earlier hit, so a miss must clear it.
    EXPECT_FALSE(coll.flags & k_HIT_IT);
    w.visible[0] = 1;
    // The bound ends at y = -2 while the sphere reaches down only to -0.1, so the section is
    // skipped although its triangles are still in place.
    w.bound = xBox{{10, -2, 10}, {-10, -3, -10}};
    EXPECT_FALSE(xSphereHitsEnv(&s, &w.env, &coll));
    Records r(k_HIT_CALC_MASK);
    EXPECT_EQ(xSphereHitsEnv3(&s, &w.env, r.c, 4, kPi / 4), 0);
}

class SphereModelTest : public WorldCollTest
{
};

TEST_F(SphereModelTest, ScaledModelReportsWorldUnitsAndAnchorsTheContact)
{
    ClumpModel m(ClumpOf(Floor(0)));
    ASSERT_NE(m.model.Data, nullptr);
    m.mat.right = {2, 0, 0};
    m.mat.up = {0, 2, 0};
    m.mat.at = {0, 0, 2};
    const xSphere s{{0.6f, 1.5f, -0.4f}, 2.0f};
    xCollis coll{};
    coll.flags = k_HIT_CALC_MASK | k_HIT_CALC_TRI;
    ASSERT_TRUE(xSphereHitsModel(&s, &m.model, &coll));
    // In model units the centre is 0.75 above the floor and the radius is 1; the distance is
    // scaled back to 0.75 * 2 = 1.5.
    EXPECT_NEAR(coll.dist, 1.5f, 1e-5f);
    ExpectVec(coll.norm, 0, 1, 0);
    ExpectVec(coll.tohit, 0, -1.5f, 0);
    ExpectVec(coll.hdng, 0, -2, 0); // carried through the rows, not renormalised
    EXPECT_EQ(coll.oid, coll.tri.index);
    EXPECT_LT(coll.tri.index, 2u);
    ExpectVec(xCollisTriHit(coll.tri, m.model), 0.6f, 0, -0.4f);
    m.mat.pos = {5, 1, 0};
    // The contact is kept relative to the model, so the point follows when the model moves by (5,
    // 1, 0).
    ExpectVec(xCollisTriHit(coll.tri, m.model), 5.6f, 1, -0.4f);

    const xSphere far{{0.6f, 5, -0.4f}, 2.0f};
    EXPECT_FALSE(xSphereHitsModel(&far, &m.model, &coll));
    EXPECT_FALSE(coll.flags & k_HIT_IT);
}

TEST_F(SphereModelTest, MultiFormAgainstAMovedModel)
{
    const xVec3 local{0.3f, 0.9f, -0.2f};
    std::vector<TreeDesc::Tri> tris = Floor(0);
    Append(tris, Wall(local, xVec3{1, 0, 0}, 0.8f));
    ClumpModel m(ClumpOf(tris));
    ASSERT_NE(m.model.Data, nullptr);
    // Turned a quarter about y (local +x faces world -z) and moved.
    m.mat.right = {0, 0, -1};
    m.mat.at = {1, 0, 0};
    m.mat.pos = {10, 0, 0};
    xVec3 centre;
    // Gives (9.8, 0.9, -0.3): local x of 0.3 becomes z of -0.3, and local z of -0.2 becomes x of
    // -0.2 before the move by 10.
    xMat4x3ToWorld(&centre, &m.mat, &local);
    const xSphere s{centre, 1.0f};
    Records r(k_HIT_CALC_MASK);
    ASSERT_EQ(xSphereHitsModel3(&s, &m.model, r.c, 4, kPi / 4), 2);
    ExpectVec(r.c[0].hdng, 0, -1, 0);
    ExpectVec(r.c[1].hdng, 0, 0, -1);
    ExpectVec(r.c[1].tohit, 0, 0, -0.8f);
    EXPECT_NEAR(r.c[1].dist, 0.8f, 1e-5f);

    // The entity form takes the collision model before the visible one.
    ClumpModel far(ClumpOf(Floor(-50)));
    // Zeroed, so collModel starts null and the first query falls back to model.
    xEnt ent{};
    ent.model = &m.model;
    xCollis coll{};
    coll.flags = k_HIT_CALC_MASK;
    EXPECT_TRUE(xSphereHitsEntModel(&s, &ent, &coll));
    // Its floor is at y = -50, out of reach, so the miss shows that model is no longer used.
    ent.collModel = &far.model;
    EXPECT_FALSE(xSphereHitsEntModel(&s, &ent, &coll));
}
} // namespace
