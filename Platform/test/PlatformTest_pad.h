#ifndef PLATFORMTEST_PAD_H
#define PLATFORMTEST_PAD_H

// Test hooks of the controller substitute and the input script. Linked by
// tests only.

#include "PAD.h"
#include "SDKTypes.h"

#include <string>
#include <vector>

// Every port unplugged, motors off, the motor log empty, no input script,
// retrace count 0, library not started.
void PlatformTest_PADReset();

// What port `port` answers from now on (until set again or a script line
// changes it).
void PlatformTest_PADSetStatus(s32 port, const PADStatus& status);
// A plugged-in controller with these buttons held and the sticks centred.
void PlatformTest_PADSetButtons(s32 port, u16 buttons);

// Motor commands in the order they were sent, stamped with the retrace
// count.
struct PlatformTest_PADMotor
{
    u32 frame;
    s32 port;
    u32 command;
};
std::vector<PlatformTest_PADMotor> PlatformTest_PADMotorLog();
void PlatformTest_PADClearMotorLog();
bool PlatformTest_PADMotorOn(s32 port);
u32 PlatformTest_PADResetCount(s32 port);

// The input script, as if the input.script setting named a file holding
// `text`. Returns the number of lines reported and skipped.
int PlatformTest_PADSetScript(const std::string& text);
// Plays the script up to retrace `retraceCount` as the retrace hook does
// (without the video interface).
void PlatformTest_PADAdvanceTo(u32 retraceCount);
// Capture requests the script made and the writer has not taken.
std::vector<std::string> PlatformTest_PADCaptureRequests();

#endif
