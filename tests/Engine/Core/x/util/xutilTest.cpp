/*
 * Checks the engine's utility calls: the running CRC, counted startup, printable id tags, the
 * weighted yes/no draw, keyed sorts, Shift-JIS conversion and the debug dumps. The sort tests on
 * numeric keys wrap them in tagged records with MakeRecs and let a sort move whole records by
 * stride and key offset. ExpectSortedWhole then checks both the order and that the tags stayed
 * with their keys. The CRC table, the startup count and the random generator are shared by the
 * whole process, so a test that depends on one sets it or reads its present value first. Tests
 * that read printed text skip themselves unless X_DEBUG is defined.
 */
#include "xRand.h"
#include "xutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Feeds the text without its terminating zero and returns the running value as it stands, with no
// closing step.
u32 Crc(const char* s)
{
    return xUtil_crc_update(xUtil_crc_init(), (const u8*)s, (s32)strlen(s));
}
} // namespace

TEST(xutilCrc, MatchesCrc32Mpeg2Vectors)
{
    EXPECT_EQ(Crc("123456789"), 0x0376E6E7u);
    EXPECT_EQ(Crc("abc"), 0x9B73448Cu);
    // No bytes are fed, so the starting value comes back unchanged. A closing inversion would have
    // turned it into 0.
    EXPECT_EQ(Crc(""), 0xFFFFFFFFu);
}

TEST(xutilCrc, SplitFeedingEqualsOneCall)
{
    u32 crc = xUtil_crc_init();
    crc = xUtil_crc_update(crc, (const u8*)"123", 3);
    crc = xUtil_crc_update(crc, (const u8*)"456789", 6);
    EXPECT_EQ(crc, 0x0376E6E7u);

    // Byte by byte as well.
    const char* s = "123456789";
    // The running value must be started again here, or these nine bytes would continue from the
    // result above.
    crc = xUtil_crc_init();
    for (s32 i = 0; i < 9; i++)
    {
        crc = xUtil_crc_update(crc, (const u8*)s + i, 1);
    }
    EXPECT_EQ(crc, 0x0376E6E7u);
}

TEST(xutilCrc, UpdateBuildsTheTableLateWhenNotInitialised)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    g_crc_needinit = 1;
    // Clearing the flag's table as well matters: a table left over from an earlier test would give
    // the right CRC and hide a missing rebuild.
    memset(g_crc32_table, 0, sizeof(g_crc32_table));
    testing::internal::CaptureStdout();
    // The starting value is written out so that xUtil_crc_init is not called, and a table built
    // here is the update's own work.
    u32 crc = xUtil_crc_update(0xFFFFFFFFu, (const u8*)"123456789", 9);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(crc, 0x0376E6E7u);
    EXPECT_EQ(g_crc_needinit, 0);
    EXPECT_NE(out.find("Scary CRC table not ready - initializing now\n"), std::string::npos);
}

TEST(xutilStartup, CountsStartsAndStops)
{
    // Other code in this process may already hold a start, so the counts are compared with the
    // value found here and not with 0.
    s32 base = g_xutilinit;
    EXPECT_EQ(xUtilStartup(), base + 1);
    EXPECT_EQ(xUtilStartup(), base + 2);
    EXPECT_EQ(xUtilShutdown(), base + 1);
    EXPECT_EQ(xUtilShutdown(), base);
    // Stopping does not mark the CRC table as unbuilt.
    EXPECT_EQ(g_crc_needinit, 0);
}

