// Model, texture, world, world-geometry, navigation-mesh and spline
// readers, over packages written with the package writer and kit streams
// written with the stream writer.

#include "HeapRwMemory.h"
#include "PkrTestFixture.h"
#include "PlatformTest_gfx.h"
#include "PlatformTest_gx.h"
#include "RpClump.h"
#include "RpWorldStream.h"
#include "RwEngine.h"
#include "RwStreamWrite.h"
#include "RwTexture.h"
#include "VIRenderModes.h"
#include "xJSP.h"
#include "xstransvc.h"
#include "zAssetReaders.h"
#include "zAssetTypes.h"

#include <cstdlib>
#include <cstring>

using namespace pkrtest;

namespace
{
// Writes assets byte by byte, gives them to their readers and checks the objects, pointers and
// sizes that come back. Texture, model, world and JSP tests call the reader directly on kit
// streams after starting the engine. Navigation mesh and spline tests either load a whole package,
// or swap the bytes to host order themselves and call the checking functions. Damaged input must
// come back as null, and in the kit tests the counts of live objects show whether anything was
// left behind.
constexpr u32 NGMS = xFourCC("NGMS");
constexpr u32 SPLN = xFourCC("SPLN");
constexpr u32 SPLP = xFourCC("SPLP");

// Goes through the float's bits, since the package writer takes only whole words.
void PutF(std::vector<u8>& b, f32 f)
{
    u32 v;
    std::memcpy(&v, &f, 4);
    pkgtool::PkgPutU32(b, v);
}

// ---- navigation mesh fixtures (big-endian, packed as the reader walks them) ----

struct SubMesh
{
    // Kept apart from triangles.size(), so a test can claim more triangles than it writes.
    s32 numTriangles = 0;
    // One entry for each triangle edge: the index of the triangle across it, or 255 where there is
    // none.
    std::vector<u8> portal;                // numTriangles x 3
    std::vector<std::array<s32, 3>> exits; // exit triangle, dest triangle, neighbour
    std::vector<std::array<f32, 3>> vertices;
    std::vector<std::array<u8, 4>> triangles; // a, b, c, flags
    std::vector<u32> objects;
};

// Writes a 20-byte head, one 52-byte record per sub-mesh, then the arrays of each sub-mesh in
// turn. An override of 0 means the true count; another value makes the head claim records that are
// not there.
std::vector<u8> NavMesh(const std::vector<SubMesh>& subs, s32 numSubMeshesOverride = 0)
{
    std::vector<u8> b;
    pkgtool::PkgPutU32(b, 0x4E41564D); // id
    b.insert(b.end(), {u8(154), 0, 0, 0});
    pkgtool::PkgPutU32(b, u32(numSubMeshesOverride ? numSubMeshesOverride : s32(subs.size())));
    // Non-zero filler in the last two words of the head, so a reader that left them as they are
    // would be noticed.
    pkgtool::PkgPutU32(b, 0xDEADBEEF);
    pkgtool::PkgPutU32(b, 0xDEADBEEF);
    for (const SubMesh& s : subs)
    {
        // The counts stand at words 4, 6, 8 and 10, and the runtime flags come last. The numbers 1
        // to 8 are filler that the reader has to replace.
        const u32 v[13] = {1,
                           2,
                           3,
                           4,
                           u32(s.exits.size()),
                           5,
                           u32(s.vertices.size()),
                           6,
                           u32(s.numTriangles),
                           7,
                           u32(s.objects.size()),
                           8,
                           0x55};
        for (u32 w : v)
        {
            pkgtool::PkgPutU32(b, w);
        }
    }
    // The padding is 0xEE, not zero, so a reader that forgot to align would pick up visibly wrong
    // values. For the first sub-mesh 7 lookup bytes and 15 portals end at offset 146, and the
    // floats start at 148.
    auto align4 = [&b] {
        while (b.size() % 4)
        {
            b.push_back(0xEE);
        }
    };
    for (const SubMesh& s : subs)
    {
        const size_t n = size_t(s.numTriangles);
        // The lookup packs four triangle pairs into a byte, rounded up: 5 triangles make 25 pairs
        // and 7 bytes, 1 triangle makes 1 byte.
        b.insert(b.end(), (n * n + 3) / 4, 0x1B);
        b.insert(b.end(), s.portal.begin(), s.portal.end());
        if (n)
        {
            align4();
            for (size_t i = 0; i < n * 3; i++)
            {
                PutF(b, 0.5f * f32(i));
            }
        }
        // An empty array gets no padding either. The reader's cursor stays where it is for a count
        // of zero, and padding written here would put the two out of step.
        if (!s.exits.empty())
        {
            align4();
        }
        for (const auto& e : s.exits)
        {
            for (s32 x : e)
            {
                pkgtool::PkgPutU32(b, u32(x));
            }
        }
        if (!s.vertices.empty())
        {
            align4();
        }
        for (const auto& v : s.vertices)
        {
            for (f32 x : v)
            {
                PutF(b, x);
            }
        }
        if (n)
        {
            align4();
        }
        for (const auto& t : s.triangles)
        {
            b.insert(b.end(), t.begin(), t.end());
        }
        if (!s.objects.empty())
        {
            align4();
        }
        for (u32 o : s.objects)
        {
            pkgtool::PkgPutU32(b, o);
        }
        // The closing array has one byte for each sub-mesh of the whole mesh, not one for each
        // triangle.
        b.insert(b.end(), subs.size(), 0);
    }
    return b;
}

// Five triangles over four vertices with one exit, then one triangle with
// two objects and no exits.
std::vector<SubMesh> TwoSubMeshes()
{
    SubMesh a;
    a.numTriangles = 5;
    // A chain in which triangle 0 borders 1, 1 borders 0 and 2, and so on up to 4.
    a.portal = {1, 255, 255, 0, 2, 255, 1, 3, 255, 2, 4, 255, 3, 255, 255};
    // Leads from triangle 4 of this sub-mesh to triangle 0 of sub-mesh 1. The malformed cases
    // damage these three numbers one at a time.
    a.exits = {{4, 0, 1}};
    a.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 2.5f, 1}};
    a.triangles = {{0, 1, 2, 9}, {0, 2, 3, 0}, {1, 2, 3, 0}, {0, 1, 3, 0}, {0, 1, 2, 0}};
    SubMesh b;
    b.numTriangles = 1;
    b.portal = {255, 255, 255};
    b.vertices = {{5, 0, 5}, {6, 0, 5}, {6, 0, 6}};
    b.triangles = {{0, 1, 2, 0}};
    b.objects = {0x1234, 0x5678};
    return {a, b};
}

