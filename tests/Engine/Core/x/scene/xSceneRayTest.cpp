// Scene queries: the grid cells a ray visits, the plain and flagged scene
// rays over grids, models and the world, the triangle-box test and the
// nearest floor edge or corner.

#include "WorldCollFixture.h"
#include "xBound.h"
#include "xEnt.h"
#include "xGrid.h"
#include "xMat.h"
#include "xQuickCull.h"
#include "xScene.h"
#include "xSceneDebug.h"
#include "xSceneRay.h"
#include "xString.h"
#include "zGrid.h"
#include "zSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

namespace
{
// Check mask carried by the test entities. Flagged queries pass it to select them, while a mask
// such as 0x01 shares no bit with it and so filters them out.
constexpr u8 kChk = 0x10;

// A grid of n x n cells of size 10 over (0, 0)..(10n, 10n), cells held here.
struct TestGrid
{
    // Init hands the grid a raw pointer into this vector, so the TestGrid must outlive every use
    // of the grid and the vector must not be resized afterwards.
    std::vector<xGridBound*> cells;
    void Init(xGrid& g, u16 n, u8 id)
    {
        cells.assign(size_t(n) * n, nullptr);
        g = {};
        g.ingrid_id = id;
        g.nx = g.nz = n;
        g.minx = g.minz = 0;
        g.maxx = g.maxz = 10.0f * n;
        g.csizex = g.csizez = 10;
        g.inv_csizex = g.inv_csizez = 0.1f;
        // A quarter of the cell size, and the upper limit of the random radii used in the walk
        // test.
        g.maxr = 2.5f;
        g.cells = cells.data();
    }
};

// An entity with a sphere bound that points to itself through gridb.data. A copy would still point
// to the old object, so the fixture holds each one behind a unique_ptr.
struct Ent
{
    xEnt e{};
    Ent(u32 id, const xVec3& c, f32 r)
    {
        e.id = id;
        e.chkby = kChk;
        e.collType = XENT_COLLTYPE_STAT;
        e.gridb.data = &e;
        xBoundFromSphere(e.bound, c, r);
    }
};

class SceneRayTest : public WorldCollTest
{
protected:
    void SetUp() override
    {
        WorldCollTest::SetUp();
        // The upper corner comes first, then the lower. The box spans the 0 to 80 range of the
        // larger grids and the heights of -50 to 60 at which the tests place entities.
        const xBox all{{100, 100, 100}, {-100, -100, -100}};
        xQuickCullInit(&all);
        // Eight cells a side make this grid and the NPC grid cover 0 to 80 in x and z. The two
        // single-cell grids cover only 0 to 10.
        g1.Init(colls_grid, 8, 1);
        g2.Init(colls_oso_grid, 1, 2);
        g3.Init(npcs_grid, 8, 3);
        g4.Init(grabbable_grid, 1, 4);
    }
    void TearDown() override
    {
        // The grids are globals that point into this fixture's cell vectors and entities, so they
        // are emptied before those members are destroyed.
        colls_grid = {};
        colls_oso_grid = {};
        npcs_grid = {};
        grabbable_grid = {};
        // The world was made from built->tree, so it goes before the tree.
        world.reset();
        built.reset();
        WorldCollTest::TearDown();
    }
    // The returned reference stays valid when more entities are added, because growing the vector
    // moves the unique_ptrs and not the entities.
    Ent& Add(xGrid& g, u32 id, const xVec3& c, f32 r)
    {
        ents.push_back(std::make_unique<Ent>(id, c, r));
        Ent& e = *ents.back();
        EXPECT_NE(xGridAdd(&g, &e.e), 0);
        return e;
    }
    OneSectionWorld& World(const std::vector<TreeDesc::Tri>& tris)
    {
        TreeDesc s;
        s.AddLeaf(tris);
        built = std::make_unique<BuiltTree>(s);
        EXPECT_NE(built->tree, nullptr);
        world = std::make_unique<OneSectionWorld>(built->tree);
        // Set again on each call, since a second call replaces the world whose env the scene
        // pointed to.
        sc.env = &world->env;
        return *world;
    }

