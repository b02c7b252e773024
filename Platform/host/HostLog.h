#ifndef HOSTLOG_H
#define HOSTLOG_H

// The console log of a program run: everything the program writes to its
// standard output and error goes, whole, to console.log in the host folder,
// and what reaches the terminal is what log.level lets through: "errors"
// (what is written to standard error and lines that report an error or a
// failed assertion), "warnings" (those and lines that start with a
// warning), "info" (all but the package reader's and the scene loader's
// trace lines) or "all" (everything, the default).

#include <string>

enum class HostLogLevel
{
    Errors,
    Warnings,
    Info,
    All
};

// The level named (case-insensitive), or false.
bool HostLogLevelFromName(const std::string& name, HostLogLevel* out);

// Which of the levels one line of output belongs to (the lowest that lets
// it through); `fromStderr` for a line written to standard error.
HostLogLevel HostLogLineLevel(const std::string& line, bool fromStderr);

// Starts the log: console.log in `hostRoot`, standard output and error
// through it. False (with the reason) when the file cannot be made; the
// output then goes on as before.
bool HostLogStart(const std::string& hostRoot, HostLogLevel level, std::string* why);
// Writes out what is still on its way and gives standard output and error
// back (at the end of the run; more calls do nothing).
void HostLogStop();

#endif
