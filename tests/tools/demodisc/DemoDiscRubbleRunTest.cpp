// The whole program runs VT01's rubble generator, booted by its own
// configuration file (-ini=VT01.INI), in a child process on a fresh disc.
// The generator throws a rock every half second from a marker high in a
// corner onto the free markers of a group of three, up to three rocks. The
// child prints every piece of the pool each few updates: each rock is seen
// high in the air on its way, lands on a marker of its own and is still
// there, settled, at the end; a capture then shows the rocks' brown on
// the floor. The level's timer then has the generator destroy every rock:
// each is hit through its destructible, whose states play their break
// sound as the rock passes them, and leaves play.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xScreenDump.h"
#include "xSndMgr.h"
#include "zGlobals.h"
#include "zRubbleGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_RUBBLE_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
constexpr int kEndAt = 300; // updates, a retrace each
constexpr int kEvery = 6;
// Past the level's break timer (6.5 s after the scene starts).
constexpr int kCheckAt = 460;

// Drawing starts this many updates before each capture.
constexpr int kShotLead = 8;

// Only the capture at the end of the throws is drawn, from a few updates
// before it.
bool DrawnUpdate(int update)
{
    for (int at : {kEndAt})
    {
        if (update >= at - kShotLead && update <= at)
        {
            return true;
        }
    }
    return false;
}

void RubbleHook(const char* step)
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
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("VT01"))
    {
        return;
    }
    if (sUpdates % kEvery == 0 && sUpdates <= kEndAt)
    {
        u32 n = 0;
        const zRubble* pool = zRubble_internal::Pool(n);
        std::printf("rubble pool %u at update %d\n", n, sUpdates);
        for (u32 i = 0; i < n; i++)
        {
            const zRubble& r = pool[i];
            if (r.active)
            {
                std::printf("piece %u state %d dest %d at %.3f %.3f %.3f\n", i, int(r.flight.motionState),
                            r.destination, r.flight.mPos.x, r.flight.mPos.y - r.flight.modelCenterOffset.y,
                            r.flight.mPos.z);
            }
        }
    }
    if (sUpdates == kEndAt)
    {
        gScreenDump = XSCREENDUMP_NATIVE;
        std::printf("rubble run: captured at update %d\n", sUpdates);
    }
    if (sUpdates == kCheckAt)
    {
        // The break sounds the destructibles' states started (their
        // handles stay until the piece is thrown again).
        u32 n = 0;
        const zRubble* pool = zRubble_internal::Pool(n);
        for (u32 i = 0; i < n; i++)
        {
            const zRubble& r = pool[i];
            u32 sounds = 0;
            for (u32 k = 0; k < r.destruct.nstates; k++)
            {
                sounds += r.destruct.dstates[k].sh_handle_hit_switch != k_XSNDMGR_INVALID_HANDLE ? 1 : 0;
            }
            std::printf("after the break piece %u active %d destructible %u states %u break sounds %u\n", i,
                        int(r.active), r.destruct.asset != nullptr ? 1u : 0u, r.destruct.nstates, sounds);
        }
        std::printf("rubble run: checked at update %d\n", sUpdates);
    }
    std::fflush(stdout);
}

struct Sighting
{
    int state;
    int dest;
    double x, y, z;
};
} // namespace

