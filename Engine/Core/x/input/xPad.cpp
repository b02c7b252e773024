// Engine pads: edges, timers, repeats and stick normalisation over the
// console layer's reads.

#include "xPad.h"

#include "iPad.h"
#include "xDebug.h"
#include "xMath.h"
#include "xTRC.h"
#include "zGameCalls.h"

#include <algorithm>
#include <cmath>
#include <cstring>

_tagxPad mPad[k_XPAD_MAX];

const char* const xpad_button_names[k_XPAD_NAMED_BUTTONS] = {
    "A", "B", "C", "D", "E", "F", "L1", "L2", "L3", "R1", "R2", "R3", "SELECT", "START", "UP", "DOWN", "RIGHT", "LEFT",
};

const u32 xpad_button_masks[k_XPAD_NAMED_BUTTONS] = {
    k_XPAD_A,  k_XPAD_B,  k_XPAD_C,  k_XPAD_D,      k_XPAD_E,     k_XPAD_F,  k_XPAD_L1,   k_XPAD_L2,    k_XPAD_L3,
    k_XPAD_R1, k_XPAD_R2, k_XPAD_R3, k_XPAD_SELECT, k_XPAD_START, k_XPAD_UP, k_XPAD_DOWN, k_XPAD_RIGHT, k_XPAD_LEFT,
};

namespace
{
constexpr u32 kDirections = k_XPAD_UP | k_XPAD_DOWN | k_XPAD_LEFT | k_XPAD_RIGHT;
// Stick travel at which the main stick counts as a direction button.
constexpr s32 kStickDirection = 50;

// A mirrored button layout, kept for a controller set-up nothing selects.
constexpr bool kSubMapAll = false;

// Clears the source bits first, then sets the targets from the untouched b, so the two halves of a
// swap don't undo each other. A to D turn in a ring: A gives D, B gives A, C gives B and D gives
// C. The sticks are mirrored in the record itself.
u32 SubMapAll(u32 b, _tagxPad& pad)
{
    static const u32 swaps[][2] = {
        {k_XPAD_UP, k_XPAD_DOWN},    {k_XPAD_DOWN, k_XPAD_UP}, {k_XPAD_LEFT, k_XPAD_RIGHT},
        {k_XPAD_RIGHT, k_XPAD_LEFT}, {k_XPAD_L1, k_XPAD_R1},   {k_XPAD_R1, k_XPAD_L1},
        {k_XPAD_L2, k_XPAD_R2},      {k_XPAD_R2, k_XPAD_L2},   {k_XPAD_L3, k_XPAD_R3},
        {k_XPAD_R3, k_XPAD_L3},      {k_XPAD_A, k_XPAD_D},     {k_XPAD_B, k_XPAD_A},
        {k_XPAD_C, k_XPAD_B},        {k_XPAD_D, k_XPAD_C},     {0x800, 0x8000},
    };
    u32 out = b;
    for (const auto& s : swaps)
    {
        out &= ~s[0];
    }
    for (const auto& s : swaps)
    {
        if (b & s[0])
        {
            out |= s[1];
        }
    }
    pad.analog1.x = (s8)-pad.analog1.x;
    pad.analog1.y = (s8)-pad.analog1.y;
    pad.analog2.x = (s8)-pad.analog2.x;
    pad.analog2.y = (s8)-pad.analog2.y;
    return out;
}

// The axes are scaled separately, so a full diagonal has offset (1, 1), length 1.41 and direction
// (0.71, 0.71). dead must be below max, as normalize_analog asserts.
void NormalizeStick(const _tagPadAnalog& stick, analog_data& out, s32 dead, s32 max)
{
    out.offset.x = normalize_analog(stick.x, -max, max, 0, -dead, dead);
    out.offset.y = normalize_analog(stick.y, -max, max, 0, -dead, dead);
    // A centred stick gets the fixed direction (1, 0), which keeps the division by mag below away
    // from zero.
    if (out.offset.x == 0.0f && out.offset.y == 0.0f)
    {
        out.mag = 0.0f;
        out.dir.assign(1.0f, 0.0f);
        out.ang = 0.0f;
        return;
    }
    out.offset.x = std::clamp(out.offset.x, -1.0f, 1.0f);
    out.offset.y = std::clamp(out.offset.y, -1.0f, 1.0f);
    out.mag = std::sqrt(out.offset.x * out.offset.x + out.offset.y * out.offset.y);
    out.dir.assign(out.offset.x / out.mag, out.offset.y / out.mag);
    out.ang = xatan2(out.dir.y, out.dir.x);
}
} // namespace

