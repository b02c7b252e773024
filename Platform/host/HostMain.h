#ifndef HOSTMAIN_H
#define HOSTMAIN_H

// Bootstrap and run control of the host back end. The program's own main
// stays the process entry; the platform starts on the first kit call:
// platform.ini is read (path from PLATFORM_INI, else beside the program)
// and the kits take their settings from it.

#include "SDKTypes.h"

struct HostSettings;

// Runs once; later calls do nothing.
void HostEnsureStarted();
bool HostStarted();

// Run control (the input script and tests call these). The run ends
// cleanly, exit status 0 (but see run.fail_on_assert below), at the
// retrace after a quit request or when the frame limit (setting
// run.frames, counted in retraces) is reached.
void HostRequestQuit();
void HostSetFrameLimit(u32 retraces); // 0 = none
u32 HostGetFrameLimit();

// True when nobody is there to answer a prompt (the headless back end; the
// window back end has a player).
bool HostIsHeadless();

// The time base as OSGetTime reads it, except that it never moves the
// fixed-step clock on (OSGetTime's rule for a thread polling the clock):
// for measuring how long work took, so that measurements only development
// builds make leave the run's clock as a release build's.
s64 HostPeekTime();

// Failed assertions of the run, as the program counts them. With the
// setting run.fail_on_assert, a run that would end with status 0 after
// any of them ends with HOST_STATUS_ASSERTS instead.
constexpr int HOST_STATUS_ASSERTS = 3;
// The exit status of a run that asked for a window and could open none.
constexpr int HOST_STATUS_NO_WINDOW = 4;
// The exit status of a program with no disc at disc.root, or whose
// configuration starts a scene the disc does not hold.
constexpr int HOST_STATUS_NO_DISC = 5;
// The exit status of a program whose input.script cannot be read or is no
// file (a FIFO, a device).
constexpr int HOST_STATUS_NO_INPUT_SCRIPT = 6;

// The scene the program plays now (four characters; null for none): the
// window's title shows it.
void HostSetScene(const char* scene);

// For the programs' main, before anything plays: starts the platform and
// checks that the disc is there: disc.root is a folder that holds
// `discFile` (the file every run of the program reads first; the names
// match without regard to case, as the drive's do); and that the input
// script the settings name was read. 0 when the run can go on; else the
// exit status, after saying where it looked and what it lacks (and where
// platform.ini was looked for when none was found).
int HostCheckProgramStart(const char* discFile);
void HostCountAssertion();
u32 HostAssertionCount();
// The exit status a run ending with `status` gives (see above); reports
// the failed assertions when it changes the status.
int HostRunStatus(int status);

// Called by the video interface at every retrace.
void HostOnRetrace(u32 retraceCount);

// Work to do before the process ends or re-executes (flushing host files,
// captures...). At most 16 hooks.
typedef void (*HostFlushHook)();
void HostAddFlushHook(HostFlushHook hook);
void HostFlushAll();

// Ends the run with the given status (HostRunStatus) after flushing.
[[noreturn]] void HostEndRun(int status);

namespace host_internal
{
// For the test hooks: start as if platform.ini had held `settings`,
// forgetting any quit request.
void StartWith(const HostSettings& settings);
// Whether the run was asked to end (a quit), and forgetting the request.
bool QuitRequested();
void ClearQuit();
} // namespace host_internal

#endif
