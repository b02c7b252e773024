// The window back end in this process on SDL's dummy video driver (no
// display needed): injected key events through the window's event queue,
// game controllers plugged in and out (SDL's virtual controllers) with
// their buttons, sticks, triggers and rumble, and the input script taking a
// port over, all as the pads answer them retrace by retrace.

#include "Capture.h"
#include "DVD.h"
#include "HostMain.h"
#include "HostSettings.h"
#include "HostWindow.h"
#include "InputScript.h"
#include "OSSystem.h"
#include "PAD.h"
#include "PADInternal.h"
#include "PlatformTest_os.h"
#include "PlatformTest_pad.h"
#include "WindowKeys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// SDL's game-controller numbers (see HostWindow.h).
constexpr u32 kButtonA = 0, kButtonStart = 6, kRightShoulder = 10, kCrossLeft = 13;
// Axes are numbered apart from buttons: 0 is both kButtonA and kLeftX, so these belong only in
// SetVirtualAxis calls.
constexpr u32 kLeftX = 0, kLeftY = 1, kRightTrigger = 5;

// Stands in for the host's main loop. A test opens the window with its settings, RunTo hands each
// retrace to the input script and then to the window, and Pad reads what the pads answer after
// that. Key events and controller changes therefore show only once the retrace that takes them in
// has run.
struct WindowBackendTest : ::testing::Test
{
    // The last retrace played. It starts at 0 for each test but carries on if a test closes and
    // reopens the window.
    u32 frame = 0;

    void SetUp() override
    {
        // Skipping here leaves out the test body, but TearDown still runs, so closing has to work
        // with no window open.
        if (!HostWindowBuilt())
        {
            GTEST_SKIP() << "this build has no window back end (SDL2 not found: apt-get install libsdl2-dev)";
        }
        // SDL reads this variable when its video starts, so it must be set before Open.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        PlatformTest_OSReset(true);
        PlatformTest_PADReset();
        PADInit();
        InputScriptClear();
    }

    void TearDown() override
    {
        HostWindowClose();
        InputScriptClear();
        unsetenv("SDL_VIDEODRIVER");
    }

    void Open(HostSettings s)
    {
        std::string why;
        ASSERT_TRUE(HostWindowOpen(s, &why)) << why;
    }

    // Runs retraces up to `to` (the back end's part of each).
    void RunTo(u32 to)
    {
        // Steps through each retrace once, skipping none, so events due between two checks are
        // still played. A target already reached does nothing.
        while (frame < to)
        {
            frame++;
            InputScriptOnRetrace(frame);
            HostWindowOnRetrace(frame);
        }
    }

    PADStatus Pad(s32 port)
    {
        PADStatus s[PAD_MAX_CONTROLLERS];
        PADRead(s);
        return s[port];
    }
};

TEST_F(WindowBackendTest, InjectedKeysPressTheKeyboardPadFromTheirRetrace)
{
    HostSettings s;
    std::string why;
    // Each item is retrace, edge and key. The X key is the pad's A, and the Up key pushes the main
    // stick. Their releases are one retrace apart to show that letting go of one leaves the other
    // held.
    ASSERT_TRUE(WindowParseInjected("5:down:X 5:down:Up 8:up:X 9:up:Up", &s.windowInject, &why)) << why;
    Open(s);
    RunTo(4);
    EXPECT_EQ(Pad(0).err, PAD_ERR_NONE); // the keyboard's pad is plugged in
    EXPECT_EQ(Pad(0).button, 0);
    EXPECT_EQ(Pad(1).err, PAD_ERR_NO_CONTROLLER);
    RunTo(5);
    EXPECT_EQ(Pad(0).button, PAD_BTN_A);
    EXPECT_EQ(Pad(0).stickY, kWindowStickThrow);
    RunTo(8);
    EXPECT_EQ(Pad(0).button, 0);
    EXPECT_EQ(Pad(0).stickY, kWindowStickThrow);
    RunTo(9);
    EXPECT_EQ(Pad(0).stickY, 0);
}

