// The points economy: what a number of points buys, levels by scene id and
// the keys read from the configuration file.

#include "iMemMgr.h"
#include "xIni.h"
#include "xScene.h"
#include "zEconomics.h"
#include "zGlobals.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Gives every test its own zEconomics, e, and points globals.economics at it, so the static
// functions under test work on tables the test has filled. The program's pointer is kept in saved
// and put back afterwards.
class Economics : public ::testing::Test
{
protected:
    void SetUp() override
    {
        iMemInit();
        saved = globals.economics;
        globals.economics = &e;
    }
    void TearDown() override
    {
        globals.economics = saved;
        // Tests point this at a scene on their own stack, so it must not outlive them. The cap is
        // static too, and is cleared so that no test starts with the last one's sum.
        globals.sceneCur = nullptr;
        zEconomics::lastUpgradeValue = 0;
        iMemExit();
    }
    // Clears every slot first, so a short list leaves the remaining upgrades free, then works out
    // the cap again: {100, 200, 300} gives 600. The list may not be longer than the upgrades
    // array, as i is not checked.
    void Costs(std::initializer_list<s32> costs)
    {
        s32 i = 0;
        for (s32& c : e.upgrades)
        {
            c = 0;
        }
        for (s32 c : costs)
        {
            e.upgrades[i++] = c;
        }
        zEconomics::CalcLastUpgradeValue();
    }
    // Parses `text` as the configuration file and reads the economy's keys.
    void Read(std::string text)
    {
        buffer.assign(text.begin(), text.end());
        buffer.push_back('\0');
        // The closing NUL is in the buffer but not in the length passed.
        xIniFile* ini = xIniParse(buffer.data(), s32(buffer.size() - 1));
        ASSERT_NE(ini, nullptr);
        zEconomics::ParseINI(ini);
        // Must follow ParseINI, because the cap is a sum over the costs just read.
        zEconomics::CalcLastUpgradeValue();
        xIniDestroy(ini);
    }

    // Each test makes its own economy in place of the program's one.
    struct OneEconomy
    {
        // Members are built in the order they are declared, so this has to stay above e: the count
        // is back at 0 before e's constructor runs.
        OneEconomy() { zEconomics::instanceCount = 0; }
    } one;
    zEconomics e{};
    zEconomics* saved = nullptr;
    std::vector<char> buffer;
};
} // namespace

TEST_F(Economics, UpgradesEarnedAndPointsToTheNext)
{
    struct Case
    {
        std::vector<s32> costs;
        s32 points;
        s32 earned;
        s32 toNext;
    };
    // 250 points pay the first 100, and the 150 left are 50 short of the next 200. 300 points pay
    // exactly two upgrades, so the whole third cost remains. At 600 the nine free slots count as
    // earned too, which makes 12.
    const Case cases[] = {
        {{100, 200, 300}, 250, 1, 50},
        {{100, 200, 300}, 300, 2, 300},
        {{100, 200, 300}, 0, 0, 100},
        {{100, 200, 300}, 600, 12, 0}, // the rest cost nothing
        {{}, 0, 12, 0},
    };
    for (const Case& c : cases)
    {
        for (s32& x : e.upgrades)
        {
            x = 0;
        }
        for (size_t i = 0; i < c.costs.size(); i++)
        {
            e.upgrades[i] = c.costs[i];
        }
        zEconomics::CalcLastUpgradeValue();
        EXPECT_EQ(zEconomics::GetUpgradesEarned(c.points), c.earned) << c.points;
        EXPECT_EQ(zEconomics::GetPointsToUpgrade(c.points), c.toNext) << c.points;
    }
    Costs({100, 200, 300});
    // The total for level n is the sum of the first n costs: 100 + 200 for level 2, and the full
    // cap for level 12.
    EXPECT_EQ(zEconomics::GetTotalPoints2UpgradeLevel(0), 0);
    EXPECT_EQ(zEconomics::GetTotalPoints2UpgradeLevel(2), 300);
    EXPECT_EQ(zEconomics::GetTotalPoints2UpgradeLevel(12), zEconomics::lastUpgradeValue);
    EXPECT_EQ(zEconomics::lastUpgradeValue, 600);
}

TEST_F(Economics, LevelsComeFromTheSceneIdAndEveryOtherSceneIsLevel14)
{
    EXPECT_EQ(zEconomics::GetLevelNumber(xFourCC("UT01")), 0);
    EXPECT_EQ(zEconomics::GetLevelNumber(xFourCC("B301")), 10);
    EXPECT_EQ(zEconomics::GetLevelNumber(xFourCC("A302")), 13);
    EXPECT_EQ(zEconomics::GetLevelNumber(xFourCC("ZZ01")), 14);
    EXPECT_STREQ(zEconomics::GetLevelName(10), "B3");
    // 14 is the catch-all level, and a number beyond the table gets the same name instead of being
    // used as an index.
    EXPECT_STREQ(zEconomics::GetLevelName(14), "??");
    EXPECT_STREQ(zEconomics::GetLevelName(99), "??");
}

TEST_F(Economics, KeysFillTheTablesAndTheCurrentSceneGivesItsBonus)
{
    Read("Combo3.Above = 7\n??.UT.Normal = 11\n??.UT.Below = 12\n??.B3.Above = 13\nB3.threshold.low = 5\n"
         "B3.threshold.high = 50\nB3.bonus = 1000\n??.bonus = 42\nUpgrade1 = 100\nUpgrade12 = 5\nUpgrade13 = 99\n");
    EXPECT_EQ(e.NPCCombo[3].Above, 7);
    EXPECT_EQ(e.NPCCombo[3].Normal, 0);
    for (s32 kind = 1; kind < zEconomics::NPC_KIND_COUNT; kind++)
    {
        EXPECT_EQ(e.NPCAwardXP[kind][0].Normal, 11);
        EXPECT_EQ(e.NPCAwardXP[kind][0].Below, 12);
        EXPECT_EQ(e.NPCAwardXP[kind][10].Above, 13);
    }
    EXPECT_EQ(e.NPCAwardXP[0][0].Normal, 0); // kind 0 is not filled
    EXPECT_EQ(e.thresholdPointsRange[10].low, 5);
    EXPECT_EQ(e.thresholdPointsRange[10].high, 50);
    EXPECT_EQ(e.upgrades[0], 100);
    EXPECT_EQ(e.upgrades[11], 5);
    EXPECT_EQ(zEconomics::lastUpgradeValue, 105);

    zScene scene{};
    globals.sceneCur = &scene;
    // B302 takes the bonus of the B3 keys: the first two characters choose the level.
    scene.sceneID = xFourCC("B302");
    EXPECT_EQ(zEconomics::GetLevelCompletionBonus(), 1000);
    scene.sceneID = xFourCC("ZZ01");
    EXPECT_EQ(zEconomics::GetLevelCompletionBonus(), 42);
}

TEST_F(Economics, AbsurdCostsNeitherWrapTheCapNorTheCounts)
{
    // Two costs of 2147483647 would overflow an s32 sum, so the cap has to stop at the largest
    // value, and the negative third cost must not pull it down.
    Read("Upgrade1 = 2147483647\nUpgrade2 = 2147483647\nUpgrade3 = -5\n");
    EXPECT_EQ(zEconomics::lastUpgradeValue, 0x7FFFFFFF);
    EXPECT_EQ(zEconomics::GetUpgradesEarned(1000), 0);
    EXPECT_EQ(zEconomics::GetPointsToUpgrade(1000), 0x7FFFFFFF - 1000);
}
