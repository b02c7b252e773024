// Layout schemas: big-endian asset bytes turned into host order in place,
// bounded by the asset's size.

#include "PkrTestFixture.h"
#include "xBase.h"
#include "xDynAsset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{
// Builds asset data as it lies in a package, big-endian. Every method returns the object, so a
// record can be written as one chain in field order.
struct Be
{
    std::vector<u8> b;
    Be& u8v(u8 v)
    {
        b.push_back(v);
        return *this;
    }
    Be& u16v(u16 v)
    {
        // High byte first, whatever the host's own order.
        b.push_back(u8(v >> 8));
        b.push_back(u8(v));
        return *this;
    }
    Be& u32v(u32 v)
    {
        pkgtool::PkgPutU32(b, v);
        return *this;
    }
    Be& f32v(f32 v)
    {
        // Copies the float's bits into an integer, so they go through the same big-endian path as
        // a u32.
        u32 bits;
        std::memcpy(&bits, &v, 4);
        return u32v(bits);
    }
    // Appends one 32-byte link: two 16-bit events, the target id, four float parameters (1.5, 2.5,
    // 3.5, 4.5) and two closing words.
    Be& link(u16 src, u16 dst, u32 id)
    {
        u16v(src).u16v(dst).u32v(id);
        for (s32 i = 0; i < 4; i++)
        {
            f32v(1.5f + i);
        }
        return u32v(0x77).u32v(0x88);
    }
};

template <typename T>
T At(const std::vector<u8>& b, size_t off)
{
    // Copied out because a field may sit at an offset its type is not aligned for. The offset is
    // not checked: off plus the size of T must stay within b.
    T v;
    std::memcpy(&v, b.data() + off, sizeof(T));
    return v;
}

// Twelve bytes per record.
const xPKRSchemaStep kPoint[] = {xPKRS_F32(3), xPKRS_End()};
// Four bytes per record, of which only the first two change places.
const xPKRSchemaStep kPair[] = {xPKRS_U16(1), xPKRS_U8(2), xPKRS_End()};

struct SchemaTest : ::testing::Test
{
    // Registered layouts are shared by the whole program, so they are cleared before and after
    // each test to keep one test's types out of the next.
    void SetUp() override { xPKRSchemaClear(); }
    void TearDown() override { xPKRSchemaClear(); }
};
} // namespace

TEST_F(SchemaTest, ObjectHeadFieldsArraysAndLinks)
{
    // Head, a u32, two points, a u16+2 bytes pair, then the links.
    static const xPKRSchemaStep layout[] = {xPKRS_BaseHead(),      xPKRS_U32(1),  xPKRS_Array(2, kPoint),
                                            xPKRS_Array(1, kPair), xPKRS_Links(), xPKRS_End()};
    Be in;
    // The head takes bytes 0 to 7, with the link count 2 at byte 5; that count tells the links
    // step how many to convert. The u32 is at 8, the points at 12 to 35, the pair at 36 and the
    // links from 40.
    in.u32v(0xCAFEBABE).u8v(7).u8v(2).u16v(0x1234).u32v(42);
    in.f32v(1.0f).f32v(2.0f).f32v(3.0f).f32v(-1.0f).f32v(-2.0f).f32v(-3.0f);
    in.u16v(0xBEEF).u8v(0xAA).u8v(0xBB);
    in.link(1, 2, 0x11111111).link(3, 4, 0x22222222);
    std::vector<u8> b = in.b;
    ASSERT_EQ(xPKRSchemaSwapWith(layout, b.data(), s32(b.size())), PKRS_SWAPPED);
    const xBaseAsset head = At<xBaseAsset>(b, 0);
    EXPECT_EQ(head.id, 0xCAFEBABEu);
    EXPECT_EQ(head.baseType, 7);
    EXPECT_EQ(head.linkCount, 2);
    EXPECT_EQ(head.baseFlags, 0x1234);
    EXPECT_EQ(At<u32>(b, 8), 42u);
    EXPECT_EQ(At<f32>(b, 12), 1.0f);
    // The sixth float of the two points: 12 + 5 * 4 = 32.
    EXPECT_EQ(At<f32>(b, 32), -3.0f);
    EXPECT_EQ(At<u16>(b, 36), 0xBEEF);
    EXPECT_EQ(b[38], 0xAA);
    // The second link, since the first one fills bytes 40 to 71.
    const xLinkAsset l1 = At<xLinkAsset>(b, 40 + 32);
    EXPECT_EQ(l1.srcEvent, 3);
    EXPECT_EQ(l1.dstEvent, 4);
    EXPECT_EQ(l1.dstAssetID, 0x22222222u);
    EXPECT_EQ(l1.param[3], 4.5f);
    EXPECT_EQ(l1.chkAssetID, 0x88u);
}

