// Engine pads: edges, timers, repeats, missing controllers, normalisation
// and the assertion prompt's controllers.

#include "PadFixture.h"
#include "HostMain.h"
#include "HostSettings.h"
#include "VIVideo.h"
#include "xMath.h"

#include <cmath>
#include <set>

namespace
{
using xPadTest = PadFixture;

// The timer arrays are indexed by bit number, while `on`, `pressed` and `released` are tested with
// the mask, so both forms are needed.
constexpr s32 kBitA = 16; // k_XPAD_A is bit 16

TEST_F(xPadTest, EdgesAndHoldReleaseTimers)
{
    // One row per frame. `pressed` and `released` hold only in the frame where the button changes,
    // `on` for as long as it is down, so rows 1 and 4 are the only ones with an edge.
    const struct
    {
        u16 sent;
        bool on, pressed, released;
    } frames[] = {
        {PAD_BTN_A, true, true, false}, {PAD_BTN_A, true, false, false}, {PAD_BTN_A, true, false, false},
        {0, false, false, true},        {0, false, false, false},
    };
    int n = 0;
    for (const auto& f : frames)
    {
        Send(0, f.sent);
        Frame(0.1f);
        n++;
        EXPECT_EQ(f.on, (mPad[0].on & k_XPAD_A) != 0) << n;
        EXPECT_EQ(f.pressed, (mPad[0].pressed & k_XPAD_A) != 0) << n;
        EXPECT_EQ(f.released, (mPad[0].released & k_XPAD_A) != 0) << n;
        if (n == 3)
        {
            // The frame of the press already counts: three held frames of 0.1 s give 0.3.
            EXPECT_NEAR(0.3f, mPad[0].down_tmr[kBitA], 1e-5f);
        }
    }
    // The frame of the release counts in the same way, so frames 4 and 5 make 0.2.
    EXPECT_NEAR(0.2f, mPad[0].up_tmr[kBitA], 1e-5f);   // released at frame 4
    EXPECT_NEAR(0.3f, mPad[0].down_tmr[kBitA], 1e-5f); // keeps the last hold
}

// Frames (1-based, 0.1 s apart) in which `bit` is in `pressed`.
std::set<int> PressedFrames(u32 bit, int count)
{
    std::set<int> out;
    for (int i = 1; i <= count; i++)
    {
        // Nothing is sent inside the loop: the input set by the caller stays held for the whole
        // count, so any later `pressed` frame is a repeat and not a new push.
        xPadUpdateAllPads(0.1f);
        if (mPad[0].pressed & bit)
        {
            out.insert(i);
        }
    }
    return out;
}

TEST_F(xPadTest, MenusRepeatStickAndDirectionPadEvery035Seconds)
{
    // After the press in frame 1, 0.35 s at 0.1 s a frame runs out on the fourth step, hence frame
    // 5. The 0.05 s left over is dropped at each repeat; if it were carried on, the fourth entry
    // would be 12 instead of 13.
    const std::set<int> repeat = {1, 5, 9, 13};
    gGameMode = eGameMode_Pause; // sticks act as directions
    Send(0, 0, 40, 0);           // stick right
    EXPECT_EQ(repeat, PressedFrames(k_XPAD_RIGHT, 15));
    // A neutral frame in between lets go of the stick, so the direction pad starts with a press of
    // its own.
    Send(0, 0, 0, 0);
    Frame();
    Send(0, PAD_BTN_DOWN);
    EXPECT_EQ(repeat, PressedFrames(k_XPAD_DOWN, 15));

    // In play neither repeats; the stick is no direction at all.
    Send(0, 0);
    gGameMode = eGameMode_Game;
    Frame();
    Send(0, 0, 40, 0);
    EXPECT_EQ(std::set<int>{}, PressedFrames(k_XPAD_RIGHT, 15));
    Send(0, PAD_BTN_DOWN);
    EXPECT_EQ(std::set<int>{1}, PressedFrames(k_XPAD_DOWN, 15));
}

TEST_F(xPadTest, AnalogIsDigitalClampsTheRepeatTimers)
{
    // Two timers lie above the 0.35 s repeat time and one below, which shows that the call takes
    // the smaller value and does not simply assign 0.35.
    mPad[1].al2d_timer = 2.0f;
    mPad[1].ar2d_timer = 1.0f;
    mPad[1].d_timer = 0.1f;
    xPadAnalogIsDigital(1, 1);
    EXPECT_TRUE(mPad[1].flags & k_XPAD_FLAG_STICK_DIGITAL);
    EXPECT_FLOAT_EQ(0.35f, mPad[1].al2d_timer);
    EXPECT_FLOAT_EQ(0.35f, mPad[1].ar2d_timer);
    EXPECT_FLOAT_EQ(0.1f, mPad[1].d_timer);
    xPadAnalogIsDigital(1, 0);
    EXPECT_FALSE(mPad[1].flags & k_XPAD_FLAG_STICK_DIGITAL);
}

TEST_F(xPadTest, UnpluggedControllerClearsEdgesAndSticksBusyKeepsHeldButtons)
{
    // The stick is sent off centre so that the zeros checked further down prove a reset.
    Send(0, PAD_BTN_B, 30, 30);
    Frame();
    ASSERT_EQ(ePad_Enabled, mPad[0].state);
    ASSERT_TRUE(mPad[0].pressed & k_XPAD_D);

    // A transfer error counts as a passing gap: the edges are cleared so the press is not seen
    // twice, but the held button and the enabled state stay.
    SendErr(0, PAD_ERR_TRANSFER);
    Frame();
    EXPECT_EQ(0u, mPad[0].pressed);
    EXPECT_EQ(k_XPAD_D, mPad[0].on);
    EXPECT_EQ(ePad_Enabled, mPad[0].state);

    // Read after the transfer error, so the single reset expected below belongs to the missing
    // controller alone.
    u32 resets = PlatformTest_PADResetCount(0);
    SendErr(0, PAD_ERR_NO_CONTROLLER);
    Frame();
    EXPECT_EQ(ePad_Disabled, mPad[0].state);
    EXPECT_EQ(0u, mPad[0].pressed | mPad[0].released);
    EXPECT_EQ(0, mPad[0].analog1.x);
    EXPECT_EQ(0, mPad[0].analog1.y);
    // `on` keeps its bits even for a disabled pad, so it does not show by itself that a controller
    // is present.
    EXPECT_EQ(k_XPAD_D, mPad[0].on);
    EXPECT_EQ(resets + 1, PlatformTest_PADResetCount(0));
}

TEST_F(xPadTest, RumbleEnableNeedsAnEnabledRumblePad)
{
    xPadRumbleEnable(2, 1); // never read: disabled
    EXPECT_FALSE(mPad[2].flags & k_XPAD_FLAG_RUMBLE_ON);
    // The order matters: the pad has to be read once and enabled before the rumble flag can be
    // set.
    Send(2, 0);
    Frame();
    xPadEnable(2);
    xPadRumbleEnable(2, 1);
    EXPECT_TRUE(mPad[2].flags & k_XPAD_FLAG_RUMBLE_ON);
    xPadRumbleEnable(2, 0);
    EXPECT_FALSE(mPad[2].flags & k_XPAD_FLAG_RUMBLE_ON);
}

TEST_F(xPadTest, NormalisationTable)
{
    // The dead zone ends at 40 and the scale starts there, leaving 127 - 40 = 87 steps: 41 gives
    // 1/87 and 83 gives 43/87. -128 lies past the lower limit and is held at -1.
    const struct
    {
        s32 v;
        f32 expected;
    } rows[] = {{0, 0.0f},   {40, 0.0f},    {-40, 0.0f},   {41, 1.0f / 87.0f}, {-41, -1.0f / 87.0f},
                {127, 1.0f}, {-127, -1.0f}, {-128, -1.0f}, {83, 43.0f / 87.0f}};
    for (const auto& r : rows)
    {
        EXPECT_NEAR(r.expected, normalize_analog(r.v, -127, 127, 0, -40, 40), 1e-6f) << r.v;
    }

    _tagxPad& pad = mPad[0];
    // 30 is inside the dead zone, so the vector has no length. The direction then falls back to
    // (1, 0) with angle 0 instead of being divided by zero.
    pad.analog1 = {0, 30};
    pad.analog2 = {127, 127};
    xPadNormalizeAnalog(pad, 40, 127);
    EXPECT_EQ(0.0f, pad.analog[0].mag);
    EXPECT_EQ(1.0f, pad.analog[0].dir.x);
    EXPECT_EQ(0.0f, pad.analog[0].dir.y);
    EXPECT_EQ(0.0f, pad.analog[0].ang);
    // Each axis is normalised by itself and the length is not capped, so a full diagonal has
    // magnitude sqrt(2), above 1.
    EXPECT_NEAR(std::sqrt(2.0f), pad.analog[1].mag, 1e-6f);
    EXPECT_NEAR(std::sqrt(0.5f), pad.analog[1].dir.x, 1e-6f);
    EXPECT_NEAR(xatan2(pad.analog[1].dir.y, pad.analog[1].dir.x), pad.analog[1].ang, 1e-6f);

    pad.analog1 = {-127, 0};
    xPadNormalizeAnalog(pad, 40, 127);
    EXPECT_EQ(-1.0f, pad.analog[0].offset.x);
    EXPECT_EQ(1.0f, pad.analog[0].mag);
    EXPECT_EQ(-1.0f, pad.analog[0].dir.x);
}

TEST_F(xPadTest, OutOfRangePadIsAnAssertion)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // 4 is the first index past the four pads. After the report the call still returns 0.
    std::string out = CapturePrinted([] { EXPECT_EQ(0, xPadUpdate(4, 0.1f)); });
    EXPECT_NE(std::string::npos, out.find("idx >= 0 && idx < 4")) << out;
}

