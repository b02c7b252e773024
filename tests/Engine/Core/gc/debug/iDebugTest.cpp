/*
 * Calls the debug hooks and checks the traces they leave: captured report text, the count of break
 * requests, the retrace count and the draw-sync callback in force. Counters are compared with a
 * reading taken at the start of the test. The last test needs a strict order: arena, memory
 * manager, graphics reset, both render start-up steps, then iDebugInit. It then shuts the render
 * side down and calls iDebugInit again to reach the failure path. Without X_DEBUG the tests skip
 * themselves, except the one for the empty operations.
 */
#include "iDebug.h"

#include "GX.h"
#include "PlatformTest_debug.h"
#include "PlatformTest_gx.h"
#include "PlatformTest_mem.h"
#include "RtCharset.h"
#include "iSystem.h"
#include "xDebug.h"
#include "xMemMgr.h"
#include "PlatformTest_os.h"
#include "VIVideo.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(iDebug, IDEOutputWritesPlainText)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    PlatformTest_OSReportCaptureBegin();
    // The text is full of printf conversions and must come out unchanged. Used as a format string,
    // it would read arguments that were never passed, and %n would write through one.
    iDebugIDEOutput("50% %s %d %n\n");
    EXPECT_EQ(PlatformTest_OSReportCaptureEnd(), "50% %s %d %n\n");
}

TEST(iDebug, BreakWithoutADebuggerIsReportedAndPassedOver)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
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
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const u32 start = VIGetRetraceCount();
    iDebugVSync();
    iDebugVSync();
    EXPECT_EQ(VIGetRetraceCount(), start + 2);
}

TEST(iDebug, EmptyOperationsDoNothing)
{
    PlatformTest_OSReportCaptureBegin();
    iDebugUpdate();
    iDebugWriteProfile();
    iDebugStackTrace();
    EXPECT_EQ(PlatformTest_OSReportCaptureEnd(), "");
}

u16 sSyncToken = 0;
void RecordSync(u16 token)
{
    sSyncToken = token;
}

// Graphics start-up: the debug character set in its two colours, and an
// empty draw-sync callback in place of the one before (kept, not called).
TEST(iDebug, InitMakesTheCharacterSetAndQuietsDrawSync)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    PlatformTest_OSArenaCreate(std::size_t(8) << 20);
    xMemInit();
    PlatformTest_GXReset();
    ASSERT_EQ(iRenderWareInit1(), 0);
    ASSERT_EQ(iRenderWareInit2(), 0);
    GXSetDrawSyncCallback(RecordSync);
    iDebugInit();
    RtCharset* cs = idebug_internal::Charset();
    ASSERT_NE(cs, nullptr);
    RtCharsetDesc desc{};
    EXPECT_NE(RtCharsetGetDesc(cs, &desc), nullptr);
    EXPECT_GT(desc.count, 0);
    EXPECT_EQ(idebug_internal::PreviousDrawSyncCallback(), RecordSync);
    // Cleared after iDebugInit, so a 7 here could come only from the GXSetDrawSync call that
    // follows.
    sSyncToken = 0;
    GXSetDrawSync(7);
    EXPECT_EQ(sSyncToken, 0); // the old callback no longer runs
    GXSetDrawSyncCallback(nullptr);
    iSystemRWExit();

    // Without the 3-D kit the toolkit cannot open: an unconditional
    // assertion, and the warning when the set cannot be made.
    testing::internal::CaptureStdout();
    // Both streams are captured because the assertion text is looked for in stderr and the warning
    // in stdout.
    testing::internal::CaptureStderr();
    iDebugInit();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(err.find("ASSERTION FAILED (*always*) in iDebugInit"), std::string::npos) << err;
    EXPECT_NE(out.find("WARNING:xDebugInit, Cannot create raster charset."), std::string::npos) << out;
    EXPECT_EQ(idebug_internal::Charset(), nullptr);
    GXSetDrawSyncCallback(nullptr);
    xMemExit();
}
} // namespace
