// The front-end menu loop. Whole-program runs on the demo disc booting into
// the front end (each in a child process of this test program, which ends
// at its frame limit): the boot movies in order, the title screen's idle
// timers with the attract movie and the one-liner, buttons restarting the
// timers, the intro movies on choosing the first story scene. The child
// prints its steps and, at the end of every menu frame, the menu's state;
// movies that cannot be opened print their file names, which gives the
// order in which they were asked for. Also the mode exits and the frame
// time in process.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscRun.h"
#include "HostSettings.h"
#include "MovieWriter.h"
#include "OSReport.h"
#include "PlatformTest_movie.h"
#include "PrintCapture.h"
#include "ProgramRun.h"
#include "xRenderState.h"
#include "xScrFx.h"
#include "xTRC.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zMenu.h"
#include "zPortal.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "MENU_RUN_CHILD";

std::string sMode;
xPortalAsset sPortalAsset = {};
_zPortal sPortal = {};

bool Mode(const char* m)
{
    return sMode == m;
}

void PrintStep(const char* step)
{
    // The runs read the menu's state and the printed lines, no pixels:
    // nothing is drawn, from the first step on.
    DemoDraw(false);
    OSReport("step: %s\n", step);
    // The steps of zMainLoop: the menu is set up, its loop about to start.
    if (std::strcmp(step, "zMenuLoop") == 0)
    {
        if (Mode("attract") || Mode("buttons"))
        {
            // What the dispatcher does on the allow-attract event.
            zMenuAllowAtract(true);
        }
        if ((Mode("intro") || Mode("introfail")) && globals.sceneCur != nullptr)
        {
            // The player chooses the first story scene.
            sPortalAsset.sceneID = k_ZMENU_FIRST_STORY_SCENE;
            sPortal.passet = &sPortalAsset;
            globals.sceneCur->pendingPortal = &sPortal;
        }
    }
    if (std::strcmp(step, "blank frame rectangle") == 0)
    {
        // What the blank draws with, as the render-state calls report it
        // (0 for each check that holds).
        OSReport("blank: blend %d ztest %d zwrite %d\n", (int)xRenderStateCheckBlendModes(rwBLENDZERO, rwBLENDZERO),
                 (int)xRenderStateCheckState(rwRENDERSTATEZTESTENABLE, 0),
                 (int)xRenderStateCheckState(rwRENDERSTATEZWRITEENABLE, 0));
    }
    if (std::strcmp(step, "zMenuLoop") == 0 && (Mode("boot") || Mode("bootjp")))
    {
        // The menu runs: a letterbox is refused.
        xScrFxLetterbox(1);
        OSReport("letterbox: running %d target %.1f\n", zMenuRunning(), (double)xScrFxLetterboxTarget());
    }
    if (std::strcmp(step, "menu frame end") == 0)
    {
        s32 pad = -1;
        for (s32 i = 0; i < k_MAX_TRC_PADS; i++)
        {
            if (gTrcPad[i].id == 0)
            {
                pad = gTrcPad[i].state;
            }
        }
        OSReport("menu: mode %d state %d first %d attract %.4f oneliner %.4f index %d pad %d\n", (int)zGameModeGet(),
                 (int)zGameStateGet(), zMenuIsFirstBoot(), (double)zmenu_internal::AttractTimer(),
                 (double)zmenu_internal::OneLinerTimer(), (int)zmenu_internal::AttractIndex(), (int)pad);
    }
}

void WriteBytes(const std::filesystem::path& path, const std::vector<u8>& bytes)
{
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}

struct RunOutput
{
    std::string out;
    std::vector<std::string> steps;
    // The menu's state at the end of each menu frame.
    struct Frame
    {
        int mode, state, first;
        float attract, oneliner;
        int index, pad;
    };
    std::vector<Frame> frames;
    // Lines of the output in order.
    std::vector<std::string> lines;
};

