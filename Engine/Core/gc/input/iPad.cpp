// Console layer of the engine pads.

#include "iPad.h"

#include "OSReport.h"
#include "ResetButton.h"
#include "VIVideo.h"
#include "iTime.h"
#include "xDebug.h"
#include "xDebugMode.h"
#include "xDebugTweak.h"
#include "xGlobals.h"
#include "xTRC.h"
#include "zPad.h"

#ifdef X_BRANCH
#include "iPadRemote.h"
#endif

#include <cstring>

f32 g_rumblingThreshold = 0.0f;

namespace
{
PADStatus sPadData[PAD_MAX_CONTROLLERS];
s32 sPadCurrLevel[PAD_MAX_CONTROLLERS];
s32 sPadDeltaLevel[PAD_MAX_CONTROLLERS];
u32 sPadMotor[PAD_MAX_CONTROLLERS];
iTime held_start[PAD_MAX_CONTROLLERS];
// Set at power-on: a combination held from the start must be let go once.
u8 held_through_reset[PAD_MAX_CONTROLLERS] = {1, 1, 1, 1};
// An unknown status code of the port has been reported.
u8 sPadErrReported[PAD_MAX_CONTROLLERS];

bool PortOk(s32 port)
{
    return port >= 0 && port < PAD_MAX_CONTROLLERS;
}

// The motor of the controller in `port`: the console pad's, or in the
// branch build the motion remote's.
void Motor(s32 port, u32 command)
{
#ifdef X_BRANCH
    iPadRemoteMotor(port, command);
#else
    PADControlMotor(port, command);
#endif
}

// Sends a motor command when it differs from the last one sent.
void SetMotor(s32 port, u32 command)
{
    if (sPadMotor[port] != command)
    {
        sPadMotor[port] = command;
        Motor(port, command);
    }
}

#ifdef X_DEBUG
// The assertion prompt's controllers: one retrace passes per poll, so the
// prompt advances the clock while it waits.
void DebugPadUpdate()
{
    VIWaitForRetrace();
    xPadUpdateAllPads(0.0f);
}

// Controller record `pad`, or the debug pad's while it is bound; null
// otherwise.
const _tagxPad* DebugPadRecord(int pad)
{
    if (pad == XDEBUG_PAD_DEBUG)
    {
        zPad* dbg = debugPad;
        if (!dbg || !dbg->Active() || dbg->GetPadPort() < 0 || dbg->GetPadPort() >= k_XPAD_MAX)
        {
            return nullptr;
        }
        return &mPad[dbg->GetPadPort()];
    }
    return pad >= 0 && pad < k_XPAD_MAX ? &mPad[pad] : nullptr;
}

u32 DebugPadPressed(int pad)
{
    const _tagxPad* p = DebugPadRecord(pad);
    return p ? p->pressed : 0;
}

u32 DebugPadHeld(int pad)
{
    const _tagxPad* p = DebugPadRecord(pad);
    return p ? p->on : 0;
}
#endif
} // namespace

void iPadInitState()
{
#ifdef X_DEBUG
    xDebugAddTweak("Rumble Start Threshold", &g_rumblingThreshold, 0.0f, 1.0f, nullptr, nullptr, 0);
#endif
    std::memset(sPadCurrLevel, 0, sizeof(sPadCurrLevel));
    std::memset(sPadDeltaLevel, 0, sizeof(sPadDeltaLevel));
    std::memset(sPadMotor, 0, sizeof(sPadMotor));
    for (s32 i = 0; i < PAD_MAX_CONTROLLERS; i++)
    {
        held_through_reset[i] = 1;
        held_start[i] = 0;
    }
#ifdef X_DEBUG
    xDebugSetPadSource(DebugPadUpdate, DebugPadPressed, DebugPadHeld);
#endif
}

PADStatus* iPadStatusData()
{
    return sPadData;
}

#ifndef X_BRANCH
bool iPadInit()
{
    bool ok = PADInit();
    iPadInitState();
    return ok;
}
#endif