// The buffer number also picks the format. 0 to 3 print the high byte first, 4 and 5 the low byte
// first, and 6 prints both forms with a slash between them.
TEST(xutilIdTag, ShowsBothByteOrdersAndMasksUnprintables)
{
    EXPECT_STREQ(xUtil_idtag2string(0x53434E31, 0), "SCN1");
    EXPECT_STREQ(xUtil_idtag2string(0x53434E31, 3), "SCN1");
    EXPECT_STREQ(xUtil_idtag2string(0x53434E31, 4), "1NCS");
    EXPECT_STREQ(xUtil_idtag2string(0x53434E31, 5), "1NCS");
    EXPECT_STREQ(xUtil_idtag2string(0x53434E31, 6), "SCN1/1NCS");
    // The bytes 0x01 and, below, 0xFF have no printable form and show as a question mark, so the
    // text keeps its four places.
    EXPECT_STREQ(xUtil_idtag2string(0x53014E31, 1), "S?N1");
    EXPECT_STREQ(xUtil_idtag2string(0x53434EFF, 2), "SCN?");

    // Buffer numbers outside 0..6 use buffer 0.
    char* b0 = xUtil_idtag2string(0x41424344, 0);
    EXPECT_EQ(xUtil_idtag2string(0x57585958, 9), b0);
    EXPECT_EQ(xUtil_idtag2string(0x57585958, -1), b0);
    // The pointer from the first call now shows the text of the last one. A caller that needs two
    // tags at once must use two buffer numbers.
    EXPECT_STREQ(b0, "WXYX");
}

TEST(xutilIdTag, BuffersAreIndependent)
{
    char* a = xUtil_idtag2string(0x41414141, 1);
    char* b = xUtil_idtag2string(0x42424242, 2);
    EXPECT_STREQ(a, "AAAA");
    EXPECT_STREQ(b, "BBBB");
}

TEST(xutilYesNo, EndsDrawNoRandomNumber)
{
    // Starts the generator at a known point. Had even one of the 100 calls below drawn a number,
    // the word read after the loop would be a later one.
    xrand_RandomInit();
    for (s32 i = 0; i < 50; i++)
    {
        EXPECT_EQ(xUtil_yesno(0.0f), 0);
        EXPECT_EQ(xUtil_yesno(1.0f), 1);
    }
    // The generator is still at its first reference word.
    EXPECT_EQ(xrand_GenRandInt32(), 1067595299u);

    // A middle weight draws one number a call and gives both answers.
    xrand_RandomInit();
    s32 ones = 0;
    for (s32 i = 0; i < 1000; i++)
    {
        ones += xUtil_yesno(0.5f);
    }
    // About 500 ones are expected with a spread near 16, so the limits lie more than six spreads
    // away. The sequence starts from the same point on each run.
    EXPECT_GT(ones, 400);
    EXPECT_LT(ones, 600);
}

// ---------------------------------------------------------------------------
// Keyed sorts

namespace
{
// 12-byte records: a tag, the key at offset 4, a second tag.
struct Rec
{
    u32 tag;
    u32 key;
    u32 tag2;
};
// The sorts are given the key offset as a plain 4 and the stride as sizeof(Rec), so padding in the
// record would break the layout the tests assume.
static_assert(sizeof(Rec) == 12);

// The tag is the record's index before sorting and tag2 is that index mixed with a constant: index
// 2 gives 0xA5A5A5A7. A sort that moves part of a record breaks the pair.
template <class K>
std::vector<Rec> MakeRecs(const std::vector<K>& keys)
{
    std::vector<Rec> r;
    for (size_t i = 0; i < keys.size(); i++)
    {
        Rec x;
        x.tag = (u32)i;
        // Copies the key's bits, so signed, unsigned and float keys share one field. K must be
        // four bytes wide.
        memcpy(&x.key, &keys[i], 4);
        x.tag2 = (u32)i ^ 0xA5A5A5A5u;
        r.push_back(x);
    }
    return r;
}

// Reads the bits back as the type they came from. Compared as plain u32, a key of -3 would be
// 0xFFFFFFFD and stand above 5.
template <class K>
K KeyOf(const Rec& r)
{
    K k;
    memcpy(&k, &r.key, 4);
    return k;
}

// Every record is still whole (tags travel with their key) and the keys
// are in order.
template <class K>
void ExpectSortedWhole(const std::vector<Rec>& out, const std::vector<K>& keys)
{
    ASSERT_EQ(out.size(), keys.size());
    std::vector<bool> seen(keys.size(), false);
    for (size_t i = 0; i < out.size(); i++)
    {
        // Must stop here on failure, because the tag is used as an index into seen and keys just
        // below.
        ASSERT_LT(out[i].tag, keys.size());
        EXPECT_EQ(out[i].tag2, out[i].tag ^ 0xA5A5A5A5u);
        // With equal sizes and tags in range, no repeated tag means that no record was lost or
        // doubled.
        EXPECT_FALSE(seen[out[i].tag]);
        seen[out[i].tag] = true;
        EXPECT_EQ(KeyOf<K>(out[i]), keys[out[i].tag]);
        if (i > 0)
        {
            // Equal neighbours are allowed, and their tags may stand in either order, so a sort
            // need not be stable.
            EXPECT_LE(KeyOf<K>(out[i - 1]), KeyOf<K>(out[i])) << "at " << i;
        }
    }
}
} // namespace

