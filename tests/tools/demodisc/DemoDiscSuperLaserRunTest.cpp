// The whole program boots SL01 by its own configuration file
// (-ini=SL01.INI) in a child process on a fresh disc. A timer half a second
// in, and another every 10 s, send On to the super laser, which charges and
// then fires its beam from a marker high on the far wall to one on the
// floor beside the figure's start. The captures, taken by the shot's own
// phase: once before it, twice while it targets (the target orb growing
// between them), through its explosion and fade, and once after it and its
// explosion ring have faded. The beam's blue-white lies along the screen
// line between the two markers while it fires and is gone afterwards; the
// orb's white covers more of the picture in the second capture; the event
// log holds the On. Through the explosion the hit glows softly: little of
// the picture is near white, and no bright edge runs straight for long (the
// ring's trails and the figure's damage smoke are sprites, soft at their
// rims, not the squares of sprites drawn without their textures).

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "DemoDiscSoftGlow.h"
#include "HostSettings.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xScreenDump.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zUberLaser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_SUPERLASER_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;
int sGoneAt = -1;
bool sFaded = false;
int sLastState = -1;
int sStateSince = 0; // the update the shot's state began at

const xVec3 kSource{-11.5f, 10.0f, 6.0f};
const xVec3 kTarget{5.0f, 0.05f, -5.0f};

const z::uber_laser* Shot()
{
    if (z::uber_laser::pool == nullptr)
    {
        return nullptr;
    }
    for (const z::uber_laser& o : z::uber_laser::pool->object)
    {
        if (o.IsUsed())
        {
            return &o;
        }
    }
    return nullptr;
}

void Capture(const z::uber_laser* s)
{
    std::printf("capture %d at update %d state %d size %.2f source %.4f,%.4f target %.4f,%.4f\n", sShots++, sUpdates,
                s != nullptr ? int(s->get_state()) : -1, s != nullptr ? s->explosion_size : 0.0f,
                DemoScreenCoord(kSource, true), DemoScreenCoord(kSource, false), DemoScreenCoord(kTarget, true),
                DemoScreenCoord(kTarget, false));
    gScreenDump = XSCREENDUMP_NATIVE;
}

// The capture before the shot, and the last one's delay after it is gone.
constexpr int kBeforeAt = 25;
constexpr int kAfterGone = 150;
// The captures through the explosion: the state and the updates into it.
struct Blast
{
    z::uber_laser::uber_state state;
    int into;
};
constexpr Blast kBlast[] = {{z::uber_laser::EXPLODE, 6},
                            {z::uber_laser::FADE, 6},
                            {z::uber_laser::FADE, 18},
                            {z::uber_laser::FADE, 30},
                            {z::uber_laser::FADE, 42}};
constexpr int kBlastCount = int(sizeof(kBlast) / sizeof(kBlast[0]));
constexpr int kFirstBlast = 3; // the capture number of the first
constexpr int kAfter = kFirstBlast + kBlastCount;
// Updates drawn before a capture at a known update.
constexpr int kDrawLead = 8;

void LaserHook(const char* step)
{
    static bool started = false;
    if (!started)
    {
        started = true;
        DemoDraw(false); // only around the captures
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("SL01"))
    {
        return;
    }
    g_dbdisp_stdlog = 1;
    const z::uber_laser* s = Shot();
    const int state = s != nullptr ? int(s->get_state()) : -1;
    if (state != sLastState)
    {
        sLastState = state;
        sStateSince = sUpdates;
    }
    const int blast = sShots - kFirstBlast;
    if (blast >= 0 && blast < kBlastCount && state == int(kBlast[blast].state) &&
        sUpdates - sStateSince == kBlast[blast].into)
    {
        Capture(s);
    }
    if (sUpdates == kBeforeAt)
    {
        Capture(s); // before the first shot
    }
    if (s != nullptr && s->get_state() == z::uber_laser::TARGET)
    {
        if (sShots == 1 && s->explosion_size > 0.3f)
        {
            Capture(s);
        }
        else if (sShots == 2 && s->explosion_size >= 3.9f)
        {
            Capture(s);
        }
    }
    if (s != nullptr && s->get_state() == z::uber_laser::FADE)
    {
        sFaded = true;
    }
    if (s == nullptr && sFaded && sGoneAt < 0)
    {
        sGoneAt = sUpdates;
    }
    if (sShots == kAfter && sGoneAt >= 0 && sUpdates == sGoneAt + kAfterGone)
    {
        Capture(nullptr);
    }
    // Drawn from a few updates before each capture: the two of the orb
    // through the targeting, which they are taken in as the orb grows (the
    // first some ten updates into it).
    const bool orbDue = (sShots == 1 || sShots == 2) && s != nullptr && s->get_state() == z::uber_laser::TARGET;
    const bool beforeDue = sUpdates >= kBeforeAt - kDrawLead && sUpdates <= kBeforeAt;
    const bool blastDue = blast >= 0 && blast < kBlastCount &&
                          (state == int(z::uber_laser::FIRE) || state == int(z::uber_laser::EXPLODE) ||
                           state == int(z::uber_laser::FADE));
    const bool afterDue = sShots == kAfter && sGoneAt >= 0 && sUpdates >= sGoneAt + kAfterGone - kDrawLead;
    DemoDraw(gScreenDump == XSCREENDUMP_NATIVE || orbDue || beforeDue || blastDue || afterDue);
    std::fflush(stdout);
}

