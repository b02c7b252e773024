// Platform bootstrap and headless run control.

#include "HostMain.h"
#include "AX.h"
#include "AudioOut.h"
#include "CARDInternal.h"
#include "Capture.h"
#include "FrameDigest.h"
#include "HostLog.h"
#include "HostSettings.h"
#include "HostWindow.h"
#include "InputScript.h"
#include "OSArena.h"
#include "OSReport.h"
#include "OSReportSink.h"
#include "OSSched.h"
#include "VIInternal.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef GAME_BUILD_PRESET
#define GAME_BUILD_PRESET "dev"
#endif

namespace
{
bool s_started = false;
std::string s_settingsFile;     // the platform.ini read; empty when none was found
std::string s_settingsLooked;   // where it was looked for
bool s_settingsRefused = false; // a settings file was there but could not be read
bool s_scriptRefused = false;   // input.script names a file that cannot be played
bool s_quitRequested = false;
u32 s_frameLimit = 0;
u32 s_assertions = 0;
HostFlushHook s_flushHooks[16];
int s_flushCount = 0;

// The command line's back end switch, -backend=headless|window, over the
// settings file's.
void ApplyCommandLine(HostSettings* settings)
{
    // Read from /proc because HostEnsureStarted, the caller, is given no argc and argv. The file
    // holds the arguments each ended by a zero byte, so a zero completes `arg`.
    FILE* f = std::fopen("/proc/self/cmdline", "rb");
    if (!f)
    {
        return;
    }
    std::string arg;
    int c;
    bool first = true;
    while ((c = std::fgetc(f)) != EOF)
    {
        if (c != 0)
        {
            arg.push_back((char)c);
            continue;
        }
        // The first argument is the program's own name. A later switch overrides an earlier one,
        // and the value is stored in lower case, so -backend=WINDOW gives "window"; an unknown
        // value leaves the setting alone.
        if (!first && strncasecmp(arg.c_str(), "-backend=", 9) == 0)
        {
            const std::string v = arg.substr(9);
            if (strcasecmp(v.c_str(), "window") == 0 || strcasecmp(v.c_str(), "headless") == 0)
            {
                settings->backend = strcasecmp(v.c_str(), "window") == 0 ? "window" : "headless";
            }
            else
            {
                OSReportError("platform: -backend=%s names no back end (headless or window); backend %s is used\n",
                              v.c_str(), settings->backend.c_str());
            }
        }
        first = false;
        arg.clear();
    }
    std::fclose(f);
}

// Opens the window when the settings ask for one: it runs on the real
// clock (unless window.clock keeps the fixed step). Without a window the run ends with HOST_STATUS_NO_WINDOW, or goes
// on headless when window.fallback says so.
void StartBackend(HostSettings* settings)
{
    AudioOutStart(*settings);
    if (strcasecmp(settings->backend.c_str(), "window") != 0)
    {
        return;
    }
    std::string why;
    if (HostWindowOpen(*settings, &why))
    {
        // Replaces the clock that HostEnsureStarted took from settings.clock, so the back end has
        // to be started after that one is set.
        os_sched::SetClock(settings->windowFixedStep ? os_sched::Clock::Fixed : os_sched::Clock::Real);
        return;
    }
    if (settings->windowFallback)
    {
        OSReportError("platform: cannot open a window: %s; running headless (window.fallback=headless)\n", why.c_str());
        // HostIsHeadless reads this setting, so the rest of the run counts as headless.
        settings->backend = "headless";
        return;
    }
    OSReportError("platform: cannot open a window: %s. Run with a display (DISPLAY), headless (backend=headless), "
                  "or set window.fallback=headless to fall back on its own.\n",
                  why.c_str());
    HostEndRun(HOST_STATUS_NO_WINDOW);
}

std::string ExecutableDir()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
    {
        return ".";
    }
    // readlink does not end the text with a zero; the size passed to it leaves room for this one.
    buf[n] = 0;
    std::string s(buf);
    size_t slash = s.rfind('/');
    return slash == std::string::npos ? std::string(".") : s.substr(0, slash);
}
} // namespace

