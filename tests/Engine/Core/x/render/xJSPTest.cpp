// World sections: the reader over generated streams (every version, the
// collision tree's vertices and materials, the node tree), refusals of
// inconsistent info streams, the box query, node lights and material ids.

#include "CookJsp.h"
#include "GeometryFixture.h"
#include "PlatformTest_gfx.h"
#include "PrintCapture.h"
#include "RpLight.h"
#include "iEnv.h"
#include "xClumpColl.h"
#include "xCollide.h"
#include "xCollideEnv.h"
#include "xEnv.h"
#include "xJSP.h"
#include "xString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using pkgtool::JspNode;
using pkgtool::JspOptions;
using pkgtool::JspStreams;

namespace
{
// A flat square node of half size h centred at (x, y, z) in the plane y.
JspNode Square(f32 x, f32 y, f32 z, f32 h, s32 mat)
{
    JspNode n;
    const RwV3d a{x - h, y, z - h}, b{x + h, y, z - h}, c{x + h, y, z + h}, d{x - h, y, z + h};
    n.corners = {a, b, c, a, c, d};
    n.originalMatIndex = mat;
    return n;
}

class JspTest : public GeometryTest
{
protected:
    void SetUp() override
    {
        GeometryTest::SetUp();
        StartKit();
    }
    void TearDown() override
    {
        for (xJSPHeader* j : mRead)
        {
            xJSP_Destroy(j);
        }
        gCurXEnv = nullptr;
        GeometryTest::TearDown();
    }

    // Reads the streams (kept alive by the test); the header, or null when
    // the info stream was refused, with what was printed.
    xJSPHeader* Read(const JspStreams& s, std::string* printed = nullptr)
    {
        mBytes.push_back(s.clump);
        mBytes.push_back(s.info);
        std::vector<u8>& clump = mBytes[mBytes.size() - 2];
        std::vector<u8>& info = mBytes.back();
        xJSPHeader* jsp = nullptr;
        const std::string out = CapturePrinted([&] {
            xJSP_MultiStreamRead(clump.data(), u32(clump.size()), &jsp, 0x100);
            xJSP_MultiStreamRead(info.data(), u32(info.size()), &jsp, 0x101);
        });
        if (printed)
        {
            *printed = out;
        }
        if (jsp)
        {
            mRead.push_back(jsp);
        }
        return jsp;
    }