TEST_F(WindowBackendTest, ControllersArePadsWhilePluggedInAndRumbleWithTheMotor)
{
    HostSettings s;
    // Moves the keyboard off port 0, so that the first controller finds that port free.
    s.windowKeyboardPort = 3;
    Open(s);
    RunTo(1);
    EXPECT_EQ(Pad(0).err, PAD_ERR_NO_CONTROLLER);
    const s32 first = window_internal::PlugVirtualController();
    if (first < 0)
    {
        GTEST_SKIP() << "SDL cannot make a virtual controller here";
    }
    RunTo(2); // plugged in: the lowest free port, at rest
    EXPECT_EQ(Pad(0).err, PAD_ERR_NONE);
    EXPECT_EQ(Pad(0).button, 0);
    // These changes are made between retraces and reach the pad at retrace 3.
    window_internal::SetVirtualButton(first, kButtonA, true);
    window_internal::SetVirtualButton(first, kRightShoulder, true);
    window_internal::SetVirtualAxis(first, kLeftX, 32767);
    // SDL's vertical axis grows downwards and the pad's grows upwards, so the sign flips. The full
    // -32768 comes out as 127, the same limit as 32767 on the other axis.
    window_internal::SetVirtualAxis(first, kLeftY, -32768); // pushed away: up on the pad
    window_internal::SetVirtualAxis(first, kRightTrigger, 32767);
    RunTo(3);
    PADStatus p = Pad(0);
    ASSERT_EQ(p.err, PAD_ERR_NONE);
    EXPECT_EQ(p.button, PAD_BTN_A | PAD_BTN_Z | PAD_BTN_R); // a trigger all the way clicks R
    EXPECT_EQ(p.stickX, 127);
    EXPECT_EQ(p.stickY, 127);
    EXPECT_EQ(p.triggerRight, 255);
    EXPECT_EQ(Pad(3).err, PAD_ERR_NONE); // the keyboard's port

    // The motor: the controller rumbles while it runs and stops with it.
    PADControlMotor(0, PAD_MOTOR_RUMBLE);
    // The motor command reaches the controller at the next retrace, so a retrace has to pass
    // before the rumble is checked.
    RunTo(4);
    EXPECT_EQ(window_internal::GetVirtualRumble(first).high, 0xFFFF);
    PADControlMotor(0, PAD_MOTOR_STOP);
    RunTo(5);
    EXPECT_EQ(window_internal::GetVirtualRumble(first).high, 0);
    EXPECT_EQ(window_internal::GetVirtualRumble(first).low, 0);

    // A second controller takes the next port; unplugging the first leaves
    // its port not connected, and a controller plugged in later takes it.
    const s32 second = window_internal::PlugVirtualController();
    ASSERT_GE(second, 0);
    window_internal::SetVirtualButton(second, kButtonStart, true);
    RunTo(6);
    EXPECT_EQ(Pad(1).err, PAD_ERR_NONE);
    EXPECT_EQ(Pad(1).button, PAD_BTN_START);
    window_internal::UnplugVirtualController(first);
    RunTo(7);
    EXPECT_EQ(Pad(0).err, PAD_ERR_NO_CONTROLLER);
    // A was still held when the controller was pulled out, so this shows that its buttons go with
    // it.
    EXPECT_EQ(Pad(0).button, 0);
    // The second controller keeps port 1 and does not move down into the freed port 0.
    EXPECT_EQ(Pad(1).err, PAD_ERR_NONE);
    const s32 third = window_internal::PlugVirtualController();
    ASSERT_GE(third, 0);
    window_internal::SetVirtualButton(third, kCrossLeft, true);
    RunTo(8);
    EXPECT_EQ(Pad(0).err, PAD_ERR_NONE);
    EXPECT_EQ(Pad(0).button, PAD_BTN_LEFT);
    window_internal::UnplugVirtualController(second);
    window_internal::UnplugVirtualController(third);
}