RunOutput RunChild(const char* mode)
{
    RunOutput run;
    run.out = RunTestChild(kChildEnv, mode, "MenuRunChild.*");

    size_t at = 0;
    while (at < run.out.size())
    {
        size_t end = run.out.find('\n', at);
        if (end == std::string::npos)
        {
            end = run.out.size();
        }
        const std::string line = run.out.substr(at, end - at);
        run.lines.push_back(line);
        if (line.rfind("step: ", 0) == 0)
        {
            run.steps.push_back(line.substr(6));
        }
        RunOutput::Frame f = {};
        if (std::sscanf(line.c_str(), "menu: mode %d state %d first %d attract %f oneliner %f index %d pad %d", &f.mode,
                        &f.state, &f.first, &f.attract, &f.oneliner, &f.index, &f.pad) == 7)
        {
            run.frames.push_back(f);
        }
        at = end + 1;
    }
    // The child's disc folder goes once the run is read.
    const size_t disc = run.out.find("disc folder: ");
    if (disc != std::string::npos)
    {
        const std::string folder = run.out.substr(disc + 13, run.out.find('\n', disc) - disc - 13);
        if (folder.rfind("/tmp/menurun.", 0) == 0)
        {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    }
    return run;
}

// Indices of the lines that contain `text`, in order.
std::vector<size_t> LinesWith(const RunOutput& run, const std::string& text)
{
    std::vector<size_t> found;
    for (size_t i = 0; i < run.lines.size(); i++)
    {
        if (run.lines[i].find(text) != std::string::npos)
        {
            found.push_back(i);
        }
    }
    return found;
}

// The movie files that could not be opened, in order.
std::vector<std::string> UnopenedMovies(const RunOutput& run)
{
    std::vector<std::string> movies;
    for (const std::string& line : run.lines)
    {
        const size_t at = line.find("Unable to open bink file ");
        if (at != std::string::npos)
        {
            movies.push_back(line.substr(at + 25));
        }
        if (line.find("No FMV found, code 4") != std::string::npos)
        {
            movies.push_back("(no row: code 4)");
        }
    }
    return movies;
}

constexpr int kModeIntro = 1;
constexpr int kModeTitle = 2;
} // namespace

// The run itself; only runs as a child of the tests below.
TEST(MenuRunChild, Run)
{
    CHILD_RUN_FOLDER(mode, kChildEnv);
    sMode = mode;
    char tmpl[] = "/tmp/menurun.XXXXXX";
    std::filesystem::path disc = mkdtemp(tmpl);
    OSReport("disc folder: %s\n", disc.c_str());
    std::string error;
    ASSERT_TRUE(demodisc::WriteDemoDisc(disc.string(), error)) << error;
    std::ofstream(disc / "MIBS.INI") << "BOOT=DE01\nShowMenuOnBoot=1\nAsyncLoadingScreen=0\nSkipAsserts=1\n"
                                        "VideoSystem=NTSC\nDefaultRegion="
                                     << (Mode("bootjp") ? "JP" : "US") << "\n";
    // Something that is not a movie: the player cannot open it and says
    // which file it was.
    const std::vector<u8> notAMovie(256, 0x5A);
    if (Mode("intro"))
    {
        WriteBytes(disc / "FMV" / "V17_US.BIK", MakeColourBarsMovie(64, 48, 2));
        WriteBytes(disc / "FMV" / "V16.BIK", notAMovie);
    }
    if (Mode("introfail"))
    {
        WriteBytes(disc / "FMV" / "V17_US.BIK", notAMovie);
        WriteBytes(disc / "FMV" / "V16.BIK", notAMovie);
    }
    if (Mode("attract") || Mode("buttons") || Mode("idle"))
    {
        WriteBytes(disc / "FMV" / "V10_US.BIK", notAMovie);
    }
    HostSettings s;
    s.discRoot = disc.string();
    s.hostRoot = disc.string();
    s.arenaMB = 48;
    // The idle run ends between two of its one-liners (every 600 retraces
    // of the title), not on the frame of one.
    s.runFrames = Mode("boot") || Mode("bootjp") || Mode("intro") || Mode("introfail") ? 900
                  : Mode("idle")                                                       ? 2150
                                                                                       : 2000;
    if (Mode("buttons"))
    {
        // A button now and then on the first controller: never idle for
        // five seconds.
        std::ofstream script(disc / "input.txt");
        script << "0 pad0 err=0\n";
        for (int f = 60; f < 2000; f += 120)
        {
            script << f << " pad0 btn=A\n" << f + 2 << " pad0 btn=\n";
        }
        s.inputScript = (disc / "input.txt").string();
    }
    else
    {
        std::ofstream(disc / "input.txt") << "0 pad0 err=0\n";
        s.inputScript = (disc / "input.txt").string();
    }
    StartProgramHost(s);
    if (Mode("boot") || Mode("bootjp"))
    {
        // Every boot movie is on the disc but none opens: each prints its
        // file name.
        PlatformTest_MovieFailOpens(1000000);
    }
    RunProgramEntry(PrintStep);
    FAIL() << "the outer loop returned";
}