    TestGrid g1, g2, g3, g4;
    std::vector<std::unique_ptr<Ent>> ents;
    std::unique_ptr<BuiltTree> built;
    std::unique_ptr<OneSectionWorld> world;
    xScene sc{};
};

// The grid callback is a plain function, so the test's local set reaches it through this pointer.
// It must be set before a walk and is nulled afterwards, before the set goes out of scope.
std::set<xEnt*>* sVisited = nullptr;
void CollectEnt(xScene*, xRay3*, xQCData*, xEnt* ent, void*)
{
    sVisited->insert(ent);
}

// Distance from p to the segment a-b.
f32 SegDist(const xVec3& p, const xVec3& a, const xVec3& b)
{
    xVec3 ab, ap;
    xVec3Sub(&ab, &b, &a);
    xVec3Sub(&ap, &p, &a);
    const f32 L = xVec3Dot(&ab, &ab);
    // The clamp keeps the nearest point on the segment, and a zero-length segment falls back to a.
    // With a = (0, 0, 0), b = (10, 0, 0) and p = (13, 4, 0), 130 / 100 is clamped to 1, which
    // leaves the offset (3, 4, 0) and a distance of 5.
    const f32 t = L > 0 ? std::clamp(xVec3Dot(&ap, &ab) / L, 0.0f, 1.0f) : 0.0f;
    xVec3 q = a;
    xVec3AddScaled(&q, &ab, t);
    xVec3 d;
    xVec3Sub(&d, &p, &q);
    return xVec3Length(&d);
}
} // namespace

// Checks the walk against a brute-force distance test over all filed entities. Extra visits are
// allowed, but missing an entity whose sphere touches the segment is a failure.
TEST_F(SceneRayTest, GridWalkVisitsEveryEntityTheSegmentCanTouch)
{
    // Entities no larger than a quarter cell, filed by their centres.
    std::mt19937 rng(7);
    std::uniform_real_distribution<f32> pos(0.5f, 79.5f), rad(0.1f, 2.5f);
    for (u32 i = 0; i < 300; i++)
    {
        Add(colls_grid, i + 1, xVec3{pos(rng), 0, pos(rng)}, rad(rng));
    }
    // Bypasses Add because this entity belongs in the grid's other list and not in a cell. It is
    // expected on every ray, even though it sits 50 units above them.
    Ent& big = *ents.emplace_back(std::make_unique<Ent>(999, xVec3{70, 50, 70}, 1));
    xGridAddToCell(&colls_grid.other, &big.e.gridb);
    // Cull data that rejects nothing, so an entity missing from the set can only be the fault of
    // the cell walk.
    xQCData everything;
    xQuickCullForEverything(&everything);

    std::set<xEnt*> visited;
    sVisited = &visited;
    for (int k = 0; k < 200; k++)
    {
        SCOPED_TRACE(k);
        xRay3 r{};
        r.origin = {pos(rng), 0, pos(rng)};
        const xVec3 end{pos(rng), 0, pos(rng)};
        // The direction is left unnormalised, so t = 1 is exactly the end point.
        xVec3Sub(&r.dir, &end, &r.origin);
        if (k % 4 == 0)
        {
            r.dir.z = 0; // along a row
        }
        // Even rays leave the flag off, yet both range flags must be set after the call, with the
        // range 0 to 1.
        r.flags = k % 2 ? XRAY3_USE_MAX : 0;
        r.max_t = 1;
        visited.clear();
        xRayHitsGrid(&colls_grid, &sc, &r, CollectEnt, &everything, nullptr);
        EXPECT_EQ(r.flags & (XRAY3_USE_MIN | XRAY3_USE_MAX), XRAY3_USE_MIN | XRAY3_USE_MAX);
        EXPECT_EQ(r.min_t, 0.0f);
        EXPECT_EQ(r.max_t, 1.0f);
        // The walk changes the caller's ray: a zero z direction must come back as a small nonzero
        // one.
        EXPECT_GE(std::fabs(r.dir.z), 0.00001f);
        EXPECT_TRUE(visited.count(&big.e));
        // The end point is taken from the direction as the walk left it, so the reference segment
        // is the one actually walked.
        xVec3 b = r.origin;
        xVec3AddTo(&b, &r.dir);
        for (const auto& e : ents)
        {
            if (&e->e != &big.e && SegDist(e->e.bound.sph.center, r.origin, b) <= e->e.bound.sph.r)
            {
                EXPECT_TRUE(visited.count(&e->e)) << "entity " << e->e.id;
            }
        }
        EXPECT_LT(visited.size(), ents.size()); // a walk, not a sweep of everything
    }
    sVisited = nullptr;
}

