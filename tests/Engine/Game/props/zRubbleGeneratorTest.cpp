// Rubble generators: damaged assets, the shared pool's size, timed and
// start-up spawns onto free destinations, a piece placed without flight,
// settled pieces holding their destinations until they break, HitPlayer,
// the events, destructibles a piece cannot hold, the walk through a
// piece's destructible states by the shared destructible code (models,
// sounds, the hit filter) and the navigation-mesh circles of settled
// pieces.

#include "FixtureModels.h"
#include "LogicScenePackage.h"
#include "ObjectsFixture.h"
#include "PrintCapture.h"

#include "xBound.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xGrid.h"
#include "xModel.h"
#include "xNavigationMeshAsset.h"
#include "xSndMgr.h"
#include "zGameCalls.h"
#include "xString.h"
#include "zBase.h"
#include "zDestructible.h"
#include "zNavigationMesh.h"
#include "zRubbleGenerator.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
using asset_type = zRubbleGeneratorAsset;
using namespace zRubble_internal;
using logicpkg::U32;
// Frame counts in the tests turn into seconds through this step: 30 frames are 1 s, so a rate of
// 0.5 comes due after about 15 frames and Frames(120) runs 4 s.
constexpr f32 kDt = 1.0f / 30.0f;

// The events the generators raise, in order. It sits at namespace scope because the recorder given
// to SetSend is a lambda without captures, so each fixture has to clear it before a test starts.
std::vector<u32> sEvents;

// The pieces of the shared pool in play.
std::vector<zRubble*> ActivePieces()
{
    // Pool() reports the size of the pool through its reference argument and returns the first
    // piece. The pieces come out in pool order, which need not be the order in which they were
    // thrown.
    u32 n = 0;
    zRubble* p = Pool(n);
    std::vector<zRubble*> out;
    for (u32 i = 0; i < n; i++)
    {
        if (p[i].active)
        {
            out.push_back(&p[i]);
        }
    }
    return out;
}

// An asset followed by its model ids and links.
struct Bytes
{
    // One buffer holds the record and the arrays behind it, and head() and asset() are two views
    // of its first byte. Resizing the buffer makes pointers taken from either of them stale.
    std::vector<u8> data;
    xDynAsset* head() { return reinterpret_cast<xDynAsset*>(data.data()); }
    asset_type* asset() { return reinterpret_cast<asset_type*>(data.data()); }
};
// Builds an asset that passes the size checks: the record, then 4 bytes for each model id, then 32
// for each link. What is not set here stays zero, so the bounce distance ratios are 0 and a thrown
// piece makes no hops unless a test changes them.
Bytes Asset(u32 flags, f32 rate, u32 limit, u32 models = 1, u32 links = 0)
{
    Bytes b;
    b.data.assign(sizeof(asset_type) + 4 * models + 32 * links, 0);
    asset_type& a = *b.asset();
    a.head.base.id = 0x2B0B0001;
    a.head.base.baseType = eBaseTypeRubbleGenerator;
    a.head.base.linkCount = u8(links);
    a.head.type = xStrHash(asset_type::type_name());
    a.head.version = asset_type::VERSION;
    a.flags = flags;
    a.modelCount = models;
    // The offset counts from the end of the xDynAsset head, not from the start of the asset, hence
    // the subtraction. With it the ids begin exactly where the record ends, which is where the
    // loop below writes them.
    a.modelOffset = sizeof(asset_type) - sizeof(xDynAsset);
    a.spawnRate = rate;
    a.spawnLimit = limit;
    a.minLaunchAngle = a.maxLaunchAngle = 45.0f;
    a.repeatType = 1;
    for (u32 i = 0; i < models; i++)
    {
        reinterpret_cast<u32*>(b.data.data() + sizeof(asset_type))[i] = 0x30C50001 + i;
    }
    return b;
}

// Runs generators without a scene: Make() builds them from asset bytes and hands them to the
// game's generator list, Frames() advances them, and the events they raise land in sEvents.
class RubbleTest : public ObjectsTest
{
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        sEvents.clear();
        SetSend([](xBase*, u32 e) { sEvents.push_back(e); });
    }
    void TearDown() override
    {
        // The list refers to the generators in gens, which die with the fixture, so it is cleared
        // before anything else. The setup call that follows then finds no generators and leaves no
        // pool behind.
        SetGenerators(nullptr, 0);
        zRubbleGeneratorSceneSetup(nullptr); // empties the pool
        SetSend(nullptr);
        ObjectsTest::TearDown();
    }
    // Generators of the assets, each with `dests` destinations along +x
    // and one source 10 above the first; then the pool.
    void Make(std::vector<Bytes*> assets, u32 dests)
    {
        // Starts from blank generators, so a second Make() in one test carries over no counts or
        // held destinations from the first.
        gens.assign(assets.size(), zRubbleGenerator{});
        for (size_t i = 0; i < assets.size(); i++)
        {
            Printed([&] { zRubbleGenerator::InitDynamic(&gens[i], assets[i]->head(), u32(assets[i]->data.size())); });
            zRubbleGenerator& g = gens[i];
            for (u32 m = 0; m < g.modelCount; m++)
            {
                g.models[m].atomic = nullptr; // no package: the pieces fly without a model
            }
            g.spawnFromCount = 1;
            g.spawnFrom[0] = xVec3{0.0f, 10.0f, 0.0f};
            g.spawnToCount = dests;
            for (u32 d = 0; d < dests; d++)
            {
                // The destinations lie 2 apart: four of them stand at x = 4, 6, 8 and 10.
                g.spawnTo[d] = xVec3{4.0f + 2.0f * f32(d), 0.0f, 0.0f};
            }
        }
        // The list works on the elements of gens themselves, so gens must not be resized after
        // this until the next Make(). The pool is sized from the limits and destination counts, so
        // its setup comes last.
        SetGenerators(gens.data(), u32(gens.size()));
        Printed([] { zRubbleGeneratorSceneSetup(nullptr); });
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; i++)
        {
            zRubbleGeneratorUpdate(nullptr, kDt);
        }
    }
    std::vector<zRubble*> Active() { return ActivePieces(); }
    std::vector<zRubbleGenerator> gens;
};