    std::vector<std::vector<u8>> mBytes;
    std::vector<xJSPHeader*> mRead;
};

bool Same(const RwV3d& a, const RwV3d& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
} // namespace

// Every version gives the same section: node records in the reader's order
// (the stream's last atomic first), each collision triangle's corners in
// the strip list, its material the node's, and the asset's own triangle
// records untouched.
TEST_F(JspTest, EveryVersionReadsTheSameSection)
{
    const std::vector<JspNode> nodes = {Square(0, 0, 0, 1, 10), Square(5, 0, 0, 1, 11), Square(10, 2, 0, 1, 12)};
    struct Case
    {
        const char* what;
        JspOptions options;
        bool extra;
    } cases[] = {
        {"version 3, strips built", {3, false, false}, false},
        {"version 4, precalculated strips and extra information", {4, true, true}, true},
        {"version 5, stored tree and strips, extra information", {5, false, true}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const JspStreams s = pkgtool::BuildJsp(nodes, c.options);
        std::string printed;
        xJSPHeader* jsp = Read(s, &printed);
        ASSERT_NE(jsp, nullptr) << printed;
        EXPECT_EQ(printed.find("ASSERTION"), std::string::npos) << printed;
        EXPECT_EQ(jsp->version, c.options.version);
        ASSERT_EQ(jsp->jspNodeCount, 3u);
        for (u32 k = 0; k < 3; k++)
        {
            EXPECT_EQ(jsp->jspNodeList[k].originalMatIndex, nodes[2 - k].originalMatIndex);
        }
        EXPECT_EQ(jsp->stripVecCount, 18u);
        ASSERT_NE(jsp->colltree, nullptr);
        ASSERT_EQ(jsp->colltree->numTriangles, 6);
        for (s32 i = 0; i < 6; i++)
        {
            const JspNode& n = nodes[size_t(i / 2)];
            const RwV3d* v = jsp->colltree->triVerts[i];
            ASSERT_NE(v, nullptr);
            for (int k = 0; k < 3; k++)
            {
                EXPECT_TRUE(Same(v[k], n.corners[size_t(3 * (i % 2) + k)])) << "triangle " << i;
            }
            EXPECT_EQ(jsp->colltree->triangles[i].matIndex, u16(n.originalMatIndex));
            EXPECT_NE(static_cast<void*>(jsp->colltree->triangles), static_cast<void*>(&mBytes.back()[24]));
        }
        // The stream itself stays as read.
        EXPECT_EQ(mBytes.back(), s.info);
        ASSERT_NE(jsp->nodetree, nullptr);
        const xJSPExtraInfo& ex = reinterpret_cast<xJSPHeaderEx*>(jsp)->extraInfo;
        if (c.extra)
        {
            EXPECT_EQ(ex.bounds.upper.x, 11.0f);
            EXPECT_EQ(ex.bounds.lower.y, 0.0f);
        }
        else
        {
            EXPECT_EQ(ex.bounds.upper.x, 0.0f);
        }
    }
}

// The world layer's memory is handed back once the layer is read: nothing
// the header keeps may point into the streams, and the section reads the
// same after the streams' bytes are overwritten.
TEST_F(JspTest, SectionOutlivesItsStreams)
{
    const std::vector<JspNode> nodes = {Square(0, 0, 0, 1, 10), Square(5, 0, 0, 1, 11), Square(10, 2, 0, 1, 12)};
    for (const JspOptions& o : {JspOptions{3, false, false}, JspOptions{4, true, true}, JspOptions{5, false, true}})
    {
        SCOPED_TRACE(o.version);
        xJSPHeader* jsp = Read(pkgtool::BuildJsp(nodes, o));
        ASSERT_NE(jsp, nullptr);
        std::vector<u8>& info = mBytes.back();
        const u8* lo = info.data();
        const u8* hi = lo + info.size();
        auto outside = [&](const void* ptr) {
            const u8* b = static_cast<const u8*>(ptr);
            return b == nullptr || b < lo || b >= hi;
        };
        EXPECT_TRUE(outside(jsp->jspNodeList));
        EXPECT_TRUE(outside(jsp->stripVecList));
        ASSERT_NE(jsp->colltree, nullptr);
        EXPECT_TRUE(outside(jsp->colltree->branchNodes));
        EXPECT_TRUE(outside(jsp->colltree->triangles));
        std::memset(info.data(), 0xCD, info.size());
        std::memset(mBytes[mBytes.size() - 2].data(), 0xCD, mBytes[mBytes.size() - 2].size());
        for (u32 k = 0; k < 3; k++)
        {
            EXPECT_EQ(jsp->jspNodeList[k].originalMatIndex, nodes[2 - k].originalMatIndex);
            EXPECT_EQ(jsp->jspNodeList[k].nodeFlags, 0u);
        }
        EXPECT_TRUE(Same(jsp->colltree->triVerts[0][0], nodes[0].corners[0]));
    }
}

// Inconsistent info streams are refused with their report and leave
// nothing behind: the header is gone and its clump destroyed.
TEST_F(JspTest, InconsistentInfoStreamsAreRefused)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const std::vector<JspNode> nodes = {Square(0, 0, 0, 1, 10), Square(5, 0, 0, 1, 11)};
    // Offsets in the info stream: chunk header 12, collision block head 12,
    // then triangle 0 (atomIndex, meshVertIndex, flags, cache, matIndex).
    constexpr size_t kTri0 = 24;
    const size_t infoChunk = 12 + 12 + 8 * 4; // the node information chunk's header
    struct Case
    {
        const char* what;
        u32 version;
        size_t at;
        std::vector<u8> bytes;
        const char* report;
    } cases[] = {
        {"atomIndex beyond the atomics", 3, kTri0, {0, 2}, "refers to vertex"},
        {"meshVertIndex beyond the atomic's strip", 3, kTri0 + 2, {0, 4}, "refers to vertex"},
        {"version-5 index beyond the strip list", 5, kTri0, {0, 0, 0, 10}, "strip vertex"},
        {"matIndex naming no node", 3, kTri0 + 6, {0, 2}, "names node"},
        {"node information of version 6", 3, infoChunk + 12 + 4, {0, 0, 0, 6}, "tmphdr->version == 3"},
        {"wrong tag", 3, infoChunk + 12, {'J', 'S', 'Q', 0}, "idtag"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        JspStreams s = pkgtool::BuildJsp(nodes, JspOptions{c.version, false, false});
        ASSERT_LE(c.at + c.bytes.size(), s.info.size());
        std::memcpy(&s.info[c.at], c.bytes.data(), c.bytes.size());
        std::string printed;
        EXPECT_EQ(Read(s, &printed), nullptr);
        EXPECT_NE(printed.find(c.report), std::string::npos) << printed;
        EXPECT_EQ(PlatformTest_RwObjectCount(rwKITCLUMP), 0u);
    }
}

// Records used in place must be on 4-byte boundaries: a node information
// chunk one byte longer puts its node list off them and is refused.
TEST_F(JspTest, NodeListsOffTheirBoundariesAreRefused)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    JspStreams s = pkgtool::BuildJsp({Square(0, 0, 0, 1, 10)}, JspOptions{3, false, false});
    const size_t chunk = 12 + 12 + 8 * 2;
    s.info.insert(s.info.begin() + long(chunk + 12 + 12), u8(0));
    s.info[chunk + 4] += 1;
    std::string printed;
    EXPECT_EQ(Read(s, &printed), nullptr);
    EXPECT_NE(printed.find("node list off its 4-byte boundaries"), std::string::npos) << printed;
}

// A stored tree whose branch names a child outside its arrays, or a child
// that does not come after it, is refused.
TEST_F(JspTest, StoredTreesReferringOutsideThemselvesAreRefused)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const std::vector<JspNode> nodes = {Square(0, 0, 0, 1, 10), Square(5, 0, 0, 1, 11)};
    JspStreams s = pkgtool::BuildJsp(nodes, JspOptions{5, false, false});
    // Insert one branch before the two leaves, its right child leaf 7 of 2.
    const size_t chunk = 12 + 12 + 8 * 4;
    const size_t head = chunk + 12 + 44 + 8 * 2;
    const u8 branch[16] = {0, 0, 0, 7, 1, 1, 0, 0, 0x3F, 0x80, 0, 0, 0x3F, 0x80, 0, 0};
    s.info.insert(s.info.begin() + long(head + 16), branch, branch + 16);
    s.info[head + 3] = 1;    // one branch
    s.info[chunk + 4] += 16; // the chunk's length (little-endian)
    std::string printed;
    EXPECT_EQ(Read(s, &printed), nullptr);
    EXPECT_NE(printed.find("node tree refers outside itself"), std::string::npos) << printed;
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITCLUMP), 0u);
}

