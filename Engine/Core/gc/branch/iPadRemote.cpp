// The branch build's controller read: motion remotes as console pads.

#ifdef X_BRANCH

#include "iPadRemote.h"

#include "OSReport.h"
#include "iPad.h"
#include "iSystem.h"
#include "xDebugTweak.h"
#include "xPad.h"
#include "xSettings.h"

#include <cstring>

namespace
{
// Room for the samples that one KPADRead call may return for a port. Only entry 0 is converted,
// but the read needs the whole row as its buffer.
constexpr u32 kSamples = 10;
constexpr u32 kReportFrame = 100;

KPADStatus sSamples[KPAD_MAX_CONTROLLERS][kSamples];
s32 sSampleCount[KPAD_MAX_CONTROLLERS];

#ifdef X_DEBUG
// Entry i is the setting value for the name at index i of g_remoteSourceNames, so both tables
// follow the order of iPadRemoteSource.
const int kSourceValues[eRemoteSource_Count] = {0, 1, 2, 3};
#endif

// Truncates towards zero: 0.5 * 127 = 63.5 gives 63, and -1 gives -127. The scaled value has to
// fit a signed byte, since 129 would wrap to -127. DeadZone with a max of at most 1 keeps its
// results inside that range.
s8 StickByte(f32 v, f32 scale)
{
    return (s8)(s32)(scale * v);
}

u8 TriggerByte(f32 v)
{
    // Written as a negated test so that NaN ends here too, with zero and negative values; NaN must
    // not reach the integer cast below.
    if (!(v > 0.0f))
    {
        return 0;
    }
    // Full scale is decided before the cast, so values above 1 cannot overflow the byte. Below it
    // the result is truncated: 0.5 gives 127.
    return v >= 1.0f ? 255 : (u8)(s32)(255.0f * v);
}

// Remote bit, pad button.
const struct
{
    // A bit number, not a mask: ConvertKPADButtons shifts 1 by it, so it has to stay below 32.
    u32 bit;
    u16 mask;
} kButtons[] = {
    {12, PAD_BTN_LEFT}, {11, PAD_BTN_RIGHT}, {10, PAD_BTN_DOWN}, {9, PAD_BTN_UP}, {4, PAD_BTN_Z}, {14, PAD_BTN_R},
    {13, PAD_BTN_L},    {2, PAD_BTN_A},      {1, PAD_BTN_B},     {3, PAD_BTN_X},  {0, PAD_BTN_Y}, {8, PAD_BTN_START},
};
} // namespace

// Indexed by iPadRemoteSource; a new source needs its name at the matching place here.
const char* const g_remoteSourceNames[eRemoteSource_Count] = {"Nunchaku stick", "Nunchaku tilt", "Revolution tilt",
                                                              "Revolution dpad"};

iPadRemoteSettings iPadRemoteDefaultSettings()
{
    iPadRemoteSettings s;
    s.playerSource = eRemoteSource_NunchakuStick;
    s.cameraSource = eRemoteSource_RemoteTilt;
    // The player's x is negated by default, so a source value of 0.5 arrives in stickX as -63.
    s.playerFlipX = true;
    s.playerFlipY = false;
    s.cameraFlipX = false;
    s.cameraFlipY = false;
    s.accPlayRadius = 0.0f;
    s.accPlaySensitivity = 1.0f;
    // With a minimum of 0 the player's dead zone is empty, because no value lies strictly between
    // -0 and 0.
    s.playerMin = 0.0f;
    s.playerMax = 1.0f;
    // Small tilts are dropped. As the camera is not renormalised by default, its output jumps from
    // 0 straight to 0.3 * 127, which is 38, at the edge of the dead zone.
    s.cameraMin = 0.3f;
    s.cameraMax = 1.0f;
    s.playerRenormalize = false;
    s.cameraRenormalize = false;
    return s;
}

// Debug builds register the addresses of these fields as tweaks, and iPadUpdateDataAll reads them
// afresh on each call, so a changed value counts from the next read.
iPadRemoteSettings g_remoteSettings = iPadRemoteDefaultSettings();

// Held buttons are combined: bits 11 and 4 (0x0810) give PAD_BTN_RIGHT | PAD_BTN_Z.
u16 ConvertKPADButtons(u32 hold)
{
    u16 out = 0;
    for (const auto& b : kButtons)
    {
        if (hold & (1u << b.bit))
        {
            out |= b.mask;
        }
    }
    return out;
}

