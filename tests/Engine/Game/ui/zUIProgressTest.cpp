// The scene table and the game progression: lookups and their limits,
// completion, a new game with and without "UnlockAll", bonuses and movies,
// and the progress figure.

#include "ObjectsFixture.h"
#include "xIni.h"
#include "xString.h"
#include "zCounter.h"
#include "zGlobals.h"
#include "zUILevels.h"
#include "zUIQuorvalians.h"
#include "zMain.h"
#include "zScene.h"
#include "zPortal.h"

#include <cstring>

#include <gtest/gtest.h>

#include <string>

namespace
{
// Runs the scene table and the progress record through their public calls, against a scene object
// whose id the tests set by hand. Table and progress are shared by all tests here, so set-up and
// tear-down both load a null ini, which leaves an empty table with no settings. A test then loads
// its own ini if it needs one, adds scenes, changes progress and reads the results back.
struct ProgressTest : ObjectsTest
{
    void SetUp() override
    {
        ObjectsTest::SetUp();
        globals.skipAsserts = 1;
        zUIQuorvaliansInitINI(nullptr);
    }

    void TearDown() override
    {
        // The ini goes first because a game reset applies UnlockAll: with that setting still
        // loaded, the reset below would open every scene again instead of clearing it.
        zUIQuorvaliansInitINI(nullptr);
        zUIAllScenesAdded();
        zUIQuorvaliansResetGame();
        zUIQuorvaliansSetSceneCurrent(1);
        ObjectsTest::TearDown();
    }

