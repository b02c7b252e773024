#ifndef PROGRAMDISCRUN_H
#define PROGRAMDISCRUN_H

// Whole-program runs of the game's own start-up on a fresh copy of the demo
// disc: the parent writes the disc with an input script of the test's own,
// the child (a test of its own, run through RunTestChild) plays it from
// zMainStartup as the program does, and the parent reads the assertion log
// the run leaves.

#include "DemoDisc.h"
#include "HostSettings.h"
#include "ProgramRun.h"
#include "zMain.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// In the parent: a fresh demo disc /tmp/PREFIX.XXXXXX whose input.txt
// holds `script`; an empty path with the reason in `error` when it cannot
// be written.
inline std::filesystem::path ProgramDiscWrite(const char* prefix, const std::string& script, std::string& error)
{
    std::string tmpl = std::string("/tmp/") + prefix + ".XXXXXX";
    if (mkdtemp(tmpl.data()) == nullptr)
    {
        error = "no folder for the disc";
        return {};
    }
    const std::filesystem::path disc = tmpl;
    std::filesystem::copy(std::filesystem::path(demodisc::DataFolder()) / "disc", disc,
                          std::filesystem::copy_options::recursive);
    if (!demodisc::WriteDemoDisc(disc.string(), error))
    {
        return {};
    }
    std::ofstream(disc / "input.txt") << script;
    return disc;
}

// In the child: plays the disc `disc` for `frames` retraces with its
// input.txt, the program's arguments `arg` (one, or none when null).
inline void ProgramDiscPlay(const char* disc, unsigned frames, const char* arg)
{
    HostSettings s;
    s.discRoot = disc;
    s.hostRoot = disc;
    s.arenaMB = 48;
    s.runFrames = frames;
    s.inputScript = (std::filesystem::path(disc) / "input.txt").string();
    StartProgramHost(s);
    std::string arg1 = arg != nullptr ? arg : "";
    char arg0[] = "game";
    char* argv[] = {arg0, arg1.data(), nullptr};
    zMainInitGlobals();
    zMainStartup(zMainParseCommandLine(arg != nullptr ? 2 : 1, argv));
    zMainLoop();
}

// What the run wrote to the disc's Assert.log (empty when nothing).
inline std::string ProgramDiscAsserts(const std::filesystem::path& disc)
{
    std::ifstream asserts(disc / "Assert.log");
    std::stringstream rows;
    rows << asserts.rdbuf();
    return rows.str();
}

#endif
