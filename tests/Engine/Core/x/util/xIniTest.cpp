/*
 * Checks the INI parser by feeding it small texts and comparing the entries, sections and lookup
 * results that come back. A Parsed object copies the text, parses the copy and destroys the
 * result, while the length test calls xIniParse and xIniDestroy itself so that it can inspect the
 * bytes past the given length. The fixture brings the platform memory up before a test parses and
 * takes it down afterwards. The trimming test at the end allocates nothing through that layer and
 * so runs without the fixture.
 */
#include "xIni.h"

#include "iMemMgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The parse block comes from the platform allocator.
class xIniTest : public testing::Test
{
protected:
    // A Parsed local to a test body is destroyed when the body returns, which is before TearDown,
    // so xIniDestroy still runs with the allocator up.
    void SetUp() override { iMemInit(); }
    void TearDown() override { iMemExit(); }
};

// A parse of its own copy of a text, so the buffer outlives the file.
struct Parsed
{
    std::vector<char> text;
    xIniFile* ini = nullptr;

    explicit Parsed(const std::string& s) : text(s.begin(), s.end())
    {
        // data() of an empty vector may or may not be null, so the empty text is given as a
        // definite null pointer with length 0.
        ini = xIniParse(text.empty() ? nullptr : text.data(), (s32)text.size());
    }
    ~Parsed() { xIniDestroy(ini); }

    // Copies keys and values into strings, so comparisons go by content and not by pointer. It
    // reads ini without a null test, so callers assert that ini is non-null first.
    std::vector<std::pair<std::string, std::string>> values() const
    {
        std::vector<std::pair<std::string, std::string>> v;
        for (s32 i = 0; i < ini->NumValues; i++)
        {
            v.emplace_back(ini->Values[i].tok, ini->Values[i].val);
        }
        return v;
    }
};

typedef std::vector<std::pair<std::string, std::string>> KV;
} // namespace

TEST_F(xIniTest, LineForms)
{
    struct Case
    {
        const char* text;
        KV expect;
    };
    // The split is at the first '=', so "a=b=c" gives key a with value b=c. A '#' ends the value
    // but ';' does not. An empty value still makes an entry, while an empty key drops the line.
    const Case cases[] = {
        {"", {}},
        {"a=1", {{"a", "1"}}},
        {"a=1\nb=2", {{"a", "1"}, {"b", "2"}}},
        {"a=1\nb=2\n", {{"a", "1"}, {"b", "2"}}},
        {"  key  =  value  # a comment\n", {{"key", "value"}}},
        {"\tkey\t=\t value \t\n", {{"key", "value"}}},
        {"k=\n", {{"k", ""}}},
        {"k=   # only a comment\n", {{"k", ""}}},
        {"=v\n", {}},
        {"   = v\n", {}},
        {"no equals here\n", {}},
        {"# a comment\n   # an indented comment\n", {}},
        {"a=b=c\n", {{"a", "b=c"}}},
        {"a=1;not a comment\n", {{"a", "1;not a comment"}}},
        {"\n\n\r\n  \n\t\na=1\n\n", {{"a", "1"}}},
    };
    for (const Case& c : cases)
    {
        Parsed p(c.text);
        ASSERT_NE(p.ini, nullptr);
        EXPECT_EQ(p.values(), c.expect) << "text: " << c.text;
        EXPECT_EQ(p.ini->NumSections, 0) << "text: " << c.text;
    }
}

