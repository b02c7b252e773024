// Floors that hold. Every configuration file of the demo disc that boots
// straight into a scene with a player is played from its start four times,
// the pad holding the stick one way (ahead, right, back, left) for a
// minute of play. One child process walks the four in turn: after each
// minute the scene is put back as a lost chance puts it (the figure
// where and as it started, the camera behind it), and the next walk
// begins as the first did. A walk that ends in another scene (through a door) ends its child,
// and a fresh one walks the directions left. All along, the figure
// keeps to the floors it walks on, or a fall ends as a fall out of the
// level does: once the figure is FALL_DISTANCE_LIMIT below its last floor
// it falls to death, and the scene's lose script puts it back on a floor
// soon after. Scenes whose walkable areas are closed by walls never let the
// figure drop far below its floor at all; the few scenes with a way out of
// the level on purpose (a pit, the gap under a tightrope) are named below.
// A second test walks into each such opening the four directions miss and
// checks that the fall through it ends on a floor again.
//
// The run only follows the game's state, so it draws nothing: a minute of
// play takes a few seconds.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xString.h"
#include "xutil.h"
#include "zCamera.h"
#include "zSceneReset.h"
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

// Walks into a way out of the level that holding one direction misses:
// the stick's moves (updates counted from the start of the walk, as the
// hold's are) and the floor cell the figure falls through.
struct IntoAnOpening
{
    const char* name;
    const char* ini;
    std::vector<std::pair<int, const char*>> moves;
    double x0, x1, z0, z1;
};
const IntoAnOpening kIntoOpenings[] = {
    // From the start, screen-left with a touch of forward, round the short
    // walls beside the start to the room's back corner; the stick let go
    // at the pit's edge, so the figure drops in without catching its rim.
    {"DE01pit", "MIBS.INI", {{kLead, "stick=-100,5"}, {kLead + 90, "stick=0,0"}}, 4.0, 6.0, -6.0, -4.0},
};
// The walk's name in the test's name and messages.
[[maybe_unused]] void PrintTo(const IntoAnOpening& o, std::ostream* os)
{
    *os << o.name;
}
// From the start of such a walk until the figure stands on a floor again:
// the drop of FALL_DISTANCE_LIMIT at the fall's top speed (a little under
// a third of a unit an update) takes about 330 updates.
constexpr int kOpeningBackWithin = 600;

const IntoAnOpening* Opening(const std::string& name)
{
    for (const IntoAnOpening& o : kIntoOpenings)
    {
        if (name == o.name)
        {
            return &o;
        }
    }
    return nullptr;
}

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

// The directions the child walks, in turn, and the one it walks now.
std::vector<std::string> sHolds;
size_t sHold = 0;
// The first walk has begun.
bool sBegun = false;
// A walk has ended and the next begins at the next update.
bool sNext = false;
// Where and how the figure started, and the scene it started in.
bool sStartKept = false;
xVec3 sStart{};
f32 sStartYaw = 0.0f;
u32 sStartScene = 0;

bool Dead(s32 action)
{
    return action == kDefeated || action == kFallToDeath;
}

void Report(const char* why)
{
    const Walk& w = sWalk;
    std::printf("floors: %s %s updates %d shown %d deepest %.2f falls %d respawns %d longest %d scenes", why,
                w.hold.c_str(), w.updates, w.shown, w.deepest, w.falls, w.respawns, w.longestBack);
    for (const std::string& s : w.scenes)
    {
        std::printf(" %s", s.c_str());
    }
    std::printf("\n");
    std::fflush(stdout);
}

// Starts the walk sHolds[sHold]: the stick at rest for kLead updates,
// then held its way.
void BeginWalk()
{
    sWalk = Walk{};
    sWalk.hold = sHolds[sHold];
    DemoInputScript script("pad0 err=0 stick=0,0 sub=0,0");
    if (const IntoAnOpening* o = Opening(sWalk.hold))
    {
        for (const auto& [at, move] : o->moves)
        {
            script.At(at, (std::string("pad0 ") + move).c_str());
        }
    }
    else
    {
        script.At(kLead, ("pad0 " + kSticks.at(sWalk.hold)).c_str());
    }
    script.Set("floors run");
}

// Puts the scene back as a lost chance does (its objects, the figure at
// its check point with its own state of motion reset, the camera behind
// it) and the figure where and as it started, should a check point on the
// way have moved it.
void PutBackAtTheStart(zPlayer* player)
{
    zSceneReset();
    const xVec3& p = player->frame->mat.pos;
    const f32 yaw = std::atan2(player->frame->mat.at.x, player->frame->mat.at.z);
    if (p.x != sStart.x || p.y != sStart.y || p.z != sStart.z || yaw != sStartYaw)
    {
        player->LoadCheckPointB(sStart, sStartYaw);
        zCamReset(true);
    }
}