bool xPadInit()
{
    // Zeroing leaves state at ePad_Disabled and the repeat timers at 0, so a first push fires at
    // once.
    std::memset(mPad, 0, sizeof(mPad));
    for (s32 i = 0; i < k_XPAD_MAX; i++)
    {
        mPad[i].port = (s16)i;
        mPad[i].flags = k_XPAD_FLAG_ACTIVE | k_XPAD_FLAG_PRESENT;
    }
    xTRCInit();
    return iPadInit();
}

void xPadEnable(s32 idx)
{
    if (idx < 0 || idx >= k_XPAD_MAX)
    {
        return;
    }
    iPadEnable(&mPad[idx], (s16)idx);
}

void xPadRumbleEnable(s32 idx, s32 enable)
{
    if (idx < 0 || idx >= k_XPAD_MAX)
    {
        return;
    }
    _tagxPad& pad = mPad[idx];
    // A request to switch on turns into switching off unless the pad is enabled.
    if (pad.state != ePad_Enabled)
    {
        enable = 0;
    }
    if (enable)
    {
        if (pad.flags & k_XPAD_FLAG_CAN_RUMBLE)
        {
            pad.flags |= k_XPAD_FLAG_RUMBLE_ON;
        }
    }
    else
    {
        pad.flags &= ~k_XPAD_FLAG_RUMBLE_ON;
    }
}

void xPadClear()
{
    for (s32 i = 0; i < k_XPAD_MAX; i++)
    {
        xPadClear(i);
    }
}

// Drops the edges of this frame but keeps on, so a button that is still held doesn't count as
// newly pressed at the next update.
void xPadClear(s32 idx)
{
    if (idx < 0 || idx >= k_XPAD_MAX)
    {
        return;
    }
    mPad[idx].pressed = 0;
    mPad[idx].released = 0;
}

void xPadUpdateAllPads(f32 dt)
{
    iPadUpdateDataAll();
    for (s32 n = 0; n < k_XPAD_MAX; n++)
    {
        xPadUpdate(n, dt);
    }
}

