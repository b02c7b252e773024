#ifndef OSREPORTSINK_H
#define OSREPORTSINK_H

// Where finished report text goes. The kit's own default writes to standard
// error; the test hooks install a capturing sink. Game code never uses this.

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
