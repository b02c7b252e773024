// Collision trees: the block, the filter, the leaf walks and whole queries.

#include "WorldCollFixture.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
// Builds small collision trees from hand-made triangles, loads them through the block set-up and
// checks what the leaf walks and full queries report. The helpers run a walk or query and gather
// its results through the RecordLeaf and RecordHit callbacks, so a test compares plain lists.
// Leaves are named by the index of their first triangle. The triangle filter is held outside the
// trees and outlives them, so the fixture puts it back after each test, before the base class
// cleans up.
class ClumpCollTest : public WorldCollTest
{
protected:
    void TearDown() override
    {
        // The word packs three bytes: the any-of mask 0x04 lowest, then the all-of mask 0x00, then
        // the value 0xFF it is compared with. Tests that change the filter without restoring it
        // rely on this call.
        xClumpColl_RestoreFilterFlags(0xFF0004); // the defaults
        WorldCollTest::TearDown();
    }
};

TreeDesc::Tri Tri(RwV3d a, RwV3d b, RwV3d c, u8 flags = XCLUMPCOLL_TRI_SOLID)
{
    TreeDesc::Tri t{{a, b, c}};
    t.flags = flags;
    return t;
}

// A small triangle around x = cx in the plane z = 0.
TreeDesc::Tri TriAtX(f32 cx, u8 flags = XCLUMPCOLL_TRI_SOLID)
{
    // Counter-clockwise seen from +z, so the normal is (0, 0, 1); the line query's check of
    // normal.z depends on this vertex order.
    return Tri(Rw(cx - 0.5f, -1, 0), Rw(cx + 0.5f, -1, 0), Rw(cx, 1, 0), flags);
}

// One split along x: left leaf (triangle 0) up to `left`, right leaf
// (triangle 1) from `right`.
TreeDesc SplitX(f32 left, f32 right)
{
    TreeDesc s;
    s.nodes.push_back({});
    // For left = 2 the triangle spans x from 0.5 to 1.5, wholly on its own side.
    const u32 l = s.AddLeaf({TriAtX(left - 1)});
    const u32 r = s.AddLeaf({TriAtX(right + 1)});
    s.nodes[0] = xClumpCollBSPBranchNode{l, r, left, right};
    return s;
}

// Stores the offset of the leaf's first triangle from the start of the tree's array. data must
// point to a pair of tree and list. Returning 1 keeps the walk going; 0 would end it.
int RecordLeaf(xClumpCollBSPTriangle* first, void* data)
{
    auto* seen = static_cast<std::pair<xClumpCollBSPTree*, std::vector<int>>*>(data);
    seen->second.push_back(int(first - seen->first->triangles));
    return 1;
}

std::vector<int> BoxLeaves(xClumpCollBSPTree* tree, RwV3d inf, RwV3d sup)
{
    std::pair<xClumpCollBSPTree*, std::vector<int>> seen{tree, {}};
    RwBBox box{sup, inf};
    EXPECT_EQ(xClumpColl_ForAllBoxLeafNodeIntersections(tree, &box, RecordLeaf, &seen), tree);
    return seen.second;
}

// Slopes in the order dy/dx, dz/dx, dx/dy, dz/dy, dx/dz, dy/dz, with 0 where the segment does not
// move along the divisor's axis. From (-1, -10, 0) to (1, 10, 0) they are 10, 0, 0.1, 0, 0, 0.
xClumpCollV3dGradient Gradient(RwV3d a, RwV3d b)
{
    const RwV3d d{b.x - a.x, b.y - a.y, b.z - a.z};
    auto q = [](f32 n, f32 m) { return m != 0 ? n / m : 0.0f; };
    return xClumpCollV3dGradient{q(d.y, d.x), q(d.z, d.x), q(d.x, d.y), q(d.z, d.y), q(d.x, d.z), q(d.y, d.z)};
}

