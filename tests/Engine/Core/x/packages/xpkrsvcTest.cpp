// Package reader: dictionary, layer loading and placement, destinations,
// transforms, duplicates, activation, lookups, unloading, read failures and
// damaged dictionaries.

#include "PkrTestFixture.h"

#include "xOutput.h"

#include <algorithm>

using namespace pkrtest;
using pkgtool::PkgDesc;
using pkgtool::PkgFindPath;
using pkgtool::PkgImage;
using pkgtool::PkgPatchU32;
using pkgtool::PkgSerialize;

namespace
{
// Default layer: plain bytes, words and an empty asset; a model layer with
// a copying transform; a general-heap layer big enough that the sound layer
// behind it lies past the dictionary read; a skipped sound layer.
PkgDesc BasicDesc()
{
    PkgDesc s;
    s.assets.push_back(Asset(0x100, T_DATA, Pattern(100)));
    s.assets.push_back(Asset(0x102, T_WORD, Words({0x01020304u, 0xA0B0C0D0u})));
    s.assets.push_back(Asset(0x104, T_DATA, {}));
    s.assets.push_back(Asset(0x200, T_COPY, Pattern(64, 9), READ_TRANSFORM));
    s.assets.push_back(Asset(0x400, T_DATA, Pattern(40000, 5)));
    s.assets.push_back(Asset(0x300, T_SND, Pattern(5000, 1)));
    s.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {0, 1, 2}));
    s.layers.push_back(Layer(PKR_LTYPE_MODEL, {3}));
    s.layers.push_back(Layer(PKR_LTYPE_JSPINFO, {4}));
    s.layers.push_back(Layer(PKR_LTYPE_SNDTOC, {5}));
    return s;
}

PkgImage Build(const PkgDesc& pkgDesc)
{
    PkgImage img;
    std::string error;
    EXPECT_TRUE(pkgtool::PkgBuild(pkgDesc, img, error)) << error;
    return img;
}
} // namespace

TEST_F(PkrTest, LoadStepsPlaceAssetsAtTheirLayerOffsets)
{
    const PkgImage img = Build(BasicDesc());
    Put("BASIC.VEP", PkgSerialize(img.top));
    Start();
    s32 cltver = 0;
    st_PACKER_READ_DATA* pr = Open("BASIC.VEP", &cltver);
    ASSERT_NE(pr, nullptr);
    EXPECT_EQ(cltver, pkgtool::PkgDesc{}.cltver); // the version the writer writes
    EXPECT_EQ(pr->asscnt, 6);
    EXPECT_EQ(pr->laycnt, 4);
    const s32 base = xMemGetBase();

    EXPECT_GT(LoadAll(), 4);
    EXPECT_EQ(PKRLoadStep(0), 0);
    EXPECT_EQ(xMemGetBase(), base); // the model layer's level was popped

    // Kept layers keep their memory; the hand-off layer gave it back.
    st_PACKER_LTOC_NODE* def = LayerNode(pr, 0);
    EXPECT_NE(def->laymem, nullptr);
    EXPECT_EQ(LayerNode(pr, 1)->laymem, nullptr);
    EXPECT_NE(LayerNode(pr, 2)->laytru, nullptr);
    for (s32 i = 0; i < 4; i++)
    {
        EXPECT_TRUE(LayerNode(pr, i)->flg_ldstat & PKR_LDLAY_ISDONE) << i;
        EXPECT_FALSE(LayerNode(pr, i)->flg_ldstat & PKR_LDLAY_INPROG) << i;
    }

    // Placement: the offset inside the layer memory is the offset in the file.
    const s32 layerPos = img.placement.layerStart[0];
    u32 size = 0;
    char* data = (char*)PKR_FindAsset(pr, 0x100, &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 100u);
    EXPECT_EQ(data - def->laymem, img.placement.offset[0] - layerPos);
    EXPECT_EQ(std::vector<u8>(data, data + 100), Pattern(100));
    u32* words = (u32*)PKR_FindAsset(pr, 0x102, &size);
    ASSERT_NE(words, nullptr);
    EXPECT_EQ((char*)words - def->laymem, img.placement.offset[1] - layerPos);
    EXPECT_EQ(words[0], 0x01020304u); // turned into host order once
    EXPECT_EQ(words[1], 0xA0B0C0D0u);
    EXPECT_TRUE(Node(pr, 0x102)->loadflag & PKR_LDASS_NATIVE);
    EXPECT_EQ(PKR_FindAsset(pr, 0x104, &size), nullptr); // empty
    EXPECT_EQ(size, 0u);

    // The hand-off layer's asset lives on in its transform's copy.
    u8* copy = (u8*)PKR_FindAsset(pr, 0x200, &size);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(size, 64u);
    EXPECT_EQ(std::vector<u8>(copy, copy + 64), Pattern(64, 9));

    u8* big = (u8*)PKR_FindAsset(pr, 0x400, &size);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(std::vector<u8>(big, big + 40000), Pattern(40000, 5));
    EXPECT_EQ((std::uintptr_t)LayerNode(pr, 2)->laymem % 64, 0u);

    // The skipped sound layer was never read, yet its asset is found by position.
    EXPECT_EQ(PKR_FindAsset(pr, 0x300, &size), nullptr);
    PKRAssetTOCInfo info;
    ASSERT_EQ(PKR_GetAssetInfo(pr, 0x300, &info), 1);
    EXPECT_EQ(s32(info.sector * 32 + info.plus_offset), img.placement.offset[5]);
    EXPECT_EQ(info.size, 5000u);
    EXPECT_EQ(info.mempos, nullptr);
    EXPECT_STREQ(info.assetname, "asset768");
    const u32 sndEnd = u32(img.placement.offset[5] + 5000 - 1);
    for (const PlatformTest_DVDTransfer& t : PlatformTest_DVDTransfers())
    {
        EXPECT_FALSE(u32(t.offset) <= sndEnd && sndEnd < u32(t.offset + t.length)) << t.offset << "+" << t.length;
    }
    EXPECT_EQ(PKR_PkgHasAsset(pr, 0x300), 1);
    EXPECT_EQ(PKR_PkgHasAsset(pr, 0x104), 0);
    // Layer reads keep the drive's rules (32-byte buffers, 4-byte lengths).
    EXPECT_TRUE(PlatformTest_DVDViolations().empty());
}

