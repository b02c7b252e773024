#ifndef OSSCHED_H
#define OSSCHED_H

// The scheduler under the substitute console's kits (not for game code).
//
// One baton: only the thread holding it runs kit or game code. Every kit
// call is a scheduling point: due interrupts are delivered on the current
// thread (unless it has them disabled), then the baton goes to the
// highest-priority ready thread (0 highest; among equals the one ready
// longest). Interrupts are timed callbacks posted by the kits (alarms, disc
// completions, retrace, reset button...), run in due order; while one runs,
// scheduling points inside it do nothing.
//
// Clocks: real (host steady clock) or fixed step (a virtual counter that
// moves only by jumps to the next timed event (a retrace among them) when
// no thread can run or a thread polls a pending device, and by the spin
// rules of Look and OSGetTime).

#include "OSTime.h"
#include "SDKTypes.h"

namespace os_sched
{
enum class Clock
{
    Real,
    Fixed
};

// Adopts the calling host thread as the main thread on the first kit call
// (after the host settings are read).
void Ensure();

// A scheduling point.
void Point();
// A poll of a device whose work is pending: in fixed step, when no other
// thread can run, the clock jumps to the next timed event; in real time,
// when the thread polls again with no other scheduling point between (it
// waits for the device), it sleeps until that event (at most a
// millisecond) when nothing else can run.
void Poll();

// A look at a device's state (the drive's status): in fixed step it moves
// the clock only for a thread that spins on it, looking more than
// kSpinLooks times while the clock stands still (a loop waiting for a card
// or a bank by looking at the drive); then it is a poll. A frame's few
// looks leave the clock alone, so that the next retrace comes when the
// frame waits for it. On the real clock it is a poll.
void Look();
constexpr u32 kSpinLooks = 32;

OSTime Now();
OSTime ReadTimeBase(); // OSGetTime with the spin rule
// On the fixed-step clock, the reads of OSGetTime a thread makes between two
// scheduling points before the clock starts moving on by a microsecond a read.
constexpr u32 kPollingReads = 256;
Clock GetClock();
void SetClock(Clock clock);

typedef void (*InterruptFunc)(void* arg);
// Queue a timed interrupt at tick `due` (past ticks: the next point).
u64 Post(OSTime due, InterruptFunc fn, void* arg);
bool Cancel(u64 key);
bool IsPosted(u64 key);
// Due tick of the earliest queued interrupt, or -1.
OSTime NextDue();

// Blocking: the current thread waits until a Wake of the key; the baton
// goes elsewhere meanwhile. Keys come from NewKey.
u64 NewKey();
void Wait(u64 key);
bool WakeOne(u64 key); // the highest-priority waiter; false when none
int WakeAll(u64 key);
bool HasWaiters(u64 key);

bool InInterrupt();
bool InterruptsEnabled();
bool SetInterruptsEnabled(bool enabled); // previous

// Reset button, from the input script or the test hooks: a press runs the
// reset callback as an interrupt.
void SetResetButton(bool pressed);

// Test and back-end support.
void ResetForTest(Clock clock);
void ResetAlarms();
void ResetSystem();
u32 ThreadCount();
} // namespace os_sched

#endif
