// The configuration file: every key into its setting, the defaults of
// missing keys, the boot scene and soak list, the video and region
// fallbacks, the language list, and bad files.

#include "ConfigFixture.h"
#include "xRegion.h"
#include "xScrFx.h"
#include "xSnd.h"
#include "xTextBox.h"
#include "xstransvc.h"
#include "zConfig.h"
#include "zUIQuorvalians.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
// Copies the null-terminated soaklevels array into strings, so that a test compares names by their
// text and not by pointer. A null array, as zMainReleaseINI leaves it, gives an empty list just as
// an array without entries does.
std::vector<std::string> SoakList()
{
    std::vector<std::string> ids;
    for (char** p = soaklevels; p && *p; p++)
    {
        ids.push_back(*p);
    }
    return ids;
}
} // namespace

TEST_F(ConfigFileTest, EveryKeyReachesItsSetting)
{
    // Many values differ from the defaults checked in the next test, such as TakeDamage 0 against
    // 1 and Gravity 40 against 30, so a key that is skipped shows up as a wrong value.
    Read("BOOT = ab01\n"
         "MemTrackingLvl=2\n"
         "dumpCutscene=1\n"
         "PlaybackMode=2\n"
         "PlaybackFile=run.pbk\n"
         "ScreenDumpPath=shots\n"
         "PlaybackStartFrame=10\nPlaybackEndFrame=20\nPlaybackResolution=3\n"
         "PlaybackFlashDemo=7\n"
         "ForceCutscene=-2\n"
         "SkippableAssert=1\n"
         "ProfFuncTriangle=zSceneUpdate\nProfFuncDown=zSceneRender\n"
         "NoMusic=1\nForceMono=1\nNoCutscenes=1\nNoPadCheck=1\n"
         "SuperSoaker=1\nAudioMasher=1\nMenuMasher=1\n"
         "Watermark=PREVIEW\nWatermarkAlpha=100\nWatermarkSize=12.5\n"
         "ScrFxLetterBoxSize=48\nScrFxLetterBoxAlpha=511\n"
         "g.TakeDamage=0\ng.AccelScripts=1\ng.DamageInvincibility=2.5\ng.Gravity=40\ng.CameraFOV=90\n"
         "NoMovies=1\ngDrawInvisibleWalls=1\noption_vibration_p1=1\noption_subtitles=1\n"
         "GCNDemo=1\nMNUD=DEMO\nMNUS=FRNT\n"
         "VideoSystem=NTSC\nDefaultRegion=DE\n"
         "ShowMenuOnBoot=0\nAsyncLoadingScreen=0\nAsyncLoadingFlags=5\nSkipAnimViewer=0\nSkipAsserts=1\n"
         "DemoType=2\nFlashWIP=1\nDebugMode=DM_SCENE\nminVSyncCnt=2\nAttractModeDuringGameplay=30\n"
         "EnableHelperAI=1\nEnableHelperAIAttack=0\nEnableDebugControls=0\nEnableFriendlyFly=0\n"
         "EnableRealTimeUpdate=1\nEnableHUD=1\nUnlimitedBlasts=1\n"
         "M.MeleeUpgrade=1\nM.SlamUpgrade=2\nM.ThrowUpgrade=3\nM.HealthUpgrade=4\nM.SuperMoveUpgrade=5\n");

    // Scene names are stored in upper case. One scene alone starts no soak run, hence the 0 for
    // gSoak.
    EXPECT_STREQ(globals.sceneStart, "AB01");
    EXPECT_EQ(gSoak, 0u);
    EXPECT_EQ(globals.MemTrackingLvl, 2);
    EXPECT_EQ(globals.dumpCutscene, 1u);
    EXPECT_EQ(globals.PlaybackMode, 2u);
    EXPECT_STREQ(globals.PlaybackFile, "run.pbk");
    // The reader adds the closing backslash; the file gives only the folder name.
    EXPECT_STREQ(gScreenDumpPath, "shots\\");
    EXPECT_EQ(globals.PlaybackStartFrame, 10u);
    EXPECT_EQ(globals.PlaybackEndFrame, 20u);
    EXPECT_EQ(globals.PlaybackResolution, 3u);
    EXPECT_EQ(globals.PlaybackFlashDemo, 1) << "switches are stored as 1";
    EXPECT_EQ(globals.ForceCutscene, -2);
    EXPECT_EQ(globals.skipAssertWithController, 1);
    // Each button has its own slot: Triangle is 0, Up is 4 (see the long string test) and Down is
    // 5. Slot 1 stays empty because its key is not in the text.
    EXPECT_STREQ(globals.profFunc[0], "zSceneUpdate");
    EXPECT_STREQ(globals.profFunc[1], "");
    EXPECT_STREQ(globals.profFunc[5], "zSceneRender");
    EXPECT_EQ(globals.NoMusic, 1);
    EXPECT_EQ(globals.ForceMono, 1);
    EXPECT_EQ(gSnd.sndMode, xSndMode_Mono) << "forced mono switches the output at once";
    EXPECT_EQ(globals.NoCutscenes, 1);
    EXPECT_EQ(globals.NoPadCheck, 1);
    EXPECT_EQ(enableSuperSoaker, 1);
    EXPECT_EQ(enableAudioAnnihilator, 1);
    EXPECT_EQ(enableMenuMasher, 1);
    EXPECT_STREQ(globals.watermark, "PREVIEW");
    EXPECT_EQ(globals.watermarkAlpha, 100);
    EXPECT_FLOAT_EQ(globals.watermarkSize, 12.5f);
    // The key counts picture lines and the getter returns a fraction: 48 of the 480 lines of NTSC
    // is 0.1.
    EXPECT_FLOAT_EQ(xScrFxLetterBoxGetSizeInScreenPercent(), 0.1f);
    EXPECT_EQ(globals.settings.TakeDamage, 0u);
    EXPECT_EQ(globals.settings.AccelScripts, 1u);
    EXPECT_FLOAT_EQ(globals.settings.DamageInvincibility, 2.5f);
    EXPECT_FLOAT_EQ(globals.settings.Gravity, 40.0f);
    // The file holds degrees and the setting radians: 90 degrees is about 1.5708.
    EXPECT_NEAR(globals.settings.CameraFOV, 1.5708f, 1e-4f);
    EXPECT_EQ(globals.noMovies, 1u);
    EXPECT_EQ(gDrawInvisibleWalls, 1);
    EXPECT_EQ(globals.option_vibration_p1, 1);
    EXPECT_EQ(globals.option_subtitles, 1);
    EXPECT_EQ(GCN_DEMO_PARAM, 1);
    EXPECT_EQ(SCENE_ID_MNU_INGAME, xFourCC("DEMO")) << "a demo disc takes the in-game menu from MNUD";
    EXPECT_EQ(SCENE_ID_MNU_START, xFourCC("FRNT"));
    EXPECT_EQ(ShowMenuOnBoot, 0);
    EXPECT_EQ(globals.showMenuOnBoot, 0);
    EXPECT_EQ(globals.asyncLoadingScreen, 0);
    EXPECT_EQ(globals.asyncLoadingFlags, 5);
    EXPECT_EQ(globals.skipAnimViewer, 0);
    EXPECT_EQ(globals.skipAsserts, 1);
    EXPECT_EQ(globals.demoType, zDT_PUBLICITY);
    EXPECT_EQ(globals.bAllowMasterCheats, 1);
    EXPECT_EQ(globals.FlashWIP, 1);
    EXPECT_STREQ(globals.startDebugMode, "DM_SCENE");
    EXPECT_EQ(globals.minVSyncCnt, 2u);
    EXPECT_EQ(globals.settings.AttractModeDuringGameplay, 30);
    EXPECT_EQ(globals.enableHelperAI, 1);
    EXPECT_EQ(globals.enableHelperAIAttack, 0);
    EXPECT_EQ(globals.enableDebugControls, 0);
    EXPECT_EQ(globals.enableFriendlyFly, 0);
    EXPECT_EQ(globals.enableRealTimeUpdate, 1);
    EXPECT_EQ(globals.enableHUD, 1);
    EXPECT_EQ(globals.UnlimitedBlasts, 1);
    // The five M. keys fill consecutive slots in the order melee, slam, throw, health, super move.
    // Their values 1 to 5 differ, so two swapped slots would be noticed.
    for (int i = 0; i < 5; i++)
    {
        EXPECT_EQ(globals.initialNiloPowerUp[i], i + 1);
    }
    // A valid DefaultRegion wins over the video system, which alone would have given US for NTSC.
    EXPECT_EQ(xSTGetLocalizationEnum(), eRegionDE);
}