TEST_F(xIniTest, Sections)
{
    // Of the four bracket lines only two make a section: "[]" has no name and "[no close" has no
    // closing bracket.
    Parsed p("top=0\n[ first ]\nx=1\ny=2\n[]\n[no close\n[second] trailing = ignored\nz=3");
    ASSERT_NE(p.ini, nullptr);
    EXPECT_EQ(p.values(), (KV{{"top", "0"}, {"x", "1"}, {"y", "2"}, {"z", "3"}}));
    ASSERT_EQ(p.ini->NumSections, 2);
    EXPECT_STREQ(p.ini->Sections[0].sec, "first");
    EXPECT_EQ(p.ini->Sections[0].first, 1);
    // first is an index into Values and count is a number of entries: this section covers
    // Values[1] and Values[2], the next one Values[3]. The entry "top" at index 0 stands before
    // both and belongs to neither.
    EXPECT_EQ(p.ini->Sections[0].count, 2);
    EXPECT_STREQ(p.ini->Sections[1].sec, "second");
    EXPECT_EQ(p.ini->Sections[1].first, 3);
    EXPECT_EQ(p.ini->Sections[1].count, 1);

    // Lookups ignore sections.
    EXPECT_EQ(xIniGetInt(p.ini, "z", -1), 3);
    // Text after the closing bracket is not parsed as an entry, even though it holds an '='.
    EXPECT_EQ(xIniGetInt(p.ini, "trailing", -1), -1);
}

TEST_F(xIniTest, LineEndsAllGiveTheSameEntries)
{
    const char* lf = "[s]\na = 1\nb=two\n\nc=3 # x\n";
    KV expect = {{"a", "1"}, {"b", "two"}, {"c", "3"}};
    // The same lines ended by LF, by CRLF, by lone CR, and by a mixture whose last line has no
    // line end.
    for (const std::string& text :
         {std::string(lf), std::string("[s]\r\na = 1\r\nb=two\r\n\r\nc=3 # x\r\n"),
          std::string("[s]\ra = 1\rb=two\r\rc=3 # x\r"), std::string("[s]\r\na = 1\rb=two\n\n\rc=3 # x")})
    {
        Parsed p(text);
        ASSERT_NE(p.ini, nullptr);
        EXPECT_EQ(p.values(), expect);
        ASSERT_EQ(p.ini->NumSections, 1);
        EXPECT_EQ(p.ini->Sections[0].count, 3);
    }
}

TEST_F(xIniTest, MixedLoneCarriageReturnsAndLineFeedsKeepEveryLine)
{
    // Lone CRs and lone LFs alternate: more lines than either count.
    std::string text;
    KV expect;
    for (int i = 0; i < 50; i++)
    {
        std::string k = "k" + std::to_string(i);
        std::string v = std::to_string(i * 7);
        // Even lines end in CR and odd ones in LF, 25 of each for 50 lines. A key follows each CR,
        // so no CR and LF form a pair that could count as one line end.
        text += k + "=" + v + ((i & 1) ? "\n" : "\r");
        expect.emplace_back(k, v);
    }
    Parsed p(text);
    ASSERT_NE(p.ini, nullptr);
    EXPECT_EQ(p.values(), expect);
}

TEST_F(xIniTest, LookupsIgnoreCaseAndConvert)
{
    Parsed p("PATH=/disc\ncount=12abc\nratio=2.5\nneg=-7\n");
    ASSERT_NE(p.ini, nullptr);
    EXPECT_STREQ(xIniGetString(p.ini, "path", "none"), "/disc");
    EXPECT_STREQ(xIniGetString(p.ini, "Path", "none"), "/disc");
    EXPECT_STREQ(xIniGetString(p.ini, "missing", "none"), "none");
    // Conversion takes the leading digits and stops at the first other character, so "12abc" reads
    // as 12.
    EXPECT_EQ(xIniGetInt(p.ini, "COUNT", 0), 12);
    EXPECT_EQ(xIniGetInt(p.ini, "neg", 0), -7);
    EXPECT_EQ(xIniGetInt(p.ini, "missing", 99), 99);
    EXPECT_FLOAT_EQ(xIniGetFloat(p.ini, "ratio", 0.0f), 2.5f);
    EXPECT_FLOAT_EQ(xIniGetFloat(p.ini, "missing", 1.25f), 1.25f);
    EXPECT_EQ(xIniGetIndex(p.ini, "ratio"), 2);
    // The third argument is the entry where the search starts. "ratio" is entry 2, so starting at
    // 3 misses it.
    EXPECT_EQ(xIniGetIndex(p.ini, "ratio", 3), -1);
    EXPECT_EQ(xIniGetIndex(p.ini, "nothing"), -1);
}