// ---- spline fixtures ----

std::vector<u8> Nurbs(u32 id, s32 degree, s32 controls, s32 knots)
{
    // The counts are stored less one: 4 controls and 8 knots are written as 3 and 7. Nothing is
    // checked, so a test can ask for curves that do not add up.
    std::vector<u8> b;
    pkgtool::PkgPutU32(b, id);
    b.insert(b.end(), {u8(73), 0, 0, 0});
    pkgtool::PkgPutU32(b, u32(degree));
    pkgtool::PkgPutU32(b, u32(knots - 1));
    pkgtool::PkgPutU32(b, u32(controls - 1));
    pkgtool::PkgPutU32(b, 0xDEADBEEF);
    pkgtool::PkgPutU32(b, 0xDEADBEEF);
    for (s32 i = 0; i < controls; i++)
    {
        // Each point is (i, 0, -i) and knot i has the value i, so a value read back tells which
        // element it came from.
        PutF(b, f32(i));
        PutF(b, 0);
        PutF(b, f32(-i));
    }
    for (s32 i = 0; i < knots; i++)
    {
        PutF(b, f32(i));
    }
    return b;
}

// Curves and other paths are named by asset id; the ids of the forward paths come first, then
// those of the backward paths.
std::vector<u8> SplinePath(u32 id, u32 spline, std::vector<u32> forward, std::vector<u32> backward)
{
    std::vector<u8> b;
    pkgtool::PkgPutU32(b, id);
    b.insert(b.end(), {u8(95), 0, 0, 0});
    b.insert(b.end(), {1, 1, 0, 0}); // exclusive, used (cleared by the reader), has_hover, pad
    // The two counts are 16-bit big-endian with the high byte fixed at 0, so a list can have at
    // most 255 ids.
    b.insert(b.end(), {0, u8(forward.size()), 0, u8(backward.size())});
    PutF(b, 3.5f);
    PutF(b, 1.0f);
    PutF(b, 1);
    PutF(b, 2);
    PutF(b, 3);
    pkgtool::PkgPutU32(b, spline);
    pkgtool::PkgPutU32(b, 0);
    pkgtool::PkgPutU32(b, 0);
    for (u32 f : forward)
    {
        pkgtool::PkgPutU32(b, f);
    }
    for (u32 k : backward)
    {
        pkgtool::PkgPutU32(b, k);
    }
    return b;
}