TEST(xutilSort, UintKeysSortUnsigned)
{
    // Read as signed, 0xFFFFFFFF would be -1 and come first; it has to come last.
    std::vector<u32> keys = {3, 0xFFFFFFFFu, 1};
    auto recs = MakeRecs(keys);
    quicksort_uint(recs.data(), (u32)recs.size(), sizeof(Rec), 4);
    EXPECT_EQ(recs[0].key, 1u);
    EXPECT_EQ(recs[1].key, 3u);
    EXPECT_EQ(recs[2].key, 0xFFFFFFFFu);
}

TEST(xutilSort, IntKeysSortSignedIncludingExtremes)
{
    // Holds the largest and the smallest s32 together. A comparison made by subtracting one from
    // the other would overflow.
    std::vector<s32> keys = {5, -3, 0x7FFFFFFF, -0x7FFFFFFF - 1, 0, 5, -3};
    auto recs = MakeRecs(keys);
    quicksort_int(recs.data(), (u32)recs.size(), sizeof(Rec), 4);
    ExpectSortedWhole(recs, keys);
}

TEST(xutilSort, QuicksortsAgreeWithStdSortOnManySizes)
{
    xrand_RandomInit();
    // Sizes around the small-range cut-off and larger, with many duplicates.
    for (u32 n : {0u, 1u, 2u, 7u, 8u, 9u, 31u, 100u, 1000u})
    {
        std::vector<s32> ik;
        std::vector<u32> uk;
        std::vector<f32> fk;
        for (u32 i = 0; i < n; i++)
        {
            ik.push_back((s32)xrand_RandomRange(-50, 50));
            // Odd records get 0xFFFFFF00 added, so small keys of 0 to 63 alternate with keys near
            // the top of the range.
            uk.push_back(xrand_RandomInt32() % 64u + 0xFFFFFF00u * (i & 1));
            fk.push_back(xrand_RandomFloatRange(-100.0f, 100.0f));
        }
        auto ir = MakeRecs(ik);
        // For n = 0 the vector's data pointer may be null, so the sort must return without reading
        // a record.
        quicksort_int(ir.data(), n, sizeof(Rec), 4);
        ExpectSortedWhole(ir, ik);

        auto ur = MakeRecs(uk);
        quicksort_uint(ur.data(), n, sizeof(Rec), 4);
        ExpectSortedWhole(ur, uk);

        auto fr = MakeRecs(fk);
        quicksort_float(fr.data(), n, sizeof(Rec), 4);
        ExpectSortedWhole(fr, fk);
    }
}

TEST(xutilSort, AlreadySortedAndReversedInputs)
{
    for (bool reversed : {false, true})
    {
        std::vector<s32> keys;
        for (s32 i = 0; i < 500; i++)
        {
            // Gives 0 to 499, or 500 down to 1. Ordered input drives a quicksort that takes its
            // pivot from an end into its deepest recursion.
            keys.push_back(reversed ? 500 - i : i);
        }
        auto recs = MakeRecs(keys);
        quicksort_int(recs.data(), (u32)recs.size(), sizeof(Rec), 4);
        ExpectSortedWhole(recs, keys);
    }
}

