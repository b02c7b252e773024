// The whole program rides the ball-riding player down DE04's raft track:
// DE04 booted by its own configuration file (-ini=DE04.INI, which maps the
// scene to the PLYB player package) in a child process on a fresh disc,
// seen from the scene's camera marker behind the track's top. The track's
// texture V falls along -z, so the flow carries the rider away from the
// camera: its pixels (the generated yellow figure) climb the picture
// between captures, further per capture over the fast stretch; the pad
// steers it left and then right of the track's middle.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xScreenDump.h"
#include "zGlobals.h"
#include "zMibBallPlayer.h"
#include "zMibBallPlayerDrive.h"
#include "zPlayer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_RAFT_CHILD";

// Scene updates (a retrace each). A capture every twelve updates from
// the start; the pad steers left, then right, then lets go.
constexpr int kPadAt = 20;
constexpr int kStartAt = 40;
constexpr int kFirstShot = 44;
constexpr int kShotEvery = 12;
constexpr int kShotCount = 12;
constexpr int kLeftAt = 60;
constexpr int kRightAt = 76;
constexpr int kReleaseAt = 100;

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

void Report(const char* what, zPlayer* player)
{
    const xVec3 pos = player->frame != nullptr ? player->frame->mat.pos : xVec3{};
    const auto* d = static_cast<const zMibBallPlayerDrive*>(player->actionManager.GetAction(0));
    std::printf("%s at %d figure %.3f %.3f %.3f brain %d | dir %.2f %.2f fast %d tracks %d speed %.2f\n", what,
                sUpdates, double(pos.x), double(pos.y), double(pos.z), player->brain_id,
                double(d != nullptr ? d->slideTrackDir.x : 0.0f), double(d != nullptr ? d->slideTrackDir.z : 0.0f),
                d != nullptr ? int(d->slideFastTrack) : -1, d != nullptr ? d->numTracks : -1,
                double(d != nullptr ? d->currSpeed : 0.0f));
}

bool IsShot(int u)
{
    return u >= kFirstShot && (u - kFirstShot) % kShotEvery == 0 && (u - kFirstShot) / kShotEvery < kShotCount;
}

void StepHook(const char* step)
{
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("DE04"))
    {
        return;
    }
    DemoSceneHoldMarkerView();
    if (sUpdates == 1)
    {
        DemoInputScript s;
        s.At(kLeftAt, "pad0 stick=-100,0").At(kRightAt, "pad0 stick=100,0").At(kReleaseAt, "pad0 stick=0,0");
        s.Set("raft run");
    }
    zPlayer* player = DemoPlayer();
    if (player == nullptr)
    {
        return;
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(player);
    }
    if (sUpdates < kStartAt)
    {
        // Held at the top until the run starts.
        static_cast<zMibBallPlayer*>(player)->isOn = 0;
    }
    else if (sUpdates == kStartAt)
    {
        // Pushed off at the track's speed, as a rider coming down from above
        // would arrive.
        static_cast<zMibBallPlayer*>(player)->isOn = 1;
        auto* d = static_cast<zMibBallPlayerDrive*>(player->actionManager.GetAction(0));
        d->velocity = d->oldVelocity = xVec3{0.0f, 0.0f, -11.0f};
    }
    if (sUpdates > kPadAt)
    {
        Report("trace", player);
    }
    if (IsShot(sUpdates))
    {
        Report("shot", player);
        std::printf("capture %d at update %d\n", sShots++, sUpdates);
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    std::fflush(stdout);
}

bool Yellow(int r, int g, int b)
{
    return r > b + 80 && g > b + 60;
}
struct Blob
{
    u32 count = 0;
    double x = -1.0, y = -1.0;
};
Blob Measure(const DemoCapture& c)
{
    Blob o;
    double sx = 0.0, sy = 0.0;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            if (Yellow(int(p >> 16), int(p >> 8 & 0xFF), int(p & 0xFF)))
            {
                o.count++;
                sx += x;
                sy += y;
            }
        }
    }
    if (o.count > 0)
    {
        o.x = sx / o.count;
        o.y = sy / o.count;
    }
    return o;
}
} // namespace