// One frame, one triangle and one atomic. The offset moves the triangle, so that several parts
// need not lie on top of each other.
std::vector<u8> Clump(const RwV3d& offset)
{
    RwClumpBuilder cb;
    cb.AddFrame(-1);
    RwClumpBuilder::Material m;
    const u32 g = cb.AddGeometry(RwClumpBuilder::TriangleSoup(
        {offset, RwV3d{offset.x + 1, offset.y, offset.z}, RwV3d{offset.x, offset.y + 1, offset.z}}, m));
    cb.AddAtomic(0, g);
    return cb.Build();
}

// Chunk headers in kit streams are little-endian, unlike the package words written elsewhere here.
// JspInfo needs both: its version and node count are big-endian inside little-endian chunks.
void LeU32(std::vector<u8>& b, u32 v)
{
    for (int i = 0; i < 4; i++)
    {
        b.push_back(u8(v >> (8 * i)));
    }
}

// A JSP info stream: collision chunk, node information with `nodes` nodes.
std::vector<u8> JspInfo(u32 version, u32 nodes)
{
    std::vector<u8> b;
    LeU32(b, rwID_QM_JSPCOLL);
    LeU32(b, 4);
    LeU32(b, 0x00010001);
    LeU32(b, 0);
    LeU32(b, rwID_QM_JSPINFO);
    // Tag, version and count take 12 bytes and each node 8, so two nodes give a length of 28.
    LeU32(b, 12 + 8 * nodes);
    LeU32(b, 0x00010001);
    b.insert(b.end(), {'J', 'S', 'P', 0});
    pkgtool::PkgPutU32(b, version);
    pkgtool::PkgPutU32(b, nodes);
    b.insert(b.end(), 8 * nodes, 0x11);
    return b;
}

struct ReadersTest : PkrTest
{
    void SetUp() override
    {
        PkrTest::SetUp();
        // The tests compare object counts with absolute numbers, so nothing may be left over from
        // an earlier test.
        PlatformTest_RwReset();
        PlatformTest_GXReset();
    }
    void TearDown() override
    {
        // Unloading takes the scene off the locked list, so entry 0 is a new one each time round.
        // This comes before zAssetShutdown, while the asset types are still set up to unload their
        // data.
        while (XST_cnt_locked() > 0)
        {
            xSTUnLoadSceneMany(XST_nth_locked(0)->scnid, 7);
        }
        zAssetShutdown();
        PlatformTest_RwReset();
        PkrTest::TearDown();
    }
    void StartKit()
    {
        mode = GXNtsc480IntDf;
        // The configuration points at `mode`, so both are members and live as long as the test; a
        // local would be gone when this returns.
        config = RwGameCubeDeviceConfig{&mode, 1, 131072};
        const RwMemoryFunctions f = HeapRwMemory::Functions();
        ASSERT_TRUE(RwEngineInit(&f, rwENGINEINITNOFREELISTS, 1048576));
        RwEngineOpenParams p{&config};
        ASSERT_TRUE(RwEngineOpen(&p));
        ASSERT_TRUE(RwEngineStart());
    }
    // Runs a package through the full path: write, preload, step until the progress passes 1.0,
    // then switch. A failed assertion ends only this helper and not the calling test, which is why
    // the tests check their assets for null as well.
    void LoadScene(const pkgtool::PkgDesc& s)
    {
        Put("GAME.VEP", Bytes(s));
        Start();
        zAssetStartup();
        ASSERT_EQ(xSTPreLoadScene(xFourCC("GAME"), nullptr, XST_OPTS_VEP), pkgtool::PkgDesc{}.cltver);
        while (xSTLoadStep(0) <= 1.0f)
        {
            Tick();
        }
        ASSERT_EQ(xSTSwitchScene(xFourCC("GAME"), nullptr, nullptr), 1);
    }
    // Host order as the package reader leaves an asset before its reader.
    static std::vector<u8> Swapped(u32 type, std::vector<u8> b)
    {
        EXPECT_EQ(xPKRSchemaSwap(type, b.data(), s32(b.size())), PKRS_SWAPPED);
        return b;
    }

