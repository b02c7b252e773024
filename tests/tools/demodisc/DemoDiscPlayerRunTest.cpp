// The whole program shows the demo disc's main character: a headless run
// on the demo disc (in a child process) with DE01 mapped to the player
// package PLYR. The figure's colour is on screen, its pixels move between
// two captures half a second apart (the idle plays), and the memory the
// scene took, players included, is given back when the scene exits.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "xAnim.h"
#include "xEvent.h"
#include "xModel.h"
#include "xMemMgr.h"
#include "xScrFx.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_PLAYER_CHILD";
// Captures at these updates of the first visit: after the reset's fade
// from black, half a second apart (the scene updates 30 times a second).
const int kShotAt[] = {80, 95};

int sUpdates = 0;
int sSceneInits = 0;

struct HeapLevel
{
    s32 depth;
    u32 used;
};

HeapLevel Level()
{
    const xMemHeap& h = gxHeap[gActiveHeap];
    return {xMemGetBase(), h.state[h.state_idx].used};
}

void StepHook(const char* step)
{
    if (std::strcmp(step, "zSceneInit") == 0)
    {
        const HeapLevel l = Level();
        std::printf("heap before scene %d: %d %u\n", sSceneInits++, l.depth, l.used);
        std::fflush(stdout);
        return;
    }
    if (std::strcmp(step, "zSceneUpdate") != 0 || sSceneInits != 1)
    {
        return;
    }
    ++sUpdates;
    sNumFlareSources = 0;
    sNumFlares = 0;
    if (sUpdates == 1)
    {
        std::printf("players %d visible %d\n", globals.players.size(),
                    globals.players.size() > 0 ? int(globals.players[0]->Get_visible()) : 0);
    }
    for (int at : kShotAt)
    {
        if (sUpdates == at)
        {
            zPlayer* p = DemoPlayer();
            const xAnimSingle* single = p && p->model && p->model->Anim ? p->model->Anim->Single : nullptr;
            std::printf("shot at %d fade %d action %d state %s time %.3f\n", at, xScrFxFadeData().active ? 1 : 0,
                        p ? p->actionManager.GetCurrentActionID() : -2,
                        single && single->State && single->State->Name ? single->State->Name : "-",
                        single ? double(single->Time) : -1.0);
            std::fflush(stdout);
            gScreenDump = XSCREENDUMP_NATIVE;
        }
    }
    // Once the captures are taken, the portal DE01's door sends takes the
    // figure to DE02, and DE01 gives back its memory.
    if (sUpdates == kShotAt[1] + 2)
    {
        if (xBase* portal = zSceneFindObject(xStrHash("DE01 PORTAL")))
        {
            zEntEvent(portal, eEventTeleportPlayer);
        }
    }
}

struct Bmp : DemoCapture
{
    // The figure's orange (255, 140, 0), allowing for filtering.
    bool Figure(u32 x, u32 y) const
    {
        const size_t at = 54 + ((size_t)(height - 1 - y) * width + (size_t)x) * 3;
        const int r = b[at + 2], g = b[at + 1], bl = b[at];
        return r > 220 && g > 110 && g < 170 && bl < 40;
    }
};
} // namespace

TEST(DemoDiscPlayerChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, 500, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscPlayer, FigureIdlesOnScreenAndItsSceneGivesBackItsMemory)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscplayer");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscPlayerChild.*");
    EXPECT_NE(out.find("players 1 visible 1"), std::string::npos) << out.substr(0, 4000);

    Bmp a, b;
    ASSERT_TRUE(a.Load(disc / "dump00000.bmp")) << out.substr(0, 4000);
    ASSERT_TRUE(b.Load(disc / "dump00001.bmp")) << out.substr(0, 4000);
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    u32 inA = 0, inB = 0, differ = 0;
    for (u32 y = 0; y < a.height; y++)
    {
        for (u32 x = 0; x < a.width; x++)
        {
            inA += a.Figure(x, y);
            inB += b.Figure(x, y);
            differ += a.Figure(x, y) != b.Figure(x, y);
        }
    }
    EXPECT_GT(inA, 500u);
    EXPECT_GT(inB, 500u);
    EXPECT_GT(differ, 50u) << "the figure held still";

    // The heap level before DE01 and before the scene after it.
    int depth[2] = {-1, -2};
    unsigned used[2] = {0, 1};
    for (int i = 0; i < 2; i++)
    {
        const std::string key = "heap before scene " + std::to_string(i) + ": ";
        const size_t at = out.find(key);
        ASSERT_NE(at, std::string::npos) << key << "\n" << out.substr(0, 4000);
        ASSERT_EQ(std::sscanf(out.c_str() + at + key.size(), "%d %u", &depth[i], &used[i]), 2);
    }
    EXPECT_EQ(depth[1], depth[0]);
    EXPECT_EQ(used[1], used[0]);
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