TEST(DemoDiscRaftChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "DE04.INI", kFirstShot + kShotEvery * kShotCount + 200, StepHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscRaft, TheRiderMovesDownTheTrackFasterOverTheFastStretchAndSteersBothWays)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscraft");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscRaftChild.*");
    const size_t first = out.find("trace at");
    const std::string shown = first != std::string::npos ? out.substr(first, 9000) : out.substr(0, 6000);
    ASSERT_NE(out.find("capture 11 at update"), std::string::npos) << shown;
    EXPECT_NE(out.find("brain 17"), std::string::npos) << shown;

    Blob b[kShotCount];
    for (int i = 0; i < kShotCount; i++)
    {
        DemoCapture c;
        ASSERT_TRUE(c.Load(disc / DemoDumpName(size_t(i)))) << shown;
        b[i] = Measure(c);
        std::printf("capture %d: %u yellow pixels at %.1f, %.1f\n", i, b[i].count, b[i].x, b[i].y);
        EXPECT_GT(b[i].count, 20u) << i << shown;
    }
    // Down the track, away from the camera: up the picture at every capture.
    for (int i = 1; i < kShotCount; i++)
    {
        EXPECT_LT(b[i].y, b[i - 1].y) << i << shown;
    }

    // The trace: per update along -z, the fast stretch against the rest;
    // the figure's x at the end of each steering phase.
    struct Row
    {
        int at;
        double x, z;
        int fast;
    };
    std::vector<Row> rows;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
    {
        Row r{};
        double y = 0.0, dx = 0.0, dz = 0.0;
        int brain = 0, tracks = 0;
        double speed = 0.0;
        if (std::sscanf(line.c_str(),
                        "trace at %d figure %lf %lf %lf brain %d | dir %lf %lf fast %d tracks %d speed %lf", &r.at,
                        &r.x, &y, &r.z, &brain, &dx, &dz, &r.fast, &tracks, &speed) == 10)
        {
            if (!rows.empty() && r.at <= rows.back().at)
            {
                break; // the output shown again
            }
            rows.push_back(r);
        }
    }
    double slow = 0.0, fast = 0.0;
    int nSlow = 0, nFast = 0;
    double xLeft = 0.0, xRight = 0.0;
    bool walled = false;
    for (size_t i = 1; i < rows.size(); i++)
    {
        walled = walled || rows[i].z < -15.0;
        const double step = rows[i - 1].z - rows[i].z;
        // (The fast stretch ends at the hall's far wall, z -20; the rider
        // thrown back from it, up the track, counts in neither.)
        if (rows[i].at > kStartAt + 20 && rows[i].fast == 1 && rows[i - 1].fast == 1 && !walled)
        {
            fast += step;
            nFast++;
        }
        else if (rows[i].at > kStartAt + 20 && rows[i].fast == 0 && rows[i - 1].fast == 0 && rows[i].z > 4.5 && !walled)
        {
            slow += step;
            nSlow++;
        }
        // The turn shows a few updates after each press.
        if (rows[i].at == kRightAt + 4)
        {
            xLeft = rows[i].x;
        }
        if (rows[i].at == kReleaseAt + 16)
        {
            xRight = rows[i].x;
        }
    }
    ASSERT_GT(nSlow, 3) << shown;
    ASSERT_GT(nFast, 3) << shown;
    std::printf("per update: %.3f on the track, %.3f on the fast stretch; x %.2f then %.2f\n", slow / nSlow,
                fast / nFast, xLeft, xRight);
    EXPECT_GT(slow / nSlow, 0.025) << shown;
    EXPECT_GT(fast / nFast, 1.2 * slow / nSlow) << shown;
    EXPECT_GT(std::abs(xLeft), 0.3) << shown;
    EXPECT_LT(xLeft * xRight, 0.0) << shown;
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
