// Motion-remote substitute: samples from the input script's remote lines,
// probing, settings and the motor log.

#include "KPAD.h"
#include "PlatformTest_os.h"
#include "PlatformTest_pad.h"
#include "PlatformTest_remote.h"

#include <gtest/gtest.h>

namespace
{
// Remotes are played from script text: a test sets the script, moves to a frame and reads the
// sample that the lines up to that frame have built. A port is empty until its first line, and
// what a line gives stays in force until a later line changes it or the script is replaced. The
// clock, pads and remotes are reset before the library is started, so no script or motor log
// carries over between tests.
struct RemoteTest : ::testing::Test
{
    void SetUp() override
    {
        PlatformTest_OSReset(true);
        PlatformTest_PADReset();
        PlatformTest_RemoteReset();
        KPADInit();
        KPADReset();
    }

    // Returns the first of up to ten samples. When none arrive the caller gets the prefilled one,
    // whose device type 99 cannot pass for a real remote.
    static KPADStatus Read(s32 port, s32* count = nullptr)
    {
        KPADStatus s[10];
        s[0] = KPADStatus{};
        s[0].dev_type = 99;
        s32 n = KPADRead(port, s, 10);
        if (count)
        {
            *count = n;
        }
        return s[0];
    }
};

TEST_F(RemoteTest, WithoutRemoteLinesEveryPortIsEmpty)
{
    // A pad line alone must not make a remote appear on the same port.
    PlatformTest_PADSetScript("0 pad0 btn=A\n");
    for (s32 port = 0; port < KPAD_MAX_CONTROLLERS; port++)
    {
        // The starting values -1 and 5 differ from the expected results, so a call that left its
        // output untouched would fail.
        s32 count = -1;
        Read(port, &count);
        EXPECT_EQ(0, count);
        s32 type = 5;
        EXPECT_EQ(WPAD_ERR_NO_CONTROLLER, WPADProbe(port, &type));
        EXPECT_EQ(KPAD_DEV_NONE, type);
    }
    KPADStatus s[1];
    // A port below or above the range, or no buffer, gives no samples.
    EXPECT_EQ(0, KPADRead(-1, s, 1));
    EXPECT_EQ(0, KPADRead(4, s, 1));
    EXPECT_EQ(0, KPADRead(0, nullptr, 1));
}

TEST_F(RemoteTest, ScriptLinesFillTheStickAttachmentSample)
{
    ASSERT_EQ(0, PlatformTest_PADSetScript("5 remote1 type=2 hold=0x0104 acc=0.25,-0.5,1 stick=0.5,-1 wpad_err=0\n"
                                           "8 remote1 hold=0x0004\n"
                                           "9 remote1 stick=3,-7 wpad_err=-3\n"));
    // One frame before the first line, so the port must still be empty.
    PlatformTest_PADAdvanceTo(4);
    s32 count = -1;
    Read(1, &count);
    EXPECT_EQ(0, count);

    PlatformTest_PADAdvanceTo(5);
    KPADStatus s = Read(1, &count);
    EXPECT_EQ(1, count);
    EXPECT_EQ(KPAD_DEV_FREESTYLE, s.dev_type);
    EXPECT_EQ(0x0104u, s.hold);
    EXPECT_FLOAT_EQ(0.25f, s.acc.x);
    EXPECT_FLOAT_EQ(-0.5f, s.acc.y);
    EXPECT_FLOAT_EQ(1.0f, s.acc.z);
    EXPECT_FLOAT_EQ(0.5f, s.ex_status.fs.stick.x);
    EXPECT_FLOAT_EQ(-1.0f, s.ex_status.fs.stick.y);
    // The attachment's tilt has no key: it reads 0.
    EXPECT_EQ(0.0f, s.ex_status.fs.acc.x);
    EXPECT_EQ(0.0f, s.ex_status.fs.acc.y);
    EXPECT_EQ(0.0f, s.ex_status.fs.acc.z);
    EXPECT_EQ(WPAD_ERR_NONE, s.wpad_err);
    s32 type = -5;
    EXPECT_EQ(WPAD_ERR_NONE, WPADProbe(1, &type));
    EXPECT_EQ(KPAD_DEV_FREESTYLE, type);

    // A line changes only what it gives.
    PlatformTest_PADAdvanceTo(8);
    // The buttons are replaced as a whole, not merged: 0x0104 becomes 0x0004, while stick and tilt
    // keep their values from frame 5.
    s = Read(1);
    EXPECT_EQ(0x0004u, s.hold);
    EXPECT_FLOAT_EQ(0.5f, s.ex_status.fs.stick.x);
    EXPECT_FLOAT_EQ(0.25f, s.acc.x);

    // Stick values stay within -1..1.
    PlatformTest_PADAdvanceTo(9);
    // The stick is clamped, 3 to 1 and -7 to -1, but the error code passes through unchanged, and
    // the sample is still delivered with it.
    s = Read(1);
    EXPECT_FLOAT_EQ(1.0f, s.ex_status.fs.stick.x);
    EXPECT_FLOAT_EQ(-1.0f, s.ex_status.fs.stick.y);
    EXPECT_EQ(-3, s.wpad_err);

    // The other ports stay empty.
    EXPECT_EQ(WPAD_ERR_NO_CONTROLLER, WPADProbe(0, &type));
}

TEST_F(RemoteTest, ClassicAttachmentTakesTheStickAndReadsZeroForTheRest)
{
    // Lines for frame 0 are in force at once, so nothing has to be advanced before the read.
    PlatformTest_PADSetScript("0 remote3 type=3 hold=0x1234 stick=-0.25,0.75\n"
                              "# no type: a stick attachment\n"
                              "0 remote2 stick=0.5,0\n");
    KPADStatus s = Read(3);
    EXPECT_EQ(KPAD_DEV_CLASSIC, s.dev_type);
    EXPECT_EQ(0x1234u, s.hold);
    EXPECT_FLOAT_EQ(-0.25f, s.ex_status.cl.stick.x);
    EXPECT_FLOAT_EQ(0.75f, s.ex_status.cl.stick.y);
    EXPECT_EQ(0.0f, s.ex_status.cl.substick.x);
    EXPECT_EQ(0.0f, s.ex_status.cl.substick.y);
    EXPECT_EQ(0.0f, s.ex_status.cl.ltrigger);
    EXPECT_EQ(0.0f, s.ex_status.cl.rtrigger);

    s = Read(2);
    EXPECT_EQ(KPAD_DEV_FREESTYLE, s.dev_type);
    EXPECT_FLOAT_EQ(0.5f, s.ex_status.fs.stick.x);
}

TEST_F(RemoteTest, ReplacingTheScriptEmptiesThePorts)
{
    PlatformTest_PADSetScript("0 remote0 type=2\n");
    s32 type = 0;
    EXPECT_EQ(WPAD_ERR_NONE, WPADProbe(0, &type));
    // An empty script takes the remote away immediately, without moving to another frame.
    PlatformTest_PADSetScript("");
    EXPECT_EQ(WPAD_ERR_NO_CONTROLLER, WPADProbe(0, &type));
}

TEST_F(RemoteTest, SettingsAndMotorCommandsAreKeptPerPort)
{
    WPADSetDataFormat(2, 2);
    KPADSetAccParam(2, 0.5f, 0.75f);
    EXPECT_EQ(2u, PlatformTest_RemoteDataFormat(2));
    f32 radius = 0, sens = 0;
    PlatformTest_RemoteAccParam(2, &radius, &sens);
    EXPECT_FLOAT_EQ(0.5f, radius);
    EXPECT_FLOAT_EQ(0.75f, sens);
    // A reset drops the tilt settings, so the radius goes from 0.5 back to 0.
    KPADReset();
    PlatformTest_RemoteAccParam(2, &radius, &sens);
    EXPECT_EQ(0.0f, radius);

    // No remote is scripted, yet motor commands are still recorded for the port.
    PlatformTest_PADSetScript("");
    PlatformTest_PADAdvanceTo(12);
    WPADControlMotor(1, WPAD_MOTOR_RUMBLE);
    EXPECT_TRUE(PlatformTest_RemoteMotorOn(1));
    PlatformTest_PADAdvanceTo(13);
    WPADControlMotor(1, WPAD_MOTOR_STOP);
    // Port 9 leaves no log entry either, which is why exactly two are expected below.
    WPADControlMotor(9, WPAD_MOTOR_RUMBLE); // no such port: ignored
    EXPECT_FALSE(PlatformTest_RemoteMotorOn(1));
    std::vector<PlatformTest_RemoteMotor> log = PlatformTest_RemoteMotorLog();
    ASSERT_EQ(2u, log.size());
    // Each entry carries the frame that was current when the command was given, in the order of
    // the calls.
    EXPECT_EQ(12u, log[0].frame);
    EXPECT_EQ(1, log[0].port);
    EXPECT_EQ((u32)WPAD_MOTOR_RUMBLE, log[0].command);
    EXPECT_EQ(13u, log[1].frame);
    EXPECT_EQ((u32)WPAD_MOTOR_STOP, log[1].command);
}
} // namespace