// Brings the platform up once, on whichever call needs it first. The order matters: the settings
// file, then the command line over it, then what is set from both, and the back end last, because
// it may change the clock or end the run.
void HostEnsureStarted()
{
    if (s_started)
    {
        return;
    }
    // Set before the work, so that a call coming back here from the steps below returns at once
    // instead of starting again.
    s_started = true;
    HostSettings& settings = HostEditSettings();
    const char* env = std::getenv("PLATFORM_INI");
    if (env && *env)
    {
        s_settingsLooked = std::string("PLATFORM_INI=") + env;
        if (HostLoadSettingsFile(env, &settings))
        {
            s_settingsFile = env;
        }
        else
        {
            // A path that does not exist is not a refusal: HostCheckProgramStart then reports that
            // no file was found. The file beside the program is not tried in its place.
            s_settingsRefused = access(env, F_OK) == 0;
        }
    }
    else
    {
        std::string beside = ExecutableDir() + "/platform.ini";
        s_settingsLooked = beside + " (beside the program; PLATFORM_INI is not set)";
        if (access(beside.c_str(), F_OK) == 0)
        {
            if (HostLoadSettingsFile(beside.c_str(), &settings))
            {
                s_settingsFile = beside;
            }
            else
            {
                s_settingsRefused = true;
            }
        }
    }
    ApplyCommandLine(&settings);
    os_sched::SetClock(settings.clock == HostClock::Real ? os_sched::Clock::Real : os_sched::Clock::Fixed);
    s_frameLimit = settings.runFrames;
    // Megabytes to bytes: 24 becomes 24 x 1048576 = 25165824. The cast comes first so that the
    // shift is done in size_t.
    os_internal::SetArenaSize((std::size_t)settings.arenaMB << 20);
    if (!settings.inputScript.empty())
    {
        s_scriptRefused = !InputScriptLoadFile(settings.inputScript.c_str());
    }
    StartBackend(&settings);
}

void HostSetScene(const char* scene)
{
    HostWindowSetScene(scene);
}

