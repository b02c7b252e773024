// The whole program boots SW01, the swarms test scene (-ini=SW01.INI), in a
// child process on a fresh disc and looks down on it through the scene's
// camera marker. The figure is put first far from the owl swarm, then
// within 10 units of it. The captures show the owls' cyan spread round
// their home while he is far and gathered round him once he is near (the
// swarm blocks him), the instant-kill NPC's magenta moving along its loop
// between two captures, the bugs' yellow beside the crate; the child's log
// tells the owl swarm's state and that the instant-kill NPC's perception
// reads its own parameter asset.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zCompPerception.h"
#include "zGlobals.h"
#include "zNPCManager.h"
#include "zNPCSwarm.h"
#include "zPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_SWARM_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

// Where the figure is held from each update on.
struct Stage
{
    int from;
    xVec3 player;
};
const Stage kStages[] = {
    {1, {12.0f, 0.0f, -14.0f}}, // about 30 units from the owls' home (-8, 2, 8)
    {100, {-8.0f, 0.0f, 3.0f}}, // 5 units from it, inside the owls' fence
};
// The captures: two while the figure is far (the killer between them),
// one after the owls have had five seconds to close in.
const int kShots[] = {80, 95, 250};
constexpr int kEnd = 255;

const xVec3 kOwlHome{-8.0f, 2.0f, 8.0f};
const xVec3 kBugHome{9.0f, 0.3f, -8.0f};

void Print(const char* what, const xVec3& p)
{
    std::printf(" %s %.4f %.4f", what, DemoScreenCoord(p, true), DemoScreenCoord(p, false));
}

// Drawing starts this many updates before each capture.
constexpr int kShotLead = 8;

void SwarmHook(const char* step)
{
    if (sUpdates == 0)
    {
        DemoDraw(false);
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    DemoDraw(DemoNearShot(sUpdates, kShots, kShotLead));
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("SW01"))
    {
        return;
    }
    DemoSceneHoldMarkerView();
    zPlayer* player = DemoPlayer();
    if (player == nullptr)
    {
        return;
    }
    const xVec3* at = nullptr;
    for (const Stage& s : kStages)
    {
        if (sUpdates >= s.from)
        {
            at = &s.player;
        }
    }
    // Held there every update, so that it neither falls nor walks.
    if (at != nullptr)
    {
        player->LoadCheckPointB(*at, 0.0f);
    }
    for (int shot : kShots)
    {
        if (sUpdates != shot)
        {
            continue;
        }
        zNPCBase* owls = gNPCManager ? gNPCManager->GetNPC(eNPCType_Swarm_Owl, 0) : nullptr;
        zNPCBase* killer = gNPCManager ? gNPCManager->GetNPC(eNPCType_InstaKill, 0) : nullptr;
        const auto* logic =
            owls && owls->isActivated()
                ? static_cast<const zCompLogicSwarm*>(static_cast<const zICompLogic*>(owls->GetLogicComponent()))
                : nullptr;
        const auto* senses = killer && killer->isActivated()
                                 ? static_cast<const zCompPerception*>(killer->GetPerceptionComponent())
                                 : nullptr;
        const bool ownAsset =
            senses && senses->Params() && senses->Params()->head.base.id == xStrHash("SW01 KILLER SENSES");
        std::printf("shot %d owls %d state %d senses %d", sShots++, owls ? owls->GetNumberOfChildren() : -1,
                    logic ? logic->GetCurrentStateEnum() : -9, ownAsset ? 1 : 0);
        Print("player", *at);
        Print("home", kOwlHome);
        Print("bugs", kBugHome);
        if (killer && killer->GetEntityComponent())
        {
            Print("killer", killer->GetEntityComponent()->GetPosition());
        }
        std::printf("\n");
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    std::fflush(stdout);
}

// One hue's pixels over a capture (the HUD's corners left out) and their
// centre and spread, in fractions of the picture.
struct Hue
{
    u32 count = 0;
    double cx = 0.0, cy = 0.0;
    double spread = 0.0; // mean distance from (px, py), as a fraction of the width
};
template <class F>
Hue Find(const DemoCapture& c, F is, double px = 0.0, double py = 0.0)
{
    Hue h;
    double sx = 0.0, sy = 0.0, sd = 0.0;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            if (DemoHudCorner(c, x, y))
            {
                continue;
            }
            const unsigned p = c.Pixel(x, y);
            if (is(int(p >> 16), int(p >> 8 & 0xFF), int(p & 0xFF)))
            {
                const double fx = double(x) / c.width, fy = double(y) / c.height;
                h.count++;
                sx += fx;
                sy += fy;
                sd += std::hypot(fx - px, (fy - py) * c.height / c.width);
            }
        }
    }
    if (h.count != 0)
    {
        h.cx = sx / h.count;
        h.cy = sy / h.count;
        h.spread = sd / h.count;
    }
    return h;
}

