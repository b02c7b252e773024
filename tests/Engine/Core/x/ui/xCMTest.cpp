// The credits roll: the cooker's rolls scrambled and plain, the hunks'
// windows, heights and fades, the stick's speed, the clock's end, damaged
// rolls walked safely, and the destination rectangle on screen.

#include "CookCredits.h"
#include "PrintCapture.h"
#include "TextFixture.h"
#include "xCM.h"
#include "xPad.h"
#include "zUI.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using json = nlohmann::json;

// A roll of one section: in at height 1, out at 0, fades over the first
// and last fifth; a centred hunk from 2 s to 6 s and a two-column one.
json Source(bool scrambled)
{
    // The two time windows overlap from 5 s to 6 s, so a look at 5.5 s finds both hunks. At 10 s,
    // still inside the total time, both windows are over and no hunk is left to draw.
    return json::parse(R"({
        "totalTime": 10, "scrambled": )" +
                       std::string(scrambled ? "true" : "false") + R"(,
        "sections": [{"in": [0.5, 1.0], "out": [0.5, 0.0], "fin": [0, 0.2], "fout": [0.8, 1.0],
                      "presets": [{"align": 0, "boxes": [{"font": 2, "charSize": [32, 40], "box": [1.0, 0.2]}]},
                                  {"align": 3, "innerspace": 0.1,
                                   "boxes": [{"box": [0.3, 0.1]}, {"box": [0.3, 0.1]}]}],
                      "hunks": [{"preset": 0, "t0": 2, "t1": 6, "text1": "WRITTEN BY"},
                                {"preset": 1, "t0": 5, "t1": 9, "text1": "MUSIC", "text2": "THE BAND"}]}]})");
}

// Cooks with an empty second argument, as these rolls use no pictures. The check on the error is
// not fatal: a failed cook is reported with its field, and the bytes are still handed back.
std::vector<u8> Cook(const json& src)
{
    std::string field, error;
    std::vector<u8> out = pkgtool::CookCredits(src, {}, field, error);
    EXPECT_EQ(error, "") << field;
    return out;
}

// A view into the vector's own bytes, not a copy. It holds only while the vector lives and is not
// resized, and whatever xCMstart or xCMrepair changes in the roll shows up in the vector.
xCreditsData* Data(std::vector<u8>& b)
{
    return reinterpret_cast<xCreditsData*>(b.data());
}

// Puts the word together from single bytes, highest first, so the result does not depend on the
// byte order of the machine running the test. The bytes 00 00 01 02 give 258. There is no range
// check: the caller keeps at + 3 inside the roll.
u32 Get32(const std::vector<u8>& b, size_t at)
{
    return (u32(b[at]) << 24) | (u32(b[at + 1]) << 16) | (u32(b[at + 2]) << 8) | u32(b[at + 3]);
}
void Set32(std::vector<u8>& b, size_t at, u32 v)
{
    for (int i = 0; i < 4; i++)
    {
        // The shifts run 24, 16, 8, 0, so the highest byte lands first, matching Get32.
        b[at + i] = u8(v >> (24 - 8 * i));
    }
}
void SetF(std::vector<u8>& b, size_t at, f32 f)
{
    // Stores the bit pattern of the float, not its rounded value, so NaN and infinity can be
    // planted in the same way as ordinary numbers.
    Set32(b, at, std::bit_cast<u32>(f));
}

// Byte offsets in the roll of Source(): its section, presets and hunks.
constexpr size_t kSection = 24;
// 24 bytes of header, 56 of section head and two presets of 76 bytes put the first hunk at byte
// 232. The sum holds only for a first section with exactly two presets.
constexpr size_t kFirstHunk = kSection + 56 + 2 * 76;

std::vector<xCMplacement> Visible(f32 t, std::vector<u8>& b)
{
    xCMplacement p[8];
    const u32 n = xCMvisible(t, Data(b), u32(b.size()), p, 8);
    // xCMvisible returns how many hunks are visible, even when that is more than it had room to
    // write, so the count is capped at the array's 8 before copying.
    return std::vector<xCMplacement>(p, p + (n < 8 ? n : 8));
}

class CreditsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The running roll, the destination, the pausing controller and the stick are all global,
        // so each test begins by putting them back to a known state.
        xCMstop();
        xCMsetDest(0.0f, 0.0f, 1.0f, 1.0f);
        zUISetPadPortInitiatedPause(-1);
        mPad[0].analog1 = {0, 0};
    }
    void TearDown() override
    {
        // The rolls are vectors local to the test bodies and are already destroyed here. Stopping
        // makes sure that no later test starts with one of them still running.
        xCMstop();
        zUISetPadPortInitiatedPause(-1);
        mPad[0].analog1 = {0, 0};
    }
};

TEST_F(CreditsTest, AScrambledRollStartsAsItsPlainTwinAndDrawsTheSame)
{
    std::vector<u8> plain = Cook(Source(false));
    std::vector<u8> scrambled = Cook(Source(true));
    ASSERT_EQ(plain.size(), scrambled.size());
    // The word at byte 12 holds the state flags. Only the bytes from 24 on, past the header, are
    // expected to differ from the plain roll.
    EXPECT_EQ(Get32(scrambled, 12), k_XCM_STATE_OFFSETS | k_XCM_STATE_SCRAMBLED);
    EXPECT_NE(std::vector<u8>(plain.begin() + 24, plain.end()),
              std::vector<u8>(scrambled.begin() + 24, scrambled.end()));
    // Nothing of a scrambled roll is drawn before it starts.
    EXPECT_EQ(xCMvisible(3.0f, Data(scrambled), u32(scrambled.size()), nullptr, 0), 0u);

    // Starting unscrambles the roll in place and clears the scrambled flag. The comparison with
    // the plain twin begins at byte 16, after the state word, which is checked on its own.
    xCMstart(Data(scrambled), u32(scrambled.size()), 0.0f, nullptr);
    ASSERT_TRUE(xCMisRunning());
    EXPECT_EQ(xCMtime(), 0.0f);
    EXPECT_EQ(Get32(scrambled, 12), k_XCM_STATE_OFFSETS);
    EXPECT_EQ(std::vector<u8>(plain.begin() + 16, plain.end()),
              std::vector<u8>(scrambled.begin() + 16, scrambled.end()));
    // Started again, the unscrambled roll stays as it is.
    xCMstart(Data(scrambled), u32(scrambled.size()), 0.0f, nullptr);
    // The cleared flag matters here: unscrambling plain bytes a second time would spoil them.
    EXPECT_EQ(std::vector<u8>(plain.begin() + 16, plain.end()),
              std::vector<u8>(scrambled.begin() + 16, scrambled.end()));
    // 5.5 s lies in both windows, 2 to 6 and 5 to 9. The plain roll was never started, which shows
    // that a roll without the scrambled flag can be walked as cooked.
    const std::vector<xCMplacement> a = Visible(5.5f, plain), b = Visible(5.5f, scrambled);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(std::string(b[0].text1, b[0].text1Size), "WRITTEN BY");
    EXPECT_EQ(std::string(b[1].text1, b[1].text1Size), "MUSIC");
    EXPECT_EQ(std::string(b[1].text2, b[1].text2Size), "THE BAND");
    EXPECT_EQ(a[0].y, b[0].y);
    EXPECT_EQ(a[1].fade, b[1].fade);
}