// Each row spoils one property of an otherwise good asset. A refused asset has to leave the
// generator without an asset and without links, and Spawn() on such a generator must simply answer
// false.
TEST_F(RubbleTest, DamagedAssetsThrowNothing)
{
    struct row
    {
        const char* what;
        u32 cut;        // bytes cut off the end
        u32 modelCount; // 0: as made
        u32 modelOffset;
        u16 version;
    };
    // The huge count is about overflow: 0x7FFFFFFF ids of 4 bytes are 0x1FFFFFFFC bytes, which 32
    // bits cut down to 0xFFFFFFFC. Adding the offset to that wraps round to a small number, so a
    // bound worked out in 32 bits could accept it.
    const row rows[] = {
        {"short of its record", 4, 0, 0, asset_type::VERSION},
        {"models past its end", 0, 9, 0, asset_type::VERSION},
        {"links past its end", 8, 0, 0, asset_type::VERSION},
        {"models inside the record", 0, 0, 8, asset_type::VERSION},
        {"a huge model count", 0, 0x7FFFFFFF, 0, asset_type::VERSION},
    };
    for (const row& r : rows)
    {
        Bytes b = Asset(asset_type::FLAG_ON, 0.1f, 0, 1, 1);
        if (r.modelCount != 0)
        {
            b.asset()->modelCount = r.modelCount;
        }
        if (r.modelOffset != 0)
        {
            b.asset()->modelOffset = r.modelOffset;
        }
        b.asset()->head.version = r.version;
        // The buffer keeps its full length and just the size passed on shrinks, so the reader has
        // to go by the size it is told.
        const u32 size = u32(b.data.size()) - r.cut;
        zRubbleGenerator g{};
        const std::string printed = Printed([&] { zRubbleGenerator::InitDynamic(&g, b.head(), size); });
        EXPECT_EQ(g.asset, nullptr) << r.what;
        EXPECT_EQ(g.link, nullptr) << r.what;
#ifdef X_DEBUG
        EXPECT_FALSE(printed.empty()) << r.what; // reports exist in development builds
#endif
        EXPECT_FALSE(g.Spawn()) << r.what;
    }
    // A wrong version is reported and the asset used.
    Bytes b = Asset(asset_type::FLAG_ON, 0.1f, 0);
    b.asset()->head.version = 7;
    zRubbleGenerator g{};
    const std::string printed = Printed([&] { zRubbleGenerator::InitDynamic(&g, b.head(), u32(b.data.size())); });
#ifdef X_DEBUG
    EXPECT_NE(printed.find("Wrong version: 7 (expected 8)"), std::string::npos) << printed;
#endif
    EXPECT_NE(g.asset, nullptr);
}

TEST_F(RubbleTest, GeneratorsShareOnePoolOfAtMost64)
{
    struct row
    {
        std::vector<u32> limits;
        u32 dests;
        u32 pool;
    };
    // The expected sizes come to one spare piece for each generator on top of its limit: 2 + 1 and
    // 3 + 1 make 7, and four destinations without a limit make 5. Two limits of 40 would make 82
    // and are cut to 64.
    const row rows[] = {
        {{40, 40}, 3, 64}, {{2, 3}, 3, 7}, {{0}, 4, 5}, // no limit: the destinations count
    };
    for (const row& r : rows)
    {
        std::vector<Bytes> a;
        std::vector<Bytes*> p;
        for (u32 l : r.limits)
        {
            a.push_back(Asset(asset_type::FLAG_ON, 0.5f, l));
        }
        // The pointers are taken in a second loop because a push_back into the first vector may
        // move its elements and leave earlier pointers dangling.
        for (Bytes& b : a)
        {
            p.push_back(&b);
        }
        Make(p, r.dests);
        u32 n = 0;
        Pool(n);
        EXPECT_EQ(n, r.pool) << r.limits.size() << " generators";
    }
}

