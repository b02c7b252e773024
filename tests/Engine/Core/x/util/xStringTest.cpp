/*
 * Covers the string helpers: the name hash, tokenizers, case-insensitive comparison and search,
 * float list parsing, and the substr functions. Plain text ends at its NUL, while a substr view
 * ends at its size or at an earlier NUL, and many cases check just that limit. High bytes appear
 * throughout, because the functions differ in whether they treat them as negative characters. Two
 * tests concern null text and rely on captured output. They apply to X_DEBUG builds, and the
 * second clears the shared output table and restores the warning level when it is done.
 */
#include "xString.h"

#include "PrintCapture.h"
#include "PlatformTest_os.h"
#include "xOutput.h"
#include "xOutputTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
std::string Byte(unsigned char b)
{
    return std::string(1, static_cast<char>(b));
}

// ---------------------------------------------------------------------------
// Name hash

struct HashCase
{
    std::string text;
    u32 expected;
};

TEST(xStrHash, KnownValues)
{
    // Each step is hash * 131 + character, starting from 0. For "ab", folded to "AB", that is 65 *
    // 131 + 66 = 8581, and a following 'c' gives 8581 * 131 + 67 = 1124178. Characters are added
    // as signed values, so 0xC9 counts as -55 and wraps to 4294967241.
    const HashCase cases[] = {
        {"", 0u},
        {"a", 65u},
        {"A", 65u},
        {"ab", 8581u},
        {"AB", 8581u},
        {"abc", 1124178u},
        {"effect:Rumble", 710493242u},
        {"EFFECT:RUMBLE", 710493242u},
        {"effect:Rumble Box Emitter", 1458952559u},
        {"{", 91u},
        {"[", 91u},
        {Byte(0xE9), 4294967241u},
        {Byte(0xC9), 4294967241u},
        {Byte(0xE0), 0xFFFFFFC0u}, // 0xE0 -> 0xC0, read as -64
        {Byte(0xFF), 0xFFFFFFDFu}, // 0xFF -> 0xDF, read as -33
        {Byte(0x80), 0xFFFFFF80u}, // no bits 5 and 6: taken as -128
        {"09", '0' * 131u + '9'},
    };
    for (const HashCase& c : cases)
    {
        EXPECT_EQ(xStrHash(c.text.c_str()), c.expected) << "text of " << c.text.size() << " bytes: " << c.text;
    }
}

// A byte with both bits 5 and 6 set loses bit 5, so '{' (0x7B) hashes as '[' (0x5B). Names that
// differ only in such characters collide.
TEST(xStrHash, BytesWithBitsFiveAndSixFoldDownBy0x20)
{
    // Not a plain upper-casing: all of 0x60..0x7F and 0xE0..0xFF move down.
    const std::pair<unsigned char, unsigned char> same[] = {
        {0x60, '@'}, {'{', '['}, {'|', '\\'}, {'}', ']'}, {'~', '^'}, {0x7F, '_'}, {0xE0, 0xC0}, {0xFF, 0xDF},
    };
    for (const auto& [high, low] : same)
    {
        EXPECT_EQ(xStrHash(Byte(high).c_str()), xStrHash(Byte(low).c_str())) << "byte " << int(high);
    }
    // Bytes below 0x60 stay as they are.
    EXPECT_EQ(xStrHash("@"), 64u);
    EXPECT_EQ(xStrHash("_"), 95u);
}

TEST(xStrHash, BoundedAndContinued)
{
    EXPECT_EQ(xStrHash("abc", 2), xStrHash("ab"));
    EXPECT_EQ(xStrHash("abc", 100), xStrHash("abc")); // stops at the NUL
    EXPECT_EQ(xStrHash("abc", 0), 0u);
    EXPECT_EQ(xStrHash(static_cast<const char*>(nullptr), 0), 0u);
    // The NUL ends the text even though the given size reaches past it.
    EXPECT_EQ(xStrHash("ab\0cd", 5), xStrHash("ab"));

    // The hash value is the whole state, so continuing from the hash of a prefix equals hashing
    // the joined text. Starting from 0 is the same as starting fresh.
    EXPECT_EQ(xStrHashCat(xStrHash("effect:Rumble "), "Box Emitter"), xStrHash("effect:Rumble Box Emitter"));
    EXPECT_EQ(xStrHashCat(xStrHash("abc"), ""), xStrHash("abc"));
    EXPECT_EQ(xStrHashCat(0, "abc"), xStrHash("abc"));
}

