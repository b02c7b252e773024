// Controller library substitute: reads, motors and their log.

#include "PAD.h"
#include "PlatformTest_os.h"
#include "PlatformTest_pad.h"

#include <gtest/gtest.h>

namespace
{
struct PADTest : ::testing::Test
{
    void SetUp() override
    {
        // Controller state outlives a test, so it is reset as well; otherwise an earlier PADInit
        // would spoil the check for reads that are not ready.
        PlatformTest_OSReset(true);
        PlatformTest_PADReset();
    }
};

TEST_F(PADTest, ReadsAreNotReadyBeforeInitAndUnpluggedAfterwards)
{
    PADStatus s[4];
    PADRead(s);
    for (const PADStatus& p : s)
    {
        EXPECT_EQ(PAD_ERR_NOT_READY, p.err);
    }
    ASSERT_TRUE(PADInit());
    PADRead(s);
    for (const PADStatus& p : s)
    {
        EXPECT_EQ(PAD_ERR_NO_CONTROLLER, p.err);
    }
    // Setting buttons also plugs a controller into that port, so its error changes from no
    // controller to none.
    PlatformTest_PADSetButtons(3, PAD_BTN_B);
    PADRead(s);
    PADClamp(s);
    EXPECT_EQ(PAD_ERR_NONE, s[3].err);
    EXPECT_EQ(PAD_BTN_B, s[3].button);
}

TEST_F(PADTest, MotorCommandsAreLoggedWithTheirFrameAndResetStopsTheMotor)
{
    PADInit();
    PlatformTest_PADSetScript("");
    // The test moves the frame number by hand, and each motor command is logged with the frame
    // current at that moment.
    PlatformTest_PADAdvanceTo(7);
    PADControlMotor(1, PAD_MOTOR_RUMBLE);
    EXPECT_TRUE(PlatformTest_PADMotorOn(1));
    PlatformTest_PADAdvanceTo(9);
    PADControlMotor(1, PAD_MOTOR_STOP);
    PADControlMotor(7, PAD_MOTOR_RUMBLE); // no such port: ignored
    std::vector<PlatformTest_PADMotor> log = PlatformTest_PADMotorLog();
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ(7u, log[0].frame);
    EXPECT_EQ(1, log[0].port);
    EXPECT_EQ((u32)PAD_MOTOR_RUMBLE, log[0].command);
    EXPECT_EQ(9u, log[1].frame);
    EXPECT_EQ((u32)PAD_MOTOR_STOP, log[1].command);

    PADControlMotor(2, PAD_MOTOR_RUMBLE);
    // The mask selects port 2 alone, so port 1's reset count stays at 0.
    PADReset(PAD_CHANNEL_BIT(2));
    EXPECT_FALSE(PlatformTest_PADMotorOn(2));
    EXPECT_EQ(1u, PlatformTest_PADResetCount(2));
    EXPECT_EQ(0u, PlatformTest_PADResetCount(1));
    PADControlMotor(0, PAD_MOTOR_RUMBLE);
    // Recalibrating counts as a reset too: port 0's motor stops and port 2's count goes from 1 to
    // 2.
    PADRecalibrate(0xF0000000u);
    EXPECT_FALSE(PlatformTest_PADMotorOn(0));
    EXPECT_EQ(2u, PlatformTest_PADResetCount(2));
}
} // namespace
