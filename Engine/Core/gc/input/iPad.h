#ifndef IPAD_H
#define IPAD_H

// Console layer of the engine pads: reads the controller library, turns its
// status into the engine's layout, makes rumble strength by pulse density
// on the on/off motor, and watches for the in-hand reset combination.

#include "PAD.h"
#include "xPad.h"

// Rumble levels below this do not start the motor.
extern f32 g_rumblingThreshold;

// Pulse-density scale of the rumble accumulator.
constexpr s32 k_IPAD_RUMBLE_PERIOD = 3600;

// Trigger travel (0..255) from which an analog trigger counts as its button.
constexpr u8 k_IPAD_TRIGGER_THRESHOLD = 24;

// B, X and start of the console: held for 0.5 s, they reset it.
constexpr u32 k_IPAD_RESET_COMBO = k_XPAD_D | k_XPAD_B | k_XPAD_START;
constexpr f32 k_IPAD_RESET_HOLD_SECS = 0.5f;

bool iPadInit();
// The state iPadInit starts with (rumble, the in-hand reset, the tweak and
// the assertion prompt's controllers), without the controller library.
void iPadInitState();
// The controller status of the four ports, as the last read left it.
PADStatus* iPadStatusData();
_tagxPad* iPadEnable(_tagxPad* pad, s16 port);
void iPadUpdateDataAll();
bool iPadUpdate(_tagxPad* pad, u32* on);
s8 iPadConvStick(f32 v);
u32 iPadConvFromGCN(u32 sdkButtons, u32 sdkBit, u32 engineBit);
void iPadInHandReset(s32 port, u32 buttons);
void iPadStartRumble(_tagxPad* pad, f32 level);
void iPadStopRumble(_tagxPad* pad);
void iPadStopRumble();
void iPadUpdateRumble(_tagxPad* pad);
void iPadKill();
void iPadWaitForRevolution();

#endif
