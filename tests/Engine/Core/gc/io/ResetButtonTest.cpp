// Reset button: reset on release, a press remembered while reset is
// switched off, restart versus hot reset by the disc's state, and the
// order of the movie and sound stops.

#include "OSReport.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_os.h"
#include "ResetButton.h"
#include "zMain.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// The terminate hook receives one of these two values and ExitWithStatus hands it on as the exit
// code, which is how the death tests tell a restart from a hot reset.
constexpr int kRestart = 0x50;
constexpr int kHotReset = 0x51;

[[noreturn]] void ExitWithStatus(int status)
{
    // _Exit runs no exit handlers and flushes no streams, so reports still in a buffer would be
    // lost to the death test without this flush.
    std::fflush(nullptr);
    std::_Exit(status);
}

// Inside a death test: reports go to standard output, which the death
// test does not read; send them where it looks.
void ReportsToStderr()
{
    // Flush first: after dup2, text still buffered for the old standard output would come out on
    // stderr and mix with the reports under test.
    std::fflush(stdout);
    ::dup2(2, 1);
}

// Runs as the statement of a death test, hence in the child process, so redirecting descriptor 1
// does not disturb the parent's output.
void CheckWithReportsOnStderr()
{
    ReportsToStderr();
    ResetButton::CheckResetButton();
}

void MovieKill()
{
    OSReport("hook: movie kill\n");
}

void SoundKill()
{
    OSReport("hook: sound kill\n");
}

struct ResetButtonTest : ::testing::Test
{
    void SetUp() override
    {
        // In this style the child process runs the test again from its start up to the death test,
        // so SetUp and the lines before EXPECT_EXIT also build the child's state.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        PlatformTest_OSReset();
        PlatformTest_OSSetTerminateHook(ExitWithStatus);
        PlatformTest_DVDSetDriveState(0);
        PlatformTest_DVDSetIdentified(true);
        ResetButton::mWasResetButtonPressed = 0;
        ResetButton::EnableReset();
        ResetButton::SetDiscIded(true);
        ResetButton::SetMovieKillFunction(MovieKill);
        ResetButton::SetSndKillFunction(SoundKill);
        GCN_DEMO_PARAM = 0;
    }
    void TearDown() override
    {
        // A press left behind would reset the next test's disc check.
        ResetButton::mWasResetButtonPressed = 0;
        ResetButton::EnableReset();
        PlatformTest_OSSetResetButton(false);
        PlatformTest_OSSetTerminateHook(nullptr);
    }

    // The class acts on the change from held to released, so each button level needs a check of
    // its own; setting both levels before a single check would show it no press.
    static void PressAndRelease()
    {
        PlatformTest_OSSetResetButton(true);
        ResetButton::CheckResetButton();
        PlatformTest_OSSetResetButton(false);
        ResetButton::CheckResetButton();
    }
};

// Texts in this order in the output.
::testing::Matcher<const std::string&> InOrder(std::vector<std::string> texts)
{
    // The texts are captured by value because the matcher is used after this function has
    // returned.
    return ::testing::Truly([texts](const std::string& out) {
        size_t at = 0;
        for (const std::string& t : texts)
        {
            // Each search starts where the previous text was found, so a text that occurs only
            // before its predecessor fails the match.
            at = out.find(t, at);
            if (at == std::string::npos)
            {
                return false;
            }
        }
        return true;
    });
}
} // namespace

TEST_F(ResetButtonTest, HoldingDoesNothingReleasingRestartsAfterMovieThenSound)
{
    PlatformTest_OSSetResetButton(true);
    ResetButton::CheckResetButton();
    // A second check with the button still down must leave the press pending; a reset here would
    // run the terminate hook and end the test process.
    ResetButton::CheckResetButton();
    EXPECT_EQ(ResetButton::mWasResetButtonPressed, 1);
    EXPECT_EXIT(
        {
            ReportsToStderr();
            PlatformTest_OSSetResetButton(false);
            ResetButton::CheckResetButton();
        },
        ::testing::ExitedWithCode(kRestart),
        InOrder({"hook: movie kill", "iTRCDisk: Shutdown complete!", "ResetButton: Recalibrating pads...",
                 "mDiscIded = 1 discIDed = 1 DvdStatus = 0", "ResetButton: Killing sound...", "hook: sound kill",
                 "ResetButton: Restart issued!!"}));
}

TEST_F(ResetButtonTest, PressWhileDisabledIsRememberedUntilResetIsEnabled)
{
    ResetButton::DisableReset();
    PressAndRelease();
    ResetButton::CheckResetButton();
    EXPECT_EQ(ResetButton::mWasResetButtonPressed, 1); // still here: nothing happened
    ResetButton::EnableReset();
    EXPECT_EXIT(CheckWithReportsOnStderr(), ::testing::ExitedWithCode(kRestart), "Restart issued");
}

TEST_F(ResetButtonTest, UnusableDiscHotResetsWithoutStoppingSound)
{
    // Each row spoils one condition for a restart: the drive state in the first two, the
    // platform's identification in the third, the class's own disc flag in the last.
    struct Case
    {
        s32 state;
        bool identified;
        bool discIded;
    } cases[] = {{5, true, true}, {6, true, true}, {0, false, true}, {0, true, false}};
    for (const Case& c : cases)
    {
        PlatformTest_DVDSetDriveState(c.state);
        PlatformTest_DVDSetIdentified(c.identified);
        ResetButton::SetDiscIded(c.discIded);
        // Stands for a press seen by an earlier check; as the button is up, the next check acts as
        // it would on a release.
        ResetButton::mWasResetButtonPressed = 1;
        EXPECT_EXIT(CheckWithReportsOnStderr(), ::testing::ExitedWithCode(kHotReset),
                    ::testing::AllOf(::testing::HasSubstr("ResetButton: Hot Reset!!"),
                                     ::testing::Not(::testing::HasSubstr("hook: sound kill"))))
            << c.state;
    }
}

TEST_F(ResetButtonTest, DemoDiscRestartsEvenWithTheCoverOpen)
{
    GCN_DEMO_PARAM = 1;
    // The same drive state gives a hot reset in the test above, where GCN_DEMO_PARAM is 0.
    PlatformTest_DVDSetDriveState(5);
    ResetButton::mWasResetButtonPressed = 1;
    EXPECT_EXIT(CheckWithReportsOnStderr(), ::testing::ExitedWithCode(kRestart),
                ::testing::Not(::testing::HasSubstr("Hot Reset")));
}