_tagxPad* iPadEnable(_tagxPad* pad, s16 port)
{
    pad->port = port;
    pad->slot = 0;
    pad->flags |= k_XPAD_FLAG_ACTIVE | k_XPAD_FLAG_PRESENT | k_XPAD_FLAG_CAN_RUMBLE;
    u32 buttons = 0;
    pad->on = iPadUpdate(pad, &buttons) ? buttons : 0;
    pad->pressed = 0;
    pad->released = 0;
    return pad;
}

#ifndef X_BRANCH
void iPadUpdateDataAll()
{
    PADRead(sPadData);
    PADClamp(sPadData);
}
#endif

s8 iPadConvStick(f32 v)
{
    if (v > 40.0f)
    {
        v = 40.0f;
    }
    if (v < -40.0f)
    {
        v = -40.0f;
    }
    v *= 3.2f;
    if (v > 127.0f)
    {
        v = 127.0f;
    }
    if (v < -127.0f)
    {
        v = -127.0f;
    }
    return (s8)(s32)v;
}

u32 iPadConvFromGCN(u32 sdkButtons, u32 sdkBit, u32 engineBit)
{
    return (sdkButtons & sdkBit) ? engineBit : 0;
}

bool iPadUpdate(_tagxPad* pad, u32* on)
{
    s32 port = pad->port;
    if (!PortOk(port))
    {
        return false;
    }
    const PADStatus& st = sPadData[port];
    switch (st.err)
    {
    case PAD_ERR_NONE:
        break;
    case PAD_ERR_NO_CONTROLLER:
        xTRCPadRemove(port);
        pad->state = ePad_Disabled;
        PADReset(PAD_CHANNEL_BIT(port));
        pad->pressed = 0;
        pad->released = 0;
        pad->analog1 = {0, 0};
        pad->analog2 = {0, 0};
        return false;
    case PAD_ERR_NOT_READY:
    case PAD_ERR_TRANSFER:
        return false;
    default:
        OSReport("iPadUpdate pad %d err %d\n", port, st.err);
        // Once until the port reads well again: the assertion prompt reads
        // the pads itself and would meet the same code again.
        if (!sPadErrReported[port])
        {
            sPadErrReported[port] = 1;
            xFAIL("damn, we missed a return code from GCN pad shiznit");
        }
        return false;
    }
    sPadErrReported[port] = 0;

    u32 b = st.button;
    u32 buttons = iPadConvFromGCN(b, PAD_BTN_START, k_XPAD_START) | iPadConvFromGCN(b, PAD_BTN_LEFT, k_XPAD_LEFT) |
                  iPadConvFromGCN(b, PAD_BTN_RIGHT, k_XPAD_RIGHT) | iPadConvFromGCN(b, PAD_BTN_DOWN, k_XPAD_DOWN) |
                  iPadConvFromGCN(b, PAD_BTN_UP, k_XPAD_UP) | iPadConvFromGCN(b, PAD_BTN_A, k_XPAD_A) |
                  iPadConvFromGCN(b, PAD_BTN_X, k_XPAD_B) | iPadConvFromGCN(b, PAD_BTN_Y, k_XPAD_C) |
                  iPadConvFromGCN(b, PAD_BTN_B, k_XPAD_D);
    // Z shifts the shoulder buttons (and the analog triggers) to their
    // second bank.
    bool z = (b & PAD_BTN_Z) != 0;
    u32 left = z ? k_XPAD_L2 : k_XPAD_L1;
    u32 right = z ? k_XPAD_R2 : k_XPAD_R1;
    if (z)
    {
        buttons |= k_XPAD_E;
    }
    buttons |= iPadConvFromGCN(b, PAD_BTN_R, right) | iPadConvFromGCN(b, PAD_BTN_L, left);
    if (st.triggerLeft >= k_IPAD_TRIGGER_THRESHOLD)
    {
        buttons |= left;
    }
    if (st.triggerRight >= k_IPAD_TRIGGER_THRESHOLD)
    {
        buttons |= right;
    }
    *on = buttons;

    pad->analog1.x = iPadConvStick(st.stickX);
    pad->analog1.y = (s8)-iPadConvStick(st.stickY);
    pad->analog2.x = iPadConvStick(st.substickX);
    pad->analog2.y = (s8)-iPadConvStick(st.substickY);

    pad->state = ePad_Enabled;
    xTRCPadInsert(port);

#ifdef X_DEBUG
    if (xDebugModeGet() == DM_PAD)
    {
        xprintf("pad %d state %d:  %05X (% 4d,% 4d) (% 4d,% 4d)\n", (int)port, (int)pad->state, (unsigned)st.button,
                (int)st.stickX, (int)st.stickY, (int)st.substickX, (int)st.substickY);
    }
#endif

    iPadUpdateRumble(pad);

    bool firstStart = xglobals && xglobals->firstStartPressed;
    if (firstStart ? xTRCPadIsPort(port, TRC_PadActive) : xTRCPadIsPort(port, TRC_PadInserted))
    {
        iPadInHandReset(port, buttons);
    }
    return true;
}

