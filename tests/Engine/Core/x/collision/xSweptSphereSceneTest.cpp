// Swept-sphere queries against world sections, models, entities, players
// and the scene's grids.

#include "PlatformTest_mem.h"
#include "WorldCollFixture.h"
#include "xCollideSphere.h"
#include "xEnt.h"
#include "xGlobals.h"
#include "xGrid.h"
#include "xMemMgr.h"
#include "xQuickCull.h"
#include "xScene.h"
#include "xSweptSphereScene.h"
#include "zGameCalls.h"
#include "zPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace
{
// The tolerance is absolute and applies to each component; 0 asks for exact equality.
void ExpectVec(const xVec3& v, f32 x, f32 y, f32 z, f32 tol = 1e-4f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

xSweptSphere Sweep(xVec3 start, xVec3 end, f32 r, u16 filter = 0)
{
    xSweptSphere s;
    xSweptSpherePrepare(&s, &start, &end, r, filter);
    return s;
}

// The quad's normal points up, which matters because the world query meets it from above only.
std::vector<TreeDesc::Tri> Floor(f32 y, u16 mat)
{
    return Quad(xVec3{0, y, 0}, xVec3{0, 1, 0}, 10, mat);
}

// ---- world sections

// A world of two sections, each one leaf.
struct TwoSections
{
    std::unique_ptr<BuiltTree> trees[2];
    xJSPHeader jsp[2]{};
    // Both bounds reach far past the sweeps used here, so the triangles decide which section is
    // hit.
    xBox bound[2] = {{{100, 100, 100}, {-100, -100, -100}}, {{100, 100, 100}, {-100, -100, -100}}};
    // The list points at this object's own headers, and `ienv` and `env` point into the object as
    // well. It must therefore stay where it was built: a moved copy would still refer to the old
    // one.
    xJSPHeader* list[2] = {&jsp[0], &jsp[1]};
    s32 visible[2] = {1, 1};
    iEnv ienv{};
    xEnv env{};

    TwoSections(const std::vector<TreeDesc::Tri>& a, const std::vector<TreeDesc::Tri>& b)
    {
        ienv.jsp_count = 2;
        ienv.jsp_list = list;
        ienv.jsp_bound = bound;
        ienv.jsp_visibilityCount = visible;
        env.geom = &ienv;
        const std::vector<TreeDesc::Tri>* src[2] = {&a, &b};
        for (int i = 0; i < 2; i++)
        {
            TreeDesc s;
            s.AddLeaf(*src[i]);
            trees[i] = std::make_unique<BuiltTree>(s);
            // The header only borrows the tree, which `trees` keeps alive as long as the world.
            jsp[i].colltree = trees[i]->tree;
        }
    }
};

using SweptSphereWorld = OneSectionWorldTest;

TEST_F(SweptSphereWorld, FloorsHitFromAboveOnlyWithTheirMaterial)
{
    OneSectionWorld& w = World(Floor(0, 7));
    xSweptSphere s = Sweep({1, 5, 2}, {1, -5, 2}, 1);
    ASSERT_EQ(xSweptSphereToEnv(&s, &w.env), 1);
    // The sphere touches the floor when its centre is one radius above it, at y = 1, which is 4
    // below the start.
    EXPECT_NEAR(s.curdist, 4, 1e-4f);
    ExpectVec(s.worldContact, 1, 0, 2);
    ExpectVec(s.tri_plane.norm, 0, 1, 0);
    EXPECT_EQ(s.oid, get_matid(&w.jsp, 7, 0));
    EXPECT_EQ(s.jsp, &w.jsp);
    ASSERT_NE(s.bspTriangle, nullptr);
    EXPECT_EQ(s.type, exCOLLIDESPHEREHITTYPE_INTERIOR);
    EXPECT_EQ(s.optr, nullptr);

    // From below the world is open; a degenerate sweep finds nothing.
    xSweptSphere up = Sweep({1, -5, 2}, {1, 5, 2}, 1);
    EXPECT_EQ(xSweptSphereToEnv(&up, &w.env), 0);
    // A sweep that met nothing keeps its current distance at the full length.
    EXPECT_EQ(up.curdist, up.dist);
    // This sphere overlaps the floor, but with equal ends there is no movement to test.
    xSweptSphere still = Sweep({1, 0.5f, 2}, {1, 0.5f, 2}, 1);
    EXPECT_EQ(xSweptSphereToEnv(&still, &w.env), 0);
}

TEST_F(SweptSphereWorld, EqualDistancesKeepTheFirstSectionANearerOneReplacesIt)
{
    {
        // Both floors lie at the same height, so both hits are at distance 4. The second section
        // must be strictly nearer to take over.
        TwoSections w(Floor(0, 7), Floor(0, 9));
        xSweptSphere s = Sweep({1, 5, 2}, {1, -5, 2}, 1);
        ASSERT_EQ(xSweptSphereToEnv(&s, &w.env), 1);
        EXPECT_EQ(s.oid, get_matid(&w.jsp[0], 7, 0));
        EXPECT_EQ(s.jsp, &w.jsp[0]);
        // The triangle must come from the array of the section named in the record, not from the
        // other section's equal floor.
        EXPECT_GE(s.bspTriangle, w.jsp[0].colltree->triangles);
        EXPECT_LT(s.bspTriangle, w.jsp[0].colltree->triangles + w.jsp[0].colltree->numTriangles);
    }
    {
        TwoSections w(Floor(0, 7), Floor(1, 9));
        xSweptSphere s = Sweep({1, 5, 2}, {1, -5, 2}, 1);
        ASSERT_EQ(xSweptSphereToEnv(&s, &w.env), 1);
        // The second floor is met with the centre at y = 2, so 3 replaces the 4 found in the first
        // section.
        EXPECT_NEAR(s.curdist, 3, 1e-4f);
        EXPECT_EQ(s.oid, get_matid(&w.jsp[1], 9, 0));
        EXPECT_EQ(s.jsp, &w.jsp[1]);
    }
    {
        // Nothing hit: the record names the last section walked.
        TwoSections w(Floor(0, 7), Floor(1, 9));
        // The sweep runs level at y = 5, well above both floors.
        xSweptSphere s = Sweep({1, 5, 2}, {8, 5, 2}, 1);
        EXPECT_EQ(xSweptSphereToEnv(&s, &w.env), 0);
        EXPECT_EQ(s.jsp, &w.jsp[1]);
    }
}

TEST_F(SweptSphereWorld, InitialPenetrationDescribesTheOverlapWithoutAResult)
{
    OneSectionWorld& w = World(Floor(0, 7));
    xSweptSphere s = Sweep({1, 0.5f, 2}, {1, 5, 2}, 1);
    // The check has to be requested after the sweep is prepared and before the query. The centre
    // starts 0.5 above the floor with a radius of 1, so the sphere already overlaps it.
    xSweptSphereDetectInitialPenetration(s);
    ASSERT_EQ(xSweptSphereToEnv(&s, &w.env), 1);
    EXPECT_EQ(s.init_collide, 1);
    xSweptSphereGetResults(s);
    // The query returned 1, but an initial overlap is not a hit along the path. The position is
    // therefore the start, and the contact is the floor point straight below it.
    EXPECT_EQ(s.hitIt, 0);
    ExpectVec(s.worldPos, 1, 0.5f, 2);
    ExpectVec(s.worldNormal, 0, 1, 0);
    ExpectVec(s.worldContact, 1, 0, 2);

    // Without the check the same sweep, moving away, finds nothing.
    xSweptSphere t = Sweep({1, 0.5f, 2}, {1, 5, 2}, 1);
    EXPECT_EQ(xSweptSphereToEnv(&t, &w.env), 0);
    EXPECT_EQ(t.init_collide, 0);
}

// ---- models

using SweptSphereModel = WorldCollTest;

// Builds a clump in memory and reads it back through a RenderWare stream, so the model has passed
// through the real loader. Each three corners in a row form a triangle. The result is null if the
// stream cannot be opened or has no clump chunk, and the caller checks the model's atomic.
RpClump* SoupClump(const std::vector<RwV3d>& corners, bool withTree)
{
    RwClumpBuilder::Geometry g = RwClumpBuilder::TriangleSoup(corners, RwClumpBuilder::Material{});
    if (withTree)
    {
        g.AddCollTree();
    }
    RwClumpBuilder b;
    b.AddFrame(-1);
    b.AddGeometry(g);
    b.AddAtomic(0, 0);
    const std::vector<RwUInt8> bytes = b.Build();
    // The stream reads straight from `bytes`, which must outlive it. The cast is needed because
    // RwMemory holds a non-const pointer; the stream is opened for reading.
    RwMemory mem{const_cast<RwUInt8*>(bytes.data()), RwUInt32(bytes.size())};
    RwStream* st = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
    RpClump* c = st && RwStreamFindChunk(st, rwID_CLUMP, nullptr, nullptr) ? RpClumpStreamRead(st) : nullptr;
    RwStreamClose(st, nullptr);
    return c;
}

// Over random triangle soups, a model with a collision tree (walked along
// the capsule), the same model without one, and every triangle tested
// alone in world space all find the same nearest hit.
TEST_F(SweptSphereModel, TreeWalkFindsTheBruteForceMinimumOverRandomSoups)
{
    // The fixed seed gives the same soups on each run with a given standard library, so a failing
    // soup and query number can be looked up again.
    std::mt19937 rng(33);
    std::uniform_real_distribution<f32> u(-5, 5);
    int hits = 0;
    for (int soup = 0; soup < 12; soup++)
    {
        std::vector<RwV3d> corners;
        for (int t = 0; t < 150; t++)
        {
            const RwV3d c{u(rng), u(rng), u(rng)};
            for (int k = 0; k < 3; k++)
            {
                // A corner lies within 1.5 of the triangle's centre on each axis, which keeps the
                // triangles small beside the soup's width of about 10.
                corners.push_back(RwV3d{c.x + 0.3f * u(rng), c.y + 0.3f * u(rng), c.z + 0.3f * u(rng)});
            }
        }
        ClumpModel tree(SoupClump(corners, true));
        ClumpModel loop(SoupClump(corners, false));
        // A clump that failed to load shows up here, before the queries use its atomic.
        ASSERT_NE(tree.model.Data, nullptr);
        ASSERT_NE(loop.model.Data, nullptr);
        // Without a collision tree in the geometry, both models would take the same path and the
        // comparison would prove nothing.
        ASSERT_NE(RpCollisionGeometryGetTree(RpAtomicGetGeometry(tree.model.Data)), nullptr);
        // Placed at (3, 1, -2) and scaled by 2.
        for (xMat4x3* m : {&tree.mat, &loop.mat})
        {
            m->right = {2, 0, 0};
            m->up = {0, 2, 0};
            m->at = {0, 0, 2};
            m->pos = {3, 1, -2};
        }
        std::vector<xVec3> world;
        for (const RwV3d& c : corners)
        {
            // This repeats by hand what the matrix does, so it has to change together with it. A
            // corner at x = 1 lands at 2 * 1 + 3 = 5.
            world.push_back(xVec3{2 * c.x + 3, 2 * c.y + 1, 2 * c.z - 2});
        }
        for (int q = 0; q < 20; q++)
        {
            // The ends range over ±15 on each axis, close to the extent of the placed soup: on x
            // that is -10 to 16.
            const xVec3 a{3 * u(rng), 3 * u(rng), 3 * u(rng)};
            const xVec3 b{3 * u(rng), 3 * u(rng), 3 * u(rng)};
            const f32 r = 0.1f + 0.05f * std::fabs(u(rng));
            for (bool singleSided : {false, true})
            {
                const xSweptSphere base = Sweep(a, b, r);
                // Starting from the sweep's own distance means that a triangle counts only if it
                // is met before the end of the path.
                f32 best = base.curdist;
                for (size_t i = 0; i < world.size(); i += 3)
                {
                    xCollideSphereToPolygonResults res{};
                    xPlane plane{};
                    const bool hit =
                        singleSided
                            ? xSweptSphereToTriangleUnprocessed(base, world[i], world[i + 1], world[i + 2], res, plane)
                            : xSweptSphereToTriangleDoubleSidedUnprocessed(base, world[i], world[i + 1], world[i + 2],
                                                                           res, plane);
                    if (hit && res.dist < best)
                    {
                        best = res.dist;
                    }
                }
                // Each query shortens the distance in the sweep it is given, so both get a fresh
                // copy. Sharing one would let the first result hide a miss in the second.
                xSweptSphere viaTree = base;
                xSweptSphere viaLoop = base;
                const s32 ht = xSweptSphereToModel(&viaTree, tree.model.Data,
                                                   reinterpret_cast<const RwMatrix*>(&tree.mat), singleSided);
                const s32 hl = xSweptSphereToModel(&viaLoop, loop.model.Data,
                                                   reinterpret_cast<const RwMatrix*>(&loop.mat), singleSided);
                // The tolerance covers rounding: the triangles were brought to world space by hand
                // here, while the model query gets the placement as a matrix.
                EXPECT_NEAR(viaTree.curdist, best, 2e-3f) << soup << " " << q;
                EXPECT_NEAR(viaLoop.curdist, best, 2e-3f) << soup << " " << q;
                // The return value must say whether anything nearer than the full length was
                // found, which the brute-force loop knows independently.
                EXPECT_EQ(ht, best < base.curdist ? 1 : 0);
                EXPECT_EQ(hl, ht);
                hits += ht;
                // The sweep itself comes back as it was.
                ExpectVec(viaTree.start, a.x, a.y, a.z, 0);
                EXPECT_EQ(viaTree.radius, r);
                EXPECT_EQ(viaTree.dist, base.dist);
            }
        }
    }
    EXPECT_GT(hits, 40); // the soups are dense enough to be met often
}

// ---- entities, players and the grids

bool gReactive = false;
// The hooks below are plain functions without access to the fixture, so they exchange data with
// the tests through file-level variables. The entries stay in call order, which one test relies
// on.
std::vector<std::pair<xEnt*, f32>> gDamage;

bool FakeReactive(const xEnt*)
{
    return gReactive;
}
void FakeDamage(xEnt* ent, zHitSource source, f32 amount)
{
    EXPECT_EQ(source, zHS_GENERAL);
    gDamage.emplace_back(ent, amount);
}

struct TestPlayer : zPlayer
{
    std::vector<xSphere> spheres;
    s32 GetCollisionSpheres(const xSphere** out) override
    {
        *out = spheres.data();
        // The count is not limited here, so any limit the tests see comes from the query. The
        // pointer handed out leads into the vector and holds until the vector changes.
        return s32(spheres.size());
    }
};

class SweptSphereScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartSceneCollision(std::size_t(4) << 20);
        xSweptSphereGetContext().isReactive = FakeReactive;
        xSweptSphereGetContext().reactiveDamage = FakeDamage;
        // These variables outlive a test, so each one starts by clearing what the last one left.
        gReactive = false;
        gDamage.clear();
        // The player query finds its players through this pointer. It leads into the fixture, so
        // TearDown sets it back to null.
        xglobals = &globals;
        globals.players.numPlayers = 0;
    }
    void TearDown() override
    {
        // The entities leave their grids before the grids are killed, and the memory system goes
        // down last. The entities themselves live until the fixture is destroyed, so none may
        // still be filed by then.
        for (auto& e : ents)
        {
            xGridRemove(&e->gridb);
        }
        xGridKill(&colls_grid);
        xGridKill(&colls_oso_grid);
        xGridKill(&npcs_grid);
        xSweptSphereResetContext();
        xglobals = nullptr;
        xMemExit();
    }

    // A sphere entity filed in a grid.
    xEnt* Ent(xGrid& grid, xVec3 c, f32 r, u8 chkby = 0xFF, u8 penby = 0xFF, u8 flags = 1)
    {
        // Each entity has its own allocation, so its address stays the same when the vector grows.
        // The grids and the tests keep plain pointers to it.
        ents.push_back(std::make_unique<xEnt>());
        xEnt* e = ents.back().get();
        *e = {};
        e->id = 0x100 + u32(ents.size());
        e->flags = flags;
        e->chkby = chkby;
        e->penby = penby;
        xGridBoundInit(&e->gridb, e);
        xBoundFromSphere(e->bound, c, r);
        // The cull code is worked out from the bound, so it comes after the bound is set and
        // before the entity is filed.
        xQuickCullForBound(&e->bound.qcd, &e->bound);
        xGridAdd(&grid, e);
        return e;
    }

    xScene sc{};
    xGlobals globals{};
    std::vector<std::unique_ptr<xEnt>> ents;
};

