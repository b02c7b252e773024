// Asset type registry: the table, its callbacks, its layouts, and how the
// package services treat types with and without callbacks.

#include "PkrTestFixture.h"
#include "xText.h"
#include "xstransvc.h"
#include "zAssetReaders.h"
#include "zAssetTypes.h"

#include <set>

using namespace pkrtest;

// Two passes cover the table: the first checks the listed rows for exactly the callbacks noted,
// the second checks what holds for every row and that unlisted rows have no callbacks. A new
// callback therefore needs an entry in the list, or the second pass fails.
TEST(zAssetTypes, HundredRowsInOrderWithTheirCallbacks)
{
    // These fixed positions pin the order: a row inserted or removed in the middle shifts the
    // later tags and fails here.
    EXPECT_EQ(assetTypeHandlers[0].typetag, xFourCC("BSP "));
    EXPECT_EQ(assetTypeHandlers[43].typetag, xFourCC("UI  "));
    EXPECT_EQ(assetTypeHandlers[45].typetag, xFourCC("TEXT"));
    EXPECT_EQ(assetTypeHandlers[62].typetag, xFourCC("DYNA"));
    EXPECT_EQ(assetTypeHandlers[99].typetag, xFourCC("BINK"));
    // The entry after the last row has tag zero, so the array must hold one more entry than its
    // hundred types.
    EXPECT_EQ(assetTypeHandlers[100].typetag, 0u);

    struct Row
    {
        s32 index;
        // All four characters are read one by one, so short tags need their trailing spaces: "UIM"
        // without one would yield a zero byte and not match.
        const char* tag;
        bool read;
        bool unload;
    };
    const Row withCallbacks[] = {
        {0, "BSP ", true, true},   {1, "JSP ", true, true},   {3, "MODL", true, true},   {4, "ANIM", true, true},
        {5, "RWTX", true, true},   {6, "LKIT", false, true},  {18, "ATBL", true, false}, {19, "MINF", true, false},
        {24, "MVPT", false, true}, {33, "SNDI", true, false}, {38, "DSTR", true, false}, {53, "PARS", true, false},
        {70, "SHRP", true, false}, {76, "NGMS", true, false}, {81, "SGRP", true, true},  {85, "UIM ", true, false},
        {82, "SPLN", true, false}, {83, "NPCS", true, false}, {92, "SPLP", true, false}, {93, "SUBT", true, true},
        {94, "GRSM", true, false},
    };
    std::set<s32> seen;
    for (const Row& r : withCallbacks)
    {
        const PKRAssetType& t = assetTypeHandlers[r.index];
        EXPECT_EQ(t.typetag, xFourCC(r.tag[0], r.tag[1], r.tag[2], r.tag[3])) << r.index;
        // Only presence is compared here; a row pointing at the wrong reader would still pass,
        // except MODL, whose function is checked below.
        EXPECT_EQ(t.readXForm != nullptr, r.read) << r.tag;
        EXPECT_EQ(t.assetUnloaded != nullptr, r.unload) << r.tag;
        seen.insert(r.index);
    }
    EXPECT_EQ(assetTypeHandlers[3].readXForm, &Model_Read);
    std::set<u32> tags;
    for (s32 i = 0; i < ZASSET_TYPE_COUNT; i++)
    {
        const PKRAssetType& t = assetTypeHandlers[i];
        EXPECT_TRUE(tags.insert(t.typetag).second) << i; // no tag twice
        EXPECT_EQ(t.tflags, 0u);
        EXPECT_EQ(t.typalign, 0);
        EXPECT_EQ(t.assetLoaded, nullptr);
        EXPECT_EQ(t.writeXForm, nullptr);
        if (!seen.count(i))
        {
            EXPECT_EQ(t.readXForm, nullptr) << i;
            EXPECT_EQ(t.assetUnloaded, nullptr) << i;
        }
    }
}

struct AssetTypesTest : PkrTest
{
    void TearDown() override
    {
        // Each pass unloads the first locked scene, so the loop ends only if that lowers the
        // count. Scenes go before the registry shuts down, and the fixture's own teardown comes
        // last.
        while (XST_cnt_locked() > 0)
        {
            xSTUnLoadSceneMany(XST_nth_locked(0)->scnid, 7);
        }
        zAssetShutdown();
        PkrTest::TearDown();
    }
};

TEST_F(AssetTypesTest, PlainTypesUnknownTypesAndTexts)
{
    constexpr u32 ITEM = xFourCC("ITEM");
    constexpr u32 QQQQ = xFourCC("QQQQ");
    pkgtool::PkgDesc s;
    // The text payload is a length word, then the characters: 4 + 5 = 9 bytes, padded with zeros
    // to 12, which also terminates the string.
    std::vector<u8> text = Words({5});
    for (char c : std::string("Hello"))
    {
        text.push_back(u8(c));
    }
    text.resize(12, 0);
    s.assets.push_back(Asset(0x11, ITEM, Words({0x01020304})));
    s.assets.push_back(Asset(0x12, QQQQ, Pattern(8)));
    s.assets.push_back(Asset(0x13, xFourCC("TEXT"), text));
    s.assets.push_back(Asset(0x14, xFourCC("MODL"), Pattern(64), READ_TRANSFORM));
    // Layer entries are positions in s.assets, so the order of the pushes above matters: 0 to 2
    // are the item, the unknown tag and the text, 3 is the model.
    s.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {0, 1, 2}));
    s.layers.push_back(Layer(PKR_LTYPE_MODEL, {3}));
    Put("GAME.VEP", Bytes(s));
    Start();
    zAssetStartup();
    ASSERT_EQ(xSTPreLoadScene(xFourCC("GAME"), nullptr, XST_OPTS_VEP), pkgtool::PkgDesc{}.cltver);
    // A step result of exactly 1.0 still counts as loading; only a larger value ends the loop, and
    // the scene is switched to after that.
    while (xSTLoadStep(0) <= 1.0f)
    {
        Tick();
    }
    EXPECT_EQ(xSTSwitchScene(xFourCC("GAME"), nullptr, nullptr), 1);

    // A type without callbacks only becomes active.
    st_PACKER_ATOC_NODE* item = xSTFindAssetNode(0x11);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->loadflag & PKR_LDASS_ACTIVE);
    EXPECT_EQ(item->x_size, 0);
    // A tag the registry does not know is loaded and found by id, in the
    // unknown-type list.
    EXPECT_NE(xSTFindAsset(0x12), nullptr);
    // The index PKR_MAX_TYPES is the list for unknown tags. The count by type below stays 0
    // although the asset is loaded, so such assets can be reached by id but not counted by tag.
    EXPECT_EQ(XST_nth_locked(0)->spkg->typelist[PKR_MAX_TYPES].cnt, 1);
    EXPECT_EQ(xSTAssetCountByType(QQQQ), 0);
    // Texts are turned into host order by the registered layout.
    u32 len = 0;
    EXPECT_STREQ(xTextFindString(0x13u, &len), "Hello");
    EXPECT_EQ(len, 5u);
    // Models wait for their reader: no data, nothing reported wrong.
    EXPECT_EQ(xSTFindAsset(0x14), nullptr);
}