// The node tree built for older versions.
TEST_F(JspTest, NodeTreeSplitsFarNodesAndKeepsEqualCentresTogether)
{
    {
        SCOPED_TRACE("one atomic: one leaf");
        xJSPHeader* jsp = Read(pkgtool::BuildJsp({Square(0, 0, 0, 1, 1)}));
        ASSERT_NE(jsp, nullptr);
        EXPECT_EQ(jsp->nodetree->numBranchNodes, 0);
        ASSERT_EQ(jsp->nodetree->numLeafNodes, 1);
        EXPECT_EQ(jsp->nodetree->leafNodes[0].leafCount, 1);
    }
    {
        SCOPED_TRACE("equal centres: one leaf of all");
        xJSPHeader* jsp =
            Read(pkgtool::BuildJsp({Square(0, 0, 0, 1, 1), Square(0, 0, 0, 2, 2), Square(0, 0, 0, 3, 3)}));
        ASSERT_NE(jsp, nullptr);
        EXPECT_EQ(jsp->nodetree->numBranchNodes, 0);
        EXPECT_EQ(jsp->nodetree->leafNodes[0].leafCount, 3);
    }
    {
        SCOPED_TRACE("far apart on x: the root splits on x at the boxes' facing sides");
        xJSPHeader* jsp = Read(pkgtool::BuildJsp({Square(0, 0, 0, 1, 1), Square(20, 0, 0, 1, 2)}));
        ASSERT_NE(jsp, nullptr);
        ASSERT_EQ(jsp->nodetree->numBranchNodes, 1);
        const xJSPNodeTreeBranch& b = jsp->nodetree->branchNodes[0];
        EXPECT_EQ(b.coord, 0);
        EXPECT_EQ(b.leftValue, 1.0f);
        EXPECT_EQ(b.rightValue, 19.0f);
        EXPECT_EQ(b.leftType, XJSP_CHILD_LEAF);
        EXPECT_EQ(b.rightType, XJSP_CHILD_LEAF);
    }
}