    _GXRenderModeObj mode{};
    RwGameCubeDeviceConfig config{};
};
} // namespace

TEST_F(ReadersTest, TextureAssetKeepsTheFirstTextureOfItsDictionary)
{
    Start();
    StartKit();
    RwTexDictBuilder tb;
    tb.Add(RwTexDictBuilder::Solid("first", 4, 4, RwRGBA{255, 0, 0, 255}))
        .Add(RwTexDictBuilder::Solid("second", 4, 4, RwRGBA{0, 255, 0, 255}))
        .Add(RwTexDictBuilder::Solid("third", 4, 4, RwRGBA{0, 0, 255, 255}));
    std::vector<u8> data = tb.Build();
    u32 out = 0;
    RwTexture* t = static_cast<RwTexture*>(RWTX_Read(nullptr, 0x10, data.data(), u32(data.size()), &out));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(out, 88u);
    EXPECT_STREQ(RwTextureGetName(t), "first");
    EXPECT_EQ(RwTextureGetFilterMode(t), rwFILTERLINEARMIPLINEAR);
    // Three textures were built and one is alive, so the reader took the first out before
    // destroying the dictionary.
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITTEXTURE), 1u); // the other two went with the dictionary
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITTEXDICTIONARY), 0u);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITSTREAM), 0u);
    // The kept texture belongs to the caller; this is what brings the count down to zero.
    TextureRW3_Unload(t, 0x10);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITTEXTURE), 0u);

    // Failures leave the asset without data: null, the input size.
    const std::vector<u8> empty = RwTexDictBuilder().Build();
    std::vector<u8> damaged = data;
    // Half the stream ends inside the dictionary, so the reader fails after it has begun to build
    // something.
    damaged.resize(damaged.size() / 2);
    std::vector<u8> noDict = Clump(RwV3d{0, 0, 0});
    for (std::vector<u8>* bad : {const_cast<std::vector<u8>*>(&empty), &damaged, &noDict})
    {
        // Cleared before each call, so a size left by the previous input cannot satisfy the check.
        out = 0;
        EXPECT_EQ(RWTX_Read(nullptr, 0x11, bad->data(), u32(bad->size()), &out), nullptr);
        EXPECT_EQ(out, bad->size());
    }
    // Preset to a wrong value: for an empty input the size must be written as 0, not merely left
    // alone.
    out = 7;
    EXPECT_EQ(RWTX_Read(nullptr, 0x12, data.data(), 0, &out), nullptr);
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITTEXTURE), 0u);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITSTREAM), 0u);
}

