// Controller library substitute: the latest sample per port, motors and
// their log.

#include "PAD.h"
#include "PADInternal.h"

#include "InputScript.h"
#include "OSSched.h"

#include <cstring>

namespace
{
// Keeps the latest sample, motor state and reset count of each port, plus a log of motor commands,
// in one shared Pads object. SetStatus writes the samples and PADRead copies them out, but only
// once PADInit has run. PADControlMotor stamps its log entries with the frame last given to
// SetFrame.
struct Pads
{
    bool inited = false;
    PADStatus status[PAD_MAX_CONTROLLERS];
    bool motor[PAD_MAX_CONTROLLERS] = {};
    u32 resets[PAD_MAX_CONTROLLERS] = {};
    u32 frame = 0;
    std::vector<pad_internal::MotorCommand> log;

    Pads() { Clear(); }

    void Clear()
    {
        inited = false;
        for (s32 i = 0; i < PAD_MAX_CONTROLLERS; i++)
        {
            std::memset(&status[i], 0, sizeof(status[i]));
            // Must follow the memset, because a zeroed err equals PAD_ERR_NONE and would report a
            // connected controller.
            status[i].err = PAD_ERR_NO_CONTROLLER;
            motor[i] = false;
            resets[i] = 0;
        }
        frame = 0;
        log.clear();
    }
};

Pads& P()
{
    // Created on first use and never deleted, so it stays valid while other static objects are
    // built or destroyed.
    static Pads* p = new Pads;
    return *p;
}

bool ValidPort(s32 port)
{
    return port >= 0 && port < PAD_MAX_CONTROLLERS;
}

void StopMotors(u32 mask)
{
    for (s32 i = 0; i < PAD_MAX_CONTROLLERS; i++)
    {
        // Port 0 is the top bit: mask 0xA0000000 selects ports 0 and 2.
        if (mask & PAD_CHANNEL_BIT(i))
        {
            P().motor[i] = false;
            P().resets[i]++;
        }
    }
}
} // namespace

bool PADInit()
{
    os_sched::Ensure();
    P().inited = true;
    os_sched::Point();
    return true;
}

void PADRead(PADStatus* status)
{
    os_sched::Point();
    // Lines of the input script due before the first retrace.
    InputScriptApplyDue();
    // Writes all four entries, so the caller's array must hold PAD_MAX_CONTROLLERS elements.
    for (s32 i = 0; i < PAD_MAX_CONTROLLERS; i++)
    {
        if (P().inited)
        {
            status[i] = P().status[i];
        }
        else
        {
            std::memset(&status[i], 0, sizeof(status[i]));
            status[i].err = PAD_ERR_NOT_READY;
        }
    }
}

void PADClamp(PADStatus*)
{
}

bool PADReset(u32 mask)
{
    os_sched::Point();
    StopMotors(mask);
    return true;
}

bool PADRecalibrate(u32 mask)
{
    os_sched::Point();
    StopMotors(mask);
    return true;
}

void PADControlMotor(s32 chan, u32 command)
{
    os_sched::Point();
    if (!ValidPort(chan))
    {
        return;
    }
    Pads& p = P();
    // Any command other than PAD_MOTOR_RUMBLE turns the motor off, while the log keeps the command
    // value as it was given.
    p.motor[chan] = command == PAD_MOTOR_RUMBLE;
    if (p.log.size() >= pad_internal::kMotorLogMax)
    {
        // A full log drops its oldest 32768 entries at once, so the cost of moving the rest is
        // paid once per 32768 commands rather than on each one.
        p.log.erase(p.log.begin(), p.log.begin() + (long)(pad_internal::kMotorLogMax / 2));
    }
    p.log.push_back({p.frame, chan, command});
}

namespace pad_internal
{
void SetStatus(s32 port, const PADStatus& status)
{
    if (ValidPort(port))
    {
        // Samples set before PADInit are kept and become visible to PADRead once the library
        // starts.
        P().status[port] = status;
    }
}

PADStatus GetStatus(s32 port)
{
    return ValidPort(port) ? P().status[port] : PADStatus{};
}

void SetFrame(u32 frame)
{
    P().frame = frame;
}

u32 Frame()
{
    return P().frame;
}

bool MotorOn(s32 port)
{
    return ValidPort(port) && P().motor[port];
}

const std::vector<MotorCommand>& MotorLog()
{
    // This is the live log, not a copy: later motor commands or a clear change it and can
    // invalidate iterators into it.
    return P().log;
}

void ClearMotorLog()
{
    P().log.clear();
}

u32 ResetCount(s32 port)
{
    return ValidPort(port) ? P().resets[port] : 0;
}

void Reset()
{
    P().Clear();
}
} // namespace pad_internal