TEST_F(ConfigFileTest, MissingKeysTakeTheirDefaults)
{
    // A file without keys still counts as read, so the defaults get written. A missing or refused
    // file leaves the settings untouched, as later tests show.
    Read("# nothing but a comment\n");

    EXPECT_STREQ(globals.sceneStart, "");
    EXPECT_EQ(globals.MemTrackingLvl, 0);
    EXPECT_STREQ(globals.PlaybackFile, "default.pbk");
    EXPECT_STREQ(gScreenDumpPath, "") << "an empty dump path stays empty";
    EXPECT_EQ(globals.watermarkAlpha, 48);
    EXPECT_FLOAT_EQ(globals.watermarkSize, 40.0f);
    EXPECT_EQ(globals.settings.TakeDamage, 1u);
    EXPECT_FLOAT_EQ(globals.settings.DamageInvincibility, 5.0f);
    EXPECT_FLOAT_EQ(globals.settings.Gravity, 30.0f);
    // 75 degrees in radians, about 1.309.
    EXPECT_NEAR(globals.settings.CameraFOV, 75.0f * 0.017453292f, 1e-6f);
    EXPECT_FLOAT_EQ(xScrFxLetterBoxGetSizeInScreenPercent(), 0.0f);
    EXPECT_EQ(GCN_DEMO_PARAM, 0);
    EXPECT_EQ(SCENE_ID_MNU_INGAME, xFourCC("MNUI"));
    EXPECT_EQ(SCENE_ID_MNU_START, xFourCC("MNUS"));
    EXPECT_EQ(ShowMenuOnBoot, 1);
    EXPECT_EQ(globals.showMenuOnBoot, 1);
    EXPECT_EQ(globals.asyncLoadingScreen, 1);
    EXPECT_EQ(globals.skipAnimViewer, 1);
    EXPECT_EQ(globals.skipAsserts, 0);
    EXPECT_EQ(globals.demoType, zDT_NONE);
    EXPECT_EQ(globals.bAllowMasterCheats, 1);
    EXPECT_EQ(globals.minVSyncCnt, 1u) << "0 becomes 1";
    EXPECT_EQ(globals.enableHelperAIAttack, 1);
    EXPECT_EQ(globals.enableDebugControls, 1);
    EXPECT_EQ(globals.enableFriendlyFly, 1);
    EXPECT_EQ(globals.enableHUD, 0);
    EXPECT_EQ(gSnd.sndMode, xSndMode_Stereo);
    EXPECT_EQ(gSoak, 0u);
    EXPECT_EQ(gCountryCodeCount, 0);
}

