// Console reports: each line once, failures on standard error and the rest
// on standard output; a capture takes both; a panic is a failure unless it
// is the program's own "bye".

#include "OSReport.h"
#include "PlatformTest_os.h"

#include <gtest/gtest.h>

#include <string>

TEST(OSReportTest, ReportsOnStandardOutputErrorReportsOnStandardError)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    OSReport("plain %d\n", 1);
    OSReportError("broken %s\n", "disc");
    OSReport("100%% %s\n", "%d");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "plain 1\n100% %d\n");
    EXPECT_EQ(err, "broken disc\n");

    // A capture takes both kinds, in order, and nothing reaches the streams.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    PlatformTest_OSReportCaptureBegin();
    OSReport("a\n");
    OSReportError("b\n");
    EXPECT_EQ(PlatformTest_OSReportCaptureEnd(), "a\nb\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr(), "");
}

TEST(OSReportTest, PanicIsAnErrorExceptTheProgramsOwnEnd)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(OSPanic("iDebugLink", 12, "HIORead failed.\n"), ::testing::ExitedWithCode(134),
                "in \"iDebugLink\" on line 12.\nHIORead failed.");
    EXPECT_EXIT(OSPanic("zMain", 7, "bye"), ::testing::ExitedWithCode(0), "^$");
}
