// Floors that hold. Every configuration file of the demo disc that boots
// straight into a scene with a player is played from its start four times,
// each a child process of its own, the pad holding the stick one way
// (ahead, right, back, left) for a minute of play. All along, the figure
// keeps to the floors it walks on, or a fall ends as a fall out of the
// level does: once the figure is FALL_DISTANCE_LIMIT below its last floor
// it falls to death, and the scene's lose script puts it back on a floor
// soon after. Scenes whose walkable areas are closed by walls never let the
// figure drop far below its floor at all; the few scenes with a way out of
// the level on purpose (a pit, the gap under a tightrope) are named below.
//
// The run only follows the game's state, so the graphics pipeline drops
// its pixels: a minute of play takes a few seconds.

#include "DemoDisc.h"
#include "DemoDiscRun.h"
#include "PlatformTest_gx.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xString.h"
#include "xutil.h"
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
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
const char* const kChildEnv = "DEMODISC_FLOORS_CHILD";

// The stick held, by direction.
const std::map<std::string, std::string> kSticks = {
    {"ahead", "stick=0,100"}, {"right", "stick=100,0"}, {"back", "stick=0,-100"}, {"left", "stick=-100,0"}};
const char* const kDirections[] = {"ahead", "right", "back", "left"};

// Updates before the hold (the scene settles and the figure gets its pad),
// and the hold: a minute at sixty updates a second.
constexpr int kLead = 60;
constexpr int kHold = 3600;
// The update from which the figure has its pad (the script plugs pad 0 in
// first).
constexpr int kPadAt = 10;

// The player actions that count here.
constexpr s32 kDefeated = 14;
constexpr s32 kFallToDeath = 15;

// Lower than this under its last floor, a figure in a closed scene has
// fallen off something it should not have got off (a jump or a step
// off a ledge box drops far less).
constexpr double kClosedDrop = 4.0;
// A fall out of the level: the fall to death starts FALL_DISTANCE_LIMIT
// (100) under the last floor; its FALL_TIMER (0.5 s) and the lose script's
// reset take the figure a little further before it is back.
constexpr double kFallLimit = 100.0;
constexpr double kDeepest = kFallLimit + 30.0;
// More than this in one update is a move by a door, not a fall.
constexpr double kMoved = 2.0;
// Updates from the start of a fall to death (or a defeat) until the
// figure stands on a floor again.
constexpr int kRespawnWithin = 180;

// Scenes with a way out of the level on purpose, and where it is.
const std::map<std::string, std::string> kOpenOnPurpose = {
    {"DE01", "the pit in the start room's corner, the spring room's gap and the gaps under the tightrope and between "
             "the platform banks"},
};

// Configuration files this program does not play, and why.
const std::map<std::string, std::string> kNotHere = {
    {"RM01.INI", "RM01 is the motion-remote scene of the branch build (game-remote)"},
};

// ---- the child ----------------------------------------------------------------------------

struct Walk
{
    int updates = 0;
    int shown = 0;         // updates with a player in a scene
    double deepest = 0.0;  // the most the figure was under its last floor
    int falls = 0;         // falls to death and defeats begun
    int respawns = 0;      // ... of them ended on a floor again
    int longestBack = 0;   // the most updates one of them took to end
    int fallingSince = -1; // the update the current one began, -1 for none
    bool placed = false;   // `last` and `floorY` hold
    xVec3 last{};          // the figure's place at the last update
    double floorY = 0.0;   // the height of the floor it last stood on
    std::set<std::string> scenes;
    std::string hold;
};
Walk sWalk;

bool Dead(s32 action)
{
    return action == kDefeated || action == kFallToDeath;
}

void Report(const char* why)
{
    const Walk& w = sWalk;
    std::printf("floors: %s updates %d shown %d deepest %.2f falls %d respawns %d longest %d scenes", why, w.updates,
                w.shown, w.deepest, w.falls, w.respawns, w.longestBack);
    for (const std::string& s : w.scenes)
    {
        std::printf(" %s", s.c_str());
    }
    std::printf("\n");
    std::fflush(stdout);
}

