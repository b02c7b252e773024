// Subtitles: the read's checks and its copy, the line search (its edges,
// going back, two assets in turn), the drawing in the bottom band in the
// subtitle colour, the option that gates it, the glyph size by region.

#include "TextFixture.h"
#include "xMemMgr.h"
#include "xSubTitles.h"
#include "xstransvc.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
struct L
{
    f32 start, stop;
    std::string text;
};

// An asset in host order, as the package reader leaves it after its swap.
std::vector<u8> Asset(u32 id, const std::vector<L>& lines)
{
    std::vector<u8> out(XSUBTITLES_HEAD_SIZE + lines.size() * sizeof(xSubtitleLine));
    std::memcpy(out.data(), &id, 4);
    const u16 n = u16(lines.size());
    std::memcpy(out.data() + 8, &n, 2);
    std::string strings;
    for (size_t i = 0; i < lines.size(); i++)
    {
        const xSubtitleLine l{lines[i].start, lines[i].stop, u32(strings.size())};
        std::memcpy(out.data() + XSUBTITLES_HEAD_SIZE + i * sizeof(l), &l, sizeof(l));
        strings += lines[i].text;
        strings.push_back('\0');
    }
    out.insert(out.end(), strings.begin(), strings.end());
    return out;
}

std::map<u32, std::vector<u8>> sAssets;
int sLookups = 0;

void* Lookup(u32 id)
{
    sLookups++;
    auto it = sAssets.find(id);
    return it == sAssets.end() ? nullptr : it->second.data();
}

class SubTitlesTest : public TextTest
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        sAssets.clear();
        sLookups = 0;
        xSubTitlesResetForTests();
        xSubTitlesSetLookupForTests(Lookup);
        xglobals = &globals;
        globals.option_subtitles = 1;
    }
    void TearDown() override
    {
        xSubTitlesSetLookupForTests(nullptr);
        xSubTitlesResetForTests();
        TextTest::TearDown();
    }

    // Draws the subtitles of `id` at `time` on a black screen; true when
    // the call said it drew.
    bool DrawAt(u32 id, f32 time)
    {
        bool drew = false;
        Clear();
        Draw([&] { drew = xSubTitlesRender(id, time); });
        return drew;
    }

    // Pixels of the subtitle colour above and inside the bottom band.
    void Count(int& above, int& inside)
    {
        above = inside = 0;
        const u32 bandTop = u32(480.0f * (1.0f - xSubTitlesGetSize()));
        for (u32 y = 0; y < 480; y++)
        {
            for (u32 x = 0; x < 640; x++)
            {
                const u32 p = Pixel(x, y);
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                if (std::abs(r - 184) < 12 && std::abs(g - 196) < 12 && std::abs(b - 200) < 12)
                {
                    (y >= bandTop ? inside : above)++;
                }
            }
        }
    }
};

const std::vector<L> kThree = {{1.0f, 2.0f, "one"}, {2.0f, 3.0f, "two"}, {4.0f, 5.0f, "three"}};
} // namespace

TEST(SubTitlesSearch, EdgesGapsAndGoingBack)
{
    const std::vector<u8> a = Asset(1, kThree);
    struct Case
    {
        f32 time;
        s32 line;
    } cases[] = {
        {0.99f, -1},             // before the first start
        {1.0f, 0},               // the first start shows the first line
        {1.5f, 0},   {2.0f, 1},  // a stop equal to the next start shows the next line
        {2.5f, 1},   {3.0f, -1}, // a stop with a gap after it shows nothing
        {3.5f, -1},  {4.0f, 2},
        {4.99f, 2},  {5.0f, -1}, // the last stop shows nothing
        {1.2f, 0},               // going back restarts from line 0
        {6.0f, -1},  {__builtin_nanf(""), -1},
    };
    u32 key = 0;
    for (const Case& c : cases)
    {
        EXPECT_EQ(xSubTitlesFindLine(a.data(), c.time, key), c.line) << c.time;
    }
    // Forward from the key found last.
    key = 2;
    EXPECT_EQ(xSubTitlesFindLine(a.data(), 4.5f, key), 2);
    EXPECT_EQ(xSubTitlesFindLine(a.data(), 1.5f, key), 0);
    EXPECT_EQ(key, 0u);
    // No lines, and a key past the lines.
    const std::vector<u8> none = Asset(2, {});
    EXPECT_EQ(xSubTitlesFindLine(none.data(), 0.0f, key), -1);
    key = 99;
    EXPECT_EQ(xSubTitlesFindLine(a.data(), 2.5f, key), 1);
}

