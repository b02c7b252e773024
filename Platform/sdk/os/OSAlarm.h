#ifndef OSALARM_H
#define OSALARM_H

// Alarms: a handler that runs as an interrupt when the time base reaches
// the alarm's tick. Alarms carry a tag so that a group of them can be
// cancelled at once; cancelling never runs the handler.

#include "OSTime.h"
#include "SDKTypes.h"

struct OSContext; // register state at the interrupt (not modelled)
struct OSAlarm;

typedef void (*OSAlarmHandler)(OSAlarm* alarm, OSContext* context);

struct OSAlarm
{
    OSAlarmHandler handler;
    u32 tag;
    OSTime fire;
    OSTime period; // 0 for a one-shot alarm
    OSTime start;
    u64 seq; // scheduler's queue key; 0 while not set
};

void OSCreateAlarm(OSAlarm* alarm);
void OSSetAlarm(OSAlarm* alarm, OSTime tick, OSAlarmHandler handler);
void OSSetAbsAlarm(OSAlarm* alarm, OSTime time, OSAlarmHandler handler);
void OSSetPeriodicAlarm(OSAlarm* alarm, OSTime start, OSTime period, OSAlarmHandler handler);
void OSSetAlarmTag(OSAlarm* alarm, u32 tag);
void OSCancelAlarm(OSAlarm* alarm);
void OSCancelAlarms(u32 tag);

#endif