TEST_F(SceneRayTest, GridWalkHonoursQuickCullCodes)
{
    // Both entities share the cell from (10, 10) to (20, 20), which the ray crosses at height 50.
    // Only the cull codes can tell them apart.
    Ent& low = Add(colls_grid, 1, xVec3{15, -50, 15}, 1);
    Ent& high = Add(colls_grid, 2, xVec3{15, 50, 15}, 1);
    xRay3 r{};
    r.origin = {15, 50, 5};
    r.dir = {0, 0, 20};
    xQCData q;
    xQuickCullForRay(&q, &r);
    std::set<xEnt*> visited;
    sVisited = &visited;
    xRayHitsGrid(&colls_grid, &sc, &r, CollectEnt, &q, nullptr);
    sVisited = nullptr;
    EXPECT_TRUE(visited.count(&high.e));
    EXPECT_FALSE(visited.count(&low.e));
}

// The three candidates lie in a row along the ray from x = 5: the entity's sphere starts at 14
// (distance 9), the NPC's at 17 (distance 12) and the world wall stands at 25 (distance 20).
// Switching off the nearer ones in turn exposes the next.
TEST_F(SceneRayTest, PlainQueryTakesTheNearestOfEntitiesAndWorld)
{
    auto wall = Quad(xVec3{25, 0, 15}, xVec3{-1, 0, 0}, 5, 3);
    World(wall);
    Ent& ent = Add(colls_grid, 0x55, xVec3{15, 0, 15}, 1);
    xModelInstance model{};
    ent.e.model = &model;
    Ent& npc = Add(npcs_grid, 0x66, xVec3{18, 0, 15}, 1);
    (void)npc;

    xRay3 r{};
    r.origin = {5, 0, 15};
    r.dir = {1, 0, 0};
    r.max_t = 40;
    r.flags = XRAY3_USE_MAX;
    xCollis coll{};
    coll.flags = k_HIT_CALC_NORM;
    // A marker value that shows whether a query wrote the normal.
    coll.norm = {7, 7, 7};
    xRayHitsScene(&sc, &r, &coll);
    ASSERT_TRUE(coll.flags & k_HIT_IT);
    EXPECT_NEAR(coll.dist, 9, 1e-4f);
    EXPECT_EQ(coll.oid, 0x55u);
    EXPECT_EQ(coll.optr, &ent.e);
    EXPECT_EQ(coll.mptr, &model);
    EXPECT_EQ(coll.norm.x, 7); // entity hits carry no normal

    // Entities nobody checks against are ignored: the NPC, then the world.
    ent.e.chkby = 0;
    // The same coll is reused on purpose. The new hit at 12 is farther than the 9 left in it, so
    // the query must start its search afresh and not compare with the old distance.
    xRayHitsScene(&sc, &r, &coll);
    EXPECT_NEAR(coll.dist, 12, 1e-4f);
    EXPECT_EQ(coll.optr, &npc.e);
    npc.e.chkby = 0;
    xRayHitsScene(&sc, &r, &coll);
    ASSERT_TRUE(coll.flags & k_HIT_IT);
    EXPECT_NEAR(coll.dist, 20, 1e-4f);
    EXPECT_EQ(coll.oid, xStrHashCat(kWorldSectionAid, "3"));
    // The previous query left the NPC here, so a world hit has to clear the entity and model
    // pointers.
    EXPECT_EQ(coll.optr, nullptr);
    EXPECT_EQ(coll.mptr, nullptr);
    EXPECT_NEAR(coll.norm.x, -1, 1e-5f);

    // Too short for the wall at 20, and both entities are already switched off.
    r.max_t = 10;
    xRayHitsScene(&sc, &r, &coll);
    EXPECT_FALSE(coll.flags & k_HIT_IT);
}

#ifdef X_DEBUG
TEST_F(SceneRayTest, EntityChecksCountChecksAndRejections)
{
    Ent& high = Add(colls_grid, 1, xVec3{15, 60, 15}, 1);
    xRay3 r{};
    r.origin = {5, 0, 15};
    r.dir = {20, 0, 0};
    xQCData q;
    xQuickCullForRay(&q, &r);
    // The counters are running totals shared by all queries, so the test compares them with these
    // starting values.
    const u32 queries = xscRayscNchks, checks = xscRayentNchks, rejects = xscNqcrejects, updates = xscNupdates;
    xCollis coll{};
    // A direct entity check only improves on the distance already in coll, so the caller must
    // start it at far. The scene queries above accept a zeroed coll.
    coll.dist = XCOLLIS_DIST_FAR;
    xRayHitsEnt(&sc, &r, &q, &high.e, &coll);
    // A culled entity counts as a check as well as a rejection.
    EXPECT_EQ(xscRayentNchks, checks + 1);
    EXPECT_EQ(xscNqcrejects, rejects + 1);
    EXPECT_EQ(coll.optr, nullptr);
    xRayHitsScene(&sc, &r, &coll);
    EXPECT_EQ(xscRayscNchks, queries + 1);
    xSceneDebugUpdate(0.0f);
    EXPECT_EQ(xscNupdates, updates + 1);
    EXPECT_FLOAT_EQ(xscRsPerUpd, f32(xscRayscNchks) / f32(xscNupdates));
    EXPECT_FLOAT_EQ(xscQcrPerRe, f32(xscNqcrejects) / f32(xscRayentNchks));
}
#endif

