// The front end (-ini=FRONTEND.INI) answers the pad: Start on the title
// screen's press-start text warps to DE01, which the game then loads and
// plays.

#include "DemoDisc.h"
#include "HostSettings.h"
#include "ProgramRun.h"
#include "zMain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kEnv = "DEMO_PRESS_START_RUN_CHILD";
} // namespace

TEST(DemoDiscPressStartRunChild, FrontEnd)
{
    const char* disc = std::getenv(kEnv);
    if (!disc)
    {
        GTEST_SKIP();
    }
    HostSettings s;
    s.discRoot = disc;
    s.hostRoot = disc;
    s.arenaMB = 48;
    s.runFrames = 600;
    s.inputScript = (fs::path(disc) / "input.txt").string();
    StartProgramHost(s);
    char arg0[] = "game";
    char arg1[] = "-ini=FRONTEND.INI";
    char* argv[] = {arg0, arg1, nullptr};
    zMainInitGlobals();
    zMainStartup(zMainParseCommandLine(2, argv));
    zMainLoop();
}

TEST(DemoDiscPressStartRun, StartOnTheTitleLoadsDE01)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    char tmpl[] = "/tmp/demopressstart.XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    const fs::path disc = tmpl;
    fs::copy(fs::path(demodisc::DataFolder()) / "disc", disc, fs::copy_options::recursive);
    std::string error;
    ASSERT_TRUE(demodisc::WriteDemoDisc(disc.string(), error)) << error;
    std::ofstream(disc / "input.txt") << "0 pad0 err=0 btn= stick=0,0\n320 pad0 btn=START\n322 pad0 btn=\n500 quit\n";
    const std::string out = RunTestChild(kEnv, disc.string(), "DemoDiscPressStartRunChild.FrontEnd");
    const std::string shown = out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
    ASSERT_NE(std::string::npos, out.find("exit 0")) << shown;
    const size_t menu = out.find("BEGIN MENU LOOP");
    ASSERT_NE(std::string::npos, menu) << shown;
    // The menu loop hands DE01 over and the game loads its package.
    EXPECT_NE(std::string::npos, out.find("'DE01 SOUNDS'", menu)) << shown;

    std::ifstream asserts(disc / "Assert.log");
    std::stringstream rows;
    rows << asserts.rdbuf();
    EXPECT_EQ(rows.str(), "") << rows.str();

    std::error_code ec;
    fs::remove_all(disc, ec);
}