void StepHook(const char* step)
{
    if (std::strcmp(step, "zSceneUpdate") != 0)
    {
        return;
    }
    Walk& w = sWalk;
    if (++w.updates == 1)
    {
        PlatformTest_GXSetDiscard(true);
        DemoInputScript("pad0 err=0 stick=0,0 sub=0,0")
            .At(kLead, ("pad0 " + kSticks.at(w.hold)).c_str())
            .Set("floors run");
    }
    zPlayer* player = DemoPlayer();
    if (player != nullptr && player->frame != nullptr && globals.sceneCur != nullptr)
    {
        if (w.updates >= kPadAt)
        {
            DemoGivePlayerItsPad(player);
        }
        w.shown++;
        w.scenes.insert(xUtil_idtag2string(globals.sceneCur->sceneID, 0));
        const xVec3& p = player->frame->mat.pos;
        const s32 action = player->actionManager.GetCurrentActionID();
        // A door's move within the scene (or to another) starts afresh
        // where it put the figure; no fall moves it a unit in one update.
        const xVec3 step{p.x - w.last.x, p.y - w.last.y, p.z - w.last.z};
        if (!w.placed || step.x * step.x + step.y * step.y + step.z * step.z > kMoved * kMoved ||
            player->IsFloorColliding())
        {
            w.floorY = p.y;
        }
        w.placed = true;
        w.last = p;
        const double drop = w.floorY - double(p.y);
        if (w.updates > kLead)
        {
            w.deepest = std::max(w.deepest, drop);
        }
        if (w.fallingSince < 0 && Dead(action))
        {
            w.fallingSince = w.updates;
            w.falls++;
            std::printf("fall %d at update %d: %.2f %.2f %.2f, %.2f under the floor at %.2f\n", action, w.updates,
                        double(p.x), double(p.y), double(p.z), drop, w.floorY);
        }
        else if (w.fallingSince >= 0 && !Dead(action) && player->IsFloorColliding())
        {
            w.respawns++;
            w.longestBack = std::max(w.longestBack, w.updates - w.fallingSince);
            std::printf("back on a floor at update %d: %.2f %.2f %.2f\n", w.updates, double(p.x), double(p.y),
                        double(p.z));
            w.fallingSince = -1;
        }
        if (w.fallingSince >= 0)
        {
            w.longestBack = std::max(w.longestBack, w.updates - w.fallingSince);
        }
        if (w.updates % 60 == 0)
        {
            std::printf("walk %d %s %.2f %.2f %.2f floor %d at %.2f action %d\n", w.updates,
                        xUtil_idtag2string(globals.sceneCur->sceneID, 0), double(p.x), double(p.y), double(p.z),
                        int(player->IsFloorColliding()), w.floorY, int(action));
        }
    }
    if (w.updates == kLead + kHold)
    {
        Report("held");
        std::_Exit(0);
    }
}

// ---- the parent ---------------------------------------------------------------------------

// A line of the configuration file `path` that starts with `key`, without
// it; empty when none does.
std::string IniValue(const fs::path& path, const std::string& key)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.rfind(key, 0) == 0)
        {
            std::string v = line.substr(key.size());
            v.erase(std::find_if(v.begin(), v.end(), [](char c) { return c == '\r' || c == ' ' || c == '#'; }),
                    v.end());
            return v;
        }
    }
    return "";
}