TEST_F(RubbleTest, PiecesLandOnFreeDestinationsAndHoldThemUntilTheyBreak)
{
    // Fill at the start, no limit: every destination gets a piece.
    Bytes b = Asset(asset_type::FLAG_ON | asset_type::FLAG_FILL_AT_START, 0.5f, 0);
    Make({&b}, 4);
    Frames(1);
    std::vector<zRubble*> flying = Active();
    ASSERT_EQ(flying.size(), 4u);
    EXPECT_EQ(std::count(sEvents.begin(), sEvents.end(), u32(eEventSpawned)), 4);
    // Marks the destinations seen so far, so two pieces aimed at the same one fail the check. The
    // generator's own table must name the same piece for that destination.
    bool held[4] = {};
    for (zRubble* r : flying)
    {
        ASSERT_GE(r->destination, 0);
        EXPECT_FALSE(held[r->destination]);
        held[r->destination] = true;
        EXPECT_EQ(gens[0].spawnToOccupied[r->destination], r);
    }
    // In flight a piece hurts the player and breaks; it leaves play and
    // frees its destination.
    zRubble* hit = flying[0];
    const s32 freed = hit->destination;
    // The hit just marks the piece as broken; the next update takes it out of play. By then two
    // frames, 0.067 s, of the 0.5 s interval have passed, so the timer has not refilled the
    // destination when it is checked.
    EXPECT_TRUE(zRubble::HitPlayer(hit));
    Frames(1);
    EXPECT_FALSE(hit->active);
    EXPECT_EQ(gens[0].spawnToOccupied[freed], nullptr);
    // The timer throws again onto the free one; everything settles where
    // it was aimed.
    Frames(120);
    std::vector<zRubble*> settled = Active();
    ASSERT_EQ(settled.size(), 4u);
    for (zRubble* r : settled)
    {
        EXPECT_EQ(r->flight.motionState, zRubbleFlight::MS_SETTLED);
        const xVec3& to = gens[0].spawnTo[r->destination];
        EXPECT_NEAR(r->flight.mPos.x, to.x, 1e-4f);
        EXPECT_NEAR(r->flight.mPos.y, to.y, 1e-4f);
        EXPECT_FALSE(zRubble::HitPlayer(r)) << "a settled piece is a rock to stand on";
    }
    // All destinations held: no more throws.
    sEvents.clear();
    // Two seconds are four intervals of the timer. With the destinations full it must also raise
    // no events.
    Frames(60);
    EXPECT_TRUE(sEvents.empty());
    // Breaking them all (the timer switched off) frees every destination.
    gens[0].HandleEvent(eEventOff);
    // Destroying the pieces works on a generator that is switched off, unlike the spawn event,
    // which such a generator ignores. The frame after it is needed because broken pieces leave
    // play in the update.
    gens[0].HandleEvent(eEventDestroyAllRubbles);
    Frames(1);
    EXPECT_TRUE(Active().empty());
    // Walks the whole table, including the slots beyond the four destinations in use, which must
    // be empty as well.
    for (const zRubble* o : gens[0].spawnToOccupied)
    {
        EXPECT_EQ(o, nullptr);
    }
}

TEST_F(RubbleTest, ASourceOnItsDestinationPlacesThePiece)
{
    Bytes b = Asset(asset_type::FLAG_ON, 0.0f, 1);
    Make({&b}, 1);
    // Set after Make(), which puts the source 10 above the first destination. With both points
    // equal there is no arc to solve, and the flight time is 0.
    gens[0].spawnFrom[0] = gens[0].spawnTo[0];
    ASSERT_TRUE(gens[0].Spawn());
    zRubble* r = Active().at(0);
    EXPECT_FLOAT_EQ(r->flight.inFlightTime, 0.0f);
    // The flight moves through its states in the updates, so even a piece that is placed may need
    // two of them before it counts as settled.
    Frames(2);
    EXPECT_EQ(r->flight.motionState, zRubbleFlight::MS_SETTLED);
    EXPECT_FLOAT_EQ(r->flight.mPos.x, gens[0].spawnTo[0].x);
    EXPECT_FLOAT_EQ(r->flight.mPos.y, gens[0].spawnTo[0].y);
}

TEST_F(RubbleTest, TheTimerTheLimitAndTheEvents)
{
    // Follows one generator through its switches. Time spent off does not count toward the
    // interval: after 60 idle frames, switching it on still takes the full half second until the
    // first throw.
    Bytes b = Asset(0, 0.5f, 2); // off at the start
    Make({&b}, 5);
    Frames(60);
    EXPECT_TRUE(Active().empty());
    gens[0].HandleEvent(eEventSpawn); // off: nothing
    EXPECT_TRUE(Active().empty());
    gens[0].HandleEvent(eEventOn);
    Frames(14);
    EXPECT_TRUE(Active().empty()); // 0.47 s
    // Sixteen frames since the switch make 0.53 s, just past the interval of 0.5 s, so exactly one
    // piece is out.
    Frames(2);
    EXPECT_EQ(Active().size(), 1u);
    // Two more seconds would be enough for four throws, but the limit of 2 stops the timer after
    // one.
    Frames(60);
    EXPECT_EQ(Active().size(), 2u);   // the limit
    gens[0].HandleEvent(eEventSpawn); // an event throws past the limit
    // The third piece has room because the pool holds one more than the limit of 2.
    EXPECT_EQ(Active().size(), 3u);
    gens[0].HandleEvent(eEventOff);
    gens[0].HandleEvent(eEventSpawn);
    EXPECT_EQ(Active().size(), 3u);
    // A scene reset empties the pool and starts the generator over.
    zRubbleGeneratorReset(nullptr);
    EXPECT_TRUE(Active().empty());
    EXPECT_EQ(gens[0].spawnCount, 0);
    for (zRubble* o : gens[0].spawnToOccupied)
    {
        EXPECT_EQ(o, nullptr);
    }
}

TEST_F(RubbleTest, WithoutADestructibleAnyHitBreaksThePiece)
{
    // A rate of 0 gives no timed throws, so the piece comes from the direct Spawn() and nothing
    // refills its destination after it breaks.
    Bytes b = Asset(asset_type::FLAG_ON, 0.0f, 1);
    Make({&b}, 1);
    ASSERT_TRUE(gens[0].Spawn());
    zRubble* p = Active().at(0);
    EXPECT_EQ(p->destructible, nullptr);
    // One point of damage is enough, as there are no hit points to wear down without a
    // destructible. The break still takes effect in the next update.
    p->Hit(1);
    Frames(1);
    EXPECT_FALSE(p->active);
    EXPECT_EQ(gens[0].spawnToOccupied[0], nullptr);
}