TEST_F(ConfigFileTest, SkipAssertsIsOffForALauncherStart)
{
    // Must be set before the read, since skipAsserts is settled there; the flag then overrides the
    // 1 in the file.
    globals.fromLauncher = 1;
    Read("SkipAsserts=1\n");
    EXPECT_EQ(globals.skipAsserts, 0);
}

TEST_F(ConfigFileTest, BootValueGivesTheBootSceneAndTheSoakList)
{
#ifndef X_DEBUG
    // GTEST_SKIP returns from the test, so in other configurations the cases below are compiled
    // but not run.
    GTEST_SKIP() << "development configurations only";
#endif
    struct Case
    {
        const char* ini;
        const char* sceneStart;
        // Expected gSoak: 1 when the run goes through a list of scenes, 0 for a plain boot.
        u32 soak;
        std::vector<std::string> list;
        // A name in the BOOT value is not four characters long; it is reported and dropped, and
        // the remaining names are still used.
        bool wrongLength;
        bool audioMasher;
    };
    // Commas and spaces both separate names. In "AB01 CD0 EF03" the three-letter name drops out
    // and two scenes remain, still a soak run. The words soak and AudioMasher are no scene names:
    // they take the list from the ScenePlayerMapping lines, and gSoak is then 1 even for a single
    // mapped scene. The word AudioMasher also turns the masher on against an AudioMasher=0 in the
    // same file.
    const Case cases[] = {
        {"BOOT=AB01,CD02\n", "AB01", 1, {"AB01", "CD02"}, false, false},
        {"BOOT=ab01\n", "AB01", 0, {"AB01"}, false, false},
        {"BOOT=AB01 CD0 EF03\n", "AB01", 1, {"AB01", "EF03"}, true, false},
        {"BOOT=XY\n", "", 0, {}, true, false},
        {"BOOT=soak\nScenePlayerMapping=GH01 PLYR\nScenePlayerMapping=IJ02 PLYR\n",
         "GH01",
         1,
         {"GH01", "IJ02"},
         false,
         false},
        {"BOOT=AudioMasher\nAudioMasher=0\nScenePlayerMapping=GH01 PLYR\n", "GH01", 1, {"GH01"}, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ini);
        // The cases share the program's globals. The last one expects GH01 alone directly after a
        // case that also mapped IJ02, so each must start afresh.
        ResetSettings();
        Read(c.ini);
        EXPECT_STREQ(globals.sceneStart, c.sceneStart);
        EXPECT_EQ(gSoak, c.soak);
        EXPECT_EQ(SoakList(), c.list);
        EXPECT_EQ(Logged("is incorrect length (must be 4 characters)"), c.wrongLength);
        // The assertion on the two level counts is expected in exactly the cases where a name was
        // dropped.
        EXPECT_EQ(Logged("level_count == (int)num_levels"), c.wrongLength);
        EXPECT_EQ(enableAudioAnnihilator, c.audioMasher ? 1 : 0);
    }
}

