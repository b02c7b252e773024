/*
 * Checks two clocks: the tick clock, which starts at zero in iTimeInit and is moved here by video
 * retraces, and the game clock, which changes only through iTimeSetGame and iTimeGameAdvance.
 */
#include "OSTime.h"
#include "PlatformTest_os.h"
#include "VIVideo.h"
#include "iTime.h"

#include <gtest/gtest.h>

namespace
{
TEST(iTimeTest, TicksSinceStartUpAndConversions)
{
    PlatformTest_OSReset(true);
    VIWaitForRetrace();
    iTimeInit();
    PlatformTest_OSStep();
    EXPECT_EQ(iTimeGet(), 0);
    VIWaitForRetrace();
    iTime t = iTimeGet();
    EXPECT_EQ(t, 675000); // one NTSC field since start-up
    EXPECT_FLOAT_EQ(iTimeDiffSec(t), 675000.0f / 40500000.0f);
    EXPECT_EQ(iTimeDiffSec(iTime(OS_BUS_CLOCK / 4)), 1.0f);
    EXPECT_EQ(iTimeDiffSec(100, 100), 0.0f); // same tick: zero
    // The result is the second time minus the first, so 3 s and then 1 s gives -2.
    EXPECT_FLOAT_EQ(iTimeDiffSec(OSSecondsToTicks(3), OSSecondsToTicks(1)), -2.0f);
}

TEST(iTimeTest, GameTimeMovesOnlyWhenTold)
{
    iTimeSetGame(0.0f);
    for (int i = 0; i < 60; i++)
    {
        iTimeGameAdvance(1.0f / 60.0f);
    }
    // Sixty rounded additions of 1/60 need not give exactly 1, hence the tolerance.
    EXPECT_NEAR(iTimeGetGame(), 1.0f, 1e-5f);
    iTimeSetGame(5.0f);
    EXPECT_EQ(iTimeGetGame(), 5.0f);
}
} // namespace