// A flat navigation mesh at height 0 under x 0..20, z -5..5, and the
// circles on it.
struct FlatMesh
{
    // The order matters: the asset system starts first, the tables are filled before the asset is
    // initialised from them, and the navigation mesh is set up on the finished asset before it
    // becomes the active one.
    void Build()
    {
        xNavigationMeshAsset::SceneInit();
        vertices = {{0, kY, -5}, {0, kY, 5}, {20, kY, -5}, {20, kY, 5}};
        // The two triangles share the edge between vertices 1 and 2 and together cover the
        // rectangle.
        triangles = {{0, 1, 2, 0}, {1, 3, 2, 0}};
        portal.assign(9, 255);
        lookup.assign(1, 0);
        routes.assign(2, 0);
        sub = xNavigationMeshAssetSubMesh{};
        // The sub-mesh holds plain pointers into the vectors of this object, so the vectors must
        // not be resized and the object must not be copied or moved while the mesh is in use.
        sub.portalLookup = lookup.data();
        sub.portal = portal.data();
        sub.vertices = vertices.data();
        sub.numVertices = s32(vertices.size());
        sub.triangles = triangles.data();
        sub.numTriangles = s32(triangles.size());
        sub.levelTwoRouteExits = routes.data();
        asset = xNavigationMeshAsset{};
        asset.base.id = 0x4E415631;
        asset.base.baseFlags = 0x0001;
        asset.numSubMeshes = 1;
        asset.subMeshes = &sub;
        asset.Init();
        nav = zNavigationMesh{};
        nav.Init(&asset);
        nav.SetNavigationMeshActive();
    }
    // Undoes Build() in reverse, the navigation mesh before the asset system under it, and must
    // run while the object with the tables still exists.
    static void Drop()
    {
        zNavigationMesh::SceneEnd();
        xNavigationMeshAsset::SceneExit();
    }
    u32 OnMesh() const
    {
        u32 n = 0;
        // Counts by the list the mesh itself keeps, so a circle that a piece has let go of but
        // that is still linked in is noticed.
        for (const zMeshCircle* c = asset.circleList; c != nullptr; c = c->masterListNext)
        {
            n++;
        }
        return n;
    }
    static constexpr f32 kY = 0.0f;
    std::vector<xVec3> vertices;
    std::vector<xNavigationMeshAssetSubMesh::Triangle> triangles;
    std::vector<u8> portal, lookup, routes;
    xNavigationMeshAssetSubMesh sub{};
    xNavigationMeshAsset asset{};
    zNavigationMesh nav{};
};

class RubbleMeshTest : public RubbleTest, public FlatMesh
{
protected:
    void SetUp() override
    {
        RubbleTest::SetUp();
        FlatMesh::Build();
    }
    void TearDown() override
    {
        // The pool is emptied while the mesh still stands, because a settled piece may hold a
        // circle on it. Dropping the mesh first would leave such pieces with circles of a mesh
        // that is gone.
        RubbleTest::TearDown();
        FlatMesh::Drop();
    }
};
TEST_F(RubbleMeshTest, ASettledPieceThatBlocksNPCsStandsOnTheMeshAsACircle)
{
    // With no limit and a rate of 0, the fill at the start throws one piece onto each of the two
    // destinations and nothing follows, so the circle counts below stay predictable.
    Bytes b = Asset(asset_type::FLAG_ON | asset_type::FLAG_FILL_AT_START | asset_type::FLAG_BLOCK_NPCS, 0.0f, 0);
    Make({&b}, 2);
    Frames(1);
    ASSERT_EQ(Active().size(), 2u);
    EXPECT_EQ(OnMesh(), 0u) << "no circle while in flight";
    Frames(120);
    std::vector<zRubble*> settled = Active();
    ASSERT_EQ(settled.size(), 2u);
    EXPECT_EQ(OnMesh(), 2u);
    for (zRubble* r : settled)
    {
        ASSERT_EQ(r->flight.motionState, zRubbleFlight::MS_SETTLED);
        ASSERT_NE(r->circle, nullptr);
        EXPECT_EQ(r->circle->mesh, &asset);
        EXPECT_EQ(r->circle->ownerEntity, r);
        // The circle is a quarter wider than the piece: a piece of radius 2 gets a circle of 2.5
        // and a squared radius of 6.25. Its centre takes x from the piece and the height from the
        // mesh.
        EXPECT_FLOAT_EQ(r->circle->radius, 1.25f * r->radius);
        EXPECT_FLOAT_EQ(r->circle->radius2, r->circle->radius * r->circle->radius);
        EXPECT_FLOAT_EQ(r->circle->center.x, r->flight.mPos.x);
        EXPECT_FLOAT_EQ(r->circle->center.y, kY);
        EXPECT_EQ(r->circle->npcActiveFlags, 0xFFFFu);
    }
    // Breaking gives the circle back; picking up does too.
    settled[0]->Hit(100000);
    Frames(1);
    EXPECT_EQ(settled[0]->circle, nullptr);
    EXPECT_EQ(OnMesh(), 1u);
    // A pickup gives the circle back inside the event itself, with no frame needed, while a broken
    // piece gives it back in the next update.
    settled[1]->eventFunc(nullptr, settled[1], eEventPickup, nullptr, nullptr, 0);
    EXPECT_EQ(settled[1]->circle, nullptr);
    EXPECT_EQ(OnMesh(), 0u);
    // A reset leaves nothing on the mesh and the whole pool free.
    zRubbleGeneratorReset(nullptr);
    EXPECT_EQ(OnMesh(), 0u);
    std::vector<zMeshCircle*> got;
    // Takes every circle the pool has; one that was not given back would make a request come up
    // empty before the last round. They are released in a loop of their own, since releasing one
    // at once would let the same circle be handed out again.
    for (u32 i = 0; i < ZMESHCIRCLE_POOL_SIZE; i++)
    {
        got.push_back(xNavigationMeshAsset::GetFreeCircle());
        ASSERT_NE(got.back(), nullptr) << i;
    }
    for (zMeshCircle* c : got)
    {
        xNavigationMeshAsset::ReleaseCircle(c);
    }
}