// A negative capsule, the default, picks the plain line walk; zero or more is passed on as the
// radius of the capsule walk.
std::vector<int> LineLeaves(xClumpCollBSPTree* tree, RwV3d a, RwV3d b, f32 capsule = -1)
{
    std::pair<xClumpCollBSPTree*, std::vector<int>> seen{tree, {}};
    RwLine line{a, b};
    const xClumpCollV3dGradient g = Gradient(a, b);
    if (capsule < 0)
    {
        xClumpColl_ForAllLineLeafNodeIntersections(tree, &line, &g, RecordLeaf, &seen);
    }
    else
    {
        xClumpColl_ForAllCapsuleLeafNodeIntersections(tree, &line, capsule, &g, RecordLeaf, &seen);
    }
    return seen.second;
}

struct Hit
{
    int index;
    f32 distance;
    RwV3d normal;
    u16 matIndex;
};

// A tree has no world section, so sector must be null. A matIndex of 0xFFFF marks a hit without a
// tree triangle. Returning tri lets the query go on; null would stop it.
RpCollisionTriangle* RecordHit(RpIntersection*, RpWorldSector* sector, RpCollisionTriangle* tri, f32 distance,
                               void* data)
{
    EXPECT_EQ(sector, nullptr);
    auto* hits = static_cast<std::vector<Hit>*>(data);
    const xClumpCollBSPTriangle* bsp = xClumpColl_GetBSPTriangle(tri);
    hits->push_back(Hit{tri->index, distance, tri->normal, bsp ? bsp->matIndex : u16(0xFFFF)});
    return tri;
}

// isx is a copy, so changes the query makes to the record do not reach the caller. The type must
// be one the query handles, since the tree is expected back.
std::vector<Hit> Query(xClumpCollBSPTree* tree, RpIntersection isx)
{
    std::vector<Hit> hits;
    EXPECT_EQ(xClumpColl_ForAllIntersections(tree, &isx, RecordHit, &hits), tree);
    return hits;
}

RpIntersection LineIsx(RwV3d a, RwV3d b)
{
    RpIntersection isx{};
    isx.type = rpINTERSECTLINE;
    isx.t.line = RwLine{a, b};
    return isx;
}

TEST_F(ClumpCollTest, BlockInDiscOrderIsMadeNativeOnce)
{
    TreeDesc s = SplitX(2.5f, 1.5f);
    s.tris[1].matIndex = 0x1234;
    s.tris[1].flags |= XCLUMPCOLL_TRI_CAMERA;
    BuiltTree t(s);
    ASSERT_NE(t.tree, nullptr);
    EXPECT_EQ(t.tree->numBranchNodes, 1);
    EXPECT_EQ(t.tree->numTriangles, 2);
    EXPECT_EQ(t.tree->branchNodes[0].leftValue, 2.5f);
    EXPECT_EQ(t.tree->branchNodes[0].rightValue, 1.5f);
    EXPECT_EQ(t.tree->branchNodes[0].rightInfo, LeafRef(1));
    EXPECT_EQ(t.tree->triangles[1].matIndex, 0x1234);
    EXPECT_EQ(t.tree->triangles[1].flags, XCLUMPCOLL_TRI_SOLID | XCLUMPCOLL_TRI_CAMERA);
    EXPECT_EQ(t.tree->triangles[1].v.meshVertIndex, 3);
    EXPECT_EQ(t.tree->triangles[1].v.atomIndex, 0);

    // A second set-up over the same (now native) block reads the same.
    xClumpCollBSPTree* again = xClumpColl_StaticBufferInit(t.block.data(), u32(t.block.size()));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->numTriangles, 2);
    EXPECT_EQ(again->branchNodes[0].leftValue, 2.5f);
    EXPECT_EQ(again->triangles[1].matIndex, 0x1234);
    RwFree(again);
}