TEST_F(ConfigFileTest, VideoSystemChoosesTheFrameAndRetraceRate)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    struct Case
    {
        const char* ini;
        s32 vidMode;
        f32 vblanks;
        u32 height;
        // The system is missing or unknown; both end in NTSC with the same message.
        bool asserted;
    };
    const Case cases[] = {
        {"VideoSystem=PAL\n", 1, 50.0f, 528, false},
        {"VideoSystem=NTSC\n", 0, 60.0f, 480, false},
        {"\n", 0, 60.0f, 480, true},
        {"VideoSystem=SECAM\n", 0, 60.0f, 480, true},
    };
    // No reset between cases: PAL comes first, so the NTSC case passes only if the read itself
    // replaces 50 Hz and 528 lines with 60 Hz and 480.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ini);
        Read(c.ini);
        EXPECT_EQ(gVidMode, c.vidMode);
        EXPECT_FLOAT_EQ(VBLANKS_PER_SEC, c.vblanks);
        // The two rates have to stay reciprocal, for example 50 retraces a second and 0.02 seconds
        // a retrace.
        EXPECT_FLOAT_EQ(SECS_PER_VBLANK, 1.0f / c.vblanks);
        EXPECT_EQ(FB_YRES, c.height);
        EXPECT_EQ(FB_DEPTH, 24u);
        EXPECT_EQ(Logged("VideoSystem: VideoSystem not defined. NTSC used as default."), c.asserted);
    }
}