    // The 20 scenes AB01..AB10, CD01..CD10.
    static void FullGame()
    {
        // The order of adding fixes the scene numbers the tests rely on: AB01 to AB10 become 1 to
        // 10 and CD01 to CD10 become 11 to 20, so CD04 is scene 14.
        for (const char* g : {"AB", "CD"})
        {
            for (int i = 1; i <= 10; i++)
            {
                // Two letters, two digits and the terminating null fill the five bytes exactly.
                char id[5];
                std::snprintf(id, sizeof(id), "%s%02d", g, i);
                zUIAddScene(xFourCC(id));
            }
        }
        zUIAllScenesAdded();
    }
};

TEST_F(ProgressTest, TheTableRefusesDuplicatesAndNumbersPastItsEnd)
{
    zUIAddScene(xFourCC("AB01"));
    zUIAddScene(xFourCC("AB02"));
    zUIAddScene(xFourCC("CD05"));
    const std::string printed = Printed([] { zUIAddScene(xFourCC("AB02")); });
    EXPECT_NE(printed.find("added twice"), std::string::npos) << printed;
    zUIAllScenesAdded();
    // The count includes entry 0, so three accepted scenes give 4 and the refused duplicate took
    // no entry. Loops over the scenes therefore run from 1 to below this count.
    EXPECT_EQ(zUIQuorvaliansGetNumScenes(), 4);
    EXPECT_EQ(zUIQuorvaliansGetScene(0), zUIQuorvaliansGetScene(1));
    EXPECT_EQ(zUIQuorvaliansGetScene(200), nullptr);
    EXPECT_FALSE(zUIQuorvaliansSceneIsCompleted(200));

    const struct
    {
        s16 count;
        // The hundreds of a counter choose the letter group and the rest is the number within it.
        // 105 means CD05, the third scene added. 102 means CD02, which is not in this table, so it
        // gives 0, the number for no scene. Negative counts give 0 as well.
        u32 number;
    } rows[] = {{1, 1}, {2, 2}, {105, 3}, {102, 0}, {200, 0}, {-1, 0}, {-101, 0}};
    for (const auto& r : rows)
    {
        _xCounter c = {};
        c.count = r.count;
        EXPECT_EQ(zUISceneNumberFromCounter(&c), r.number) << r.count;
        EXPECT_EQ(zUISceneExists(&c), r.number != 0) << r.count;
    }
}

TEST_F(ProgressTest, CompletingTwiceAndANewGame)
{
    FullGame();
    scene.sceneID = xFourCC("AB03");
    const u32 n = zUIGetSceneNumberByID(xFourCC("AB03"));
    // The return value tells whether the scene had been completed before: false the first time,
    // true on the repeat, which also adds the second flag.
    EXPECT_FALSE(zUIQuorvaliansAdvanceStage());
    EXPECT_EQ(zUIQuorvaliansGetScene(n)->flags, SCENEFLAGS_COMPLETED);
    EXPECT_TRUE(zUIQuorvaliansAdvanceStage());
    EXPECT_EQ(zUIQuorvaliansGetScene(n)->flags, SCENEFLAGS_COMPLETED | SCENEFLAGS_WAS_COMPLETED);
    // A scene outside the table completes nothing.
    scene.sceneID = xFourCC("ZZ99");
    EXPECT_FALSE(zUIQuorvaliansAdvanceStage());

    // A bonus counts once for the current scene; a movie past 52 is
    // ignored, a bonus past 79 refused.
    zUIQuorvaliansSetSceneCurrent(n);
    zUIQuorvaliansOpenBonus(7);
    zUIQuorvaliansOpenBonus(7);
    zUIQuorvaliansOpenBonus(80);
    zUIQuorvaliansOpenBonus(-1);
    zUIQuorvaliansPlayedMovie(53);
    zUIQuorvaliansPlayedMovie(52);
    // Four calls leave a count of 1: the repeated 7 adds nothing, and neither do 80 and -1, which
    // lie just outside the range 0 to 79.
    EXPECT_EQ(zUIQuorvaliansGetSceneBonusCount(n), 1u);
    EXPECT_TRUE(zUIQuorvaliansGetUnlockedBonus(7));
    EXPECT_FALSE(zUIQuorvaliansGetUnlockedBonus(80));
    EXPECT_TRUE(zUIQuorvaliansIsMoviePlayed(52));
    EXPECT_FALSE(zUIQuorvaliansIsMoviePlayed(53));

    zUIQuorvaliansResetGame();
    EXPECT_EQ(zUIQuorvaliansGetScene(n)->flags, 0u);
    EXPECT_EQ(zUIQuorvaliansGetSceneBonusCount(n), 0u);
    EXPECT_FALSE(zUIQuorvaliansGetUnlockedBonus(7));
    EXPECT_FALSE(zUIQuorvaliansIsMoviePlayed(52));
}

TEST_F(ProgressTest, UnlockAllOpensEverythingButCompletesNothing)
{
    char text[] = "UnlockAll=1\n";
    xIniFile* ini = xIniParse(text, (s32)sizeof(text) - 1);
    // The setting only takes effect at a game reset, and loading an ini empties the table, so the
    // order is ini, scenes, reset.
    zUIQuorvaliansInitINI(ini);
    FullGame();
    zUIQuorvaliansResetGame();
    for (s32 i = 1; i < zUIQuorvaliansGetNumScenes(); i++)
    {
        // An exact comparison, so a completed flag set along with the unlocked one would fail
        // here.
        EXPECT_EQ(zUIQuorvaliansGetScene((u32)i)->flags, SCENEFLAGS_UNLOCKED) << i;
    }
    EXPECT_TRUE(zUIQuorvaliansGetUnlockedBonus(79));
    EXPECT_TRUE(zUIQuorvaliansIsMoviePlayed(0));
    xIniDestroy(ini);
    zUIQuorvaliansInitINI(nullptr);
}

TEST_F(ProgressTest, ProgressIsOnePointPerSceneAndGoal)
{
    FullGame();
    EXPECT_EQ(zUIQuorvaliansGetGameProgress(), 0);
    for (u32 i = 1; i < (u32)FINAL_SCENES_COUNT; i++)
    {
        // Four flags on each of 20 scenes give 80 points: one for completion and three for goals.
        // The flag 0x20 added below is the fourth goal and brings the total to 20 times 5, or 100.
        zUIQuorvaliansGetScene(i)->flags = SCENEFLAGS_COMPLETED | 0x04 | 0x08 | 0x10;
    }
    EXPECT_EQ(zUIQuorvaliansGetGameProgress(), 80);
    EXPECT_FALSE(zUIQuorvaliansAllGoalsCompleted(1));
    for (u32 i = 1; i < (u32)FINAL_SCENES_COUNT; i++)
    {
        zUIQuorvaliansGetScene(i)->flags |= 0x20;
    }
    EXPECT_EQ(zUIQuorvaliansGetGameProgress(), 100);
    EXPECT_TRUE(zUIQuorvaliansAllCompleted());
}

TEST_F(ProgressTest, StoryAndArenaCountsComeFromTheIniHeldToTheTable)
{
    struct Case
    {
        const char* text;
        // The ini is read while the table is still empty, so the limits can only be applied once
        // the scenes are in. With 5 scenes and 2 story scenes, 3 are left and the 9 arenas asked
        // for become 3.
        s32 scenes; // added after the ini
        s32 story, arena;
    };
    const Case cases[] = {
        {"StoryScenes=11\nArenaScenes=9\n", 20, 11, 9},
        {"StoryScenes=2\nArenaScenes=9\n", 5, 2, 3},  // arenas held to what is left
        {"StoryScenes=30\nArenaScenes=3\n", 4, 4, 0}, // story held to the table
        {"StoryScenes=-2\nArenaScenes=-1\n", 4, 0, 0},
        {"", 4, 0, 0},
    };
    for (const Case& c : cases)
    {
        std::string copy = c.text;
        xIniFile* ini = xIniParse(copy.data(), (s32)copy.size());
        zUIQuorvaliansInitINI(ini);
        for (s32 i = 1; i <= c.scenes; i++)
        {
            char id[5];
            // The remainder keeps the number to two digits, so the id fits its five bytes. Ids
            // stay distinct below 100 scenes; the largest case adds 20.
            std::snprintf(id, sizeof(id), "SC%02u", unsigned(i % 100));
            zUIAddScene(xFourCC(id));
        }
        EXPECT_EQ(zUIQuorvaliansGetNumStoryScenes(), c.story) << c.text;
        EXPECT_EQ(zUIQuorvaliansGetNumArenaScenes(), c.arena) << c.text;
        xIniDestroy(ini);
    }
    zUIQuorvaliansInitINI(nullptr);
}

TEST_F(ProgressTest, LookupsUnlocksAndTheLoadedScene)
{
    FullGame();
    EXPECT_EQ(zUIGetSceneByID(xFourCC("CD02")), zUIQuorvaliansGetScene(12));
    EXPECT_EQ(zUIGetSceneByID(xFourCC("ZZ01")), nullptr);
    EXPECT_EQ(zUIGetSceneUnlock(200), nullptr);
    EXPECT_EQ(zUIQuorvaliansGetNumStoryScenes(), 0);
    EXPECT_EQ(zUIQuorvaliansGetNumArenaScenes(), 0);

    // Counter 102: group 1 ("CD") and the digits 0 and 2.
    _xCounter c = {};
    c.count = 102;
    // CD02 is listed this time, and ten AB scenes come before it, so the number is 10 + 2.
    EXPECT_EQ(zUISceneNumberFromCounter(&c), 12u);
    c.count = 200;
    EXPECT_EQ(zUISceneNumberFromCounter(&c), 0u);

    // Completing AB03 unlocks what its unlock record names, up to its first
    // empty slot.
    SceneUnlock* u = zUIGetSceneUnlock(5);
    ASSERT_NE(u, nullptr);
    u->sceneID = xFourCC("AB03");
    u->sceneID_Unlock[0] = xFourCC("CD01");
    u->sceneID_Unlock[1] = xFourCC("CD04");
    // Slot 2 stays empty, so the walk ends there and CD09, scene 19, remains locked.
    u->sceneID_Unlock[3] = xFourCC("CD09");
    scene.sceneID = xFourCC("AB03");
    EXPECT_FALSE(zUIQuorvaliansAdvanceStage());
    EXPECT_EQ(zUIQuorvaliansGetScene(11)->flags, SCENEFLAGS_UNLOCKED);
    EXPECT_EQ(zUIQuorvaliansGetScene(14)->flags, SCENEFLAGS_UNLOCKED);
    EXPECT_EQ(zUIQuorvaliansGetScene(19)->flags, 0u);
    *u = {};

    // The loaded scene: its record; the menu scene is number 1; a scene not
    // listed has none (record 1 is another scene's).
    EXPECT_EQ(zUIQuorvaliansFindCurrentScene(), zUIQuorvaliansGetScene(3));
    scene.sceneID = xFourCC("MNUS");
    EXPECT_EQ(zUIQuorvaliansGetCurrentSceneNumber(), 1u);
    scene.sceneID = xFourCC("QQ01");
    EXPECT_EQ(zUIQuorvaliansFindCurrentScene(), nullptr);

    // A current scene number past the table is refused.
    zUIQuorvaliansSetSceneCurrent(4);
    zUIQuorvaliansSetSceneCurrent(200);
    // The refused call leaves the earlier value 4 in place.
    EXPECT_EQ(zUIQuorvaliansGetSceneCurrent(), 4u);
}

TEST_F(ProgressTest, TheLevelSelectCheckSetsTheValidCounter)
{
    FullGame();
    _xCounter select = {};
    select.id = xStrHash("ZZZ_LSELECT COUNTER");
    select.baseType = eBaseTypeCounter;
    _xCounter valid = {};
    valid.id = xStrHash("UI MISSION VALID COUNTER");
    valid.baseType = eBaseTypeCounter;
    // 7 is neither of the two results the check writes, so an untouched counter can be told from
    // one set to 0 or 1.
    valid.count = 7;

    // Only one of the two: nothing happens.
    zSceneObjHashtableAdd(valid.id, &valid);
    zUILevelsUpdate();
    EXPECT_EQ(valid.count, 7);

    zSceneObjHashtableAdd(select.id, &select);
    const struct
    {
        // 110 is CD10, the last scene of its group, and 111 would be CD11, which does not exist.
        // Going from 1 to 0 there shows that the update also withdraws an earlier valid result.
        s16 count;
        s16 valid;
    } rows[] = {{105, 1}, {110, 1}, {111, 0}, {200, 0}, {0, 0}, {-3, 0}};
    for (const auto& r : rows)
    {
        select.count = r.count;
        zUILevelsUpdate();
        EXPECT_EQ(valid.count, r.valid) << r.count;
    }
}

TEST_F(ProgressTest, CheckpointCountersStartEachSceneAtNoHit)
{
    zUIQuorvaliansHitCheckPoint();
    zUIQuorvaliansHitCheckPoint();
    EXPECT_EQ(zUIQuorvaliansGetHitCheckpoints(), 2);
    EXPECT_EQ(zUIQuorvaliansGetSceneCheckPointHit(), 2u);
    *zUIQuorvaliansSceneCheckPointTotalRef() = 5;
    EXPECT_EQ(zUIQuorvaliansGetTotalCheckpoints(), 5);
    // Scene set-up clears the hits, so a count never carries over from one scene to the next.
    zUIQuorvaliansSceneSetup();
    EXPECT_EQ(zUIQuorvaliansGetHitCheckpoints(), 0);
    *zUIQuorvaliansSceneCheckPointTotalRef() = 0;
}
} // namespace

