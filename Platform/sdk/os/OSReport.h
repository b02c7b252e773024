#ifndef OSREPORT_H
#define OSREPORT_H

// Console report output: OSReport prints to the development console (the
// host's standard error); OSPanic prints file, line and text and ends the
// program.

void OSReport(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void OSPanic(const char* file, int line, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

#endif