TEST_F(PkrTest, HandOffLayerRaisesTheLevelOnlyWhileItLoads)
{
    PkgDesc s;
    s.assets.push_back(Asset(0x10, T_COPY, Pattern(3000), READ_TRANSFORM));
    s.layers.push_back(Layer(PKR_LTYPE_TEXTURE, {0}));
    Put("HAND.VEP", Bytes(s));
    Start();
    st_PACKER_READ_DATA* pr = Open("HAND.VEP");
    ASSERT_NE(pr, nullptr);
    const s32 base = xMemGetBase();
    EXPECT_EQ(PKRLoadStep(0), 1); // queued
    EXPECT_EQ(xMemGetBase(), base + 1);
    EXPECT_NE(LayerNode(pr, 0)->laymem, nullptr);
    LoadAll();
    EXPECT_EQ(xMemGetBase(), base);
    EXPECT_EQ(LayerNode(pr, 0)->laymem, nullptr);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].size, 3000u);
}

TEST_F(PkrTest, ReadTransformRules)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    PkgDesc s;
    s.assets.push_back(Asset(0x1, T_COPY, Pattern(40), READ_TRANSFORM)); // a: copied
    s.assets.push_back(Asset(0x2, T_COPY, Pattern(40), 0));              // b: unflagged, runs anyway
    s.assets.push_back(Asset(0x3, T_INPL, Pattern(40), READ_TRANSFORM)); // c: in place, kept
    s.assets.push_back(Asset(0x4, T_ZERO, Pattern(40), READ_TRANSFORM)); // d: no size: no data
    s.assets.push_back(Asset(0x5, T_DATA, Pattern(40), READ_TRANSFORM)); // e: no callback
    s.assets.push_back(Asset(0x6, T_UNKN, Pattern(40), READ_TRANSFORM)); // f: unknown type
    s.assets.push_back(Asset(0x7, T_INPL, Pattern(40), READ_TRANSFORM)); // g: in place in a hand-off layer
    s.assets.push_back(Asset(0x8, T_DATA, Pattern(40), 0));              // h: untransformed in a hand-off layer
    s.assets.push_back(Asset(0x9, T_COPY, Pattern(40), READ_TRANSFORM)); // i: copied in a hand-off layer
    s.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {0, 1, 2, 3, 4, 5}));
    s.layers.push_back(Layer(PKR_LTYPE_MODEL, {6, 7, 8}));
    Put("XF.VEP", Bytes(s));
    Start();
    BeginCapture();
    st_PACKER_READ_DATA* pr = Open("XF.VEP");
    ASSERT_NE(pr, nullptr);
    LoadAll();
    const std::string out = EndCapture();

    st_PACKER_LTOC_NODE* def = LayerNode(pr, 0);
    auto inDefault = [&](u32 aid) {
        const char* p = Node(pr, aid)->memloc;
        return p >= def->laymem && p < def->laymem + def->laysize;
    };
    struct Row
    {
        u32 aid;
        bool hasData;
        bool inLayer;
        s32 xsize;
    };
    const Row rows[] = {
        {0x1, true, false, 40},  {0x2, true, false, 40}, {0x3, true, true, 40},
        {0x4, false, false, 0},  {0x5, true, true, 0},   {0x6, true, true, 0},
        {0x7, false, false, 40}, {0x8, false, false, 0}, {0x9, true, false, 40},
    };
    for (const Row& r : rows)
    {
        st_PACKER_ATOC_NODE* n = Node(pr, r.aid);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->memloc != nullptr, r.hasData) << std::hex << r.aid;
        if (r.hasData)
        {
            EXPECT_EQ(inDefault(r.aid), r.inLayer) << std::hex << r.aid;
            EXPECT_EQ(std::vector<u8>((u8*)n->memloc, (u8*)n->memloc + 40), Pattern(40)) << std::hex << r.aid;
        }
        EXPECT_EQ(n->x_size, r.xsize) << std::hex << r.aid;
    }
    EXPECT_TRUE(Node(pr, 0x4)->loadflag & PKR_LDASS_ISNIL);
    EXPECT_NE(out.find("supports read transformations but was not flagged"), std::string::npos);
    EXPECT_NE(out.find("BEWARE: In-place transform AID: 0x00000003"), std::string::npos);
    EXPECT_NE(out.find("flagged transform but no callback"), std::string::npos);
    EXPECT_NE(out.find("flagged transform but unknown type"), std::string::npos);
    EXPECT_NE(out.find("AID: 0x00000007 - bad transform memory location"), std::string::npos);
    EXPECT_NE(out.find("AID: 0x00000004 - bad transform size"), std::string::npos);

    // The unknown type is loaded, found by id, and listed under the unknown bucket.
    EXPECT_EQ(pr->typelist[PKR_MAX_TYPES].cnt, 1);
    EXPECT_EQ(PKR_AssetCount(pr, T_UNKN), 0);
}