TEST_F(ProgressTest, WarpsKeepProgressButTheMenuWarpResetsItAndADemoMenuSetsTheStart)
{
    FullGame();
    SCENE_ID_MNU_START = xFourCC("MNUS");
    const u32 n = zUIGetSceneNumberByID(xFourCC("AB03"));
    zUIQuorvaliansGetScene(n)->flags = SCENEFLAGS_COMPLETED;
    char start[5];
    // The start scene and demo type are globals that outlive this test, so they are saved here and
    // put back at the end. Five bytes cover the four-character id and its null.
    std::memcpy(start, globals.sceneStart, sizeof(start));
    const zGlobalDemoType demo = globals.demoType;

    struct
    {
        zGlobalDemoType demo;
        u32 from;
        u32 to;
        // The start scene changes only when both conditions hold: a demo type is set and the warp
        // leaves from the menu. The first row lacks the demo, the second lacks the menu.
        const char* startAfter; // null: the start scene stays as it was
    } const rows[] = {
        {zDT_NONE, xFourCC("MNUS"), xFourCC("CD04"), nullptr},
        {zDT_E3, xFourCC("AB01"), xFourCC("CD04"), nullptr},
        {zDT_E3, xFourCC("MNUS"), xFourCC("CD04"), "CD04"},
        {zDT_OPM, xFourCC("MNUS"), xFourCC("AB02"), "AB02"},
    };
    for (const auto& r : rows)
    {
        // ZZ00 is no row's target, so a start scene written by the warp cannot be mistaken for the
        // old one.
        std::memcpy(globals.sceneStart, "ZZ00", 5);
        globals.demoType = r.demo;
        scene.sceneID = r.from;
        // Cleared for each row so that the portal checked below must come from this warp.
        scene.pendingPortal = nullptr;
        zUIQuorvaliansWarp(r.to);
        ASSERT_NE(scene.pendingPortal, nullptr);
        EXPECT_EQ(scene.pendingPortal->passet->sceneID, r.to);
        EXPECT_STREQ(globals.sceneStart, r.startAfter ? r.startAfter : "ZZ00") << r.demo;
        EXPECT_EQ(zUIQuorvaliansGetScene(n)->flags, SCENEFLAGS_COMPLETED) << "a scene warp keeps progress";
    }

    globals.demoType = zDT_NONE;
    scene.pendingPortal = nullptr;
    // The target alone makes the difference: the warps above kept AB03 completed, while this one
    // clears its flags.
    zUIQuorvaliansWarp(SCENE_ID_MNU_START);
    ASSERT_NE(scene.pendingPortal, nullptr);
    EXPECT_EQ(zUIQuorvaliansGetScene(n)->flags, 0u) << "the menu warp starts a new game";

    scene.pendingPortal = nullptr;
    globals.demoType = demo;
    std::memcpy(globals.sceneStart, start, sizeof(start));
}
