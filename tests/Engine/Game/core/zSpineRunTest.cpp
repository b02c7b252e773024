// Headless runs of the whole program on the demo disc (its playable scene
// without level logic, so that the scene stays until a run leaves it):
// start-up, the outer
// loop, a scene's frames, and what the game state does in a scripted run
// (pause on start, scene switch, game over, the front end's boot movies).
// Each run takes place in a
// child process of this test program (the run ends the process at its
// frame limit); the child prints every step it takes, and the parent
// checks the order against the program's lists.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscRun.h"
#include "HostSettings.h"
#include "OSReport.h"
#include "ProgramRun.h"
#include "TestFiles.h"
#include "xMemMgr.h"
#include "xTRC.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zPortal.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "SPINE_RUN_CHILD";

// What the child does at its 30th frame.
enum class Action
{
    None,
    GameOver,
    SceneSwitch
};
Action sAction = Action::None;
int sSceneUpdates = 0;
// The front-end run looks at its captures while the boot movies play.
bool sFrontEnd = false;
bool sMoviesPlaying = false;
xPortalAsset sPortalAsset = {};
_zPortal sPortal = {};

// A scene switch to the demo scene is pending in the current scene.
void RequestPortalToDE01(u32 markerID)
{
    sPortalAsset.base.id = 0x1234;
    sPortalAsset.sceneID = xFourCC("DE01");
    sPortalAsset.assetMarkerID = markerID;
    sPortal.passet = &sPortalAsset;
    globals.sceneCur->pendingPortal = &sPortal;
}

// The runs read the printed steps, no pixels, and draw nothing; the
// front-end run draws the menu frame that plays the boot movies (its
// periodic captures look for them while they play) and no other.
void DrawOnlyTheBootMovies(const char* step)
{
    if (sFrontEnd && std::strcmp(step, "boot movies") == 0)
    {
        sMoviesPlaying = true;
    }
    else if (std::strcmp(step, "menu frame end") == 0)
    {
        sMoviesPlaying = false;
    }
    DemoDraw(sMoviesPlaying);
}

void PrintStep(const char* step)
{
    DrawOnlyTheBootMovies(step);
    OSReport("step: %s\n", step);
    if (std::strcmp(step, "zGameInit") == 0)
    {
        OSReport("heap level %d\n", (int)xMemGetBase());
    }
    // After the game over the front end runs; the player's choice of a
    // game is a scene switch out of the menu scene.
    if (std::strcmp(step, "zMenuLoop") == 0 && sAction == Action::GameOver && globals.sceneCur != nullptr)
    {
        RequestPortalToDE01(0);
    }
    if (std::strcmp(step, "zSceneUpdate") == 0 && ++sSceneUpdates == 30)
    {
        if (sAction == Action::GameOver)
        {
            zGameStateSwitch(eGameState_GameOver);
        }
        else if (sAction == Action::SceneSwitch && globals.sceneCur != nullptr)
        {
            RequestPortalToDE01(0x5678);
            zGameStateSwitch(eGameState_SceneSwitch);
        }
    }
}

// The disc folder of the last child run.
std::string sLastDisc;

std::string RunChild(const char* mode)
{
    std::string out = RunTestChild(kChildEnv, mode, "SpineRunChild.*");
    // The child's disc folder goes once the run has been looked at.
    const size_t at = out.find("disc folder: ");
    if (at != std::string::npos)
    {
        sLastDisc = out.substr(at + 13, out.find('\n', at) - at - 13);
    }
    return out;
}

// Removes the last child's disc folder.
void RemoveLastDisc()
{
    if (sLastDisc.rfind("/tmp/spinerun.", 0) == 0)
    {
        std::error_code ec;
        std::filesystem::remove_all(sLastDisc, ec);
    }
    sLastDisc.clear();
}

// `expected` appears in `steps` in this order (other steps may lie
// between); returns the index after the last match, or -1.
long FindInOrder(const std::vector<std::string>& steps, const std::vector<std::string>& expected, size_t from = 0)
{
    size_t i = from;
    for (const std::string& e : expected)
    {
        while (i < steps.size() && steps[i] != e)
        {
            i++;
        }
        if (i == steps.size())
        {
            ADD_FAILURE() << "missing or out of order: " << e;
            return -1;
        }
        i++;
    }
    return (long)i;
}

} // namespace