TEST_F(RubbleMeshTest, NoCircleWithoutTheFlagAMeshOrTheSize)
{
    struct row
    {
        const char* what;
        u32 flags;
        f32 radius; // 0: as thrown
        xVec3 dest;
    };
    // Each row withholds one condition and keeps the others: the flag, a radius of at least 0.5,
    // and a destination over the mesh, which ends at x = 20 while the last row aims at 30.
    const row rows[] = {
        {"pieces that do not block NPCs", 0, 0.0f, xVec3{4, 0, 0}},
        {"a piece smaller than half a unit", asset_type::FLAG_BLOCK_NPCS, 0.4f, xVec3{4, 0, 0}},
        {"a piece off the mesh", asset_type::FLAG_BLOCK_NPCS, 0.0f, xVec3{30, 0, 0}},
    };
    for (const row& r : rows)
    {
        Bytes b = Asset(asset_type::FLAG_ON | r.flags, 0.0f, 1);
        Make({&b}, 1);
        gens[0].spawnTo[0] = r.dest;
        ASSERT_TRUE(gens[0].Spawn()) << r.what;
        zRubble* p = Active().at(0);
        if (r.radius != 0.0f)
        {
            // The radius is changed while the piece is still in flight, because the circle is made
            // only once it settles.
            p->radius = r.radius;
        }
        Frames(120);
        ASSERT_EQ(p->flight.motionState, zRubbleFlight::MS_SETTLED) << r.what;
        EXPECT_EQ(p->circle, nullptr) << r.what;
        EXPECT_EQ(OnMesh(), 0u) << r.what;
    }
}

TEST_F(RubbleTest, ADestinationSomethingStandsOnIsPassedOver)
{
    // The upper corner comes first in the box. The destinations are checked against entities in
    // this grid, so it has to cover them before the first throw.
    const xBox box{xVec3{50, 50, 50}, xVec3{-50, -50, -50}};
    xGridInit(&colls_grid, &box, 8, 8, 1);
    Bytes b = Asset(asset_type::FLAG_ON, 0.0f, 2);
    Make({&b}, 2);
    // A crate on the first destination.
    xEnt crate{};
    crate.baseType = eBaseTypeStatic;
    crate.flags = XENT_FLAG_VISIBLE;
    crate.chkby = 0x18;
    crate.bound.type = k_XBOUNDTYPE_SPHERE;
    // A centre at 0.4 with a radius of 0.4 makes the sphere rest on height 0, right on the
    // destination, and reach up to 0.8.
    crate.bound.sph.center = xVec3{gens[0].spawnTo[0].x, 0.4f, 0.0f};
    crate.bound.sph.r = 0.4f;
    xGridBoundInit(&crate.gridb, &crate);
    xBoundUpdate(&crate.bound);
    xGridAdd(&colls_grid, &crate);
    // The reset frees destination 1 before each throw, so both are open to the generator again and
    // only the crate speaks against the first. Four rounds keep a single lucky choice from
    // passing.
    for (int i = 0; i < 4; i++)
    {
        zRubbleGeneratorReset(nullptr);
        ASSERT_TRUE(gens[0].Spawn());
        EXPECT_EQ(Active().at(0)->destination, 1);
    }
    // With the other one held too, the throw fails.
    std::string printed = Printed([&] { EXPECT_FALSE(gens[0].Spawn()); });
#ifdef X_DEBUG
    EXPECT_NE(printed.find("All destinations are occupied"), std::string::npos) << printed;
#endif
    // The crate is a local that the grid links to, so it is taken out before the grid is closed
    // and before it goes out of scope.
    xGridRemove(&crate.gridb);
    xGridKill(&colls_grid);
}

TEST_F(RubbleTest, AFrameThrowsAtMostAPoolsWorth)
{
    // A rate too small to catch up with and a limit beyond any pool: each
    // frame ends, and no more fly than the pool holds.
    Bytes b = Asset(asset_type::FLAG_ON | asset_type::FLAG_FILL_AT_START, 1e-30f, 0xFFFFFFFFu);
    Make({&b}, 64);
    u32 n = 0;
    Pool(n);
    ASSERT_EQ(n, 64u);
    Frames(3);
    EXPECT_EQ(Active().size(), 64u);
}

TEST_F(RubbleTest, AnArcThatCannotBeFlownThrowsNothing)
{
    Bytes b = Asset(asset_type::FLAG_ON, 0.0f, 1);
    // Hops 50 times as long as the flight need a bounce coefficient of 0.8 or more, which the
    // flight refuses. The failed throw must count for nothing: no piece in play and no spawn
    // recorded.
    b.asset()->minBouncesDistRatio = b.asset()->maxBouncesDistRatio = 50.0f; // bounces too long
    Make({&b}, 1);
    Printed([&] { EXPECT_FALSE(gens[0].Spawn()); });
    EXPECT_TRUE(Active().empty());
    EXPECT_EQ(gens[0].spawnCount, 0);
}

// Pieces whose models have destructibles, in a scene from a package: the
// models, and the destructibles named after them.
constexpr u32 kRock = 0x52000001;
constexpr u32 kCracked = 0x52000002;
constexpr u32 kSplit = 0x52000003; // the package holds it continued by ".dff"
constexpr u32 kFour = 0x52000004;
constexpr u32 kLost = 0x52000005;
constexpr u32 kFx = 0x52000006;
// The package has no asset under this id; a destructible state that names it cannot get its model.
constexpr u32 kNowhere = 0x7E570001;
// One sound for each state, by index, so the recorded ids tell which state played them.
constexpr u32 kHitSound[3] = {0x52000010, 0x52000011, 0x52000012};
constexpr u32 kSwitchSound[3] = {0x52000020, 0x52000021, 0x52000022};