TEST_F(xIniTest, RepeatedKeysWalkInFileOrder)
{
    Parsed p("A=first\nB=other\na=second\n");
    ASSERT_NE(p.ini, nullptr);
    EXPECT_STREQ(xIniGetString(p.ini, "A", "dflt"), "first");

    // The lookup updates index through a reference, leaving it one past the hit: 0 finds entry 0
    // and leaves 1, the next call skips B at 1, finds entry 2 and leaves 3, and the miss leaves
    // -1.
    s32 index = 0;
    EXPECT_STREQ(xIniGetString(p.ini, "A", "dflt", index), "first");
    EXPECT_EQ(index, 1);
    EXPECT_STREQ(xIniGetString(p.ini, "A", "dflt", index), "second");
    EXPECT_EQ(index, 3);
    EXPECT_STREQ(xIniGetString(p.ini, "A", "dflt", index), "dflt");
    EXPECT_EQ(index, -1);
    // The walk stays over.
    EXPECT_STREQ(xIniGetString(p.ini, "A", "dflt", index), "dflt");
    EXPECT_EQ(index, -1);
}

TEST_F(xIniTest, StaysInsideTheGivenLength)
{
    // The text is not NUL-terminated: the bytes after its length belong to
    // someone else and must be neither read into values nor written.
    char buf[] = "a=12XYZW";
    // Length 4 covers exactly "a=12". The value runs up to the limit with no line end behind it,
    // so the range has no spare byte for a terminator.
    xIniFile* ini = xIniParse(buf, 4);
    ASSERT_NE(ini, nullptr);
    EXPECT_STREQ(xIniGetString(ini, "a", ""), "12");
    EXPECT_EQ(memcmp(buf + 4, "XYZW", 4), 0);
    xIniDestroy(ini);

    char buf2[] = "a=1\nb=2\nCANARY";
    ini = xIniParse(buf2, 7);
    ASSERT_NE(ini, nullptr);
    EXPECT_STREQ(xIniGetString(ini, "b", ""), "2");
    // Length 7 stops just before the second line feed, so that line feed is outside the range too
    // and the comparison starts with it.
    EXPECT_EQ(memcmp(buf2 + 7, "\nCANARY", 7), 0);
    xIniDestroy(ini);

    // Nothing at all.
    ini = xIniParse(nullptr, 0);
    ASSERT_NE(ini, nullptr);
    EXPECT_EQ(ini->NumValues, 0);
    EXPECT_EQ(ini->NumSections, 0);
    xIniDestroy(ini);
}

TEST_F(xIniTest, EmbeddedNulsAndHighBytesAreSafe)
{
    // The lengths are spelled out because building a string from a plain literal would stop at the
    // embedded NUL.
    std::string text("a=1\n", 4);
    text += std::string("\0b=2\n", 5);
    text += "c=\xff\xfe\n[\x80]\nd=4";
    Parsed p(text);
    ASSERT_NE(p.ini, nullptr);
    // The buffer's text ends at the NUL; the last line is parsed from its
    // own copy.
    EXPECT_STREQ(xIniGetString(p.ini, "a", ""), "1");
    EXPECT_STREQ(xIniGetString(p.ini, "d", ""), "4");
}

TEST(xIniTrim, TrimsSpacesAndTabsOnly)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"", ""}, {"   ", ""}, {" \t a b \t ", "a b"}, {"x", "x"}, {"\rx\r", "\rx\r"},
    };
    for (const Case& c : cases)
    {
        // TrimWhitespace takes a writable, terminated buffer, so the literal is copied first. The
        // result is read through the returned pointer, not from the start of the buffer.
        std::string s(c.in);
        std::vector<char> buf(s.begin(), s.end());
        buf.push_back('\0');
        EXPECT_STREQ(TrimWhitespace(buf.data()), c.out) << "in: '" << c.in << "'";
    }
}
