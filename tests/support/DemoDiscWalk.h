#ifndef DEMODISCWALK_H
#define DEMODISCWALK_H

// A configuration file of the demo disc played for 900 retraces (or as
// many as a table asks) as a player walking about does, in a child process on a fresh disc: the
// stick pushed ahead, right, back and left in turn, with a punch between
// the legs (and, in a scene that starts the figure at something to press,
// that press first). Every frame is drawn (what a scene prints while it draws
// counts too). The run prints no INVALID or WARNING line nor a full
// development entity list, repeats no line of its play more than a table
// allows (a scene saying the same thing every frame), and leaves no row in
// Assert.log. The development and the branch test programs share this
// table's body; each gives the walk on its own controller.

#include "ChildRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace demodiscwalk
{
inline const char* const kChildEnv = "DEMODISC_WALKS_CHILD";
constexpr unsigned kRetraces = 900;
// The most times one line of play may be printed in a walk by default:
// a trace the program keeps up while a short action lasts (a pour's amounts, a
// credits roll held still) stays below it, a line said every frame does not.
constexpr int kMostRepeats = 100;

// How a controller says the walk.
struct Controller
{
    const char* first;   // the line at retrace 0: plugged in, at rest
    const char* legs[4]; // ahead, right, back, left
    const char* stop;    // stick at rest and the punch button down
    const char* release; // the punch button up
};

inline const Controller kPad = {"pad0 err=0 btn= stick=0,0 sub=0,0 trig=0,0 ab=0,0",
                                {"pad0 stick=0,100", "pad0 stick=100,0", "pad0 stick=0,-100", "pad0 stick=-100,0"},
                                "pad0 stick=0,0 btn=B",
                                "pad0 btn="};
// The motion remote with its stick attachment: B is the remote's bit 1.
inline const Controller kRemote = {
    "remote0 type=2 hold=0 stick=0,0 wpad_err=0",
    {"remote0 stick=0,1", "remote0 stick=1,0", "remote0 stick=0,-1", "remote0 stick=-1,0"},
    "remote0 stick=0,0 hold=0x0002",
    "remote0 hold=0"};

// What a player presses on the pad in a scene while it settles, before
// walking, where the scene starts the figure at something to press: in
// HE01 the figure takes the lookout it starts in (X, the context button)
// and leaves it again (X), fading out and back in.
inline const std::map<std::string, std::vector<std::pair<int, std::string>>> kPadPresses = {
    {"HE01.INI", {{40, "pad0 btn=X"}, {44, "pad0 btn="}, {100, "pad0 btn=X"}, {104, "pad0 btn="}}},
};

// The walk of `ini`, in retraces from the start: the figure at rest while
// the scene settles (pressing what the table above gives on the pad), then
// each way in turn with a punch after each leg. The controller is in from
// the first retrace, as a player's is.
inline std::string Script(const Controller& c, const std::string& ini)
{
    std::string text = std::string("0 ") + c.first + "\n";
    if (const auto presses = kPadPresses.find(ini); &c == &kPad && presses != kPadPresses.end())
    {
        for (const auto& [at, line] : presses->second)
        {
            text += std::to_string(at) + " " + line + "\n";
        }
    }
    int at = 120;
    for (int round = 0; round < 2; round++)
    {
        for (const char* leg : c.legs)
        {
            text += std::to_string(at) + " " + leg + "\n";
            text += std::to_string(at + 80) + " " + c.stop + "\n";
            text += std::to_string(at + 82) + " " + c.release + "\n";
            at += 95;
        }
    }
    return text;
}

// The lines of `out` that report invalid data or warn, or that the
// development list of entities is full (no demo scene has that many).
inline std::string InvalidOrWarningLines(const std::string& out)
{
    std::istringstream in(out);
    std::string line;
    std::string bad;
    while (std::getline(in, line))
    {
        if (line.find("INVALID:") != std::string::npos || line.find("WARNING:") != std::string::npos ||
            line.find("xEntDebugAdd: couldnt add") != std::string::npos)
        {
            bad += line + "\n";
        }
    }
    return bad;
}

// The lines `out` prints after its game loop begins more than `most`
// times, each with its count (the loading trace before repeats its
// framing lines, scene after scene).
inline std::string RepeatedLines(const std::string& out, int most)
{
    const size_t loop = out.find("BEGIN GAME LOOP");
    std::istringstream in(loop == std::string::npos ? std::string() : out.substr(loop));
    std::string line;
    std::map<std::string, int> counts;
    while (std::getline(in, line))
    {
        counts[line]++;
    }
    std::string bad;
    for (const auto& [text, n] : counts)
    {
        if (n > most)
        {
            bad += std::to_string(n) + " times: " + text + "\n";
        }
    }
    return bad;
}

// The child's body: "FILE RETRACES FOLDER" in the variable; the walk on
// `c`.
inline void ChildRun(const Controller& c)
{
    CHILD_RUN_FOLDER(value, kChildEnv);
    std::istringstream v(value);
    std::string ini, folder;
    unsigned retraces = 0;
    ASSERT_TRUE(v >> ini >> retraces >> folder) << value;
    ASSERT_TRUE(ProgramDiscWriteIni(folder, ini.c_str()));
    std::ofstream(std::filesystem::path(folder) / "input.txt") << Script(c, ini);
    HostSettings s;
    s.discRoot = folder;
    s.hostRoot = folder;
    s.arenaMB = 48;
    s.runFrames = retraces;
    s.inputScript = (std::filesystem::path(folder) / "input.txt").string();
    StartProgramHost(s);
    ProgramDiscRunIni(ini.c_str(), nullptr);
    FAIL() << "the outer loop returned";
}

// The parent's body for the configuration file `ini`.
inline void Run(const std::string& ini, const char* childTest, unsigned retraces = kRetraces,
                int mostRepeats = kMostRepeats)
{
    const std::filesystem::path disc = FreshRunFolder("demodiscwalks");
    ASSERT_FALSE(disc.empty());
    const std::string out =
        RunTestChild(kChildEnv, ini + " " + std::to_string(retraces) + " " + disc.string(), childTest);
    const std::string shown = out.size() > 4000 ? out.substr(out.size() - 4000) : out;
    EXPECT_NE(out.find("headless: " + std::to_string(retraces) + " retraces"), std::string::npos) << shown;
    EXPECT_EQ(InvalidOrWarningLines(out), "");
    EXPECT_EQ(RepeatedLines(out, mostRepeats), "");
    const std::string asserts = ProgramDiscAsserts(disc);
    const size_t firstRow = asserts.find('\n');
    EXPECT_TRUE(firstRow == std::string::npos || firstRow + 1 >= asserts.size()) << asserts;
    if (!::testing::Test::HasFailure())
    {
        std::error_code ec;
        std::filesystem::remove_all(disc, ec);
    }
    else
    {
        std::printf("disc kept in %s\n", disc.c_str());
    }
}
} // namespace demodiscwalk

#endif