TEST(xStrHash, DecimalContinuesAsTheFormattedNumber)
{
    // The values cover the change from one to two and three digits, the sign, and both ends of the
    // s32 range. The lowest value cannot be negated in 32 bits.
    for (s32 v : {0, 7, 9, 10, 99, 100, 4096, -1, -10, -12345, 2147483647, -2147483647 - 1})
    {
        // The longest text, "-2147483648", takes 12 bytes with its NUL.
        char text[16];
        std::snprintf(text, sizeof(text), "%d", v);
        EXPECT_EQ(xStrHashCatDecimal(0x1234ABCDu, v), xStrHashCat(0x1234ABCDu, text)) << text;
        EXPECT_EQ(xStrHashCatDecimal(0, v), xStrHash(text)) << text;
    }
}

TEST(xStrHash, NullTextWithSizeAssertsAndGivesZero)
{
#ifndef X_DEBUG
    // GTEST_SKIP returns from the test, so the rest does not run without X_DEBUG.
    GTEST_SKIP() << "development configurations only";
#endif
    // Starts at 1 so that the 0 expected below can only come from the call. Reaching that check
    // also shows that the call returns after the assertion is printed.
    u32 h = 1;
    const std::string out = CapturePrinted([&] { h = xStrHash(static_cast<const char*>(nullptr), 4); });
    EXPECT_EQ(h, 0u);
    EXPECT_NE(out.find("ASSERTION FAILED ((size == 0) || (s != 0))"), std::string::npos) << out;
}

#ifdef X_DEBUG
TEST(xStrHashCat, NullTextWarnsOnUtilChannelAndKeepsHash)
{
    // Clears what earlier tests left in the output table, so the result depends only on the two
    // settings that follow.
    std::memset(xout_mss, 0, sizeof(xout_mss));
    xOutSetSev(xOutSevWarn);
    xOutEnable("UTIL", xOutSevIgnore);

    PlatformTest_OSReportCaptureBegin();
    const u32 h = xStrHashCat(1234u, nullptr);
    const std::string out = PlatformTest_OSReportCaptureEnd();
    EXPECT_EQ(h, 1234u);
    // rfind with position 0 can only match at the start, which makes this a prefix test. The
    // prefix stops at the bracket, so the number after it may change freely.
    EXPECT_EQ(out.rfind(">>> INVALID:str in xStrHashCat in xString.cpp(", 0), 0u) << out;
    EXPECT_EQ(out.back(), '\n');

    // Not printed when the channel is not admitted at warning level.
    xOutSetSev(xOutSevErr);
    PlatformTest_OSReportCaptureBegin();
    xStrHashCat(1u, nullptr);
    EXPECT_EQ(PlatformTest_OSReportCaptureEnd(), "");
    // The table and the level are shared state, so they are set back for the tests that follow.
    std::memset(xout_mss, 0, sizeof(xout_mss));
    xOutSetSev(xOutSevWarn);
}
#endif

// ---------------------------------------------------------------------------
// Tokenizers

TEST(xStrTok, SkipsDelimiterRunsAndWritesNuls)
{
    // A writable array is needed because the tokenizer puts NULs into the text. The first call
    // passes the text, later calls pass null and continue from cursor.
    char text[] = "  a,,b ";
    char* cursor = nullptr;
    char* t = xStrTok(text, ", ", &cursor);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t, "a");
    t = xStrTok(nullptr, ", ", &cursor);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t, "b");
    EXPECT_EQ(xStrTok(nullptr, ", ", &cursor), nullptr);
    // Asking again after the end still gives null, so the cursor stays usable once the text is
    // used up.
    EXPECT_EQ(xStrTok(nullptr, ", ", &cursor), nullptr);
}