// The order of the tests matters: the dead zone comes before the saturation, so it wins when min
// is above max. With min 0.5 and max 0.2, an input of 0.3 gives 0, not 1.
void DeadZone(f32& v, f32 flip, f32 min, f32 max, bool renormalize)
{
    // Only NaN differs from itself. It would fail the comparisons below and reach StickByte, where
    // casting it to an integer is undefined.
    if (v != v)
    {
        v = 0.0f;
        return;
    }
    if (flip != 0.0f)
    {
        v = -v;
    }
    // Both bounds are strict: an input of exactly min passes on, unchanged or, when renormalising,
    // stretched to 0.
    if (-min < v && v < min)
    {
        v = 0.0f;
    }
    else if (v < -max)
    {
        v = -1.0f;
    }
    else if (v > max)
    {
        // The output is 1, not max. Without renormalising, a max of 0.8 lets 0.8 through as it is
        // and turns 0.81 into 1.
        v = 1.0f;
    }
    else if (renormalize && !(max > min))
    {
        // No room between the dead zone and the saturation: the stretch
        // would divide by zero (or flip the sign), so the value is all or
        // nothing.
        v = v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
    }
    else if (v > 0.0f)
    {
        if (renormalize)
        {
            // With min 0.3 and max 0.8, an input of 0.55 gives 0.25 / 0.5 = 0.5. The branch above
            // has already ruled out a zero or negative divisor.
            v = (v - min) / (max - min);
        }
    }
    else if (renormalize)
    {
        // The mirror image for negative values: -0.55 gives -0.5 with the same limits. Zero also
        // lands here when min is 0, and stays 0.
        v = (v + min) / (max - min);
    }
}

void iPadRemoteSourceXY(const KPADStatus& s, s32 source, f32* x, f32* y)
{
    switch (source)
    {
    case eRemoteSource_NunchakuStick:
        *x = s.ex_status.fs.stick.x;
        *y = s.ex_status.fs.stick.y;
        break;
    case eRemoteSource_NunchakuTilt:
        *x = s.ex_status.fs.acc.x;
        *y = s.ex_status.fs.acc.z;
        break;
    case eRemoteSource_RemoteTilt:
        *x = s.acc.x;
        *y = s.acc.z;
        break;
    case eRemoteSource_RemoteDpad:
    {
        // Goes through the button table, so the cross follows any change made there. With opposite
        // directions held, left wins over right and up over down.
        u16 b = ConvertKPADButtons(s.hold);
        *x = (b & PAD_BTN_LEFT) ? -1.0f : ((b & PAD_BTN_RIGHT) ? 1.0f : 0.0f);
        *y = (b & PAD_BTN_UP) ? -1.0f : ((b & PAD_BTN_DOWN) ? 1.0f : 0.0f);
        break;
    }
    default:
        *x = 0.0f;
        *y = 0.0f;
        break;
    }
}

// Fields that a branch does not fill keep the zeros set at the top; a remote with the stick
// attachment, for example, reports both triggers as 0.
PADStatus iPadRemoteConvert(const KPADStatus& s, s32 count, const iPadRemoteSettings& st)
{
    PADStatus p;
    std::memset(&p, 0, sizeof(p));
    // Set before any test, so that an empty read and a device type handled by neither branch both
    // come out as no controller.
    p.err = PAD_ERR_NO_CONTROLLER;
    if (count <= 0)
    {
        return p;
    }
    if (s.dev_type == KPAD_DEV_FREESTYLE)
    {
        p.button = ConvertKPADButtons(s.hold);
        f32 x = 0.0f, y = 0.0f;
        iPadRemoteSourceXY(s, st.playerSource, &x, &y);
        DeadZone(x, st.playerFlipX ? 1.0f : 0.0f, st.playerMin, st.playerMax, st.playerRenormalize);
        DeadZone(y, st.playerFlipY ? 1.0f : 0.0f, st.playerMin, st.playerMax, st.playerRenormalize);
        p.stickX = StickByte(x, 127.0f);
        p.stickY = StickByte(y, 127.0f);
        iPadRemoteSourceXY(s, st.cameraSource, &x, &y);
        DeadZone(x, st.cameraFlipX ? 1.0f : 0.0f, st.cameraMin, st.cameraMax, st.cameraRenormalize);
        DeadZone(y, st.cameraFlipY ? 1.0f : 0.0f, st.cameraMin, st.cameraMax, st.cameraRenormalize);
        p.substickX = StickByte(x, 127.0f);
        p.substickY = StickByte(y, 127.0f);
        // Replaces the no-controller mark with the state the remote itself reports.
        p.err = (s8)s.wpad_err;
    }
    else if (s.dev_type == KPAD_DEV_CLASSIC)
    {
        p.button = (u16)(s.hold & 0xFFFF);
        p.stickX = StickByte(s.ex_status.cl.stick.x, 127.0f);
        p.stickY = StickByte(s.ex_status.cl.stick.y, 127.0f);
        p.substickX = StickByte(s.ex_status.cl.substick.x, 127.0f);
        p.substickY = StickByte(s.ex_status.cl.substick.y, 127.0f);
        p.triggerLeft = TriggerByte(s.ex_status.cl.ltrigger);
        p.triggerRight = TriggerByte(s.ex_status.cl.rtrigger);
        p.err = (s8)s.wpad_err;
    }
    return p;
}

void iPadRemoteMotor(s32 port, u32 command)
{
    // Any command other than PAD_MOTOR_RUMBLE stops the motor.
    WPADControlMotor(port, command == PAD_MOTOR_RUMBLE ? WPAD_MOTOR_RUMBLE : WPAD_MOTOR_STOP);
}