TEST_F(SchemaTest, TailsUnionsAndDynamicAssets)
{
    // A count, then that many points; a selector choosing the record's layout.
    static const xPKRSchemaStep tail[] = {xPKRS_U32(1), xPKRS_Tail(0, 4, kPoint), xPKRS_End()};
    std::vector<u8> b = Be().u32v(2).f32v(1).f32v(2).f32v(3).f32v(4).f32v(5).f32v(6).b;
    ASSERT_EQ(xPKRSchemaSwapWith(tail, b.data(), s32(b.size())), PKRS_SWAPPED);
    // Last float of the second point: 4 + 5 * 4 = 24. It shows that the whole tail was converted.
    EXPECT_EQ(At<f32>(b, 24), 6.0f);

    static const xPKRSchemaStep words[] = {xPKRS_U32(1), xPKRS_End()};
    static const xPKRSchemaStep halves[] = {xPKRS_U16(2), xPKRS_End()};
    static const xPKRSchemaCase cases[] = {{1, words}, {2, halves}, {0, nullptr}};
    // The selector is the single byte at offset 3. The first four bytes are declared as u8, so
    // they stay in place, and a big-endian 1 or 2 has its value in that last byte.
    static const xPKRSchemaStep sel[] = {xPKRS_U8(4), xPKRS_Select(3, 1, cases), xPKRS_End()};
    std::vector<u8> one = Be().u32v(1).u32v(0x01020304).b;
    std::vector<u8> two = Be().u32v(2).u32v(0x01020304).b;
    std::vector<u8> three = Be().u32v(3).u32v(0x01020304).b;
    EXPECT_EQ(xPKRSchemaSwapWith(sel, one.data(), 8), PKRS_SWAPPED);
    EXPECT_EQ(At<u32>(one, 4), 0x01020304u);
    EXPECT_EQ(xPKRSchemaSwapWith(sel, two.data(), 8), PKRS_SWAPPED);
    // The bytes 01 02 03 04 are swapped within each half: 0x0102 and 0x0304. Swapped as one word
    // they would land in the other order on a little-endian host.
    EXPECT_EQ(At<u16>(two, 4), 0x0102);
    EXPECT_EQ(At<u16>(two, 6), 0x0304);
    EXPECT_EQ(xPKRSchemaSwapWith(sel, three.data(), 8), PKRS_REFUSED); // no such case

    // Dynamic assets dispatch on the head's type word; the links end the asset.
    static const xPKRSchemaStep dyna[] = {xPKRS_Dynamic(), xPKRS_End()};
    static const xPKRSchemaStep rumble[] = {xPKRS_F32(2), xPKRS_LinksAtEnd(), xPKRS_End()};
    ASSERT_TRUE(xPKRSchemaRegister(xFourCC("DYNA"), dyna));
    ASSERT_TRUE(xPKRSchemaRegisterDyn(0xD0D0, rumble));
    std::vector<u8> d =
        Be().u32v(0x99).u8v(1).u8v(1).u16v(0).u32v(0xD0D0).u16v(3).u16v(0).f32v(0.5f).f32v(0.25f).link(9, 8, 0x33).b;
    ASSERT_EQ(xPKRSchemaSwap(xFourCC("DYNA"), d.data(), s32(d.size())), PKRS_SWAPPED);
    const xDynAsset head = At<xDynAsset>(d, 0);
    EXPECT_EQ(head.type, 0xD0D0u);
    EXPECT_EQ(head.version, 3);
    EXPECT_EQ(At<f32>(d, 20), 0.25f);
    EXPECT_EQ(At<xLinkAsset>(d, 24).dstAssetID, 0x33u);
    // A dynamic type without a layout is left exactly as it was.
    std::vector<u8> other = Be().u32v(0x99).u32v(0).u32v(0xEEEE).u32v(0).b;
    const std::vector<u8> copy = other;
    // The head must stay big-endian too, so the lookup by type has to come before any swap is
    // kept.
    EXPECT_EQ(xPKRSchemaSwap(xFourCC("DYNA"), other.data(), 16), PKRS_NOSCHEMA);
    EXPECT_EQ(other, copy);
}