TEST_F(SubTitlesTest, TheReadChecksTheAssetAndCopiesIt)
{
    Load();
    std::vector<u8> good = Asset(7, kThree);
    EXPECT_TRUE(xSubTitlesAssetValid(good.data(), u32(good.size())));

    auto withOffset = [&](u32 line, u32 offset) {
        std::vector<u8> b = good;
        std::memcpy(b.data() + XSUBTITLES_HEAD_SIZE + line * 12 + 8, &offset, 4);
        return b;
    };
    std::vector<u8> noNul = good;
    ASSERT_FALSE(noNul.empty());
    noNul[noNul.size() - 1] = 'x';
    std::vector<u8> tooMany = good;
    const u16 n = 200;
    std::memcpy(tooMany.data() + 8, &n, 2);
    const std::vector<u8> area = withOffset(2, u32(good.size())), huge = withOffset(1, 0xFFFFFFF0u);
    struct Case
    {
        const char* what;
        const std::vector<u8>* bytes;
        u32 size;
    } bad[] = {
        {"shorter than its head", &good, 11},
        {"lines past its end", &tooMany, u32(tooMany.size())},
        {"a text outside the string area", &area, u32(area.size())},
        {"an offset that wraps", &huge, u32(huge.size())},
        {"the last NUL missing", &noNul, u32(noNul.size())},
        {"cut inside the last text", &good, u32(good.size() - 2)},
    };
    for (const Case& c : bad)
    {
        EXPECT_FALSE(xSubTitlesAssetValid(c.bytes->data(), c.size)) << c.what;
        u32 out = 99;
        EXPECT_EQ(xSubTitlesRead(nullptr, 7, const_cast<u8*>(c.bytes->data()), c.size, &out), nullptr) << c.what;
        EXPECT_EQ(out, 0u) << c.what;
    }
    EXPECT_FALSE(xSubTitlesAssetValid(nullptr, 0));

    // A good one is copied: the package's bytes may go.
    const s32 depth = xMemPushBase();
    u32 out = 0;
    void* copy = xSubTitlesRead(nullptr, 7, good.data(), u32(good.size()), &out);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, good.data());
    EXPECT_EQ(out, good.size());
    EXPECT_EQ(std::memcmp(copy, good.data(), good.size()), 0);
    xMemPopBase(depth);
}

TEST_F(SubTitlesTest, DrawsTheDueLineInTheBottomBandOnly)
{
    Load();
    sAssets[0x51] = Asset(0x51, {{1.0f, 2.0f, "The vault is open"}, {3.0f, 4.0f, "Run"}});
    int above = 0, inside = 0;
    EXPECT_TRUE(DrawAt(0x51, 1.5f));
    Count(above, inside);
    EXPECT_GT(inside, 50);
    EXPECT_EQ(above, 0);
    // Between the lines, and after the last: nothing.
    for (f32 t : {2.5f, 4.0f, 0.5f})
    {
        EXPECT_FALSE(DrawAt(0x51, t)) << t;
        Count(above, inside);
        EXPECT_EQ(inside + above, 0) << t;
    }
    // A narrower band moves the text down.
    xSubTitlesSetSize(0.1f);
    EXPECT_TRUE(DrawAt(0x51, 3.5f));
    Count(above, inside);
    EXPECT_GT(inside, 10);
    EXPECT_EQ(above, 0);
}

TEST_F(SubTitlesTest, TheOptionIdZeroAndMissingAssets)
{
    Load();
    sAssets[0x51] = Asset(0x51, kThree);
    globals.option_subtitles = 0;
    EXPECT_FALSE(DrawAt(0x51, 1.5f));
    EXPECT_EQ(sLookups, 0) << "with the option off the asset is not looked up";
    globals.option_subtitles = 1;
    EXPECT_FALSE(DrawAt(0, 1.5f));
    EXPECT_EQ(sLookups, 0);
    EXPECT_FALSE(DrawAt(0x99, 1.5f));
    EXPECT_FALSE(DrawAt(0x99, 1.6f));
    EXPECT_TRUE(DrawAt(0x51, 1.5f));
}

TEST_F(SubTitlesTest, TwoAssetsInTurnEachRestartTheSearch)
{
    Load();
    sAssets[0x51] = Asset(0x51, kThree);
    sAssets[0x52] = Asset(0x52, {{0.0f, 10.0f, "all along"}});
    for (int i = 0; i < 3; i++)
    {
        const int before = sLookups;
        EXPECT_TRUE(DrawAt(0x51, 4.5f));
        EXPECT_TRUE(DrawAt(0x52, 4.5f));
        EXPECT_FALSE(DrawAt(0x51, 3.5f));
        EXPECT_EQ(sLookups - before, 3);
    }
    // The asset of an id replaced (another scene's) is the one used.
    sAssets[0x51] = Asset(0x51, {{3.0f, 4.0f, "other"}});
    EXPECT_TRUE(DrawAt(0x51, 3.5f));
}

TEST_F(SubTitlesTest, GlyphSizeByRegion)
{
    Load();
    struct Case
    {
        const char* code;
        f32 size;
    } cases[] = {{"jp", 30.0f}, {"kr", 25.0f}, {"us", 20.0f}, {"fr", 20.0f}};
    for (const Case& c : cases)
    {
        xSTSetLocalizationCode(c.code);
        xSubTitlesSetSize(0.5f);
        xSubTitlesInit();
        EXPECT_EQ(xSubTitlesFontWidthForTests(), c.size) << c.code;
        EXPECT_EQ(xSubTitlesFontHeightForTests(), c.size) << c.code;
        EXPECT_EQ(xSubTitlesGetSize(), 0.25f);
    }
    xSTSetLocalizationCode("us");
}
