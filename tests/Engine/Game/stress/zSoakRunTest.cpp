// A headless soak run of the whole program on the demo disc (its playable
// scene without level logic, so that only the soak switches scenes): a BOOT list of
// two scene ids starts soak mode, the countdown forces a portal switch
// through the game's own scene switch, and the menu masher's presses reach
// the game through the pad records the controllers fill.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscRun.h"
#include "OSReport.h"
#include "ProgramRun.h"
#include "xPad.h"
#include "xTRC.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
const char* const kChildEnv = "SOAK_RUN_CHILD";

// Reports, once per scene update, the buttons newly pressed on the active
// controllers (as the frame's update sees them). The run reads printed
// lines only: nothing is drawn.
void PrintStep(const char* step)
{
    DemoDraw(false);
    OSReport("step: %s\n", step);
    if (std::strcmp(step, "zSceneUpdate") != 0)
    {
        return;
    }
    for (s32 i = 0; i < k_MAX_TRC_PADS; i++)
    {
        const s32 port = xTRCPadGetPadPort(i);
        if (xTRCPadIsIdx(i, TRC_PadActive) && port >= 0 && port < k_XPAD_MAX && mPad[port].pressed != 0)
        {
            OSReport("soak pad %d pressed %08X\n", (int)port, (unsigned)mPad[port].pressed);
        }
    }
}
} // namespace

TEST(SoakRunChild, Run)
{
    SKIP_UNLESS_CHILD_RUN(kChildEnv);
    char tmpl[] = "/tmp/soakrun.XXXXXX";
    std::filesystem::path disc = mkdtemp(tmpl);
    OSReport("disc folder: %s\n", disc.c_str());
    std::string error;
    ASSERT_TRUE(WriteDemoDiscQuietScene(disc.string(), error)) << error;
    std::ofstream(disc / "MIBS.INI") << "BOOT=DE01,DE01\nMenuMasher=1\nShowMenuOnBoot=0\n"
                                     << "AsyncLoadingScreen=0\nSkipAsserts=1\nVideoSystem=NTSC\n";
    // A controller in port 0 that the player has pressed START on.
    std::ofstream(disc / "input.txt") << "0 pad0 err=0\n";
    RunProgramIn(disc.string(), 1000, PrintStep, (disc / "input.txt").string());
    FAIL() << "the outer loop returned";
}

TEST(SoakRun, TheSoakWalkSwitchesScenesAndTheMasherPresses)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::string out = RunTestChild(kChildEnv, "soak", "SoakRunChild.*");
    const size_t at = out.find("disc folder: /tmp/soakrun.");
    if (at != std::string::npos)
    {
        std::error_code ec;
        std::filesystem::remove_all(out.substr(at + 13, out.find('\n', at) - at - 13), ec);
    }
    EXPECT_NE(out.find("exit 0"), std::string::npos) << out.substr(0, 4000);

    // Four seconds of soak time at two fields a frame: the first forced
    // switch comes after 120 frames of play and goes through the scene
    // switch.
    EXPECT_NE(out.find("SOAKTEST: Portal -> Next scene: DE01  Total switches: 1 (FORWARD)"), std::string::npos)
        << out.substr(0, 4000);
    const std::vector<std::string> steps = PrintedSteps(out);
    EXPECT_EQ(CountSteps(steps, "scene switch"), 1u);
    EXPECT_GE(CountSteps(steps, "zSceneInit"), 2u);

    // The masher's presses show in the pad records during play.
    EXPECT_NE(out.find("soak pad 0 pressed "), std::string::npos) << out.substr(0, 4000);
}