std::vector<u32> sPlayed;
// Stands in for the sound player: it notes the group and returns the invalid handle, so there is
// no playing sound for the caller to follow.
u32 RecordPlay(u32 group, xEnt*)
{
    sPlayed.push_back(group);
    return k_XSNDMGR_INVALID_HANDLE;
}

// One state of a destructible. The percentage is the share of the hit points at which the state
// ends: with 10 points, shares of 30, 70 and 90 end the states at 3, 7 and 9 points of damage.
struct RockState
{
    u32 percent;
    u32 model;
    u32 hitSound = 0;
    u32 switchSound = 0;
    u32 fx = 0;
    u32 anims = 0;
};

u32 DestructID(const char* model)
{
    // Continues the hash of the model's name with the suffix, so the id follows from the name in
    // the package and not from the model's asset id.
    return xStrHashCat(xStrHash(model), "_destruct");
}

// A 'DSTR' asset as the cooker writes it (big-endian).
std::vector<u8> RockDestruct(u32 id, const std::vector<RockState>& states)
{
    std::vector<u8> out;
    U32(out, id);
    U32(out, u32(states.size()));
    U32(out, 10);      // hit points
    U32(out, 0x2);     // every hit type
    U32(out, 1u << 3); // but type 3
    for (int i = 0; i < 9; i++)
    {
        U32(out, 0); // drops, chances, launch, behaviour, flags, idle sound, respawn
    }
    U32(out, 0); // target priority and padding
    for (const RockState& st : states)
    {
        U32(out, st.percent);
        U32(out, st.model);
        U32(out, 0); // debris
        U32(out, 0);
        U32(out, 0); // idle sound and its effect
        U32(out, 0);
        U32(out, st.hitSound);
        U32(out, 0);
        U32(out, st.switchSound);
        U32(out, 0); // rumble
        U32(out, 0);
        U32(out, st.fx);
        U32(out, st.anims);
        // The ids stand right behind their own state, so states have no fixed size and a reader
        // has to step over them to find the next one.
        for (u32 i = 0; i < st.anims; i++)
        {
            U32(out, 0x5200FFFF);
        }
    }
    return out;
}

// Runs generators on a scene loaded from a package, so the pieces have models and destructibles.
// Hits go in through the event system, and the sounds and events that result are recorded.
struct RubbleSceneTest : LogicScenePackageTest
{
    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        sPlayed.clear();
        sEvents.clear();
        const std::vector<RockState> rock = {{30, kRock, kHitSound[0], kSwitchSound[0]},
                                             {70, kCracked, kHitSound[1], kSwitchSound[1]},
                                             {90, kSplit, kHitSound[2], kSwitchSound[2]}};
        MakeScene("RB01",
                  {{kRock, "MODL", FixtureModelAsset(1), "ROCK"},
                   {kCracked, "MODL", FixtureModelAsset(1), "ROCK CRACKED"},
                   {xStrHashCat(kSplit, ".dff"), "MODL", FixtureModelAsset(1), "ROCK SPLIT.dff"},
                   {kFour, "MODL", FixtureModelAsset(1), "ROCK4"},
                   {kLost, "MODL", FixtureModelAsset(1), "ROCKLOST"},
                   {kFx, "MODL", FixtureModelAsset(1), "ROCKFX"},
                   {DestructID("ROCK"), "DSTR", RockDestruct(DestructID("ROCK"), rock), "ROCK_destruct"},
                   {DestructID("ROCK4"), "DSTR",
                    RockDestruct(DestructID("ROCK4"), {{25, kRock}, {50, kRock}, {75, kRock}, {90, kRock}}),
                    "ROCK4_destruct"},
                   {DestructID("ROCKLOST"), "DSTR", RockDestruct(DestructID("ROCKLOST"), {{50, kRock}, {90, kNowhere}}),
                    "ROCKLOST_destruct"},
                   {DestructID("ROCKFX"), "DSTR", RockDestruct(DestructID("ROCKFX"), {{90, kRock, 0, 0, 0x3, 1}}),
                    "ROCKFX_destruct"}},
                  {xFourCC("MODL"), xFourCC("DSTR")});
        // The entries follow the order of the type list given to MakeScene: models at 0,
        // destructibles at 1. The readers must be in place before zSceneInit loads the package.
        typeTable[0].readXForm = FixtureModelRead;
        typeTable[1].readXForm = zDestructibleAsset_Read;
        const std::string printed = CapturePrinted([] {
            zSceneInit(xFourCC("RB01"), 0);
            zSceneSetup();
        });
        ASSERT_NE(globals.sceneCur, nullptr) << printed;
        zRubble_internal::SetSend([](xBase*, u32 e) { sEvents.push_back(e); });
        zDestructible_internal::SetPlay(RecordPlay);
    }
    void TearDown() override
    {
        // The pieces hold instances of the scene's models, and perhaps circles on the mesh, so the
        // pool goes first, then the mesh, then the scene and at last the fixture models.
        SetGenerators(nullptr, 0);
        CapturePrinted([] { zRubbleGeneratorSceneSetup(nullptr); }); // frees the pool and its state models
        // Only a test that built the mesh may drop it; the others have not started the navigation
        // systems.
        if (meshBuilt)
        {
            FlatMesh::Drop();
        }
        zDestructible_internal::SetPlay(nullptr);
        SetSend(nullptr);
        // Swapping with an empty vector gives the storage back, which clear() would keep.
        std::vector<u32>().swap(sPlayed);
        ExitScene();
        FixtureModelsRelease();
        LogicScenePackageTest::TearDown();
    }
    // A generator throwing `model` from 10 above onto `dests` destinations
    // along +x, at most `dests` pieces; then the pool.
    void Make(u32 model, u32 flags = asset_type::FLAG_ON, u32 dests = 1)
    {
        bytes = Asset(flags, 0.0f, dests);
        // Replaces the made-up model id before InitDynamic looks it up; the check below makes sure
        // the package really supplied the model.
        reinterpret_cast<u32*>(bytes.data.data() + sizeof(asset_type))[0] = model;
        gens.assign(1, zRubbleGenerator{});
        zRubbleGenerator& g = gens[0];
        CapturePrinted([&] { zRubbleGenerator::InitDynamic(&g, bytes.head(), u32(bytes.data.size())); });
        ASSERT_NE(g.models[0].atomic, nullptr);
        g.spawnFromCount = 1;
        g.spawnFrom[0] = xVec3{0.0f, 10.0f, 0.0f};
        g.spawnToCount = dests;
        for (u32 d = 0; d < dests; d++)
        {
            g.spawnTo[d] = xVec3{4.0f + 2.0f * f32(d), 0.0f, 0.0f};
        }
        SetGenerators(gens.data(), 1);
        CapturePrinted([] { zRubbleGeneratorSceneSetup(nullptr); });
    }
    zRubble* Thrown()
    {
        zRubble* got = nullptr;
        const std::string printed = CapturePrinted([&] {
            if (gens[0].Spawn())
            {
                // Takes the last active piece in pool order, which is the new one only while no
                // other piece is in play. If the throw fails the result stays null, so callers
                // check it before use.
                got = Active().back();
            }
        });
        EXPECT_NE(got, nullptr) << printed;
        return got;
    }
    static std::vector<zRubble*> Active() { return ActivePieces(); }
    static void Frames(int n)
    {
        CapturePrinted([n] {
            for (int i = 0; i < n; i++)
            {
                zRubbleGeneratorUpdate(nullptr, kDt);
            }
        });
    }
    // A hit from outside, as an attack sends it.
    static void Hit(zRubble* r, f32 damage, f32 type = 0.0f)
    {
        // The damage goes in the first parameter and the hit type in the second, both as floats.
        // Sending the event instead of calling the piece's Hit() lets the destructible's filter
        // have its say.
        const f32 p[4] = {damage, type, 0.0f, 0.0f};
        CapturePrinted([&] { zEntEvent(r, eEventHit_Melee, p); });
    }
    Bytes bytes;
    std::vector<zRubbleGenerator> gens;
    FlatMesh mesh;
    bool meshBuilt = false;
};