TEST_F(ReadersTest, ModelsAndWorldsAreBuiltFromTheirStreams)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Start();
    StartKit();
    BeginCapture();
    std::vector<u8> model = Clump(RwV3d{0, 0, 0});
    u32 out = 0;
    // The result is the atomic, but its clump stays alive behind it. Model_Unload has to release
    // both, as the two counts below show.
    RpAtomic* atomic = static_cast<RpAtomic*>(Model_Read(nullptr, 0x20, model.data(), u32(model.size()), &out));
    ASSERT_NE(atomic, nullptr);
    EXPECT_EQ(out, 112u);
    EXPECT_NE(RpAtomicGetClump(atomic), nullptr);
    Model_Unload(atomic, 0x20);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITCLUMP), 0u);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITATOMIC), 0u);

    std::vector<u8> junk(64, 0x5A);
    EXPECT_EQ(Model_Read(nullptr, 0x21, junk.data(), u32(junk.size()), &out), nullptr);
    EXPECT_NE(EndCapture().find("Unable to find asset 0x00000021"), std::string::npos);

    BeginCapture();
    // The upper corner comes first and the lower one second, which is why sup.y is 20 and inf.z is
    // -3 below.
    const RwBBox box{RwV3d{10, 20, 30}, RwV3d{-1, -2, -3}};
    std::vector<u8> bsp = RwWorldBuild(box, 0x40, 3, 20);
    RpWorld* world = static_cast<RpWorld*>(BSP_Read(nullptr, 0x30, bsp.data(), u32(bsp.size()), &out));
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(out, 4u);
    EXPECT_EQ(world->boundingBox.sup.y, 20.0f);
    EXPECT_EQ(world->boundingBox.inf.z, -3.0f);
    EXPECT_EQ(world->flags, 0x40u);
    BSP_Unload(world, 0x30);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITWORLD), 0u);

    // No world chunk, or a sector running past the world: refused.
    std::vector<u8> cut = bsp;
    cut[4] = u8(cut[4] - 8); // the world chunk now ends inside its last sector
    // The model is a well-formed stream of another kind, so the search for a world chunk fails.
    // The cut world passes that search and fails while being read.
    for (std::vector<u8>* bad : {&model, &cut})
    {
        out = 9;
        EXPECT_EQ(BSP_Read(nullptr, 0x31, bad->data(), u32(bad->size()), &out), nullptr);
        // The size tells how far the reader got: 0 when no world chunk was found, and 4, as for a
        // good world, once one was.
        EXPECT_EQ(out, bad == &model ? 0u : 4u);
    }
    const std::string log = EndCapture();
    EXPECT_NE(log.find("BSP_Read RwStreamFindChunk failed"), std::string::npos) << log;
    EXPECT_NE(log.find("BSP_Read RpWorldStreamRead failed"), std::string::npos) << log;
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITWORLD), 0u);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITSTREAM), 0u);
}

TEST_F(ReadersTest, ThreeJspPartsBuildOneHeader)
{
    Start();
    StartKit();
    // The order matters: parts with geometry gather in an unfinished header, and the info stream
    // completes it.
    std::vector<u8> parts[3] = {Clump(RwV3d{0, 0, 0}), Clump(RwV3d{5, 0, 0}), JspInfo(3, 2)};
    u32 out = 0;
    void* first = JSP_Read(nullptr, 0x41, parts[0].data(), u32(parts[0].size()), &out);
    EXPECT_EQ(out, 44u);
    void* second = JSP_Read(nullptr, 0x42, parts[1].data(), u32(parts[1].size()), &out);
    EXPECT_EQ(out, 44u);
    EXPECT_EQ(first, second); // the placeholder
    // Until the info stream arrives there are no nodes to point at.
    EXPECT_EQ(static_cast<xJSPHeader*>(first)->jspNodeList, nullptr);
    xJSPHeader* jsp = static_cast<xJSPHeader*>(JSP_Read(nullptr, 0x43, parts[2].data(), u32(parts[2].size()), &out));
    ASSERT_NE(jsp, nullptr);
    EXPECT_NE(static_cast<void*>(jsp), first);
    EXPECT_EQ(out, 4u);
    EXPECT_EQ(std::memcmp(jsp->idtag, "JSP", 4), 0);
    EXPECT_EQ(jsp->version, 3u);
    EXPECT_EQ(jsp->jspNodeCount, 2u);
    // The node records end the info stream, in the header's own copy of it.
    EXPECT_EQ(static_cast<void*>(jsp->jspNodeList), static_cast<u8*>(jsp->infoData) + parts[2].size() - 16);
    ASSERT_NE(jsp->clump, nullptr);
    EXPECT_EQ(RpClumpGetNumAtomics(jsp->clump), 2); // both parts' atomics
    // The atomics of both parts now sit in one clump, so the emptied one must have been destroyed.
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITCLUMP), 1u);
    xJSP_Destroy(jsp);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITCLUMP), 0u);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITATOMIC), 0u);
}