TEST_F(PkrTest, DuplicatesResolveByLoadState)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    PkgDesc a;
    a.assets.push_back(Asset(0x500, T_DATA, Pattern(32, 1)));
    a.assets.push_back(Asset(0x501, T_SND, Pattern(64)));
    a.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {0}));
    a.layers.push_back(Layer(PKR_LTYPE_SNDTOC, {1}));
    PkgDesc b = a;
    b.assets[0].data = Pattern(48, 2);
    xOutEnable("PACKER", xOutSevBabble);
    Put("A.VEP", Bytes(a));
    Put("B.VEP", Bytes(b));
    Start();

    // B opens after A has loaded: B's copies are duplicates.
    st_PACKER_READ_DATA* pa = Open("A.VEP");
    LoadAll();
    BeginCapture();
    st_PACKER_READ_DATA* pb = Open("B.VEP");
    const std::string out = EndCapture();
    LoadAll();
    EXPECT_TRUE(Node(pb, 0x500)->loadflag & PKR_LDASS_ISDUP);
    EXPECT_TRUE(Node(pb, 0x501)->loadflag & PKR_LDASS_ISDUP);
    EXPECT_EQ(PKR_FindAsset(pb, 0x500, nullptr), nullptr);
    EXPECT_EQ(PKR_PkgHasAsset(pb, 0x500), 0);
    u32 size = 0;
    EXPECT_NE(PKR_FindAsset(pa, 0x500, &size), nullptr);
    EXPECT_EQ(size, 32u);
    EXPECT_EQ(PKR_AssetCount(pb, T_DATA), 0); // duplicates are not counted
    EXPECT_NE(out.find("Dupe Game Asset 0x00000500"), std::string::npos);
    EXPECT_NE(out.find("inconsistent sizes (32/48)"), std::string::npos);
    Close(pb);
    Close(pa);

    // Both open before either loads: both copies load, only the sound is a
    // duplicate (sound data never becomes ready).
    pa = Open("A.VEP");
    pb = Open("B.VEP");
    EXPECT_FALSE(Node(pb, 0x500)->loadflag & PKR_LDASS_ISDUP);
    EXPECT_TRUE(Node(pb, 0x501)->loadflag & PKR_LDASS_ISDUP);
    LoadAll();
    EXPECT_NE(PKR_FindAsset(pa, 0x500, nullptr), nullptr);
    EXPECT_NE(PKR_FindAsset(pb, 0x500, &size), nullptr);
    EXPECT_EQ(size, 48u);
}