TEST(xStrTok, TokenRunningToTheEndAndEmptyText)
{
    char text[] = "key=value";
    char* cursor = nullptr;
    EXPECT_STREQ(xStrTok(text, "=", &cursor), "key");
    EXPECT_STREQ(xStrTok(nullptr, "=", &cursor), "value");
    EXPECT_EQ(xStrTok(nullptr, "=", &cursor), nullptr);

    char empty[] = "";
    EXPECT_EQ(xStrTok(empty, ",", &cursor), nullptr);
}

TEST(xStrTok, HighBytesAreDelimitersByUnsignedValue)
{
    // The literal is split because a hex escape takes as many hex digits as follow: "\xE9b" would
    // be read as one escape, not as a byte and the letter b.
    char text[] = "a\xE9"
                  "b\xFF"
                  "c";
    char* cursor = nullptr;
    std::vector<std::string> got;
    for (char* t = xStrTok(text, "\xE9\xFF", &cursor); t; t = xStrTok(nullptr, "\xE9\xFF", &cursor))
    {
        got.push_back(t);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(xStrTokCount, CountsTokensAndLongestWithoutWriting)
{
    const char text[] = "  alpha,,be gamma ";
    int longest = -1;
    // longest receives the length of the longest token, 5 for "alpha" or "gamma". It is set to 0
    // when there are no tokens, and the pointer may be null.
    EXPECT_EQ(xStrTokCount(text, ", ", &longest), 3);
    EXPECT_EQ(longest, 5);
    EXPECT_STREQ(text, "  alpha,,be gamma ");
    EXPECT_EQ(xStrTokCount(",,,", ",", &longest), 0);
    EXPECT_EQ(longest, 0);
    EXPECT_EQ(xStrTokCount("x", ",", nullptr), 1);
}

TEST(xStrTokBuffer, CopiesEachTokenAndKeepsTheTextConstant)
{
    const char text[] = " one, three ,";
    int longest = 0;
    ASSERT_EQ(xStrTokCount(text, ", ", &longest), 2);
    // Room for a pointer, the longest token and its NUL. The token text begins after the first
    // sizeof(char*) bytes. "three" is the longest token, so with 8-byte pointers this is 8 + 5 + 1
    // = 14 bytes.
    std::vector<char> buffer(sizeof(char*) + longest + 1, 'x');

    std::vector<std::string> got;
    // The follow-up calls pass no text and no cursor, only the same buffer, so the buffer must
    // stay in place and unchanged by the caller between calls.
    for (char* t = xStrTokBuffer(text, ", ", buffer.data()); t; t = xStrTokBuffer(nullptr, ", ", buffer.data()))
    {
        EXPECT_EQ(t, buffer.data() + sizeof(char*));
        got.push_back(t);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"one", "three"}));
    EXPECT_STREQ(text, " one, three ,");
}

// ---------------------------------------------------------------------------
// Comparisons and foldings