// A package whose JSP parts never get their info stream: unloading it gives
// the unfinished header's clump back, and the next package's parts build a
// header of their own.
TEST_F(ReadersTest, UnfinishedJspPartsGoWithTheirPackage)
{
    Start();
    StartKit();
    const std::vector<u8> lone = Clump(RwV3d{0, 0, 0});
    u32 out = 0;
    void* placeholder = JSP_Read(nullptr, 0x51, const_cast<u8*>(lone.data()), u32(lone.size()), &out);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITCLUMP), 1u);
    // No finished header exists here, so the unload has to work from the placeholder and release
    // the clump that was still waiting.
    JSP_Unload(placeholder, 0x51);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITCLUMP), 0u);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITATOMIC), 0u);

    // Had the lone part stayed pending, the new header would end up with two atomics.
    std::vector<u8> parts[2] = {Clump(RwV3d{5, 0, 0}), JspInfo(3, 1)};
    JSP_Read(nullptr, 0x52, parts[0].data(), u32(parts[0].size()), &out);
    xJSPHeader* jsp = static_cast<xJSPHeader*>(JSP_Read(nullptr, 0x53, parts[1].data(), u32(parts[1].size()), &out));
    ASSERT_NE(jsp, nullptr);
    ASSERT_NE(jsp->clump, nullptr);
    EXPECT_EQ(RpClumpGetNumAtomics(jsp->clump), 1); // only its own part
    xJSP_Destroy(jsp);
}

TEST_F(ReadersTest, NavigationMeshArraysArePointedIntoTheAsset)
{
    pkgtool::PkgDesc s;
    s.assets.push_back(Asset(0x70, NGMS, NavMesh(TwoSubMeshes()), READ_TRANSFORM));
    s.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {0}));
    LoadScene(s);
    st_PACKER_ATOC_NODE* node = xSTFindAssetNode(0x70);
    ASSERT_NE(node, nullptr);
    const xNavigationMeshAsset* mesh = static_cast<const xNavigationMeshAsset*>(xSTFindAsset(0x70));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(node->x_size, node->d_size); // new size: the asset's
    // Stops the test here if the count is wrong, since both records are used below.
    ASSERT_EQ(mesh->numSubMeshes, 2);
    EXPECT_EQ(mesh->base.id, 0x4E41564Du);
    EXPECT_EQ(mesh->circleList, nullptr);
    const xNavigationMeshAssetSubMesh& a = mesh->subMeshes[0];
    const xNavigationMeshAssetSubMesh& b = mesh->subMeshes[1];
    // Five triangles: a 7-byte portal lookup, then the portals.
    EXPECT_EQ(a.portal - a.portalLookup, 7);
    // Entry 3 is the first edge of triangle 1, which leads back to triangle 0.
    EXPECT_EQ(a.portal[3], 0);
    // The last of the 15 shifts, written as 0.5 * 14. It reads as 7 only if the padding before the
    // floats was skipped.
    EXPECT_EQ(a.edgeShift[14], 7.0f);
    ASSERT_NE(a.exits, nullptr);
    EXPECT_EQ(a.exits[0].exitTriangleIndex, 4);
    EXPECT_EQ(a.exits[0].neighborMeshIndex, 1);
    EXPECT_EQ(a.vertices[3].y, 2.5f);
    EXPECT_EQ(a.triangles[0].flags, 9);
    EXPECT_EQ(a.objects, nullptr);
    EXPECT_EQ(a.runtimeFlags, 0x55u);
    // No exits: null, and the cursor did not move (vertices follow the
    // edge shifts directly).
    EXPECT_EQ(b.exits, nullptr);
    EXPECT_EQ(reinterpret_cast<const u8*>(b.vertices), reinterpret_cast<const u8*>(b.edgeShift + 3));
    EXPECT_EQ(b.objects[1], 0x5678u);
    // Two object ids of 4 bytes lie between the arrays.
    EXPECT_EQ(b.levelTwoRouteExits - reinterpret_cast<const u8*>(b.objects), 8);
    // The first array follows the 20-byte head and two 52-byte records; the
    // last one ends the asset.
    const u8* asset = a.portalLookup - 124;
    // Two closing bytes, one per sub-mesh, reach exactly the end of the asset, so the reader's
    // walk used every byte.
    EXPECT_EQ(b.levelTwoRouteExits + 2, asset + node->d_size);
}