TEST(xutilSort, IstrKeysIgnoreCase)
{
    struct Named
    {
        u32 id;
        u32 pad;
        const char* name;
    };
    Named recs[] = {{0, 0, "cherry"}, {1, 0, "Banana"}, {2, 0, "apple"}, {3, 0, "APRICOT"}};
    // The key is a pointer, and the text it points at decides the order. By raw character codes
    // both capitalised names would come before "apple".
    quicksort_istr(recs, 4, sizeof(Named), offsetof(Named, name));
    EXPECT_STREQ(recs[0].name, "apple");
    EXPECT_STREQ(recs[1].name, "APRICOT");
    EXPECT_STREQ(recs[2].name, "Banana");
    EXPECT_STREQ(recs[3].name, "cherry");
}

TEST(xutilSort, IsortFloatSortsShortArrays)
{
    std::vector<f32> keys = {2.5f, -1.0f, 0.0f, 100.0f, -7.25f, 2.5f};
    auto recs = MakeRecs(keys);
    isort_float(recs.data(), (u32)recs.size(), sizeof(Rec), 4);
    ExpectSortedWhole(recs, keys);
}

// ---------------------------------------------------------------------------
// Shift-JIS

TEST(xutilSjis, ConvertsAndClearsTheDestination)
{
    // The filler makes sure that the zeros found after the text were written by the call.
    u8 dst[64];
    memset(dst, 0xCC, sizeof(dst));
    strtosjis(dst, (const u8*)"A1", sizeof(dst));
    // Each source character becomes two bytes, high byte first: 0x8260 for A, then 0x8250 for 1.
    const u8 expect[4] = {0x82, 0x60, 0x82, 0x50};
    EXPECT_EQ(memcmp(dst, expect, 4), 0);
    for (size_t i = 4; i < sizeof(dst); i++)
    {
        EXPECT_EQ(dst[i], 0) << i;
    }
}

TEST(xutilSjis, EveryPrintableCharacterHasItsCode)
{
    struct Case
    {
        char c;
        u16 code;
    };
    // Digits and letters are listed by their ends, as their codes run on: 0x8260 + 25 = 0x8279 for
    // Z. Punctuation follows no such run and is listed singly.
    const Case cases[] = {
        {'0', 0x824F}, {'9', 0x8258}, {'A', 0x8260},  {'Z', 0x8279}, {'a', 0x8281}, {'z', 0x829A}, {' ', 0x8140},
        {'!', 0x8149}, {'"', 0x8168}, {'#', 0x8194},  {'$', 0x8190}, {'%', 0x8193}, {'&', 0x8195}, {'\'', 0x8166},
        {'(', 0x8169}, {')', 0x816A}, {'*', 0x8196},  {'+', 0x817B}, {',', 0x8143}, {'-', 0x817C}, {'.', 0x8144},
        {'/', 0x815E}, {':', 0x8146}, {';', 0x8147},  {'<', 0x8171}, {'=', 0x8181}, {'>', 0x8172}, {'?', 0x8148},
        {'@', 0x8197}, {'[', 0x816D}, {'\\', 0x818F}, {']', 0x816E}, {'^', 0x814F}, {'_', 0x8151}, {'`', 0x8165},
        {'{', 0x816F}, {'|', 0x8162}, {'}', 0x8170},  {'~', 0x8150},
    };
    for (const Case& k : cases)
    {
        u8 src[2] = {(u8)k.c, 0};
        u8 dst[8];
        strtosjis(dst, src, sizeof(dst));
        EXPECT_EQ((dst[0] << 8) | dst[1], k.code) << "char " << k.c;
    }
}

