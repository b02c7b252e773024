// Geometry plug-in data and world sectors in the stream: collision trees
// and user-data arrays round trip, damaged ones are refused whole.

#include "GeometryFixture.h"
#include "PlatformTest_gfx.h"
#include "RpCollTree.h"
#include "RpUserData.h"
#include "RpWorldStream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

namespace
{
// A row of 40 triangles along x: enough for a tree of several levels.
RwClumpBuilder::Geometry Row(int n = 40)
{
    // Three corners go in for each triangle, so triangle i owns corners 3i to 3i + 2 and shares
    // none with its neighbours.
    std::vector<RwV3d> corners;
    for (int i = 0; i < n; i++)
    {
        // With n = 40 the triangles start at x = 0, 7, 14, 21, 28, 35, 2 and so on. Each start
        // from 0 to n - 1 comes up once as long as n is not a multiple of 7; with such an n,
        // triangles would fall on top of each other.
        const RwReal x = RwReal((i * 7) % n); // not in x order, so the map is not the identity
        corners.push_back(RwV3d{x, 0, 0});
        corners.push_back(RwV3d{x + 1, 0, 0});
        corners.push_back(RwV3d{x, 1, 0});
    }
    RwClumpBuilder::Geometry g = RwClumpBuilder::TriangleSoup(corners, RwClumpBuilder::Material{});
    // The tree is built from the finished triangles. Tests that want a damaged or missing one
    // change the geometry after Row returns.
    g.AddCollTree();
    return g;
}

void ExpectNothingLeft()
{
    // The counts cover the whole kit, not one clump, so a caller has to destroy everything it read
    // before it calls this.
    for (RwKitObjectKind k : {rwKITCLUMP, rwKITATOMIC, rwKITGEOMETRY, rwKITMATERIAL, rwKITFRAME, rwKITWORLD})
    {
        EXPECT_EQ(PlatformTest_RwObjectCount(k), 0u) << "kind " << int(k);
    }
}

bool SameSector(const RpCollSector& a, const RpCollSector& b)
{
    // The float is compared exactly: the stream must bring back the same value, not a near one.
    return a.type == b.type && a.contents == b.contents && a.index == b.index && a.value == b.value;
}
} // namespace

