/*
 * Drives the motion-remote ports from tests by passing calls to the remote internals; without
 * X_BRANCH the rest compiles to nothing.
 */
#include "PlatformTest_remote.h"

#ifdef X_BRANCH

#include "RemoteInternal.h"

void PlatformTest_RemoteReset()
{
    remote_internal::Reset();
}

void PlatformTest_RemoteSetStatus(s32 port, const KPADStatus& status)
{
    remote_internal::SetStatus(port, status);
}

KPADStatus PlatformTest_RemoteStatus(s32 port)
{
    return remote_internal::GetStatus(port);
}

u32 PlatformTest_RemoteDataFormat(s32 port)
{
    return remote_internal::DataFormat(port);
}

void PlatformTest_RemoteAccParam(s32 port, f32* playRadius, f32* sensitivity)
{
    remote_internal::AccParam(port, playRadius, sensitivity);
}

std::vector<PlatformTest_RemoteMotor> PlatformTest_RemoteMotorLog()
{
    // The entries are copied into the test's own struct, so the returned list is a snapshot that a
    // later clear does not change. A field added to PlatformTest_RemoteMotor must also be filled
    // in below, in declaration order, because the braces initialise by position.
    std::vector<PlatformTest_RemoteMotor> out;
    for (const remote_internal::MotorCommand& c : remote_internal::MotorLog())
    {
        out.push_back({c.frame, c.port, c.command});
    }
    return out;
}

void PlatformTest_RemoteClearMotorLog()
{
    remote_internal::ClearMotorLog();
}

bool PlatformTest_RemoteMotorOn(s32 port)
{
    return remote_internal::MotorOn(port);
}

#endif
