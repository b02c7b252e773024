// The whole program plays the main character's ground and air actions on
// the demo disc: a headless run (in a child process) in DE01 with the
// player package PLYR and an input script that walks, runs, stops, jumps
// and double-jumps, then stands until the scene's extra idle plays. The child prints each change of (action, state); the
// parent checks the order of the actions and the captured figure: legs
// apart while walking and running, the idle stance again after the stop,
// and the whole figure above its standing row while in the air.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "xGlobals.h"
#include "xModel.h"
#include "xScreenDump.h"
#include "xString.h"
#include "xstransvc.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_ACTIONS_CHILD";

// Scene updates (a retrace each) of the first visit.
constexpr int kWalkAt = 164;
constexpr int kWalkEnd = 200;
constexpr int kRunAt = 224;
constexpr int kStopAt = 258;
// While paused after the walk the player is set back to screen right, so
// that the run to screen left stays in view.
constexpr int kPlaceAt = 212;
constexpr int kJumpAt = 360;
constexpr int kDoubleJumpAt = 384;

// Captures, in the order of the dump files. The last one of the fall is
// taken two updates before the floor: at sixty updates a second the double
// jump's fall lands at 426, and a shot at 424 draws the figure (moved by
// that update) already at the floor.
struct Shot
{
    int at;
    const char* what;
};
const Shot kShots[] = {
    {160, "idle"}, {180, "walk"}, {186, "walk"}, {192, "walk"}, {198, "walk"},   {240, "run"},  {246, "run"},
    {252, "run"},  {258, "run"},  {350, "stop"}, {366, "jump"}, {368, "jump"},   {370, "jump"}, {372, "jump"},
    {374, "jump"}, {416, "jump"}, {420, "jump"}, {422, "jump"}, {520, "landed"},
};

int sUpdates = 0;
int sSceneInits = 0;
s32 sLastAction = -2;
const xAnimState* sLastState = nullptr;

// The input script from this update on: stick and button lines at updates.
void SetScript()
{
    DemoInputScript s;
    // A walk to screen left, a pause, then a light run the same way: the
    // legs show from the side.
    s.At(kWalkAt, "pad0 stick=-14,0");
    s.At(kWalkEnd, "pad0 stick=0,0");
    s.At(kRunAt, "pad0 stick=-18,0");
    s.At(kStopAt, "pad0 stick=0,0");
    s.At(kJumpAt, "pad0 btn=A").At(kJumpAt, "pad0 btn=", 2);
    s.At(kDoubleJumpAt, "pad0 btn=A").At(kDoubleJumpAt, "pad0 btn=", 2);
    s.Set("actions run");
}

// Only the dumped frames are drawn, each from kDrawLead updates before it
// (for what the picture takes from the frames before), and no other.
constexpr int kDrawLead = 4;

bool DrawsShotAt(int update)
{
    return std::any_of(std::begin(kShots), std::end(kShots),
                       [&](const Shot& s) { return update >= s.at - kDrawLead && update <= s.at; });
}

void StepHook(const char* step)
{
    const bool update = DemoFirstSceneUpdate(step, sSceneInits, sUpdates);
    DemoDraw(sSceneInits == 1 && DrawsShotAt(sUpdates));
    if (!update)
    {
        return;
    }
    if (sUpdates == 1)
    {
        // The level's script (fade, shake, portal) stays off for this run.
        DemoSceneDisableScript();
        SetScript();
        // The small generator beside the start would stop the walk: the
        // player passes through it in this run.
        if (xBase* egen = zSceneFindObject(xStrHash("DE01 EGEN LOD NEAR")))
        {
            static_cast<xEnt*>(egen)->penby = 0;
        }
    }
    DemoSceneHoldLights();
    // The captures look at the figure from the level's camera marker.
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
    if (sUpdates == kPlaceAt && player->frame != nullptr)
    {
        const xMat4x3& m = player->frame->mat;
        player->LoadCheckPointB(xVec3{-0.45f, m.pos.y, m.pos.z}, std::atan2(m.at.x, m.at.z));
    }
    const s32 action = player->actionManager.GetCurrentActionID();
    const xAnimState* state = DemoPlayerAnimState(player);
    if (action != sLastAction || state != sLastState)
    {
        std::printf("trace %d %d %s\n", sUpdates, action, state != nullptr ? state->Name : "-");
        if (state != nullptr && std::strcmp(state->Name, "Idle03") == 0)
        {
            // The scene's own extra idle plays.
            const void* extra = xSTFindAsset(xStrHash("DE01 ANIM IDLE EXTRA"));
            const bool scenes = state->Data != nullptr && state->Data->RawData != nullptr &&
                                state->Data->RawData[0] == extra && extra != nullptr;
            std::printf("idle03 plays the scene's extra: %s\n", scenes ? "yes" : "no");
        }
        sLastAction = action;
        sLastState = state;
    }
    for (const Shot& s : kShots)
    {
        if (sUpdates == s.at)
        {
            const xVec3 pos = player->frame != nullptr ? player->frame->mat.pos : xVec3{};
            std::printf("shot %d %s at %.3f %.3f %.3f\n", s.at, s.what, double(pos.x), double(pos.y), double(pos.z));
            gScreenDump = XSCREENDUMP_NATIVE;
        }
    }
    std::fflush(stdout);
}

