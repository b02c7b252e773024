// Development configurations only.
#include "xDebug.h"
#include "DebugTextFixture.h"

#include "HostMain.h"
#include "HostSettings.h"
#include "PlatformTest_debug.h"
#include "PlatformTest_os.h"
#include "TestFiles.h"
#include "xGlobals.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"
#include "xModel.h"
#include "xString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
// What one piece of code printed on standard output, standard error and
// the development console.
struct Printed
{
    std::string out;
    std::string err;
    std::string console;
};

// The console capture opens last and closes first, inside the two stream captures. GoogleTest
// allows one capturer per stream at a time, so fn must not call Capture itself.
template <typename F>
Printed Capture(F fn)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    PlatformTest_OSReportCaptureBegin();
    fn();
    Printed p;
    p.console = PlatformTest_OSReportCaptureEnd();
    p.out = testing::internal::GetCapturedStdout();
    p.err = testing::internal::GetCapturedStderr();
    return p;
}

// Binary mode keeps the "\r\n" row ends that Rows looks for. A file that cannot be opened reads as
// an empty string, which Rows turns into no rows.
std::string ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// A host folder of this test run alone (test runs may go side by side),
// made the file layer's host folder; returns the path of its Assert.log.
std::string UseOwnHostFolder()
{
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("xdebug_host_" + std::to_string(getpid()));
    // SetUp comes here for every test, and an existing folder is no error. The process id gives
    // all tests of one process the same folder, so Assert.log keeps growing from test to test;
    // that is why the tests look at the last row or compare row counts.
    std::filesystem::create_directories(dir);
    RemoveAtExit(dir);
    HostEnsureStarted(); // reads platform.ini first, so it does not undo this
    HostEditSettings().hostRoot = dir.string();
    return (dir / "Assert.log").string();
}

// Splits at "\r\n" and returns only finished rows: "a\r\nb\r\nc" gives "a" and "b". Empty text
// gives an empty vector, so a caller that takes back() relies on at least one row having been
// logged.
std::vector<std::string> Rows(const std::string& text)
{
    std::vector<std::string> rows;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    {
        rows.push_back(text.substr(start, end - start));
    }
    return rows;
}

// Splits at tabs and keeps empty fields, so "a\t\tb" gives "a", "" and "b" and the column numbers
// stay fixed when a column is blank. Even an empty row gives one field.
std::vector<std::string> Fields(const std::string& row)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;)
    {
        const size_t tab = row.find('\t', start);
        fields.push_back(row.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
        {
            return fields;
        }
        start = tab + 1;
    }
}

// A scripted set of controllers for the assertion prompt.
struct PadScript
{
    int updates = 0;
    int zAtUpdate = 1;      // Z shows as pressed from this update on
    bool debugPadX = false; // X held on the debug pad
};
// The pad source is a pair of plain functions with no context argument, so they reach the script
// through this pointer. It borrows an object local to the test body and owns nothing; both
// functions use it without a null check.
PadScript* s_pads = nullptr;

void PadUpdate()
{
    s_pads->updates++;
}

// Z comes only from pad 2 and X only from the debug pad, so the prompt has to look past the first
// controller to be answered. With zAtUpdate = 3, pad 2 reports nothing after updates 1 and 2 and Z
// after update 3.
u32 PadPressed(int pad)
{
    if (pad == XDEBUG_PAD_DEBUG)
    {
        return s_pads->debugPadX ? XDEBUG_PAD_X : 0;
    }
    return (pad == 2 && s_pads->updates >= s_pads->zAtUpdate) ? XDEBUG_PAD_Z : 0;
}

class xDebugTest : public testing::Test
{
protected:
    void SetUp() override
    {
        assertLog = UseOwnHostFolder();
        DebugTextStartup();
        g_prepend_msglevel = 1;
        // Points into the fixture object, which GoogleTest builds anew for each test. TearDown
        // clears the pointer before that object goes away.
        xglobals = &globals;
        gSoak = 0;
        xDebugSetPadSource(nullptr, nullptr);
        xSBReset(&screenSB);
    }
    void TearDown() override
    {
        // The source is taken out before s_pads is cleared, because PadUpdate and PadPressed would
        // otherwise be left reading a null pointer.
        xDebugSetPadSource(nullptr, nullptr);
        s_pads = nullptr;
        xglobals = nullptr;
        gSoak = 0;
        DebugTextShutdown();
        HostEditSettings().hostRoot = ".";
        // PromptWaitsForZAndXBreaks switches the backend to "window". Setting it back here also
        // covers a test that ends early on a failed ASSERT.
        HostEditSettings().backend = "headless";
    }

