// Motion-remote substitute: the latest sample per port, taken from the input
// script's remote lines, the ports' settings, and the motor log.

#include "KPAD.h"
#include "RemoteInternal.h"

#include "InputScript.h"
#include "OSSched.h"
#include "PADInternal.h"

#include <cstring>

namespace
{
struct Remotes
{
    KPADStatus status[KPAD_MAX_CONTROLLERS];
    u32 format[KPAD_MAX_CONTROLLERS] = {};
    f32 playRadius[KPAD_MAX_CONTROLLERS] = {};
    f32 sensitivity[KPAD_MAX_CONTROLLERS] = {};
    bool motor[KPAD_MAX_CONTROLLERS] = {};
    std::vector<remote_internal::MotorCommand> log;

    Remotes() { Clear(); }

    void ClearStatus()
    {
        for (s32 i = 0; i < KPAD_MAX_CONTROLLERS; i++)
        {
            std::memset(&status[i], 0, sizeof(status[i]));
            status[i].dev_type = KPAD_DEV_NONE;
            status[i].wpad_err = WPAD_ERR_NO_CONTROLLER;
        }
    }

    void Clear()
    {
        ClearStatus();
        for (s32 i = 0; i < KPAD_MAX_CONTROLLERS; i++)
        {
            format[i] = 0;
            playRadius[i] = 0.0f;
            sensitivity[i] = 0.0f;
            motor[i] = false;
        }
        log.clear();
    }
};

Remotes& R()
{
    static Remotes* r = new Remotes;
    return *r;
}

bool ValidPort(s32 port)
{
    return port >= 0 && port < KPAD_MAX_CONTROLLERS;
}

f32 Clamp(f32 v, f32 lo, f32 hi)
{
    // NaN fails both tests and becomes 0.
    if (v >= lo && v <= hi)
    {
        return v;
    }
    return v > hi ? hi : (v < lo ? lo : 0.0f);
}

// A remote line of the input script: the fields it gives change, the rest
// hold. The first line naming an empty port connects a remote with the
// stick attachment unless it gives the type. The line's stick is the
// attachment's main stick, whichever attachment it is; what no key sets
// (the attachment's tilt, the classic second stick and triggers) stays 0.
void OnScriptLine(s32 remote, const InputScriptRemoteLine& line)
{
    Remotes& r = R();
    if (!ValidPort(remote))
    {
        return;
    }
    KPADStatus& s = r.status[remote];
    if (s.dev_type == KPAD_DEV_NONE)
    {
        std::memset(&s, 0, sizeof(s));
        s.dev_type = KPAD_DEV_FREESTYLE;
        s.wpad_err = WPAD_ERR_NONE;
    }
    if (line.given & 1)
    {
        s32 oldType = s.dev_type;
        s.dev_type = line.type;
        if (oldType != s.dev_type)
        {
            // The other attachment's fields mean something else.
            KPADVec2 stick = oldType == KPAD_DEV_CLASSIC ? s.ex_status.cl.stick : s.ex_status.fs.stick;
            std::memset(&s.ex_status, 0, sizeof(s.ex_status));
            if (s.dev_type == KPAD_DEV_CLASSIC)
            {
                s.ex_status.cl.stick = stick;
            }
            else
            {
                s.ex_status.fs.stick = stick;
            }
        }
    }
    if (line.given & 2)
    {
        s.hold = line.hold;
    }
    if (line.given & 4)
    {
        s.acc.x = line.acc[0];
        s.acc.y = line.acc[1];
        s.acc.z = line.acc[2];
    }
    if (line.given & 8)
    {
        KPADVec2 v{Clamp(line.stick[0], -1.0f, 1.0f), Clamp(line.stick[1], -1.0f, 1.0f)};
        if (s.dev_type == KPAD_DEV_CLASSIC)
        {
            s.ex_status.cl.stick = v;
        }
        else
        {
            s.ex_status.fs.stick = v;
        }
    }
    if (line.given & 16)
    {
        s.wpad_err = line.wpadErr;
    }
}

// The script was replaced or forgotten.
void OnScriptReset()
{
    R().ClearStatus();
}

// The input script hands its remote lines over from the start of the run,
// before the game starts the library.
struct Hookup
{
    Hookup()
    {
        InputScriptSetRemoteHandler(OnScriptLine);
        InputScriptSetRemoteResetHandler(OnScriptReset);
    }
} sHookup;
} // namespace

