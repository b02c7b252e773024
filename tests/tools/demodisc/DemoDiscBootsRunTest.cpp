// Every configuration file of the demo disc (each file of data/disc that
// names a BOOT scene) boots its scene for 600 retraces and runs clean, its
// floor textured at retrace 300 (see DemoDiscBoots.h). One test per file,
// so that CTest runs them side by side.
//
// A second table plays each of them for 900 retraces as a player walking
// about does, on pad 0, and the run stays clean (see DemoDiscWalk.h).

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscBoots.h"
#include "DemoDiscRun.h"
#include "DemoDiscWalk.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Configuration files this program does not boot, and why.
const std::map<std::string, std::string> kNotHere = {
    {"RM01.INI", "RM01 is the motion-remote scene of the branch build (game-remote): its instant-kill enemy has a "
                 "brain only there; the branch build's tests boot it"},
};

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
    demodiscwalk::ChildRun(demodiscwalk::kPad);
}

class DemoDiscWalks : public ::testing::TestWithParam<std::string>
{
};

TEST_P(DemoDiscWalks, PrintsNoInvalidOrWarningLineIn900Retraces)
{
    SKIP_UNLESS_PARENT_RUN(demodiscwalk::kChildEnv);
    if (const auto skip = kNotHere.find(GetParam()); skip != kNotHere.end())
    {
        GTEST_SKIP() << skip->second;
    }
    demodiscwalk::Run(GetParam(), "DemoDiscWalksChild.Run");
}

INSTANTIATE_TEST_SUITE_P(, DemoDiscWalks, ::testing::ValuesIn(ConfigFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param.substr(0, info.param.size() - 4);
                         });

INSTANTIATE_TEST_SUITE_P(, DemoDiscBoots, ::testing::ValuesIn(ConfigFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param.substr(0, info.param.size() - 4);
                         });