    // Sets the script first and the source second, so the functions never run without a script.
    // The caller keeps pads alive for as long as anything may ask for the controllers.
    void InstallPads(PadScript* pads)
    {
        s_pads = pads;
        xDebugSetPadSource(PadUpdate, PadPressed);
    }

    // Hides the game's own globals inside the tests: a plain globals.skipAsserts sets this member,
    // while scene and players have to be reached as ::globals.
    xGlobals globals = {};
    std::string assertLog;
};

// ---------------------------------------------------------------------------
// Levelled printer

TEST_F(xDebugTest, LevelsAboveTheThresholdAreDroppedAndLabelsGlued)
{
    Printed p = Capture([] { DBprintf(DBML_VDBG, "very verbose\n"); });
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.console, "");

    p = Capture([] {
        DBprintf(DBML_ERR, "bad %d\n", 3);
        DBprintf(DBML_WARN, "w\n");
        DBprintf(DBML_VALID, "v\n");
        DBprintf(DBML_INFO, "i\n");
        DBprintf(DBML_USER, "u\n");
    });
    // Each line once: errors on standard error, the rest on standard output.
    EXPECT_EQ(p.err, "ERROR:bad 3\n");
    // Information and user messages carry no label, and DBML_VALID is labelled "INVALID:".
    EXPECT_EQ(p.out, "WARNING:w\nINVALID:v\ni\nu\n");
    EXPECT_EQ(p.console, "");

    g_prepend_msglevel = 0;
    p = Capture([] { DBprintf(DBML_ERR, "plain\n"); });
    EXPECT_EQ(p.err, "plain\n");

    g_prepend_msglevel = 1;
    g_msglvl = DBML_SPEW;
    p = Capture([] { DBprintf(DBML_SPEW, "s\n"); });
    EXPECT_EQ(p.out, "(Screen)s\n");
}

// DBML_TIME is not an ordinary step on the scale: as the threshold it holds back even errors,
// which other settings here let through. The time values change from run to run, so only the fixed
// text around them is compared.
TEST_F(xDebugTest, TimeThresholdLetsOnlyTimeMessagesThrough)
{
    g_msglvl = DBML_TIME;
    Printed p = Capture([] {
        DBprintf(DBML_ERR, "err\n");
        DBprintf(DBML_USER, "user\n");
        DBprintf(DBML_TIME, "tick\n");
    });
    EXPECT_EQ(p.out.find("err"), std::string::npos);
    EXPECT_EQ(p.out.find("user"), std::string::npos);
    EXPECT_EQ(p.out.rfind("{Game: ", 0), 0u) << p.out;
    EXPECT_NE(p.out.find("s xTime: "), std::string::npos);
    EXPECT_NE(p.out.find(" Elap: "), std::string::npos);
    EXPECT_TRUE(p.out.ends_with("} tick\n")) << p.out;
}

TEST_F(xDebugTest, ScreenAndReleaseDisplayLevelsNeverReachTheConsole)
{
    std::vector<std::string> notified;
    // The notify hook is a lambda without captures, so that it converts to a plain function
    // pointer; it can reach the test's list only through a static.
    static std::vector<std::string>* sink;
    sink = &notified;
    // A second DBStartup is ignored while the first is in force, so the one made for the fixture
    // has to be ended before the hook can be installed.
    DBShutdown();
    DBStartup(DBML_DBG, nullptr, nullptr, [](en_VERBOSE_MSGLEVEL, const char* line) { sink->push_back(line); });

    Printed p = Capture([] {
        DBprintf(DBML_DISP, "on screen\n");
        DBprintf(DBML_RELDISP, "nowhere\n");
    });
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.console, "");
    EXPECT_TRUE(notified.empty());
    EXPECT_STREQ(screenSB.disp, "on screen\n");

    p = Capture([] { DBprintf(DBML_USER, "to all\n"); });
    EXPECT_EQ(notified, std::vector<std::string>{"to all\n"});
}

