// Alarms on the scheduler's timed interrupts.

#include "OSAlarm.h"
#include "OSSched.h"

#include <vector>

namespace
{
// Alarms that are set, for cancellation by tag. Kit bookkeeping.
std::vector<OSAlarm*>& SetAlarms()
{
    // Allocated once and never deleted, so the list stays usable while static objects are
    // destroyed at exit.
    static std::vector<OSAlarm*>* v = new std::vector<OSAlarm*>;
    return *v;
}

void Forget(OSAlarm* alarm)
{
    auto& v = SetAlarms();
    for (auto it = v.begin(); it != v.end(); ++it)
    {
        if (*it == alarm)
        {
            v.erase(it);
            return;
        }
    }
}

void Fire(void* arg);

void Arm(OSAlarm* alarm, OSTime fire)
{
    alarm->fire = fire;
    alarm->seq = os_sched::Post(fire, Fire, alarm);
    // A periodic alarm that Fire arms again is still listed; dropping the old entry first keeps
    // each alarm in the list at most once.
    Forget(alarm);
    SetAlarms().push_back(alarm);
}

void Fire(void* arg)
{
    OSAlarm* alarm = (OSAlarm*)arg;
    OSAlarmHandler handler = alarm->handler;
    if (alarm->period > 0)
    {
        // Counted from the due time, not from the present, so a late interrupt doesn't shift the
        // later ones.
        Arm(alarm, alarm->fire + alarm->period);
    }
    else
    {
        alarm->seq = 0;
        Forget(alarm);
    }
    // The handler runs last, so it may cancel or set its own alarm and that change stands.
    if (handler)
    {
        handler(alarm, nullptr);
    }
}

void Disarm(OSAlarm* alarm)
{
    if (alarm->seq)
    {
        os_sched::Cancel(alarm->seq);
        alarm->seq = 0;
    }
    Forget(alarm);
}
} // namespace

void OSCreateAlarm(OSAlarm* alarm)
{
    os_sched::Ensure();
    *alarm = OSAlarm{};
}

void OSSetAlarm(OSAlarm* alarm, OSTime tick, OSAlarmHandler handler)
{
    os_sched::Ensure();
    Disarm(alarm);
    alarm->handler = handler;
    alarm->period = 0;
    alarm->start = os_sched::Now();
    Arm(alarm, alarm->start + (tick > 0 ? tick : 0));
    os_sched::Point();
}

void OSSetAbsAlarm(OSAlarm* alarm, OSTime time, OSAlarmHandler handler)
{
    os_sched::Ensure();
    Disarm(alarm);
    alarm->handler = handler;
    alarm->period = 0;
    alarm->start = os_sched::Now();
    Arm(alarm, time);
    os_sched::Point();
}

void OSSetPeriodicAlarm(OSAlarm* alarm, OSTime start, OSTime period, OSAlarmHandler handler)
{
    os_sched::Ensure();
    Disarm(alarm);
    alarm->handler = handler;
    // A period of 0 would mean one-shot to Fire and would divide by zero below.
    alarm->period = period > 0 ? period : 1;
    alarm->start = start;
    OSTime now = os_sched::Now();
    OSTime fire = start;
    if (fire <= now)
    {
        // First multiple strictly after now: start 100, period 30, now 165 gives 100 + (65 / 30 +
        // 1) * 30 = 190.
        fire = start + ((now - start) / alarm->period + 1) * alarm->period;
    }
    Arm(alarm, fire);
    os_sched::Point();
}

void OSSetAlarmTag(OSAlarm* alarm, u32 tag)
{
    alarm->tag = tag;
}

void OSCancelAlarm(OSAlarm* alarm)
{
    os_sched::Ensure();
    Disarm(alarm);
    os_sched::Point();
}

void OSCancelAlarms(u32 tag)
{
    os_sched::Ensure();
    // Tag 0 is what OSCreateAlarm leaves, so it stands for untagged alarms and cancels nothing.
    if (tag != 0)
    {
        // Disarm erases from the list, which would invalidate an iteration over the list itself.
        std::vector<OSAlarm*> copy = SetAlarms();
        for (OSAlarm* a : copy)
        {
            if (a->tag == tag)
            {
                Disarm(a);
            }
        }
    }
    os_sched::Point();
}

namespace os_sched
{
void ResetAlarms()
{
    SetAlarms().clear();
}
} // namespace os_sched
