// The window back end's parts that need no display: key names and the
// settings that bind them, injected events, the pads the keyboard and a
// controller make and the motion remote they play in the branch build, the
// scale that fits a screen, and the frames an input script takes a pad or
// a remote over.

#include "HostSettings.h"
#include "HostWindow.h"
#include "InputScript.h"
#include "PAD.h"
#include "PlatformTest_os.h"
#include "PlatformTest_pad.h"
#include "WindowKeys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
TEST(WindowSettingsTest, GoodValuesAndTheLayoutTheyReplace)
{
    HostSettings s;
    PlatformTest_OSReportCaptureBegin();
    const int problems = HostParseSettings("backend=Window\nwindow.scale=3\nwindow.fallback=headless\n"
                                           "window.keyboard_port=none\nwindow.key.A=space\nwindow.key.Stick_Up=w\n"
                                           "window.key.reset=backspace\n"
                                           "window.inject=5:down:Space 9:up:space 12:close\n",
                                           "w.ini", &s);
    EXPECT_EQ(PlatformTest_OSReportCaptureEnd(), "");
    EXPECT_EQ(problems, 0);
    EXPECT_EQ(s.backend, "window");
    EXPECT_EQ(s.windowScale, 3u);
    EXPECT_TRUE(s.windowFallback);
    EXPECT_EQ(s.windowKeyboardPort, -1);
    EXPECT_EQ(s.windowKeys.keys[u32(WindowControl::A)], WindowKeyFromName("Space"));
    EXPECT_EQ(s.windowKeys.keys[u32(WindowControl::StickUp)], WindowKeyFromName("W"));
    EXPECT_EQ(s.windowKeys.keys[u32(WindowControl::Reset)], WindowKeyFromName("Backspace"));
    // Controls not named keep the default layout.
    EXPECT_EQ(s.windowKeys.keys[u32(WindowControl::B)], WindowKeyFromName("Z"));
    ASSERT_EQ(s.windowInject.size(), 3u);
    EXPECT_EQ(s.windowInject[1].frame, 9u);
    EXPECT_EQ(s.windowInject[1].kind, WindowInjected::KeyUp);
    EXPECT_EQ(s.windowInject[1].key, WindowKeyFromName("Space"));
    EXPECT_EQ(s.windowInject[2].kind, WindowInjected::Close);
}

TEST(WindowSettingsTest, EachBadValueGivesItsMessageAndKeepsWhatWasThere)
{
    const struct
    {
        const char* line;
        const char* message;
    } kCases[] = {
        {"window.scale=0", "window.scale must be a whole number from 1 to 16 (got \"0\"); scale 1 is used"},
        {"window.scale=17", "window.scale must be a whole number from 1 to 16 (got \"17\")"},
        {"window.scale=two", "window.scale must be a whole number from 1 to 16 (got \"two\")"},
        {"window.key.a=NoSuchKey", "window.key.a: \"NoSuchKey\" names no key; a stays on X"},
        {"window.key.start=", "window.key.start: \"\" names no key; start stays on Return"},
        {"window.key.turbo=X", "\"window.key.turbo\" names no pad control or console key; ignored"},
        {"window.keyboard_port=4", "bad value \"4\" for window.keyboard_port"},
        {"window.fallback=maybe", "bad value \"maybe\" for window.fallback"},
        {"window.inject=7:down:Nope", "window.inject: \"Nope\" names no key; no events are injected"},
        {"window.inject=x:down:A", "window.inject: \"x:down:A\" does not start with a frame number"},
        {"window.inject=3:press:A", "window.inject: \"3:press:A\" is not FRAME:down:KEY, FRAME:up:KEY or FRAME:close"},
        {"window.inject=3:close:A", "is not FRAME:down:KEY"},
        {"backend=tv", "bad value \"tv\" for backend"},
    };
    for (const auto& c : kCases)
    {
        HostSettings s;
        PlatformTest_OSReportCaptureBegin();
        const int problems = HostParseSettings((std::string(c.line) + "\n").c_str(), "w.ini", &s);
        const std::string log = PlatformTest_OSReportCaptureEnd();
        EXPECT_EQ(problems, 1) << c.line;
        EXPECT_NE(log.find(c.message), std::string::npos) << c.line << "\n" << log;
        const HostSettings d;
        EXPECT_EQ(s.windowScale, d.windowScale) << c.line;
        EXPECT_EQ(s.backend, d.backend) << c.line;
        EXPECT_EQ(s.windowKeyboardPort, d.windowKeyboardPort) << c.line;
        EXPECT_TRUE(s.windowInject.empty()) << c.line;
        EXPECT_EQ(std::memcmp(s.windowKeys.keys, d.windowKeys.keys, sizeof(d.windowKeys.keys)), 0) << c.line;
    }
}

