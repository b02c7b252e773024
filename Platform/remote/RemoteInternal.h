#ifndef REMOTEINTERNAL_H
#define REMOTEINTERNAL_H

// State of the motion-remote substitute shared with its test hooks (not for
// game code).

#include "KPAD.h"

#include <vector>

namespace remote_internal
{
// One motor command as it reached a port.
struct MotorCommand
{
    u32 frame; // retrace count when it was sent
    s32 port;
    u32 command;
};

// What a port answers from now on (holds until set again or a script line
// changes it).
void SetStatus(s32 port, const KPADStatus& status);
KPADStatus GetStatus(s32 port);

// Last settings a port was given.
u32 DataFormat(s32 port);
void AccParam(s32 port, f32* playRadius, f32* sensitivity);

// Motor state and log. The log keeps the most recent kMotorLogMax commands.
constexpr size_t kMotorLogMax = 65536;
bool MotorOn(s32 port);
const std::vector<MotorCommand>& MotorLog();
void ClearMotorLog();

// Every port empty, motors off, the log empty, settings cleared.
void Reset();
} // namespace remote_internal

#endif
