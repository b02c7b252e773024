// The whole program plays the main character's punch combo on the demo
// disc: a headless run (in a child process) in DE01 with the player package
// PLYR, seen from the level's camera marker, and an input script that
// presses the action button four times a little over a quarter second
// apart. The child prints each change of (action, state); the parent
// checks that the punches alternate hands and that the captured figure
// reaches beyond its idle bounding box, on alternating sides.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "xGlobals.h"
#include "xModel.h"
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
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_PUNCH_CHILD";

// Scene updates (a retrace each, 1/60 s) of the first visit.
constexpr int kIdleShot = 140;
constexpr int kFirstPress = 160;
// A little over the punch's interrupt time (0.275 s) between presses.
constexpr int kPressEvery = 22;
constexpr int kPresses = 4;
// Shots around the peak of each punch (the arm is out furthest half-way
// through its 0.5 s animation).
constexpr int kShotOffsets[] = {10, 12, 14, 16};

int sUpdates = 0;
int sSceneInits = 0;
s32 sLastAction = -2;
const xAnimState* sLastState = nullptr;

void SetScript()
{
    DemoInputScript s;
    for (int i = 0; i < kPresses; i++)
    {
        const int u = kFirstPress + i * kPressEvery;
        s.At(u, "pad0 btn=B").At(u, "pad0 btn=", 2);
    }
    s.Set("punch run");
}

bool IsShot(int update)
{
    if (update == kIdleShot)
    {
        return true;
    }
    for (int i = 0; i < kPresses; i++)
    {
        for (int o : kShotOffsets)
        {
            if (update == kFirstPress + i * kPressEvery + o)
            {
                return true;
            }
        }
    }
    return false;
}

// Drawing starts this many updates before each capture.
constexpr int kShotLead = 8;

// Only the captured frames are drawn, each from a few updates before it.
bool DrawnUpdate(int update)
{
    for (int at = update; at <= update + kShotLead; at++)
    {
        if (IsShot(at))
        {
            return true;
        }
    }
    return false;
}

void StepHook(const char* step)
{
    if (sUpdates == 0)
    {
        DemoDraw(false);
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    DemoDraw(DrawnUpdate(sUpdates));
    if (sUpdates == 1)
    {
        // The level's script (fade, shake, portal) stays off for this run.
        DemoSceneDisableScript();
        SetScript();
    }
    DemoSceneHoldLights();
    DemoSceneHoldMarkerView();
    zPlayer* player = DemoPlayer();
    if (sUpdates == 20)
    {
        DemoGivePlayerItsPad(player);
    }
    if (player == nullptr)
    {
        return;
    }
    const s32 action = player->actionManager.GetCurrentActionID();
    const xAnimSingle* single =
        player->model != nullptr && player->model->Anim != nullptr ? player->model->Anim->Single : nullptr;
    const xAnimState* state = single != nullptr ? single->State : nullptr;
    if (action != sLastAction || state != sLastState)
    {
        std::printf("trace %d %d %s\n", sUpdates, action, state != nullptr ? state->Name : "-");
        sLastAction = action;
        sLastState = state;
    }
    if (IsShot(sUpdates))
    {
        std::printf("shot %d %s %.3f\n", sUpdates, state != nullptr ? state->Name : "-",
                    double(single != nullptr ? single->Time : -1.0f));
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    std::fflush(stdout);
}

struct Trace
{
    int update;
    int action;
    std::string state;
};

std::vector<Trace> Traces(const std::string& out)
{
    std::vector<Trace> t;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
    {
        int update = 0, action = 0;
        char name[64] = {};
        if (std::sscanf(line.c_str(), "trace %d %d %63s", &update, &action, name) == 3)
        {
            t.push_back({update, action, name});
        }
    }
    return t;
}
} // namespace

TEST(DemoDiscPunchChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, kFirstPress + kPresses * kPressEvery + 60 + 200, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscPunch, AFourBlowComboAlternatesHandsAndReachesOutOnAlternatingSides)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscpunch");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscPunchChild.*");
    const auto trace = Traces(out);
    std::string shown;
    std::vector<std::string> punches;
    for (const Trace& e : trace)
    {
        shown += std::to_string(e.update) + ":" + std::to_string(e.action) + ":" + e.state + " ";
        if (e.action == 16)
        {
            punches.push_back(e.state);
        }
    }
    // Without a pending finishing move every press starts the first punch
    // of the other hand; the combo ends back in the idle.
    const std::vector<std::string> want = {"AttackPunch1L01", "AttackPunch1R01", "AttackPunch1L01", "AttackPunch1R01"};
    EXPECT_EQ(punches, want) << shown;
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().action, 0) << shown;

    // The shots, in the order of the dump files: the idle, then four
    // around each punch's peak.
    const size_t perPunch = std::size(kShotOffsets);
    const size_t shots = 1 + kPresses * perPunch;
    std::vector<DemoCapture> caps(shots);
    for (size_t i = 0; i < shots; i++)
    {
        const std::string name = DemoDumpName(i);
        ASSERT_TRUE(caps[i].Load(disc / name)) << name << "\n" << shown << "\n" << out.substr(0, 3000);
    }
    const DemoFigureBox idle(caps[0]);
    ASSERT_GT(idle.count, 100u) << out.substr(0, 3000);

    // How far each punch reaches beyond the idle box on the left and on
    // the right of the screen (the most over its shots).
    std::string reach;
    int side[kPresses] = {};
    for (int p = 0; p < kPresses; p++)
    {
        int beyondLeft = 0, beyondRight = 0;
        for (size_t k = 0; k < perPunch; k++)
        {
            const DemoFigureBox box(caps[1 + p * perPunch + k]);
            if (box.count == 0)
            {
                continue;
            }
            beyondLeft = std::max(beyondLeft, idle.left - box.left);
            beyondRight = std::max(beyondRight, box.right - idle.right);
        }
        reach += "punch " + std::to_string(p + 1) + ": left " + std::to_string(beyondLeft) + " right " +
                 std::to_string(beyondRight) + "\n";
        // Clearly out on one side, and not on the other.
        if (beyondLeft > 6 && beyondRight <= 2)
        {
            side[p] = -1;
        }
        else if (beyondRight > 6 && beyondLeft <= 2)
        {
            side[p] = 1;
        }
    }
    for (int p = 0; p < kPresses; p++)
    {
        EXPECT_NE(side[p], 0) << reach << shown;
    }
    EXPECT_EQ(side[0], -side[1]) << reach;
    EXPECT_EQ(side[0], side[2]) << reach;
    EXPECT_EQ(side[1], side[3]) << reach;
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