TEST(xutilSjis, BadBytesBecomeAQuestionMarkAndTheProgramGoesOn)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const u8 src[] = {'A', 0x7F, 0xE9, 0x09, 'b', 0};
    u8 dst[16];
    testing::internal::CaptureStdout();
    strtosjis(dst, src, sizeof(dst));
    std::string out = testing::internal::GetCapturedStdout();
    const u8 expect[] = {0x82, 0x60, 0x81, 0x48, 0x81, 0x48, 0x81, 0x48, 0x82, 0x82, 0};
    EXPECT_EQ(memcmp(dst, expect, sizeof(expect)), 0);
    EXPECT_NE(out.find("bad ASCII code 0x7f\n"), std::string::npos);
    // The byte must be reported as unsigned. Sign-extended it would print as 0xffffffe9.
    EXPECT_NE(out.find("bad ASCII code 0xe9\n"), std::string::npos);
}

TEST(xutilSjis, StaysInsideTheDestinationAndAlwaysTerminates)
{
    // Destination sizes around the two-byte steps; bytes after it must stay.
    for (u32 size : {1u, 2u, 3u, 4u, 5u, 6u, 7u})
    {
        // Larger than the biggest size tried, so the filler past `size` shows a write beyond the
        // end.
        u8 buf[16];
        memset(buf, 0xCC, sizeof(buf));
        strtosjis(buf, (const u8*)"ABCDEFGH", size);
        for (u32 i = size; i < sizeof(buf); i++)
        {
            EXPECT_EQ(buf[i], 0xCC) << "size " << size << " byte " << i;
        }
        EXPECT_EQ(buf[size - 1], 0) << "size " << size;
        // Only whole characters: as many as fit with room for the zero.
        u32 chars = (size - 1) / 2;
        // Size 4 holds (4 - 1) / 2 = 1 character and two zeros, size 5 holds two characters and
        // one zero, and size 1 holds just the zero.
        for (u32 c = 0; c < chars; c++)
        {
            EXPECT_EQ(buf[2 * c], 0x82);
            EXPECT_EQ(buf[2 * c + 1], 0x60 + c);
        }
    }
    // A long text into the 64-byte comment field.
    u8 dst[64];
    std::string longText(100, 'x');
    strtosjis(dst, (const u8*)longText.c_str(), sizeof(dst));
    // 63 / 2 gives 31 characters in bytes 0 to 61. Byte 61 is the low half of the last x, 0x8281 +
    // 23 = 0x8298.
    EXPECT_EQ(dst[61], 0x98);
    EXPECT_EQ(dst[62], 0);
    EXPECT_EQ(dst[63], 0);
}

// ---------------------------------------------------------------------------
// Debug dumps

TEST(xutilDump, HexAndBitLinesWithAPaddedLastLine)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // The space after \x03 ends the escape; without it the letters a to f would be read as more
    // hex digits. The text and three control bytes fill exactly one row of 16.
    const char bytes[] = "Hello, world!\x01\x02\x03 abcdef";
    testing::internal::CaptureStdout();
    xUtil_niceBufDump(bytes, 20, 1, 0);
    xUtil_niceBufDump(bytes, 5, 0, 0);
    // Bits 23 to 16 hold 0x80 and bits 7 to 0 hold 0xA5, which is 10100101; these are the two
    // groups looked for below.
    xUtil_spit_flagbits(0x8001A5, 3);
    std::string out = testing::internal::GetCapturedStdout();

    const char* expect[] = {
        "-- Writing bytes as HEX (16 per line) --\n",
        "< Offset > < Idx > || < Byte Values >\n",
        "0x00000000 (00000) || 4865 6C6C 6F2C 2077 6F72 6C64 2101 0203 Hello, world!???\n",
        "0x00000010 (00016) || 2061 6263                                abc\n",
        "-- Writing bytes as bits (4 per line)--\n",
        "0x00000000 (00000) || 01001000 01100101 01101100 01101100 Hell\n",
        "0x00000004 (00004) || 01101111                            o\n",
        " 23 22 21 20 19 18 17 16\n  1  0  0  0  0  0  0  0\n",
        " 07 06 05 04 03 02 01 00\n  1  0  1  0  0  1  0  1\n",
    };
    for (const char* e : expect)
    {
        EXPECT_NE(out.find(e), std::string::npos) << "missing: " << e;
    }
}