TEST_F(ReadersTest, MalformedNavigationMeshesAreRefused)
{
    Start();
    // No package is loaded in this test, so the layouts that the swaps rely on are registered by
    // hand.
    zAssetReadersRegisterSchemas();
    const std::vector<u8> good = Swapped(NGMS, NavMesh(TwoSubMeshes()));
    // The undamaged mesh must pass first; otherwise the refusals below would prove nothing.
    ASSERT_NE(zNavigationMeshRecordSize(good.data(), u32(good.size())), 0u);

    struct Case
    {
        const char* what;
        std::vector<u8> data;
    };
    std::vector<SubMesh> tooMany = TwoSubMeshes();
    // The claimed count also enlarges the lookup, to 16129 bytes, and the edge shifts. Portals and
    // triangle records stay as they were, for one triangle.
    tooMany[1].numTriangles = 254;
    std::vector<SubMesh> badVertex = TwoSubMeshes();
    // There are four vertices, so 3 is the last valid index.
    badVertex[0].triangles[2][1] = 4;
    std::vector<SubMesh> badPortal = TwoSubMeshes();
    // With five triangles only 0 to 4, or 255 for none, are valid.
    badPortal[0].portal[1] = 5;
    std::vector<SubMesh> badNeighbour = TwoSubMeshes();
    badNeighbour[0].exits[0][2] = 2;
    std::vector<SubMesh> badDest = TwoSubMeshes();
    badDest[0].exits[0][1] = 1; // the neighbour has one triangle
    std::vector<SubMesh> badExit = TwoSubMeshes();
    // A negative index passes a test against the upper limit alone, so it needs a check of its
    // own.
    badExit[0].exits[0][0] = -1;
    std::vector<u8> truncated = NavMesh(TwoSubMeshes());
    truncated.pop_back();
    std::vector<u8> head = NavMesh(TwoSubMeshes());
    // One byte less than the 20-byte head.
    head.resize(19);
    std::vector<Case> cases = {
        {"no sub-meshes", NavMesh({}, 0)},
        {"more sub-meshes than records", NavMesh(TwoSubMeshes(), 9)},
        {"254 triangles", NavMesh(tooMany)},
        {"triangle vertex out of range", NavMesh(badVertex)},
        {"portal to a missing triangle", NavMesh(badPortal)},
        {"exit to a missing sub-mesh", NavMesh(badNeighbour)},
        {"exit to a missing triangle", NavMesh(badDest)},
        {"exit from a missing triangle", NavMesh(badExit)},
        {"one byte short", truncated},
        {"head cut", head},
    };
    BeginCapture();
    int reachedReader = 0;
    for (Case& c : cases)
    {
        // The swap works in place, so the bytes that get past it are in host order, as the reader
        // expects them.
        if (xPKRSchemaSwap(NGMS, c.data.data(), s32(c.data.size())) != PKRS_SWAPPED)
        {
            continue; // refused by its layout already
        }
        reachedReader++;
        u32 out = 0;
        EXPECT_EQ(zNavigationMeshRecordSize(c.data.data(), u32(c.data.size())), 0u) << c.what;
        EXPECT_EQ(Navigation_Mesh_Read(nullptr, 0x71, c.data.data(), u32(c.data.size()), &out), nullptr) << c.what;
    }
    EndCapture();
    // Guards the loop itself: if the layout refused nearly everything, the reader's own checks
    // would go untested. Of the ten cases at most two may stop early.
    EXPECT_GE(reachedReader, 8);
    // The cursor.
    std::uintptr_t cursor = 0x1001;
    // A count of zero gives null and leaves even an unaligned cursor alone.
    EXPECT_EQ(get_next_packed_mem(cursor, 0, 4, 4), nullptr);
    EXPECT_EQ(cursor, 0x1001u);
    // The cursor is first rounded up from 0x1001 to 0x1004, then moved past 2 * 12 = 24 bytes to
    // 0x101C.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(get_next_packed_mem(cursor, 2, 12, 4)), 0x1004u);
    EXPECT_EQ(cursor, 0x101Cu);
}

