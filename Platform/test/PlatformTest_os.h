#ifndef PLATFORMTEST_OS_H
#define PLATFORMTEST_OS_H

// Test hooks of the OS substitute. Linked by tests only.

#include "OSTime.h"
#include "SDKTypes.h"

#include <string>

// Capture everything OSReport prints until the capture is stopped.
void PlatformTest_OSReportCaptureBegin();
std::string PlatformTest_OSReportCaptureEnd();

// A fresh console for one test: default host settings (no platform.ini is
// read), the calling thread adopted as the main thread (priority 16),
// threads of earlier tests ended, no pending interrupts, alarms, reset
// state or video state, and the given clock at tick 0.
void PlatformTest_OSReset(bool fixedClock = true);

// Clock control.
void PlatformTest_OSSetClock(bool fixedClock);
bool PlatformTest_OSClockIsFixed();
OSTime PlatformTest_OSNow(); // without the spin rule of OSGetTime

// Queue an interrupt callback at tick `at` (delivered at a scheduling
// point once the clock reaches it). Returns its key.
u64 PlatformTest_OSInjectInterrupt(OSTime at, void (*fn)(void* arg), void* arg);

// One scheduling point, as any kit call makes.
void PlatformTest_OSStep();
// A poll, as a thread waiting for a device makes: in fixed step, with
// nothing else to run, the clock moves on to the next timed event.
void PlatformTest_OSPoll();

// Live threads known to the scheduler (the main thread included).
u32 PlatformTest_OSThreadCount();

// The reset button, as the input script presses it.
void PlatformTest_OSSetResetButton(bool pressed);

// Process end: a hook called instead of ending the process (it must not
// return; tests use death tests or longjmp-free designs). Null restores.
void PlatformTest_OSSetTerminateHook(void (*hook)(int status));

#endif