bool iPadInit()
{
#ifdef X_DEBUG
    iPadRemoteSettings& s = g_remoteSettings;
    xDebugAddSelectTweak("Revolution controller|Player input source", &s.playerSource,
                         const_cast<const char**>(g_remoteSourceNames), kSourceValues, eRemoteSource_Count, nullptr,
                         nullptr, 0);
    xDebugAddSelectTweak("Revolution controller|Camera input source", &s.cameraSource,
                         const_cast<const char**>(g_remoteSourceNames), kSourceValues, eRemoteSource_Count, nullptr,
                         nullptr, 0);
    xDebugAddTweak("Revolution controller|Player input flip X", &s.playerFlipX, nullptr, nullptr, 0);
    xDebugAddTweak("Revolution controller|Player input flip Y", &s.playerFlipY, nullptr, nullptr, 0);
    xDebugAddTweak("Revolution controller|Camera input flip X", &s.cameraFlipX, nullptr, nullptr, 0);
    xDebugAddTweak("Revolution controller|Camera input flip Y", &s.cameraFlipY, nullptr, nullptr, 0);
    xDebugAddTweak("Revolution controller|Acc param play radius", &s.accPlayRadius, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Revolution controller|Acc param play sensitivity", &s.accPlaySensitivity, 0.0f, 1.0f, nullptr,
                   nullptr, 0);
    xDebugAddTweak("Revolution controller|Player clamp min", &s.playerMin, 0.0f, 1.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Revolution controller|Player clamp max", &s.playerMax, 0.0f, 1.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Revolution controller|Camera clamp min", &s.cameraMin, 0.0f, 1.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Revolution controller|Camera clamp max", &s.cameraMax, 0.0f, 1.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Revolution controller|Player clamp renormalize", &s.playerRenormalize, nullptr, nullptr, 0);
    xDebugAddTweak("Revolution controller|Camera clamp renormalize", &s.cameraRenormalize, nullptr, nullptr, 0);
#endif
    KPADInit();
    KPADReset();
    for (s32 port = 0; port < KPAD_MAX_CONTROLLERS; port++)
    {
        // Preset, so that a probe that stores no type leaves the port counted as empty.
        s32 type = KPAD_DEV_NONE;
        WPADProbe(port, &type);
        if (type == KPAD_DEV_FREESTYLE)
        {
            WPADSetDataFormat(port, 2);
        }
    }
    iPadInitState();
    return true;
}

void iPadUpdateDataAll()
{
    // Each port's record is overwritten on each call, so a remote that goes away replaces its last
    // input with an empty error record.
    PADStatus* pads = iPadStatusData();
    const iPadRemoteSettings& st = g_remoteSettings;
    bool report = gFrameCount == kReportFrame;
    for (s32 port = 0; port < KPAD_MAX_CONTROLLERS; port++)
    {
        // A port that reads nothing leaves no stale sample behind.
        std::memset(&sSamples[port][0], 0, sizeof(sSamples[port][0]));
        // Set on its own after the clear, so that an empty port does not depend on which device
        // type the value 0 means.
        sSamples[port][0].dev_type = KPAD_DEV_NONE;
        sSampleCount[port] = KPADRead(port, sSamples[port], kSamples);
        const KPADStatus& s = sSamples[port][0];
        if (report)
        {
            OSReport("kpad %d type %d %04X\n", (int)port, (int)s.dev_type, (unsigned)(s.hold & 0xFFFF));
        }
        PADStatus p = iPadRemoteConvert(s, sSampleCount[port], st);
        if (sSampleCount[port] > 0 && s.dev_type == KPAD_DEV_FREESTYLE)
        {
            // Runs after this port's read, so new values shape later samples and not the one just
            // converted.
            KPADSetAccParam(port, st.accPlayRadius, st.accPlaySensitivity);
        }
        pads[port] = p;
        if (report && p.err != PAD_ERR_NO_CONTROLLER)
        {
            OSReport("sp %d stick %4d,%4d substick %4d,%4d\n", (int)port, (int)p.stickX, (int)p.stickY,
                     (int)p.substickX, (int)p.substickY);
        }
    }
}

// Blocks until no remote of the awaited types has a pad that is still not enabled. It drives the
// retrace, the controller read and the pad update itself, as the pad states could not change
// within this loop otherwise. With no such remote connected it returns after one pass.
void iPadWaitForRevolution()
{
    for (;;)
    {
        iVSync();
        iPadUpdateDataAll();
        for (s32 i = 0; i < k_XPAD_MAX; i++)
        {
            xPadUpdate(i, 0.0f);
        }
        bool wait = false;
        for (s32 port = 0; port < KPAD_MAX_CONTROLLERS; port++)
        {
            s32 type = KPAD_DEV_NONE;
            WPADProbe(port, &type);
            // Remotes of other types, such as one with the classic attachment, are not waited for.
            // Port and pad numbers are taken to be the same.
            if ((type == 1 || type == KPAD_DEV_FREESTYLE) && mPad[port].state != ePad_Enabled)
            {
                wait = true;
            }
        }
        if (!wait)
        {
            return;
        }
    }
}

#endif
