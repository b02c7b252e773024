#ifndef XPAD_H
#define XPAD_H

// Engine pads: one record per controller port with held, newly pressed and
// newly released buttons in the engine's own bit layout, the sticks, per
// button hold and release timers, auto-repeat for menus and the rumble
// state. The console layer (iPad) fills them from the controller library.

#include "xTypes.h"
#include "xVec2.h"

constexpr s32 k_XPAD_MAX = 4;
constexpr s32 k_XPAD_NUM_BUTTONS = 22;

constexpr u32 k_XPAD_START = 0x1;
constexpr u32 k_XPAD_SELECT = 0x2;
constexpr u32 k_XPAD_UP = 0x10;
constexpr u32 k_XPAD_RIGHT = 0x20;
constexpr u32 k_XPAD_DOWN = 0x40;
constexpr u32 k_XPAD_LEFT = 0x80;
constexpr u32 k_XPAD_L1 = 0x100;
constexpr u32 k_XPAD_L2 = 0x200;
constexpr u32 k_XPAD_L3 = 0x400;
constexpr u32 k_XPAD_R1 = 0x1000;
constexpr u32 k_XPAD_R2 = 0x2000;
constexpr u32 k_XPAD_R3 = 0x4000;
constexpr u32 k_XPAD_A = 0x10000;
constexpr u32 k_XPAD_B = 0x20000;
constexpr u32 k_XPAD_C = 0x40000;
constexpr u32 k_XPAD_D = 0x80000;
constexpr u32 k_XPAD_E = 0x100000;
constexpr u32 k_XPAD_F = 0x200000;

// Record flags.
constexpr u32 k_XPAD_FLAG_ACTIVE = 0x1; // needed for the stick-as-direction conversion
constexpr u32 k_XPAD_FLAG_PRESENT = 0x2;
constexpr u32 k_XPAD_FLAG_CAN_RUMBLE = 0x4;
constexpr u32 k_XPAD_FLAG_RUMBLE_ON = 0x8;
constexpr u32 k_XPAD_FLAG_STICK_DIGITAL = 0x10; // sticks act as direction buttons

// Buttons by name, two parallel tables in the order A, B, C, D, E, F, L1,
// L2, L3, R1, R2, R3, SELECT, START, UP, DOWN, RIGHT, LEFT.
constexpr s32 k_XPAD_NAMED_BUTTONS = 18;
extern const char* const xpad_button_names[k_XPAD_NAMED_BUTTONS];
extern const u32 xpad_button_masks[k_XPAD_NAMED_BUTTONS];

enum _tagPadState
{
    ePad_Disabled = 0,
    ePad_Enabled = 1
};

struct _tagPadAnalog
{
    s8 x;
    s8 y; // positive downwards
};

struct analog_data
{
    xVec2 offset; // each component -1..1
    xVec2 dir;    // unit direction
    f32 mag;
    f32 ang; // radians
};

struct _tagxPad
{
    u8 value[22]; // analog button pressure: 0 on this console
    u8 last_value[22];
    u32 on;
    u32 pressed;
    u32 released;
    _tagPadAnalog analog1; // main stick, -127..127
    _tagPadAnalog analog2; // C stick
    _tagPadState state;
    u32 flags;
    s16 port;
    s16 slot;
    s32 context;
    f32 al2d_timer;                   // repeat of the main stick as directions
    f32 ar2d_timer;                   // second stick (only cleared)
    f32 d_timer;                      // repeat of held direction buttons
    f32 up_tmr[k_XPAD_NUM_BUTTONS];   // seconds since each button was released
    f32 down_tmr[k_XPAD_NUM_BUTTONS]; // seconds each button has been held
    analog_data analog[2];
};

extern _tagxPad mPad[k_XPAD_MAX];

// Seconds between repeats of a held direction.
constexpr f32 k_XPAD_REPEAT_TIME = 0.35f;

bool xPadInit();
void xPadEnable(s32 idx);
void xPadRumbleEnable(s32 idx, s32 enable);
void xPadClear();
void xPadClear(s32 idx);
void xPadUpdateAllPads(f32 dt);
s32 xPadUpdate(s32 idx, f32 dt);
void xPadNormalizeAnalog(_tagxPad& pad, s32 dead_zone, s32 max);
void xPadAnalogIsDigital(s32 idx, s32 enable);
void xPadKill();

// Maps v from [v_min, v_max] to -1..1 around `centre`, 0 inside the dead
// zone [dead_min, dead_max].
f32 normalize_analog(s32 v, s32 v_min, s32 v_max, s32 centre, s32 dead_min, s32 dead_max);

#endif