TEST_F(SweptSphereScene, TheNearestEntityOfAllGridsExceptTheMover)
{
    // The mover sits exactly at the start of the sweep and would be met at once if it were not
    // left out.
    xEnt* mover = Ent(colls_grid, {-20, 0, 0}, 1);
    xEnt* far = Ent(colls_grid, {10, 0, 0}, 1);
    xEnt* npc = Ent(npcs_grid, {5, 0.5f, 0}, 1);
    xSweptSphere s = Sweep({-20, 0, 0}, {30, 0, 0}, 1);
    ASSERT_EQ(xSweptSphereToScene(&s, &sc, mover, 0x10, 0), 1);
    EXPECT_EQ(s.optr, npc);
    EXPECT_EQ(s.oid, npc->id);
    // The radii add up to 2 and the NPC's centre is 0.5 off the path, so the centres are sqrt(4 -
    // 0.25), about 1.94, apart along x on contact. That gives a distance of about 23.06, against
    // 28 for `far`.
    EXPECT_NEAR(s.curdist, 25 - std::sqrt(4 - 0.25f), 1e-4f);

    // Only the two non-NPC grids.
    xSweptSphereResetCollision(&s);
    ASSERT_EQ(xSweptSphereToStatDyn(&s, &sc, mover, 0x10, 0), 1);
    EXPECT_EQ(s.optr, far);
    xSweptSphereResetCollision(&s);
    ASSERT_EQ(xSweptSphereToNPC(&s, &sc, mover, 0x10, 0), 1);
    EXPECT_EQ(s.optr, npc);
}