TEST(MenuRun, BootPlaysTheLogosInOrderThenTheTitleScreen)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    struct Case
    {
        const char* mode;
        std::vector<std::string> movies;
    };
    const Case cases[] = {
        {"boot", {"FMV/V2.BIK", "FMV/V3.BIK", "FMV/V5.BIK", "FMV/V1.BIK", "FMV/Title.BIK"}},
        // The Japanese publisher's logo comes third; the movie table has no
        // row for it, which is reported, and the sequence goes on.
        {"bootjp", {"FMV/V2.BIK", "FMV/V3.BIK", "(no row: code 4)", "FMV/V5.BIK", "FMV/V1.BIK", "FMV/Title.BIK"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        const RunOutput run = RunChild(c.mode);
        EXPECT_NE(run.out.find("exit 0"), std::string::npos) << run.out.substr(0, 4000);
        EXPECT_EQ(UnopenedMovies(run), c.movies) << run.out.substr(0, 4000);
        ASSERT_GE(run.frames.size(), 100u) << run.out.substr(0, 4000);
        EXPECT_NE(run.out.find("========= BEGIN MENU LOOP (zMenuLoop) =========="), std::string::npos);
        // First frame: Intro state 0 becomes 3. Second: the movies, then
        // the title screen in state 1, whose first pass only ends the first
        // boot and goes back to state 0 with the attract timer at 5 s.
        EXPECT_EQ(run.frames[0].mode, kModeIntro);
        EXPECT_EQ(run.frames[0].state, 3);
        EXPECT_EQ(run.frames[0].first, 1);
        EXPECT_EQ(run.frames[1].mode, kModeTitle);
        EXPECT_EQ(run.frames[1].state, 0);
        EXPECT_EQ(run.frames[1].first, 0);
        EXPECT_FLOAT_EQ(run.frames[1].attract, 5.0f);
        EXPECT_EQ(run.frames[1].index, 0);
        EXPECT_EQ(CountSteps(run.steps, "attract movie"), 0u);
        // The two boot frames are blanked, no other.
        EXPECT_EQ(CountSteps(run.steps, "blank frame"), 2u);
        // Each blank writes zero colour without depth, set through the
        // render-state calls.
        size_t blanks = 0;
        for (const std::string& line : run.lines)
        {
            blanks += line == "blank: blend 0 ztest 0 zwrite 0";
        }
        EXPECT_EQ(blanks, 2u);
        EXPECT_NE(run.out.find("letterbox: running 1 target 0.0"), std::string::npos) << run.out;
        // Still on the title screen at the end of the run: nothing chose a
        // game.
        EXPECT_EQ(run.frames.back().mode, kModeTitle);
        EXPECT_EQ(CountSteps(run.steps, "zGameLoop"), 0u);
        EXPECT_EQ(run.out.find("END MENU LOOP"), std::string::npos);
    }
}

TEST(MenuRun, AllowedAttractPlaysEveryFiveIdleSecondsAndFailuresGoOn)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const RunOutput run = RunChild("attract");
    EXPECT_NE(run.out.find("exit 0"), std::string::npos) << run.out.substr(0, 4000);
    // The attract movie cannot be opened: each time the error is printed
    // and the loop goes on.
    const size_t plays = CountSteps(run.steps, "attract movie");
    ASSERT_GE(plays, 3u) << run.out.substr(0, 4000);
    EXPECT_EQ(LinesWith(run, "ERROR: zFMVPlay error playing FMV\\V10").size(), plays);
    EXPECT_EQ(UnopenedMovies(run), std::vector<std::string>(plays, "FMV/V10_US.BIK"));

    // The frames that played one: the next entry of the list comes next
    // time, both idle timers start again, the title is back in state 0.
    std::vector<size_t> playFrames;
    for (size_t i = 1; i < run.frames.size(); i++)
    {
        if (run.frames[i].index != run.frames[i - 1].index)
        {
            playFrames.push_back(i);
            EXPECT_EQ(run.frames[i].index, (run.frames[i - 1].index + 1) % 5);
            EXPECT_EQ(run.frames[i].state, 0);
            EXPECT_FLOAT_EQ(run.frames[i].attract, 5.0f);
            EXPECT_FLOAT_EQ(run.frames[i].oneliner, 10.0f);
        }
    }
    ASSERT_EQ(playFrames.size(), plays);
    // Each plays once five seconds of frame time have run out since the
    // last, on the frame that takes the timer below zero; the movie's own
    // time does not count against the next wait.
    for (size_t i : playFrames)
    {
        EXPECT_GE(run.frames[i - 1].attract, 0.0f);
        EXPECT_LT(run.frames[i - 1].attract, 0.05f);
        if (i + 1 < run.frames.size())
        {
            EXPECT_GT(run.frames[i + 1].attract, 4.9f);
        }
    }
    // The attract movie restarts the one-liner's timer too: it never plays.
    EXPECT_EQ(CountSteps(run.steps, "idle one-liner"), 0u);
}

