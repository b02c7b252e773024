// The front end (-ini=FRONTEND.INI) answers the pad: Start on the title
// screen's press-start text opens the main menu, and A on its first item,
// new game, warps to DE01, which the game then loads and plays.

#include "ChildRun.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kEnv = "DEMO_PRESS_START_RUN_CHILD";

// The run reads the printed lines and the assertion log, no pixels:
// nothing is drawn, from the first step on.
void DrawNothing(const char*)
{
    DemoDraw(false);
}
} // namespace

TEST(DemoDiscPressStartRunChild, FrontEnd)
{
    CHILD_RUN_FOLDER(disc, kEnv);
    zmain_internal::SetStepHook(DrawNothing);
    ProgramDiscPlay(disc, 600, "-ini=FRONTEND.INI");
}

TEST(DemoDiscPressStartRun, StartOnTheTitleThenNewGameLoadsDE01)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::string error;
    const fs::path disc = ProgramDiscWrite("demopressstart",
                                           "0 pad0 err=0 btn= stick=0,0\n300 pad0 btn=START\n302 pad0 btn=\n"
                                           "320 pad0 btn=A\n322 pad0 btn=\n500 quit\n",
                                           error);
    ASSERT_FALSE(disc.empty()) << error;
    const std::string out = RunTestChild(kEnv, disc.string(), "DemoDiscPressStartRunChild.FrontEnd");
    const std::string shown = out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
    ASSERT_NE(std::string::npos, out.find("exit 0")) << shown;
    const size_t menu = out.find("BEGIN MENU LOOP");
    ASSERT_NE(std::string::npos, menu) << shown;
    // The menu loop hands DE01 over and the game loads its package.
    EXPECT_NE(std::string::npos, out.find("'DE01 SOUNDS'", menu)) << shown;

    EXPECT_EQ(ProgramDiscAsserts(disc), "");

    std::error_code ec;
    fs::remove_all(disc, ec);
}
