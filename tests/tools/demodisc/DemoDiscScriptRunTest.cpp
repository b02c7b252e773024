// The demo's own run: the whole program on the demo disc as the demo plays
// it (its MIBS.INI, its boot) with the demo's input script data/demo.input,
// headless in a child process. The step hook follows the player through
// every scene visit and prints each action it enters; the test checks that
// the script still reaches the level objects it is written to use: the
// action launch in the spring room and the tightrope beyond the far wall
// (the script walks into the trigger volumes whose portals move the figure
// there), and that it ends the run itself.

#include "DemoDisc.h"
#include "ProgramRun.h"
#include "VIInternal.h"
#include "xMath.h"
#include "zCommonPlayerActions.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_SCRIPT_CHILD";

int sSceneInits = 0;
const zPlayer* sLastPlayer = nullptr;
s32 sLastAction = -2;
int sUpdates = 0;

void StepHook(const char* step)
{
    if (std::strcmp(step, "zSceneInit") == 0)
    {
        sSceneInits++;
        return;
    }
    if (std::strcmp(step, "zSceneUpdate") != 0 || globals.sceneCur == nullptr)
    {
        return;
    }
    ++sUpdates;
    zPlayer* player = globals.players.size() > 0 ? globals.players[0] : nullptr;
    if (player == nullptr || player->frame == nullptr)
    {
        return;
    }
    const s32 action = player->actionManager.GetCurrentActionID();
    const xVec3 pos = player->frame->mat.pos;
    if (player != sLastPlayer || action != sLastAction)
    {
        const u32 id = globals.sceneCur->sceneID;
        std::printf("enter %d %c%c%c%c retrace %u action %d at %.2f %.2f %.2f\n", sSceneInits, char(id >> 24),
                    char(id >> 16), char(id >> 8), char(id), unsigned(vi_internal::RetraceCount()), int(action),
                    double(pos.x), double(pos.y), double(pos.z));
        sLastPlayer = player;
        sLastAction = action;
    }
    if (std::getenv("DEMODISC_SCRIPT_TRACE") != nullptr && sUpdates % 5 == 0)
    {
        std::printf("at %d retrace %u action %d %.2f %.2f %.2f\n", sSceneInits, unsigned(vi_internal::RetraceCount()),
                    int(action), double(pos.x), double(pos.y), double(pos.z));
    }
    std::fflush(stdout);
}

// The actions the child printed entering, in DE01.
std::set<int> Entered(const std::string& out)
{
    std::set<int> s;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
    {
        int visit = 0, action = 0;
        unsigned retrace = 0;
        char scene[8] = {};
        if (std::sscanf(line.c_str(), "enter %d %4s retrace %u action %d", &visit, scene, &retrace, &action) == 4 &&
            std::strcmp(scene, "DE01") == 0)
        {
            s.insert(action);
        }
    }
    return s;
}
} // namespace

TEST(DemoDiscScriptChild, Run)
{
    const char* folder = std::getenv(kChildEnv);
    if (!folder)
    {
        GTEST_SKIP() << "runs as a child of DemoDiscScript";
    }
    const std::filesystem::path disc = folder;
    std::error_code ec;
    std::filesystem::copy(GAME_DATA_DIR "/disc", disc, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, ec);
    ASSERT_FALSE(ec) << ec.message();
    std::string error;
    ASSERT_TRUE(demodisc::WriteDemoDisc(disc.string(), error)) << error;
    // The script's quit ends the run well before this.
    RunProgramIn(disc.string(), 3000, StepHook, GAME_DATA_DIR "/demo.input");
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscScript, TheDemoRunUsesTheLevelsObjects)
{
    if (std::getenv(kChildEnv))
    {
        GTEST_SKIP();
    }
    char tmpl[] = "/tmp/demodiscscript.XXXXXX";
    const std::filesystem::path disc = mkdtemp(tmpl);
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscScriptChild.*");
    std::filesystem::remove_all(disc);
    const std::set<int> entered = Entered(out);
    const size_t first = out.find("enter ");
    const std::string trace = first != std::string::npos ? out.substr(first, 12000) : out.substr(0, 4000);
    // The script ends the run itself.
    EXPECT_NE(out.find("exit 0"), std::string::npos) << trace;
    for (int action : {int(ePlayerAction_ActionLaunch), int(ePlayerAction_Tightrope)})
    {
        EXPECT_EQ(entered.count(action), 1u) << "action " << action << "\n" << trace;
    }
    // Neither ride drops the figure out of the level.
    EXPECT_EQ(entered.count(int(ePlayerAction_FallToDeath)), 0u) << trace;
}