TEST_F(WindowBackendTest, TheScriptOverridesTheLivePadForTheFramesItNames)
{
    HostSettings s;
    std::string why;
    // X stays down from 2 to 30, so the live pad holds A throughout and any other answer must come
    // from the script.
    ASSERT_TRUE(WindowParseInjected("2:down:X 30:up:X", &s.windowInject, &why)) << why;
    Open(s);
    // The script has no say before its first line at 10. From there its B replaces the live A and
    // is not added to it, and its last line at 20 still rules that one frame.
    ASSERT_EQ(0, PlatformTest_PADSetScript("10 pad0 btn=B\n20 pad0 btn=\n"));
    RunTo(9);
    EXPECT_EQ(Pad(0).button, PAD_BTN_A);
    RunTo(10);
    EXPECT_EQ(Pad(0).button, PAD_BTN_B);
    RunTo(20);
    EXPECT_EQ(Pad(0).button, 0); // the script's last line for the port
    RunTo(21);
    EXPECT_EQ(Pad(0).button, PAD_BTN_A); // the live pad again
}
TEST_F(WindowBackendTest, ConsoleKeysPressResetOpenAndCloseTheCoverAndCapture)
{
    HostSettings s;
    std::string why;
    // F10 goes down and up within retrace 6, as F12 does at 7, so a press must count even when its
    // release arrives in the same retrace.
    ASSERT_TRUE(WindowParseInjected("2:down:F9 3:up:F9 4:down:F10 5:up:F10 6:down:F10 6:up:F10 7:down:F12 7:up:F12",
                                    &s.windowInject, &why))
        << why;
    Open(s);
    // The list of requests is shared by the whole process, so it is emptied before the run and
    // again after the check.
    capture_internal::PendingRequests().clear();
    RunTo(1);
    EXPECT_FALSE(OSGetResetButtonState());
    RunTo(2);
    EXPECT_TRUE(OSGetResetButtonState()); // held while the key is
    RunTo(3);
    EXPECT_FALSE(OSGetResetButtonState());
    RunTo(4);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_COVER_OPEN);
    RunTo(6);
    // Only "not open" is checked, because the drive may still be busy identifying the disc just
    // after the cover closes.
    EXPECT_NE(DVDGetDriveStatus(), DVD_STATE_COVER_OPEN); // the second press closes it
    EXPECT_EQ(Pad(0).button, 0);                          // console keys are no pad buttons
    RunTo(7);
    ASSERT_EQ(capture_internal::PendingRequests().size(), 1u);
    // The name is "window" and the retrace number padded to six digits, here 7.
    EXPECT_EQ(capture_internal::PendingRequests()[0], "window000007");
    capture_internal::PendingRequests().clear();
}

TEST_F(WindowBackendTest, AScaleTheScreenCannotHoldIsLoweredWithAMessage)
{
    HostSettings s;
    s.windowScale = 16;
    // The scale is lowered while the window opens, so the capture has to surround Open.
    PlatformTest_OSReportCaptureBegin();
    Open(s);
    const std::string log = PlatformTest_OSReportCaptureEnd();
    const window_internal::Geometry g = window_internal::GetGeometry();
    EXPECT_LT(g.scale, 16u);
    EXPECT_EQ(g.width, 640u * g.scale);
    EXPECT_EQ(g.height, 480u * g.scale);
    // The message gives the size that was asked for, 16 x 640 by 16 x 480. The text stops before
    // the screen's own size, which depends on the machine.
    EXPECT_NE(log.find("window.scale 16: a 10240x7680 window is larger than the "), std::string::npos) << log;
}

TEST_F(WindowBackendTest, EscapeEndsTheRunAsClosingTheWindowDoes)
{
    HostSettings s;
    std::string why;
    ASSERT_TRUE(WindowParseInjected("3:down:Escape 4:up:Escape", &s.windowInject, &why)) << why;
    Open(s);
    // The quit request outlives the window and would be seen by later checks, so it is cleared
    // before each part and at the end.
    host_internal::ClearQuit();
    RunTo(2);
    EXPECT_FALSE(host_internal::QuitRequested());
    RunTo(3);
    EXPECT_TRUE(host_internal::QuitRequested());
    EXPECT_EQ(Pad(0).button, 0); // no pad button
    host_internal::ClearQuit();

    // Another key when the settings say so; Escape is then nothing.
    HostWindowClose();
    // Fresh settings also drop the first part's injected keys, which would otherwise be parsed
    // into the same list.
    s = HostSettings();
    s.windowKeys.keys[u32(WindowControl::Quit)] = WindowKeyFromName("F8");
    // The retrace count is at 3 by now, so the new events have to come later than that.
    ASSERT_TRUE(WindowParseInjected("6:down:Escape 7:up:Escape 8:down:F8", &s.windowInject, &why)) << why;
    Open(s);
    RunTo(7);
    EXPECT_FALSE(host_internal::QuitRequested());
    RunTo(8);
    EXPECT_TRUE(host_internal::QuitRequested());
    host_internal::ClearQuit();
}

// A picture of four quadrants' colours, to find where it went.
CaptureFrame Quadrants()
{
    CaptureFrame f;
    f.width = 640;
    f.height = 480;
    f.rgb.resize(size_t(640) * 480 * 3);
    for (u32 y = 0; y < 480; y++)
    {
        for (u32 x = 0; x < 640; x++)
        {
            u8* p = &f.rgb[(size_t(y) * 640 + x) * 3];
            // Red tells left from right and green tells top from bottom, so each quadrant has its
            // own colour: 0xFFFF80 at the top left, 0x204080 at the bottom right.
            p[0] = x < 320 ? 0xFF : 0x20;
            p[1] = y < 240 ? 0xFF : 0x40;
            p[2] = 0x80;
        }
    }
    return f;
}

