// Animation lists, reactive genres and jaw tables from the level cooker,
// read back through the game's layouts and readers.

#include "LevelCooker.h"
#include "PlatformTest_mem.h"
#include "xJaw.h"
#include "xMemMgr.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zAnimList.h"
#include "zAssetTypes.h"
#include "zReactive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

using namespace pkgtool;

namespace
{
// Small levels written as JSON are cooked in memory, and the resulting assets are checked through
// the game's own structures and lookup functions. Cook fills the fixture's level, and Swapped then
// takes one asset out of it by name and puts it in host order, which needs the schemas that SetUp
// registers. A second test feeds in faulty sources and checks the message of the first error.
class CookAnimListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The schema registry outlives a single test, so it is emptied before registering and
        // again in TearDown.
        xPKRSchemaClear();
        zAssetRegisterSchemas();
    }
    void TearDown() override { xPKRSchemaClear(); }

    // Takes the asset objects separated by commas, without the surrounding list, which is added
    // here. On success the result is in level, where Swapped looks for it.
    bool Cook(const std::string& assets, std::vector<std::string>& errors)
    {
        return CookLevel("{\"assets\": [" + assets + "]}", "t.json", {}, level, errors);
    }
    // The cooked asset in host order (as the package reader leaves it).
    std::vector<u8> Swapped(const std::string& name)
    {
        for (const PkgAsset& a : level.pkgDesc.assets)
        {
            if (a.name == name)
            {
                // The swap works in place, so it is done on a copy; level keeps the cooked bytes
                // and a second call starts from the same data.
                std::vector<u8> b = a.data;
                EXPECT_NE(xPKRSchemaSwap(a.type, b.data(), s32(b.size())), PKRS_REFUSED) << name;
                return b;
            }
        }
        ADD_FAILURE() << "no asset " << name;
        return {};
    }
    CookedLevel level;
};

// Puts the number together byte by byte, so the result does not depend on the host's order: 12 34
// 56 78 gives 0x12345678.
u32 BE32(const u8* p)
{
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
}
} // namespace

TEST_F(CookAnimListTest, WritesWhatTheReadersRead)
{
    std::vector<std::string> errors;
    // SWAY and THUD are not assets of this level and still cook, while a model name must be one,
    // as the faults test shows with NOPE.
    ASSERT_TRUE(Cook(R"(
        {"type": "MODL", "name": "BOX"},
        {"type": "MODL", "name": "BAR", "shape": "skinned bar"},
        {"type": "ANIM", "name": "SWING"},
        {"type": "ANIM", "name": "SPIN"},
        {"type": "ALST", "name": "LIST", "ids": ["SWING", "SPIN"]},
        {"type": "RANM", "name": "GENRES", "rows": [
            {"model_static": "BOX", "model_bound": "BAR", "lod_dist": 12, "anim_idle": "SWAY",
             "sound_hit": "THUD", "move_through_radius": 2}]},
        {"type": "JAW ", "name": "JAWS", "entries": [
            {"sound": "HELLO", "samples": [0, 63, 127]}, {"sound": "BYE", "samples": [10]}]}
    )",
                     errors))
        << (errors.empty() ? "" : errors[0]);

    const std::vector<u8> list = Swapped("LIST");
    ASSERT_EQ(list.size(), sizeof(zAnimListAsset));
    zAnimListAsset a;
    std::memcpy(&a, list.data(), sizeof(a));
    EXPECT_EQ(a.ids[0], xStrHash("SWING"));
    EXPECT_EQ(a.ids[1], xStrHash("SPIN"));
    // Only two ids were listed, so the third slot is zero.
    EXPECT_EQ(a.ids[2], 0u);
    EXPECT_EQ(a.stateHashes[0], ZANIMLIST_ORDINARY);

    const std::vector<u8> genres = Swapped("GENRES");
    ASSERT_EQ(genres.size(), ZREACTIVE_HEADER_SIZE + ZREACTIVE_ROW_SIZE);
    EXPECT_EQ(zReactive_internal::RowsRead(genres.data(), u32(genres.size())), 1u);
    u32 version;
    // The header's version is read in host order, but the row fields below need BE32: the swap
    // leaves the rows big-endian.
    std::memcpy(&version, genres.data() + 8, 4);
    EXPECT_EQ(version, ZREACTIVE_VERSION);
    const u8* row = genres.data() + ZREACTIVE_HEADER_SIZE;
    EXPECT_EQ(BE32(row + 0), xStrHash("BOX"));
    EXPECT_EQ(BE32(row + 4), xStrHash("BAR"));
    EXPECT_EQ(BE32(row + 12), xStrHash("SWAY"));
    // No second idle animation was given, and a field left out is written as 0.
    EXPECT_EQ(BE32(row + 16), 0u);
    EXPECT_EQ(BE32(row + 32), xStrHash("THUD"));
    const u32 lod = BE32(row + 8);
    f32 lodDist;
    // The bits are put in order as an integer first and then copied into a float, because a cast
    // would convert the value instead.
    std::memcpy(&lodDist, &lod, 4);
    EXPECT_EQ(lodDist, 12.0f);

    const std::vector<u8> jaws = Swapped("JAWS");
    // The results point into jaws, which must stay alive while they are used.
    const xJawData* hello = xJawData::FindIn(jaws.data(), u32(jaws.size()), xStrHash("HELLO"));
    const xJawData* bye = xJawData::FindIn(jaws.data(), u32(jaws.size()), xStrHash("BYE"));
    ASSERT_NE(hello, nullptr);
    ASSERT_NE(bye, nullptr);
    EXPECT_EQ(hello->NumSamples(), 3u);
    EXPECT_EQ(bye->NumSamples(), 1u);
    f32 open = 0.0f;
    // Index 2 is the last of 0, 63, 127, and 127 reads as fully open, 1.0.
    EXPECT_EQ(hello->GetIndex(2, open), 1u);
    EXPECT_FLOAT_EQ(open, 1.0f);
}

TEST_F(CookAnimListTest, FaultsNameTheField)
{
    // Each source has one fault, and 256 is the first value too large for a byte. The text to find
    // is only a part of the message, so the rest of the wording may change.
    struct Case
    {
        const char* asset;
        const char* fault;
    } cases[] = {
        {R"({"type": "JAW ", "name": "J", "entries": [{"sound": "S", "samples": [256]}]})", "samples are bytes"},
        {R"({"type": "JAW ", "name": "J", "entries": [{"samples": [1]}]})", "sound"},
        {R"({"type": "RANM", "name": "R", "rows": [{"model_static": "NOPE"}]})", "rows[0].model_static"},
        {R"({"type": "ALST", "name": "L", "ids": ["NOPE"]})", "\"NOPE\" is not an asset"},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> errors;
        EXPECT_FALSE(Cook(c.asset, errors)) << c.asset;
        // An assertion, because errors[0] is read next.
        ASSERT_FALSE(errors.empty()) << c.asset;
        EXPECT_NE(errors[0].find(c.fault), std::string::npos) << errors[0];
    }
}