TEST(WindowKeysTest, NamesAreCaseFreeAndTheDefaultLayoutUsesDistinctNamedKeys)
{
    EXPECT_EQ(WindowKeyFromName("return"), WindowKeyFromName("RETURN"));
    EXPECT_EQ(WindowKeyFromName("A"), 4); // keys are positions: the USB usage numbers
    EXPECT_EQ(WindowKeyFromName("Up"), 82);
    EXPECT_EQ(WindowKeyFromName(""), 0);
    EXPECT_STREQ(WindowKeyName(WindowKeyFromName("kp5")), "KP5");
    std::vector<WindowKey> used;
    for (u32 i = 0; i < kWindowControlCount; i++)
    {
        const WindowKey k = WindowDefaultKey(WindowControl(i));
        EXPECT_NE(k, 0) << WindowControlName(WindowControl(i));
        for (WindowKey u : used)
        {
            EXPECT_NE(k, u) << WindowControlName(WindowControl(i)) << " shares its key";
        }
        used.push_back(k);
        WindowControl back;
        ASSERT_TRUE(WindowControlFromName(WindowControlName(WindowControl(i)), &back));
        EXPECT_EQ(u32(back), i);
    }
}

struct Keys
{
    bool down[512] = {};
    Keys& Press(const char* name)
    {
        down[WindowKeyFromName(name)] = true;
        return *this;
    }
};

TEST(WindowPadTest, KeyboardAndControllerMakeOnePad)
{
    const WindowKeyLayout layout;
    Keys none;
    // Neither keyboard nor controller: the port reads as unplugged.
    EXPECT_EQ(window_internal::ComposePad(layout, none.down, false, nullptr).err, PAD_ERR_NO_CONTROLLER);
    // The keyboard alone: a connected pad at rest.
    PADStatus p = window_internal::ComposePad(layout, none.down, true, nullptr);
    EXPECT_EQ(p.err, PAD_ERR_NONE);
    EXPECT_EQ(p.button, 0);
    EXPECT_EQ(p.stickX, 0);

    Keys k;
    k.Press("X").Press("Return").Press("Q").Press("T").Press("Up").Press("Left").Press("Right").Press("L");
    p = window_internal::ComposePad(layout, k.down, true, nullptr);
    EXPECT_EQ(p.button, PAD_BTN_A | PAD_BTN_START | PAD_BTN_L | PAD_BTN_UP);
    EXPECT_EQ(p.triggerLeft, 255); // the shoulder key presses the trigger fully
    EXPECT_EQ(p.triggerRight, 0);
    EXPECT_EQ(p.stickY, kWindowStickThrow);
    EXPECT_EQ(p.stickX, 0); // left and right together cancel
    EXPECT_EQ(p.substickX, kWindowStickThrow);

    // With a controller on the same port: buttons join; the keyboard's
    // stick wins only while a stick key is held.
    window_internal::ControllerState c;
    c.buttons = PAD_BTN_B;
    c.stick[0] = -60;
    c.stick[1] = 20;
    c.sub[1] = -33;
    c.trigger[1] = 80;
    p = window_internal::ComposePad(layout, k.down, true, &c);
    EXPECT_EQ(p.button, PAD_BTN_A | PAD_BTN_B | PAD_BTN_START | PAD_BTN_L | PAD_BTN_UP);
    EXPECT_EQ(p.stickX, 0);
    EXPECT_EQ(p.stickY, kWindowStickThrow);
    EXPECT_EQ(p.substickY, -33);
    EXPECT_EQ(p.triggerRight, 80);
    p = window_internal::ComposePad(layout, none.down, false, &c);
    EXPECT_EQ(p.err, PAD_ERR_NONE);
    EXPECT_EQ(p.button, PAD_BTN_B);
    EXPECT_EQ(p.stickX, -60);
}