TEST_F(CreditsTest, AHunkShowsFromT0ToT1ScrollingFromInToOutFadingOverItsEnds)
{
    std::vector<u8> b = Cook(Source(false));
    // With u = (t - 2) / 4, the height is 1 - u and the fade rises over the first fifth and falls
    // over the last. At 2.4 s u is 0.1, giving height 0.9 and fade 0.1 / 0.2 = 0.5; at 5.6 s u is
    // 0.9, giving 0.1 and again 0.5. Both ends of the window count as visible, with fade 0.
    struct Row
    {
        f32 t;
        bool visible;
        f32 y, fade;
    } rows[] = {
        {1.99f, false, 0, 0},     {2.0f, true, 1.0f, 0.0f}, {2.4f, true, 0.9f, 0.5f},
        {2.8f, true, 0.8f, 1.0f}, {4.0f, true, 0.5f, 1.0f}, {5.2f, true, 0.2f, 1.0f},
        {5.6f, true, 0.1f, 0.5f}, {6.0f, true, 0.0f, 0.0f}, {6.01f, false, 0, 0},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.t);
        xCMplacement p[2];
        const u32 n = xCMvisible(r.t, Data(b), u32(b.size()), p, 2);
        // From 5 s on the second hunk is visible too, and at 6.01 s it is the only one, so a count
        // above zero is not enough. The placement's hunk is a byte offset in the roll, which tells
        // the two apart.
        const bool first = n > 0 && p[0].hunk == kFirstHunk;
        ASSERT_EQ(first, r.visible);
        if (first)
        {
            EXPECT_NEAR(p[0].y, r.y, 1e-5f);
            EXPECT_NEAR(p[0].fade, r.fade, 1e-4f);
        }
    }
    // The roll answers whether its clock is inside its time.
    EXPECT_TRUE(xCMrender(10.0f, Data(b), u32(b.size())));
    // The end itself still counts as inside: 10.0 of 10 seconds answers true, 10.5 and -0.5 answer
    // false.
    EXPECT_FALSE(xCMrender(10.5f, Data(b), u32(b.size())));
    EXPECT_FALSE(xCMrender(-0.5f, Data(b), u32(b.size())));
}

#ifdef X_DEBUG
// The development dump reads every record at its own offsets: what it
// prints is what the cooker wrote, once, at the next render.
TEST_F(CreditsTest, TheDumpPrintsEveryRecordOnceAsCooked)
{
    std::vector<u8> b = Cook(Source(false));
    xCMdumpNext();
    // At 10 s neither hunk is in its window, so this render has no text to draw and only the dump
    // is of interest.
    const std::string out = CapturePrinted([&] { xCMrender(10.0f, Data(b), u32(b.size())); });
    for (const char* line :
         {"header magic: 0xBEEEEEEF\n", "header total_time: 10.000000\n", "credits in: 0.500000 1.000000\n",
          "credits out: 0.500000 0.000000\n", "credits fin: 0.000000 0.200000\n", "credits fout: 0.800000 1.000000\n",
          "credits num_presets: 2\n", "preset align: CM_ALIGN_CENTER\n", "preset align: CM_ALIGN_INNER\n",
          "preset innerspace: 0.100000\n", "textbox font: 2\n", "textbox char_size: 32.000000 40.000000\n",
          "textbox box: 1.000000 0.200000\n", "textbox box: 0.300000 0.100000\n", "hunk preset: 1\n",
          "hunk t0: 5.000000\n", "hunk t1: 9.000000\n"})
    {
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    }
    // The first and the last match being the same place means the header was printed once. The
    // loop above has already made sure that it was printed at all.
    EXPECT_EQ(out.find("header magic"), out.rfind("header magic")) << out;
    // Counts the hunk records by searching on from one character past the previous match.
    const u32 hunks = [&] {
        u32 n = 0;
        for (size_t at = out.find("hunk hunk_size:"); at != std::string::npos; at = out.find("hunk hunk_size:", at + 1))
        {
            n++;
        }
        return n;
    }();
    EXPECT_EQ(hunks, 2u) << out;
    // The request is used up by the first render, so the same call now prints no header.
    const std::string again = CapturePrinted([&] { xCMrender(10.0f, Data(b), u32(b.size())); });
    EXPECT_EQ(again.find("header magic"), std::string::npos) << again;
}
#endif