TEST_F(PkrTest, ActivationWithARefusingCallback)
{
    PkgDesc s;
    s.assets.push_back(Asset(0x10, T_LOAD, Pattern(8)));
    s.assets.push_back(Asset(0x11, T_LOAD, Pattern(8))); // odd ids are refused
    s.assets.push_back(Asset(0x12, T_LOAD, Pattern(8)));
    s.assets.push_back(Asset(0x20, T_DATA, Pattern(8)));
    s.assets.push_back(Asset(0x30, T_UNKN, Pattern(8)));
    s.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {0, 1, 2, 4}));
    s.layers.push_back(Layer(PKR_LTYPE_ANIMATION, {3}));
    Put("ACT.VEP", Bytes(s));
    Start();
    st_PACKER_READ_DATA* pr = Open("ACT.VEP", nullptr, (void*)0x1234);
    LoadAll();

    // One layer type selects only its layers.
    EXPECT_EQ(PKR_SetActive(pr, PKR_LTYPE_ANIMATION), 1);
    EXPECT_TRUE(Node(pr, 0x20)->loadflag & PKR_LDASS_ACTIVE);
    EXPECT_FALSE(Node(pr, 0x10)->loadflag & PKR_LDASS_ACTIVE);
    EXPECT_TRUE(Events().empty());

    // 0 selects every layer, like -1; a refusal fails the call but not the walk.
    EXPECT_EQ(PKR_SetActive(pr, PKR_LTYPE_DEFAULT), 0);
    ASSERT_EQ(Events().size(), 3u);
    EXPECT_EQ(Events()[0].aid, 0x10u);
    EXPECT_EQ(Events()[1].aid, 0x11u);
    EXPECT_EQ(Events()[2].aid, 0x12u);
    EXPECT_EQ(Events()[2].data, Node(pr, 0x12)->memloc);
    EXPECT_TRUE(Node(pr, 0x10)->loadflag & PKR_LDASS_ACTIVE);
    EXPECT_FALSE(Node(pr, 0x11)->loadflag & PKR_LDASS_ACTIVE);
    EXPECT_TRUE(Node(pr, 0x12)->loadflag & PKR_LDASS_ACTIVE);
    EXPECT_FALSE(Node(pr, 0x30)->loadflag & PKR_LDASS_ACTIVE); // no type record

    // Active assets are not handed over again; the refused one is.
    Events().clear();
    EXPECT_EQ(PKR_SetActive(pr, PKR_LTYPE_ALL), 0);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].aid, 0x11u);
}

TEST_F(PkrTest, UnloadCallsEveryAssetInReverseAlsoWithoutData)
{
    Put("BASIC.VEP", Bytes(BasicDesc()));
    Start();
    st_PACKER_READ_DATA* pr = Open("BASIC.VEP");
    LoadAll();
    void* copy = PKR_FindAsset(pr, 0x200, nullptr);
    void* big = PKR_FindAsset(pr, 0x400, nullptr);
    void* first = PKR_FindAsset(pr, 0x100, nullptr);
    Events().clear();
    Close(pr);
    std::vector<std::pair<u32, void*>> got;
    for (const Event& e : Events())
    {
        EXPECT_EQ(e.what, "unloaded");
        got.emplace_back(e.aid, e.data);
    }
    const std::vector<std::pair<u32, void*>> want = {{0x400, big}, {0x200, copy}, {0x104, nullptr}, {0x100, first}};
    EXPECT_EQ(got, want);
    // The slot is free again.
    EXPECT_EQ(PKR_AssetCount(pr, 0), 0);
}

