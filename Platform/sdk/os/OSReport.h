#ifndef OSREPORT_H
#define OSREPORT_H

// Console report output: OSReport prints to the development console (the
// host's standard error); OSPanic prints file, line and text and halts the
// console, which on the host ends the process.
//
// The program's own shutdown ends by halting with the text "bye": that is
// the normal end of a run, so the process exits with status 0. Every other
// panic is a failure and exits with status 134.

void OSReport(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void OSPanic(const char* file, int line, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

#endif
