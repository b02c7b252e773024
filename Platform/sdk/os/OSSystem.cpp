// OS start-up, system settings, reset button and system reset, caches.

#include "OSSystem.h"
#include "HostMain.h"
#include "HostSettings.h"
#include "OSArena.h"
#include "OSReport.h"
#include "OSReportSink.h"
#include "OSSched.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Handles start-up, the settings getters, the reset button and program restart on top of the
// scheduler and the host settings. A button press enters through SetResetButton, which posts
// ResetInterrupt as a scheduler event, and that event runs the callback the program registered.
// The button level, the callback and the pending event's id are shared file state, cleared
// together by os_sched::ResetSystem. OSResetSystem either ends the run or replaces the process
// with a fresh start of the same executable.
bool s_resetButton = false;
OSResetCallback s_resetCallback = nullptr;
u64 s_resetEvent = 0;

void ResetInterrupt(void*)
{
    // Cleared before the callback runs, so a new press from then on can post its own event.
    s_resetEvent = 0;
    if (s_resetCallback)
    {
        s_resetCallback();
    }
}

// Original command line, for re-executing on restart.
std::vector<std::string> CommandLine()
{
    std::vector<std::string> args;
    FILE* f = std::fopen("/proc/self/cmdline", "rb");
    if (!f)
    {
        // An empty list tells OSResetSystem that it has nothing to restart with.
        return args;
    }
    std::string cur;
    int c;
    while ((c = std::fgetc(f)) != EOF)
    {
        // Each argument ends in a zero byte, so "a\0b\0" gives "a" and "b", and an empty argument
        // is kept as an empty string.
        if (c == 0)
        {
            args.push_back(cur);
            cur.clear();
        }
        else
        {
            cur.push_back((char)c);
        }
    }
    std::fclose(f);
    return args;
}
} // namespace

void OSInit()
{
    os_sched::Ensure();
    os_internal::ArenaInit();
    os_sched::Point();
}

u8 OSGetLanguage()
{
    os_sched::Ensure();
    return HostGetSettings().language;
}

u32 OSGetFontEncode()
{
    os_sched::Ensure();
    return HostGetSettings().fontEncoding;
}

u32 OSGetSoundMode()
{
    os_sched::Ensure();
    return HostGetSettings().soundMode;
}

bool OSGetResetButtonState()
{
    os_sched::Point();
    return s_resetButton;
}

OSResetCallback OSSetResetCallback(OSResetCallback callback)
{
    os_sched::Ensure();
    OSResetCallback old = s_resetCallback;
    s_resetCallback = callback;
    return old;
}

void OSResetSystem(s32 reset, u32 resetCode, bool forceMenu)
{
    os_sched::Ensure();
    OSReport("OSResetSystem(%d, 0x%X, %d)\n", reset, resetCode, forceMenu ? 1 : 0);
    HostFlushAll();
    if (reset == OS_RESET_SHUTDOWN)
    {
        HostEndRun(0);
    }
    // Restart and hot reset start the program again with its command line.
    // Under test, the terminate hook sees a status telling the kind.
    os_internal::TerminateHook hook = os_internal::GetTerminateHook();
    if (hook)
    {
        os_internal::Terminate(reset == OS_RESET_HOTRESET ? 0x51 : 0x50);
    }
    std::vector<std::string> args = CommandLine();
    if (!args.empty())
    {
        std::vector<char*> argv;
        for (std::string& a : args)
        {
            // These pointers refer to the strings inside args, which must stay alive and unchanged
            // until execv.
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        // execv returns only on failure, so reaching the report below means the restart did not
        // happen.
        execv("/proc/self/exe", argv.data());
    }
    OSReportError("OSResetSystem: cannot start the program again\n");
    os_internal::Terminate(1);
}

void DCFlushRange(void*, u32)
{
}

void DCInvalidateRange(void*, u32)
{
}

void DCStoreRange(void*, u32)
{
}

namespace os_sched
{
void SetResetButton(bool pressed)
{
    bool was = s_resetButton;
    s_resetButton = pressed;
    // Only the change from released to pressed posts an event, and none is added while one is
    // still pending; holding the button therefore runs the callback once.
    if (pressed && !was && !s_resetEvent)
    {
        s_resetEvent = Post(Now(), ResetInterrupt, nullptr);
    }
}

void ResetSystem()
{
    s_resetButton = false;
    s_resetCallback = nullptr;
    s_resetEvent = 0;
}
} // namespace os_sched
