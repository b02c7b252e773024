// Every configuration file of the demo disc (each file of data/disc that
// names a BOOT scene) boots its scene for 600 retraces in a child process
// on a fresh disc and runs clean: exit status 0, no row in Assert.log, and
// none of the lines that report missing or broken data (a texture or an
// asset not found, an empty scene box, a movie that does not open, two
// packages giving one name different data, an error). One test per file,
// so that CTest runs them side by side.

#include "DemoDisc.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const char* const kChildEnv = "DEMODISC_BOOTS_CHILD";
constexpr unsigned kRetraces = 600;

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

// The lines of `out` holding any of the texts a clean boot never prints.
std::string BadLines(const std::string& out)
{
    static const char* const kBad[] = {"not found", "invalid box", "failed to open", "inconsistent data",
                                       "ERROR",     "cannot find"};
    std::istringstream in(out);
    std::string line;
    std::string bad;
    while (std::getline(in, line))
    {
        for (const char* b : kBad)
        {
            if (line.find(b) != std::string::npos)
            {
                bad += line + "\n";
                break;
            }
        }
    }
    return bad;
}
} // namespace

// The child: "FILE FOLDER" in the variable.
TEST(DemoDiscBootsChild, Run)
{
    const char* value = std::getenv(kChildEnv);
    if (!value)
    {
        GTEST_SKIP() << "runs as a child of DemoDiscBoots";
    }
    const std::string v = value;
    const size_t space = v.find(' ');
    ASSERT_NE(space, std::string::npos);
    const std::string ini = v.substr(0, space);
    ProgramDiscPlayIni(v.substr(space + 1), ini.c_str(), kRetraces, nullptr);
    FAIL() << "the outer loop returned";
}

class DemoDiscBoots : public ::testing::TestWithParam<std::string>
{
};

TEST_P(DemoDiscBoots, RunsCleanFor600Retraces)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    if (std::getenv(kChildEnv))
    {
        GTEST_SKIP();
    }
    std::string buf = "/tmp/demodiscboots.XXXXXX";
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    const fs::path disc = buf;
    const std::string out = RunTestChild(kChildEnv, GetParam() + " " + disc.string(), "DemoDiscBootsChild.Run");
    const std::string shown = out.size() > 4000 ? out.substr(out.size() - 4000) : out;
    EXPECT_NE(out.find("\nexit 0"), std::string::npos) << shown;
    EXPECT_NE(out.find("headless: " + std::to_string(kRetraces) + " retraces"), std::string::npos) << shown;
    const std::string asserts = ProgramDiscAsserts(disc);
    // The log's first row is its header.
    const size_t firstRow = asserts.find('\n');
    EXPECT_TRUE(firstRow == std::string::npos || firstRow + 1 >= asserts.size()) << asserts;
    EXPECT_EQ(BadLines(out), "");
    if (!::testing::Test::HasFailure())
    {
        std::error_code ec;
        fs::remove_all(disc, ec);
    }
    else
    {
        std::printf("disc kept in %s\n", disc.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(, DemoDiscBoots, ::testing::ValuesIn(ConfigFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param.substr(0, info.param.size() - 4);
                         });
