// The level timer and counter values that text markup shows.

#include "zCounter.h"
#include "zGameCalls.h"
#include "zTimer.h"

f32 zTimerSecondsLeft(const xBase* timer)
{
    return timer ? static_cast<const xTimer*>(timer)->secondsLeft : 0.0f;
}

s32 zCounterGetCount(const xBase* counter)
{
    return counter ? static_cast<const _xCounter*>(counter)->count : 0;
}