TEST_F(SceneRayTest, FlaggedQueryTestsModelCollidersDownToTheirTriangles)
{
    // A model wall at x = 17 inside a large sphere bound around x = 15.
    ClumpModel wallModel(ClumpOf(Quad(xVec3{17, 0, 15}, xVec3{-1, 0, 0}, 3)));
    ASSERT_NE(wallModel.model.Data, nullptr);
    // The bound's front is at 15 - 2.4 = 12.6, or 7.6 along the ray, while the model wall at 17
    // gives 12. The two distances tell a triangle hit from a bound hit.
    Ent& ent = Add(colls_grid, 0x77, xVec3{15, 0, 15}, 2.4f);
    ent.e.collLev = 5;
    ent.e.model = &wallModel.model;
    World(Quad(xVec3{25, 0, 15}, xVec3{-1, 0, 0}, 5, 4));

    xRay3 r{};
    r.origin = {5, 0, 15};
    r.dir = {1, 0, 0};
    r.max_t = 40;
    r.flags = XRAY3_USE_MAX;
    xCollis coll{};
    // The collision type selects entities, and 0x40 adds the world to the query.
    xRayHitsSceneFlags(&sc, &r, &coll, kChk, XENT_COLLTYPE_STAT | 0x40);
    ASSERT_TRUE(coll.flags & k_HIT_IT);
    EXPECT_TRUE(coll.flags & k_HIT_CALC_DIST);
    EXPECT_NEAR(coll.dist, 12, 1e-4f); // the model wall, not the bound at 12.6 - 2.4
    EXPECT_EQ(coll.oid, 0x77u);
    EXPECT_EQ(coll.optr, &ent.e);
    EXPECT_EQ(coll.mptr, &wallModel.model);

    // The ray passes the model beside it: only the bound is met, so the world wins.
    r.origin = {5, 1.9f, 15};
    // Lowers the wall's top edge from 3 to 0.5, below the ray at 1.9. The bound is not moved, and
    // with radius 2.4 the ray still passes through it.
    wallModel.mat.pos = {0, -2.5f, 0};
    xRayHitsSceneFlags(&sc, &r, &coll, kChk, XENT_COLLTYPE_STAT | 0x40);
    ASSERT_TRUE(coll.flags & k_HIT_IT);
    EXPECT_NEAR(coll.dist, 20, 1e-4f);
    EXPECT_EQ(coll.optr, nullptr);
    EXPECT_EQ(coll.oid, xStrHashCat(kWorldSectionAid, "4"));

    // Masks select: without the world bit and with a check mask the entity lacks, nothing.
    wallModel.mat.pos = {0, 0, 0};
    xRayHitsSceneFlags(&sc, &r, &coll, 0x01, XENT_COLLTYPE_STAT);
    EXPECT_FALSE(coll.flags & k_HIT_IT);
    xRayHitsSceneFlags(&sc, &r, &coll, kChk, XENT_COLLTYPE_NPC | 0x40);
    // The world bit is set here, so the wall may still be hit. Only the absence of the entity is
    // checked.
    EXPECT_EQ(coll.optr, nullptr);

    // One entity alone.
    xCollis one{};
    one.dist = XCOLLIS_DIST_FAR;
    r.origin = {5, 0, 15};
    xRayHitsEntFlags(&sc, &r, &one, nullptr, &ent.e, kChk);
    EXPECT_NEAR(one.dist, 12, 1e-4f);
    EXPECT_EQ(one.optr, &ent.e);
}