TEST(MenuRun, WithoutAttractOnlyTheOneLinerPlaysEveryTenSeconds)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const RunOutput run = RunChild("idle");
    EXPECT_NE(run.out.find("exit 0"), std::string::npos) << run.out.substr(0, 4000);
    ASSERT_GE(run.frames.size(), 700u);
    EXPECT_EQ(CountSteps(run.steps, "attract movie"), 0u);
    EXPECT_TRUE(LinesWith(run, "ERROR: zFMVPlay").empty());
    // The attract timer runs on below zero; the one-liner's restarts.
    EXPECT_LT(run.frames.back().attract, -5.0f);
    std::vector<size_t> oneLiners;
    for (size_t i = 1; i < run.frames.size(); i++)
    {
        if (run.frames[i].oneliner > run.frames[i - 1].oneliner)
        {
            oneLiners.push_back(i);
            EXPECT_FLOAT_EQ(run.frames[i].oneliner, 10.0f);
        }
    }
    EXPECT_EQ(oneLiners.size(), CountSteps(run.steps, "idle one-liner"));
    ASSERT_GE(oneLiners.size(), 2u);
    // Each once ten seconds of frame time have run out.
    for (size_t i : oneLiners)
    {
        EXPECT_GE(run.frames[i - 1].oneliner, 0.0f);
        EXPECT_LT(run.frames[i - 1].oneliner, 0.05f);
    }
}

TEST(MenuRun, ButtonsOnAConnectedControllerKeepBothTimersFromRunningOut)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const RunOutput run = RunChild("buttons");
    EXPECT_NE(run.out.find("exit 0"), std::string::npos) << run.out.substr(0, 4000);
    ASSERT_GE(run.frames.size(), 700u);
    // The controller is plugged in but not yet taken by a player.
    EXPECT_EQ(run.frames.back().pad, (int)TRC_PadInserted);
    size_t resets = 0;
    for (size_t i = 1; i < run.frames.size(); i++)
    {
        EXPECT_GT(run.frames[i].attract, 2.5f) << "frame " << i;
        if (run.frames[i].attract > run.frames[i - 1].attract)
        {
            resets++;
            EXPECT_FLOAT_EQ(run.frames[i].attract, 5.0f);
            EXPECT_FLOAT_EQ(run.frames[i].oneliner, 10.0f);
        }
    }
    EXPECT_GE(resets, 5u);
    EXPECT_EQ(CountSteps(run.steps, "attract movie"), 0u);
    EXPECT_EQ(CountSteps(run.steps, "idle one-liner"), 0u);
}

