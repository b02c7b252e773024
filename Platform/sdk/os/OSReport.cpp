#include "OSReport.h"
#include "OSReportSink.h"
#include "HostMain.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
void DefaultSink(const char* text)
{
    std::fputs(text, stderr);
    std::fflush(stderr);
}

os_internal::ReportSink s_sink = DefaultSink;
os_internal::TerminateHook s_terminate = nullptr;

void Emit(const char* fmt, va_list ap)
{
    char line[4096];
    std::vsnprintf(line, sizeof(line), fmt, ap);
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
    std::_Exit(status);
}
} // namespace os_internal

void OSReport(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    Emit(fmt, ap);
    va_end(ap);
}

void OSPanic(const char* file, int line, const char* fmt, ...)
{
    char text[2048];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof(text), fmt, ap);
    va_end(ap);
    OSReport(" in \"%s\" on line %d.\n%s\n", file, line, text);
    // "bye" is the program's own end after its shutdown.
    os_internal::Terminate(std::strcmp(text, "bye") == 0 ? HostRunStatus(0) : 134);
}