// A walk's minute is over: the next one follows in this run, unless the
// walk ended in another scene or was the last.
void EndWalk()
{
    Report("held");
    if (++sHold == sHolds.size())
    {
        std::_Exit(0);
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != sStartScene)
    {
        std::printf("floors: the walk ended in another scene\n");
        std::fflush(stdout);
        std::_Exit(0);
    }
    // The stick at rest until the next walk begins.
    DemoInputScript("pad0 err=0 stick=0,0 sub=0,0").Set("floors run");
    sNext = true;
}

void StepHook(const char* step)
{
    DemoDraw(false);
    if (std::strcmp(step, "zSceneUpdate") != 0)
    {
        return;
    }
    zPlayer* player = DemoPlayer();
    if (sNext)
    {
        if (player == nullptr || player->frame == nullptr)
        {
            return;
        }
        sNext = false;
        PutBackAtTheStart(player);
        BeginWalk();
        player = DemoPlayer();
    }
    if (!sBegun)
    {
        sBegun = true;
        BeginWalk();
    }
    Walk& w = sWalk;
    ++w.updates;
    if (player != nullptr && player->frame != nullptr && globals.sceneCur != nullptr)
    {
        if (!sStartKept)
        {
            // Where the scene's set-up put the figure: each walk starts here.
            sStartKept = true;
            sStart = player->frame->mat.pos;
            sStartYaw = std::atan2(player->frame->mat.at.x, player->frame->mat.at.z);
            sStartScene = globals.sceneCur->sceneID;
        }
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
            std::printf("fall %s %d at update %d: %.2f %.2f %.2f, %.2f under the floor at %.2f\n", w.hold.c_str(),
                        action, w.updates, double(p.x), double(p.y), double(p.z), drop, w.floorY);
        }
        else if (w.fallingSince >= 0 && !Dead(action) && player->IsFloorColliding())
        {
            w.respawns++;
            w.longestBack = std::max(w.longestBack, w.updates - w.fallingSince);
            std::printf("back on a floor %s at update %d: %.2f %.2f %.2f\n", w.hold.c_str(), w.updates, double(p.x),
                        double(p.y), double(p.z));
            w.fallingSince = -1;
        }
        if (w.fallingSince >= 0)
        {
            w.longestBack = std::max(w.longestBack, w.updates - w.fallingSince);
        }
        if (w.updates % 60 == 0)
        {
            std::printf("walk %s %d %s %.2f %.2f %.2f floor %d at %.2f action %d\n", w.hold.c_str(), w.updates,
                        xUtil_idtag2string(globals.sceneCur->sceneID, 0), double(p.x), double(p.y), double(p.z),
                        int(player->IsFloorColliding()), w.floorY, int(action));
        }
    }
    if (w.updates == kLead + kHold)
    {
        EndWalk();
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
    CHILD_RUN_FOLDER(value, kChildEnv);
    // "FILE FOLDER DIRECTION..."
    std::istringstream in(value);
    std::string ini, disc, hold;
    in >> ini >> disc;
    while (in >> hold)
    {
        ASSERT_TRUE(kSticks.count(hold) || Opening(hold) != nullptr) << value;
        sHolds.push_back(hold);
    }
    ASSERT_FALSE(sHolds.empty()) << value;
    // Frames: the scene's load comes before the first walk.
    ProgramDiscPlayIni(disc, ini.c_str(), 3000 + unsigned(sHolds.size()) * (kLead + kHold + 1), StepHook);
    Report("ended early");
    FAIL() << "the run ended before the walks did";
}

class DemoDiscFloors : public ::testing::TestWithParam<std::string>
{
};

