// Subtitles from the level cooker: the lines and their texts read back
// through the game's layout, the read's check and the line search; sources
// the writer refuses.

#include "LevelCooker.h"
#include "xString.h"
#include "xSubTitles.h"
#include "xpkrschema.h"
#include "zAssetTypes.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace pkgtool;

namespace
{
class CookSubtitlesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xPKRSchemaClear();
        zAssetRegisterSchemas();
    }
    void TearDown() override { xPKRSchemaClear(); }

    // Cooks into the fixture's level, so a test passes only the asset objects and a place for the
    // errors.
    bool Cook(const std::string& assets, std::vector<std::string>& errors)
    {
        return CookLevel("{\"assets\": [" + assets + "]}", "t.json", {}, level, errors);
    }
    CookedLevel level;
};
} // namespace

TEST_F(CookSubtitlesTest, WritesTimedLinesThenTheirTexts)
{
    std::vector<std::string> errors;
    // The lines are chosen for the search at the end: the second starts at 1.0, exactly when the
    // first stops, and nothing is shown between 2.5 and 3.0. The last text is empty, which is
    // allowed as long as the field is present.
    ASSERT_TRUE(Cook(R"({"type": "SUBT", "name": "T SUBT", "lines": [
        {"start": 0.5, "stop": 1.0, "text": "first"}, {"start": 1.0, "stop": 2.5, "text": "{color=FF0000FF}second"},
        {"start": 3.0, "stop": 4.0, "text": ""}]})",
                     errors))
        << (errors.empty() ? "" : errors[0]);
    const PkgAsset* a = nullptr;
    for (const PkgAsset& x : level.pkgDesc.assets)
    {
        a = x.name == "T SUBT" ? &x : a;
    }
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->type, xFourCC("SUBT"));
    EXPECT_TRUE(a->infoflags & READ_TRANSFORM);
    std::vector<u8> b = a->data;
    EXPECT_EQ(b.size() % 4, 0u);
    // Read before the swap, while the 16-bit count is still big-endian: the high byte is at 10 and
    // the low byte at 11. It covers the whole asset, including the padding to a multiple of four.
    EXPECT_EQ(u32(b[10]) << 8 | b[11], b.size()) << "the byte count";
    ASSERT_EQ(xPKRSchemaSwap(a->type, b.data(), s32(b.size())), PKRS_SWAPPED);
    // The check, the copies and the search below all work on host-order data, so they come after
    // the swap.
    ASSERT_TRUE(xSubTitlesAssetValid(b.data(), u32(b.size())));
    u32 id = 0;
    std::memcpy(&id, b.data(), 4);
    EXPECT_EQ(id, xStrHash("T SUBT"));
    u16 n = 0;
    std::memcpy(&n, b.data() + 8, 2);
    ASSERT_EQ(n, 3);
    // The texts start after the head and the three 12-byte lines. Each uStringOffset counts from
    // this point, not from the start of the asset.
    const char* strings = reinterpret_cast<const char*>(b.data()) + XSUBTITLES_HEAD_SIZE + 3 * 12;
    const char* texts[] = {"first", "{color=FF0000FF}second", ""};
    const f32 starts[] = {0.5f, 1.0f, 3.0f}, stops[] = {1.0f, 2.5f, 4.0f};
    for (u32 i = 0; i < 3; i++)
    {
        xSubtitleLine l;
        std::memcpy(&l, b.data() + XSUBTITLES_HEAD_SIZE + i * 12, 12);
        // Exact comparison works here because times such as 0.5 and 2.5 have exact binary values.
        EXPECT_EQ(l.fStartTime, starts[i]);
        EXPECT_EQ(l.fStopTime, stops[i]);
        EXPECT_STREQ(strings + l.uStringOffset, texts[i]);
    }
    u32 key = 0;
    // At 1.0 the first line has ended and the second has begun, so the result is index 1: a line's
    // stop time is not part of it. At 2.7 no line is running and the result is -1.
    EXPECT_EQ(xSubTitlesFindLine(b.data(), 1.0f, key), 1);
    EXPECT_EQ(xSubTitlesFindLine(b.data(), 2.7f, key), -1);
}

TEST_F(CookSubtitlesTest, RefusesLinesOutOfOrderOrWithoutTimes)
{
    // In order: a second line starting at 1 after one starting at 2, a line that stops when it
    // starts, a line without a stop, a line without a text, and an asset without lines.
    const char* bad[] = {
        R"({"type": "SUBT", "name": "T", "lines": [{"start": 2, "stop": 3, "text": "a"}, {"start": 1, "stop": 4, "text": "b"}]})",
        R"({"type": "SUBT", "name": "T", "lines": [{"start": 2, "stop": 2, "text": "a"}]})",
        R"({"type": "SUBT", "name": "T", "lines": [{"start": 2, "text": "a"}]})",
        R"({"type": "SUBT", "name": "T", "lines": [{"start": 1, "stop": 2}]})",
        R"({"type": "SUBT", "name": "T"})",
    };
    for (const char* src : bad)
    {
        std::vector<std::string> errors;
        EXPECT_FALSE(Cook(src, errors)) << src;
        EXPECT_FALSE(errors.empty()) << src;
    }
}
