// Time base and calendar. Time 0 is 2000-01-01 00:00:00, the console's
// epoch; the clock starts there when the program starts.

#include "OSTime.h"
#include "OSSched.h"

// Reads the scheduler's time base and turns tick counts into calendar fields. OSGetTick is the low
// 32 bits of OSGetTime, so it wraps after about 106 seconds. OSTicksToCalendarTime splits the
// ticks into seconds, days and a remainder with FloorDiv, then leaves year, month and day to
// CivilFromDays.
OSTime OSGetTime()
{
    return os_sched::ReadTimeBase();
}

OSTick OSGetTick()
{
    return (OSTick)OSGetTime();
}

namespace
{
s64 FloorDiv(s64 a, s64 b)
{
    // C++ division truncates toward zero; stepping down on mixed signs keeps remainders
    // non-negative, so -1 / 86400 gives -1, not 0.
    s64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
    {
        q--;
    }
    return q;
}

bool IsLeap(s64 y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Civil date from days since 1970-01-01 (proleptic Gregorian).
void CivilFromDays(s64 z, s64* y, s32* m, s32* d)
{
    // Moves day 0 to 1 March of year 0, which puts the leap day at the end of the counted year.
    // Day 10957 gives yoe 399, doy 306 and mp 10, hence 1 January 2000.
    z += 719468;
    s64 era = FloorDiv(z, 146097);
    s64 doe = z - era * 146097;
    s64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    s64 yy = yoe + era * 400;
    s64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    s64 mp = (5 * doy + 2) / 153;
    s64 dd = doy - (153 * mp + 2) / 5 + 1;
    s64 mm = mp < 10 ? mp + 3 : mp - 9;
    *y = yy + (mm <= 2);
    *m = (s32)mm;
    *d = (s32)dd;
}
} // namespace

void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td)
{
    if (!td)
    {
        return;
    }
    const s64 ticksPerSec = OS_TIMER_CLOCK;
    s64 secs = FloorDiv(ticks, ticksPerSec);
    // One tick before the epoch gives secs -1 and rem 40499999, which reads as 23:59:59, 999 msec
    // and 999 usec on 31 December 1999.
    s64 rem = ticks - secs * ticksPerSec; // 0 .. ticksPerSec-1
    td->msec = (s32)(rem / (ticksPerSec / 1000));
    td->usec = (s32)((rem % (ticksPerSec / 1000)) * 1000 / (ticksPerSec / 1000));

    const s64 daysTo2000 = 10957; // 1970-01-01 .. 2000-01-01
    s64 days = FloorDiv(secs, 86400) + daysTo2000;
    s64 sod = secs - FloorDiv(secs, 86400) * 86400;
    td->hour = (s32)(sod / 3600);
    td->min = (s32)(sod % 3600 / 60);
    td->sec = (s32)(sod % 60);
    td->wday = (s32)(((days % 7) + 7 + 4) % 7); // 1970-01-01 was a Thursday

    s64 y;
    s32 m, d;
    CivilFromDays(days, &y, &m, &d);
    td->year = (s32)y;
    td->mon = m - 1;
    td->mday = d;
    static const s32 before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    td->yday = before[m - 1] + d - 1 + ((m > 2 && IsLeap(y)) ? 1 : 0);
}
