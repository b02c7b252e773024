// The branch build's controller read: remote buttons and sticks as console
// pad records, axis shaping, the frame-100 report, the start-up wait and
// rumble on the remote's motor; the window's pad state played as the
// remote.

#include "HostWindow.h"
#include "InputScript.h"
#include "PadFixture.h"
#include "PlatformTest_remote.h"
#include "iPadRemote.h"
#include "xDebugTweak.h"
#include "xSettings.h"

#include <cmath>
#include <string>

namespace
{
// Puts a clean remote state around the pad fixture. The settings and gFrameCount are globals that
// tests change, so they go back to their defaults both before and after a test.
struct iPadRemoteTest : PadFixture
{
    void SetUp() override
    {
        PlatformTest_RemoteReset();
        PadFixture::SetUp();
        g_remoteSettings = iPadRemoteDefaultSettings();
        gFrameCount = 0;
        PlatformTest_RemoteClearMotorLog();
    }

    void TearDown() override
    {
        g_remoteSettings = iPadRemoteDefaultSettings();
        gFrameCount = 0;
        PadFixture::TearDown();
    }

    // A connected remote with the stick attachment.
    static KPADStatus Remote(u32 hold = 0, f32 sx = 0, f32 sy = 0)
    {
        // Fields not named here stay zero, so the tilt axes rest and the camera gets no input
        // unless a test sets acc.
        KPADStatus s{};
        s.dev_type = KPAD_DEV_FREESTYLE;
        s.wpad_err = WPAD_ERR_NONE;
        s.hold = hold;
        s.ex_status.fs.stick = {sx, sy};
        return s;
    }
};

TEST_F(iPadRemoteTest, RemoteBitsMapToPadButtonsAndTheRestDrop)
{
    // The bit is an index into hold, not a mask: 2 stands for 1u << 2 = 0x0004, which is A.
    const struct
    {
        u32 bit;
        u16 pad;
    } rows[] = {{12, PAD_BTN_LEFT}, {11, PAD_BTN_RIGHT}, {10, PAD_BTN_DOWN}, {9, PAD_BTN_UP},
                {4, PAD_BTN_Z},     {14, PAD_BTN_R},     {13, PAD_BTN_L},    {2, PAD_BTN_A},
                {1, PAD_BTN_B},     {3, PAD_BTN_X},      {0, PAD_BTN_Y},     {8, PAD_BTN_START}};
    u32 all = 0;
    for (const auto& r : rows)
    {
        EXPECT_EQ(r.pad, ConvertKPADButtons(1u << r.bit)) << r.bit;
        all |= 1u << r.bit;
    }
    EXPECT_EQ(0, ConvertKPADButtons(~all));
    // All twelve pad buttons together make 0x1F7F; 0x80 is no pad button and stays clear.
    EXPECT_EQ(0x1F7F, ConvertKPADButtons(0xFFFFFFFFu));
}

TEST_F(iPadRemoteTest, DeadZoneTable)
{
    // min is the dead zone, max the saturation, and a nonzero flip negates the result.
    // Renormalizing stretches the range between them to 0..1: 0.5 with 0.3 and 1 becomes 0.2 /
    // 0.7, about 0.286. Without it the value passes as it is. When min is not below max there is
    // no range to divide by, and the dead zone decides: with 0.7 and 0.4, 0.6 gives 0 although it
    // is past max, and 0.75 gives 1.
    const struct
    {
        f32 in, flip, min, max;
        bool renorm;
        f32 out;
    } rows[] = {
        // Player defaults: unchanged but for the flip.
        {0.5f, 1, 0, 1, false, -0.5f},
        {-0.25f, 0, 0, 1, false, -0.25f},
        {0.0f, 0, 0, 1, true, 0.0f},
        // Camera defaults: dead zone 0.3.
        {0.2f, 0, 0.3f, 1, false, 0.0f},
        {-0.29f, 0, 0.3f, 1, false, 0.0f},
        {0.5f, 0, 0.3f, 1, false, 0.5f},
        {0.5f, 0, 0.3f, 1, true, (0.5f - 0.3f) / 0.7f},
        {-0.5f, 0, 0.3f, 1, true, (-0.5f + 0.3f) / 0.7f},
        {0.3f, 0, 0.3f, 1, true, 0.0f},
        // Beyond the saturation: exactly one.
        {0.9f, 0, 0.3f, 0.8f, false, 1.0f},
        {-0.9f, 0, 0.3f, 0.8f, true, -1.0f},
        {0.9f, 1, 0, 0.8f, false, -1.0f},
        // No room between dead zone and saturation: all or nothing.
        {0.5f, 0, 0.5f, 0.5f, true, 1.0f},
        {-0.5f, 0, 0.5f, 0.5f, true, -1.0f},
        {0.0f, 0, 0.0f, 0.0f, true, 0.0f},
        {0.6f, 0, 0.7f, 0.4f, true, 0.0f},
        {0.75f, 0, 0.7f, 0.4f, true, 1.0f},
    };
    for (const auto& r : rows)
    {
        f32 v = r.in;
        DeadZone(v, r.flip, r.min, r.max, r.renorm);
        EXPECT_FLOAT_EQ(r.out, v) << r.in << " flip " << r.flip << " " << r.min << ".." << r.max << " " << r.renorm;
        EXPECT_FALSE(std::isnan(v));
    }
    // A NaN fails ordinary comparisons, so plain range tests could let it through. It has to
    // become 0 here because the conversion later turns the axis into an integer.
    f32 v = std::nanf("");
    DeadZone(v, 0, 0.3f, 1, true);
    EXPECT_EQ(0.0f, v);
}

TEST_F(iPadRemoteTest, SourcesAndTheDpadsWinningDirections)
{
    KPADStatus s = Remote();
    // All values differ, so a wrong field or axis shows. Tilt takes the first and third
    // components: 0.1 and 0.3, not 0.2.
    s.ex_status.fs.acc = {0.1f, 0.2f, 0.3f};
    s.acc = {0.4f, 0.5f, 0.6f};
    s.ex_status.fs.stick = {0.7f, 0.8f};
    f32 x = 0, y = 0;
    iPadRemoteSourceXY(s, eRemoteSource_NunchakuStick, &x, &y);
    EXPECT_FLOAT_EQ(0.7f, x);
    EXPECT_FLOAT_EQ(0.8f, y);
    iPadRemoteSourceXY(s, eRemoteSource_NunchakuTilt, &x, &y);
    EXPECT_FLOAT_EQ(0.1f, x);
    EXPECT_FLOAT_EQ(0.3f, y);
    iPadRemoteSourceXY(s, eRemoteSource_RemoteTilt, &x, &y);
    EXPECT_FLOAT_EQ(0.4f, x);
    EXPECT_FLOAT_EQ(0.6f, y);
    // With opposite directions held, left beats right and up beats down; up is negative y.
    const struct
    {
        u32 hold;
        f32 x, y;
    } dpad[] = {
        {1u << 12 | 1u << 11, -1, 0}, {1u << 11, 1, 0}, {1u << 9 | 1u << 10, 0, -1}, {1u << 10, 0, 1}, {0, 0, 0}};
    for (const auto& d : dpad)
    {
        s.hold = d.hold;
        iPadRemoteSourceXY(s, eRemoteSource_RemoteDpad, &x, &y);
        EXPECT_EQ(d.x, x) << std::hex << d.hold;
        EXPECT_EQ(d.y, y) << std::hex << d.hold;
    }
    iPadRemoteSourceXY(s, 7, &x, &y);
    EXPECT_EQ(0.0f, x);
}

TEST_F(iPadRemoteTest, ConversionOfBothAttachmentsAndAbsentRemotes)
{
    // Stick right: the player x flip makes it negative; full push is 127.
    PADStatus p = iPadRemoteConvert(Remote(1u << 2, 1.0f, -1.0f), 1, g_remoteSettings);
    EXPECT_EQ(PAD_ERR_NONE, p.err);
    EXPECT_EQ(PAD_BTN_A, p.button);
    EXPECT_EQ(-127, p.stickX);
    EXPECT_EQ(-127, p.stickY);
    // The scale is 127 and the cast truncates toward zero: 0.5 gives 63.5, then 63, negative after
    // the flip; 0.25 gives 31.75, then 31.
    p = iPadRemoteConvert(Remote(0, 0.5f, 0.25f), 1, g_remoteSettings);
    EXPECT_EQ(-63, p.stickX);
    EXPECT_EQ(31, p.stickY);

    // The camera's remote tilt: dead zone 0.3, then beyond the saturation.
    KPADStatus s = Remote();
    s.acc = {0.2f, 0, 0.5f};
    p = iPadRemoteConvert(s, 1, g_remoteSettings);
    EXPECT_EQ(0, p.substickX);
    EXPECT_EQ(63, p.substickY);
    g_remoteSettings.cameraRenormalize = true;
    g_remoteSettings.cameraMax = 0.45f;
    p = iPadRemoteConvert(s, 1, g_remoteSettings);
    EXPECT_EQ(127, p.substickY);
    s.acc = {-0.6f, 0, 0.4f};
    p = iPadRemoteConvert(s, 1, g_remoteSettings);
    EXPECT_EQ(-127, p.substickX);
    // 0.4 lies 0.1 into a range of 0.15, so 127 * 0.667 = 84.7 truncates to 84.
    EXPECT_EQ((s8)(s32)(127.0f * ((0.4f - 0.3f) / 0.15f)), p.substickY);

    s = Remote();
    s.wpad_err = -3;
    EXPECT_EQ(-3, iPadRemoteConvert(s, 1, g_remoteSettings).err);

    // The classic attachment passes its buttons and scales sticks and
    // triggers.
    KPADStatus c{};
    c.dev_type = KPAD_DEV_CLASSIC;
    c.hold = 0xABCD1234u;
    c.ex_status.cl.stick = {0.5f, -1.0f};
    c.ex_status.cl.substick = {-0.5f, 1.0f};
    c.ex_status.cl.ltrigger = 0.5f;
    c.ex_status.cl.rtrigger = 1.0f;
    // The camera settings changed above are still in force, which shows that they do not touch the
    // classic attachment: a substick of -0.5 gives -63, where a cameraMax of 0.45 would saturate
    // it to -127. The stick's x is not flipped either, and the buttons are the low 16 bits of
    // hold, without the bit table.
    p = iPadRemoteConvert(c, 1, g_remoteSettings);
    EXPECT_EQ(0x1234, p.button);
    EXPECT_EQ(63, p.stickX);
    EXPECT_EQ(-127, p.stickY);
    EXPECT_EQ(-63, p.substickX);
    EXPECT_EQ(127, p.substickY);
    EXPECT_EQ(127, p.triggerLeft);
    EXPECT_EQ(255, p.triggerRight);
    EXPECT_EQ(PAD_ERR_NONE, p.err);

    // Any other type, or nothing read: no controller.
    KPADStatus other = Remote();
    other.dev_type = KPAD_DEV_REMOTE;
    EXPECT_EQ(PAD_ERR_NO_CONTROLLER, iPadRemoteConvert(other, 1, g_remoteSettings).err);
    // With a count of 0 the status is ignored, even one that looks connected and has buttons held.
    EXPECT_EQ(PAD_ERR_NO_CONTROLLER, iPadRemoteConvert(Remote(), 0, g_remoteSettings).err);
    EXPECT_EQ(0, iPadRemoteConvert(Remote(0xFFFF), 0, g_remoteSettings).button);
}

TEST_F(iPadRemoteTest, ScriptedRemoteDrivesTheEnginePadAndConsolePadsAreNotRead)
{
    // Console pad 1 holds A and pushes its stick, yet mPad[1] must stay disabled. The remote's
    // hold of 0x0004 is bit 2, its A, and comes at frame 3.
    PlatformTest_PADSetScript("0 pad1 btn=A stick=100,0\n"
                              "0 remote0 type=2 stick=1,0\n"
                              "3 remote0 hold=0x0004\n");
    Frame();
    EXPECT_EQ(ePad_Enabled, mPad[0].state);
    EXPECT_EQ(-127, mPad[0].analog1.x);
    EXPECT_EQ(0u, mPad[0].on);
    EXPECT_EQ(ePad_Disabled, mPad[1].state) << "console pads are not read";
    EXPECT_EQ(0u, mPad[1].on);
    PlatformTest_PADAdvanceTo(3);
    Frame();
    EXPECT_EQ(k_XPAD_A, mPad[0].on);
    EXPECT_EQ(k_XPAD_A, mPad[0].pressed);
}

TEST_F(iPadRemoteTest, TheWindowsPadPlaysTheRemoteAsThatPad)
{
    // Each button of the window's pad comes back as the same pad button
    // once the remote it plays is read and converted.
    for (u16 button : {PAD_BTN_LEFT, PAD_BTN_RIGHT, PAD_BTN_DOWN, PAD_BTN_UP, PAD_BTN_Z, PAD_BTN_R, PAD_BTN_L,
                       PAD_BTN_A, PAD_BTN_B, PAD_BTN_X, PAD_BTN_Y, PAD_BTN_START})
    {
        PADStatus pad{};
        pad.button = button;
        // RemoteFromPad has to undo what ConvertKPADButtons does; a change to one mapping needs
        // the matching change in the other.
        ASSERT_TRUE(InputScriptFeedRemote(0, window_internal::RemoteFromPad(pad)));
        KPADStatus s[10];
        const s32 n = KPADRead(0, s, 10);
        ASSERT_EQ(1, n);
        EXPECT_EQ(button, iPadRemoteConvert(s[0], n, g_remoteSettings).button) << "pad button " << button;
    }

    // Through the pad layer: the control stick walks as the pad's does (its
    // x, reported the attachment's way, turned back by the default flip; y
    // runs down there, as a console pad's does), the C
    // stick past the camera's dead zone turns the camera, under it nothing.
    PADStatus pad{};
    // x is reversed twice and stays 127. The C stick has no flip: -127 stays, while 20 / 127 is
    // about 0.157, under the dead zone of 0.3, and gives 0.
    pad.stickX = 127;
    pad.stickY = 127;
    pad.substickX = -127;
    pad.substickY = 20;
    ASSERT_TRUE(InputScriptFeedRemote(1, window_internal::RemoteFromPad(pad)));
    Frame();
    EXPECT_EQ(ePad_Enabled, mPad[1].state);
    EXPECT_EQ(127, mPad[1].analog1.x);
    EXPECT_EQ(-127, mPad[1].analog1.y);
    EXPECT_EQ(-127, mPad[1].analog2.x);
    EXPECT_EQ(0, mPad[1].analog2.y);

    // A pad not connected leaves the remote's port empty.
    pad = PADStatus{};
    pad.err = PAD_ERR_NO_CONTROLLER;
    ASSERT_TRUE(InputScriptFeedRemote(1, window_internal::RemoteFromPad(pad)));
    Frame();
    EXPECT_EQ(PAD_ERR_NO_CONTROLLER, iPadStatusData()[1].err);
    s32 type = 0;
    EXPECT_EQ(WPAD_ERR_NO_CONTROLLER, WPADProbe(1, &type));
    EXPECT_FALSE(InputScriptFeedRemote(4, window_internal::RemoteFromPad(pad)));
}

TEST_F(iPadRemoteTest, InitProbesTheRemotesAndRegistersTheTweaks)
{
    // Only the type 2 remote gets a data format: port 0 is empty and port 3 has another type, so
    // both keep 0.
    PlatformTest_PADSetScript("0 remote2 type=2\n0 remote3 type=3\n");
    iPadInit();
    EXPECT_EQ(0u, PlatformTest_RemoteDataFormat(0));
    EXPECT_EQ(2u, PlatformTest_RemoteDataFormat(2));
    EXPECT_EQ(0u, PlatformTest_RemoteDataFormat(3));
#ifdef X_DEBUG
    for (const char* name : {"Revolution controller|Player input source", "Revolution controller|Camera input source",
                             "Revolution controller|Player input flip X", "Revolution controller|Camera clamp min",
                             "Revolution controller|Camera clamp renormalize", "Rumble Start Threshold"})
    {
        EXPECT_NE(nullptr, xDebugGetTweak(name)) << name;
    }
#endif
    // The accelerometer settings go to a connected stick-attachment remote
    // every frame.
    g_remoteSettings.accPlayRadius = 12.0f;
    g_remoteSettings.accPlaySensitivity = 0.5f;
    Frame();
    f32 radius = 0, sens = 0;
    PlatformTest_RemoteAccParam(2, &radius, &sens);
    EXPECT_FLOAT_EQ(12.0f, radius);
    EXPECT_FLOAT_EQ(0.5f, sens);
    // radius still holds 12 from port 2, so the 0 is really read back for port 3.
    PlatformTest_RemoteAccParam(3, &radius, &sens);
    EXPECT_EQ(0.0f, radius);
}

TEST_F(iPadRemoteTest, WithoutRemoteLinesEveryPortIsUnplugged)
{
    // A console pad alone does not count: port 0 stays unplugged although pad0 holds A.
    PlatformTest_PADSetScript("0 pad0 btn=A\n");
    Frame();
    for (s32 port = 0; port < 4; port++)
    {
        EXPECT_EQ(PAD_ERR_NO_CONTROLLER, iPadStatusData()[port].err);
        EXPECT_EQ(ePad_Disabled, mPad[port].state);
    }
    iPadWaitForRevolution(); // nothing to wait for: returns at once
}

TEST_F(iPadRemoteTest, TheStartUpWaitEndsOnceTheRemoteIsEnabled)
{
    PlatformTest_PADSetScript("0 remote1 type=2\n");
    // No Frame() is called here, so the wait itself has to run the pad updates. A remote on port 1
    // is enough to end it, with port 0 empty.
    iPadWaitForRevolution();
    EXPECT_EQ(ePad_Enabled, mPad[1].state);
}

TEST_F(iPadRemoteTest, OnlyTheHundredthFrameReports)
{
    // 0x0104 is bits 8 and 2. The kpad line prints this raw hold value, whereas the sp line shows
    // the stick after conversion, hence -127 for a push of 1.
    PlatformTest_PADSetScript("0 remote1 type=2 hold=0x0104 stick=1,0\n");
    for (u32 f : {99u, 101u})
    {
        gFrameCount = f;
        EXPECT_EQ(std::string(), CapturePrinted([] { iPadUpdateDataAll(); })) << f;
    }
    gFrameCount = 100;
    std::string out = CapturePrinted([] { iPadUpdateDataAll(); });
    EXPECT_NE(std::string::npos, out.find("kpad 0 type -1 0000\n")) << out;
    EXPECT_NE(std::string::npos, out.find("kpad 1 type 2 0104\n")) << out;
    EXPECT_NE(std::string::npos, out.find("kpad 3 type -1 0000\n")) << out;
    EXPECT_NE(std::string::npos, out.find("sp 1 stick -127,   0 substick    0,   0\n")) << out;
    EXPECT_EQ(std::string::npos, out.find("sp 0")) << out;
    size_t lines = 0;
    for (char c : out)
    {
        lines += c == '\n';
    }
    // Four kpad lines, one per port, and one sp line for the only connected remote.
    EXPECT_EQ(5u, lines) << out;
}

TEST_F(iPadRemoteTest, RumblePulsesTheRemotesMotor)
{
    PlatformTest_PADSetScript("0 remote0 type=2\n");
    Frame();
    mPad[0].flags |= k_XPAD_FLAG_RUMBLE_ON;
    PlatformTest_RemoteClearMotorLog();
    // The count must go past 3600, not just reach it: 1800, 3600, 5400 turns the motor on in frame
    // 3, and starting again from zero gives frame 6. Carrying the excess over would give 3, 5 and
    // 7.
    iPadStartRumble(&mPad[0], 0.45f); // 1800 a frame: on each time it passes 3600
    std::vector<int> on;
    for (int f = 1; f <= 8; f++)
    {
        Frame();
        if (PlatformTest_RemoteMotorOn(0))
        {
            on.push_back(f);
        }
    }
    EXPECT_EQ((std::vector<int>{3, 6}), on);
    iPadStopRumble(&mPad[0]);
    ASSERT_FALSE(PlatformTest_RemoteMotorLog().empty());
    EXPECT_EQ((u32)WPAD_MOTOR_STOP, PlatformTest_RemoteMotorLog().back().command);
    EXPECT_FALSE(PlatformTest_RemoteMotorOn(0));
    EXPECT_TRUE(PlatformTest_PADMotorLog().empty()) << "the console pad's motor is not used";

    // A pad whose flags do not allow rumble sends nothing.
    mPad[0].flags &= ~k_XPAD_FLAG_RUMBLE_ON;
    PlatformTest_RemoteClearMotorLog();
    // At full strength a frame adds 4000 (1800 / 0.45), past 3600 at once, so a single frame is
    // enough to show that the flag blocks the motor.
    iPadStartRumble(&mPad[0], 1.0f);
    Frame();
    EXPECT_TRUE(PlatformTest_RemoteMotorLog().empty());
}
} // namespace
