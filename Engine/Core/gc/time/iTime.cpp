// Console time: ticks since start-up and game time.

#include "iTime.h"
#include "HostMain.h"
#include "OSTime.h"

namespace
{
// Zero until iTimeInit runs, which makes iTimeGet return the raw clock until then.
iTime sStartupTime = 0;
f32 sGameTime = 0.0f;
} // namespace

void iTimeInit()
{
    sStartupTime = OSGetTime();
}

void iTimeExit()
{
}

iTime iTimeGet()
{
    return OSGetTime() - sStartupTime;
}

iTime iTimeGetMeasure()
{
    return HostPeekTime() - sStartupTime;
}

f32 iTimeDiffSec(iTime time)
{
    // An f32 keeps 24 significant bits, so converting a long span drops single ticks.
    return (f32)time / (f32)OS_TIMER_CLOCK;
}

f32 iTimeDiffSec(iTime t0, iTime t1)
{
    // Subtracting as whole ticks first keeps short differences exact; t1 earlier than t0 gives
    // negative seconds.
    return iTimeDiffSec(t1 - t0);
}

f32 iTimeGetGame()
{
    return sGameTime;
}

void iTimeGameAdvance(f32 elapsed)
{
    sGameTime += elapsed;
}

void iTimeSetGame(f32 time)
{
    sGameTime = time;
}

void iProfileClear(u32)
{
}

void iFuncProfileDump()
{
}

void iFuncProfileFuncs(s32, s32, f32)
{
}

void iInstrProfileDump(char*)
{
}