TEST_P(DemoDiscFloors, HoldingEachDirectionForAMinuteKeepsTheFigureOnAFloorOrBringsItBack)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    if (const auto skip = kNotHere.find(GetParam()); skip != kNotHere.end())
    {
        GTEST_SKIP() << skip->second;
    }
    const std::string ini = GetParam();
    const std::string scene = IniValue(fs::path(demodisc::DataFolder()) / "disc" / ini, "BOOT=");
    const bool open = kOpenOnPurpose.count(scene) != 0;
    // What the children printed, by direction: a child walks the
    // directions no earlier child walked to the end.
    std::map<std::string, std::string> printed;
    std::vector<std::string> left(std::begin(kDirections), std::end(kDirections));
    while (!left.empty())
    {
        std::string buf = "/tmp/demodiscfloors.XXXXXX";
        ASSERT_NE(mkdtemp(buf.data()), nullptr);
        std::string value = ini + " " + buf;
        for (const std::string& d : left)
        {
            value += " " + d;
        }
        const std::string out = RunTestChild(kChildEnv, value, "DemoDiscFloorsChild.Run");
        std::error_code ec;
        fs::remove_all(buf, ec);
        std::vector<std::string> rest;
        for (const std::string& d : left)
        {
            if (out.find("floors: held " + d + " ") != std::string::npos)
            {
                printed[d] = out;
            }
            else
            {
                rest.push_back(d);
            }
        }
        if (rest.size() == left.size())
        {
            // This child walked none of them to the end: its output is the
            // first direction's.
            printed[left.front()] = out;
            break;
        }
        left = rest;
    }
    for (const char* direction : kDirections)
    {
        SCOPED_TRACE(ini + " holding " + direction);
        const std::string& out = printed[direction];
        const size_t at = out.find(std::string("floors: held ") + direction + " ");
        const size_t walk = out.find(std::string("walk ") + direction + " ");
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
        EXPECT_LE(longest, kRespawnWithin) << "a fall to death the scene's reset did not end\n"
                                           << line << "\n"
                                           << where;
        EXPECT_GE(respawns + 1, falls) << line << "\n" << where;
        if (!open)
        {
            EXPECT_EQ(falls, 0) << "the figure got out of a closed scene\n" << line << "\n" << where;
            EXPECT_LE(deepest, kClosedDrop) << "the figure dropped under the floor of a closed scene\n"
                                            << line << "\n"
                                            << where;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, DemoDiscFloors, ::testing::ValuesIn(PlayerConfigFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param.substr(0, info.param.size() - 4);
                         });

class DemoDiscFloorsOpening : public ::testing::TestWithParam<IntoAnOpening>
{
};

TEST_P(DemoDiscFloorsOpening, AWalkIntoAWayOutOfTheLevelFallsToDeathAndEndsOnAFloorAgain)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const IntoAnOpening& o = GetParam();
    std::string buf = "/tmp/demodiscfloors.XXXXXX";
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    const std::string out =
        RunTestChild(kChildEnv, std::string(o.ini) + " " + buf + " " + o.name, "DemoDiscFloorsChild.Run");
    std::error_code ec;
    fs::remove_all(buf, ec);
    const size_t at = out.find(std::string("floors: held ") + o.name + " ");
    ASSERT_NE(at, std::string::npos) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    const std::string line = out.substr(at, out.find('\n', at) - at);
    const size_t walk = out.find(std::string("walk ") + o.name + " ");
    const std::string where = walk != std::string::npos ? out.substr(walk, 12000) : out.substr(0, 4000);
    EXPECT_EQ(int(Figure(line, " falls ")), 1) << "one fall to death, through the opening\n" << line << "\n" << where;
    EXPECT_EQ(int(Figure(line, " respawns ")), 1) << "the fall ended on a floor\n" << line << "\n" << where;
    EXPECT_LE(int(Figure(line, " longest ")), kRespawnWithin) << line << "\n" << where;
    EXPECT_LE(Figure(line, " deepest "), kDeepest) << line << "\n" << where;
    const size_t scenes = line.find(" scenes ");
    ASSERT_NE(scenes, std::string::npos) << line;
    EXPECT_EQ(line.find(' ', scenes + 8), std::string::npos) << "no door took the figure elsewhere\n" << line;

    // Where the fall to death began: straight under the opening's cell.
    const std::string fall = std::string("fall ") + o.name + " ";
    const size_t f = out.find(fall);
    ASSERT_NE(f, std::string::npos) << where;
    double x = 0.0, y = 0.0, z = 0.0;
    int action = 0, update = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + f + fall.size(), "%d at update %d: %lf %lf %lf", &action, &update, &x, &y, &z),
              5)
        << out.substr(f, 200);
    EXPECT_EQ(action, kFallToDeath) << out.substr(f, 200);
    EXPECT_TRUE(x >= o.x0 && x <= o.x1 && z >= o.z0 && z <= o.z1) << "the figure fell through the opening\n"
                                                                  << out.substr(f, 200);

    // Back on a floor soon after the walk began, at the start.
    const std::string back = std::string("back on a floor ") + o.name + " at update ";
    const size_t b = out.find(back);
    ASSERT_NE(b, std::string::npos) << where;
    const int backAt = std::atoi(out.c_str() + b + back.size());
    EXPECT_GT(backAt, update);
    EXPECT_LE(backAt - kLead, kOpeningBackWithin) << out.substr(b, 200) << "\n" << where;
}

INSTANTIATE_TEST_SUITE_P(, DemoDiscFloorsOpening, ::testing::ValuesIn(kIntoOpenings),
                         [](const ::testing::TestParamInfo<IntoAnOpening>& info) {
                             return std::string(info.param.name);
                         });