s32 xPadUpdate(s32 idx, f32 dt)
{
    xASSERTMSG(idx >= 0 && idx < k_XPAD_MAX, "idx >= 0 && idx < 4");
    if (idx < 0 || idx >= k_XPAD_MAX)
    {
        return 0;
    }
    _tagxPad& pad = mPad[idx];

    bool digital = zMenuRunning() || zGameIsPaused() || zMiniGameIsPaused();
    if (zScene_ScreenAdjustMode())
    {
        digital = false;
    }
    xPadAnalogIsDigital(idx, digital ? 1 : 0);

    u32 buttons = 0;
    // With no reading the edges are cleared, while the code here leaves on and the timers alone.
    // The result is still 1, as 0 stands for a bad index.
    if (!iPadUpdate(&pad, &buttons))
    {
        pad.pressed = 0;
        pad.released = 0;
        return 1;
    }
    if (kSubMapAll)
    {
        buttons = SubMapAll(buttons, pad);
    }

    // The main stick as direction buttons: on the first frame, then every
    // repeat interval while held.
    if ((pad.flags & k_XPAD_FLAG_STICK_DIGITAL) && (pad.flags & k_XPAD_FLAG_ACTIVE))
    {
        u32 dirs = 0;
        if (pad.analog1.x >= kStickDirection)
        {
            dirs |= k_XPAD_RIGHT;
        }
        if (pad.analog1.x <= -kStickDirection)
        {
            dirs |= k_XPAD_LEFT;
        }
        if (pad.analog1.y >= kStickDirection)
        {
            dirs |= k_XPAD_DOWN;
        }
        if (pad.analog1.y <= -kStickDirection)
        {
            dirs |= k_XPAD_UP;
        }
        if (!dirs)
        {
            // A centred stick zeroes the timer, so the next push gives 0 - dt and fires on its
            // first frame. After that the stick adds its direction for one frame per 0.35 s, about
            // every 21 frames at 60 a second.
            pad.al2d_timer = 0.0f;
        }
        else
        {
            pad.al2d_timer -= dt;
            if (pad.al2d_timer <= 0.0f)
            {
                buttons |= dirs;
                pad.al2d_timer = k_XPAD_REPEAT_TIME;
            }
        }
    }

    // Both edges compare with the previous frame, so on is replaced last. With on 0x30 and buttons
    // 0x90, pressed is 0x80 and released is 0x20.
    pad.pressed = buttons & ~pad.on;
    pad.released = pad.on & ~buttons;
    pad.on = buttons;

    for (s32 i = 0; i < k_XPAD_NUM_BUTTONS; i++)
    {
        u32 bit = 1u << i;
        // The zeroing comes before the adding, so a timer already reads dt on the frame of its
        // edge. While a button is held its up_tmr stands still, and the other way round.
        if (pad.pressed & bit)
        {
            pad.down_tmr[i] = 0.0f;
        }
        if (pad.released & bit)
        {
            pad.up_tmr[i] = 0.0f;
        }
        if (pad.on & bit)
        {
            pad.down_tmr[i] += dt;
        }
        else
        {
            pad.up_tmr[i] += dt;
        }
    }

    // Held direction buttons repeat in menus.
    if (pad.flags & k_XPAD_FLAG_STICK_DIGITAL)
    {
        // Held directions are put back into pressed once per interval, although on hasn't changed.
        // Up wins over down and left over right, but a diagonal repeats on both axes.
        if (!(pad.on & kDirections))
        {
            pad.d_timer = 0.0f;
        }
        else
        {
            pad.d_timer -= dt;
            if (pad.d_timer <= 0.0f)
            {
                pad.d_timer = k_XPAD_REPEAT_TIME;
                if (pad.on & k_XPAD_UP)
                {
                    pad.pressed |= k_XPAD_UP;
                }
                else if (pad.on & k_XPAD_DOWN)
                {
                    pad.pressed |= k_XPAD_DOWN;
                }
                if (pad.on & k_XPAD_LEFT)
                {
                    pad.pressed |= k_XPAD_LEFT;
                }
                else if (pad.on & k_XPAD_RIGHT)
                {
                    pad.pressed |= k_XPAD_RIGHT;
                }
            }
        }
    }
    return 1;
}

// Both sides are scaled from the edge of the dead zone, so the value grows from 0 without a jump.
// With limits of 100 and a dead zone of 20, 60 gives 40 / 80 = 0.5 and -60 gives -0.5.
f32 normalize_analog(s32 v, s32 v_min, s32 v_max, s32, s32 dead_min, s32 dead_max)
{
    // Strict bounds keep both divisors below above zero.
    xASSERT(dead_min > v_min);
    xASSERT(dead_max < v_max);
    if (v >= dead_min && v <= dead_max)
    {
        return 0.0f;
    }
    if (v <= v_min)
    {
        return -1.0f;
    }
    if (v >= v_max)
    {
        return 1.0f;
    }
    if (v > dead_max)
    {
        return (f32)(v - dead_max) / (f32)(v_max - dead_max);
    }
    return (f32)(v - dead_min) / (f32)(dead_min - v_min);
}

void xPadNormalizeAnalog(_tagxPad& pad, s32 dead_zone, s32 max)
{
    NormalizeStick(pad.analog1, pad.analog[0], dead_zone, max);
    NormalizeStick(pad.analog2, pad.analog[1], dead_zone, max);
}

void xPadAnalogIsDigital(s32 idx, s32 enable)
{
    if (idx < 0 || idx >= k_XPAD_MAX)
    {
        return;
    }
    _tagxPad& pad = mPad[idx];
    if (enable)
    {
        pad.flags |= k_XPAD_FLAG_STICK_DIGITAL;
    }
    else
    {
        pad.flags &= ~k_XPAD_FLAG_STICK_DIGITAL;
    }
    // The timers are capped, not restarted: xPadUpdate calls this each frame, and zeroing them
    // here would make a held direction fire on each of them.
    pad.al2d_timer = std::min(pad.al2d_timer, k_XPAD_REPEAT_TIME);
    pad.ar2d_timer = std::min(pad.ar2d_timer, k_XPAD_REPEAT_TIME);
    pad.d_timer = std::min(pad.d_timer, k_XPAD_REPEAT_TIME);
}

void xPadKill()
{
    iPadKill();
}
