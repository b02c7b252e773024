// The scene-to-player map: '?' masks, exact lookups, unmapped scenes,
// kinds and model names.

#include "PrintCapture.h"
#include "PlatformTest_os.h"
#include "zConfig.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Fills the global scene_player_map through zConfig_setScenePlayer_MapEntry and reads it back
// through the lookup functions, which do not all match a scene the same way. The count and tag
// accept a masked entry, while the kind needs the exact id. The map outlives a test, so SetUp
// empties it, and indices 0 and 1 in the checks then mean the entries the test itself added first.
// Where the reports matter, the lookups run inside Output so that their text can be searched.
class zConfigTest : public testing::Test
{
protected:
    void SetUp() override { zConfig_resetScenePlayerMap(); }

    // Runs `f` and returns what it printed (console and assertion reports).
    template <typename F>
    static std::string Output(F f)
    {
        return CapturePrinted(f);
    }
};
} // namespace

TEST_F(zConfigTest, MaskedEntryAnswersCountAndTagButNotKind)
{
    // The masked line must go in first: it takes slot 0 and is met before the exact MG01 line. Its
    // two '?' clear the low two bytes of the mask, leaving 0xFFFF0000.
    zConfig_setScenePlayer_MapEntry(xFourCC("MG??"), xFourCC("PLY1"));
    zConfig_setScenePlayer_MapEntry(xFourCC("MG01"), xFourCC("PLYR"));
    // A second tag for the same scene joins entry 1 as its player 1 and opens no new entry.
    zConfig_setScenePlayer_MapEntry(xFourCC("MG01"), xFourCC("PLYH"));

    EXPECT_EQ(scene_player_map[0].scene_mask, 0xFFFF0000u);
    EXPECT_EQ(scene_player_map[1].scene_mask, 0xFFFFFFFFu);
    EXPECT_EQ(zConfig_getPlayerCount(xFourCC("MG01")), 1) << "the first matching line wins";
    EXPECT_EQ(zConfig_getPlayerTag(xFourCC("MG01"), 0), xFourCC("PLY1"));
    EXPECT_EQ(zConfig_getPlayerEnum(xFourCC("MG01"), 1), HUMAN_VEHICLE) << "kinds compare the id exactly";
    u32 out = 0;
    // This answer comes from the exact entry with PLYR and PLYH, although the count above gives 1
    // for the same scene.
    EXPECT_EQ(zConfig_getPlayers(xFourCC("MG01"), &out), 2);
    EXPECT_EQ(zConfig_getPlayerCount(xFourCC("MG77")), 1);
    EXPECT_EQ(zConfig_getPlayerEnum(xFourCC("MG77"), 0), 0) << "no exact entry";
}

TEST_F(zConfigTest, UnmappedSceneIsOnePlayerPLYRReportedOnceByName)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    u32 out = 0;
    // This has to be the first question about NONE, because a scene is reported only once.
    std::string text = Output([&] { EXPECT_EQ(zConfig_getPlayers(xFourCC("NONE"), &out), 1); });
    EXPECT_EQ(out, 1u);
    EXPECT_NE(text.find("Check MIBS.INI for player and scene mapping"), std::string::npos) << text;
    EXPECT_NE(text.find("no line for scene NONE"), std::string::npos) << text;
    // The scene's further questions, as a scene load asks them, are quiet.
    text = Output([&] {
        EXPECT_EQ(zConfig_getPlayerCount(xFourCC("NONE")), 1);
        EXPECT_EQ(zConfig_getPlayers(xFourCC("NONE"), &out), 1);
        EXPECT_EQ(zConfig_getPlayerTag(xFourCC("NONE"), 0), xFourCC("PLYR"));
        EXPECT_EQ(zConfig_getPlayerEnum(xFourCC("NONE"), 0), 0);
    });
    EXPECT_EQ(text.find("No players defined"), std::string::npos) << text;
    // Another unmapped scene is reported on its own, by the count's text.
    text = Output([] { EXPECT_EQ(zConfig_getPlayerCount(xFourCC("NON2")), 1); });
    EXPECT_NE(text.find("No players defined for the scene. Check Mibs.INI"), std::string::npos);
    EXPECT_NE(text.find("no line for scene NON2"), std::string::npos) << text;
}

TEST_F(zConfigTest, SlotsOutsideTheEntryAreAssertedAndAnswerTheDefault)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // One player makes 0 the only valid slot, so 1 lies just past the end and -1 before the start.
    zConfig_setScenePlayer_MapEntry(xFourCC("AB01"), xFourCC("PLYB"));
    std::string text = Output([] {
        EXPECT_EQ(zConfig_getPlayerTag(xFourCC("AB01"), 1), xFourCC("PLYR"));
        EXPECT_EQ(zConfig_getPlayerEnum(xFourCC("AB01"), -1), 0);
    });
    EXPECT_NE(text.find("playerIdx >= 0 && playerIdx < scene_player_map[i].playerCount"), std::string::npos);
}

TEST_F(zConfigTest, FullEntryAndFullMapKeepNothing)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    for (u32 tag : {xFourCC("PLYR"), xFourCC("PLYH"), xFourCC("PLYB"), xFourCC("PLY1")})
    {
        EXPECT_TRUE(zConfig_setScenePlayer_MapEntry(xFourCC("AB01"), tag));
    }
    EXPECT_FALSE(zConfig_setScenePlayer_MapEntry(xFourCC("AB01"), xFourCC("PLY2")));
    EXPECT_EQ(scene_player_map[0].playerCount, 4);
    EXPECT_EQ(scene_player_map[1].scene_tag, 0u) << "nothing spills into the next entry";

    // AB01 already holds slot 0, so counting from 1 fills exactly the remaining slots. Each id
    // differs, so each call needs a slot of its own.
    for (u32 i = 1; i < (u32)COUNT_MAX_SCENES; i++)
    {
        EXPECT_TRUE(zConfig_setScenePlayer_MapEntry(0x41000000u + i, xFourCC("PLYR")));
    }
    std::string text = Output([] { EXPECT_FALSE(zConfig_setScenePlayer_MapEntry(xFourCC("ZZ99"), xFourCC("PLYR"))); });
    EXPECT_EQ(scene_player_map_max, COUNT_MAX_SCENES);
    EXPECT_NE(text.find("scene_player_map_max < COUNT_MAX_SCENES"), std::string::npos);
}

TEST_F(zConfigTest, KindsTagsAndModels)
{
    EXPECT_EQ(zConfig_getPlayerEnumIdx(xFourCC("PLY4")), MG4_GRAPESTOMPER_PLAYER);
    EXPECT_EQ(zConfig_getPlayerEnumIdx(xFourCC("ABCD")), 0);
    // PLYR's kind is 0, the same answer the unknown tag ABCD gets, so 0 alone does not tell the
    // two apart.
    EXPECT_EQ(zConfig_getPlayerEnumIdx(xFourCC("PLYR")), 0);
    EXPECT_STREQ(zConfig_getPlayerModelInfoString(xFourCC("PLY4"), 1), "stomper_bind1.MINF");
    EXPECT_STREQ(zConfig_getPlayerModelInfoString(xFourCC("PLYH"), 3), "tesmond_bind.MINF");
    EXPECT_STREQ(zConfig_getPlayerModelInfoString(xFourCC("ABCD"), 2), "nilo_bind.MINF");
    EXPECT_EQ(zConfig_getPlayerLorezModelID(xFourCC("PLYB")), 0u);
}