TEST_F(PkrTest, ReadFailureRequeuesTheSameLayer)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    PkgDesc a;
    a.assets.push_back(Asset(0x1, T_DATA, Pattern(3000, 1)));
    a.assets.push_back(Asset(0x2, T_DATA, Pattern(3000, 2)));
    a.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {0}));
    a.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {1}));
    const PkgImage ia = Build(a);
    PkgDesc b;
    b.assets.push_back(Asset(0x3, T_DATA, Pattern(3000, 3)));
    b.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {0}));
    Put("A.VEP", PkgSerialize(ia.top));
    Put("B.VEP", Bytes(b));
    Start();
    st_PACKER_READ_DATA* pa = Open("A.VEP");
    st_PACKER_READ_DATA* pb = Open("B.VEP");
    PlatformTest_DVDFault fault;
    fault.path = "A.VEP";
    // Inside the second layer only (the first layer's rounded read stops short of it).
    fault.from = u32(ia.placement.layerStart[1] + 2000);
    fault.to = fault.from + 1;
    fault.result = -2;
    PlatformTest_DVDAddFault(fault);

    st_PACKER_LTOC_NODE* second = LayerNode(pa, 1);
    bool queued = false;
    bool failed = false;
    BeginCapture();
    for (s32 i = 0; i < 1000 && !failed; i++)
    {
        PKRLoadStep(0);
        Tick();
        if (second->flg_ldstat & PKR_LDLAY_INPROG)
        {
            queued = true;
        }
        else if (queued && second->flg_ldstat == 0)
        {
            failed = true;
        }
    }
    const std::string out = EndCapture();
    ASSERT_TRUE(failed) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    EXPECT_NE(out.find("AsyncLoad FAILED"), std::string::npos);
    EXPECT_NE(out.find("(reque)"), std::string::npos);
    EXPECT_TRUE(LayerNode(pa, 0)->flg_ldstat & PKR_LDLAY_ISDONE);
    EXPECT_EQ(LayerNode(pb, 0)->flg_ldstat, 0); // the other package is untouched
    EXPECT_EQ(PKR_FindAsset(pa, 0x2, nullptr), nullptr);

    // With the fault gone, the next step queues the same layer again.
    PlatformTest_DVDMount(disc.string());
    PKRLoadStep(0);
    EXPECT_TRUE(second->flg_ldstat & PKR_LDLAY_INPROG);
    LoadAll();
    u32 size = 0;
    u8* p = (u8*)PKR_FindAsset(pa, 0x2, &size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<u8>(p, p + size), Pattern(3000, 2));
    EXPECT_NE(PKR_FindAsset(pb, 0x3, nullptr), nullptr);
}