TEST_F(ConfigFileTest, DefaultRegionFallsBackByVideoSystem)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    struct Case
    {
        const char* ini;
        xRegion local;
        // Set only for a code that is present but unknown. A missing key falls back without a
        // message, as the third case shows.
        bool asserted;
        bool japanese;
        s32 subtitles;
    };
    // The fallback is UK for PAL and US for NTSC. Codes may be in lower case ("fr"). JP, NL and KR
    // switch the subtitles on by themselves, and JP alone also selects Japanese word breaking.
    const Case cases[] = {
        {"VideoSystem=PAL\nDefaultRegion=QQ\n", eRegionUK, true, false, 0},
        {"VideoSystem=NTSC\nDefaultRegion=QQ\n", eRegionUS, true, false, 0},
        {"VideoSystem=PAL\n", eRegionUK, false, false, 0},
        {"VideoSystem=NTSC\nDefaultRegion=fr\n", eRegionFR, false, false, 0},
        {"VideoSystem=NTSC\nDefaultRegion=JP\n", eRegionJP, false, true, 1},
        {"VideoSystem=PAL\nDefaultRegion=NL\n", eRegionNL, false, false, 1},
        {"VideoSystem=NTSC\nDefaultRegion=KR\n", eRegionKR, false, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ini);
        ResetSettings();
        Read(c.ini);
        EXPECT_EQ(xSTGetLocalizationEnum(), c.local);
        // The disc's languages are a bit mask indexed by region. No case has a LanguageSetting
        // line, yet the bit of the chosen region must be set, also when that region is a fallback.
        EXPECT_NE(xSTGetDiscLanguageConfig() & (1u << c.local), 0u);
        EXPECT_EQ(Logged("Region badly defined. Using US/UK as default."), c.asserted);
        EXPECT_EQ(xtextbox::get_japanese_word_breaking(), c.japanese);
        EXPECT_EQ(globals.option_subtitles, c.subtitles);
    }
}

TEST_F(ConfigFileTest, LanguageListKeepsTheFirstFourCodes)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // Five codes for four places: DE, FR, IT and ES are kept in file order, and NL is named in a
    // message.
    Read("LanguageSetting=DE\nLanguageSetting=FRench\nLanguageSetting=IT\nLanguageSetting=ES\n"
         "LanguageSetting=NL\n");
    // An ASSERT, because the lines after it index the list.
    ASSERT_EQ(gCountryCodeCount, 4);
    EXPECT_STREQ(gCountryCodes[0], "DE");
    EXPECT_STREQ(gCountryCodes[1], "FR") << "the first two characters form the code";
    EXPECT_STREQ(gCountryCodes[3], "ES");
    EXPECT_TRUE(Logged("\"NL\" ignored"));
    // Listed languages enter the disc's mask too, not just the default region.
    EXPECT_NE(xSTGetDiscLanguageConfig() & (1u << eRegionIT), 0u);
}

TEST_F(ConfigFileTest, ScenePlayerMappingFillsTheSceneTableAndTheMap)
{
    // Covers leading spaces, lower-case ids and tags, and a scene that is spread over two lines.
    Read("ScenePlayerMapping=   ab01 plyr plyh\n"
         "ScenePlayerMapping=CD02 PLYB\n"
         "ScenePlayerMapping=CD02 PLY1\n");
    EXPECT_EQ(zUIQuorvaliansGetNumScenes(), 3) << "record 0 plus AB01 and CD02";
    // Record 0 is taken before any mapping is read, so the first mapped scene gets number 1.
    EXPECT_EQ(zUIGetSceneNumberByID(xFourCC("AB01")), 1u);
    EXPECT_EQ(zConfig_getPlayerCount(xFourCC("AB01")), 2);
    EXPECT_EQ(zConfig_getPlayerTag(xFourCC("AB01"), 0), xFourCC("PLYR"));
    EXPECT_EQ(zConfig_getPlayerTag(xFourCC("AB01"), 1), xFourCC("PLYH"));
    EXPECT_EQ(zConfig_getPlayerCount(xFourCC("CD02")), 2) << "two lines add to one entry";
    // PLY1 came from the second CD02 line and so sits at index 1, behind PLYB.
    EXPECT_EQ(zConfig_getPlayerEnum(xFourCC("CD02"), 1), MG1_PLAYER);
}

