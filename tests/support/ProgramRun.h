#ifndef PROGRAMRUN_H
#define PROGRAMRUN_H

// Headless runs of the whole program inside a test program. A run ends its
// process (at the frame limit, or when the program halts), so it takes
// place in a child: the test starts this same test program again with an
// environment variable naming what the child is to do and a filter that
// picks the child's test, and reads what the child printed.

#include "HostSettings.h"

#include <cstddef>
#include <string>
#include <vector>

// Runs this test program again with `envName`=`envValue` and
// --gtest_filter=`gtestFilter`; returns everything it printed (standard
// output and error) followed by a line "exit N" with its exit status (-1
// when it did not exit normally).
std::string RunTestChild(const char* envName, const std::string& envValue, const char* gtestFilter);

// In the child: starts the substitute console with `settings` and a fresh
// graphics processor, drawing on one host thread where `settings` leaves
// the rasterizer's thread count to the machine.
void StartProgramHost(const HostSettings& settings);

// In the child: runs the program's entry with no arguments (globals,
// start-up, outer loop), reporting each step to `stepHook` (may be null).
// Returns only if the outer loop does.
void RunProgramEntry(void (*stepHook)(const char* step));

// In the child: starts the substitute console on the folder `disc` (the
// disc and the host folder both, a 48 MiB arena) for `runFrames` retraces,
// reading the input script file `inputScript` when one is named, and runs
// the program's entry as RunProgramEntry does. Returns only if the outer
// loop does.
void RunProgramIn(const std::string& disc, unsigned runFrames, void (*stepHook)(const char* step),
                  const std::string& inputScript = "");

// Writes the demo disc into `disc` with a playable scene (DE01) that holds
// only its text: no level logic of its own switches scenes, for runs that
// follow the program's own frame order over many frames.
bool WriteDemoDiscQuietScene(const std::string& disc, std::string& error);

// In the child: writes the demo disc into a fresh folder /tmp/NAME.XXXXXX
// (printed as "disc folder: PATH"), boots it straight into DE01 with the
// lines `extraIni` added to its MIBS.INI, and runs the program for
// `runFrames` retraces, reporting each step to `stepHook`. Returns false
// with `error` when the disc cannot be written; else only if the outer
// loop returns.
bool RunDemoDiscChild(const char* name, const char* extraIni, unsigned runFrames, void (*stepHook)(const char* step),
                      std::string& error);

// The same in a disc folder the parent chose (it reads what the run left
// there, screen dumps among them).
bool RunDemoDiscChildIn(const std::string& disc, const char* extraIni, unsigned runFrames,
                        void (*stepHook)(const char* step), std::string& error);

// The MIBS.INI lines (`extraIni` above) for runs that play DE01 with the
// player package PLYR, and DE02 the same.
inline constexpr char kDemoDiscPlayerIni[] = "ScenePlayerMapping=DE01 PLYR\nScenePlayerMapping=DE02 PLYR\n";

// In the parent: runs the child test `gtestFilter` (RunTestChild with the
// value "1"), removes the disc folder the child printed, and returns what
// the child printed.
std::string RunDemoDiscParent(const char* envName, const char* gtestFilter);

// The steps a child printed as "step: NAME" lines, in order.
std::vector<std::string> PrintedSteps(const std::string& out);

// How many of `steps` are `name`.
size_t CountSteps(const std::vector<std::string>& steps, const char* name);

#endif