TEST_F(CreditsTest, TheStickSlowsTheClockToAStopOrRunsItNearlyThreeTimesAsFast)
{
    // Below the middle the factor is 1 + v / 128, so -64 gives 0.5 and -128 stops the clock. Above
    // it the slope doubles: 127 gives 1 + 254 / 128, about 2.98.
    EXPECT_EQ(xCMspeedFactor(-128), 0.0f);
    EXPECT_EQ(xCMspeedFactor(-64), 0.5f);
    EXPECT_EQ(xCMspeedFactor(0), 1.0f);
    EXPECT_NEAR(xCMspeedFactor(127), 1.0f + 2.0f * 127.0f / 128.0f, 1e-6f);

    std::vector<u8> b = Cook(Source(false));
    xCMstart(Data(b), u32(b.size()), 0.0f, nullptr);
    // No controller steers: the roll keeps its own pace.
    xCMupdate(1.0f);
    EXPECT_FLOAT_EQ(xCMtime(), 1.0f);
    zUISetPadPortInitiatedPause(0);
    mPad[0].analog1.y = 127; // fully down
    // The stick held fully down for a whole second must leave the clock exactly where it was.
    xCMupdate(1.0f);
    EXPECT_FLOAT_EQ(xCMtime(), 1.0f);
    mPad[0].analog1.y = -127; // fully up
    xCMupdate(1.0f);
    // The stick's y is negative upwards while the speed factor grows with positive values, so -127
    // here runs at the factor of 127: 1.0 + 2.984 is about 3.98 s.
    EXPECT_NEAR(xCMtime(), 1.0f + xCMspeedFactor(127), 1e-5f);
    EXPECT_GT(xCMtime(), 3.9f);
    // Past the total time the roll stops.
    mPad[0].analog1.y = 0;
    // With the stick centred the pace is 1 again: 3.98 + 5 is 8.98, still below the total of 10,
    // and 2 more seconds pass it.
    xCMupdate(5.0f);
    EXPECT_TRUE(xCMisRunning());
    xCMupdate(2.0f);
    EXPECT_FALSE(xCMisRunning());
    EXPECT_EQ(xCMtime(), k_XCM_IDLE_TIME);
    // A roll still running when its scene goes is dropped with it.
    xCMstart(Data(b), u32(b.size()), 0.0f, nullptr);
    xCMsceneExit();
    EXPECT_FALSE(xCMisRunning());
    // An update with no roll running must not move the clock away from its idle value.
    xCMupdate(1.0f);
    EXPECT_EQ(xCMtime(), k_XCM_IDLE_TIME);
}

TEST_F(CreditsTest, ABadRollIsRefusedBeforeItStarts)
{
    std::vector<u8> good = Cook(Source(false));
    // A size of 0 stands for the whole buffer. The last row writes the right magic over itself, so
    // that only the size of 20, below the 24-byte header, is wrong.
    struct Row
    {
        const char* what;
        size_t at;
        u32 value;
        size_t size;
    } rows[] = {
        {"wrong magic", 0, 0xBEEEEEEE, 0},
        {"total size past the asset", 20, 1u << 20, 0},
        {"total size below the header", 20, 8, 0},
        {"shorter than the header", 0, k_XCM_MAGIC, 20},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        std::vector<u8> b = good;
        Set32(b, r.at, r.value);
        const u32 size = r.size != 0 ? u32(r.size) : u32(b.size());
        // xCMcheck answers null for a good roll and something else for a refused one. Start and
        // render are tried as well, since both have to refuse the roll by themselves.
        EXPECT_NE(xCMcheck(b.data(), size), nullptr);
        xCMstart(Data(b), size, 0.0f, nullptr);
        EXPECT_FALSE(xCMisRunning());
        EXPECT_FALSE(xCMrender(1.0f, Data(b), size));
    }
    xCMstart(nullptr, 0, 0.0f, nullptr);
    EXPECT_FALSE(xCMisRunning());
    // A roll shorter than an asset id, in a buffer of its own size: the
    // refusal reads no name past it.
    std::vector<u8> tiny(good.begin(), good.begin() + 3);
    xCMstart(Data(tiny), u32(tiny.size()), 0.0f, nullptr);
    EXPECT_FALSE(xCMisRunning());
    // The undamaged roll passes, so the refusals above come from the changed words and sizes
    // alone.
    EXPECT_EQ(xCMcheck(good.data(), u32(good.size())), nullptr);
}