namespace
{
// Whether `folder` holds a file named `name`, without regard to case.
bool FolderHolds(const std::string& folder, const char* name)
{
    DIR* d = opendir(folder.c_str());
    if (d == nullptr)
    {
        return false;
    }
    bool found = false;
    while (const dirent* e = readdir(d))
    {
        if (strcasecmp(e->d_name, name) == 0)
        {
            struct stat st;
            found = stat((folder + "/" + e->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
            break;
        }
    }
    closedir(d);
    return found;
}
} // namespace

// The checks made before the program proper starts. Returns 0 to go on, or the exit status for the
// caller to end with; in that case the output is flushed, but the process is not ended here. A
// null discFile asks only that the disc folder exists.
int HostCheckProgramStart(const char* discFile)
{
    HostEnsureStarted();
    const HostSettings& settings = HostGetSettings();
    // A file that was there but refused has said so as it was read.
    if (s_settingsFile.empty() && !s_settingsRefused)
    {
        OSReportError("platform: no platform.ini found: looked at %s; the defaults are used\n",
                      s_settingsLooked.c_str());
    }
    struct stat st;
    const bool folder = stat(settings.discRoot.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (!folder || (discFile != nullptr && !FolderHolds(settings.discRoot, discFile)))
    {
        char cwd[PATH_MAX];
        const bool relative = !settings.discRoot.empty() && settings.discRoot[0] != '/';
        // With `folder` true, this point is reached only when discFile is not null, so it can be
        // added to the text.
        const std::string lacks = folder ? std::string(" holds no disc (no ") + discFile + ")" : " is no folder";
        OSReportError("platform: no disc: disc.root=%s%s%s%s%s%s. Build the demo disc (cmake --build "
                      "--preset " GAME_BUILD_PRESET " --target demo-disc) and name its folder in platform.ini's "
                      "disc.root.\n",
                      settings.discRoot.c_str(), relative ? " (from " : "",
                      relative ? (getcwd(cwd, sizeof(cwd)) ? cwd : "?") : "", relative ? ")" : "", lacks.c_str(),
                      s_settingsFile.empty() ? " (no platform.ini)"
                                             : (" (settings from " + s_settingsFile + ")").c_str());
        HostFlushAll();
        return HOST_STATUS_NO_DISC;
    }
    // A run told to play a script it cannot read would wait for input
    // nobody gives.
    if (s_scriptRefused)
    {
        OSReportError("platform: input.script=%s cannot be played (above); the run ends\n",
                      settings.inputScript.c_str());
        HostFlushAll();
        return HOST_STATUS_NO_INPUT_SCRIPT;
    }
    // From here on the whole output goes to console.log as well.
    std::string why;
    if (!HostLogStart(settings.hostRoot, settings.logLevel, &why))
    {
        OSReportError("platform: no console log: %s\n", why.c_str());
    }
    else
    {
        // HostLogStop waits for the log's reader thread, so lines still in the pipes are written
        // out before an ordinary exit completes.
        std::atexit(HostLogStop);
    }
    return 0;
}

bool HostStarted()
{
    return s_started;
}

// Only sets a flag: the run ends in the next HostOnRetrace, after that retrace's captures, sound
// and digest.
void HostRequestQuit()
{
    s_quitRequested = true;
}

void HostSetFrameLimit(u32 retraces)
{
    s_frameLimit = retraces;
}

u32 HostGetFrameLimit()
{
    return s_frameLimit;
}

// One retrace's work in a fixed order. The script plays first, so a capture it asks for is written
// in the same retrace, and the sound is mixed before the end test, so the last field's sound is
// part of the run.
void HostOnRetrace(u32 retraceCount)
{
    InputScriptOnRetrace(retraceCount);
    HostWindowOnRetrace(retraceCount);
    CaptureOnRetrace(retraceCount);
    // The sound of the field just shown.
    AXMixNow();
    DigestOnRetrace(retraceCount);
    // Tested last, so a limit of 600 still handles retrace 600 in full. Because of the >=, a limit
    // set below the current count ends the run at the next retrace; 0 means no limit.
    if (s_quitRequested || (s_frameLimit != 0 && retraceCount >= s_frameLimit))
    {
        if (HostIsHeadless())
        {
            // What the run showed: a frame a retrace is the display's rate.
            OSReport("headless: %u retraces, %u frames shown\n", retraceCount, vi_internal::FlipCount());
        }
        HostEndRun(0);
    }
}

bool HostIsHeadless()
{
    return strcasecmp(HostGetSettings().backend.c_str(), "headless") == 0;
}

void HostCountAssertion()
{
    s_assertions++;
}

s64 HostPeekTime()
{
    HostEnsureStarted();
    return os_sched::Now();
}

u32 HostAssertionCount()
{
    return s_assertions;
}

// A failure status given by the caller is kept. Failed assertions only turn 0 into
// HOST_STATUS_ASSERTS, and only when failOnAssert is set.
int HostRunStatus(int status)
{
    if (status != 0 || s_assertions == 0 || !HostGetSettings().failOnAssert)
    {
        return status;
    }
    std::fprintf(stderr, "run.fail_on_assert: %u assertion%s failed; exit status %d\n", s_assertions,
                 s_assertions == 1 ? "" : "s", HOST_STATUS_ASSERTS);
    return HOST_STATUS_ASSERTS;
}

void HostAddFlushHook(HostFlushHook hook)
{
    for (int i = 0; i < s_flushCount; i++)
    {
        if (s_flushHooks[i] == hook)
        {
            return;
        }
    }
    if (s_flushCount < 16)
    {
        s_flushHooks[s_flushCount++] = hook;
    }
}

// Hooks run in the order they were added. The count is read again at each step, so a hook added by
// a running hook is called too. The stdio flush comes last, to push out what the hooks printed.
void HostFlushAll()
{
    for (int i = 0; i < s_flushCount; i++)
    {
        s_flushHooks[i]();
    }
    std::fflush(nullptr);
}

void HostEndRun(int status)
{
    HostFlushAll();
    os_internal::Terminate(HostRunStatus(status));
}

namespace host_internal
{
bool QuitRequested()
{
    return s_quitRequested;
}

void ClearQuit()
{
    s_quitRequested = false;
}

// Starts the host over with the given settings in place of platform.ini and the command line.
// Marking it started keeps a later HostEnsureStarted from loading those on top. The arena size is
// left as it is, and so is the clock unless a window opens.
void StartWith(const HostSettings& settings)
{
    s_started = true;
    s_quitRequested = false;
    s_assertions = 0;
    HostEditSettings() = settings;
    digest_internal::Reset();
    card_internal::Reset(); // the card slots follow card.a and card.b
    s_frameLimit = settings.runFrames;
    InputScriptReset();
    if (!settings.inputScript.empty())
    {
        InputScriptLoadFile(settings.inputScript.c_str());
    }
    StartBackend(&HostEditSettings());
}
} // namespace host_internal