TEST(DemoDiscRubbleChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "VT01.INI", kCheckAt + 200, RubbleHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscRubble, RocksAreThrownOntoTheMarkersAndStayThere)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscrubble");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscRubbleChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("rubble run: captured"), std::string::npos) << shown;
    ASSERT_NE(out.find("rubble run: checked"), std::string::npos) << shown;

    // Every sighting of every piece, in order.
    std::map<u32, std::vector<Sighting>> seen;
    std::istringstream lines(out);
    std::istringstream after(out);
    for (std::string line; std::getline(lines, line);)
    {
        u32 i = 0;
        Sighting s{};
        if (std::sscanf(line.c_str(), "piece %u state %d dest %d at %lf %lf %lf", &i, &s.state, &s.dest, &s.x, &s.y,
                        &s.z) == 6)
        {
            seen[i].push_back(s);
        }
    }
    // On the far floor (its top at 0.01).
    const double marks[3][3] = {{-2.5, 0.02, 6.0}, {0.0, 0.02, 6.0}, {2.5, 0.02, 6.0}};
    ASSERT_EQ(seen.size(), 3u) << shown;
    bool taken[3] = {false, false, false};
    for (const auto& [piece, list] : seen)
    {
        ASSERT_GE(list.size(), 4u) << "piece " << piece;
        // Thrown: high in the air on its way.
        double top = -1e9;
        for (const Sighting& s : list)
        {
            top = std::max(top, s.y);
        }
        EXPECT_GT(top, 2.0) << "piece " << piece;
        // On its own marker, settled, at the end and for its last sightings.
        const Sighting& last = list.back();
        ASSERT_GE(last.dest, 0);
        ASSERT_LT(last.dest, 3);
        EXPECT_FALSE(taken[last.dest]) << "two pieces on one marker";
        taken[last.dest] = true;
        EXPECT_EQ(last.state, int(zRubbleFlight::MS_SETTLED)) << "piece " << piece;
        for (size_t k = list.size() - 3; k < list.size(); k++)
        {
            EXPECT_NEAR(list[k].x, marks[last.dest][0], 0.01) << "piece " << piece;
            EXPECT_NEAR(list[k].y, marks[last.dest][1], 0.01) << "piece " << piece;
            EXPECT_NEAR(list[k].z, marks[last.dest][2], 0.01) << "piece " << piece;
        }
    }

    // After the break every rock has left play, each through its
    // destructible, every state of which played the break sound.
    u32 broken = 0;
    for (std::string line; std::getline(after, line);)
    {
        u32 i = 0, withDestructible = 0, states = 0, sounds = 0;
        int active = 0;
        if (std::sscanf(line.c_str(), "after the break piece %u active %d destructible %u states %u break sounds %u",
                        &i, &active, &withDestructible, &states, &sounds) == 5 &&
            seen.count(i) != 0)
        {
            EXPECT_EQ(active, 0) << "piece " << i;
            EXPECT_EQ(withDestructible, 1u) << "piece " << i;
            EXPECT_GE(states, 1u) << "piece " << i;
            EXPECT_EQ(sounds, states) << "piece " << i;
            broken++;
        }
    }
    EXPECT_EQ(broken, 3u) << shown;

    // The rocks' brown on the floor.
    DemoCapture shot;
    ASSERT_TRUE(shot.Load(disc / DemoDumpName(0))) << shown;
    u32 brown = 0;
    for (u32 y = 0; y < shot.height; y++)
    {
        for (u32 x = 0; x < shot.width; x++)
        {
            const unsigned p = shot.Pixel(x, y);
            const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            // Brown, not the figure's orange (255, 140, 0).
            if (r > 100 && r <= 215 && g > r / 2 && g < r - 25 && b < g - 25)
            {
                brown++;
            }
        }
    }
    std::printf("brown pixels %u\n", brown);
    EXPECT_GT(brown, 60u);
    if (!::testing::Test::HasFailure())
    {
        std::error_code ec;
        std::filesystem::remove_all(disc, ec);
    }
    else
    {
        std::printf("captures kept in %s\n", disc.c_str());
    }
}

// A visit that ends: the rocks are thrown, the figure walks out of VT01
// through its door back to DE01 and stays there a while, and the run quits.
// Whatever the pieces held of VT01 went with it: neither DE01's start nor
// the end of the run frees a model instance of theirs a second time.
namespace
{
const char* const kVisitChildEnv = "DEMODISC_RUBBLE_VISIT_CHILD";
u32 sVisitScene = 0;

// Rocks from half a second on; after the level's break timer the figure
// walks screen-left and a little ahead into the door at (9.4, -6), and
// stays in DE01 a while. DEMODISC_RUBBLE_VISIT_INPUT (with the child's
// variable set) names another input script (a draft of a walk).
const char* const kVisitWalk = R"(0 pad0 err=0 btn= stick=0,0 sub=0,0 trig=0,0 ab=0,0
520 pad0 stick=-100,60
820 pad0 stick=0,0
1100 quit
)";

void VisitHook(const char* step)
{
    DemoDraw(false);
    if (std::strcmp(step, "zSceneUpdate") == 0 && globals.sceneCur != nullptr)
    {
        DemoPrintSceneChange("visit", sVisitScene);
    }
}
} // namespace

TEST(DemoDiscRubbleVisitChild, Run)
{
    CHILD_RUN_FOLDER(folder, kVisitChildEnv);
    // The pad is in from the first retrace, as a player's is.
    ASSERT_TRUE(ProgramDiscWriteIni(folder, "VT01.INI"));
    std::ofstream(std::filesystem::path(folder) / "input.txt") << kVisitWalk;
    if (const char* trial = std::getenv("DEMODISC_RUBBLE_VISIT_INPUT"))
    {
        std::filesystem::copy_file(trial, std::filesystem::path(folder) / "input.txt",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    HostSettings s;
    s.discRoot = folder;
    s.hostRoot = folder;
    s.arenaMB = 48;
    s.inputScript = (std::filesystem::path(folder) / "input.txt").string();
    StartProgramHost(s);
    ProgramDiscRunIni("VT01.INI", VisitHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscRubble, AVisitToVT01AndBackFreesNothingTwice)
{
    SKIP_UNLESS_PARENT_RUN(kVisitChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscrubblevisit");
    ASSERT_FALSE(disc.empty());
    const std::string out = RunTestChild(kVisitChildEnv, disc.string(), "DemoDiscRubbleVisitChild.Run");
    const std::string shown = out.size() > 4000 ? out.substr(out.size() - 4000) : out;
    EXPECT_NE(out.find("\nexit 0"), std::string::npos) << shown;
    const size_t vt = out.find("visit scene VT01");
    ASSERT_NE(vt, std::string::npos) << shown;
    EXPECT_NE(out.find("visit scene DE01", vt), std::string::npos) << "the figure never got back to DE01\n" << shown;
    std::istringstream in(out);
    std::string line, twice;
    while (std::getline(in, line))
    {
        if (line.find("Duplicate Free") != std::string::npos)
        {
            twice += line + "\n";
        }
    }
    EXPECT_EQ(twice, "");
    if (!::testing::Test::HasFailure())
    {
        std::error_code ec;
        std::filesystem::remove_all(disc, ec);
    }
}