// The word-wide swap gives the same bytes and the same verdict as the
// element-by-element swap, for layouts of every kind of step on random
// bytes of random sizes (most refused part-way, some converted whole).
TEST_F(SchemaTest, WordWideSwapMatchesElementByElement)
{
    static const xPKRSchemaStep words[] = {xPKRS_U32(1), xPKRS_End()};
    static const xPKRSchemaStep halves[] = {xPKRS_U16(2), xPKRS_End()};
    static const xPKRSchemaCase cases[] = {{1, words}, {2, halves}, {0, nullptr}};
    static const xPKRSchemaStep headed[] = {xPKRS_BaseHead(),      xPKRS_U32(3),  xPKRS_Array(2, kPoint),
                                            xPKRS_Array(3, kPair), xPKRS_Links(), xPKRS_End()};
    static const xPKRSchemaStep tail[] = {xPKRS_U8(3), xPKRS_Tail(0, 1, kPair), xPKRS_Align(4), xPKRS_RestU32(),
                                          xPKRS_End()};
    static const xPKRSchemaStep sel[] = {xPKRS_U8(4), xPKRS_Select(3, 1, cases), xPKRS_U16(5), xPKRS_End()};
    static const xPKRSchemaStep ends[] = {xPKRS_DynHead(), xPKRS_F32(2), xPKRS_LinksAtEnd(), xPKRS_End()};
    static const xPKRSchemaStep rest[] = {xPKRS_U16(3), xPKRS_At(8), xPKRS_RestU32(), xPKRS_End()};
    static const xPKRSchemaStep rest16[] = {xPKRS_U32(1), xPKRS_RestU16(), xPKRS_End()};
    const xPKRSchemaStep* layouts[] = {headed, tail, sel, ends, rest, rest16};
    // A fixed seed, so the index printed on a failure leads to the same bytes in the next run.
    std::mt19937 rng(27);
    int swapped = 0;
    for (int i = 0; i < 3000; i++)
    {
        const xPKRSchemaStep* layout = layouts[i % 6];
        // Sizes run from 0 to 199, the empty asset included.
        const size_t size = rng() % 200;
        std::vector<u8> fast(size);
        for (u8& v : fast)
        {
            v = u8(rng());
        }
        if (size > 5 && (i & 1))
        {
            fast[5] = u8(rng() % 3);     // few links, so more assets fit
            fast[0] = u8(rng() % 4);     // small tail counts
            fast[3] = u8(1 + rng() % 2); // a known selector
        }
        std::vector<u8> plain = fast;
        const en_PKRSCHEMA_RESULT a = xPKRSchemaSwapWith(layout, fast.data(), s32(size));
        const en_PKRSCHEMA_RESULT b = xPKRSchemaSwapPlain(layout, plain.data(), s32(size));
        ASSERT_EQ(b, a) << i;
        // Bytes are compared after a refusal too: both versions must leave the same state behind
        // when they stop part-way.
        ASSERT_EQ(plain, fast) << i;
        swapped += a == PKRS_SWAPPED;
    }
    // Guards the test itself: if nearly all assets were refused, the two versions would agree
    // without converting much.
    EXPECT_GT(swapped, 100);
}