TEST_F(PkrTest, LookupsByTypeAndIndex)
{
    PkgDesc s;
    s.assets.push_back(Asset(0x30, T_WORD, Words({3})));
    s.assets.push_back(Asset(0x10, T_WORD, Words({1})));
    s.assets.push_back(Asset(0x20, T_WORD, Words({2})));
    s.assets.push_back(Asset(0x40, T_DATA, Pattern(4)));
    s.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {0, 3}));
    s.layers.push_back(Layer(PKR_LTYPE_VRAM, {1, 2}));
    Put("T.VEP", Bytes(s));
    Start();
    st_PACKER_READ_DATA* pr = Open("T.VEP");
    LoadAll();

    EXPECT_EQ(PKR_AssetCount(pr, 0), 4);
    EXPECT_EQ(PKR_AssetCount(pr, T_WORD), 3);
    EXPECT_EQ(PKR_AssetCount(pr, T_COPY), 0);
    EXPECT_EQ(PKR_AssetCount(pr, T_UNKN), 0);
    // Layer order, not id order.
    const u32 want[] = {3, 1, 2};
    for (s32 i = 0; i < 3; i++)
    {
        u32 size = 0;
        const u32* w = (const u32*)PKR_AssetByType(pr, T_WORD, i, &size);
        ASSERT_NE(w, nullptr) << i;
        EXPECT_EQ(*w, want[i]);
        EXPECT_EQ(size, 4u);
    }
    u32 size = 99;
    EXPECT_EQ(PKR_AssetByType(pr, T_WORD, 3, &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(*(const u32*)PKR_AssetByType(pr, T_WORD, -5, nullptr), 3u);
    EXPECT_EQ(PKR_AssetByType(pr, T_UNKN, 0, nullptr), nullptr);

    PKRAssetTOCInfo info;
    ASSERT_EQ(PKR_GetAssetInfoByType(pr, T_WORD, 1, &info), 1);
    EXPECT_EQ(info.aid, 0x10u);
    EXPECT_EQ(PKR_GetAssetInfoByType(pr, T_WORD, 3, &info), 0);
    EXPECT_EQ(info.aid, 0u);

    // By address: exact and inside.
    char* d = (char*)PKR_FindAsset(pr, 0x40, nullptr);
    EXPECT_EQ(PKRFindMyAsset(pr, &info, d), PKR_FIND_EXACT);
    EXPECT_EQ(info.aid, 0x40u);
    EXPECT_EQ(PKRFindMyAsset(pr, &info, d + 3), PKR_FIND_RANGE);
    EXPECT_EQ(PKRFindMyAsset(pr, &info, d + 4), PKR_FIND_FAILED);
    EXPECT_STREQ(PKR_AssetName(pr, 0x40), "asset64");
    EXPECT_EQ(PKR_AssetName(pr, 0), nullptr);
    EXPECT_EQ(PKR_GetAssetSize(pr, 0x99), 0u);
}

TEST_F(PkrTest, NotAPackageStaysOpenWithoutAssets)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::vector<u8> bytes = Bytes(BasicDesc());
    // Drop the marker chunk (8 bytes): the file now begins with PACK.
    bytes.erase(bytes.begin(), bytes.begin() + 8);
    Put("NOTVEP.VEP", bytes);
    Start();
    BeginCapture();
    s32 cltver = 0;
    st_PACKER_READ_DATA* pr = Open("NOTVEP.VEP", &cltver);
    const std::string out = EndCapture();
    ASSERT_NE(pr, nullptr);
    EXPECT_EQ(cltver, -1);
    EXPECT_EQ(PKR_AssetCount(pr, 0), 0);
    EXPECT_EQ(PKR_FindAsset(pr, 0x100, nullptr), nullptr);
    EXPECT_NE(out.find("PKR: Not VEP File or Unsupported Version"), std::string::npos);
    EXPECT_EQ(LoadAll(), 0);
}

