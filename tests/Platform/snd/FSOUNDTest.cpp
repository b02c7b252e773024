// Sound kit: start-up state and the two disc-status callbacks, one on the
// kit's stream thread and one inside FSOUND_Update.

#include "FSOUND.h"
#include "OSThread.h"
#include "VIVideo.h"
#include "PlatformTest_os.h"
#include "PlatformTest_snd.h"

#include <gtest/gtest.h>

namespace
{
// Neither callback test closes the kit it starts, so TearDown resets it, and SetUp resets it again
// before the OS is reset.
struct SndTest : ::testing::Test
{
    void SetUp() override
    {
        PlatformTest_SndReset();
        PlatformTest_OSReset();
    }
    void TearDown() override { PlatformTest_SndReset(); }
};

// What OnDiscStatus saw last. The fixture does not clear these, so a callback test zeroes
// g_cbCalls itself, after FSOUND_Init and before it raises an error.
OSThread* g_cbThread = nullptr;
s32 g_cbError = 0;
int g_cbCalls = 0;
void OnDiscStatus(s32 error)
{
    g_cbThread = OSGetCurrentThread();
    g_cbError = error;
    g_cbCalls++;
}
} // namespace

TEST_F(SndTest, StartUpSettingsAndRefusalsAfterInit)
{
    EXPECT_GE(FSOUND_GetVersion(), 3.74f);
    // The block has to be given before FSOUND_Init: once the kit runs, the same call is refused,
    // and so is a second FSOUND_Init. 13631488 bytes are 13 MiB.
    EXPECT_TRUE(FSOUND_SetAramBlock(0x4000, 13631488));
    ASSERT_TRUE(FSOUND_Init(32000, 0, 0x100));
    EXPECT_TRUE(PlatformTest_SndInited());
    EXPECT_EQ(PlatformTest_SndAramBase(), 0x4000u);
    EXPECT_EQ(PlatformTest_SndAramSize(), 13631488u);
    EXPECT_FALSE(FSOUND_SetAramBlock(0, 0));
    EXPECT_FALSE(FSOUND_Init(32000, 0, 0));
    ASSERT_NE(PlatformTest_SndStreamThread(), nullptr);
    EXPECT_EQ(OSGetThreadPriority(PlatformTest_SndStreamThread()), 16);
    FSOUND_Close();
    EXPECT_FALSE(PlatformTest_SndInited());
    EXPECT_EQ(PlatformTest_SndStreamThread(), nullptr);
}

TEST_F(SndTest, StreamThreadReportsDiscErrorOnItsOwnThread)
{
    FSOUND_GC_SetDvdStatusCallback(OnDiscStatus);
    ASSERT_TRUE(FSOUND_Init(32000, 0, 0x100));
    g_cbCalls = 0;
    PlatformTest_SndRaiseStreamDiscError(5);
    // The stream thread (priority 16, as the main thread) runs once the
    // main thread waits for the retrace.
    VIWaitForRetrace();
    EXPECT_EQ(g_cbCalls, 1);
    EXPECT_EQ(g_cbError, 5);
    EXPECT_EQ(g_cbThread, PlatformTest_SndStreamThread());
}

TEST_F(SndTest, UpdateTimeDiscErrorIsReportedOnTheCallersThread)
{
    FSOUND_GC_SetUpdateDvdStatusCallback(OnDiscStatus);
    ASSERT_TRUE(FSOUND_Init(32000, 0, 0x100));
    g_cbCalls = 0;
    PlatformTest_SndRaiseUpdateDiscError(-1);
    FSOUND_Update();
    EXPECT_EQ(g_cbCalls, 1);
    EXPECT_EQ(g_cbError, -1);
    EXPECT_EQ(g_cbThread, OSGetCurrentThread());
    // No new error was raised in between, so the count stays at 1: an update reports an error once
    // and does not repeat it.
    FSOUND_Update();
    EXPECT_EQ(g_cbCalls, 1);
}