TEST_F(ClumpCollTest, DamagedBlocksAreRefused)
{
    struct Case
    {
        const char* what;
        void (*damage)(TreeDesc&, std::vector<u8>&);
    };
    const Case cases[] = {
        {"shorter than its counts", [](TreeDesc&, std::vector<u8>& b) { b.resize(b.size() - 1); }},
        {"shorter than a header", [](TreeDesc&, std::vector<u8>& b) { b.resize(8); }},
        {"no triangle",
         [](TreeDesc& s, std::vector<u8>& b) {
             s.tris.clear();
             s.nodes.clear();
             b = s.Block();
         }},
        {"leaf past the triangles",
         [](TreeDesc& s, std::vector<u8>& b) {
             s.nodes[0].rightInfo = LeafRef(2);
             b = s.Block();
         }},
        {"branch past the nodes",
         [](TreeDesc& s, std::vector<u8>& b) {
             s.nodes[0].rightInfo = BranchRef(1);
             b = s.Block();
         }},
        {"branch looping back",
         [](TreeDesc& s, std::vector<u8>& b) {
             // Node 0 names itself as its child, so a walk following it would never end.
             s.nodes[0].leftInfo = BranchRef(0);
             b = s.Block();
         }},
        {"unknown child kind",
         [](TreeDesc& s, std::vector<u8>& b) {
             s.nodes[0].rightInfo = 3;
             b = s.Block();
         }},
        {"huge counts",
         [](TreeDesc&, std::vector<u8>& b) {
             b[4] = 0x7F;
             b[8] = 0x7F;
         }},
    };
    for (const Case& c : cases)
    {
        TreeDesc s = SplitX(1, 1);
        std::vector<u8> b = s.Block();
        c.damage(s, b);
        EXPECT_EQ(xClumpColl_StaticBufferInit(b.data(), u32(b.size())), nullptr) << c.what;
    }
}

TEST_F(ClumpCollTest, FilterDecidesWhichTrianglesTakePart)
{
    struct Case
    {
        u8 filter, allMask, allEqual, flags;
        bool takes;
    };
    // A triangle takes part if it shares a bit with filter, or if its flags under allMask equal
    // allEqual. With allMask 0 and allEqual 0xFF the second test cannot pass, which leaves the
    // first alone; with filter 0 the first cannot pass.
    const Case cases[] = {
        {0x04, 0x00, 0xFF, XCLUMPCOLL_TRI_SOLID, true},
        {0x04, 0x00, 0xFF, XCLUMPCOLL_TRI_OBJECTS, false},
        {0x04, 0x00, 0xFF, 0x00, false},
        {0x00, 0x08, 0x08, XCLUMPCOLL_TRI_OBJECTS, true},
        {0x00, 0x0C, 0x0C, XCLUMPCOLL_TRI_OBJECTS, false},
        {0x00, 0x0C, 0x0C, XCLUMPCOLL_TRI_OBJECTS | XCLUMPCOLL_TRI_SOLID | XCLUMPCOLL_TRI_MORE, true},
        {0x40, 0x00, 0xFF, XCLUMPCOLL_TRI_CAMERA, true},
        {0x40, 0x00, 0xFF, XCLUMPCOLL_TRI_SOLID, false},
    };
    for (const Case& c : cases)
    {
        const u32 previous = xClumpColl_SetFilterFlags(c.filter, c.allMask, c.allEqual);
        EXPECT_EQ(xClumpColl_IsCollidableTriangle(c.flags), c.takes) << int(c.filter) << " " << int(c.flags);
        xClumpColl_RestoreFilterFlags(previous);
    }
    EXPECT_EQ(xClumpColl_SetFilterFlags(0x40, 0x01, 0x02), 0xFF0004u);
    // The return value is the filter set by the line before: 0x02 << 16 | 0x01 << 8 | 0x40.
    EXPECT_EQ(xClumpColl_SetFilterFlags(0x04, 0x00, 0xFF), 0x020140u);
}

TEST_F(ClumpCollTest, TreeWithoutBranchesDeliversItsOneLeaf)
{
    TreeDesc s;
    s.AddLeaf({TriAtX(0), TriAtX(5)});
    BuiltTree t(s);
    ASSERT_NE(t.tree, nullptr);
    EXPECT_EQ(t.tree->branchNodes, nullptr);
    // The box is nowhere near the triangles, yet the leaf is delivered: there is no split to rule
    // it out, and the walk does not test triangles.
    EXPECT_EQ(BoxLeaves(t.tree, Rw(100, 100, 100), Rw(101, 101, 101)), std::vector<int>{0});
    EXPECT_EQ(LineLeaves(t.tree, Rw(100, 0, 0), Rw(200, 0, 0)), std::vector<int>{0});
}

