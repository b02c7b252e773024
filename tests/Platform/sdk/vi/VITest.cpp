// Retrace, frame buffer selection, blanking.

#include "HostSettings.h"
#include "PlatformTest_host.h"
#include "PlatformTest_os.h"
#include "PlatformTest_vi.h"
#include "VIInternal.h"
#include "VIVideo.h"

#include <gtest/gtest.h>

namespace
{
// Field lengths follow from the 40500000 Hz timer: 675000 ticks are 1/60 s and 810000 ticks are
// 1/50 s.
TEST(VITest, EachRetraceIsOneFieldOfTheVideoStandard)
{
    struct Case
    {
        HostVideo video;
        u32 format;
        OSTime field;
    };
    for (Case c : {Case{HostVideo::Ntsc, VI_NTSC, 675000}, Case{HostVideo::Pal, VI_PAL, 810000},
                   Case{HostVideo::Eurgb60, VI_EURGB60, 675000}, Case{HostVideo::Mpal, VI_MPAL, 675000}})
    {
        HostSettings s;
        s.video = c.video;
        // Each standard gets a new host start, which puts the clock back to zero; the comparison
        // with field * i below needs that.
        PlatformTest_HostStart(s);
        VIInit();
        EXPECT_EQ(VIGetTvFormat(), c.format);
        u32 start = VIGetRetraceCount();
        for (int i = 1; i <= 5; i++)
        {
            VIWaitForRetrace();
            EXPECT_EQ(PlatformTest_OSNow(), c.field * i);
        }
        EXPECT_EQ(VIGetRetraceCount(), start + 5);
    }
}

TEST(VITest, NextFrameBufferAndBlankingShowFromTheRetraceAfterTheFlush)
{
    PlatformTest_OSReset(true);
    VIInit();
    static u8 fb[16];
    // The new buffer and the blanking change are only pending here. VIFlush commits them, and the
    // next retrace makes them visible, so the checks before it still expect no buffer and a black
    // picture.
    VISetNextFrameBuffer(fb);
    VISetBlack(false);
    EXPECT_EQ(VIGetCurrentFrameBuffer(), nullptr);
    VIFlush();
    EXPECT_EQ(VIGetCurrentFrameBuffer(), nullptr);
    EXPECT_TRUE(PlatformTest_VIShownBlack());
    VIWaitForRetrace();
    EXPECT_EQ(VIGetCurrentFrameBuffer(), fb);
    EXPECT_FALSE(PlatformTest_VIShownBlack());
    VIConfigure(&GXPal528IntDf);
    // Stops the test on null, as the next line reads through the pointer.
    ASSERT_NE(PlatformTest_VIConfiguredMode(), nullptr);
    EXPECT_EQ(PlatformTest_VIConfiguredMode()->efbHeight, 528);
    EXPECT_EQ(GXNtsc480IntDf.fbWidth, 640);
    EXPECT_EQ(GXNtsc480IntDf.xfbHeight, 480);
}

// A flush counts as shown once, at the retrace that shows it; retraces
// without a new flush show the old picture again and count nothing.
TEST(VITest, EachFlushShownAtARetraceCountsOnce)
{
    PlatformTest_OSReset(true);
    VIInit();
    static u8 fb[2][16];
    // Counts are compared with this starting value, so the test doesn't depend on flips made
    // earlier.
    const u32 start = vi_internal::FlipCount();
    VISetNextFrameBuffer(fb[0]);
    VIFlush();
    VIFlush(); // twice before one retrace: one picture shown
    VIWaitForRetrace();
    EXPECT_EQ(vi_internal::FlipCount(), start + 1);
    VIWaitForRetrace(); // nothing new
    EXPECT_EQ(vi_internal::FlipCount(), start + 1);
    VISetNextFrameBuffer(fb[1]);
    VIFlush();
    VIWaitForRetrace();
    EXPECT_EQ(vi_internal::FlipCount(), start + 2);
}

TEST(VITest, FrameLimitEndsTheRunCleanly)
{
    // The limit of 3 frames must end the child process with status 0 inside the loop. If it
    // didn't, all 100 retraces would pass and the exit with status 7 would fail the test.
    EXPECT_EXIT(
        {
            HostSettings s;
            s.runFrames = 3;
            PlatformTest_HostStart(s);
            for (int i = 0; i < 100; i++)
            {
                VIWaitForRetrace();
            }
            std::_Exit(7);
        },
        ::testing::ExitedWithCode(0), "");
}
} // namespace