TEST_F(WindowBackendTest, AResizedWindowShowsThePictureAt43CentredBetweenBlackBars)
{
    Open(HostSettings());
    const CaptureFrame picture = Quadrants();
    struct Case
    {
        u32 width, height;
    };
    // One window too wide, one too tall and one exactly 4:3. At 800x400 the height is the limit
    // and bars stand at the sides; at 400x600 the picture is 400x300 with bars above and below;
    // 1280x960 has no bars.
    for (const Case c : {Case{800, 400}, Case{400, 600}, Case{1280, 960}})
    {
        window_internal::Resize(c.width, c.height);
        ASSERT_TRUE(window_internal::PresentFrame(picture));
        const window_internal::Geometry g = window_internal::GetGeometry();
        ASSERT_EQ(g.width, c.width);
        ASSERT_EQ(g.height, c.height);
        const window_internal::PictureRect r = window_internal::FitPicture(g.width, g.height);
        // Zero for an exact 4:3 shape. Whole pixels cannot always reach it: 533x400 gives 1599 -
        // 1600 = -1, so a difference under 4 either way passes. The casts make the subtraction
        // signed.
        const long long shape = (long long)r.width * 3 - (long long)r.height * 4;
        EXPECT_TRUE(shape > -4 && shape < 4) << r.width << "x" << r.height << " is not 4:3";
        EXPECT_TRUE(r.width == g.width || r.height == g.height) << "not the largest";
        // Allows one pixel of rounding: a picture 533 wide in a window of 800 belongs at 133, and
        // 132 passes too.
        EXPECT_LE((g.width - r.width) / 2 - r.x, 1u);
        EXPECT_LE((g.height - r.height) / 2 - r.y, 1u);
        // The quadrants at the picture's quarter points, black beside it.
        EXPECT_EQ(window_internal::WindowPixel(r.x + r.width / 4, r.y + r.height / 4), 0xFFFF80) << c.width;
        EXPECT_EQ(window_internal::WindowPixel(r.x + 3 * r.width / 4, r.y + 3 * r.height / 4), 0x204080) << c.width;
        // With no side bars, r.x - 1 would lie outside the window, so the bar pixels are read only
        // when there are bars.
        if (r.x > 0)
        {
            EXPECT_EQ(window_internal::WindowPixel(r.x - 1, g.height / 2), 0);
            EXPECT_EQ(window_internal::WindowPixel(r.x + r.width, g.height / 2), 0);
            EXPECT_EQ(window_internal::WindowPixel(0, g.height / 2), 0);
        }
        if (r.y > 0)
        {
            EXPECT_EQ(window_internal::WindowPixel(g.width / 2, r.y - 1), 0);
            EXPECT_EQ(window_internal::WindowPixel(g.width / 2, r.y + r.height), 0);
        }
    }
}

TEST_F(WindowBackendTest, F11AndAltEnterSwitchFullScreenAndTheTitleNamesProgramAndScene)
{
    HostSettings s;
    std::string why;
    // F11 turns full screen on at 2. Alt is down from 4, so Return at 5 counts as Alt+Enter and
    // turns it off again.
    ASSERT_TRUE(WindowParseInjected("2:down:F11 3:up:F11 4:down:LAlt 5:down:Return 6:up:Return 7:up:LAlt",
                                    &s.windowInject, &why))
        << why;
    // The scene name can be set with no window open, so it is cleared here for the plain title and
    // again at the end for later tests.
    HostWindowSetScene(nullptr);
    Open(s);
    EXPECT_EQ(window_internal::GetGeometry().title, "platform_host_window_tests");
    HostWindowSetScene("DE01");
    EXPECT_EQ(window_internal::GetGeometry().title, "platform_host_window_tests - DE01");
    RunTo(1);
    EXPECT_FALSE(window_internal::GetGeometry().fullScreen);
    RunTo(2);
    const window_internal::Geometry full = window_internal::GetGeometry();
    EXPECT_TRUE(full.fullScreen);
    RunTo(5);
    EXPECT_FALSE(window_internal::GetGeometry().fullScreen); // Alt+Enter
    // Return is still held at this retrace, so a Start press that leaked through would show here.
    EXPECT_EQ(Pad(0).button & PAD_BTN_START, 0) << "Alt+Enter pressed Start";
    RunTo(7);
    EXPECT_EQ(Pad(0).button, 0);
    HostWindowSetScene(nullptr);
}
} // namespace