TEST_F(SchemaTest, DataThatDoesNotFitIsRefused)
{
    static const xPKRSchemaStep tail[] = {xPKRS_U32(1), xPKRS_Tail(0, 4, kPoint), xPKRS_End()};
    static const xPKRSchemaStep head[] = {xPKRS_BaseHead(), xPKRS_Links(), xPKRS_End()};
    // The count is at offset 8, but no earlier step has converted that far, so its value cannot be
    // used yet.
    static const xPKRSchemaStep late[] = {xPKRS_Tail(8, 4, kPoint), xPKRS_End()};
    struct Case
    {
        const char* what;
        const xPKRSchemaStep* layout;
        std::vector<u8> bytes;
    };
    const Case cases[] = {
        {"count past the data", tail, Be().u32v(1000).f32v(1).f32v(2).f32v(3).b},
        {"huge count", tail, Be().u32v(0xFFFFFFFF).b},
        {"head cut short", head, Be().u32v(1).u8v(0).b},
        {"links past the end", head, Be().u32v(1).u8v(0).u8v(3).u16v(0).link(1, 1, 1).b},
        {"count field not yet read", late, Be().u32v(0).u32v(0).u32v(1).b},
    };
    for (const Case& c : cases)
    {
        std::vector<u8> b = c.bytes;
        EXPECT_EQ(xPKRSchemaSwapWith(c.layout, b.data(), s32(b.size())), PKRS_REFUSED) << c.what;
    }
    // The type is looked up before the data is touched, so a null pointer is harmless for an
    // unknown type.
    EXPECT_EQ(xPKRSchemaSwap(xFourCC("NONE"), nullptr, 4), PKRS_NOSCHEMA);
    // Registering again replaces the layout.
    ASSERT_TRUE(xPKRSchemaRegister(xFourCC("AAAA"), tail));
    ASSERT_TRUE(xPKRSchemaRegister(xFourCC("AAAA"), head));
    // The lookup returns the very pointer that was registered, so a layout has to stay alive as
    // long as it is registered. The static arrays in these tests do.
    EXPECT_EQ(xPKRSchemaFind(xFourCC("AAAA")), head);
}

// The reader turns each loaded asset into host order once, and reports a
// type without a layout once, leaving its bytes as they are.
TEST_F(PkrTest, ReaderSwapsOnceAndReportsMissingLayoutsOnce)
{
    using namespace pkrtest;
    pkgtool::PkgDesc s;
    s.assets.push_back(Asset(0x1, T_WORD, Words({0x11223344})));
    s.assets.push_back(Asset(0x2, T_LOAD, Words({0x55667788})));
    // A second asset of the same type, which must not cause a second report.
    s.assets.push_back(Asset(0x3, T_LOAD, Words({0x55667788})));
    s.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {0, 1, 2}));
    Put("S.VEP", Bytes(s));
    Start();
    // Leaves T_LOAD without a layout; it has to be done before the package is opened and its
    // assets are loaded.
    xPKRSchemaRegister(T_LOAD, nullptr);
    // Capture starts before the open, because the open's first line is needed for the count at the
    // end.
    BeginCapture();
    st_PACKER_READ_DATA* pr = Open("S.VEP");
    LoadAll();
    const std::string out = EndCapture();
    // Read straight as a host u32, this matches only if the swap ran exactly once; a second swap
    // would restore the file's order.
    EXPECT_EQ(*(u32*)PKR_FindAsset(pr, 0x1, nullptr), 0x11223344u);
    const u8* raw = (const u8*)PKR_FindAsset(pr, 0x2, nullptr);
    EXPECT_EQ(raw[0], 0x55); // still big-endian
    // The flag marks assets in host order, so it must stay clear where the bytes were left alone.
    EXPECT_FALSE(Node(pr, 0x2)->loadflag & PKR_LDASS_NATIVE);
    EXPECT_FALSE(Node(pr, 0x3)->loadflag & PKR_LDASS_NATIVE);
    const std::string msg = "No layout for asset type 'LOAD'";
    size_t count = 0;
    for (size_t at = out.find(msg); at != std::string::npos; at = out.find(msg, at + 1))
    {
        count++;
    }
    // The console shows each line as often as it shows the open's first line.
    size_t opens = 0;
    for (size_t at = out.find("PKR: Asset TOC Loading"); at != std::string::npos;
         at = out.find("PKR: Asset TOC Loading", at + 1))
    {
        opens++;
    }
    // Comparing the two counts instead of expecting 1 keeps the check valid when the console
    // repeats each line.
    EXPECT_EQ(count, opens);
}