TEST_F(GeometryTest, CollisionTreeRoundTripsThroughTheStream)
{
    StartKit();
    const RwClumpBuilder::Geometry g = Row();
    const RwCollTreeData& want = g.collTree;
    // More than three splits make sure that the walk below goes down through several levels and
    // does not pass on a trivial tree.
    ASSERT_GT(want.splits.size(), 3u);

    RpClump* clump = ReadClump(OneAtomic(g));
    ASSERT_NE(clump, nullptr) << messages;
    const RpCollTree* t = RpCollisionGeometryGetTree(RpAtomicGetGeometry(FirstAtomic(clump)));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->numEntries, 40);
    ASSERT_EQ(t->numSplits, want.splits.size());
    // The box must come back bit for bit, hence a byte comparison and no tolerance.
    EXPECT_EQ(std::memcmp(&t->bbox, &want.bbox, sizeof(RwBBox)), 0);
    for (size_t i = 0; i < want.splits.size(); i++)
    {
        EXPECT_TRUE(SameSector(t->splits[i].leftSector, want.splits[i].leftSector)) << i;
        EXPECT_TRUE(SameSector(t->splits[i].rightSector, want.splits[i].rightSector)) << i;
    }
    ASSERT_NE(t->map, nullptr);
    EXPECT_EQ(std::vector<RwUInt16>(t->map, t->map + 40), want.map);

    // The builder's tree: splits along x (type 0), leaves of at most four
    // entries that together hold every triangle once, left values covering
    // the left child's vertices.
    std::vector<int> seen(40, 0);
    // The lambda calls itself, so it needs a std::function it can capture by reference. A sector
    // is read in one of two ways: if its contents are the split mark, index names another split;
    // otherwise contents is a number of entries and index is the first of them in the map.
    std::function<void(const RpCollSector&)> walk = [&](const RpCollSector& s) {
        if (s.contents == rpCOLLSECTORCONTENTSSPLIT)
        {
            const RpCollSplit& sp = t->splits[s.index];
            // Bits 2 and 3 of the type hold the axis: 0 is x, while 0xC would be axis 3, which the
            // reader refuses in the damage test below.
            EXPECT_EQ(sp.leftSector.type & 0xC, 0);
            // Each triangle is one unit wide along x, so the right half may begin at most one unit
            // beyond the end of the left half.
            EXPECT_LE(sp.rightSector.value, sp.leftSector.value + 1.0f);
            walk(sp.leftSector);
            walk(sp.rightSector);
            return;
        }
        EXPECT_LE(s.contents, 4);
        for (int e = s.index; e < s.index + s.contents; e++)
        {
            // Leaf entries are positions in the map, and the map gives the triangle number. The
            // tally is kept per triangle, so one that is missing or listed twice shows up as 0 or
            // 2.
            seen[t->map[e]]++;
        }
    };
    // The tree stores no sector for its root, so the walk starts from a made-up one that points at
    // split 0.
    walk(RpCollSector{0, rpCOLLSECTORCONTENTSSPLIT, 0, 0});
    EXPECT_EQ(seen, std::vector<int>(40, 1));
    RpClumpDestroy(clump);

    // A small geometry has a one-leaf tree; a tree without a map reads back
    // without one.
    RwClumpBuilder::Geometry small = Row(3);
    // Without a map the entries stand for the triangles in their own order, and the reader must
    // leave the pointer null and not make up an identity map.
    small.collTree.hasMap = false;
    clump = ReadClump(OneAtomic(small));
    ASSERT_NE(clump, nullptr) << messages;
    // The earlier t belonged to the geometry of the clump just destroyed, so the tree has to be
    // fetched again.
    t = RpCollisionGeometryGetTree(RpAtomicGetGeometry(FirstAtomic(clump)));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->numSplits, 0);
    EXPECT_EQ(t->numEntries, 3);
    EXPECT_EQ(t->map, nullptr);
    RpClumpDestroy(clump);
    ExpectNothingLeft();
}

// Without the collision and user-data plug-ins their chunks are skipped.
TEST_F(GeometryTest, PluginDataIsSkippedWithoutItsPlugin)
{
    StartKit(false);
    RwClumpBuilder::Geometry g = Row();
    // The geometry now carries both kinds of plug-in data, so the reader has two unknown chunks to
    // step over before it can finish the clump.
    g.userData.push_back(RwClumpBuilder::UserData{"QM_Tags", 1, {1, 2, 3}});
    RpClump* clump = ReadClump(OneAtomic(g));
    ASSERT_NE(clump, nullptr) << messages;
    RpGeometry* geo = RpAtomicGetGeometry(FirstAtomic(clump));
    // Asking for data whose plug-in is not attached is allowed and answers null or 0.
    EXPECT_EQ(RpCollisionGeometryGetTree(geo), nullptr);
    EXPECT_EQ(RpGeometryGetUserDataArrayCount(geo), 0);
    RpClumpDestroy(clump);
}