TEST_F(CreditsTest, DamagedSectionsAndHunksAreSkippedNeverReadPast)
{
    const std::vector<u8> good = Cook(Source(false));
    // A hunk begins with its own size in bytes, which is also the step to the next hunk.
    const size_t second = kFirstHunk + Get32(good, kFirstHunk);
    // Each row overwrites one word. A hunk with an unusable size ends the walk of its section, as
    // the next one cannot be found, while one with a bad preset or window is skipped alone. The
    // preset count 0x40000000 times 76 bytes is a multiple of 2^32, so a 32-bit product would wrap
    // to 0 and seem to fit. A text outside the asset does not make its hunk bad.
    struct Row
    {
        const char* what;
        size_t at;
        u32 value;
        u32 visible; // hunks visible at 5.5 s
        u32 bad;
    } rows[] = {
        {"as cooked", 0, k_XCM_MAGIC, 2, 0},
        {"a hunk of size 0", kFirstHunk, 0, 0, 1},
        {"a hunk of 23 bytes", kFirstHunk, 23, 0, 1},
        {"a hunk past its section", second, 1u << 30, 1, 1},
        {"a preset out of range", kFirstHunk + 4, 2, 1, 1},
        {"a preset index near 2^32", kFirstHunk + 4, 0xFFFFFFFF, 1, 1},
        {"an empty time window", kFirstHunk + 12, std::bit_cast<u32>(2.0f), 1, 1},
        {"a bad alignment", kSection + 56 + 2, 0x00050000, 1, 1},
        {"a section past the asset", kSection, 1u << 30, 0, 1},
        {"a section shorter than its head", kSection, 12, 0, 1},
        {"more presets than the section holds", kSection + 52, 0x40000000, 0, 1},
        {"a text outside the asset", kFirstHunk + 16, 1u << 20, 2, 0},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        std::vector<u8> b = good;
        Set32(b, r.at, r.value);
        // With a null array and room for 0, xCMvisible only counts.
        EXPECT_EQ(xCMvisible(5.5f, Data(b), u32(b.size()), nullptr, 0), r.visible);
        EXPECT_EQ(xCMbadCount(Data(b), u32(b.size())), r.bad);
    }
    // A text that runs to the end of the asset without its NUL ends there.
    std::vector<u8> b = good;
    // Points the first text at the last two bytes of the roll, so only the roll's size can end it.
    Set32(b, kFirstHunk + 16, u32(b.size() - 2));
    b[b.size() - 1] = 'Z';
    b[b.size() - 2] = 'Y';
    xCMplacement p[2];
    ASSERT_EQ(xCMvisible(5.5f, Data(b), u32(b.size()), p, 2), 2u);
    EXPECT_EQ(std::string(p[0].text1, p[0].text1Size), "YZ");
    // The placement points into the roll itself, so it must not be used after the roll's bytes are
    // gone.
    EXPECT_EQ(p[0].text1, reinterpret_cast<const char*>(b.data() + b.size() - 2));
}

