#ifndef OSREPORT_H
#define OSREPORT_H

// Console report output: OSReport prints to the development console (the
// host's standard output); OSReportError (the project's own) prints a
// report of a failure to the same console, which on the host is standard
// error, so that problems stand apart from the rest. OSPanic prints file,
// line and text as an error and halts the console, which on the host ends
// the process.
//
// The program's own shutdown ends by halting with the text "bye": that is
// the normal end of a run, so the process exits with status 0. Every other
// panic is a failure and exits with status 134.

void OSReport(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void OSReportError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void OSPanic(const char* file, int line, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

#endif