TEST_F(xDebugTest, LevelZeroWarnsAndRequestsABreakOnly)
{
    // The request counter runs on across tests, so the check is on the difference and not on a
    // fixed number.
    const unsigned breaks = PlatformTest_DebugBreakRequests();
    Printed p = Capture([] { DBprintf(DBML_NONE, "lost\n"); });
    EXPECT_EQ(p.out, "xDebug:WARN: Message uses DBML_NONE --> use DBML_USER\n");
    EXPECT_EQ(p.console.find("lost"), std::string::npos);
    EXPECT_EQ(PlatformTest_DebugBreakRequests(), breaks + 1);
    EXPECT_EQ(DBChkMsgLvl(DBML_NONE), 0);
}

// The text goes in as an argument, so one formatting pass leaves it alone. A second pass over the
// result would turn "%%" into "%" and read arguments that do not exist for "%s" and "%d".
TEST_F(xDebugTest, PercentSignsArriveUnchanged)
{
    Printed p = Capture([] { DBprintf(DBML_ERR, "%s", "100% %s %d%%\n"); });
    EXPECT_EQ(p.err, "ERROR:100% %s %d%%\n");
    p = Capture([] { DBprintf(DBML_USER, "%s", "100% %s %d%%\n"); });
    EXPECT_EQ(p.out, "100% %s %d%%\n");

    xprintf("%d%% done %s\n", 50, "%s");
    EXPECT_STREQ(screenSB.disp, "50% done %s\n");
}

TEST_F(xDebugTest, LongMessagesAreCut)
{
    const std::string big(3000, 'q');
    Printed p = Capture([&] { DBprintf(DBML_ERR, "%s", big.c_str()); });
    // The label counts towards the limit of 2047 characters: "ERROR:" takes 6, which leaves 2041
    // for the message.
    EXPECT_EQ(p.err, "ERROR:" + std::string(2047 - 6, 'q'));

    // xprintf keeps 511 characters; a doubled "%" that no longer fits is
    // left out whole.
    const std::string percents(600, '%');
    xprintf("%s", percents.c_str());
    // Each "%" takes two of the 511 characters: 255 pairs fill 510, and the one place left cannot
    // hold another pair. The displayed text has the pairs turned back into 255 single signs.
    EXPECT_EQ(std::string(screenSB.disp), std::string(255, '%'));

    xSBReset(&screenSB);
    xprintf("%s", big.c_str());
    EXPECT_EQ(std::string(screenSB.disp).size(), 511u);
}

TEST_F(xDebugTest, LogFiles)
{
    // In this run's own folder: another run of the tests may be at the same
    // test beside this one.
    const std::filesystem::path dir = std::filesystem::path(assertLog).parent_path();
    const std::string userLog = (dir / "user.log").string();
    const std::string errLog = (dir / "err.log").string();
    DBShutdown();
    DBStartup(DBML_DBG, const_cast<char*>(userLog.c_str()), const_cast<char*>(errLog.c_str()), nullptr);
    // Only the first start-up acts.
    DBStartup(DBML_SPEW, nullptr, nullptr, nullptr);
    EXPECT_EQ(g_msglvl, DBML_DBG);
    Capture([] {
        DBprintf(DBML_USER, "user line\n");
        DBprintf(DBML_ERR, "error line\n");
        DBprintf(DBML_DISP, "screen line\n");
    });
    DBShutdown();
    DBShutdown();
    EXPECT_EQ(ReadFile(userLog), "user line\n");
    // The error log receives the user line as well as the labelled error, while the user log has
    // the user line alone. The screen message goes to neither.
    EXPECT_EQ(ReadFile(errLog), "user line\nERROR:error line\n");
    // Starts the printer again, so that TearDown finds it running as SetUp left it.
    DBStartup(DBML_DBG, nullptr, nullptr, nullptr);
}

// ---------------------------------------------------------------------------
// Screen text buffer