TEST_F(CreditsTest, FadeWindowsWithoutWidthSwitchAtOnce)
{
    std::vector<u8> b = Cook(Source(false));
    // The windows are patched after cooking because the cooker refuses them. With both ends equal,
    // a fade worked out as distance over width would divide by zero.
    SetF(b, kSection + 36, 0.3f); // fin (0.3, 0.3)
    SetF(b, kSection + 40, 0.3f);
    SetF(b, kSection + 44, 0.7f); // fout (0.7, 0.7)
    SetF(b, kSection + 48, 0.7f);
    for (const auto& [u, fade] :
         std::vector<std::pair<f32, f32>>{{0.29f, 0}, {0.31f, 1}, {0.5f, 1}, {0.69f, 1}, {0.71f, 0}})
    {
        SCOPED_TRACE(u);
        xCMplacement p[2];
        // Turns the share u of the hunk's 2 to 6 s window back into a time: 0.29 becomes 3.16 s.
        ASSERT_GE(xCMvisible(2.0f + 4.0f * u, Data(b), u32(b.size()), p, 2), 1u);
        EXPECT_EQ(p[0].fade, fade);
    }
}

TEST(CreditsCook, TheCookerRefusesWhatTheRollWouldSkip)
{
    // The path says which value of a good source to replace, and the field is the place the cooker
    // must name. For the fade window it names the section only. The new t1 of 2 equals t0, which
    // leaves no time to show the hunk.
    struct Row
    {
        const char* what;
        const char* path;
        json value;
        const char* field;
    } rows[] = {
        {"a preset the section lacks", "/sections/0/hunks/0/preset", 7, "sections[0].hunks[0].preset"},
        {"an empty time window", "/sections/0/hunks/0/t1", 2, "sections[0].hunks[0].t1"},
        {"an empty fade window", "/sections/0/fin", json::array({0.2, 0.2}), "sections[0]"},
        {"a picture of no listed texture", "/sections/0/presets/0/align", 4, "sections[0].presets[0].texture"},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        json src = Source(false);
        src[json::json_pointer(r.path)] = r.value;
        std::string field, error;
        pkgtool::CookCredits(src, {}, field, error);
        EXPECT_NE(error, "");
        EXPECT_EQ(field, r.field);
    }
}

class CreditsDrawTest : public TextTest
{
protected:
    void TearDown() override
    {
        // The destination is global and would otherwise carry over into later tests.
        xCMsetDest(0.0f, 0.0f, 1.0f, 1.0f);
        TextTest::TearDown();
    }
    // Covered pixels inside and outside the middle quarter of the screen.
    void Count(u32& inside, u32& outside)
    {
        // Half the width and half the height, 320 by 240 starting at (160, 120), is a quarter of
        // the 640 by 480 area. What lies outside is the total less that part.
        const u32 all = PlatformTest_GXCountCovered(0, 0, 640, 480, 0xFF000000);
        inside = PlatformTest_GXCountCovered(160, 120, 320, 240, 0xFF000000);
        outside = all - inside;
    }
};

TEST_F(CreditsDrawTest, TheDestinationPutsTheWholeRollInTheMiddleQuarter)
{
    Load();
    // Equal in and out heights keep the hunk still at 0.4, and the long line of wide letters has
    // to reach beyond the middle quarter when the whole screen is used.
    json src = Source(false);
    src["sections"][0]["in"] = json::array({0.5, 0.4});
    src["sections"][0]["out"] = json::array({0.5, 0.4});
    src["sections"][0]["hunks"][0]["text1"] = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    std::vector<u8> b = Cook(src);
    u32 inside = 0, outside = 0;
    Clear();
    Draw([&] { EXPECT_TRUE(xCMrender(4.0f, Data(b), u32(b.size()))); });
    Count(inside, outside);
    EXPECT_GT(inside, 0u);
    // Without pixels outside at full size, finding none after the destination shrinks would prove
    // nothing.
    EXPECT_GT(outside, 0u);

    // 0.25 and 0.5 of 640 by 480 give the same rectangle that Count takes as the inside.
    xCMsetDest(0.25f, 0.25f, 0.5f, 0.5f);
    Clear();
    Draw([&] { xCMrender(4.0f, Data(b), u32(b.size())); });
    Count(inside, outside);
    EXPECT_GT(inside, 0u);
    EXPECT_EQ(outside, 0u);

    // Faded out entirely, the hunk draws nothing.
    Clear();
    // 2.0 s is the hunk's t0, where it counts as visible but its fade is 0.
    Draw([&] { xCMrender(2.0f, Data(b), u32(b.size())); });
    Count(inside, outside);
    EXPECT_EQ(inside + outside, 0u);
}
} // namespace