TEST_F(ClumpCollTest, BoxWalkComparesWithTheSplitValues)
{
    BuiltTree t(SplitX(2, 1)); // overlapping children: left up to 2, right from 1
    ASSERT_NE(t.tree, nullptr);
    struct Case
    {
        f32 inf, sup;
        std::vector<int> leaves;
    };
    // Left is visited when inf < 2, right when sup >= 1. For 1.99 to 3 both hold; for 2 to 3 the
    // first fails; for -5 to 0.99 the second fails.
    const Case cases[] = {
        {-5, -4, {0}},      {2, 3, {1}}, // minimum at leftValue: not left
        {1.99f, 3, {0, 1}},              // just below: both, left first
        {-5, 1, {0, 1}},                 // maximum at rightValue: right too
        {-5, 0.99f, {0}},   {5, 6, {1}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(BoxLeaves(t.tree, Rw(c.inf, 0, 0), Rw(c.sup, 0, 0)), c.leaves) << c.inf << " " << c.sup;
    }
}

TEST_F(ClumpCollTest, LineWalkVisitsChildrenInTheSegmentsOrder)
{
    BuiltTree t(SplitX(4, 0)); // overlap [0, 4)
    ASSERT_NE(t.tree, nullptr);
    EXPECT_EQ(LineLeaves(t.tree, Rw(-3, 0, 0), Rw(-1, 0, 0)), std::vector<int>{0});
    EXPECT_EQ(LineLeaves(t.tree, Rw(5, 0, 0), Rw(7, 0, 0)), std::vector<int>{1});
    // Entirely in the overlap: both, the left first when running up.
    EXPECT_EQ(LineLeaves(t.tree, Rw(1, 0, 0), Rw(3, 0, 0)), (std::vector<int>{0, 1}));
    EXPECT_EQ(LineLeaves(t.tree, Rw(3, 0, 0), Rw(1, 0, 0)), (std::vector<int>{1, 0}));
    // Crossing from the right: the right child's part holds the start.
    EXPECT_EQ(LineLeaves(t.tree, Rw(7, 0, 0), Rw(-3, 0, 0)), (std::vector<int>{1, 0}));
    EXPECT_EQ(LineLeaves(t.tree, Rw(-3, 0, 0), Rw(7, 0, 0)), (std::vector<int>{0, 1}));
    // The capsule widens both ranges by radius + 1.
    EXPECT_EQ(LineLeaves(t.tree, Rw(5.5f, 0, 0), Rw(7, 0, 0), 0.6f), (std::vector<int>{0, 1}));
    // With radius 0.6 the left range reaches 4 + 1.6 = 5.6 and takes in the start at 5.5; with 0.4
    // it ends at 5.4, so only the right leaf remains.
    EXPECT_EQ(LineLeaves(t.tree, Rw(5.5f, 0, 0), Rw(7, 0, 0), 0.4f), std::vector<int>{1});
}

TEST_F(ClumpCollTest, LineWalkCutsTheSegmentForNestedSplits)
{
    // Root splits on x at 0 (no overlap); its right child splits on y at 0.
    // The segment from (-1, -10) to (1, 10) crosses x = 0 at y = 0, so its
    // right part runs from y = 0 up and only reaches the upper leaf.
    TreeDesc s;
    s.nodes.resize(2);
    const u32 left = s.AddLeaf({TriAtX(-5)});
    const u32 low = s.AddLeaf({TriAtX(5)});
    const u32 high = s.AddLeaf({TriAtX(6)});
    s.nodes[0] = xClumpCollBSPBranchNode{left, BranchRef(1), 0, 0}; // axis x
    // Bit 2 of leftInfo selects axis y; << binds tighter than |, so the bit is added to the leaf
    // reference.
    s.nodes[1] = xClumpCollBSPBranchNode{low | 1u << 2, high, -0.5f, 0.5f};
    BuiltTree t(s);
    ASSERT_NE(t.tree, nullptr);
    // The slope dy/dx is 10, so the cut at x = 0 gives y = -10 + 10 * 1 = 0. The right part covers
    // y from 0 to 10, which misses the low leaf; uncut, -10 to 10 would reach both.
    EXPECT_EQ(LineLeaves(t.tree, Rw(-1, -10, 0), Rw(1, 10, 0)), (std::vector<int>{0, 2}));
    EXPECT_EQ(LineLeaves(t.tree, Rw(-1, 10, 0), Rw(1, -10, 0)), (std::vector<int>{0, 1}));
}

TEST_F(ClumpCollTest, LineQueryReportsFractionsAndHonoursFlags)
{
    TreeDesc s;
    TreeDesc::Tri plain = TriAtX(0);
    plain.matIndex = 7;
    TreeDesc::Tri objects = Tri(Rw(-1, -1, 2), Rw(1, -1, 2), Rw(0, 1, 2), XCLUMPCOLL_TRI_OBJECTS);
    TreeDesc::Tri flipped = Tri(Rw(-1, -1, 4), Rw(1, -1, 4), Rw(0, 1, 4), XCLUMPCOLL_TRI_SOLID | XCLUMPCOLL_TRI_FLIP);
    s.AddLeaf({plain, objects, flipped});
    BuiltTree t(s);
    ASSERT_NE(t.tree, nullptr);

    // The segment is 8 long: z = 0 is met at 2 / 8 = 0.25 and z = 4 at 6 / 8 = 0.75. The triangle
    // at z = 2 is crossed too, but the default filter leaves it out.
    std::vector<Hit> hits = Query(t.tree, LineIsx(Rw(0, 0, -2), Rw(0, 0, 6)));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].index, 0);
    EXPECT_FLOAT_EQ(hits[0].distance, 0.25f);
    EXPECT_EQ(hits[0].matIndex, 7);
    EXPECT_FLOAT_EQ(hits[0].normal.z, 1.0f);
    EXPECT_EQ(hits[1].index, 2);
    EXPECT_FLOAT_EQ(hits[1].distance, 0.75f);
    EXPECT_FLOAT_EQ(hits[1].normal.z, -1.0f); // the flip reverses the winding

    // No any-of bit, and the objects bit required: now only the triangle at z = 2 passes. TearDown
    // restores the defaults.
    xClumpColl_SetFilterFlags(0, XCLUMPCOLL_TRI_OBJECTS, XCLUMPCOLL_TRI_OBJECTS);
    hits = Query(t.tree, LineIsx(Rw(0, 0, -2), Rw(0, 0, 6)));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].index, 1);
}