TEST_F(xDebugTest, ScreenBufferDropsWhatDoesNotFit)
{
    xSB sb = {};
    // Two bytes are held in reserve, and text goes in only if used + length < size - 2. With 8
    // bytes that is room for 5 characters. A piece that does not fit is dropped whole, and a
    // shorter one may still follow.
    xSBCreate(&sb, 8);
    EXPECT_EQ(sb.max, 8u);
    EXPECT_EQ(sb.disp, sb.buf);
    EXPECT_EQ(xSBAppend(&sb, "abc"), sb.buf);
    EXPECT_EQ(xSBAppend(&sb, "def"), sb.buf + 3); // 3 + 3 < 8 - 2 fails: dropped
    EXPECT_STREQ(sb.buf, "abc");
    EXPECT_EQ(xSBAppend(&sb, "de"), sb.buf + 3); // 3 + 2 < 6
    EXPECT_STREQ(sb.buf, "abcde");
    EXPECT_EQ(xSBAppend(&sb, nullptr), nullptr);
    xSBReset(&sb);
    EXPECT_STREQ(sb.buf, "");
    xSBDestroy(&sb);
    EXPECT_EQ(sb.buf, nullptr);

    // Buffers too small for the reserve take nothing.
    for (unsigned size : {0u, 1u, 2u})
    {
        // In unsigned arithmetic 0 - 2 and 1 - 2 wrap round to a huge number, which would look
        // like plenty of room. These sizes check that nothing is written in that case.
        xSB tiny = {};
        xSBCreate(&tiny, size);
        xSBAppend(&tiny, "x");
        EXPECT_EQ(tiny.cur, tiny.buf);
        xSBDestroy(&tiny);
    }
}

TEST_F(xDebugTest, ABufferTheKitCannotGiveIsSaidAndTakesNoText)
{
    // The storage is the 3-D kit's: its memory functions are asked, and a
    // refusal is reported rather than leaving an empty buffer unsaid.
    ASSERT_NE(RwEngineInstance, nullptr);
    const RwMemoryFunctions kept = RwEngineInstance->memoryFuncs;
    static int asked = 0;
    asked = 0;
    RwEngineInstance->memoryFuncs.rwmalloc = [](RwUInt32, RwUInt32) -> void* {
        asked++;
        return nullptr;
    };
    xSB sb = {};
    const Printed p = Capture([&] { xSBCreate(&sb, 64); });
    // The kit's own functions go back before any expectation runs, since reporting a result may
    // need memory too.
    RwEngineInstance->memoryFuncs = kept;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(sb.buf, nullptr);
    EXPECT_EQ(sb.max, 0u);
    EXPECT_NE(p.err.find("ERROR:xSBCreate: no memory for a text buffer of 64 bytes"), std::string::npos) << p.err;
    EXPECT_EQ(xSBAppend(&sb, "text"), nullptr);
    xSBDestroy(&sb);

    // A buffer the kit gives is freed through it again.
    static int freed = 0;
    freed = 0;
    // Passes the block to std::free, so it relies on the kit's normal rwmalloc handing out memory
    // that std::free accepts.
    RwEngineInstance->memoryFuncs.rwfree = [](void* m) {
        freed++;
        std::free(m);
    };
    xSBCreate(&sb, 64);
    ASSERT_NE(sb.buf, nullptr);
    xSBDestroy(&sb);
    RwEngineInstance->memoryFuncs = kept;
    EXPECT_EQ(freed, 1);
}

TEST_F(xDebugTest, ScreenTextShowsAtMost31Lines)
{
    for (int i = 1; i <= 40; i++)
    {
        xprintf("line %d\n", i);
    }
    xSBRender(&screenSB);
    const std::string shown = screenSB.disp;
    EXPECT_NE(shown.find("line 31"), std::string::npos);
    EXPECT_EQ(shown.find("line 32"), std::string::npos);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 30);
}

// ---------------------------------------------------------------------------
// Assertions

