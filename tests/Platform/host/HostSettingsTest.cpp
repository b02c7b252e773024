// platform.ini reading and run control.

#include "HostMain.h"
#include "HostSettings.h"
#include "PlatformTest_host.h"
#include "PlatformTest_os.h"
#include "VIVideo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace
{
// Parses settings text into a HostSettings and compares the fields, with the OS report output
// captured so that the messages can be checked too. The run tests then start the host and look at
// how the process ends: those that must exit run inside EXPECT_EXIT, in a child process, where
// reaching _Exit(9) means that the host failed to stop the run.
TEST(HostSettingsTest, KeysValuesCommentsAndDefaults)
{
    HostSettings s;
    PlatformTest_OSReportCaptureBegin();
    // Besides the values, the text covers the accepted forms: comments opened by either sign,
    // blanks around the equals sign and after the value, a carriage return at the line's end, and
    // a value in capitals.
    int problems = HostParseSettings("; comment\n"
                                     "# another\n"
                                     "disc.root = /d/disc \n"
                                     "host.root=/h\r\n"
                                     "clock=real\n"
                                     "backend=headless\n"
                                     "os.arena_mb=128\n"
                                     "video=PAL\n"
                                     "os.language=french\n"
                                     "os.font_encoding=sjis\n"
                                     "os.sound_mode=mono\n"
                                     "run.frames=600\n"
                                     "hostlink.frame_ms=12\n"
                                     "hostlink.idle_ms=500\n"
                                     "run.fail_on_assert=1\n"
                                     "gx.threads=3\n"
                                     "gx.stats=1\n"
                                     "gx.frame_file=/f/frame.gxf\n"
                                     "gx.frame_at=150\n"
                                     "disc.rate=65536\n",
                                     "test.ini", &s);
    EXPECT_EQ(PlatformTest_OSReportCaptureEnd(), "");
    EXPECT_EQ(problems, 0);
    EXPECT_EQ(s.discRoot, "/d/disc");
    EXPECT_EQ(s.hostRoot, "/h");
    EXPECT_EQ(s.clock, HostClock::Real);
    EXPECT_EQ(s.arenaMB, 128u);
    EXPECT_EQ(s.video, HostVideo::Pal);
    // Named values are stored as numbers: french as 2, sjis as 1 and mono as 0.
    EXPECT_EQ(s.language, 2);
    EXPECT_EQ(s.fontEncoding, 1u);
    EXPECT_EQ(s.soundMode, 0u);
    EXPECT_EQ(s.runFrames, 600u);
    EXPECT_EQ(s.hostlinkFrameMs, 12u);
    EXPECT_EQ(s.hostlinkIdleMs, 500u);
    EXPECT_TRUE(s.failOnAssert);
    EXPECT_EQ(s.gxThreads, 3u);
    EXPECT_TRUE(s.gxStats);
    EXPECT_EQ(s.gxFrameFile, "/f/frame.gxf");
    EXPECT_EQ(s.gxFrameAt, 150u);
    EXPECT_EQ(s.discRate, 65536u);
}

TEST(HostSettingsTest, BadValuesKeepTheDefaultAndUnknownKeysAreReportedOnce)
{
    HostSettings s;
    PlatformTest_OSReportCaptureBegin();
    int problems = HostParseSettings("clock=sometimes\nvideo=secam\nos.arena_mb=lots\nbackend=tv\n"
                                     "mystery.key=1\nmystery.key=2\nno equals sign\nrun.frames=-4\n"
                                     "hostlink.frame_ms=0\nhostlink.idle_ms=99\nrun.fail_on_assert=2\ngx.threads=65\n"
                                     "gx.stats=yes\ngx.frame_at=0\ndisc.rate=fast\n",
                                     "bad.ini", &s);
    std::string log = PlatformTest_OSReportCaptureEnd();
    // One for each line: twelve bad values, the unknown key twice and the line without an equals
    // sign. The repeated key is counted both times even though it is reported once.
    EXPECT_EQ(problems, 15);
    // An untouched object supplies the defaults, so these comparisons still hold if a default is
    // changed.
    HostSettings d;
    EXPECT_EQ(s.clock, d.clock);
    EXPECT_EQ(s.video, d.video);
    EXPECT_EQ(s.arenaMB, d.arenaMB);
    EXPECT_EQ(s.backend, "headless");
    EXPECT_EQ(s.runFrames, 0u);
    EXPECT_EQ(s.hostlinkFrameMs, d.hostlinkFrameMs); // a frame with no time for the host would drop every tool
    EXPECT_EQ(s.hostlinkIdleMs, d.hostlinkIdleMs);
    EXPECT_FALSE(s.failOnAssert);
    // A number out of range is refused, not clamped: 65 leaves the thread count at its default of
    // 0.
    EXPECT_EQ(s.gxThreads, 0u);
    EXPECT_FALSE(s.gxStats);
    EXPECT_EQ(s.gxFrameAt, 1u);
    EXPECT_EQ(s.discRate, d.discRate);
    // The number in brackets is the line within the parsed text, starting from 1.
    EXPECT_NE(log.find("bad.ini(1): bad value \"sometimes\" for clock"), std::string::npos);
    size_t first = log.find("mystery.key");
    ASSERT_NE(first, std::string::npos);
    // Searching from one character past the first hit finds any second mention of the key.
    EXPECT_EQ(log.find("mystery.key", first + 1), std::string::npos);
}

TEST(HostSettingsTest, UnreadableOrBinaryFilesFallBackToDefaults)
{
    HostSettings s;
    PlatformTest_OSReportCaptureBegin();
    EXPECT_FALSE(HostLoadSettingsFile("/nonexistent/platform.ini", &s));
    char path[] = "/tmp/hostini.XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // The length is given because the text holds a zero byte, where a plain string write would
    // stop: 10 characters, the zero and the 0x01 make 12.
    std::ofstream(path, std::ios::binary).write("clock=real\0\x01", 12);
    EXPECT_FALSE(HostLoadSettingsFile(path, &s));
    // The file opens with a valid clock=real, so Fixed shows that the file is refused whole and
    // not read up to its first bad byte.
    EXPECT_EQ(s.clock, HostClock::Fixed);
    std::remove(path);
    PlatformTest_OSReportCaptureEnd();
}

TEST(HostRunTest, QuitEndsTheRunAtTheNextRetraceWithStatusZero)
{
    // The wait after HostRequestQuit must not return. If it did, the child would leave with 9
    // instead of 0 and the test would fail.
    EXPECT_EXIT(
        {
            PlatformTest_HostStart(HostSettings{});
            VIWaitForRetrace();
            HostRequestQuit();
            VIWaitForRetrace();
            std::_Exit(9);
        },
        ::testing::ExitedWithCode(0), "");
}

// Failed assertions turn a clean end into a failure only with
// run.fail_on_assert; other statuses stand as they are.
TEST(HostRunTest, FailedAssertionsFailTheRunOnlyWhenAsked)
{
    // In the last case the run already ends with 134, and the failed assertion must not replace
    // that status, so the first cause stays visible. Only a status of 0 is changed, and only with
    // the option on.
    struct Case
    {
        bool failOnAssert;
        int assertions;
        int status;
        int expected;
    } cases[] = {{false, 2, 0, 0}, {true, 0, 0, 0}, {true, 1, 0, HOST_STATUS_ASSERTS}, {true, 1, 134, 134}};
    for (const Case& c : cases)
    {
        HostSettings s;
        s.failOnAssert = c.failOnAssert;
        // Each start must also set the assertion count back to zero: the second case counts none
        // and expects 0, right after the first one counted two.
        PlatformTest_HostStart(s);
        for (int i = 0; i < c.assertions; i++)
        {
            HostCountAssertion();
        }
        testing::internal::CaptureStderr();
        EXPECT_EQ(HostRunStatus(c.status), c.expected);
        const std::string err = testing::internal::GetCapturedStderr();
        // The message naming the setting has to appear exactly when the assertions changed the
        // status, which here is the third case alone.
        EXPECT_EQ(err.find("run.fail_on_assert") != std::string::npos, c.expected == HOST_STATUS_ASSERTS) << err;
    }
    // Back to default settings, so that the last case's option and counted assertion do not reach
    // later tests.
    PlatformTest_HostStart(HostSettings{});

    // The run's end at its frame limit goes through it.
    EXPECT_EXIT(
        {
            HostSettings s;
            s.failOnAssert = true;
            s.runFrames = 2;
            PlatformTest_HostStart(s);
            HostCountAssertion();
            for (int i = 0; i < 4; i++)
            {
                // The limit is 2 frames and the loop allows 4, so the run has to end inside one of
                // these waits. The exit status and the message on standard error both have to
                // match.
                VIWaitForRetrace();
            }
            std::_Exit(9);
        },
        ::testing::ExitedWithCode(HOST_STATUS_ASSERTS), "1 assertion failed");
}
} // namespace
