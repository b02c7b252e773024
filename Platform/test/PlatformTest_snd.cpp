#include "PlatformTest_snd.h"
#include "FSOUNDInternal.h"

void PlatformTest_SndReset()
{
    fsound_internal::Reset();
}

void PlatformTest_SndRaiseStreamDiscError(s32 error)
{
    fsound_internal::RaiseStreamError(error);
}

void PlatformTest_SndRaiseUpdateDiscError(s32 error)
{
    fsound_internal::RaiseUpdateError(error);
}

OSThread* PlatformTest_SndStreamThread()
{
    return fsound_internal::StreamThread();
}

bool PlatformTest_SndInited()
{
    return fsound_internal::Inited();
}

u32 PlatformTest_SndAramBase()
{
    return fsound_internal::AramBase();
}

u32 PlatformTest_SndAramSize()
{
    return fsound_internal::AramSize();
}