TEST(TriBoxTest, SeparatingAxes)
{
    xBox box{{1, 1, 1}, {-1, -1, -1}};
    // The hits include a triangle with no corner in the box: the large one lies in y = 0 and
    // surrounds the origin, so testing corners alone would miss it.
    struct Case
    {
        const char* what;
        xVec3 t[3];
        bool hit;
    } cases[] = {
        {"corner inside", {{0.5f, 0.5f, 0.5f}, {5, 5, 5}, {5, 0, 5}}, true},
        {"all beyond one face", {{2, -5, -5}, {2, 5, -5}, {3, 0, 5}}, false},
        {"large triangle through the box", {{-10, 0, -10}, {10, 0, -10}, {0, 0, 10}}, true},
        {"plane misses the box", {{-10, 5, -10}, {10, 5, -10}, {0, 5, 10}}, false},
        {"plane crosses, triangle beside the box corner", {{1.5f, 0, 3}, {3, 0, 1.5f}, {3, 0, 3}}, false},
        {"thin sliver across an edge", {{-3, 0.9f, 1.2f}, {3, 0.9f, 1.2f}, {0, 0.5f, 0.5f}}, true},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Mgc_TriBoxTest(c.t, &box), c.hit);
    }
}

TEST(BoxFromRayTest, CoversTheSegment)
{
    xRay3 r{};
    r.origin = {1, 2, 3};
    r.dir = {1, -1, 0};
    r.min_t = 2;
    r.max_t = 5;
    r.flags = XRAY3_USE_MIN | XRAY3_USE_MAX;
    xBox b;
    xBoxFromRay(b, r);
    // x runs from 1 + 2 to 1 + 5. In y the direction is negative, so the far end, 2 - 5 = -3,
    // becomes the lower bound.
    EXPECT_EQ(b.lower.x, 3);
    EXPECT_EQ(b.upper.x, 6);
    EXPECT_EQ(b.lower.y, -3);
    EXPECT_EQ(b.upper.y, 0);
    EXPECT_EQ(b.lower.z, 3);
    EXPECT_EQ(b.upper.z, 3);
    // Without the flags the stored 2 and 5 must be ignored and the range is 0 to 1, which gives x
    // from 1 to 2 and y from 1 to 2.
    r.flags = 0;
    xBoxFromRay(b, r);
    EXPECT_EQ(b.upper.x, 2);
    EXPECT_EQ(b.lower.y, 1);
}

namespace
{
// Builds a cubic search box. Only the box and the slope limit are filled in; the centre is left
// zero and is expected from the query. A floorDot of 0.5 admits the level floor and shuts out the
// upright wall, whose normal has no y part.
xNearFloorPoly Query(const xVec3& c, f32 half)
{
    xNearFloorPoly nf{};
    nf.box = xBox{{c.x + half, c.y + half, c.z + half}, {c.x - half, c.y - half, c.z - half}};
    nf.floorDot = 0.5f;
    return nf;
}
} // namespace

