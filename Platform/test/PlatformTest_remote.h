#ifndef PLATFORMTEST_REMOTE_H
#define PLATFORMTEST_REMOTE_H

// Test hooks of the motion-remote substitute (branch build only). Linked by
// tests only.

#ifdef X_BRANCH

#include "KPAD.h"

#include <vector>

// Every remote port empty, motors off, the motor log empty, settings
// cleared. The input script is left as it is.
void PlatformTest_RemoteReset();

// What remote `port` answers from now on (until set again or a script line
// changes it).
void PlatformTest_RemoteSetStatus(s32 port, const KPADStatus& status);
KPADStatus PlatformTest_RemoteStatus(s32 port);

// The last data format and accelerometer settings a port was given.
u32 PlatformTest_RemoteDataFormat(s32 port);
void PlatformTest_RemoteAccParam(s32 port, f32* playRadius, f32* sensitivity);

// Motor commands in the order they were sent, stamped with the retrace
// count.
struct PlatformTest_RemoteMotor
{
    u32 frame;
    s32 port;
    u32 command;
};
std::vector<PlatformTest_RemoteMotor> PlatformTest_RemoteMotorLog();
void PlatformTest_RemoteClearMotorLog();
bool PlatformTest_RemoteMotorOn(s32 port);

#endif

#endif