struct Figure : DemoFigure
{
    // The width of the lowest quarter of the figure over its height: the
    // spread of the legs.
    double LegSpread() const
    {
        int top = 0, bottom = 0;
        u32 count = 0;
        Rows(top, bottom, count);
        if (count == 0 || bottom <= top)
        {
            return 0.0;
        }
        const int from = bottom - (bottom - top) / 4;
        int left = int(width), right = -1;
        for (int y = from; y <= bottom; y++)
        {
            for (u32 x = 0; x < width; x++)
            {
                if (At(x, u32(y)))
                {
                    left = std::min(left, int(x));
                    right = std::max(right, int(x));
                }
            }
        }
        return right >= left ? double(right - left + 1) / double(bottom - top + 1) : 0.0;
    }
};

// The (action, state) changes the child printed.
std::vector<std::pair<int, std::string>> Trace(const std::string& out)
{
    std::vector<std::pair<int, std::string>> t;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
    {
        int update = 0, action = 0;
        char name[64] = {};
        if (std::sscanf(line.c_str(), "trace %d %d %63s", &update, &action, name) == 3)
        {
            t.emplace_back(action, name);
        }
    }
    return t;
}

// The player's height the child printed with the shot at `update`.
double ShotHeight(const std::string& out, int update)
{
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
    {
        int at = 0;
        char what[16] = {};
        double x = 0.0, y = -1.0, z = 0.0;
        if (std::sscanf(line.c_str(), "shot %d %15s at %lf %lf %lf", &at, what, &x, &y, &z) == 5 && at == update)
        {
            return y;
        }
    }
    return -1.0;
}

// True when `want` appears in `t` in order (other entries between).
bool InOrder(const std::vector<std::pair<int, std::string>>& t, const std::vector<std::pair<int, std::string>>& want)
{
    size_t k = 0;
    for (const auto& e : t)
    {
        if (k < want.size() && e == want[k])
        {
            k++;
        }
    }
    return k == want.size();
}
} // namespace

TEST(DemoDiscActionsChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, 1000, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscActions, WalkRunStopJumpAndDoubleJumpShowInTheFigure)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscactions");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscActionsChild.*");
    const auto trace = Trace(out);
    std::string shown;
    for (const auto& e : trace)
    {
        shown += std::to_string(e.first) + ":" + e.second + " ";
    }

    // The actions in their order: walk start, walk, run, the skid stop (the
    // model info's minimum run time is 0.5 s), idle, jump, the double jump,
    // the fall and the landing.
    EXPECT_TRUE(InOrder(trace, {{0, "Idle01"},
                                {33, "StartWalk01"},
                                {2, "Walk01"},
                                {3, "Run01"},
                                {1, "SkidStop01"},
                                {0, "Idle01"},
                                {5, "JumpStart01"},
                                {6, "DoubleJump01"},
                                {8, "Land01"},
                                {0, "Idle01"},
                                {0, "Idle03"},
                                {0, "Idle01"}}))
        << shown;

    // After the scene's five seconds the extra idle comes from the scene.
    EXPECT_NE(out.find("idle03 plays the scene's extra: yes"), std::string::npos) << shown;

    std::vector<Figure> shots(std::size(kShots));
    for (size_t i = 0; i < shots.size(); i++)
    {
        const std::string name = DemoDumpName(i);
        ASSERT_TRUE(shots[i].Load(disc / name)) << name << "\n" << shown << "\n" << out.substr(0, 3000);
    }
    std::string spreads;
    double walkMax = 0.0, runMax = 0.0;
    for (size_t i = 0; i < shots.size(); i++)
    {
        const double s = shots[i].LegSpread();
        spreads += std::string(kShots[i].what) + "=" + std::to_string(s) + " ";
        if (std::strcmp(kShots[i].what, "walk") == 0)
        {
            walkMax = std::max(walkMax, s);
        }
        if (std::strcmp(kShots[i].what, "run") == 0)
        {
            runMax = std::max(runMax, s);
        }
    }
    const size_t stop = 9; // the shot after the stop
    const size_t landed = std::size(kShots) - 1;
    const double idleSpread = shots[stop].LegSpread();
    // Legs apart while walking and running; together again once stopped.
    EXPECT_GT(walkMax, idleSpread * 1.3) << spreads;
    EXPECT_GT(runMax, idleSpread * 1.3) << spreads;
    EXPECT_NEAR(shots[landed].LegSpread(), idleSpread, idleSpread * 0.2) << spreads;

    // In the air the figure's lowest row is above its standing row (the
    // shots where the figure is low enough to be in view).
    int top = 0, standing = 0;
    u32 count = 0;
    shots[stop].Rows(top, standing, count);
    EXPECT_GT(count, 100u);
    int inAir = 0;
    for (size_t i = 0; i < shots.size(); i++)
    {
        const double y = ShotHeight(out, kShots[i].at);
        if (std::strcmp(kShots[i].what, "jump") != 0 || y < 0.3 || y > 1.5)
        {
            continue;
        }
        int t = 0, bottom = 0;
        u32 n = 0;
        shots[i].Rows(t, bottom, n);
        EXPECT_GT(n, 100u) << kShots[i].at;
        EXPECT_LT(bottom, standing - 5) << "shot at " << kShots[i].at << "\n" << shown;
        inAir++;
    }
    EXPECT_GE(inAir, 2) << out.substr(0, 3000);
    int t = 0, bottom = 0;
    shots[landed].Rows(t, bottom, count);
    EXPECT_NEAR(bottom, standing, 2);
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