bool Cyan(int r, int g, int b)
{
    return b > 120 && g > 110 && r < 60;
}
// The killer's magenta; the clear colour's dark purple round the floor is
// none of it.
bool Magenta(int r, int g, int b)
{
    return r > 180 && b > 150 && g < 80;
}
bool Yellow(int r, int g, int b)
{
    return r > 120 && g > 120 && b < 50;
}

// The screen coordinates the child printed after `what` on shot `shot`'s line.
bool Coord(const std::string& out, int shot, const char* what, double& x, double& y)
{
    const size_t line = out.find("shot " + std::to_string(shot) + " owls ");
    if (line == std::string::npos)
    {
        return false;
    }
    const size_t end = out.find('\n', line);
    const size_t at = out.find(std::string(" ") + what + " ", line + 1);
    if (at == std::string::npos || at > end)
    {
        return false;
    }
    return std::sscanf(out.c_str() + at + std::strlen(what) + 2, "%lf %lf", &x, &y) == 2;
}
} // namespace

TEST(DemoDiscSwarmChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "SW01.INI", 2 * kEnd + 200, SwarmHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscSwarm, OwlsGatherRoundANearPlayerAndTheKillerWalksItsLoop)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscswarm");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscSwarmChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("shot 2 "), std::string::npos) << shown;
    for (size_t at = out.find("shot "); at != std::string::npos; at = out.find("shot ", at + 1))
    {
        std::printf("%s\n", out.substr(at, out.find('\n', at) - at).c_str());
    }
    // Twelve owls; wandering while the figure is far, blocking once near;
    // the killer's perception reads the level's parameter asset.
    EXPECT_NE(out.find("shot 0 owls 12 state 0 senses 1"), std::string::npos) << shown;
    EXPECT_NE(out.find("shot 2 owls 12 state 1 senses 1"), std::string::npos) << shown;

    DemoCapture shot[3];
    for (size_t i = 0; i < 3; i++)
    {
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(i))) << shown;
    }
    double hx = 0, hy = 0, px = 0, py = 0;
    ASSERT_TRUE(Coord(out, 0, "home", hx, hy)) << shown;
    ASSERT_TRUE(Coord(out, 2, "player", px, py)) << shown;

    // Far: the owls lie spread round their home.
    const Hue far = Find(shot[0], Cyan, hx, hy);
    const Hue farFromPlayer = Find(shot[0], Cyan, px, py);
    // Near: round the figure, nearer it than they were.
    const Hue near = Find(shot[2], Cyan, px, py);
    std::printf("owls far: %u at %.3f,%.3f, %.3f from home, %.3f from the later place; near: %u at %.3f,%.3f, "
                "%.3f from the figure at %.3f,%.3f\n",
                far.count, far.cx, far.cy, far.spread, farFromPlayer.spread, near.count, near.cx, near.cy, near.spread,
                px, py);
    ASSERT_GT(far.count, 100u);
    ASSERT_GT(near.count, 100u);
    EXPECT_LT(std::hypot(far.cx - hx, far.cy - hy), 0.1);
    EXPECT_GT(far.spread, 0.02) << "spread out, not one heap";
    EXPECT_LT(near.spread, 0.7 * farFromPlayer.spread);
    EXPECT_LT(std::hypot(near.cx - px, near.cy - py), 0.08);

    // The killer moves between the first two captures, along its loop,
    // where the child saw it.
    const Hue k0 = Find(shot[0], Magenta);
    const Hue k1 = Find(shot[1], Magenta);
    std::printf("killer %u at %.3f,%.3f then %u at %.3f,%.3f\n", k0.count, k0.cx, k0.cy, k1.count, k1.cx, k1.cy);
    ASSERT_GT(k0.count, 50u);
    ASSERT_GT(k1.count, 50u);
    EXPECT_GT(std::hypot(k1.cx - k0.cx, k1.cy - k0.cy), 0.03);
    double kx = 0, ky = 0;
    ASSERT_TRUE(Coord(out, 1, "killer", kx, ky)) << shown;
    EXPECT_LT(std::hypot(k1.cx - kx, k1.cy - ky), 0.03);

    // The bugs are there, round their home.
    double bx = 0, by = 0;
    ASSERT_TRUE(Coord(out, 0, "bugs", bx, by)) << shown;
    const Hue bugs = Find(shot[0], Yellow);
    std::printf("bugs %u at %.3f,%.3f, home at %.3f,%.3f\n", bugs.count, bugs.cx, bugs.cy, bx, by);
    EXPECT_GT(bugs.count, 10u);
    EXPECT_LT(std::hypot(bugs.cx - bx, bugs.cy - by), 0.15);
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