TEST_F(ReadersTest, SplinePathsResolveCurvesAndPathsOfTheirLayer)
{
    pkgtool::PkgDesc s;
    // Paths first, so that they reach the curve and each other before those
    // are transformed.
    s.assets.push_back(Asset(0x60, SPLP, SplinePath(0x60, 0x50, {0x61, 0x99}, {0x60}), READ_TRANSFORM));
    // The two paths name each other, and the first also names itself as its backward path, so
    // resolving them must cope with circles.
    s.assets.push_back(Asset(0x61, SPLP, SplinePath(0x61, 0x50, {0x60}, {}), READ_TRANSFORM));
    s.assets.push_back(Asset(0x50, SPLN, Nurbs(0x50, 3, 4, 8), READ_TRANSFORM));
    s.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {0, 1, 2}));
    LoadScene(s);
    const xNurbs* curve = static_cast<const xNurbs*>(xSTFindAsset(0x50));
    const zAsset::spline_path* a = static_cast<const zAsset::spline_path*>(xSTFindAsset(0x60));
    const zAsset::spline_path* b = static_cast<const zAsset::spline_path*>(xSTFindAsset(0x61));
    ASSERT_NE(curve, nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(curve->degree, 3);
    EXPECT_EQ(curve->control[2].z, -2.0f);
    EXPECT_EQ(curve->knot[7], 7.0f);
    // Four control points of three floats take 48 bytes, and the knots follow without a gap.
    EXPECT_EQ(reinterpret_cast<const u8*>(curve->knot) - reinterpret_cast<const u8*>(curve->control), 48);
    EXPECT_EQ(a->spline, curve);
    // The file has 1 here. It is run-time state, so a path must start out free whatever was
    // stored.
    EXPECT_EQ(a->used, 0);
    EXPECT_EQ(a->exclusive, 1);
    EXPECT_EQ(a->speed, 3.5f);
    EXPECT_EQ(a->hover_point.z, 3.0f);
    ASSERT_EQ(a->forwards_count, 2);
    EXPECT_EQ(a->forward_paths[0], b);
    EXPECT_EQ(a->forward_paths[1], nullptr); // not loaded
    // Both lists share one array: the backward pointers start right after the two forward ones,
    // the unresolved null included.
    EXPECT_EQ(a->backward_paths, a->forward_paths + 2);
    EXPECT_EQ(a->backward_paths[0], a);
    EXPECT_EQ(b->forward_paths[0], a);
    EXPECT_EQ(b->spline, curve);
    EXPECT_EQ(xSTFindAssetNode(0x60)->x_size, xSTFindAssetNode(0x60)->d_size);
}

TEST_F(ReadersTest, MalformedCurvesAndPathsAreRefused)
{
    Start();
    zAssetReadersRegisterSchemas();
    xNurbs n{};
    std::vector<u8> ok = Swapped(SPLN, Nurbs(1, 3, 4, 8));
    EXPECT_TRUE(zNurbsBuild(ok.data(), u32(ok.size()), &n));
    // A curve needs controls + degree + 1 knots, so 4 controls of degree 3 need 8 and 7 are too
    // few. The degree 5 curve has the matching 10, so its refusal does not come from the knot
    // count.
    const struct
    {
        const char* what;
        std::vector<u8> data;
    } curves[] = {
        {"too few knots for the degree", Nurbs(1, 3, 4, 7)},
        {"degree 5", Nurbs(1, 5, 4, 10)},
        {"no control points", Nurbs(1, 0, 0, 2)},
    };
    for (const auto& c : curves)
    {
        std::vector<u8> d = Swapped(SPLN, c.data);
        EXPECT_FALSE(zNurbsBuild(d.data(), u32(d.size()), &n)) << c.what;
    }
    std::vector<u8> shortCurve = Swapped(SPLN, Nurbs(1, 3, 4, 8));
    // Takes off the last knot while the counts in the head still claim it.
    shortCurve.resize(shortCurve.size() - 4);
    EXPECT_FALSE(zNurbsBuild(shortCurve.data(), u32(shortCurve.size()), &n));

    std::vector<u8> path = Swapped(SPLP, SplinePath(2, 0, {3, 4}, {5}));
    // Each id in the file turns into a pointer, here two forward and one backward, so the record
    // size depends on the host's pointer width.
    EXPECT_EQ(zSplinePathRecordSize(path.data(), u32(path.size())), sizeof(zAsset::spline_path) + 3 * sizeof(void*));
    path.resize(path.size() - 4); // one id missing
    EXPECT_EQ(zSplinePathRecordSize(path.data(), u32(path.size())), 0u);
    BeginCapture();
    u32 out = 0;
    // The reader has to refuse the same bytes for which the size function just gave 0.
    EXPECT_EQ(zAsset::spline_path::init(nullptr, 2, path.data(), u32(path.size()), &out), nullptr);
    EndCapture();
}