TEST_F(ConfigFileTest, BadScenePlayerMappingLinesAreRefusedWithAMessage)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // One fault a line: an id that is too short, six players where four fit, and a second tag of
    // two characters.
    Read("ScenePlayerMapping=  AB\n"
         "ScenePlayerMapping=CD02 PLYR PLYH PLYB PLY1 PLY2 PLY3\n"
         "ScenePlayerMapping=EF03 PLYR PL\n");
    EXPECT_TRUE(Logged("has no four-character scene id"));
    // Record 0, CD02 and EF03: a line with bad players still adds its scene.
    EXPECT_EQ(zUIQuorvaliansGetNumScenes(), 3) << "the short line adds no scene";
    EXPECT_EQ(zConfig_getPlayerCount(xFourCC("CD02")), 4);
    EXPECT_EQ(zConfig_getPlayerTag(xFourCC("CD02"), 3), xFourCC("PLY1"));
    EXPECT_TRUE(Logged("has more than 4 players; \"PLY2 PLY3\" ignored"));
    // Only the bad tag is dropped; PLYR before it stays.
    EXPECT_EQ(zConfig_getPlayerCount(xFourCC("EF03")), 1);
    EXPECT_TRUE(Logged("player tag \"PL\" of scene EF03 is not 4 characters"));
}

TEST_F(ConfigFileTest, TwoHundredAndFirstMappedSceneIsRefused)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::string text;
    // Ids S000 to S200 make 201 scenes, one more than the map holds. The three-digit number keeps
    // each id at four characters.
    for (int i = 0; i < 201; i++)
    {
        char line[64];
        std::snprintf(line, sizeof(line), "ScenePlayerMapping=S%03d PLYR\n", i);
        text += line;
    }
    Read(text);
    EXPECT_EQ(scene_player_map_max, COUNT_MAX_SCENES);
    EXPECT_TRUE(Logged("scene S200 not mapped: the map is full (200 scenes)"));
    EXPECT_TRUE(Logged("scene_player_map_max < COUNT_MAX_SCENES"));
    EXPECT_TRUE(Logged("WARNING: Too many scenes. Max is 200!"));
    // The scene table has a limit of its own, and record 0 counts towards it.
    EXPECT_EQ(zUIQuorvaliansGetNumScenes(), Scene::MAX_SCENES);
    int listed = 0;
    for (char** p = allsoaklevels; *p; p++)
    {
        listed++;
    }
    // The list ends with a null pointer and has no entry for record 0, hence one less than the
    // table.
    EXPECT_EQ(listed, Scene::MAX_SCENES - 1);
}