// Damaged dictionaries: refused or the bad part marked unusable, never trusted.
TEST_F(PkrTest, DamagedDictionariesAreRefused)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const PkgDesc pkgDesc = BasicDesc();

    // More asset headers than the count: the extra one is ignored.
    {
        PkgImage img = Build(pkgDesc);
        PkgPatchU32(PkgFindPath(img.top, {VEP_ID_PACK, VEP_ID_PCNT})->body, 0, 5);
        Put("MORE.VEP", PkgSerialize(img.top));
    }
    // The second asset of the default layer placed far outside its layer.
    {
        PkgImage img = Build(pkgDesc);
        PkgPatchU32(PkgFindPath(img.top, {VEP_ID_DICT, VEP_ID_ATOC, VEP_ID_AHDR}, 1)->body, 8, 0x7FFF0000);
        Put("OUTSIDE.VEP", PkgSerialize(img.top));
    }
    // The default layer lists an unknown id and the same id twice.
    {
        PkgImage img = Build(pkgDesc);
        std::vector<u8>& body = PkgFindPath(img.top, {VEP_ID_DICT, VEP_ID_LTOC, VEP_ID_LHDR}, 0)->body;
        PkgPatchU32(body, 8 + 4, 0xBADBAD);
        PkgPatchU32(body, 8 + 8, 0x100);
        Put("BADID.VEP", PkgSerialize(img.top));
    }
    // A layer that starts past the end of the file.
    {
        PkgImage img = Build(pkgDesc);
        PkgPatchU32(PkgFindPath(img.top, {VEP_ID_DICT, VEP_ID_ATOC, VEP_ID_AHDR}, 3)->body, 8, 0x7FFFFFE0);
        Put("PASTEND.VEP", PkgSerialize(img.top));
    }
    // No layers.
    {
        PkgImage img = Build(pkgDesc);
        PkgPatchU32(PkgFindPath(img.top, {VEP_ID_PACK, VEP_ID_PCNT})->body, 4, 0);
        Put("NOLAYER.VEP", PkgSerialize(img.top));
    }
    Start();

    BeginCapture();
    st_PACKER_READ_DATA* more = Open("MORE.VEP");
    std::string out = EndCapture();
    ASSERT_NE(more, nullptr);
    EXPECT_NE(out.find("More asset headers than the count (5)"), std::string::npos);
    LoadAll();
    EXPECT_EQ(PKR_AssetCount(more, 0), 5);
    EXPECT_EQ(Node(more, 0x300), nullptr); // the sixth header
    EXPECT_NE(PKR_FindAsset(more, 0x100, nullptr), nullptr);
    Close(more);

    BeginCapture();
    st_PACKER_READ_DATA* outside = Open("OUTSIDE.VEP");
    LoadAll();
    out = EndCapture();
    ASSERT_NE(outside, nullptr);
    EXPECT_NE(out.find("lies outside its layer"), std::string::npos);
    EXPECT_EQ(PKR_FindAsset(outside, 0x102, nullptr), nullptr);
    EXPECT_TRUE(Node(outside, 0x102)->loadflag & PKR_LDASS_ISNIL);
    EXPECT_NE(PKR_FindAsset(outside, 0x100, nullptr), nullptr);
    Close(outside);

    BeginCapture();
    st_PACKER_READ_DATA* badid = Open("BADID.VEP");
    LoadAll();
    out = EndCapture();
    ASSERT_NE(badid, nullptr);
    EXPECT_NE(out.find("Yikes! Layer 0 had bad AID 0x00BADBAD"), std::string::npos);
    EXPECT_NE(out.find("lists AID 0x00000100 again"), std::string::npos);
    EXPECT_EQ(LayerNode(badid, 0)->assref.cnt, 1);
    EXPECT_NE(PKR_FindAsset(badid, 0x100, nullptr), nullptr);
    EXPECT_EQ(PKR_FindAsset(badid, 0x102, nullptr), nullptr); // in no layer now
    Close(badid);

    st_PACKER_READ_DATA* pastend = Open("PASTEND.VEP");
    ASSERT_NE(pastend, nullptr);
    EXPECT_LT(LoadAll(), 100); // not retried forever
    EXPECT_EQ(PKR_FindAsset(pastend, 0x200, nullptr), nullptr);
    EXPECT_NE(PKR_FindAsset(pastend, 0x400, nullptr), nullptr);
    Close(pastend);

    s32 cltver = 0;
    EXPECT_EQ(Open("NOLAYER.VEP", &cltver), nullptr);
    EXPECT_EQ(cltver, -1);
    EXPECT_EQ(LoadAll(), 0);
}

// A layer type outside the enumeration is refused with the package and the
// layer named; the package's other layers load as usual.
TEST_F(PkrTest, UnknownLayerTypesAreRefused)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // Out of range, and single bit flips of a real type (DEFAULT, MODEL).
    const s32 bad[] = {99, PKR_LTYPE_NOMORE, PKR_LTYPE_ALL, 15, (s32)0x80000000, 32, PKR_LTYPE_MODEL | 0x100};
    for (size_t i = 0; i < std::size(bad); i++)
    {
        PkgImage img = Build(BasicDesc());
        PkgPatchU32(PkgFindPath(img.top, {VEP_ID_DICT, VEP_ID_LTOC, VEP_ID_LHDR}, 1)->body, 0, (u32)bad[i]);
        Put("LT" + std::to_string(i) + ".VEP", PkgSerialize(img.top));
    }
    Start();
    for (size_t i = 0; i < std::size(bad); i++)
    {
        const std::string name = "LT" + std::to_string(i) + ".VEP";
        BeginCapture();
        st_PACKER_READ_DATA* pr = Open(name);
        LoadAll();
        const std::string out = EndCapture();
        ASSERT_NE(pr, nullptr) << bad[i];
        EXPECT_NE(
            out.find("PKR: '" + name + "' layer 1 has unknown type " + std::to_string(bad[i]) + "; layer refused"),
            std::string::npos)
            << out;
        EXPECT_EQ(pr->laytoc.cnt, 3);
        for (s32 l = 0; l < pr->laytoc.cnt; l++)
        {
            EXPECT_TRUE(PKR_LayerTypeKnown(LayerNode(pr, l)->laytyp));
        }
        EXPECT_EQ(PKR_FindAsset(pr, 0x200, nullptr), nullptr); // the refused layer's asset
        EXPECT_NE(PKR_FindAsset(pr, 0x100, nullptr), nullptr);
        EXPECT_NE(PKR_FindAsset(pr, 0x400, nullptr), nullptr);
        EXPECT_EQ(PKR_SetActive(pr, PKR_LTYPE_ALL), 1);
        Close(pr);
    }
}