TEST_F(GeometryTest, UserDataArraysRoundTripAndAreAdded)
{
    StartKit();
    RwClumpBuilder::Geometry g = Row(2);
    RwReal half = 0.5f;
    RwUInt32 halfBits;
    // The builder takes user data as 32-bit words whatever the format, so the real goes in as its
    // bit pattern: 0.5 becomes 0x3F000000.
    std::memcpy(&halfBits, &half, 4);
    g.userData.push_back(RwClumpBuilder::UserData{"QMAB", 1, {1, 3, 0, 7, 8, 9, 10, 11, 12}});
    g.userData.push_back(RwClumpBuilder::UserData{"QM_Tags", 2, {halfBits}});
    RpClump* clump = ReadClump(OneAtomic(g));
    ASSERT_NE(clump, nullptr) << messages;
    RpGeometry* geo = RpAtomicGetGeometry(FirstAtomic(clump));
    ASSERT_EQ(RpGeometryGetUserDataArrayCount(geo), 2);
    // The search returns the position in the order the arrays were written, and -1 for a name that
    // is not there.
    EXPECT_EQ(RpGeometryFindUserDataArray(geo, "QM_Tags"), 1);
    EXPECT_EQ(RpGeometryFindUserDataArray(geo, "MORPHSTATE"), -1);
    const RpUserDataArray* qmab = RpGeometryGetUserDataArray(geo, 0);
    EXPECT_STREQ(RpUserDataArrayGetName(qmab), "QMAB");
    EXPECT_EQ(RpUserDataArrayGetFormat(qmab), rpINTUSERDATA);
    ASSERT_EQ(RpUserDataArrayGetNumElements(qmab), 9);
    EXPECT_EQ(static_cast<const RwInt32*>(RpUserDataArrayGetData(qmab))[3], 7);
    const RpUserDataArray* tags = RpGeometryGetUserDataArray(geo, 1);
    EXPECT_EQ(RpUserDataArrayGetFormat(tags), rpREALUSERDATA);
    EXPECT_EQ(static_cast<const RwReal*>(RpUserDataArrayGetData(tags))[0], 0.5f);

    // Added arrays take the next index, zeroed, on a 16-byte boundary.
    const RwInt32 i = RpGeometryAddUserDataArray(geo, "MORPHSTATE", 1, 2 * 12 * 3 + 56);
    EXPECT_EQ(i, 2);
    const RpUserDataArray* ms = RpGeometryGetUserDataArray(geo, i);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(RpUserDataArrayGetData(ms)) % 16, 0u);
    const RwUInt32* words = static_cast<const RwUInt32*>(RpUserDataArrayGetData(ms));
    // The assertion stops at the first word that is not zero, so one fault does not print up to
    // 128 failures.
    for (int k = 0; k < 2 * 12 * 3 + 56; k++)
    {
        ASSERT_EQ(words[k], 0u);
    }
    // The earlier arrays kept their data.
    EXPECT_EQ(static_cast<const RwInt32*>(RpUserDataArrayGetData(RpGeometryGetUserDataArray(geo, 0)))[3], 7);
    // A refused add returns -1. Here the name does not fit, and on the next line the string format
    // is turned down.
    EXPECT_EQ(RpGeometryAddUserDataArray(geo, "a name far too long for the array name field", rpINTUSERDATA, 1), -1);
    EXPECT_EQ(RpGeometryAddUserDataArray(geo, "S", rpSTRINGUSERDATA, 1), -1);
    RpClumpDestroy(clump);
    ExpectNothingLeft();
}

