// Every configuration file of the demo disc (each file of data/disc that
// names a BOOT scene) boots its scene for 600 retraces and runs clean, its
// floor textured at retrace 300 (see DemoDiscBoots.h). One test per file,
// so that CTest runs them side by side.
//
// A second table plays each of them for 900 retraces as a player walking
// about does: the stick pushed ahead, right, back and left in turn, with a
// punch between the legs (and, in a scene that starts the figure at
// something to press, that press first). Every frame is drawn (what a
// scene prints while it draws counts too), and the run prints no INVALID
// or WARNING line nor a full development entity list, and leaves no row
// in Assert.log.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscBoots.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Configuration files this program does not boot, and why.
const std::map<std::string, std::string> kNotHere = {
    {"RM01.INI", "RM01 is the motion-remote scene of the branch build (game-remote): its instant-kill enemy has a "
                 "brain only there; the branch build's tests boot it"},
};

// What a player presses in a scene while it settles, before walking,
// where the scene starts the figure at something to press: in HE01 the
// figure takes the lookout it starts in (X, the context button) and leaves
// it again (X), fading out and back in.
const std::map<std::string, std::vector<std::pair<int, std::string>>> kWalkPresses = {
    {"HE01.INI", {{40, "btn=X"}, {44, "btn="}, {100, "btn=X"}, {104, "btn="}}},
};

const char* const kWalkChildEnv = "DEMODISC_WALKS_CHILD";
constexpr unsigned kWalkRetraces = 900;

// The walk, in retraces from the start: the figure at rest while the
// scene settles (pressing what the scene's row above gives), then each way
// in turn with a punch after each leg. The pad is in from the first
// retrace, as a player's is.
std::string WalkScript(const std::string& ini)
{
    std::string text = "0 pad0 err=0 btn= stick=0,0 sub=0,0 trig=0,0 ab=0,0\n";
    if (const auto presses = kWalkPresses.find(ini); presses != kWalkPresses.end())
    {
        for (const auto& [at, pad] : presses->second)
        {
            text += std::to_string(at) + " pad0 " + pad + "\n";
        }
    }
    const char* const legs[] = {"stick=0,100", "stick=100,0", "stick=0,-100", "stick=-100,0"};
    int at = 120;
    for (int round = 0; round < 2; round++)
    {
        for (const char* leg : legs)
        {
            text += std::to_string(at) + " pad0 " + leg + "\n";
            text += std::to_string(at + 80) + " pad0 stick=0,0 btn=B\n";
            text += std::to_string(at + 82) + " pad0 btn=\n";
            at += 95;
        }
    }
    return text;
}

// The lines of `out` that report invalid data or warn, or that the
// development list of entities is full (no demo scene has that many).
std::string InvalidOrWarningLines(const std::string& out)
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

// The configuration files of the data folder's disc, by name.
std::vector<std::string> ConfigFiles()
{
    std::vector<std::string> out;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(demodisc::DataFolder()) / "disc", ec))
    {
        const std::string name = e.path().filename().string();
        if (!e.is_regular_file() || e.path().extension() != ".INI")
        {
            continue;
        }
        std::ifstream in(e.path());
        std::string line;
        while (std::getline(in, line))
        {
            if (line.rfind("BOOT=", 0) == 0)
            {
                out.push_back(name);
                break;
            }
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

TEST(DemoDiscBootsChild, Run)
{
    demodiscboots::ChildRun();
}

class DemoDiscBoots : public ::testing::TestWithParam<std::string>
{
};

TEST_P(DemoDiscBoots, RunsCleanFor600Retraces)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    if (std::getenv(demodiscboots::kChildEnv))
    {
        GTEST_SKIP();
    }
    if (const auto skip = kNotHere.find(GetParam()); skip != kNotHere.end())
    {
        GTEST_SKIP() << skip->second;
    }
    demodiscboots::Run(GetParam(), "DemoDiscBootsChild.Run");
}

TEST(DemoDiscWalksChild, Run)
{
    CHILD_RUN_FOLDER(value, kWalkChildEnv);
    const std::string v = value;
    const size_t space = v.find(' ');
    ASSERT_NE(space, std::string::npos);
    const std::string ini = v.substr(0, space);
    const std::string folder = v.substr(space + 1);
    ASSERT_TRUE(ProgramDiscWriteIni(folder, ini.c_str()));
    std::ofstream(std::filesystem::path(folder) / "input.txt") << WalkScript(ini);
    HostSettings s;
    s.discRoot = folder;
    s.hostRoot = folder;
    s.arenaMB = 48;
    s.runFrames = kWalkRetraces;
    s.inputScript = (std::filesystem::path(folder) / "input.txt").string();
    StartProgramHost(s);
    ProgramDiscRunIni(ini.c_str(), nullptr);
    FAIL() << "the outer loop returned";
}

class DemoDiscWalks : public ::testing::TestWithParam<std::string>
{
};

TEST_P(DemoDiscWalks, PrintsNoInvalidOrWarningLineIn900Retraces)
{
    SKIP_UNLESS_PARENT_RUN(kWalkChildEnv);
    if (const auto skip = kNotHere.find(GetParam()); skip != kNotHere.end())
    {
        GTEST_SKIP() << skip->second;
    }
    const std::filesystem::path disc = FreshRunFolder("demodiscwalks");
    ASSERT_FALSE(disc.empty());
    const std::string out = RunTestChild(kWalkChildEnv, GetParam() + " " + disc.string(), "DemoDiscWalksChild.Run");
    const std::string shown = out.size() > 4000 ? out.substr(out.size() - 4000) : out;
    EXPECT_NE(out.find("headless: " + std::to_string(kWalkRetraces) + " retraces"), std::string::npos) << shown;
    EXPECT_EQ(InvalidOrWarningLines(out), "");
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

INSTANTIATE_TEST_SUITE_P(, DemoDiscWalks, ::testing::ValuesIn(ConfigFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param.substr(0, info.param.size() - 4);
                         });

INSTANTIATE_TEST_SUITE_P(, DemoDiscBoots, ::testing::ValuesIn(ConfigFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param.substr(0, info.param.size() - 4);
                         });
