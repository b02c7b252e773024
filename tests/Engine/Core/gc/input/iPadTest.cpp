// Console pad layer: button and trigger mapping, stick conversion, rumble
// by pulse density and the in-hand reset.

#include "PadFixture.h"
#include "VIVideo.h"

#include <unistd.h>

#include <vector>

namespace
{
using iPadTest = PadFixture;

TEST_F(iPadTest, ButtonsAndTriggersMapToEngineBits)
{
    const struct
    {
        u16 sdk;
        u8 tl, tr;
        u32 engine;
    } rows[] = {
        {PAD_BTN_START, 0, 0, k_XPAD_START},
        {PAD_BTN_LEFT | PAD_BTN_RIGHT | PAD_BTN_DOWN | PAD_BTN_UP, 0, 0,
         k_XPAD_LEFT | k_XPAD_RIGHT | k_XPAD_DOWN | k_XPAD_UP},
        {PAD_BTN_A, 0, 0, k_XPAD_A},
        {PAD_BTN_X, 0, 0, k_XPAD_B},
        {PAD_BTN_Y, 0, 0, k_XPAD_C},
        {PAD_BTN_B, 0, 0, k_XPAD_D},
        {PAD_BTN_L, 0, 0, k_XPAD_L1},
        {PAD_BTN_R, 0, 0, k_XPAD_R1},
        {PAD_BTN_Z | PAD_BTN_L, 0, 0, k_XPAD_E | k_XPAD_L2},
        {PAD_BTN_Z | PAD_BTN_R, 0, 0, k_XPAD_E | k_XPAD_R2},
        {0, 23, 23, 0},
        {0, 24, 0, k_XPAD_L1},
        {0, 0, 255, k_XPAD_R1},
        {PAD_BTN_Z, 24, 24, k_XPAD_E | k_XPAD_L2 | k_XPAD_R2},
        {PAD_BTN_Z, 23, 0, k_XPAD_E},
    };
    for (const auto& r : rows)
    {
        Send(0, r.sdk, 0, 0, r.tl, r.tr);
        Frame();
        EXPECT_EQ(r.engine, mPad[0].on) << std::hex << r.sdk << " " << (int)r.tl << " " << (int)r.tr;
    }
}

TEST_F(iPadTest, StickConversionTable)
{
    const struct
    {
        s8 raw;
        s8 engine;
    } rows[] = {{0, 0}, {1, 3}, {-1, -3}, {20, 64}, {39, 124}, {40, 127}, {100, 127}, {-41, -127}, {-100, -127}};
    for (const auto& r : rows)
    {
        EXPECT_EQ(r.engine, iPadConvStick(r.raw)) << (int)r.raw;
        Send(0, 0, r.raw, r.raw, 0, 0, r.raw, (s8)-r.raw);
        Frame();
        EXPECT_EQ(r.engine, mPad[0].analog1.x);
        EXPECT_EQ((s8)-r.engine, mPad[0].analog1.y); // engine y points down
        EXPECT_EQ(r.engine, mPad[0].analog2.x);
        EXPECT_EQ(r.engine, mPad[0].analog2.y);
    }
}

// Frames (1-based) in which the motor runs after one start at `level`.
std::vector<int> MotorFrames(f32 level, int frames)
{
    iPadStartRumble(&mPad[0], level);
    std::vector<int> on;
    for (int f = 1; f <= frames; f++)
    {
        PadFixture::Frame();
        if (PlatformTest_PADMotorOn(0))
        {
            on.push_back(f);
        }
    }
    iPadStopRumble(&mPad[0]);
    return on;
}

TEST_F(iPadTest, RumbleStrengthIsPulseDensity)
{
    Send(0, 0);
    Frame();
    xPadEnable(0);
    iPadStartRumble(&mPad[0], 1.0f); // rumble not enabled on the pad: nothing
    EXPECT_FALSE(PlatformTest_PADMotorOn(0));
    xPadRumbleEnable(0, 1);

    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6}), MotorFrames(1.0f, 6));
    EXPECT_EQ((std::vector<int>{2, 4, 6}), MotorFrames(0.5f, 6));
    EXPECT_EQ((std::vector<int>{3, 6, 9}), MotorFrames(0.3f, 9));
    EXPECT_EQ((std::vector<int>{5, 10}), MotorFrames(0.2f, 10));

    g_rumblingThreshold = 0.25f;
    iPadStartRumble(&mPad[0], 0.2f);
    EXPECT_FALSE(PlatformTest_PADMotorOn(0));

    // A start switches the motor on at once; commands go out only on change.
    PlatformTest_PADClearMotorLog();
    g_rumblingThreshold = 0.0f;
    iPadStartRumble(&mPad[0], 0.3f);
    EXPECT_TRUE(PlatformTest_PADMotorOn(0));
    for (int f = 0; f < 3; f++)
    {
        Frame();
    }
    std::vector<PlatformTest_PADMotor> log = PlatformTest_PADMotorLog();
    ASSERT_EQ(3u, log.size());
    EXPECT_EQ((u32)PAD_MOTOR_RUMBLE, log[0].command);
    EXPECT_EQ((u32)PAD_MOTOR_STOP, log[1].command);
    EXPECT_EQ((u32)PAD_MOTOR_RUMBLE, log[2].command);
}