TEST(xStricmp, OrdersWithUpperCaseFolding)
{
    struct Case
    {
        const char* a;
        const char* b;
        int expected;
    };
    // The result is exactly -1, 0 or 1, not a difference. '[' and '{' stay distinct here, although
    // the name hash treats them as equal.
    const Case cases[] =
        {
            {"abc", "ABD", -1}, {"ab", "abc", -1},   {"abc", "ab", 1}, {"x", "X", 0},
            {"", "", 0},        {"Path", "pATH", 0}, {"[", "{", -1},   {"b", "A", 1},
            {"", "a", -1},      {"\xE9", "a", -1}, // high bytes compare as negative values
        };
    for (const Case& c : cases)
    {
        EXPECT_EQ(xStricmp(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    }
}

TEST(Foldings, UpperAndLowerFoldingsDiffer)
{
    // Upper-case folding touches only a..z.
    EXPECT_EQ(xMemicmp("abc", "ABC", 3), 0);
    EXPECT_NE(xMemicmp("@", "`", 1), 0);
    EXPECT_NE(xMemicmp("[", "{", 1), 0);
    EXPECT_EQ(xMemicmp("ab", "AC", 1), 0); // only `count` bytes
    EXPECT_GT(xMemicmp("a", "b", 1), 0);   // second minus first

    // Lower-case folding sets bit 5 wherever bit 6 is set.
    EXPECT_EQ(imemcmp("ABC", "abc", 3), 0);
    // '@' is 0x40 and gains bit 5 to become 0x60, the backquote. In the same way '[' (0x5B)
    // becomes '{' (0x7B).
    EXPECT_EQ(imemcmp("@", "`", 1), 0);
    EXPECT_EQ(imemcmp("[", "{", 1), 0);
    EXPECT_EQ(imemcmp("a", "c", 1), 'a' - 'c'); // first minus second
    EXPECT_EQ(imemcmp("B", "a", 1), 'b' - 'a');
    EXPECT_EQ(imemcmp("\xC1", "\xE1", 1), 0); // bit 6 set: 0xC1 gains bit 5
    EXPECT_LT(imemcmp("\x80", "a", 1), 0);    // sign-extended
}

TEST(xStristr, FindsCaseInsensitively)
{
    const char text[] = "Player|Camera|Height";
    // The result points into the searched text: "Player|" is 7 characters long, so the match
    // starts at offset 7.
    EXPECT_EQ(xStristr(text, "camera"), text + 7);
    EXPECT_EQ(xStristr(text, "PLAYER"), text);
    EXPECT_EQ(xStristr(text, "height"), text + 14);
    EXPECT_EQ(xStristr(text, "heights"), nullptr);
    // An empty search text matches at the start, even when the searched text is empty too.
    EXPECT_EQ(xStristr(text, ""), text);
    const char empty[] = "";
    EXPECT_EQ(xStristr(empty, ""), empty);
    EXPECT_EQ(xStristr("", "a"), nullptr);
    EXPECT_EQ(xStristr("a{b", "A[B"), nullptr); // braces are not folded here
}

TEST(xStrupr, UpperCasesLettersOnly)
{
    // Braces, digits and the high byte must come through unchanged.
    char text[] = "abc{x}\xE9z09";
    xStrupr(text);
    EXPECT_STREQ(text, "ABC{X}\xE9Z09");
}

TEST(icompare, ComparesViewsIgnoringCase)
{
    EXPECT_EQ(icompare(substr::create("Alpha", 5), substr::create("aLPHA", 5)), 0);
    // When one view is a prefix of the other, the shorter one orders first.
    EXPECT_EQ(icompare(substr::create("ab", 2), substr::create("abc", 3)), -1);
    EXPECT_EQ(icompare(substr::create("abc", 3), substr::create("ab", 2)), 1);
    EXPECT_LT(icompare(substr::create("abc", 3), substr::create("abd", 3)), 0);
    EXPECT_GT(icompare(substr::create("abd", 2 + 1), substr::create("ABC", 3)), 0);
    // The sizes cut both texts to three characters, so the differing tails are not compared.
    EXPECT_EQ(icompare(substr::create("abcdef", 3), substr::create("ABCxyz", 3)), 0);
    // A NUL inside the size ends the view.
    EXPECT_EQ(icompare(substr::create("ab\0zz", 5), substr::create("AB", 2)), 0);
}

// ---------------------------------------------------------------------------
// Float lists

TEST(xStrParseFloatList, ParsesListsWithoutTouchingTheText)
{
    // A string literal lives in read-only memory: writing into it would
    // crash the test.
    const char* text = "[1, -2.5, 3f]";
    f32 out[3] = {9, 9, 9};
    // The last argument is the capacity of out. With room for two, the third number is not stored
    // and out[2] keeps its 9.
    EXPECT_EQ(xStrParseFloatList(out, text, 2), 2);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], -2.5f);
    EXPECT_FLOAT_EQ(out[2], 9.0f);
    EXPECT_STREQ(text, "[1, -2.5, 3f]");

    EXPECT_EQ(xStrParseFloatList(out, text, 3), 3);
    EXPECT_FLOAT_EQ(out[2], 3.0f);

    // Braces and semicolons separate numbers as well, and a minus still applies to its number
    // across blanks. The array is writable, so a change made and left by the parser would show in
    // the comparison.
    char writable[] = "{ 4.25 ; -  6 }";
    const std::string before = writable;
    EXPECT_EQ(xStrParseFloatList(out, writable, 3), 2);
    EXPECT_FLOAT_EQ(out[0], 4.25f);
    EXPECT_FLOAT_EQ(out[1], -6.0f);
    EXPECT_EQ(before, writable);
}