TEST_F(SweptSphereScene, MasksAndTheFilterChooseWhoIsTested)
{
    // The three unsuitable entities stand in front of the suitable one, so wrongly accepting any
    // of them would change the result. The query's type 0x10 shares no bit with 0x04 or 0x02.
    Ent(colls_grid, {0, 0, 0}, 1, /*chkby*/ 0x04);             // not checked by this mover
    Ent(colls_grid, {4, 0, 0}, 1, 0x10, /*penby*/ 0x02);       // not pushed by it
    Ent(colls_grid, {8, 0, 0}, 1, 0x10, 0x10, /*flags*/ 0x00); // lacks the filter's flag
    xEnt* ok = Ent(colls_grid, {12, 0, 0}, 1, 0x10, 0x10, 0x01);
    xSweptSphere s = Sweep({-10, 0, 0}, {20, 0, 0}, 0.5f, /*filter*/ 0x01);
    ASSERT_EQ(xSweptSphereToStatDyn(&s, &sc, nullptr, 0x10, 0x10), 1);
    EXPECT_EQ(s.optr, ok);
    EXPECT_EQ(xSweptSphereGetContext().sSweptSphereEntFound, 1);

    // Equal start and end: nothing, at once.
    xSweptSphere still = Sweep({12, 0, 0}, {12, 0, 0}, 0.5f);
    EXPECT_EQ(xSweptSphereToStatDyn(&still, &sc, nullptr, 0x10, 0), 0);
}

