// The whole branch program plays RM01's NPCs: RM01 booted by its own
// configuration file (-ini=RM01.INI) in a child process on a fresh disc,
// seen from the scene's camera marker beside the hall, with no input. The
// instant-kill NPC (a magenta figure) patrols its four-point loop; its
// third point lies behind an NPC wall, which stops it short of the point
// (within the point's zone, so it goes on round the loop), and it never
// gets past the wall line. A scene reset of the NPCs puts it back at its
// start. The alarmer (a yellow figure in the far corner) stands where it
// was placed, before the reset and after. The start-up of the branch
// program reads the memory-reserve file and prints no start-up load
// statistics.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zGlobals.h"
#include "zICompNPCEntity.h"
#include "zNPCBase.h"
#include "zNPCManager.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_REMOTE_NPC_CHILD";

// Scene updates (one a retrace).
constexpr int kResetAt = 660;
const int kShots[] = {48, 80, 160, kResetAt - 2, kResetAt + 1};
constexpr size_t kNumShots = sizeof(kShots) / sizeof(kShots[0]);
constexpr int kEnd = kResetAt + 4;

// RM01's loop and wall (the sources' numbers).
constexpr double kStartX = -4.0, kStartZ = 1.5;
constexpr double kWallX = -8.5;
const double kLoop[4][2] = {{-4.0, 1.5}, {-4.0, 6.5}, {-9.2, 4.0}, {-6.5, 0.0}};
constexpr double kZone = 2.0;

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;
bool sReadReserve = false;
bool sLoadStats = false;

zNPCBase* NPC(eNPCType type)
{
    zNPCBase* n = gNPCManager ? gNPCManager->GetNPC(type, 0) : nullptr;
    return n && n->isActivated() && n->GetEntityComponent() ? n : nullptr;
}

void Print(const char* what, zNPCBase* npc)
{
    if (npc == nullptr)
    {
        std::printf("%s at %d none\n", what, sUpdates);
        return;
    }
    const xVec3& p = npc->GetEntityComponent()->GetPosition();
    std::printf("%s at %d pos %.3f %.3f %.3f screen %.4f %.4f\n", what, sUpdates, double(p.x), double(p.y), double(p.z),
                DemoScreenCoord(p, true), DemoScreenCoord(p, false));
}

void StepHook(const char* step)
{
    if (std::strcmp(step, "zMainReadMemReserveINI") == 0)
    {
        sReadReserve = true;
    }
    if (std::strcmp(step, "xDebugReportLoadStats") == 0)
    {
        sLoadStats = true;
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("RM01"))
    {
        return;
    }
    DemoSceneHoldMarkerView();
    if (sUpdates == 1)
    {
        std::printf("startup reserve %d stats %d\n", sReadReserve ? 1 : 0, sLoadStats ? 1 : 0);
    }
    if (sUpdates == kResetAt)
    {
        zNPCManagerSceneReset();
    }
    Print("killer", NPC(eNPCType_InstaKill));
    bool shot = false;
    for (int s : kShots)
    {
        shot = shot || sUpdates == s;
    }
    if (shot)
    {
        std::printf("capture %d at update %d\n", sShots++, sUpdates);
        Print("shot killer", NPC(eNPCType_InstaKill));
        Print("shot alarmer", NPC(eNPCType_Alarmer));
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    if (sUpdates == kEnd)
    {
        std::printf("reached update %d\n", sUpdates);
    }
    std::fflush(stdout);
}

struct Place
{
    int at = -1;
    double x = 0, y = 0, z = 0, sx = 0, sy = 0;
};

std::vector<Place> Places(const std::string& out, const char* what)
{
    std::vector<Place> v;
    std::istringstream in(out);
    std::string line;
    const std::string fmt = std::string(what) + " at %d pos %lf %lf %lf screen %lf %lf";
    while (std::getline(in, line))
    {
        Place p;
        if (std::sscanf(line.c_str(), fmt.c_str(), &p.at, &p.x, &p.y, &p.z, &p.sx, &p.sy) == 6)
        {
            v.push_back(p);
        }
    }
    return v;
}

// One hue's pixels over a capture (the HUD's corners left out): count and
// centre, in fractions of the picture.
struct Hue
{
    u32 count = 0;
    double cx = 0.0, cy = 0.0;
};
template <class F>
Hue Find(const DemoCapture& c, F is)
{
    Hue h;
    double sx = 0.0, sy = 0.0;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            if (!DemoHudCorner(c, x, y) && is(int(p >> 16), int(p >> 8 & 0xFF), int(p & 0xFF)))
            {
                h.count++;
                sx += double(x) / c.width;
                sy += double(y) / c.height;
            }
        }
    }
    if (h.count)
    {
        h.cx = sx / h.count;
        h.cy = sy / h.count;
    }
    return h;
}
bool Magenta(int r, int g, int b)
{
    return r > 150 && b > 130 && g < 80;
}
bool Yellow(int r, int g, int b)
{
    return r > 140 && g > 130 && b < 60 && g > r - 50;
}

} // namespace

TEST(DemoDiscRemoteNPCChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "RM01.INI", 2 * kEnd + 200, StepHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscRemoteNPC, TheKillerWalksItsLoopShortOfTheWallAndAResetPutsItBack)
{
    if (std::getenv(kChildEnv))
    {
        GTEST_SKIP();
    }
    std::filesystem::path disc;
    const DemoPrinted p{DemoRunModeChild(kChildEnv, "demodiscremotenpc", "run", "DemoDiscRemoteNPCChild.*", disc)};
    ASSERT_TRUE(p.Has("reached update")) << p.Where("killer ");

    // The branch start-up: the reserve map read, no load statistics.
    EXPECT_TRUE(p.Has("startup reserve 1 stats 0")) << p.Where("startup");
    EXPECT_FALSE(p.Has("startup time so far")) << p.Where("startup");

    const std::vector<Place> path = Places(p.out, "killer");
    ASSERT_GT(path.size(), size_t(kResetAt - 10)) << p.Where("killer ");
    // Before the reset: round the loop, every point's zone reached in turn
    // (at least twice round), never past the wall line, and pressed up to it.
    int next = 1, reached = 0, held = 0;
    double westmost = 1e9;
    for (const Place& at : path)
    {
        if (at.at >= kResetAt)
        {
            break;
        }
        westmost = std::min(westmost, at.x);
        // Held at the wall: its step west taken back.
        held += at.x < kWallX + 0.6 ? 1 : 0;
        const double dx = at.x - kLoop[next][0], dz = at.z - kLoop[next][1];
        if (std::hypot(dx, dz) < kZone)
        {
            reached++;
            next = (next + 1) % 4;
        }
    }
    std::printf("killer reached %d points, westmost x %.3f, %d updates at the wall\n", reached, westmost, held);
    EXPECT_GE(reached, 8) << p.Where("killer ");
    EXPECT_GT(westmost, kWallX) << p.Where("killer ");
    EXPECT_LT(westmost, kWallX + 1.0) << p.Where("killer ");
    EXPECT_GE(held, 6) << p.Where("killer ");

    // The reset takes it out and puts it back at its start, from where it
    // sets off again.
    const Place* back = nullptr;
    for (const Place& at : path)
    {
        if (at.at > kResetAt && !back)
        {
            back = &at;
        }
    }
    ASSERT_TRUE(back) << p.Where("reset");
    EXPECT_NEAR(kStartX, back->x, 0.01) << p.Where("reset");
    EXPECT_NEAR(kStartZ, back->z, 0.01) << p.Where("reset");

    // Its pixels travel with it: each capture's magenta lies where the
    // child saw the killer, and moves from capture to capture.
    const std::vector<Place> shots = Places(p.out, "shot killer");
    const std::vector<Place> alarmer = Places(p.out, "shot alarmer");
    ASSERT_EQ(kNumShots, shots.size()) << p.Where("shot");
    ASSERT_EQ(kNumShots, alarmer.size()) << p.Where("shot");
    Hue k[kNumShots], y[kNumShots];
    for (size_t i = 0; i < kNumShots; i++)
    {
        DemoCapture c;
        ASSERT_TRUE(c.Load(disc / DemoDumpName(i))) << p.Where("shot");
        k[i] = Find(c, Magenta);
        y[i] = Find(c, Yellow);
        std::printf("capture %zu killer %u at %.3f,%.3f (seen at %.3f,%.3f) alarmer %u at %.3f,%.3f\n", i, k[i].count,
                    k[i].cx, k[i].cy, shots[i].sx, shots[i].sy, y[i].count, y[i].cx, y[i].cy);
        EXPECT_GT(k[i].count, 50u) << i;
        EXPECT_GT(y[i].count, 50u) << i;
        // Its pixels lie where the child saw it (after the reset: at its
        // start).
        EXPECT_NEAR(shots[i].sx, k[i].cx, 0.03) << i;
        // The alarmer stands where it was put, before the reset and after.
        EXPECT_NEAR(-8.0, alarmer[i].x, 0.05) << i;
        EXPECT_NEAR(-8.0, alarmer[i].z, 0.05) << i;
        EXPECT_NEAR(y[0].cx, y[i].cx, 0.01) << i;
    }
    for (size_t i = 1; i < 3; i++)
    {
        EXPECT_GT(std::hypot(k[i].cx - k[i - 1].cx, k[i].cy - k[i - 1].cy), 0.03) << i;
    }
    std::error_code ec;
    if (!::testing::Test::HasFailure())
    {
        std::filesystem::remove_all(disc, ec);
    }
    else
    {
        std::printf("captures kept in %s\n", disc.c_str());
    }
}