TEST(MenuRun, FirstStorySceneShowsTheIntroMovieOnlyAfterTheIntroText)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    struct Case
    {
        const char* mode;
        std::vector<std::string> unopened;
    };
    // The intro text plays (0): the intro follows, and cannot be opened.
    // The intro text cannot be opened (1): no intro.
    const Case cases[] = {{"intro", {"FMV/V16.BIK"}}, {"introfail", {"FMV/V17_US.BIK"}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        const RunOutput run = RunChild(c.mode);
        EXPECT_NE(run.out.find("exit 0"), std::string::npos) << run.out.substr(0, 4000);
        // A pending portal ends the loop on its first frame: the game mode
        // becomes Game and the portal's scene is played.
        EXPECT_EQ(run.frames.size(), 1u);
        EXPECT_EQ(run.frames[0].mode, (int)eGameMode_Game);
        EXPECT_EQ(UnopenedMovies(run), c.unopened);
        EXPECT_NE(run.out.find("========= END MENU LOOP (zMenuLoop) =========="), std::string::npos);
        EXPECT_NE(run.out.find("-- ENTER --   UT01   -- ENTER --"), std::string::npos);
        const std::vector<std::string> order = {"intro movies", "zSceneExit", "zGameInit", "zGameLoop"};
        size_t at = 0;
        for (const std::string& step : order)
        {
            while (at < run.steps.size() && run.steps[at] != step)
            {
                at++;
            }
            EXPECT_LT(at, run.steps.size()) << "missing or out of order: " << step;
        }
    }
}

namespace
{
// In process: the game globals the mode exits read.
struct MenuModeTest : testing::Test
{
    eGameMode savedMode = eGameMode_Boot;
    void SetUp() override
    {
        savedMode = gGameMode;
        std::memcpy(globals.sceneStart, "DE01", 5);
        globals.autoSaveFeature = 0;
    }
    void TearDown() override { gGameMode = savedMode; }
};
} // namespace

TEST_F(MenuModeTest, ModeExitsAndLoopEnd)
{
    struct Case
    {
        eGameMode mode;
        u32 next;
        bool continues;
    };
    // The load and save modes run the save screens' own loops, which the
    // save tests drive with a card and the screens' answers.
    const Case cases[] = {
        {eGameMode_Title, xFourCC("DE01"), true},
        {eGameMode_Options, xFourCC("DE01"), true},
        {eGameMode_Game, xFourCC("DE01"), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE((int)c.mode);
        gGameMode = c.mode;
        EXPECT_EQ(zMenuUpdateMode(), c.next);
        EXPECT_EQ(zMenuLoopContinue(), c.continues);
        EXPECT_EQ(globals.autoSaveFeature, 0);
    }
}

TEST(MenuFrameTimeTest, NegativeBecomesOneVBlankLongIsKept)
{
    EXPECT_FLOAT_EQ(zmenu_internal::FrameTime(-0.25f), SECS_PER_VBLANK);
    EXPECT_FLOAT_EQ(zmenu_internal::FrameTime(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(zmenu_internal::FrameTime(1.0f / 60.0f), 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(zmenu_internal::FrameTime(0.75f), 0.75f);
}

TEST(MenuMovieTest, NoNameIsAnErrorAndRestartsTheAttractTimer)
{
    zMenuResetIdleTimer();
    PrintCapture capture;
    capture.Begin();
    EXPECT_EQ(zMenuFMVPlay(nullptr, 0x3F77F3, 0.1f, 0, true, false, true), 1u);
    const std::string out = capture.End();
    EXPECT_NE(out.find("ERROR: zFMVPlay error playing"), std::string::npos) << out;
    EXPECT_FLOAT_EQ(zmenu_internal::AttractTimer(), 5.0f);
    EXPECT_EQ(zMenuGetBadCard(), 1);
}