TEST_F(ClumpCollTest, LineQueryKeepsHitsJustPastTheEnd)
{
    TreeDesc s;
    s.AddLeaf({TriAtX(0)});
    BuiltTree t(s);
    ASSERT_NE(t.tree, nullptr);
    // The segment stops 5e-6 of its length short of the triangle.
    std::vector<Hit> hits = Query(t.tree, LineIsx(Rw(0, 0, -1), Rw(0, 0, -0.000005f)));
    ASSERT_EQ(hits.size(), 1u);
    // The plane lies 1 from the start and the segment is 0.999995 long, so the fraction is about
    // 1.000005. Callers can therefore get a distance slightly above 1.
    EXPECT_GT(hits[0].distance, 1.0f);
    EXPECT_LT(hits[0].distance, 1.00001f);
    // 1e-4 short: no hit.
    EXPECT_TRUE(Query(t.tree, LineIsx(Rw(0, 0, -1), Rw(0, 0, -0.0001f))).empty());
}

TEST_F(ClumpCollTest, SphereAndBoxQueries)
{
    TreeDesc s;
    s.AddLeaf({TriAtX(0), TriAtX(10)});
    BuiltTree t(s);
    ASSERT_NE(t.tree, nullptr);

    RpIntersection sphere{};
    sphere.type = rpINTERSECTSPHERE;
    sphere.t.sphere = RwSphere{Rw(0, 0, 0.5f), 2.0f};
    std::vector<Hit> hits = Query(t.tree, sphere);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_FLOAT_EQ(hits[0].distance, 0.25f); // 0.5 / radius

    sphere.t.sphere = RwSphere{Rw(0, 0, 0), 0.0f};
    std::vector<Hit> touching;
    // Called directly, because Query would work on a copy and the raised radius would be lost.
    xClumpColl_ForAllIntersections(t.tree, &sphere, RecordHit, &touching);
    EXPECT_EQ(sphere.t.sphere.radius, 1e-5f); // raised in the caller's record

    RpIntersection box{};
    box.type = rpINTERSECTBOX;
    box.t.box = RwBBox{Rw(11, 1, 1), Rw(9, -1, -1)};
    hits = Query(t.tree, box);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].index, 1);
    EXPECT_EQ(hits[0].distance, 0.0f);

    RpIntersection point{};
    point.type = rpINTERSECTPOINT;
    std::vector<Hit> none;
    // A type the query does not handle gives null instead of the tree, and no callback runs.
    EXPECT_EQ(xClumpColl_ForAllIntersections(t.tree, &point, RecordHit, &none), nullptr);
    EXPECT_TRUE(none.empty());
}