TEST_F(xDebugTest, FailedAssertionPrintsLogsAndCarriesOn)
{
    globals.skipAsserts = 1;
    int reached = 0;
    // Must name the line of the xASSERTMSG below; a line added or removed between the two needs
    // the 3 changed. The function is reported as "operator()" because the assertion sits in a
    // lambda.
    const int line = __LINE__ + 3;
    Printed p = Capture([&] {
        const int three = 3;
        xASSERTMSG(three == 4, "three is %d\nand not four\n", three);
        reached = 1;
    });
    EXPECT_EQ(reached, 1);
    const std::string header =
        "xDebugTest.cpp(" + std::to_string(line) + ") : ASSERTION FAILED (three == 4) in operator()\n";
    EXPECT_NE(p.err.find(header), std::string::npos) << p.err;
    EXPECT_NE(p.err.find("three is 3\nand not four\n"), std::string::npos);
    EXPECT_EQ(p.out.find("ASSERTION FAILED"), std::string::npos); // once, on standard error

    // (The header line belongs to the run's first assertion, wherever that
    // was logged: see FirstAssertionOfARunStartsTheLogAfresh.)
    const std::vector<std::string> rows = Rows(ReadFile(assertLog));
    ASSERT_GE(rows.size(), 1u);
    const std::vector<std::string> f = Fields(rows.back());
    ASSERT_EQ(f.size(), 11u) << rows.back();
    EXPECT_EQ(f[0], "129 0");
    EXPECT_EQ(f[1], "DEBUG");
    EXPECT_EQ(f[2], "????");
    EXPECT_EQ(f[3], "0.0000 0.0000 0.0000");
    EXPECT_EQ(f[4], "");
    EXPECT_EQ(f[5], "GCN");
    EXPECT_EQ(f[6], "US");
    EXPECT_EQ(f[7], "xDebugTest.cpp");
    EXPECT_EQ(f[8], std::to_string(line));
    EXPECT_EQ(f[9], "operator()");
    // Condition, 0xFF, message with its line breaks turned into 0xFF.
    EXPECT_EQ(f[10], "three == 4\xFFthree is 3\xFF"
                     "and not four\xFF");
}

// The game-state columns: the current scene, player 0's model position and
// the tags of the scene's players.
TEST_F(xDebugTest, AssertionRowsCarrySceneAndPlayers)
{
    globals.skipAsserts = 1;
    static zScene scene;
    scene.sceneID = xFourCC("AB01");
    static xMat4x3 mat;
    mat.pos = {1.5f, -2.0f, 3.25f};
    static xModelInstance model;
    model.Mat = &mat;
    static zPlayer player;
    player.model = &model;
    ::globals.sceneCur = &scene;
    ::globals.players.PushBack(&player);
    // Size 5 is four tag characters and the terminator. The row joins the tags without a
    // separator, giving "NILOQUOR".
    std::snprintf(::globals.playerTag[0], 5, "NILO");
    std::snprintf(::globals.playerTag[1], 5, "QUOR");
    Capture([] { xFAIL("tagged"); });
    // The fields are copied out before the game's globals are put back, and the checks come after
    // that, so a failing ASSERT_EQ leaves no scene or player behind for later tests.
    const std::vector<std::string> f = Fields(Rows(ReadFile(assertLog)).back());
    ::globals.sceneCur = nullptr;
    ::globals.players = zPlayerContainer{};
    ::globals.playerTag[0][0] = ::globals.playerTag[1][0] = '\0';
    player.model = nullptr;
    ASSERT_EQ(f.size(), 11u);
    EXPECT_EQ(f[2], "AB01");
    EXPECT_EQ(f[3], "1.5000 -2.0000 3.2500");
    EXPECT_EQ(f[4], "NILOQUOR");
}

TEST_F(xDebugTest, LaterAssertionsAppendRows)
{
    globals.skipAsserts = 1;
    Capture([] { xFAIL("first %d", 1); });
    const size_t before = Rows(ReadFile(assertLog)).size();
    Capture([] { xASSERT(1 + 1 == 3); });
    const std::vector<std::string> rows = Rows(ReadFile(assertLog));
    ASSERT_EQ(rows.size(), before + 1);
    // The literal is split after \xFF because a hex escape takes in every hex digit that follows,
    // and the "f" of "first" is one. xFAIL logs "*always*" as its condition; xASSERT logs its
    // condition a second time as the message.
    EXPECT_EQ(Fields(rows[rows.size() - 2]).back(), "*always*\xFF"
                                                    "first 1");
    EXPECT_EQ(Fields(rows.back()).back(), "1 + 1 == 3\xFF"
                                          "1 + 1 == 3");
}