// A hit that leaves the piece standing plays the hit sound of the state it ends in, after the
// switch sound of each state it leaves. A hit that breaks it plays switch sounds only.
TEST_F(RubbleSceneTest, DamageAddsUpThroughTheStatesEachShowingItsModelAndPlayingItsSounds)
{
    const u32 split = xStrHashCat(kSplit, ".dff");
    struct row
    {
        const char* what;
        std::vector<f32> hits; // negative: the player runs into the piece
        u32 state;
        u32 shown;
        std::vector<u32> sounds;
        bool broken;
    };
    // Damage of 2 stays below 3, a second 2 makes 4 and enters state 1, and another 5 makes 9 and
    // breaks the piece. A single 8 passes both 3 and 7 and lands in state 2.
    const row rows[] = {
        {"a light hit stays in the first state", {2}, 0, kRock, {kHitSound[0]}, false},
        {"hits add up into the second state",
         {2, 2},
         1,
         kCracked,
         {kHitSound[0], kSwitchSound[0], kHitSound[1]},
         false},
        {"one hit passes two states; a model found continued by .dff",
         {8},
         2,
         split,
         {kSwitchSound[0], kSwitchSound[1], kHitSound[2]},
         false},
        {"the last share breaks it",
         {2, 2, 5},
         2,
         kRock,
         {kHitSound[0], kSwitchSound[0], kHitSound[1], kSwitchSound[1], kSwitchSound[2]},
         true},
        {"the player breaks a piece in flight",
         {-1},
         2,
         kRock,
         {kSwitchSound[0], kSwitchSound[1], kSwitchSound[2]},
         true},
    };
    for (const row& r : rows)
    {
        // Each row gets a new generator and pool, so no damage carries over from the row before.
        Make(kRock);
        zRubble* p = Thrown();
        ASSERT_NE(p, nullptr) << r.what;
        ASSERT_EQ(p->destructible, &p->destruct) << r.what;
        EXPECT_EQ(p->destruct.nstates, 3u) << r.what;
        EXPECT_EQ(p->model->modelID, kRock) << r.what;
        sPlayed.clear();
        for (f32 h : r.hits)
        {
            if (h < 0.0f)
            {
                EXPECT_TRUE(zRubble::HitPlayer(p)) << r.what;
            }
            else
            {
                Hit(p, h);
            }
        }
        // The index stays on the last state, 2, when the piece breaks; the destructible's active
        // flag is what tells broken from standing.
        EXPECT_EQ(p->destruct.curstateidx, r.state) << r.what;
        EXPECT_EQ(p->model->modelID, r.shown) << r.what; // a broken piece has its own look back
        EXPECT_EQ(sPlayed, r.sounds) << r.what;
        EXPECT_EQ(p->destruct.active == 0, r.broken) << r.what;
        // The destructible is finished at once, but the piece leaves play and frees its
        // destination in the update, so those two checks come after a frame.
        Frames(1);
        EXPECT_EQ(p->active != 0, !r.broken) << r.what;
        EXPECT_EQ(gens[0].spawnToOccupied[0] == nullptr, r.broken) << r.what;
    }
}