// Beam pixels: blue above red and green, bright.
// The beam's blue, or the white of the fire effect's energy points that
// stream along it (their glow washes the beam out to white).
bool Beam(unsigned p)
{
    const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return (b > 150 && b > r + 25 && b > g + 25) || (r > 225 && g > 225 && b > 225);
}
// The beam's and the orb's glow: bright, blue at least as strong as red
// and green (the additive orb washes out to white where it is thick).
bool White(unsigned p)
{
    const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return b > 150 && r > 100 && g > 100 && b >= r && b >= g;
}

struct Line
{
    double x0, y0, x1, y1; // fractions of the picture
};

// Of the points between 20 % and 80 % along the part of the line on the
// picture, those with a beam pixel within 3 pixels of them.
int BeamAlong(const DemoCapture& c, const Line& l, int samples = 40)
{
    // Clip the line to the picture.
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-(l.x1 - l.x0), l.x1 - l.x0, -(l.y1 - l.y0), l.y1 - l.y0};
    const double q[4] = {l.x0, 1.0 - l.x0, l.y0, 1.0 - l.y0};
    for (int k = 0; k < 4; k++)
    {
        if (p[k] == 0.0)
        {
            continue;
        }
        const double r = q[k] / p[k];
        if (p[k] < 0.0)
        {
            t0 = std::max(t0, r);
        }
        else
        {
            t1 = std::min(t1, r);
        }
    }
    int hit = 0;
    for (int i = 0; i < samples; i++)
    {
        const double t = t0 + (t1 - t0) * (0.2 + 0.6 * i / (samples - 1));
        const int x = int((l.x0 + (l.x1 - l.x0) * t) * c.width);
        const int y = int((l.y0 + (l.y1 - l.y0) * t) * c.height);
        bool found = false;
        for (int dy = -3; dy <= 3 && !found; dy++)
        {
            for (int dx = -3; dx <= 3 && !found; dx++)
            {
                const int px = x + dx, py = y + dy;
                found = px >= 0 && py >= 0 && px < int(c.width) && py < int(c.height) && Beam(c.Pixel(px, py));
            }
        }
        hit += found ? 1 : 0;
    }
    return hit;
}

} // namespace

TEST(DemoDiscSuperLaserChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    // The first shot fires half a second in and lasts 6.4 s.
    ProgramDiscPlayIni(folder, "SL01.INI", 2 * 620 + 200, LaserHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscSuperLaser, TheBeamRunsBetweenTheMarkersAndTheOrbGrowsThenAllFades)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscsuperlaser");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscSuperLaserChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("capture " + std::to_string(kAfter) + " at update"), std::string::npos) << shown;

    // The markers' screen points, as the child printed them.
    Line line{};
    const size_t at = out.find("capture 1 at update");
    ASSERT_NE(at, std::string::npos) << shown;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "capture 1 at update %*d state %*d size %*f source %lf,%lf target %lf,%lf",
                          &line.x0, &line.y0, &line.x1, &line.y1),
              4)
        << shown;
    std::printf("beam on screen from %.3f,%.3f to %.3f,%.3f\n", line.x0, line.y0, line.x1, line.y1);

    DemoCapture shot[4];
    for (size_t i = 0; i < 4; i++)
    {
        // The first three, then the one after the fade.
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(i < 3 ? i : size_t(kAfter)))) << shown;
    }
    int along[4];
    u32 white[4];
    for (size_t i = 0; i < 4; i++)
    {
        along[i] = BeamAlong(shot[i], line);
        white[i] = demo_soft_glow::Count(shot[i], White);
    }
    std::printf("beam along the line %d, %d, %d, %d of 40; blue-white %u, %u, %u, %u\n", along[0], along[1], along[2],
                along[3], white[0], white[1], white[2], white[3]);
    // Before the shot: nothing. While it targets: the beam along the line,
    // the orb at its end growing. After the fade: gone.
    EXPECT_EQ(along[0], 0);
    EXPECT_LT(white[0], 20u);
    EXPECT_GE(along[1], 32);
    EXPECT_GE(along[2], 32);
    EXPECT_GT(white[2], white[1] + 200);
    EXPECT_EQ(along[3], 0);
    EXPECT_LT(white[3], 20u);
    // Through the explosion: a soft glow, not a screen of hard-edged white.
    for (int i = 0; i < kBlastCount; i++)
    {
        DemoCapture blast;
        ASSERT_TRUE(blast.Load(disc / DemoDumpName(size_t(kFirstBlast + i)))) << shown;
        const double share = demo_soft_glow::NearWhiteShare(blast);
        const int edge = demo_soft_glow::LongestHardEdge(blast);
        std::printf("explosion capture %d: near white %.3f of the picture, longest hard edge %d\n", i, share, edge);
        EXPECT_LT(share, demo_soft_glow::kMostNearWhite) << "explosion capture " << i;
        EXPECT_LT(edge, demo_soft_glow::kLongestEdge) << "explosion capture " << i;
    }
    // The timer's On reached the laser.
    EXPECT_NE(out.find("---> SL01 LASER addr"), std::string::npos) << shown;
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