TEST_F(SweptSphereScene, AnNPCDamagesAReactivePropByTenAndPassesThrough)
{
    xEnt* prop = Ent(colls_grid, {0, 0, 0}, 1);
    xEnt* wall = Ent(colls_grid, {10, 0, 0}, 1);
    gReactive = true;
    xSweptSphere s = Sweep({-10, 0, 0}, {20, 0, 0}, 0.5f);
    // Both are reactive props: an NPC mover (type 8) damages each and
    // passes through; any other mover is stopped by the first.
    ASSERT_EQ(xSweptSphereToStatDyn(&s, &sc, nullptr, 0x08, 0), 0);
    ASSERT_EQ(gDamage.size(), 2u);
    EXPECT_EQ(gDamage[0].first, prop);
    EXPECT_EQ(gDamage[0].second, 10.0f);
    EXPECT_EQ(gDamage[1].first, wall);
    EXPECT_EQ(s.curdist, s.dist); // passed through both
    EXPECT_EQ(s.optr, nullptr);

    gDamage.clear();
    // The sweep is used again without a reset, because passing through both props left its
    // distance and its object as they were. Type 0x10 is not an NPC, so the nearer prop stops it
    // and no damage is dealt.
    ASSERT_EQ(xSweptSphereToStatDyn(&s, &sc, nullptr, 0x10, 0), 1);
    EXPECT_EQ(s.optr, prop);
    EXPECT_TRUE(gDamage.empty());
}