TEST(WindowPadTest, ControllerAxesInThePadsUnits)
{
    const struct
    {
        s32 axis;
        s8 x;
        s8 y; // y up on the pad, down on the controller
    } kCases[] = {{0, 0, 0}, {32767, 127, -127}, {-32768, -128, 127}, {256, 1, -1}, {-255, 0, 0}};
    for (const auto& c : kCases)
    {
        EXPECT_EQ(window_internal::StickFromAxis(c.axis, false), c.x) << c.axis;
        EXPECT_EQ(window_internal::StickFromAxis(c.axis, true), c.y) << c.axis;
    }
    EXPECT_EQ(window_internal::TriggerFromAxis(0), 0);
    EXPECT_EQ(window_internal::TriggerFromAxis(32767), 255);
    EXPECT_EQ(window_internal::TriggerFromAxis(-5), 0);
}

TEST(WindowPresentTest, ScaleFitsTheScreenAndTheFrameFillsTheWindow)
{
    EXPECT_EQ(window_internal::FitScale(2, 1920, 1080), 2u);
    EXPECT_EQ(window_internal::FitScale(3, 1920, 1080), 2u); // 1440 lines do not fit
    EXPECT_EQ(window_internal::FitScale(16, 1280, 960), 2u);
    EXPECT_EQ(window_internal::FitScale(4, 320, 200), 1u); // never below 1
    EXPECT_EQ(window_internal::FitScale(0, 1280, 960), 1u);

    // A PAL picture (528 lines) in a 4:3 window of scale 2: every window
    // line comes from the picture, the first and last lines from its first
    // and last.
    CaptureFrame f;
    f.width = 640;
    f.height = 528;
    f.rgb.assign(size_t(640) * 528 * 3, 0);
    for (u32 y = 0; y < 528; y++)
    {
        f.rgb[size_t(y) * 640 * 3 + 0] = u8(y);
        f.rgb[size_t(y) * 640 * 3 + 1] = u8(y >> 8);
        f.rgb[(size_t(y) * 640 + 639) * 3 + 2] = 0xEE;
    }
    const u32 w = 1280, h = 960, pitch = w * 4 + 16;
    std::vector<u8> dst(size_t(pitch) * h, 0xAB);
    window_internal::ConvertFrame(f, dst.data(), pitch, w, h, 16, 8, 0);
    auto px = [&](u32 x, u32 y) {
        u32 v;
        std::memcpy(&v, &dst[size_t(y) * pitch + x * 4], 4);
        return v;
    };
    EXPECT_EQ(px(0, 0), 0u);
    EXPECT_EQ(px(1, 0), 0u);
    EXPECT_EQ(px(0, 959), (527u & 0xFF) << 16 | (527u >> 8) << 8);
    EXPECT_EQ(px(0, 480), (264u & 0xFF) << 16 | (264u >> 8) << 8);
    EXPECT_EQ(px(1279, 10), 0xEEu);
    EXPECT_EQ(px(1277, 10), 0u);
    EXPECT_EQ(dst[size_t(w) * 4], 0xAB); // the pitch's padding is left alone

    // No picture: black.
    window_internal::ConvertFrame(CaptureFrame{}, dst.data(), pitch, w, h, 16, 8, 0);
    EXPECT_EQ(px(1279, 10), 0u);
}