// Damaged values of a roll the walk takes: said when the roll starts, with
// numbers that are not numbers drawn as 0 and unknown state flags cleared.
TEST_F(CreditsTest, DamagedValuesAreSaidWhenTheRollStarts)
{
    const std::vector<u8> good = Cook(Source(false));
    const f32 nan = std::nanf("");
    // The presets start at bytes 80 and 156. Within a preset the rows below reach its two boxes at
    // 12 and 44.
    const size_t preset0 = kSection + 56, preset1 = preset0 + 76;
    // The expected damage lists numbers, texts, fonts and flags in that order. Infinity counts as
    // a bad number just as NaN does.
    struct Row
    {
        const char* what;
        size_t at;
        u32 value;
        xCMdamage damage;
    } rows[] = {
        {"total time NaN", 16, std::bit_cast<u32>(nan), {1, 0, 0, 0}},
        {"a section's in height infinite", kSection + 16, std::bit_cast<u32>(INFINITY), {1, 0, 0, 0}},
        {"a fade window's end NaN", kSection + 48, std::bit_cast<u32>(nan), {1, 0, 0, 0}},
        {"an inner space NaN", preset1 + 8, std::bit_cast<u32>(nan), {1, 0, 0, 0}},
        {"a character size NaN", preset0 + 12 + 8, std::bit_cast<u32>(nan), {1, 0, 0, 0}},
        {"a box width infinite", preset1 + 44 + 24, std::bit_cast<u32>(-INFINITY), {1, 0, 0, 0}},
        {"font 9", preset0 + 12, 9, {0, 0, 1, 0}},
        {"the first text outside the roll", kFirstHunk + 16, 1u << 20, {0, 1, 0, 0}},
        {"a state flag of no meaning", 12, 0x10, {0, 0, 0, 1}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        std::vector<u8> b = good;
        Set32(b, r.at, r.value);
        const std::string out = CapturePrinted([&] { xCMstart(Data(b), u32(b.size()), 0.0f, nullptr); });
        // Unlike a wrong magic or size, these faults do not keep the roll from starting.
        EXPECT_TRUE(xCMisRunning());
        xCMstop();
        EXPECT_NE(out.find("xCMstart: credits '' are damaged: " + std::to_string(r.damage.numbers) +
                           " numbers that are not numbers (drawn as 0), " + std::to_string(r.damage.texts) +
                           " texts outside the roll and " + std::to_string(r.damage.fonts) +
                           " fonts that do not exist (not drawn), " + std::to_string(r.damage.flags) +
                           " unknown state flags (cleared)"),
                  std::string::npos)
            << out;
        // Repaired in place: a second look finds only what cannot be mended.
        const xCMdamage again = xCMrepair(Data(b), u32(b.size()));
        // Numbers and flags were mended by the start, so none are left to count. Texts and fonts
        // stay as they were and are found again.
        EXPECT_EQ(again.numbers, 0u);
        EXPECT_EQ(again.flags, 0u);
        EXPECT_EQ(again.texts, r.damage.texts);
        EXPECT_EQ(again.fonts, r.damage.fonts);
        if (r.damage.numbers)
        {
            // The bad number has become 0 in the roll's own bytes, not just in what is drawn.
            EXPECT_EQ(Get32(b, r.at), 0u);
        }
    }
    // An undamaged roll must start without the message, or the message would say nothing.
    std::vector<u8> b = good;
    const std::string quiet = CapturePrinted([&] { xCMstart(Data(b), u32(b.size()), 0.0f, nullptr); });
    EXPECT_EQ(quiet.find("damaged"), std::string::npos) << quiet;
}