TEST_F(SweptSphereScene, PlayersFirstInContainerOrderOrNearest)
{
    TestPlayer nearP{}, farP{};
    nearP.id = 0x501;
    farP.id = 0x502;
    farP.spheres = {{{15, 0, 0}, 1}};
    nearP.spheres = {{{5, 0, 0}, 1}};
    globals.players.numPlayers = 2;
    // The farther player comes first in the array, so taking the first hit and taking the nearest
    // give different answers.
    globals.players.playerArray[0] = &farP;
    globals.players.playerArray[1] = &nearP;

    xSweptSphere s = Sweep({0, 0, 0}, {30, 0, 0}, 0.5f);
    zPlayer* hit = nullptr;
    // This form hands back a player and settles for the first one hit in array order: 15 - 1 - 0.5
    // = 13.5, although the other could be met at 3.5.
    ASSERT_EQ(xSweptSphereToPlayer(&s, &sc, nullptr, &hit, 4, 4), 1);
    EXPECT_EQ(hit, &farP);
    EXPECT_NEAR(s.curdist, 13.5f, 1e-4f);

    xSweptSphere t = Sweep({0, 0, 0}, {30, 0, 0}, 0.5f);
    // The form without the player pointer compares them all and records the nearest in the sweep
    // itself: 5 - 1 - 0.5 = 3.5.
    ASSERT_EQ(xSweptSphereToPlayer(&t, &sc, nullptr, 4, 4), 1);
    EXPECT_EQ(t.optr, static_cast<xEnt*>(&nearP));
    EXPECT_EQ(t.oid, 0x501u);
    EXPECT_NEAR(t.curdist, 3.5f, 1e-4f);

    // The mover is never its own obstacle.
    xSweptSphere m = Sweep({0, 0, 0}, {30, 0, 0}, 0.5f);
    // With the near player as the mover, the far one is the nearest left.
    ASSERT_EQ(xSweptSphereToPlayer(&m, &sc, &nearP, 4, 4), 1);
    EXPECT_EQ(m.optr, static_cast<xEnt*>(&farP));
}