TEST(WindowScriptTest, TheScriptTakesAPadOverFromItsFirstLineToItsLast)
{
    PlatformTest_OSReset(true);
    PlatformTest_PADReset();
    ASSERT_EQ(0, PlatformTest_PADSetScript("10 pad0 btn=A\n"
                                           "20 pad0 btn=\n"
                                           "15 pad2 err=-1\n"
                                           "30 pad1 stick=rot:50,6\n"
                                           "40 capture name=x\n"));
    const struct
    {
        s32 port;
        u32 frame;
        bool scripted;
    } kCases[] = {{0, 9, false},  {0, 10, true},  {0, 20, true},  {0, 21, false},  {2, 15, true},
                  {2, 16, false}, {3, 15, false}, {1, 29, false}, {-1, 10, false}, {4, 10, false}};
    for (const auto& c : kCases)
    {
        EXPECT_EQ(InputScriptDrivesPad(c.port, c.frame), c.scripted) << c.port << " at " << c.frame;
    }
    // A rotation keeps turning the stick after its line: the port stays the
    // script's.
    InputScriptOnRetrace(30);
    EXPECT_TRUE(InputScriptDrivesPad(1, 500));
    InputScriptClear();
    EXPECT_FALSE(InputScriptDrivesPad(0, 10));
}
TEST(WindowRemoteTest, APadsStateIsTheRemoteWithItsStickAttachment)
{
    // Not connected: an empty port, only the type given.
    PADStatus p{};
    p.err = PAD_ERR_NO_CONTROLLER;
    InputScriptRemoteLine r = window_internal::RemoteFromPad(p);
    EXPECT_EQ(r.given, 1u);
    EXPECT_EQ(r.type, window_internal::kRemoteNone);

    // Each pad button on its remote bit (the bits the branch build's
    // conversion reads back as that button).
    const struct
    {
        u16 pad;
        u32 bit;
    } kButtons[] = {{PAD_BTN_LEFT, 12}, {PAD_BTN_RIGHT, 11}, {PAD_BTN_DOWN, 10}, {PAD_BTN_UP, 9},
                    {PAD_BTN_Z, 4},     {PAD_BTN_R, 14},     {PAD_BTN_L, 13},    {PAD_BTN_A, 2},
                    {PAD_BTN_B, 1},     {PAD_BTN_X, 3},      {PAD_BTN_Y, 0},     {PAD_BTN_START, 8}};
    for (const auto& b : kButtons)
    {
        p = PADStatus{};
        p.button = b.pad;
        r = window_internal::RemoteFromPad(p);
        EXPECT_EQ(r.given, 31u);
        EXPECT_EQ(r.type, window_internal::kRemoteWithStick);
        EXPECT_EQ(r.hold, 1u << b.bit) << "pad button " << b.pad;
        EXPECT_EQ(r.wpadErr, 0);
    }
    // The sticks in the remote's units: the control stick the attachment's,
    // the C stick the remote's tilt; full throw is 1.
    p = PADStatus{};
    p.stickX = kWindowStickThrow;
    p.stickY = -127;
    p.substickX = -128;
    p.substickY = 64;
    r = window_internal::RemoteFromPad(p);
    EXPECT_FLOAT_EQ(r.stick[0], -kWindowStickThrow / 127.0f); // reported as the attachment does
    EXPECT_FLOAT_EQ(r.stick[1], -1.0f);
    EXPECT_FLOAT_EQ(r.acc[0], -1.0f);
    EXPECT_FLOAT_EQ(r.acc[1], 0.0f);
    EXPECT_FLOAT_EQ(r.acc[2], 64 / 127.0f);
    EXPECT_EQ(r.hold, 0u);
}

TEST(WindowRemoteTest, TheScriptTakesARemoteOverAndABuildWithoutTheKitTakesNoLiveRemote)
{
    PlatformTest_OSReset(true);
    PlatformTest_PADReset();
    ASSERT_EQ(0, PlatformTest_PADSetScript("10 remote0 type=2\n"
                                           "20 remote0 stick=1,0\n"
                                           "15 pad1 btn=A\n"
                                           "30 remote3 hold=0x0004\n"));
    const struct
    {
        s32 remote;
        u32 frame;
        bool scripted;
    } kCases[] = {{0, 9, false},  {0, 10, true},  {0, 20, true},   {0, 21, false}, {3, 30, true},
                  {3, 31, false}, {1, 15, false}, {-1, 10, false}, {4, 10, false}};
    for (const auto& c : kCases)
    {
        EXPECT_EQ(InputScriptDrivesRemote(c.remote, c.frame), c.scripted) << c.remote << " at " << c.frame;
    }
    // The development build has no motion-remote kit: a live remote goes
    // nowhere.
    PADStatus p{};
    EXPECT_FALSE(InputScriptFeedRemote(0, window_internal::RemoteFromPad(p)));
    InputScriptClear();
    EXPECT_FALSE(InputScriptDrivesRemote(0, 10));
}
} // namespace