namespace
{
struct Visit
{
    std::vector<s32> leaves;
    size_t stopAfter = 1000;
};

s32 CollectLeaf(xJSPHeader* jsp, xJSPNodeTreeLeaf* leaf, RwBBox*, void* data)
{
    Visit* v = static_cast<Visit*>(data);
    v->leaves.push_back(s32(leaf - jsp->nodetree->leafNodes));
    return v->leaves.size() < v->stopAfter ? 1 : 0;
}

RwBBox Box(f32 lo, f32 hi)
{
    return RwBBox{{hi, hi, hi}, {lo, lo, lo}};
}
} // namespace

// The box query over a hand-made tree: overlapping children both visited,
// left first; a box on one side visits that side only; a callback's 0
// stops the walk with a null result.
TEST_F(JspTest, BoxQueryVisitsTouchedChildrenLeftFirst)
{
    xJSPNodeTreeBranch branch{0, 1, XJSP_CHILD_LEAF, XJSP_CHILD_LEAF, 0, 6.0f, 4.0f};
    xJSPNodeTreeLeaf leaves[2] = {{0, 1, Box(0, 6)}, {1, 1, Box(4, 10)}};
    xJSPNodeTree tree{1, &branch, 2, leaves};
    xJSPHeader jsp{};
    jsp.nodetree = &tree;
    struct Case
    {
        const char* what;
        RwBBox box;
        std::vector<s32> visited;
    } cases[] = {
        {"both sides", Box(5, 5.5f), {0, 1}},
        {"left only", Box(1, 2), {0}},
        {"right only", Box(7, 8), {1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Visit v;
        RwBBox box = c.box;
        EXPECT_EQ(xJSP_ForAllBoxLeafNodeIntersections(&jsp, &box, CollectLeaf, &v), &jsp);
        EXPECT_EQ(v.leaves, c.visited);
    }
    Visit stop;
    stop.stopAfter = 1;
    RwBBox box = Box(5, 5.5f);
    EXPECT_EQ(xJSP_ForAllBoxLeafNodeIntersections(&jsp, &box, CollectLeaf, &stop), nullptr);
    EXPECT_EQ(stop.leaves, std::vector<s32>{0});
}

// A tree deeper than the query's stack: the walk stays inside its stack,
// reports once and still visits the leaves it can.
TEST_F(JspTest, BoxQueryStackIsGuarded)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    constexpr s32 kDepth = 80;
    std::vector<xJSPNodeTreeBranch> branches;
    std::vector<xJSPNodeTreeLeaf> leaves;
    for (s32 i = 0; i < kDepth; i++)
    {
        // Left goes deeper, right is a leaf; every box touches both.
        const bool last = i == kDepth - 1;
        branches.push_back(
            xJSPNodeTreeBranch{u16(last ? kDepth : i + 1), u16(i), u8(last ? 1 : 2), 1, 0, 100.0f, -100.0f});
        leaves.push_back(xJSPNodeTreeLeaf{0, 1, Box(-1, 1)});
    }
    leaves.push_back(xJSPNodeTreeLeaf{0, 1, Box(-1, 1)});
    xJSPNodeTree tree{kDepth, branches.data(), s32(leaves.size()), leaves.data()};
    xJSPHeader jsp{};
    jsp.nodetree = &tree;
    Visit v;
    RwBBox box = Box(0, 0.5f);
    const std::string printed =
        CapturePrinted([&] { xJSP_ForAllBoxLeafNodeIntersections(&jsp, &box, CollectLeaf, &v); });
    EXPECT_EQ(v.leaves.size(), size_t(XJSP_QUERY_STACK + 1));
    EXPECT_NE(printed.find("deeper than 63"), std::string::npos) << printed;
}

// Point lights reach the nodes their box touches, eight at most per node;
// clearing empties every node.
TEST_F(JspTest, NodeLightsTakeEightLightsAndClear)
{
    xJSPHeader* jsp = Read(pkgtool::BuildJsp({Square(0, 0, 0, 1, 1), Square(20, 0, 0, 1, 2)}));
    ASSERT_NE(jsp, nullptr);
    ASSERT_NE(jsp->nodelight, nullptr);
    std::vector<RpLight*> lights;
    std::vector<RwFrame*> frames;
    for (int i = 0; i < 9; i++)
    {
        RpLight* l = RpLightCreate(rpLIGHTPOINT);
        RwFrame* f = RwFrameCreate();
        const RwV3d at{0.5f, 1.0f, 0.0f};
        RwFrameTranslate(f, &at, rwCOMBINEREPLACE);
        RpLightSetFrame(l, f);
        RpLightSetRadius(l, 2.0f);
        xJSP_ApplyLocalLight(jsp, l);
        lights.push_back(l);
        frames.push_back(f);
    }
    // Node 1 is the square at the origin (the stream's first atomic).
    EXPECT_EQ(jsp->nodelight[1].lightCount, XJSP_MAX_NODE_LIGHTS);
    EXPECT_EQ(jsp->nodelight[0].lightCount, 0);
    s32 linked = 0;
    const RwLinkList& list = jsp->nodelight[1].dummySector.lightsInWorldSector;
    for (const RwLLLink* k = list.link.next; k != &list.link; k = k->next)
    {
        linked++;
    }
    EXPECT_EQ(linked, XJSP_MAX_NODE_LIGHTS);
    // The atomic is tied to its node's sector.
    EXPECT_FALSE(rwLinkListEmpty(&jsp->nodelight[1].atomic->llWorldSectorsInAtomic));
    xJSP_ClearLocalLight(jsp);
    EXPECT_EQ(jsp->nodelight[1].lightCount, 0);
    EXPECT_TRUE(rwLinkListEmpty(&jsp->nodelight[1].dummySector.lightsInWorldSector));
    for (size_t i = 0; i < lights.size(); i++)
    {
        RpLightSetFrame(lights[i], nullptr);
        RpLightDestroy(lights[i]);
        RwFrameDestroy(frames[i]);
    }
}

// Material ids continue the section's asset id over the decimal index; with
// no id given the environment's list names it, and a section not in the
// list has none.
TEST_F(JspTest, MaterialIdsContinueTheSectionsId)
{
    xJSPHeader listed{}, unlisted{};
    EXPECT_EQ(get_matid(&listed, 3, 0xABCD), xStrHashCat(0xABCD, "3"));
    xEnv env{};
    xJSPHeader* list[1] = {&listed};
    u32 aid[1] = {0x1234};
    env.ienv.jsp_count = 1;
    env.ienv.jsp_list = list;
    env.ienv.jsp_aid = aid;
    env.geom = &env.ienv;
    gCurXEnv = &env;
    EXPECT_EQ(get_matid(&listed, 3, 0), xStrHashCat(0x1234, "3"));
    EXPECT_EQ(get_matid(&unlisted, 3, 0), 0u);
    gCurXEnv = nullptr;
}

// A generated room collides as it is drawn: a sphere above its floor finds
// the floor facing up, a sphere beside a wall finds the wall facing into
// the room.
TEST_F(JspTest, GeneratedRoomCollidesFacingInwards)
{
    xJSPHeader* jsp = Read(pkgtool::BuildJsp(pkgtool::JspRoom({0, 3, 0}, {8, 3, 8}, "t", "")));
    ASSERT_NE(jsp, nullptr);
    xBox bound{{8, 6, 8}, {-8, 0, -8}};
    xJSPHeader* list[1] = {jsp};
    u32 aid[1] = {0x100};
    s32 visible[1] = {1};
    xEnv env{};
    env.ienv.jsp_count = 1;
    env.ienv.jsp_list = list;
    env.ienv.jsp_aid = aid;
    env.ienv.jsp_bound = &bound;
    env.ienv.jsp_visibilityCount = visible;
    env.geom = &env.ienv;
    struct Case
    {
        const char* what;
        xVec3 centre;
        xVec3 normal;
    } cases[] = {
        {"floor", {1, 0.5f, 2}, {0, 1, 0}},
        {"ceiling", {1, 5.5f, 2}, {0, -1, 0}},
        {"wall at x 8", {7.5f, 3, 1}, {-1, 0, 0}},
        {"wall at z -8", {1, 3, -7.5f}, {0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        xCollis coll{};
        coll.flags = k_HIT_CALC_NORM;
        const xSphere s{c.centre, 1.0f};
        ASSERT_TRUE(xSphereHitsEnv(&s, &env, &coll));
        EXPECT_NEAR(coll.norm.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(coll.norm.y, c.normal.y, 1e-4f);
        EXPECT_NEAR(coll.norm.z, c.normal.z, 1e-4f);
    }
}
