#ifndef OSREPORTSINK_H
#define OSREPORTSINK_H

// Where finished report text goes. The kit's own default writes reports to
// standard output and error reports to standard error; a sink installed by
// the test hooks takes both. Game code never uses this.

namespace os_internal
{
using ReportSink = void (*)(const char* text);
void SetReportSink(ReportSink sink); // null restores the default
using TerminateHook = void (*)(int status);
void SetTerminateHook(TerminateHook hook); // null restores process exit
TerminateHook GetTerminateHook();
[[noreturn]] void Terminate(int status);
} // namespace os_internal

#endif
