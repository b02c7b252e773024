#include "OSReport.h"
#include "OSReportSink.h"
#include "HostLog.h"
#include "HostMain.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OS_LEAK_CHECK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(GAME_SANITIZE)
#define OS_LEAK_CHECK 1
#endif
#ifdef OS_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace
{
void DefaultSink(const char* text)
{
    std::fputs(text, stdout);
    std::fflush(stdout);
}

os_internal::ReportSink s_sink = DefaultSink;
os_internal::TerminateHook s_terminate = nullptr;

void Emit(const char* fmt, va_list ap, bool error)
{
    char line[4096];
    std::vsnprintf(line, sizeof(line), fmt, ap);
    if (error && s_sink == DefaultSink)
    {
        std::fflush(stdout); // keeps the order of the two streams on one terminal
        std::fputs(line, stderr);
        std::fflush(stderr);
        return;
    }
    s_sink(line);
}
} // namespace

namespace os_internal
{
void SetReportSink(ReportSink sink)
{
    s_sink = sink ? sink : DefaultSink;
}

void SetTerminateHook(TerminateHook hook)
{
    s_terminate = hook;
}

TerminateHook GetTerminateHook()
{
    return s_terminate;
}

void Terminate(int status)
{
    if (s_terminate)
    {
        s_terminate(status);
    }
    std::fflush(nullptr);
    HostLogStop(); // the console log's last lines
#ifdef OS_LEAK_CHECK
    // The immediate exit skips the leak checker's own check at exit: run it
    // here, so that sanitized runs of the program report their leaks (a
    // leak makes the process fail).
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}
} // namespace os_internal

void OSReport(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    Emit(fmt, ap, false);
    va_end(ap);
}

void OSReportError(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    Emit(fmt, ap, true);
    va_end(ap);
}

void OSPanic(const char* file, int line, const char* fmt, ...)
{
    char text[2048];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof(text), fmt, ap);
    va_end(ap);
    // "bye" is the program's own end after its shutdown.
    const bool normalEnd = std::strcmp(text, "bye") == 0;
    if (normalEnd)
    {
        OSReport(" in \"%s\" on line %d.\n%s\n", file, line, text);
    }
    else
    {
        OSReportError(" in \"%s\" on line %d.\n%s\n", file, line, text);
    }
    os_internal::Terminate(normalEnd ? HostRunStatus(0) : 134);
}