TEST_F(iPadTest, StopRumblingStopsOnlyActivePorts)
{
    for (s32 p : {0, 1})
    {
        Send(p, 0);
    }
    Frame();
    xPadEnable(0);
    xPadEnable(1);
    xPadRumbleEnable(0, 1);
    xPadRumbleEnable(1, 1);
    xTRCPadSetStatePadPort(1, TRC_PadActive);
    iPadStartRumble(&mPad[0], 1.0f);
    iPadStartRumble(&mPad[1], 1.0f);
    iPadStopRumble();
    EXPECT_TRUE(PlatformTest_PADMotorOn(0));
    EXPECT_FALSE(PlatformTest_PADMotorOn(1));
}

int g_phase = 0;

void ExitWithPhase(int status)
{
    // A reset (restart or hot reset) reports the phase it happened in.
    _exit(status == 0x50 || status == 0x51 ? 100 + g_phase : status);
}

void RetraceFrames(int n)
{
    for (int i = 0; i < n; i++)
    {
        VIWaitForRetrace();
        xPadUpdateAllPads(1.0f / 60.0f);
    }
}

// B, X and start held from power-on do nothing until let go; pressed
// again, they reset after half a second (30 retraces), not before.
TEST_F(iPadTest, InHandResetNeedsAFreshHoldOfHalfASecond)
{
    globals.firstStartPressed = 0; // the inserted port is watched
    EXPECT_EXIT(
        {
            PlatformTest_OSSetTerminateHook(ExitWithPhase);
            const u16 combo = PAD_BTN_B | PAD_BTN_X | PAD_BTN_START;
            g_phase = 1;
            Send(0, combo);
            RetraceFrames(90);
            g_phase = 2;
            Send(0, PAD_BTN_B | PAD_BTN_X);
            RetraceFrames(2);
            g_phase = 3;
            Send(0, combo);
            RetraceFrames(28);
            g_phase = 4;
            RetraceFrames(5);
            g_phase = 5;
            RetraceFrames(60);
            std::_Exit(7);
        },
        ::testing::ExitedWithCode(104), "");
}
} // namespace

namespace
{
// An unknown status code is printed every frame and asserted once; the
// assertion prompt, which reads the pads itself, is answered from another
// controller instead of meeting the code again.
TEST_F(iPadTest, UnknownStatusCodeIsReportedWithoutTrappingThePrompt)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    globals.skipAsserts = 0;
    PlatformTest_PADSetScript("0 pad1 btn=\n"
                              "3 pad1 btn=Z\n");
    SendErr(0, -7);
    std::string out = CapturePrinted([] {
        Frame();
        Frame();
    });
    EXPECT_NE(std::string::npos, out.find("iPadUpdate pad 0 err -7"));
    EXPECT_NE(std::string::npos, out.find("damn, we missed a return code from GCN pad shiznit"));
    size_t first = out.find("damn, we missed");
    EXPECT_EQ(std::string::npos, out.find("damn, we missed", first + 1));
    EXPECT_EQ(0u, mPad[0].pressed);
}
} // namespace
