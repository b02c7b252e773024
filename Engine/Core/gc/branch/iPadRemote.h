#ifndef IPADREMOTE_H
#define IPADREMOTE_H

// The branch build's controller read: the four ports are motion remotes
// (with the stick attachment or the classic attachment), turned into the
// console pad record so that everything above the pad layer works as it is.
// The console pads are not read.

#ifdef X_BRANCH

#include "KPAD.h"
#include "PAD.h"

// What drives a stick of the pad record.
enum iPadRemoteSource
{
    eRemoteSource_NunchakuStick = 0, // the attachment's stick
    eRemoteSource_NunchakuTilt = 1,  // the attachment's accelerometer, x and z
    eRemoteSource_RemoteTilt = 2,    // the remote's accelerometer, x and z
    eRemoteSource_RemoteDpad = 3,    // the remote's cross
    eRemoteSource_Count = 4
};

// The tweakable settings (registered by iPadInit).
struct iPadRemoteSettings
{
    s32 playerSource;
    s32 cameraSource;
    bool playerFlipX;
    bool playerFlipY;
    bool cameraFlipX;
    bool cameraFlipY;
    f32 accPlayRadius;
    f32 accPlaySensitivity;
    f32 playerMin;
    f32 playerMax;
    f32 cameraMin;
    f32 cameraMax;
    bool playerRenormalize;
    bool cameraRenormalize;
};
extern iPadRemoteSettings g_remoteSettings;
// The settings' starting values.
iPadRemoteSettings iPadRemoteDefaultSettings();

// Names of the sources, as the tweak's choice list shows them.
extern const char* const g_remoteSourceNames[eRemoteSource_Count];

// Remote buttons (hold bits) to console pad buttons; unmapped bits drop.
u16 ConvertKPADButtons(u32 hold);
// Shapes one axis: flipped when `flip` is not 0, 0 inside the dead zone
// (-min, min), ±1 beyond the saturation, and in between unchanged or, when
// renormalising, stretched over 0..1 from the dead zone's edge.
void DeadZone(f32& v, f32 flip, f32 min, f32 max, bool renormalize);
// The x and y of source `source` for one sample (0, 0 for an unknown
// source).
void iPadRemoteSourceXY(const KPADStatus& s, s32 source, f32* x, f32* y);
// The pad record of one sample of a remote of `count` samples read.
PADStatus iPadRemoteConvert(const KPADStatus& s, s32 count, const iPadRemoteSettings& settings);
// The motor of the remote in `port` (PAD_MOTOR_STOP or PAD_MOTOR_RUMBLE).
void iPadRemoteMotor(s32 port, u32 command);

#endif

#endif