// The run itself; only runs as a child of the tests below.
TEST(SpineRunChild, Run)
{
    CHILD_RUN_FOLDER(mode, kChildEnv);
    char tmpl[] = "/tmp/spinerun.XXXXXX";
    std::filesystem::path disc = mkdtemp(tmpl);
    // The parent removes the folder when the run is over.
    OSReport("disc folder: %s\n", disc.c_str());
    std::string error;
    ASSERT_TRUE(WriteDemoDiscQuietScene(disc.string(), error)) << error;
    const bool frontEnd = std::strcmp(mode, "frontend") == 0;
    sFrontEnd = frontEnd;
    const bool language = std::strcmp(mode, "language") == 0;
    std::ofstream(disc / "MIBS.INI") << "BOOT=DE01\nShowMenuOnBoot=" << (frontEnd ? 1 : 0)
                                     << "\nAsyncLoadingScreen=0\nSkipAsserts=1\nVideoSystem=NTSC\n"
                                     << (language ? "LanguageSetting=US\nLanguageSetting=FR\n" : "");
    HostSettings s;
    s.discRoot = disc.string();
    s.hostRoot = disc.string();
    s.arenaMB = 48;
    if (frontEnd)
    {
        // A capture every 8 retraces, into a folder of their own.
        s.captureDir = (disc / "captures").string();
        s.captureEvery = 8;
    }
    // Start-up and each scene load take a few hundred retraces; then one
    // retrace a frame.
    s.runFrames = std::strcmp(mode, "gameover") == 0 ? 1400 : language ? 500 : 900;
    if (std::strcmp(mode, "pause") == 0)
    {
        std::ofstream(disc / "input.txt") << "0 pad0 err=0\n240 pad0 btn=START\n242 pad0 btn=\n";
        s.inputScript = (disc / "input.txt").string();
    }
    if (language)
    {
        // A taps every 10 retraces, so one falls on the language screen
        // whenever it shows.
        std::ofstream script(disc / "input.txt");
        script << "0 pad0 err=0\n";
        for (int f = 10; f < 600; f += 10)
        {
            script << f << " pad0 btn=A\n" << f + 2 << " pad0 btn=\n";
        }
        s.inputScript = (disc / "input.txt").string();
    }
    sAction = std::strcmp(mode, "gameover") == 0      ? Action::GameOver
              : std::strcmp(mode, "sceneswitch") == 0 ? Action::SceneSwitch
                                                      : Action::None;
    StartProgramHost(s);
    RunProgramEntry(PrintStep);
    FAIL() << "the outer loop returned";
}

TEST(SpineRun, StartUpAndFrameOrderFollowTheLists)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::string out = RunChild("plain");
    RemoveLastDisc();
    const std::vector<std::string> steps = PrintedSteps(out);
    EXPECT_NE(out.find("exit 0"), std::string::npos) << out;

    // Start-up, in the order of the program's entry.
    long at = FindInOrder(steps, {"xrand_RandomInit",
                                  "iSystemInit",
                                  "zMainOutputMgrSetup",
                                  "iFMVSystemInit",
                                  "xMemRegisterBaseNotifyFunc",
                                  "var_init",
                                  "zMainReadINI",
                                  "iSystemInitGraphics",
                                  "zMainRegisterDebugModeCallbacks",
                                  "xUtilStartup",
                                  "xSerialStartup",
                                  "zDispatcher_Startup",
                                  "zAssetStartup",
                                  "zModule::Mgr_Startup",
                                  "zMiniGameManager::Startup",
                                  "xPadEnable",
                                  "zMainLanguageSelection",
                                  "zMainLoadFontVEP",
                                  "xfont::init",
                                  "xRenderBufferInit",
                                  "xSubTitlesInit",
                                  "xScrFxInit",
                                  "xFXHighDynamicRangeInit",
                                  "zExplosion::startup",
                                  "zSplashStartup",
                                  "xProjectedTextureStartup",
                                  "xDebugAssertStartup",
                                  "DBStartup",
                                  "xParMgrInit",
                                  "zParCmdInit",
                                  "iEnvStartup",
                                  "zCameraTweakGlobal_Init",
                                  "xSGStartup",
                                  "xDebugTimestampScreen",
                                  "zHud::Startup",
                                  "zShrapnel_GameInit",
                                  "zCineFXStartup",
                                  "zComponentTypes_Startup",
                                  "zNPCMgr_Startup",
                                  "zNPCManagerStartup",
                                  "zCombatSystemInit",
                                  "xModelInitOnce",
                                  "xDebugReportLoadStats",
                                  "zPadsInit",
                                  "zUIQuorvaliansStartup",
                                  "zMainLoop",
                                  "load BOOT",
                                  "load PLAT",
                                  "load in-game menu",
                                  "zGameInit",
                                  "xRumble::Manager::Reset",
                                  "xCameraFXKill",
                                  "zSceneInit",
                                  "zCamSceneEnter",
                                  "zMusicInit",
                                  "zNPC::init_system",
                                  "zGameInitPlayer",
                                  "zCamReset",
                                  "zGameSetup",
                                  "zSceneSetup",
                                  "zSceneLoad",
                                  "zEntEventAll",
                                  "zGameLoop"});
    ASSERT_GE(at, 0) << out.substr(0, 4000);
    // Booting straight into the scene skips the menu.
    EXPECT_EQ(CountSteps(steps, "zMenuLoop"), 0u);

    // Every frame in the same order: one scene update, one scene render.
    const std::vector<std::string> frame = {"zPad::CheckPadTriggers",
                                            "xPadUpdateAllPads",
                                            "xTRCUpdate",
                                            "iTRCDisk::TRCCheck",
                                            "zGameExtras_SceneUpdate",
                                            "iFileAsyncService",
                                            "zSceneUpdate",
                                            "player update",
                                            "zCombatSystemUpdate",
                                            "xSndMgrUpdate",
                                            "xRumble::Manager::Update",
                                            "xDebugTweakUpdate",
                                            "zCamPreset::update_all",
                                            "zCamUpdate",
                                            "zCamPrepareRender",
                                            "zGamePreRender",
                                            "zCamBeginRender",
                                            "zSceneRender",
                                            "xDebugUpdate",
                                            "zCamEndRender",
                                            "iCameraShowRaster",
                                            "zMusicUpdate",
                                            "zGameUpdateMode",
                                            "zSaveLoadAutoSaveUpdate",
                                            "DoTheMenuMasher",
                                            "frame end"};
    size_t frames = 0;
    for (size_t i = (size_t)at; i < steps.size(); i++)
    {
        if (steps[i] != "zPad::CheckPadTriggers")
        {
            continue;
        }
        // A frame is complete when its last step was printed.
        size_t end = i;
        while (end < steps.size() && steps[end] != "frame end")
        {
            end++;
        }
        if (end == steps.size())
        {
            break;
        }
        std::vector<std::string> got(steps.begin() + (long)i, steps.begin() + (long)end + 1);
        ASSERT_EQ(got, frame) << "frame " << frames;
        frames++;
    }
    // 900 retraces, less start-up and loading, one retrace a frame.
    EXPECT_GT(frames, 300u);
    // No scene level was left behind.
    EXPECT_EQ(out.find("loopMemBaseIdx"), std::string::npos);
}