TEST_F(xPadTest, ButtonNameTablesRunParallel)
{
    // Samples from the start, middle and end: an entry added to one table but not the other would
    // shift the later pairs apart.
    EXPECT_STREQ("A", xpad_button_names[0]);
    EXPECT_EQ(k_XPAD_A, xpad_button_masks[0]);
    EXPECT_STREQ("START", xpad_button_names[13]);
    EXPECT_EQ(k_XPAD_START, xpad_button_masks[13]);
    EXPECT_STREQ("LEFT", xpad_button_names[17]);
    EXPECT_EQ(k_XPAD_LEFT, xpad_button_masks[17]);
}

// The assertion prompt polls the pads installed at start-up; each poll
// waits one retrace, so with someone at the controls the prompt is
// answered by a later script line. In a headless run nobody is: after one
// poll the prompt carries on and the assertion is counted.
TEST_F(xPadTest, AssertionPromptWaitsForZOnlyWhenAttended)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    globals.skipAsserts = 0;
    // Kept to be put back at the end. Only EXPECT checks lie in between, so a failed one still
    // reaches that line.
    const std::string backend = HostGetSettings().backend;
    struct Case
    {
        const char* backend;
        // Z comes at 6 in the script, so the attended prompt waits at least 6 retraces, with 2 to
        // spare. The headless one waits exactly one.
        u32 minWait, maxWait;
    } cases[] = {{"window", 6, 8}, {"headless", 1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.backend);
        HostEditSettings().backend = c.backend;
        // Set anew for each case, so both start with no button down.
        PlatformTest_PADSetScript("0 pad1 btn=\n"
                                  "6 pad1 btn=Z\n");
        const u32 counted = HostAssertionCount();
        u32 before = VIGetRetraceCount();
        CapturePrinted([] { xFAIL("prompt test"); });
        u32 after = VIGetRetraceCount();
        EXPECT_GE(after, before + c.minWait);
        EXPECT_LE(after, before + c.maxWait);
        EXPECT_EQ(HostAssertionCount(), counted + 1);
    }
    HostEditSettings().backend = backend;
}
} // namespace