TEST_F(RubbleSceneTest, AHitTheFilterRefusesDoesNothing)
{
    Make(kRock);
    zRubble* p = Thrown();
    ASSERT_NE(p, nullptr);
    Hit(p, 5.0f, 3.0f); // type 3 is excluded
    EXPECT_EQ(p->destruct.cur_hit_pts, 0u);
    EXPECT_EQ(p->destruct.curstateidx, 0u);
    EXPECT_EQ(p->model->modelID, kRock);
    EXPECT_TRUE(sPlayed.empty());
    // The same damage with an accepted type ends in state 1, as 5 lies between 3 and 7. Had the
    // refused hit counted, the total of 10 would have broken the piece.
    Hit(p, 5.0f, 2.0f);
    EXPECT_EQ(p->destruct.cur_hit_pts, 5u);
    EXPECT_EQ(p->model->modelID, kCracked);
    EXPECT_EQ(sPlayed, (std::vector<u32>{kSwitchSound[0], kHitSound[1]}));
}

TEST_F(RubbleSceneTest, ABrokenPieceLeavesPlayFreesItsDestinationAndCircleAndIsThrownIntactAgain)
{
    mesh.Build();
    meshBuilt = true;
    Make(kRock, asset_type::FLAG_ON | asset_type::FLAG_FILL_AT_START | asset_type::FLAG_BLOCK_NPCS, 2);
    Frames(1);
    Frames(120);
    std::vector<zRubble*> settled = Active();
    ASSERT_EQ(settled.size(), 2u);
    ASSERT_EQ(mesh.OnMesh(), 2u);
    // One broken by a hit, the other by the generator's destroy-all.
    Hit(settled[0], 100.0f);
    Frames(1);
    EXPECT_FALSE(settled[0]->active);
    EXPECT_EQ(settled[0]->circle, nullptr);
    EXPECT_EQ(mesh.OnMesh(), 1u);
    // A piece out of play must also have left the collision grid, or things would go on colliding
    // with rubble that is no longer there.
    EXPECT_EQ(settled[0]->gridb.grid, nullptr);
    EXPECT_EQ(settled[0]->destructible, nullptr) << "out of play: no hits";
    CapturePrinted([&] { gens[0].HandleEvent(eEventDestroyAllRubbles); });
    Frames(1);
    EXPECT_TRUE(Active().empty());
    EXPECT_EQ(mesh.OnMesh(), 0u);
    EXPECT_EQ(gens[0].spawnToOccupied[0], nullptr);
    EXPECT_EQ(gens[0].spawnToOccupied[1], nullptr);
    // The next throw of a pooled piece starts intact, shown, solid and
    // enabled, its destructible set up again.
    zRubble* again = Thrown();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again == settled[0] || again == settled[1]);
    EXPECT_EQ(again->destructible, &again->destruct);
    EXPECT_EQ(again->destruct.active, 1);
    EXPECT_EQ(again->destruct.cur_hit_pts, 0u);
    EXPECT_EQ(again->model->modelID, kRock);
    EXPECT_TRUE(xEntIsVisible(again));
    EXPECT_TRUE(xBaseIsEnabled(again));
    EXPECT_NE(again->collType, 0);
    // Five points lead just to the cracked state. Damage left over from the earlier life of a
    // pooled piece would have broken it instead.
    Hit(again, 5.0f);
    EXPECT_EQ(again->model->modelID, kCracked);
}

TEST_F(RubbleSceneTest, DestructiblesAPieceCannotHoldAreRefused)
{
    struct row
    {
        u32 model;
        const char* printed;
        bool thrown;
    };
    // The first two destructibles stop the throw. The last one is thrown with its effects and
    // animations left out; it has two rows because one throw prints both messages and each row
    // looks for one.
    const row rows[] = {
        {kFour, "Sorry, but 4 is more than the limit of 3 for destruct states for rubble", false},
        {kLost, "Failed to allocate a Rubble model instance. Will fail gracefully...", false},
        {kFx, "Destructibles are not allowed to specify particle effects, especially not with rubble", true},
        {kFx, "Sorry animations aren't supported for rubble destructibles.", true},
    };
    for (const row& r : rows)
    {
        Make(r.model);
        bool thrown = false;
        const std::string printed = CapturePrinted([&] { thrown = gens[0].Spawn(); });
        EXPECT_EQ(thrown, r.thrown) << r.printed;
#ifdef X_DEBUG
        EXPECT_NE(printed.find(r.printed), std::string::npos) << printed;
#endif
        EXPECT_EQ(Active().size(), r.thrown ? 1u : 0u) << r.printed;
        EXPECT_EQ(gens[0].spawnToOccupied[0] != nullptr, r.thrown) << r.printed;
        if (r.thrown)
        {
            const zRubble* p = Active().at(0);
            // The asset asked for effects and one animation, so the zero and the null show that
            // the piece dropped them instead of pointing at data it cannot use.
            EXPECT_EQ(p->destruct.dstates[0].fxCount, 0u);
            EXPECT_EQ(p->destruct.dstates[0].animList, nullptr);
        }
        else
        {
            u32 n = 0;
            const zRubble* pool = Pool(n);
            for (u32 i = 0; i < n; i++)
            {
                // The first state of the lost rock names a good model and the second does not, so
                // the throw can fail with an instance already made. A failed throw must give such
                // instances back, and the whole pool is searched for leftovers.
                for (const xModelInstance* m : pool[i].stateModels)
                {
                    EXPECT_EQ(m, nullptr) << "every state model is given back";
                }
            }
        }
    }
}
} // namespace