TEST(SpineRun, ScriptedStartPressPauses)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::string out = RunChild("pause");
    RemoveLastDisc();
    const std::vector<std::string> steps = PrintedSteps(out);
    EXPECT_NE(out.find("exit 0"), std::string::npos) << out;
    ASSERT_EQ(CountSteps(steps, "zGamePause"), 1u) << out.substr(0, 4000);
    // Paused frames leave out the players, the camera update and the
    // effects' pre-render, but still update and draw the scene.
    size_t pauseAt = 0;
    while (steps[pauseAt] != "zGamePause")
    {
        pauseAt++;
    }
    size_t after = 0;
    for (size_t i = pauseAt; i < steps.size(); i++)
    {
        EXPECT_NE(steps[i], "player update");
        EXPECT_NE(steps[i], "zCamUpdate");
        EXPECT_NE(steps[i], "zGamePreRender");
        after += steps[i] == "zSceneRender";
    }
    EXPECT_GT(after, 10u);
}

// Booting straight into a scene makes the present controllers active
// before the language screen: their presses still choose a language.
TEST(SpineRun, DirectBootConfirmsTheLanguageWithAnActiveController)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::string out = RunChild("language");
    RemoveLastDisc();
    const std::vector<std::string> steps = PrintedSteps(out);
    EXPECT_NE(out.find("exit 0"), std::string::npos) << out.substr(0, 4000);
    FindInOrder(steps, {"xPadEnable", "zMainLanguageSelection", "zMainLoadFontVEP", "zGameLoop"});
}

TEST(SpineRun, GameOverEndsTheSceneAndTheOuterLoopStartsAgain)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::string out = RunChild("gameover");
    RemoveLastDisc();
    const std::vector<std::string> steps = PrintedSteps(out);
    EXPECT_NE(out.find("exit 0"), std::string::npos) << out;
    // Five seconds of frames after the game over, then the scene exits and
    // the outer loop shows the menu, from which the boot scene starts
    // again.
    ASSERT_GE(FindInOrder(
                  steps, {"zGameLoop", "zGameExit", "zSceneExit", "zMenuLoop", "zGameInit", "zSceneInit", "zGameLoop"}),
              0)
        << out.substr(0, 4000);
    size_t i = 0;
    size_t updates = 0;
    while (i < steps.size() && steps[i] != "zGameExit")
    {
        updates += steps[i] == "zSceneUpdate";
        i++;
    }
    // 30 frames before the game over, then 5 s of frame time at 1/60 s to
    // 1/30 s a frame.
    EXPECT_GE(updates, 30u + 150u);
    EXPECT_LE(updates, 30u + 301u);
    // The second scene starts on the same heap level as the first: the
    // first scene's memory is all gone.
    const size_t first = out.find("heap level ");
    ASSERT_NE(first, std::string::npos);
    const size_t second = out.find("heap level ", first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(out.substr(first, out.find('\n', first) - first), out.substr(second, out.find('\n', second) - second));
    EXPECT_EQ(out.find("loopMemBaseIdx"), std::string::npos);
}