void iPadInHandReset(s32 port, u32 buttons)
{
    if (!PortOk(port))
    {
        return;
    }
    bool held = (buttons & k_IPAD_RESET_COMBO) == k_IPAD_RESET_COMBO;
    iTime now = iTimeGet();
    if (held && !held_through_reset[port] && iTimeDiffSec(held_start[port], now) >= k_IPAD_RESET_HOLD_SECS)
    {
        ResetButton::ResetSystem();
        return;
    }
    // The hold is timed from the last frame the combination was not
    // complete (or was still held from power-on).
    if (!held || held_through_reset[port])
    {
        held_start[port] = now;
    }
    if (!held)
    {
        held_through_reset[port] = 0;
    }
}

void iPadStartRumble(_tagxPad* pad, f32 level)
{
    s32 port = pad->port;
    if (!PortOk(port) || !(pad->flags & k_XPAD_FLAG_RUMBLE_ON))
    {
        return;
    }
    if (level < g_rumblingThreshold)
    {
        sPadCurrLevel[port] = 0;
        sPadDeltaLevel[port] = 0;
        SetMotor(port, PAD_MOTOR_STOP);
        return;
    }
    s32 delta = (s32)((f32)k_IPAD_RUMBLE_PERIOD * (level + 0.05f));
    // The manager asks every frame: the same strength keeps the pulse train
    // running instead of starting it over.
    if (delta != 0 && delta == sPadDeltaLevel[port])
    {
        return;
    }
    sPadCurrLevel[port] = 0;
    sPadDeltaLevel[port] = delta;
    SetMotor(port, PAD_MOTOR_RUMBLE);
}

void iPadStopRumble(_tagxPad* pad)
{
    s32 port = pad->port;
    if (!PortOk(port))
    {
        return;
    }
    sPadCurrLevel[port] = 0;
    sPadDeltaLevel[port] = 0;
    sPadMotor[port] = PAD_MOTOR_STOP;
    Motor(port, PAD_MOTOR_STOP);
}

void iPadStopRumble()
{
    s32 idx = 0;
    while (idx < k_MAX_TRC_PADS && xTRCPadFindFirst(idx, TRC_PadActive))
    {
        s32 port = xTRCPadGetPadPort(idx);
        if (PortOk(port))
        {
            iPadStopRumble(&mPad[port]);
        }
        idx++;
    }
}

void iPadUpdateRumble(_tagxPad* pad)
{
    s32 port = pad->port;
    if (!PortOk(port) || !(pad->flags & k_XPAD_FLAG_RUMBLE_ON))
    {
        return;
    }
    sPadCurrLevel[port] += sPadDeltaLevel[port];
    if (sPadCurrLevel[port] > k_IPAD_RUMBLE_PERIOD)
    {
        sPadCurrLevel[port] = 0;
        SetMotor(port, PAD_MOTOR_RUMBLE);
    }
    else
    {
        SetMotor(port, PAD_MOTOR_STOP);
    }
}

void iPadKill()
{
}

#ifndef X_BRANCH
// Only the branch build's remotes are waited for.
void iPadWaitForRevolution()
{
}
#endif
