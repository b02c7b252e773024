#ifndef OSTIME_H
#define OSTIME_H

// Console time base: a signed 64-bit tick count at the bus clock / 4
// (40,500,000 ticks a second), and its conversion to calendar time.
// Two clocks drive it (setting "clock"): real time, or a fixed-step virtual
// clock that advances one video field per retrace and jumps to the next
// timed event when nothing else can run.

#include "SDKTypes.h"

typedef s64 OSTime;
typedef u32 OSTick;

#define OS_BUS_CLOCK 162000000u
#define OS_TIMER_CLOCK (OS_BUS_CLOCK / 4)

#define OSTicksToSeconds(ticks) ((ticks) / OS_TIMER_CLOCK)
#define OSTicksToMilliseconds(ticks) ((ticks) / (OS_TIMER_CLOCK / 1000))
#define OSTicksToMicroseconds(ticks) (((ticks)*8) / (OS_TIMER_CLOCK / 125000))
#define OSSecondsToTicks(sec) ((OSTime)(sec)*OS_TIMER_CLOCK)
#define OSMillisecondsToTicks(msec) ((OSTime)(msec) * (OS_TIMER_CLOCK / 1000))
#define OSMicrosecondsToTicks(usec) (((OSTime)(usec) * (OS_TIMER_CLOCK / 125000)) / 8)

// Calendar time. mon is 0-11, wday 0 (Sunday)-6, yday 0-365.
struct OSCalendarTime
{
    s32 sec;
    s32 min;
    s32 hour;
    s32 mday;
    s32 mon;
    s32 year;
    s32 wday;
    s32 yday;
    s32 msec;
    s32 usec;
};

OSTime OSGetTime();
OSTick OSGetTick();
void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td);

#endif
