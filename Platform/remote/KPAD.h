#ifndef KPAD_H
#define KPAD_H

// Motion-remote library of the substitute console (branch build only): four
// remote ports, each a pointing remote with an accelerometer and an optional
// attachment (a stick with its own accelerometer, or a classic-style pad).
// The samples come from the input script's remote0..remote3 lines; motor
// commands are logged with their retrace count.

#include "SDKTypes.h"

// Ports.
constexpr s32 KPAD_MAX_CONTROLLERS = 4;

// Device types of KPADStatus::dev_type and WPADProbe.
enum
{
    KPAD_DEV_NONE = -1,     // nothing in the port
    KPAD_DEV_REMOTE = 0,    // the remote alone
    KPAD_DEV_FREESTYLE = 2, // the remote with the stick attachment
    KPAD_DEV_CLASSIC = 3    // the remote with the classic attachment
};

// Results of the WPAD calls and KPADStatus::wpad_err.
enum
{
    WPAD_ERR_NONE = 0,
    WPAD_ERR_NO_CONTROLLER = -1
};

// Motor commands of WPADControlMotor.
enum
{
    WPAD_MOTOR_STOP = 0,
    WPAD_MOTOR_RUMBLE = 1
};

struct KPADVec2
{
    f32 x;
    f32 y;
};

struct KPADVec3
{
    f32 x;
    f32 y;
    f32 z;
};

// The stick attachment: its stick (-1..1) and accelerometer.
struct KPADFreestyleStatus
{
    KPADVec2 stick;
    KPADVec3 acc;
};

// The classic attachment: two sticks (-1..1) and two triggers (0..1).
struct KPADClassicStatus
{
    KPADVec2 stick;
    KPADVec2 substick;
    f32 ltrigger;
    f32 rtrigger;
};

union KPADExStatus
{
    KPADFreestyleStatus fs;
    KPADClassicStatus cl;
};

// One sample of a remote.
struct KPADStatus
{
    u32 hold;     // buttons held (remote bit layout)
    KPADVec3 acc; // the remote's accelerometer
    s32 dev_type; // KPAD_DEV_*
    KPADExStatus ex_status;
    s32 wpad_err; // WPAD_ERR_*
};

void KPADInit();
// Forgets the accelerometer settings of every port.
void KPADReset();
// Up to `count` samples of port `port` into `samples`, newest first;
// returns how many were written (0 for an empty port or a bad argument).
s32 KPADRead(s32 port, KPADStatus* samples, u32 count);
// The accelerometer's play radius and sensitivity of port `port`.
void KPADSetAccParam(s32 port, f32 playRadius, f32 sensitivity);

// WPAD_ERR_NONE with the device type in *type for a connected remote,
// WPAD_ERR_NO_CONTROLLER (and KPAD_DEV_NONE) otherwise.
s32 WPADProbe(s32 port, s32* type);
// The report format the port sends from now on.
void WPADSetDataFormat(s32 port, u32 format);
// WPAD_MOTOR_STOP or WPAD_MOTOR_RUMBLE on one port.
void WPADControlMotor(s32 port, u32 command);

#endif
