// Conversations ("audio:conversation") from the level cooker: the head,
// the dialogue group's id and the links, exactly as the loader wants them.

#include "LevelCooker.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zAssetTypes.h"
#include "zConversation.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace pkgtool;

// Cooks one conversation and one set of one-liners from JSON and checks the bytes that reach the
// package. Each test registers the schemas itself, picks its asset out of the package by name,
// checks the exact size, swaps a copy and only then reads fields. The size check has to come
// first, because the copies into structs and words take a fixed number of bytes. Both tests end
// with sources the cooker has to refuse, and clear the schemas again.
TEST(CookConversation, TheGroupThenTheLinks)
{
    xPKRSchemaClear();
    zAssetRegisterSchemas();
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(CookLevel(R"({"assets": [
        {"type": "SNDI", "name": "T SOUNDS", "sounds": [{"name": "T VOICE", "sound": "tone:440:100"}]},
        {"type": "SGRP", "name": "T VOICE GROUP", "category": 3, "sounds": [{"sound": "T VOICE"}]},
        {"type": "audio:conversation", "name": "T TALK", "soundGroupID": "T VOICE GROUP",
         "links": [{"srcEvent": "Play", "dstEvent": "Stop", "dstAssetID": "T TALK"}]}]})",
                          "t.json", {}, level, errors))
        << (errors.empty() ? "" : errors[0]);
    const PkgAsset* a = nullptr;
    for (const PkgAsset& x : level.pkgDesc.assets)
    {
        // Keeps the pointer it has unless the name matches, so a missing asset leaves it null for
        // the check below.
        a = x.name == "T TALK" ? &x : a;
    }
    ASSERT_NE(a, nullptr);
    // 20 bytes of head, the group's id included, and one link of 32.
    ASSERT_EQ(a->data.size(), 20u + 32u);
    std::vector<u8> b = a->data;
    ASSERT_EQ(xPKRSchemaSwap(a->type, b.data(), s32(b.size())), PKRS_SWAPPED);
    zConversationAsset h;
    std::memcpy(&h, b.data(), sizeof(h));
    EXPECT_EQ(h.head.type, xStrHash("audio:conversation"));
    EXPECT_EQ(h.head.version, 1);
    EXPECT_EQ(h.head.base.linkCount, 1);
    EXPECT_EQ(h.soundGroupID, xStrHash("T VOICE GROUP"));

    errors.clear();
    // This source gives no soundGroupID and the cook has to fail.
    EXPECT_FALSE(
        CookLevel(R"({"assets": [{"type": "audio:conversation", "name": "T TALK"}]})", "t.json", {}, level, errors));
    xPKRSchemaClear();
}

TEST(CookConversation, OneLinersAreACountThenTheirRecords)
{
    xPKRSchemaClear();
    zAssetRegisterSchemas();
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(CookLevel(R"({"assets": [
        {"type": "SNDI", "name": "T SOUNDS", "sounds": [{"name": "T VOICE", "sound": "tone:440:100"}]},
        {"type": "SGRP", "name": "T REMARK", "category": 3, "sounds": [{"sound": "T VOICE"}]},
        {"type": "ONEL", "name": "T ONEL", "lines": [
           {"type": 10, "soundGroup": "T REMARK", "cycleTime": 4.5, "flags": 16},
           {"type": 27, "soundGroup": "T REMARK"}]}]})",
                          "t.json", {}, level, errors))
        << (errors.empty() ? "" : errors[0]);
    const PkgAsset* a = nullptr;
    for (const PkgAsset& x : level.pkgDesc.assets)
    {
        a = x.name == "T ONEL" ? &x : a;
    }
    ASSERT_NE(a, nullptr);
    // A count of 4 bytes and two records of 16 make 36, which is exactly the nine words copied
    // below.
    ASSERT_EQ(a->data.size(), 4u + 2 * 16u);
    std::vector<u8> b = a->data;
    ASSERT_EQ(xPKRSchemaSwap(a->type, b.data(), s32(b.size())), PKRS_SWAPPED);
    u32 w[9];
    std::memcpy(w, b.data(), sizeof(w));
    // Word 0 is the count, words 1 to 4 are the first record, and word 5 opens the second with its
    // type.
    EXPECT_EQ(w[0], 2u);
    EXPECT_EQ(w[1], 10u);
    EXPECT_EQ(w[2], xStrHash("T REMARK"));
    f32 cycle;
    // The cycle time is a float held in an integer word, so its bits are copied, not its value
    // converted.
    std::memcpy(&cycle, &w[3], 4);
    EXPECT_EQ(cycle, 4.5f);
    EXPECT_EQ(w[4], 16u);
    EXPECT_EQ(w[5], 27u);

    // Type 28 is one above the 27 that cooked a moment ago; the second source's line has no
    // soundGroup.
    for (const char* bad : {R"({"assets": [{"type": "SGRP", "name": "G", "sounds": [{"sound": "V"}]},
                               {"type": "ONEL", "name": "O", "lines": [{"type": 28, "soundGroup": "G"}]}]})",
                            R"({"assets": [{"type": "ONEL", "name": "O", "lines": [{"type": 1}]}]})"})
    {
        errors.clear();
        EXPECT_FALSE(CookLevel(bad, "t.json", {}, level, errors)) << bad;
    }
    xPKRSchemaClear();
}