TEST_F(ConfigFileTest, LongStringsAreCutToTheirFields)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const std::string longName(300, 'w');
    Read("PlaybackFile=" + longName + "\nWatermark=" + longName + "\nProfFuncUp=" + longName +
         "\nScreenDumpPath=" + longName + "\nDebugMode=" + longName + "\nMNUS=AB\n");
    // One byte of the field is kept for the terminating zero.
    EXPECT_EQ(std::strlen(globals.PlaybackFile), sizeof(globals.PlaybackFile) - 1);
    EXPECT_EQ(std::strlen(globals.watermark), sizeof(globals.watermark) - 1);
    EXPECT_EQ(std::strlen(globals.profFunc[4]), 127u);
    EXPECT_EQ(std::strlen(gScreenDumpPath), sizeof(gScreenDumpPath) - 1);
    // The cut leaves room for the backslash, so even a shortened path still ends in one.
    EXPECT_EQ(gScreenDumpPath[sizeof(gScreenDumpPath) - 2], '\\');
    EXPECT_EQ(std::strlen(globals.startDebugMode), 31u);
    EXPECT_TRUE(Logged("PlaybackFile: value of 300 characters cut to 127"));
    EXPECT_EQ(SCENE_ID_MNU_START, xFourCC("MNUS")) << "a short menu id keeps the default";
    EXPECT_TRUE(Logged("MNUS: scene id \"AB\" is not 4 characters"));
}

TEST_F(ConfigFileTest, OtherFileNameAndMissingFile)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    WriteFile("OTHER.INI", "WatermarkAlpha=7\n");
    ReadFile("OTHER.INI");
    EXPECT_EQ(globals.watermarkAlpha, 7);

    // The 7 of the previous read must survive; a fall back to defaults would give 48.
    ReadFile("NOPE.INI");
    EXPECT_TRUE(Logged("cannot load NOPE.INI"));
    EXPECT_EQ(globals.watermarkAlpha, 7) << "nothing is read from a missing file";
}

TEST_F(ConfigFileTest, TheBootListGoesBackBeforeAMemoryRestart)
{
    // A boot list, then the memory system stopped and started again (as
    // between two tests): the next read must find its file whole.
    Read("BOOT = ab01\nMemTrackingLvl=2\ndumpCutscene=1\nPlaybackMode=2\nPlaybackFile=run.pbk\nScreenDumpPath=shots\n");
    ASSERT_EQ(SoakList(), std::vector<std::string>{"AB01"});
    // Has to come before iMemExit: the list's memory goes back while its heap still exists, and
    // the pointer is cleared so that it cannot reach into the restarted heap.
    zMainReleaseINI();
    EXPECT_EQ(soaklevels, nullptr);
    iMemExit();
    iMemInit();

    WriteFile("OTHER.INI", "WatermarkAlpha=7\n");
    ReadFile("OTHER.INI");
    EXPECT_EQ(globals.watermarkAlpha, 7);
}

TEST_F(ConfigFileTest, DamagedFilesGiveDefaultsWithoutACrash)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // The second text needs its explicit length of 7, as a plain literal would end at the first
    // zero byte.
    const std::string texts[] = {
        std::string(),
        std::string("\0\0\0=\0\xff\xfe", 7),
        "[[[[[[\n====\n=value\nkey=\n\r\r\n\rBOOT",
        "BOOT=,,,, ,\nScenePlayerMapping=\nScenePlayerMapping=????\nLanguageSetting=\nMenu01=\nMenu02=.\n",
        "g.CameraFOV=nan\nminVSyncCnt=-5\nDemoType=99\nWatermarkAlpha=99999\nForceCutscene=70000\n",
    };
    for (const std::string& t : texts)
    {
        ResetSettings();
        Read(t);
        EXPECT_EQ(globals.settings.TakeDamage, 1u);
        EXPECT_GE(globals.minVSyncCnt, 1u);
        EXPECT_LE(globals.demoType, zDT_OPM);
    }
    // Still in the log because the text with DemoType=99 was the last one read.
    EXPECT_TRUE(Logged("DemoType: 99 is no demo type"));

    // 600 * 1024 is 614400 bytes, above the limit of 524288.
    std::string huge(600 * 1024, '#');
    // The last text left TakeDamage at its default of 1; only after a reset does the 0 below prove
    // that the refused file wrote no defaults.
    ResetSettings();
    Read(huge);
    EXPECT_TRUE(Logged("more than 524288; not read"));
    EXPECT_EQ(globals.settings.TakeDamage, 0u) << "a refused file changes nothing";
}