// Damaged plug-in data: the whole clump is refused with a message and
// nothing of it stays.
TEST_F(GeometryTest, DamagedPluginDataIsRefused)
{
    StartKit();
    // The damage is done to the builder's data before it is written. The name also picks out two
    // cases that need more work in the loop, so changing it here means changing it there. A null
    // message means that only the general refusal text is checked.
    struct Case
    {
        const char* what;
        std::function<void(RwClumpBuilder::Geometry&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"split index past the splits",
         [](RwClumpBuilder::Geometry& g) {
             // Valid indices end at size - 1, so this is the first one outside.
             g.collTree.splits[0].leftSector.index = RwUInt16(g.collTree.splits.size());
         },
         "split index outside the tree"},
        {"split pointing back at its parent",
         [](RwClumpBuilder::Geometry& g) {
             // Contents of 0xFF mark a split and index 0 names the root, so split 1 leads back to
             // the top. A walk that followed it would never end.
             g.collTree.splits[1].rightSector = {0, 0xFF, 0, 0};
         },
         "refers back"},
        {"split reached twice",
         [](RwClumpBuilder::Geometry& g) { g.collTree.splits[0].rightSector = g.collTree.splits[0].leftSector; },
         "reached twice"},
        {"leaf past the entries",
         [](RwClumpBuilder::Geometry& g) {
             RpCollSplit& last = g.collTree.splits.back();
             // Entries 38 to 41 would be needed, but the last one is 39.
             last.rightSector.contents = 4;
             last.rightSector.index = 38;
         },
         "leaf entries outside"},
        {"map names a missing triangle", [](RwClumpBuilder::Geometry& g) { g.collTree.map[5] = 40; }, "map names"},
        {"entry count differs",
         [](RwClumpBuilder::Geometry& g) {
             // The tree stays consistent in itself, with 39 entries and a map of 39, so only a
             // comparison with the 40 triangles of the geometry can catch it.
             g.collTree.numEntries = 39;
             g.collTree.map.pop_back();
         },
         "entry count"},
        {"split axis 3", [](RwClumpBuilder::Geometry& g) { g.collTree.splits[0].leftSector.type = 0xC; },
         "bad split axis"},
        {"box upside down", [](RwClumpBuilder::Geometry& g) { g.collTree.bbox.inf.x = 1000; }, "upside down"},
        {"map shorter than the entries", [](RwClumpBuilder::Geometry& g) { g.collTree.map.pop_back(); },
         "bad map or size"},
        {"one leaf of 255 entries",
         [](RwClumpBuilder::Geometry& g) {
             // With no splits left the tree is a single leaf of 40, which is still valid. The loop
             // first checks that this reads and then puts a larger geometry in its place.
             g.collTree.splits.clear();
             g.collTree.numEntries = 40;
         },
         nullptr},
        {"user data of an unknown format",
         [](RwClumpBuilder::Geometry& g) {
             g.userData.push_back({"QMAB", 3, {1}});
         },
         "bad format"},
        {"user data count past the chunk",
         [](RwClumpBuilder::Geometry& g) {
             // This array is sound. The damage is done to the written bytes in the loop, because
             // the builder writes the count that matches its arrays.
             g.userData.push_back({"QMAB", 1, {1}});
         },
         nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh geometry, so the damage of one does not carry over to the
        // next.
        RwClumpBuilder::Geometry g = Row();
        c.damage(g);
        // The message check searches everything collected, so text from the previous case has to
        // go first.
        messages.clear();
        std::vector<RwUInt8> bytes = OneAtomic(g);
        if (std::string(c.what) == "user data count past the chunk")
        {
            // The user-data chunk's array count claims a second array.
            const RwUInt8 id[4] = {0x03, 0x00, 0xFE, 0x00};
            // The id is searched for as it lies in the stream, low byte first.
            auto at = std::search(bytes.begin(), bytes.end(), id, id + 4);
            ASSERT_NE(at, bytes.end());
            // A chunk header takes 12 bytes: type, length and version. Byte 12 is therefore the
            // low byte of the first data word, the array count, which goes from 1 to 2 while the
            // data still holds one array.
            at[12] = 2;
        }
        if (std::string(c.what) == "one leaf of 255 entries")
        {
            // 40 entries in one leaf is fine; the reader refuses more than 254.
            RpClump* fine = ReadClump(bytes);
            EXPECT_NE(fine, nullptr) << messages;
            // The valid clump has to go here, or the count check at the end of the loop would find
            // it.
            RpClumpDestroy(fine);
            // 255 is 0xFF, the value that marks a split, so a leaf of that size could not be told
            // from one.
            RwClumpBuilder::Geometry big = Row(255);
            big.collTree.splits.clear();
            bytes = OneAtomic(big);
        }
        EXPECT_EQ(ReadClump(bytes), nullptr);
        EXPECT_NE(messages.find("refused"), std::string::npos) << messages;
        if (c.message)
        {
            EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
        }
        ExpectNothingLeft();
    }

    // A second collision chunk on the same geometry is refused too.
    RwClumpBuilder::Geometry g = Row();
    std::vector<RwUInt8> bytes = OneAtomic(g);
    RwChunkWriter extra;
    // This writes a complete collision chunk with its own header, ready to be put in next to the
    // existing one.
    RwWriteCollTree(extra, g.collTree);
    const RwUInt8 id[4] = {0x05, 0x00, 0xFE, 0x00};
    auto at = std::search(bytes.begin(), bytes.end(), id, id + 4);
    ASSERT_NE(at, bytes.end());
    // The insertion can move the vector's storage and invalidates the iterator, so the place is
    // kept as an offset, which the length repair below needs again.
    const size_t where = size_t(at - bytes.begin());
    bytes.insert(bytes.begin() + std::ptrdiff_t(where), extra.Data().begin(), extra.Data().end());
    // Lengths of the chunks around it: extension, geometry, geometry list, clump.
    const RwUInt32 grow = RwUInt32(extra.Data().size());
    for (RwUInt32 type :
         {RwUInt32(rwID_EXTENSION), RwUInt32(rwID_GEOMETRY), RwUInt32(rwID_GEOMETRYLIST), RwUInt32(rwID_CLUMP)})
    {
        // The last header of that type before the inserted chunk.
        for (size_t p = where; p-- > 0;)
        {
            // The search steps back one byte at a time from the insertion point, so it also reads
            // words that are not headers. The test below has to tell them apart.
            RwUInt32 t, len;
            std::memcpy(&t, &bytes[p], 4);
            std::memcpy(&len, &bytes[p + 4], 4);
            // A match needs the right type, a length that reaches at least to the insertion point,
            // so that the chunk encloses it, and the version bytes of 0x00010001. The last two
            // keep out data that only looks like a type.
            if (t == type && p + 12 + len >= where && p + 8 < bytes.size() && bytes[p + 8] == 0x01 &&
                bytes[p + 10] == 0x01)
            {
                // Each enclosing chunk grows by the same amount. With the old lengths the clump
                // could be refused for a wrong size, and the second tree would go untested.
                len += grow;
                std::memcpy(&bytes[p + 4], &len, 4);
                break;
            }
        }
    }
    EXPECT_EQ(ReadClump(bytes), nullptr);
    ExpectNothingLeft();
}

// World sectors keep their box and geometry (with its tree), so a world's
// triangles can be enumerated; a damaged sector refuses the world.
TEST_F(GeometryTest, WorldSectorsRoundTripWithTheirTriangles)
{
    StartKit();
    RwWorldBuilder b;
    b.box = RwBBox{{100, 10, 10}, {-1, -1, -1}};
    b.flags = 0x40;
    RwWorldBuilder::Sector s1;
    // The two sectors share the plane x = 50, and together they span 0 to 100 along x.
    s1.box = RwBBox{{50, 1, 1}, {0, 0, 0}};
    s1.geometry = Row();
    RwWorldBuilder::Sector s2;
    s2.box = RwBBox{{100, 1, 1}, {50, 0, 0}};
    s2.geometry = Row(3);
    // Row built a tree for this geometry as well; clearing the flag leaves it out of the stream,
    // so the second sector must read back with a null tree.
    s2.geometry.hasCollTree = false;
    s2.filler = 20;
    b.sectors = {s1, s2};

    auto read = [](std::vector<RwUInt8> bytes) -> RpWorld* {
        // The bytes are taken by value, so the memory that the stream reads from lives until after
        // the stream is closed.
        RwMemory mem{bytes.data(), RwUInt32(bytes.size())};
        RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
        // A stream that does not open, or that has no world chunk, gives null just like a refused
        // world.
        RpWorld* w = s && RwStreamFindChunk(s, rwID_WORLD, nullptr, nullptr) ? RpWorldStreamRead(s) : nullptr;
        RwStreamClose(s, nullptr);
        return w;
    };
    RpWorld* world = read(b.Build());
    ASSERT_NE(world, nullptr) << messages;
    ASSERT_EQ(RpWorldGetNumWorldSectors(world), 2);
    EXPECT_EQ(RpWorldGetWorldSector(world, 2), nullptr);
    const RpWorldSector* first = RpWorldGetWorldSector(world, 0);
    EXPECT_EQ(RpWorldSectorGetBBox(first)->sup.x, 50.0f);
    EXPECT_EQ(RpGeometryGetNumTriangles(RpWorldSectorGetGeometry(first)), 40);
    ASSERT_NE(RpCollisionWorldSectorGetTree(first), nullptr);
    EXPECT_EQ(RpCollisionWorldSectorGetTree(first)->numEntries, 40);
    const RpWorldSector* second = RpWorldGetWorldSector(world, 1);
    EXPECT_EQ(RpCollisionWorldSectorGetTree(second), nullptr);
    const RpGeometry* g2 = RpWorldSectorGetGeometry(second);
    ASSERT_EQ(RpGeometryGetNumTriangles(g2), 3);
    const RpTriangle& t = RpGeometryGetTriangles(g2)[2];
    EXPECT_EQ(RpMorphTargetGetVertices(RpGeometryGetMorphTarget(g2, 0))[t.vertIndex[1]].x, 3.0f); // (2 * 7) % 3 + 1
    RpWorldDestroy(world);
    ExpectNothingLeft();

    // A sector whose triangle names a missing vertex, or whose tree is
    // damaged: the world is refused.
    RwWorldBuilder bad = b;
    // This sector has 9 vertices, three for each of its 3 triangles, and no tree, so the triangle
    // check alone has to refuse it.
    bad.sectors[1].geometry.triangles[0].vertIndex[0] = 99;
    EXPECT_EQ(read(bad.Build()), nullptr);
    bad = b;
    // The triangles of sector 0 are numbered 0 to 39, so entry 41 names none of them.
    bad.sectors[0].geometry.collTree.map[0] = 41;
    EXPECT_EQ(read(bad.Build()), nullptr);
    // The messages were not cleared in between, but the first refusal was about sector 1, so this
    // text has to come from the second.
    EXPECT_NE(messages.find("sector 0: damaged geometry"), std::string::npos) << messages;
    ExpectNothingLeft();
}

// Running out of kit memory anywhere in reading a clump with a tree and
// user data refuses it cleanly: no object and no block left behind.
TEST_F(GeometryTest, OutOfMemoryWhileReadingPluginDataLeavesNothing)
{
    StartKit();
    RwClumpBuilder::Geometry g = Row();
    g.userData.push_back(RwClumpBuilder::UserData{"QMAB", 1, {1, 2, 3}});
    g.userData.push_back(RwClumpBuilder::UserData{"QM_Tags", 1, {4}});
    // The stream is built once, before any failure is set up, so that only the reading is hit.
    const std::vector<RwUInt8> bytes = OneAtomic(g);
    bool succeeded = false;
    // Each round lets a later allocation fail, until the clump reads in spite of it.
    for (RwUInt32 n = 1; n < 200 && !succeeded; n++)
    {
        SCOPED_TRACE(n);
        // Allocations minus frees gives the blocks now in use. The starting value is not zero,
        // since the kit is already running, so the rounds compare against it.
        const RwUInt32 blocks = PlatformTest_RwAllocations() - PlatformTest_RwFrees();
        PlatformTest_RwFailAllocation(n);
        RpClump* c = ReadClump(bytes);
        // Zero switches the failure off again, so that the cleanup and the next round are not hit.
        PlatformTest_RwFailAllocation(0);
        if (c)
        {
            succeeded = true;
            RpClumpDestroy(c);
        }
        ExpectNothingLeft();
        EXPECT_EQ(PlatformTest_RwAllocations() - PlatformTest_RwFrees(), blocks);
    }
    // Without this, a reader that failed for all 199 values of n would pass, as it leaves nothing
    // behind either.
    EXPECT_TRUE(succeeded);
}
