#ifndef PAD_H
#define PAD_H

// Controller library of the substitute console: four controller ports read
// once a frame. The samples come from the input script and, in a window
// run, from the keyboard and game controllers; motor commands are kept per
// port.

#include "SDKTypes.h"

// Ports.
constexpr s32 PAD_MAX_CONTROLLERS = 4;

// Bit of port `chan` in the masks of PADReset and PADRecalibrate.
constexpr u32 PAD_CHANNEL_BIT(s32 chan)
{
    return 0x80000000u >> chan;
}

// Button bits of PADStatus::button.
enum
{
    PAD_BTN_LEFT = 0x0001,
    PAD_BTN_RIGHT = 0x0002,
    PAD_BTN_DOWN = 0x0004,
    PAD_BTN_UP = 0x0008,
    PAD_BTN_Z = 0x0010,
    PAD_BTN_R = 0x0020,
    PAD_BTN_L = 0x0040,
    PAD_BTN_A = 0x0100,
    PAD_BTN_B = 0x0200,
    PAD_BTN_X = 0x0400,
    PAD_BTN_Y = 0x0800,
    PAD_BTN_START = 0x1000
};

// PADStatus::err.
enum
{
    PAD_ERR_NONE = 0,
    PAD_ERR_NO_CONTROLLER = -1,
    PAD_ERR_NOT_READY = -2,
    PAD_ERR_TRANSFER = -3
};

// Motor commands of PADControlMotor.
enum
{
    PAD_MOTOR_STOP = 0,
    PAD_MOTOR_RUMBLE = 1
};

struct PADStatus
{
    u16 button;
    s8 stickX;
    s8 stickY;
    s8 substickX;
    s8 substickY;
    u8 triggerLeft;
    u8 triggerRight;
    u8 analogA;
    u8 analogB;
    s8 err;
};

// Starts the library; true when it is running.
bool PADInit();
// The latest sample of every port into status[0..3].
void PADRead(PADStatus* status);
// Fits the sticks and triggers into their usable ranges (the samples here
// are already in range, so the values stay as they are).
void PADClamp(PADStatus* status);
// Resets or recalibrates the ports whose bits are set in `mask`: their
// motors stop.
bool PADReset(u32 mask);
bool PADRecalibrate(u32 mask);
// PAD_MOTOR_STOP or PAD_MOTOR_RUMBLE on one port.
void PADControlMotor(s32 chan, u32 command);

#endif