TEST(SpineRun, SceneSwitchThroughAPendingPortal)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::string out = RunChild("sceneswitch");
    RemoveLastDisc();
    const std::vector<std::string> steps = PrintedSteps(out);
    EXPECT_NE(out.find("exit 0"), std::string::npos) << out;
    ASSERT_GE(FindInOrder(steps, {"zGameLoop", "zGameUpdateMode", "scene switch", "zSceneExit", "zSceneInit",
                                  "zSceneSetup", "zSceneUpdate"}),
              0)
        << out.substr(0, 4000);
    // The switch stays inside the game loop.
    EXPECT_EQ(CountSteps(steps, "zGameLoop"), 1u);
    EXPECT_NE(out.find("WARNING: The portal (1234) will ignore the marker/pointer (5678)"), std::string::npos);
}

namespace
{
// A 24-bit bottom-up BMP as the captures are written, as RGB rows from the
// top; empty when the file is not one.
std::vector<u8> ReadCapture(const std::filesystem::path& path, u32& width, u32& height)
{
    std::vector<u8> b = ReadFileBytes(path);
    auto get32 = [&](size_t at) {
        return u32(b[at]) | u32(b[at + 1]) << 8 | u32(b[at + 2]) << 16 | u32(b[at + 3]) << 24;
    };
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M')
    {
        return {};
    }
    width = get32(18);
    height = get32(22);
    const u32 rowBytes = (width * 3 + 3) & ~3u;
    if (b.size() < 54 + size_t(rowBytes) * height)
    {
        return {};
    }
    std::vector<u8> rgb(size_t(width) * height * 3);
    for (u32 y = 0; y < height; y++)
    {
        const u8* row = &b[54 + size_t(height - 1 - y) * rowBytes];
        for (u32 x = 0; x < width; x++)
        {
            rgb[(size_t(y) * width + x) * 3 + 0] = row[x * 3 + 2];
            rgb[(size_t(y) * width + x) * 3 + 1] = row[x * 3 + 1];
            rgb[(size_t(y) * width + x) * 3 + 2] = row[x * 3 + 0];
        }
    }
    return rgb;
}

// The picture shows the demo movie's colour bars: yellow, cyan and
// magenta all appear in it (nothing else the game draws has them).
bool ShowsColourBars(const std::vector<u8>& rgb)
{
    bool yellow = false, cyan = false, magenta = false;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    {
        const bool r = rgb[i] > 180, g = rgb[i + 1] > 180, b = rgb[i + 2] > 180;
        const bool r0 = rgb[i] < 70, g0 = rgb[i + 1] < 70, b0 = rgb[i + 2] < 70;
        yellow |= r && g && b0;
        cyan |= r0 && g && b;
        magenta |= r && g0 && b;
    }
    return yellow && cyan && magenta;
}
} // namespace

TEST(SpineRun, FrontEndPlaysTheBootMoviesOnScreen)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::string out = RunChild("frontend");
    const std::vector<std::string> steps = PrintedSteps(out);
    EXPECT_NE(out.find("exit 0"), std::string::npos) << out;
    // Booting into the front end: the menu scene loads and its loop runs,
    // and the game loop does not start.
    EXPECT_GE(FindInOrder(steps, {"zMainLoop", "zMenuInitLoad", "zMenuLoop"}), 0) << out.substr(0, 4000);
    EXPECT_EQ(CountSteps(steps, "zGameLoop"), 0u);

    // The periodic captures show the movies while they play.
    size_t captures = 0;
    size_t withBars = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(sLastDisc) / "captures", ec))
    {
        u32 w = 0, h = 0;
        const std::vector<u8> rgb = ReadCapture(e.path(), w, h);
        captures += !rgb.empty();
        withBars += ShowsColourBars(rgb);
    }
    RemoveLastDisc();
    EXPECT_GT(captures, 20u);
    // Five movies of 16 frames at 30 frames a second: about 160 retraces,
    // a capture every 8.
    EXPECT_GE(withBars, 10u) << captures << " captures";
}
