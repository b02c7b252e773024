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

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// Configuration lines for runs that listen to one sound of a scene: no
// music and no ambience (a development build's filter).
inline const char* const kProgramDiscQuiet = "NoMusic=1\nDontPlaySounds=ambience_air\n";

// Writes the demo disc to `disc` with the data folder's `ini` beside it,
// its loading screen drawn on the main thread, as the whole-program runs
// need; `extra` (when set) is a file of the data folder's disc, copied
// beside it (a path below disc/); `lines` (when set) are added to the end
// of the configuration file. False, with the reason printed, when the disc
// cannot be written.
inline bool ProgramDiscWriteIni(const std::string& disc, const char* ini, const char* extra = nullptr,
                                const char* lines = nullptr)
{
    namespace fs = std::filesystem;
    std::string error;
    if (!demodisc::WriteDemoDisc(disc, error))
    {
        std::printf("cannot write the disc: %s\n", error.c_str());
        return false;
    }
    // The disc writer wrote the configuration files with the disc's whole
    // player map; one it does not write comes from the data folder.
    std::ifstream in(fs::exists(fs::path(disc) / ini) ? (fs::path(disc) / ini).string()
                                                      : demodisc::DataFolder() + "/disc/" + ini);
    std::stringstream text;
    text << in.rdbuf();
    std::string body = text.str();
    const std::string async = "AsyncLoadingScreen=1";
    if (const size_t at = body.find(async); at != std::string::npos)
    {
        body.replace(at, async.size(), "AsyncLoadingScreen=0");
    }
    std::ofstream(fs::path(disc) / ini) << body << "\n" << (lines != nullptr ? lines : "");
    if (extra != nullptr)
    {
        std::error_code ec;
        fs::create_directories((fs::path(disc) / extra).parent_path(), ec);
        fs::copy_file(fs::path(demodisc::DataFolder()) / "disc" / extra, fs::path(disc) / extra,
                      fs::copy_options::overwrite_existing, ec);
    }
    return true;
}

// In a child whose host is started: runs the program as the command line
// -ini=`ini` asks, with `hook` as its step hook, until the run ends.
inline void ProgramDiscRunIni(const char* ini, void (*hook)(const char*))
{
    zmain_internal::SetStepHook(hook);
    std::string arg1 = "-ini=";
    arg1 += ini;
    char arg0[] = "game";
    char* argv[] = {arg0, arg1.data(), nullptr};
    zMainInitGlobals();
    zMainStartup(zMainParseCommandLine(2, argv));
    zMainLoop();
}

// In a child: writes the demo disc to `disc` (as ProgramDiscWriteIni does)
// and runs the program on it as the command line -ini=`ini` asks, for
// `frames` retraces with `hook` as its step hook; `audioWav` (when set)
// names the WAV file the mixed sound goes to, in the disc folder, and
// `lines` (when set) are added to the configuration file.
inline void ProgramDiscPlayIni(const std::string& disc, const char* ini, unsigned frames, void (*hook)(const char*),
                               const char* extra = nullptr, const char* audioWav = nullptr, const char* lines = nullptr)
{
    if (!ProgramDiscWriteIni(disc, ini, extra, lines))
    {
        return;
    }
    HostSettings s;
    s.discRoot = disc;
    s.hostRoot = disc;
    s.arenaMB = 48;
    s.runFrames = frames;
    if (audioWav != nullptr)
    {
        s.audioWav = audioWav;
    }
    StartProgramHost(s);
    ProgramDiscRunIni(ini, hook);
}

// Updates a player scene's start holds its figure for before the pad moves
// it: CK01's cooking game keeps the figure at the stove for its first 19
// seconds, then gives it back to the player.
inline int ProgramDiscFigureHeldFor(const std::string& ini)
{
    return ini == "CK01.INI" ? 1140 : 0;
}

// The configuration files of the data folder's disc whose BOOT scene the
// main character plays, in name order. Those that show the front-end menu
// first boot no player scene; RM01 is the motion-remote scene of the
// branch build.
inline std::vector<std::string> ProgramDiscPlayerSceneInis()
{
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(demodisc::DataFolder()) / "disc", ec))
    {
        if (!e.is_regular_file() || e.path().extension() != ".INI" || e.path().filename() == "RM01.INI")
        {
            continue;
        }
        std::ifstream in(e.path());
        std::string line, boot;
        std::vector<std::string> mapped;
        while (std::getline(in, line))
        {
            if (line.rfind("BOOT=", 0) == 0)
            {
                boot = line.substr(5);
            }
            if (line.rfind("ShowMenuOnBoot=1", 0) == 0)
            {
                mapped.clear();
                break;
            }
            if (line.rfind("ScenePlayerMapping=", 0) == 0)
            {
                mapped.push_back(line.substr(19));
            }
        }
        if (!boot.empty() && std::find(mapped.begin(), mapped.end(), boot + " PLYR") != mapped.end())
        {
            out.push_back(e.path().filename().string());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

#endif