// The configuration files of the data folder's disc that boot straight
// into a scene whose package places a player.
std::vector<std::string> PlayerConfigFiles()
{
    std::vector<std::string> out;
    const fs::path data = demodisc::DataFolder();
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(data / "disc", ec))
    {
        if (!e.is_regular_file() || e.path().extension() != ".INI")
        {
            continue;
        }
        const std::string boot = IniValue(e.path(), "BOOT=");
        if (boot.empty() || IniValue(e.path(), "ShowMenuOnBoot=") == "1")
        {
            continue;
        }
        std::ifstream package(data / "packages" / (boot + ".json"));
        std::stringstream text;
        text << package.rdbuf();
        if (text.str().find("\"type\": \"PLYR\"") != std::string::npos)
        {
            out.push_back(e.path().filename().string());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

double Figure(const std::string& line, const char* key)
{
    const size_t at = line.find(key);
    return at == std::string::npos ? -1.0 : std::atof(line.c_str() + at + std::strlen(key));
}
} // namespace

TEST(DemoDiscFloorsChild, Run)
{
    const char* value = std::getenv(kChildEnv);
    if (!value)
    {
        GTEST_SKIP() << "runs as a child of DemoDiscFloors";
    }
    // "FILE DIRECTION FOLDER"
    std::istringstream in(value);
    std::string ini, disc;
    in >> ini >> sWalk.hold >> disc;
    ASSERT_TRUE(kSticks.count(sWalk.hold)) << value;
    // Frames: the scene's load comes before the hold.
    ProgramDiscPlayIni(disc, ini.c_str(), 3000 + kLead + kHold, StepHook);
    Report("ended early");
    FAIL() << "the run ended before the hold did";
}

class DemoDiscFloors : public ::testing::TestWithParam<std::string>
{
};

TEST_P(DemoDiscFloors, HoldingEachDirectionForAMinuteKeepsTheFigureOnAFloorOrBringsItBack)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    if (std::getenv(kChildEnv))
    {
        GTEST_SKIP();
    }
    if (const auto skip = kNotHere.find(GetParam()); skip != kNotHere.end())
    {
        GTEST_SKIP() << skip->second;
    }
    const std::string ini = GetParam();
    const std::string scene = IniValue(fs::path(demodisc::DataFolder()) / "disc" / ini, "BOOT=");
    const bool open = kOpenOnPurpose.count(scene) != 0;
    for (const char* direction : kDirections)
    {
        SCOPED_TRACE(ini + " holding " + direction);
        std::string buf = "/tmp/demodiscfloors.XXXXXX";
        ASSERT_NE(mkdtemp(buf.data()), nullptr);
        const std::string out = RunTestChild(kChildEnv, ini + " " + direction + " " + buf, "DemoDiscFloorsChild.Run");
        std::error_code ec;
        fs::remove_all(buf, ec);
        const size_t at = out.find("floors: held");
        const size_t walk = out.find("walk ");
        const std::string where = walk != std::string::npos ? out.substr(walk, 12000) : out.substr(0, 4000);
        ASSERT_NE(at, std::string::npos) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
        const std::string line = out.substr(at, out.find('\n', at) - at);
        const int shown = int(Figure(line, " shown "));
        const double deepest = Figure(line, " deepest ");
        const int falls = int(Figure(line, " falls "));
        const int respawns = int(Figure(line, " respawns "));
        const int longest = int(Figure(line, " longest "));
        EXPECT_GT(shown, kHold) << "the figure was in a scene for the whole hold\n" << line;
        EXPECT_LE(deepest, kDeepest) << "a fall that did not end\n" << line << "\n" << where;
        EXPECT_LE(longest, kRespawnWithin) << "a fall to death the scene's reset did not end\n" << line << "\n" << where;
        EXPECT_GE(respawns + 1, falls) << line << "\n" << where;
        if (!open)
        {
            EXPECT_EQ(falls, 0) << "the figure got out of a closed scene\n" << line << "\n" << where;
            EXPECT_LE(deepest, kClosedDrop) << "the figure dropped under the floor of a closed scene\n"
                                            << line << "\n" << where;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, DemoDiscFloors, ::testing::ValuesIn(PlayerConfigFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param.substr(0, info.param.size() - 4);
                         });
