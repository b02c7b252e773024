#ifndef PADINTERNAL_H
#define PADINTERNAL_H

// State of the controller substitute shared with the input script and the
// test hooks (not for game code).

#include "PAD.h"

#include <vector>

namespace pad_internal
{
// One motor command as it reached a port.
struct MotorCommand
{
    u32 frame; // retrace count when it was sent
    s32 port;
    u32 command;
};

// What a port answers from now on (holds until set again).
void SetStatus(s32 port, const PADStatus& status);
PADStatus GetStatus(s32 port);
// The retrace count stamped on motor commands.
void SetFrame(u32 frame);
u32 Frame();

// Motor state and log. The log keeps the most recent kMotorLogMax commands.
constexpr size_t kMotorLogMax = 65536;
bool MotorOn(s32 port);
const std::vector<MotorCommand>& MotorLog();
void ClearMotorLog();
u32 ResetCount(s32 port);

// Every port absent, motors off, logs empty, library not started.
void Reset();
} // namespace pad_internal

#endif