TEST(xDebugAssertLogDeathTest, FirstAssertionOfARunStartsTheLogAfresh)
{
    // The threadsafe style runs the program again for the child instead of only forking, so the
    // child does not inherit the memory of a process in which an assertion has already failed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child is a fresh run of this program: its first assertion
    // truncates whatever an earlier run left.
    EXPECT_EXIT(
        {
            const std::string assertLog = UseOwnHostFolder();
            std::FILE* old = std::fopen(assertLog.c_str(), "wb");
            std::fputs("stale rows\r\n", old);
            std::fclose(old);
            xFAIL("fresh");
            const std::vector<std::string> rows = Rows(ReadFile(assertLog));
            const bool ok = rows.size() == 2 && rows[0].rfind("BUILD\t", 0) == 0 &&
                            Fields(rows[1]).back() == "*always*\xFF"
                                                      "fresh";
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(xDebugTest, PromptWaitsForZAndXBreaks)
{
    // Someone at the controls (a headless run does not wait).
    HostEditSettings().backend = "window";
    PadScript pads;
    pads.zAtUpdate = 3;
    InstallPads(&pads);
    EXPECT_EQ(xDebugBoing(), 0);
    EXPECT_EQ(pads.updates, 3);

    pads.updates = 0;
    pads.zAtUpdate = 1;
    pads.debugPadX = true;
    // Z is pressed from the first update here too, so the result also shows that X on the debug
    // pad wins over Z.
    EXPECT_EQ(xDebugBoing(), 1);

    // Through the assertion chain, X on the debug pad requests a break.
    const unsigned breaks = PlatformTest_DebugBreakRequests();
    Capture([] { xFAIL("break please"); });
    EXPECT_EQ(PlatformTest_DebugBreakRequests(), breaks + 1);
}

TEST_F(xDebugTest, PromptDoesNotWaitWhenSkippingOrWithoutControllers)
{
    // No controllers: nobody could answer, so no wait.
    EXPECT_EQ(xDebugBoing(), 0);

    PadScript pads;
    pads.zAtUpdate = 1000000;
    // X is held so that a prompt which did ask the controllers would return 1 and fail the check,
    // rather than wait for a Z that is a million updates away.
    pads.debugPadX = true;
    InstallPads(&pads);
    // Skipped prompts do not count towards the run's failed assertions.
    const u32 counted = HostAssertionCount();

    // Each of the three switches is turned on alone and off again before the next, which shows
    // that any one of them is enough to skip the prompt.
    globals.skipAsserts = 1;
    EXPECT_EQ(xDebugBoing(), 0);
    globals.skipAsserts = 0;

    gSoak = 1;
    EXPECT_EQ(xDebugBoing(), 0);
    gSoak = 0;

    globals.dumpCutscene = 1;
    EXPECT_EQ(xDebugBoing(), 0);
    EXPECT_EQ(pads.updates, 0);
    EXPECT_EQ(HostAssertionCount(), counted);

    // With SkipAsserts the assertion still prints and logs.
    globals.dumpCutscene = 0;
    globals.skipAsserts = 1;
    const unsigned breaks = PlatformTest_DebugBreakRequests();
    Printed p = Capture([] { xFAIL("skipped %s", "quietly"); });
    EXPECT_NE(p.err.find("ASSERTION FAILED (*always*)"), std::string::npos);
    EXPECT_NE(Rows(ReadFile(assertLog)).back().find("skipped quietly"), std::string::npos);
    EXPECT_EQ(pads.updates, 0);
    // X is still held on the debug pad, yet no break is requested, because the skipped prompt
    // never reads it.
    EXPECT_EQ(PlatformTest_DebugBreakRequests(), breaks);
}

TEST_F(xDebugTest, AssertionScreenIsQuietWhileDumpingACutscene)
{
    globals.dumpCutscene = 1;
    Printed p = Capture([] { xDebugAssertScreen("plain\n", "msg", "coloured\n"); });
    EXPECT_EQ(p.out + p.err, "");

    globals.dumpCutscene = 0;
    p = Capture([] { xDebugAssertScreen("plain\n", "msg", "coloured\n"); });
    // Compares only the start of the output: the plain text, an empty line, then the message with
    // a line break added.
    EXPECT_EQ(p.err.rfind("plain\n\nmsg\n", 0), 0u) << p.err;
}

TEST_F(xDebugTest, ValidationFailuresDoNotBreak)
{
    const unsigned breaks = PlatformTest_DebugBreakRequests();
    xDebugValidateFailed();
    EXPECT_EQ(PlatformTest_DebugBreakRequests(), breaks);
}
} // namespace