TEST_F(SceneRayTest, NearestFloorFindsEdgesAndCornersOfWorldFloors)
{
    // A floor square with corners at (+-2, 0, +-2), split along x = z.
    std::vector<TreeDesc::Tri> tris = Quad(xVec3{0, 0, 0}, xVec3{0, 1, 0}, 2, 5);
    Append(tris, Quad(xVec3{2.5f, 0, 0}, xVec3{-1, 0, 0}, 2, 6)); // a wall: too steep
    World(tris);

    // Above the interior near the +x edge: the edge point, not the interior.
    xNearFloorPoly nf = Query(xVec3{1.8f, 0.5f, 0}, 1);
    ASSERT_TRUE(xSceneNearestFloorPoly(&sc, &nf, 0, 0x40));
    // The edge at x = 2 is 0.2 across and 0.5 down, and 0.04 + 0.25 = 0.29. The diagonal x = z is
    // farther off, about 1.37.
    EXPECT_NEAR(nf.neardist, std::sqrt(0.29f), 1e-4f);
    EXPECT_NEAR(nf.nearpt.x, 2, 1e-4f);
    EXPECT_NEAR(nf.nearpt.z, 0, 1e-4f);
    // An edge result sets nearedge and leaves nearvert at -1; the corner case below is the
    // reverse.
    EXPECT_GE(nf.nearedge, 0);
    EXPECT_EQ(nf.nearvert, -1);
    EXPECT_EQ(nf.oid, xStrHashCat(kWorldSectionAid, "5"));
    EXPECT_EQ(nf.optr, nullptr);
    EXPECT_NEAR(nf.center.y, 0.5f, 1e-6f);

    // Beyond a corner: the corner.
    nf = Query(xVec3{2.3f, 0.2f, 2.3f}, 0.6f);
    ASSERT_TRUE(xSceneNearestFloorPoly(&sc, &nf, 0, 0x40));
    EXPECT_GE(nf.nearvert, 0);
    EXPECT_EQ(nf.nearedge, -1);
    EXPECT_NEAR(nf.nearpt.x, 2, 1e-4f);
    EXPECT_NEAR(nf.nearpt.z, 2, 1e-4f);

    // Facing away from the edge: nothing on that side qualifies.
    nf = Query(xVec3{1.8f, 0.5f, 0}, 1);
    nf.facingVec = {1, 0, 0};
    nf.facingDot = 0.9f;
    ASSERT_TRUE(xSceneNearestFloorPoly(&sc, &nf, 0, 0x40));
    EXPECT_GT(nf.nearpt.x, nf.center.x);
    nf.facingVec = {-1, 0, 0};
    const bool found = xSceneNearestFloorPoly(&sc, &nf, 0, 0x40);
    // Either answer is accepted, since the far edge at x = -2 is outside the box. If something is
    // found, it must lie on the facing side.
    if (found)
    {
        EXPECT_LT(nf.nearpt.x, nf.center.x);
    }

    // Without the world bit, far away, or on a no-floor triangle: nothing.
    nf = Query(xVec3{1.8f, 0.5f, 0}, 1);
    EXPECT_FALSE(xSceneNearestFloorPoly(&sc, &nf, 0, 0x02));
    nf = Query(xVec3{20, 0.5f, 0}, 1);
    EXPECT_FALSE(xSceneNearestFloorPoly(&sc, &nf, 0, 0x40));
    auto marked = Quad(xVec3{0, 0, 0}, xVec3{0, 1, 0}, 2, 5);
    for (auto& t : marked)
    {
        // The geometry and query match the first case, which did find an edge, so only this flag
        // can account for the miss.
        t.flags |= XCLUMPCOLL_TRI_NOFLOOR;
    }
    World(marked);
    nf = Query(xVec3{1.8f, 0.5f, 0}, 1);
    EXPECT_FALSE(xSceneNearestFloorPoly(&sc, &nf, 0, 0x40));
}

TEST_F(SceneRayTest, NearestFloorOnEntityModelsNeedsTheFloorSurfaceFlag)
{
    // A model floor of half size 2, moved to (15, 1, 15).
    ClumpModel floor(ClumpOf(Quad(xVec3{0, 0, 0}, xVec3{0, 1, 0}, 2)));
    ASSERT_NE(floor.model.Data, nullptr);
    floor.mat.pos = {15, 1, 15};
    zSurfaceAsset asset{};
    zSurfaceProps props{&asset};
    xSurface surf{};
    // The surface reaches the asset through pointers, so changing asset.phys_flags later takes
    // effect without linking the model again.
    surf.moprops = &props;
    floor.model.Surf = &surf;
    Ent& ent = Add(colls_grid, 0x88, xVec3{15, 1, 15}, 2.4f);
    ent.e.collLev = 5;
    ent.e.collType = XENT_COLLTYPE_STAT;
    ent.e.model = &floor.model;

    xNearFloorPoly nf = Query(xVec3{16.8f, 1.5f, 15}, 1);
    EXPECT_FALSE(xSceneNearestFloorPoly(&sc, &nf, kChk, XENT_COLLTYPE_STAT));
    // The only change between the failing query above and the successful one below.
    asset.phys_flags = 0x80;
    ASSERT_TRUE(xSceneNearestFloorPoly(&sc, &nf, kChk, XENT_COLLTYPE_STAT));
    // The floor spans 13 to 17 in x, so from 16.8 the nearest edge is again 0.2 across and 0.5
    // down.
    EXPECT_NEAR(nf.nearpt.x, 17, 1e-4f);
    EXPECT_NEAR(nf.nearpt.y, 1, 1e-4f);
    EXPECT_NEAR(nf.neardist, std::sqrt(0.29f), 1e-4f);
    EXPECT_EQ(nf.optr, &ent.e);
    EXPECT_EQ(nf.mptr, &floor.model);
    // For a model floor the entity is identified by optr. The entity's own id, 0x88, would fail
    // this check.
    EXPECT_LT(nf.oid, 2u);
    // The masks filter.
    EXPECT_FALSE(xSceneNearestFloorPoly(&sc, &nf, 0x01, XENT_COLLTYPE_STAT));
}
