// Typed cheat codes: the lookup, each handler's effect and refusal, the
// head scaling, and what the scene's reset and update clear.

#include "zCheats.h"
#include "zGlobals.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Types codes into zCheatProcess and follows their effects to the places they land: bit flags in
// gCheats, switches and multipliers in globals, and the head scale read through
// zCheatGetHeadScale. All of these outlive a single test, so the fixture puts them in a known
// state before each one. Byte reads the flags as raw memory, which lets the tests check bit
// positions as well as names. zCheatUpdate and zCheatReset are then run to see which flags survive
// a frame or a scene change.
u8 Byte(int i)
{
    u8 b[2];
    // Only the first two bytes are copied, so i must be 0 or 1.
    std::memcpy(b, &gCheats, 2);
    return b[i];
}

struct CheatsTest : ::testing::Test
{
    zScene scene = {};

    void SetUp() override
    {
        zCheatInit();
        // Master codes are allowed by default; the test of their refusal turns this off itself.
        globals.bAllowMasterCheats = 1;
        globals.enableHUD = 0;
        globals.UnlimitedBlasts = 0;
        globals.settings.TakeDamage = 1;
        globals.timeMultiplierTarget = 1.0f;
        globals.XPMultiplier = 1.0f;
        globals.sceneCur = &scene;
    }
    void TearDown() override
    {
        // The scene is a member of the fixture, so the global pointer must not outlive it.
        globals.sceneCur = nullptr;
        zCheatInit();
    }

    // Packs the first four characters, so id needs at least four.
    void InScene(const char* id) { scene.sceneID = xFourCC(id[0], id[1], id[2], id[3]); }
};

TEST_F(CheatsTest, TheTableIsSortedAndFlagsSitMostSignificantFirst)
{
    for (s32 i = 1; i < k_ZCHEAT_COUNT; i++)
    {
        // Strictly less, so two codes that differ only in letter case fail as well.
        EXPECT_LT(strcasecmp(cheats[i - 1].code, cheats[i].code), 0) << i;
    }
    // Each flag is the top bit of its byte, hence 0x80 in both. The second pair sits at the low
    // end: 0x01 in byte 0 and 0x02 in byte 1.
    gCheats.halfDamage = 1;
    gCheats.blurry = 1;
    EXPECT_EQ(Byte(0), 0x80);
    EXPECT_EQ(Byte(1), 0x80);
    gCheats = {};
    gCheats.flamingFeet = 1;
    gCheats.makeEasier = 1;
    EXPECT_EQ(Byte(0), 0x01);
    EXPECT_EQ(Byte(1), 0x02);
}

// Every code is found whatever its letter case; nothing but an exact code
// is.
TEST_F(CheatsTest, LookupIgnoresCaseOnly)
{
    for (const zCheatEntry& c : cheats)
    {
        std::string upper = c.code;
        for (char& ch : upper)
        {
            ch = (char)toupper(ch);
        }
        // The result depends on the handler: those of entries 8 and 9 return 2 and 3, the rest 1.
        // The indexes follow the sorted order, so a new code that sorts ahead of them shifts both.
        const s32 want = c.handler == cheats[8].handler ? 2 : c.handler == cheats[9].handler ? 3 : 1;
        EXPECT_EQ(zCheatProcess(upper.c_str()), want) << c.code;
    }
    // "acorn" and "hyn" are the beginnings of real codes and "acornlids" has one letter too many,
    // so a prefix match in either direction would show up here.
    for (const char* word : {"", "acorn", "acornlid ", " acornlid", "blue", "zzz", "acornlids", "hyn"})
    {
        EXPECT_EQ(zCheatProcess(word), 0) << '"' << word << '"';
    }
    EXPECT_EQ(zCheatProcess(nullptr), 0);
}

TEST_F(CheatsTest, TogglesFlipTheirSwitches)
{
    EXPECT_EQ(zCheatProcess("cobaltwhisks"), 1);
    EXPECT_TRUE(gCheats.bigCritters);
    EXPECT_EQ(zCheatProcess("foxgloveraft"), 1);
    EXPECT_TRUE(gCheats.bigMouth);
    EXPECT_EQ(zCheatProcess("acornlid"), 1);
    EXPECT_EQ(globals.XPMultiplier, 2.0f);
    EXPECT_EQ(zCheatProcess("gravelox"), 1);
    EXPECT_EQ(globals.timeMultiplierTarget, 2.0f);
    EXPECT_EQ(zCheatProcess("emberquay"), 1);
    EXPECT_EQ(globals.enableHUD, 1);
    EXPECT_EQ(zCheatProcess("hync"), 1);
    EXPECT_EQ(globals.UnlimitedBlasts, 1);
    EXPECT_EQ(zCheatProcess("kettledrums"), 1);
    EXPECT_EQ(globals.settings.TakeDamage, 0u);

    // The same codes a second time must bring back the values from SetUp.
    for (const char* code :
         {"cobaltwhisks", "foxgloveraft", "acornlid", "gravelox", "emberquay", "hync", "kettledrums"})
    {
        EXPECT_EQ(zCheatProcess(code), 1);
    }
    EXPECT_FALSE(gCheats.bigCritters);
    EXPECT_FALSE(gCheats.bigMouth);
    EXPECT_EQ(globals.XPMultiplier, 1.0f);
    EXPECT_EQ(globals.timeMultiplierTarget, 1.0f);
    EXPECT_EQ(globals.enableHUD, 0);
    EXPECT_EQ(globals.UnlimitedBlasts, 0);
    EXPECT_EQ(globals.settings.TakeDamage, 1u);

    // The multipliers compare with 2.0 exactly: any other value becomes 2.
    globals.timeMultiplierTarget = 0.5f;
    zCheatProcess("gravelox");
    EXPECT_EQ(globals.timeMultiplierTarget, 2.0f);
    // Any nonzero value counts as on, so 7 goes to 0 just as 1 does.
    globals.settings.TakeDamage = 7;
    zCheatProcess("kettledrums");
    EXPECT_EQ(globals.settings.TakeDamage, 0u);
}