TEST(xStrParseFloatList, EdgeCases)
{
    f32 out[4] = {};
    EXPECT_EQ(xStrParseFloatList(out, "no digits here", 4), 0);
    EXPECT_EQ(xStrParseFloatList(out, nullptr, 4), 0);
    EXPECT_EQ(xStrParseFloatList(out, "", 4), 0);
    // With a capacity of zero nothing is stored, although the text has numbers.
    EXPECT_EQ(xStrParseFloatList(out, "1 2", 0), 0);

    // A minus inside an exponent ends the number.
    ASSERT_EQ(xStrParseFloatList(out, "1e-5", 4), 2);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], -5.0f);

    ASSERT_EQ(xStrParseFloatList(out, "(1:2)+3e2,.5", 4), 4);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 2.0f);
    EXPECT_FLOAT_EQ(out[2], 300.0f);
    EXPECT_FLOAT_EQ(out[3], 0.5f);

    // Parsing stops at the first thing that is not a number.
    ASSERT_EQ(xStrParseFloatList(out, "7, x, 8", 4), 1);
    EXPECT_FLOAT_EQ(out[0], 7.0f);
    EXPECT_EQ(xStrParseFloatList(out, "-", 4), 0);
}

TEST(xStrParseFloatList, VeryLongNumberIsBounded)
{
    std::string text(5000, '1');
    f32 out[2] = {};
    // The digits count as one number and do not spill over into a second entry. The value check is
    // loose: it needs at least 31 of the ones to be taken, and infinity would pass as well.
    EXPECT_EQ(xStrParseFloatList(out, text.c_str(), 2), 1);
    EXPECT_GT(out[0], 1e30f);
}

TEST(xStrParseFloat, IsAtofNarrowed)
{
    EXPECT_FLOAT_EQ(xStrParseFloat("2.5"), 2.5f);
    EXPECT_FLOAT_EQ(xStrParseFloat("  -3"), -3.0f);
    EXPECT_FLOAT_EQ(xStrParseFloat("abc"), 0.0f);
}

// ---------------------------------------------------------------------------
// substr helpers

TEST(atox, ReadsUpToEightHexDigits)
{
    size_t digits = 99;
    // Reading stops at the first character that is not a hex digit: "1f" gives 31 and digits is
    // set to 2.
    EXPECT_EQ(atox(substr::create("1fG", 3), digits), 31u);
    EXPECT_EQ(digits, 2u);
    // The ninth digit is left unread, as eight already fill 32 bits.
    EXPECT_EQ(atox(substr::create("123456789", 9), digits), 0x12345678u);
    EXPECT_EQ(digits, 8u);
    EXPECT_EQ(atox(substr::create("fff", 2), digits), 0xFFu);
    EXPECT_EQ(digits, 2u);
    EXPECT_EQ(atox(substr::create("AbC", 3)), 0xABCu);
    // Split so that the NUL and the '2' stay two characters: "\02" would be a single octal escape.
    EXPECT_EQ(atox(substr::create("1\0"
                                  "2",
                                  3),
                   digits),
              1u);
    EXPECT_EQ(digits, 1u);
    EXPECT_EQ(atox(substr::create(nullptr, 4), digits), 0u);
    EXPECT_EQ(digits, 0u);
}

