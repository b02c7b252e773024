#include "iDebug.h"

#include "PlatformTest_debug.h"
#include "PlatformTest_os.h"
#include "VIVideo.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(iDebug, IDEOutputWritesPlainText)
{
    PlatformTest_OSReportCaptureBegin();
    iDebugIDEOutput("50% %s %d %n\n");
    EXPECT_EQ(PlatformTest_OSReportCaptureEnd(), "50% %s %d %n\n");
}

TEST(iDebug, BreakWithoutADebuggerIsReportedAndPassedOver)
{
    const unsigned before = PlatformTest_DebugBreakRequests();
    PlatformTest_OSReportCaptureBegin();
    iDebugBreak();
    iDebugBreak();
    const std::string out = PlatformTest_OSReportCaptureEnd();
    EXPECT_EQ(PlatformTest_DebugBreakRequests(), before + 2);
    EXPECT_NE(out.find("iDebugBreak"), std::string::npos) << out;
}

TEST(iDebug, VSyncWaitsForOneRetraceEachCall)
{
    const u32 start = VIGetRetraceCount();
    iDebugVSync();
    iDebugVSync();
    EXPECT_EQ(VIGetRetraceCount(), start + 2);
}

TEST(iDebug, EmptyOperationsDoNothing)
{
    PlatformTest_OSReportCaptureBegin();
    iDebugInit();
    iDebugUpdate();
    iDebugWriteProfile();
    iDebugStackTrace();
    EXPECT_EQ(PlatformTest_OSReportCaptureEnd(), "");
}
} // namespace