TEST_F(CheatsTest, MasterCodesNeedTheMasterSwitch)
{
    globals.bAllowMasterCheats = 0;
    for (const char* code : {"emberquay", "hync", "kettledrums"})
    {
        EXPECT_EQ(zCheatProcess(code), 0) << code;
    }
    EXPECT_EQ(globals.enableHUD, 0);
    EXPECT_EQ(globals.UnlimitedBlasts, 0);
    EXPECT_EQ(globals.settings.TakeDamage, 1u);
    // Codes outside the master group still work with the switch off, with their usual results 1, 2
    // and 3.
    EXPECT_EQ(zCheatProcess("cobaltwhisks"), 1);
    EXPECT_EQ(zCheatProcess("ivorytub"), 2);
    EXPECT_EQ(zCheatProcess("jasperow"), 3);
}

// Big head then small head retargets; the same code again restores the
// normal size, and the flag clears once the scale is back.
TEST_F(CheatsTest, HeadScaleEasesAtOnePerSecond)
{
    EXPECT_EQ(zCheatProcess("briskpeony"), 1);
    EXPECT_TRUE(gCheats.scaleHead);
    // Four steps of 0.5 s add 2.0 to the normal 1.0 and reach the big head's 3.0 exactly; the next
    // step must not pass it.
    for (int i = 0; i < 4; i++)
    {
        zCheatUpdate(0.5f);
    }
    EXPECT_EQ(zCheatGetHeadScale(), 3.0f);
    zCheatUpdate(0.5f);
    EXPECT_EQ(zCheatGetHeadScale(), 3.0f);

    EXPECT_EQ(zCheatProcess("dunefern"), 1);
    zCheatUpdate(1.0f);
    EXPECT_EQ(zCheatGetHeadScale(), 2.0f);
    // Five seconds would take 2.0 down to -3.0; the scale stops at the small head's 0.5. The steps
    // are binary fractions, so exact comparison holds.
    zCheatUpdate(5.0f);
    EXPECT_EQ(zCheatGetHeadScale(), 0.5f);
    EXPECT_EQ(zCheatProcess("DuneFern"), 1);
    EXPECT_TRUE(gCheats.scaleHead);
    zCheatUpdate(0.25f);
    EXPECT_EQ(zCheatGetHeadScale(), 0.75f);
    EXPECT_TRUE(gCheats.scaleHead);
    zCheatUpdate(0.25f);
    EXPECT_EQ(zCheatGetHeadScale(), 1.0f);
    EXPECT_FALSE(gCheats.scaleHead);
}

TEST_F(CheatsTest, UpdateClearsTheOneFrameFlags)
{
    gCheats.halfDamage = gCheats.quorvalpower = gCheats.chronos = gCheats.noFriction = 1;
    gCheats.discoMode = 1;
    zCheatUpdate(0.01f);
    // Only the discoMode bit is left in byte 0; halfDamage, 0x80, is gone.
    EXPECT_EQ(Byte(0), 0x02);
}

// The menu scene removes every cheat; a level keeps its cheats, and three
// levels put out flaming feet.
TEST_F(CheatsTest, SceneResetRemovesWhatTheSceneAsks)
{
    const struct
    {
        const char* scene;
        u8 byte0, byte1;
    } rows[] = {
        {"MNUS", 0x00, 0x00}, {"LG01", 0x07, 0x10}, {"CI03", 0x06, 0x10}, {"FT01", 0x06, 0x10}, {"LD04", 0x06, 0x10}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.scene);
        // The rows share the same globals. Without this, the bigMouth toggle left on by LG01 would
        // be switched off by the same code in the CI03 row.
        zCheatRemoveAll();
        zCheatProcess("foxgloveraft");
        zCheatProcess("briskpeony");
        // One second towards 3.0 leaves the head at 2.0, the value a level must keep.
        zCheatUpdate(1.0f);
        // Cleared by hand so the expected bytes carry no bit for it; the scale itself stays at
        // 2.0.
        gCheats.scaleHead = 0;
        gCheats.flamingFeet = gCheats.discoMode = gCheats.firePlants = 1;
        gCheats.halfDamage = gCheats.chronos = 1;
        InScene(r.scene);
        zCheatReset();
        // LG01 keeps 0x07 and the other levels 0x06: the difference is flamingFeet, 0x01. The
        // halfDamage bit set above, 0x80, is gone in every row.
        EXPECT_EQ(Byte(0), r.byte0);
        EXPECT_EQ(Byte(1), r.byte1);
        // A nonzero byte 0 marks the level rows; only the menu row goes back to normal size.
        EXPECT_EQ(zCheatGetHeadScale(), r.byte0 ? 2.0f : 1.0f);
    }
}
} // namespace