TEST_F(SweptSphereScene, APlayerIsAskedForAtMostTenSpheres)
{
    TestPlayer p{};
    p.id = 0x601;
    // Eleven spheres out of the way, then one in it: only ten are taken.
    p.spheres.assign(11, xSphere{{0, 50, 0}, 1});
    p.spheres.push_back(xSphere{{5, 0, 0}, 1});
    globals.players.numPlayers = 1;
    globals.players.playerArray[0] = &p;
    xSweptSphere s = Sweep({0, 0, 0}, {30, 0, 0}, 0.5f);
    EXPECT_EQ(xSweptSphereToPlayer(&s, &sc, nullptr, 4, 4), 0);

    // Dropping two from the front moves the sphere in the way from index 11 to index 9, the last
    // one within the limit. The miss before left the sweep unchanged, so it can be used again.
    p.spheres.erase(p.spheres.begin(), p.spheres.begin() + 2); // ten in all, the last in the way
    EXPECT_EQ(xSweptSphereToPlayer(&s, &sc, nullptr, 4, 4), 1);
}
} // namespace

namespace
{
TEST_F(SweptSphereScene, NonMovingSkipsWhatMovedThisFrame)
{
    xEnt* still = Ent(colls_grid, {10, 0, 0}, 1);
    // The moved entity is the nearer one, so the result shows whether it was skipped.
    xEnt* moved = Ent(colls_grid, {5, 0, 0}, 1);
    xMat4x3 mats[2]{};
    xModelInstance models[2]{};
    xEntFrame frames[2]{};
    xEnt* e[2] = {still, moved};
    for (int i = 0; i < 2; i++)
    {
        mats[i].right = {1, 0, 0};
        mats[i].up = {0, 1, 0};
        mats[i].at = {0, 0, 1};
        mats[i].pos = e[i]->bound.sph.center;
        models[i].Mat = &mats[i];
        // An entity counts as moved when its model's matrix differs from the one kept in its
        // frame. Both start out equal here.
        frames[i].oldmat = mats[i];
        e[i]->model = &models[i];
        e[i]->frame = &frames[i];
    }
    frames[1].oldmat.pos.x -= 0.25f; // it came from a little to the left

    xSweptSphere s = Sweep({0, 0, 0}, {20, 0, 0}, 0.5f);
    ASSERT_EQ(xSweptSphereToNonMoving(&s, &sc, nullptr, 0x10, 0), 1);
    EXPECT_EQ(s.optr, still);
    // If the flag stayed set, later queries would skip moving entities too; the ordinary query
    // below must find the moved one.
    EXPECT_EQ(xSweptSphereGetContext().sSweptSphereIgnoreMovers, 0); // cleared again

    xSweptSphereResetCollision(&s);
    ASSERT_EQ(xSweptSphereToStatDyn(&s, &sc, nullptr, 0x10, 0), 1);
    EXPECT_EQ(s.optr, moved);

    // An animated collision model always counts as moving.
    frames[1].oldmat = mats[1];
    models[1].Flags = ModelInstance_AnimColl;
    xSweptSphereResetCollision(&s);
    ASSERT_EQ(xSweptSphereToNonMoving(&s, &sc, nullptr, 0x10, 0), 1);
    EXPECT_EQ(s.optr, still);
    for (xEnt* x : e)
    {
        // The models and frames are locals of this test, while the entities live on until after
        // TearDown, so the pointers are dropped first.
        x->model = nullptr;
        x->frame = nullptr;
    }
}
} // namespace