// A triangle is found exactly when it lies within the radius, also where
// the sphere's box passes a triangle by: just inside and just outside the
// radius, near the origin and far from it.
TEST_F(ClumpCollTest, SphereFindsATriangleExactlyWithinItsRadius)
{
    struct Case
    {
        f32 at;  // the triangles' offset from the origin along x and z
        f32 gap; // the sphere's centre in front of the triangle's plane
        // A gap equal to the radius of 2 counts as a hit, and a sphere behind the plane is treated
        // like one in front.
        bool hit;
    } cases[] = {{0, 1.999f, true},    {0, 2.0f, true},     {0, 2.001f, false},  {0, 2.5f, false}, {5000, 1.99f, true},
                 {5000, 2.01f, false}, {5000, 3.0f, false}, {0, -2.001f, false}, {0, -1.5f, true}};
    for (const Case& c : cases)
    {
        TreeDesc s;
        // The centre faces a point inside the triangle, so its distance is the size of gap and the
        // edges play no part. Near 5000 neighbouring floats are about 0.0005 apart, so those cases
        // stay at least 0.01 clear of the radius.
        s.AddLeaf({Tri(Rw(c.at - 0.5f, -1, c.at), Rw(c.at + 0.5f, -1, c.at), Rw(c.at, 1, c.at))});
        BuiltTree t(s);
        ASSERT_NE(t.tree, nullptr);
        RpIntersection sphere{};
        sphere.type = rpINTERSECTSPHERE;
        sphere.t.sphere = RwSphere{Rw(c.at, 0, c.at + c.gap), 2.0f};
        EXPECT_EQ(Query(t.tree, sphere).size(), c.hit ? 1u : 0u) << c.at << " " << c.gap;
    }
}

TEST_F(ClumpCollTest, CallbackStopsTheWalk)
{
    TreeDesc s;
    s.AddLeaf({TriAtX(0), TriAtX(0.1f)});
    BuiltTree t(s);
    ASSERT_NE(t.tree, nullptr);
    int calls = 0;
    RpIntersection isx = LineIsx(Rw(0, 0, -1), Rw(0, 0, 1));
    auto stop = [](RpIntersection*, RpWorldSector*, RpCollisionTriangle*, f32, void* data) -> RpCollisionTriangle* {
        ++*static_cast<int*>(data);
        return nullptr;
    };
    // A query stopped by its callback still returns the tree, unlike the leaf walk below, which
    // returns null.
    EXPECT_EQ(xClumpColl_ForAllIntersections(t.tree, &isx, stop, &calls), t.tree);
    EXPECT_EQ(calls, 1);

    int leaves = 0;
    RwBBox box{Rw(1, 1, 1), Rw(-1, -1, -1)};
    auto stopLeaf = [](xClumpCollBSPTriangle*, void* data) {
        ++*static_cast<int*>(data);
        return 0;
    };
    EXPECT_EQ(xClumpColl_ForAllBoxLeafNodeIntersections(t.tree, &box, stopLeaf, &leaves), nullptr);
    EXPECT_EQ(leaves, 1);
}
} // namespace