void KPADInit()
{
    os_sched::Ensure();
    InputScriptSetRemoteHandler(OnScriptLine);
    InputScriptSetRemoteResetHandler(OnScriptReset);
    os_sched::Point();
}

void KPADReset()
{
    Remotes& r = R();
    for (s32 i = 0; i < KPAD_MAX_CONTROLLERS; i++)
    {
        r.playRadius[i] = 0.0f;
        r.sensitivity[i] = 0.0f;
    }
}

s32 KPADRead(s32 port, KPADStatus* samples, u32 count)
{
    os_sched::Point();
    // Lines of the input script due before the first retrace.
    InputScriptApplyDue();
    if (!ValidPort(port) || !samples || count == 0)
    {
        return 0;
    }
    const KPADStatus& s = R().status[port];
    if (s.dev_type == KPAD_DEV_NONE)
    {
        return 0;
    }
    samples[0] = s;
    return 1;
}

void KPADSetAccParam(s32 port, f32 playRadius, f32 sensitivity)
{
    if (ValidPort(port))
    {
        R().playRadius[port] = playRadius;
        R().sensitivity[port] = sensitivity;
    }
}

s32 WPADProbe(s32 port, s32* type)
{
    os_sched::Point();
    InputScriptApplyDue();
    s32 t = ValidPort(port) ? R().status[port].dev_type : KPAD_DEV_NONE;
    if (type)
    {
        *type = t;
    }
    return t == KPAD_DEV_NONE ? WPAD_ERR_NO_CONTROLLER : WPAD_ERR_NONE;
}

void WPADSetDataFormat(s32 port, u32 format)
{
    if (ValidPort(port))
    {
        R().format[port] = format;
    }
}

void WPADControlMotor(s32 port, u32 command)
{
    os_sched::Point();
    if (!ValidPort(port))
    {
        return;
    }
    Remotes& r = R();
    r.motor[port] = command == WPAD_MOTOR_RUMBLE;
    if (r.log.size() >= remote_internal::kMotorLogMax)
    {
        r.log.erase(r.log.begin(), r.log.begin() + (long)(remote_internal::kMotorLogMax / 2));
    }
    r.log.push_back({pad_internal::Frame(), port, command});
}

namespace remote_internal
{
void SetStatus(s32 port, const KPADStatus& status)
{
    if (ValidPort(port))
    {
        R().status[port] = status;
    }
}

KPADStatus GetStatus(s32 port)
{
    if (ValidPort(port))
    {
        return R().status[port];
    }
    KPADStatus s{};
    s.dev_type = KPAD_DEV_NONE;
    s.wpad_err = WPAD_ERR_NO_CONTROLLER;
    return s;
}

u32 DataFormat(s32 port)
{
    return ValidPort(port) ? R().format[port] : 0;
}

void AccParam(s32 port, f32* playRadius, f32* sensitivity)
{
    bool ok = ValidPort(port);
    if (playRadius)
    {
        *playRadius = ok ? R().playRadius[port] : 0.0f;
    }
    if (sensitivity)
    {
        *sensitivity = ok ? R().sensitivity[port] : 0.0f;
    }
}

bool MotorOn(s32 port)
{
    return ValidPort(port) && R().motor[port];
}

const std::vector<MotorCommand>& MotorLog()
{
    return R().log;
}

void ClearMotorLog()
{
    R().log.clear();
}

void Reset()
{
    R().Clear();
}
} // namespace remote_internal