// A file that stops inside a layer: that layer is reported and stays
// unloaded; the layers before it load.
TEST_F(PkrTest, LayerCutShortByTheEndOfTheFileIsReported)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const PkgImage img = Build(BasicDesc());
    std::vector<u8> bytes = PkgSerialize(img.top);
    // Inside the general-heap layer's 40000-byte asset.
    bytes.resize((size_t)img.placement.layerStart[2] + 1000);
    Put("CUT.VEP", bytes);
    Start();

    BeginCapture();
    st_PACKER_READ_DATA* pr = Open("CUT.VEP");
    ASSERT_NE(pr, nullptr);
    EXPECT_LT(LoadAll(), 100);
    const std::string out = EndCapture();
    EXPECT_NE(out.find("PKR: {CUT.VEP} Layer 11 (index 2, "), std::string::npos) << out;
    EXPECT_NE(out.find("runs past the end of the file"), std::string::npos);
    EXPECT_EQ(PKR_FindAsset(pr, 0x400, nullptr), nullptr);
    EXPECT_FALSE(Node(pr, 0x400)->loadflag & PKR_LDASS_READY);
    EXPECT_EQ(LayerNode(pr, 2)->laymem, nullptr);
    EXPECT_NE(PKR_FindAsset(pr, 0x100, nullptr), nullptr);
    EXPECT_NE(PKR_FindAsset(pr, 0x200, nullptr), nullptr);
}

TEST_F(PkrTest, ReadFuncsTableAndStartupCount)
{
    Start();
    EXPECT_EQ(PKRGetReadFuncs(2), nullptr);
    PKRReadFuncs* f = PKRGetReadFuncs(1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->api_ver, 1);
    EXPECT_EQ(f->Init, &PKR_ReadInit);
    EXPECT_EQ(f->LoadAsset, &PKR_FindAsset);
    EXPECT_EQ(f->dbgrpt_loadtimes, &PKR_r_rpt_timetrak);
    EXPECT_EQ(PKRStartup(), 2);
    EXPECT_EQ(PKRShutdown(), 1);
    // A missing file opens nothing.
    s32 cltver = 0;
    EXPECT_EQ(Open("NONE.VEP", &cltver), nullptr);
    EXPECT_EQ(cltver, -1);
}

TEST_F(PkrTest, DisconnectFinishesTheLayerInFlight)
{
    PkgDesc s;
    s.assets.push_back(Asset(0x1, T_DATA, Pattern(5000)));
    s.assets.push_back(Asset(0x2, T_DATA, Pattern(100)));
    s.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {0}));
    s.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {1}));
    Put("D.VEP", Bytes(s));
    Start();
    st_PACKER_READ_DATA* pr = Open("D.VEP");
    EXPECT_EQ(PKRLoadStep(0), 1); // first layer queued
    PKR_Disconnect(pr);
    EXPECT_EQ(pr->pkg, nullptr);
    u32 size = 0;
    const u8* p = (const u8*)PKR_FindAsset(pr, 0x1, &size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<u8>(p, p + size), Pattern(5000));
    // The second layer cannot load any more; the load step does not wait for it.
    EXPECT_EQ(LoadAll(), 0);
    EXPECT_EQ(PKR_FindAsset(pr, 0x2, nullptr), nullptr);
}