TEST(find_char, SingleCharacter)
{
    const char text[] = "ab{c}d";
    EXPECT_EQ(find_char(substr::create(text, 6), '{'), text + 2);
    EXPECT_EQ(find_char(substr::create(text, 2), '{'), nullptr);    // outside the view
    EXPECT_EQ(find_char(substr::create("ab\0{", 4), '{'), nullptr); // past the NUL
    EXPECT_EQ(find_char(substr::create(nullptr, 4), 'a'), nullptr);
}

TEST(find_char, CharacterSets)
{
    const char text[] = "name=value;x";
    // Small sets count by their size...
    EXPECT_EQ(find_char(substr::create(text, 12), substr::create("=;", 2)), text + 4);
    // The set has size 1, so only ';' counts and the '=' at offset 4 is passed over.
    EXPECT_EQ(find_char(substr::create(text, 12), substr::create(";=", 1)), text + 10);
    EXPECT_EQ(find_char(substr::create(text, 12), substr::create("", 0)), nullptr);
    // ...sets of 12 or more run to their NUL.
    const char big[] = "ABCDEFGHIJKx;";
    // Size 12 would cover only up to 'x', which first occurs at offset 11. The match at offset 10
    // shows that the ';' behind the given size is used too, so a set this long must end in a NUL.
    EXPECT_EQ(find_char(substr::create(text, 12), substr::create(big, 12)), text + 10);
    EXPECT_EQ(find_char(substr::create(text, 12), substr::create(nullptr, 3)), nullptr);
    EXPECT_EQ(find_char(substr::create(nullptr, 3), substr::create("a", 1)), nullptr);
}

TEST(Whitespace, IsWsAcceptsSpaceTabLineFeedOnly)
{
    EXPECT_TRUE(is_ws(' '));
    EXPECT_TRUE(is_ws('\t'));
    EXPECT_TRUE(is_ws('\n'));
    // Carriage return does not count as whitespace, which is why trimming "  value\r" below keeps
    // it.
    EXPECT_FALSE(is_ws('\r'));
    EXPECT_FALSE(is_ws('\v'));
    EXPECT_FALSE(is_ws('\0'));
}

TEST(Whitespace, SkipTrimAndRskip)
{
    // Trimming only moves the pointer and size of the view, so the literal behind it is not
    // written.
    substr s = substr::create(" \t x y \n", 8);
    trim_ws(s);
    EXPECT_EQ(std::string(s.text, s.size), "x y");

    substr blanks = substr::create("   \t ", 5);
    trim_ws(blanks);
    EXPECT_EQ(blanks.size, 0u);

    substr cr = substr::create("  value\r", 8);
    trim_ws(cr);
    EXPECT_EQ(std::string(cr.text, cr.size), "value\r");

    // skip_ws stays inside the size and stops at a NUL.
    const char* text = "    x";
    u32 size = 2;
    // Both arguments are updated together: two blanks are skipped, text moves on by two and size
    // drops to 0, although more blanks follow.
    skip_ws(text, size);
    EXPECT_EQ(size, 0u);
    EXPECT_STREQ(text, "  x");

    const char* t2 = "x  ";
    u32 n2 = 3;
    // The new size is both returned and written back through the argument.
    EXPECT_EQ(rskip_ws(t2, n2), 1u);
    EXPECT_EQ(n2, 1u);

    substr nul = substr::create("ab \0zz", 6);
    // The view first ends at the NUL, which leaves "ab ", and then loses the blank, so the size
    // goes from 6 to 2.
    rskip_ws(nul);
    EXPECT_EQ(nul.size, 2u);

    substr empty = substr::create(nullptr, 0);
    // A null view of size 0 is accepted and stays empty.
    skip_ws(empty);
    EXPECT_EQ(empty.size, 0u);
}
} // namespace
