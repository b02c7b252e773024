// The whole program plays PJ01's cutscene, booted by its own configuration
// file (-ini=PJ01.INI), in a child process on a fresh disc. The cutscene's
// cinematic table (registered at start-up) holds the ice bridge's entry
// with its compiled-in path: a stretch from the left towards the middle,
// a break, and a stretch on to the right, 1.5 above the floor. While the
// cutscene plays, spikes in the bridge's icy blues grow along the path
// (their textures found under their fixed ids), melt into falling streaks
// behind the lead point, and the set of spike-coloured pixels moves ahead
// between captures: the path runs along world +x, which the cutscene's
// camera (looking along +z) shows from the picture's right to its left, so
// the first stretch lies in the right half and the second, after the
// break, in the left. From halfway through the run switches the playback's
// path view on ("debug::render_cinepath"): the path's lines, red to yellow,
// and the lead and foot points' red and green spheres are in the frame
// buffer right after the frame's debug drawing (frames that take a screen
// dump leave debug drawing out), and were not before. Once the cutscene is
// over the bridge has stopped and nothing of it is left on screen.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "GX.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xCutscene.h"
#include "xParticleBatch.h"
#include "xRand.h"
#include "xScreenDump.h"
#include "zGlacivoIce.h"
#include "zGlacivoIcePathDraw.h"
#include "zGlobals.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_ICEBRIDGE_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;
int sMeltMax = 0;
int sSpikesMax = 0;
int sEndedAt = -1;
bool sPlayed = false;

// Captures at these cutscene times (the picture shown is last frame's),
// and once the cutscene has been over for a while. The second is taken
// while the lead still lays the first stretch: from 2.05 on it waits at
// the break, and what is left are a couple of melting spikes whose random
// tint alone decides how much of them looks icy.
const float kTimes[] = {1.2f, 1.9f, 3.6f, 4.6f};
constexpr int kTimedShots = int(sizeof(kTimes) / sizeof(kTimes[0]));
constexpr int kAfter = 60; // updates after the cutscene's end
constexpr int kShotCount = kTimedShots + 1;
constexpr int kEnd = 480;
constexpr float kPathViewFrom = 3.0f; // cutscene time
// The path view is counted in the first frame from each of these cutscene
// times that takes no dump: before it is switched on, and once it is.
constexpr float kPathOffFrom = 1.0f;
constexpr float kPathOnFrom = kPathViewFrom + 0.5f;
// Only the frames captured or counted are drawn, each from this much
// before (in cutscene time, and in updates for the capture after it).
constexpr float kDrawLeadTime = 0.15f;
constexpr int kDrawLead = 8;
bool sInScene = false;
// Path view pixels (red to yellow, green) in one frame before the view is
// on and one after: -1 until counted.
int sPathLines[2] = {-1, -1};
int sPathGreen[2] = {-1, -1};

// After the frame's debug drawing: the path view's exact colours, lines
// (255, g, 0) and the foot sphere (0, 255, 0).
void CountPathView(int k)
{
    int lines = 0, green = 0;
    for (u16 y = 0; y < 480; y++)
    {
        for (u16 x = 0; x < 640; x++)
        {
            u32 argb = 0;
            GXPeekARGB(x, y, &argb);
            const u32 r = argb >> 16 & 0xFF, g = argb >> 8 & 0xFF, b = argb & 0xFF;
            lines += r == 255 && b == 0 && g != 255 ? 1 : 0;
            green += r == 0 && g == 255 && b == 0 ? 1 : 0;
        }
    }
    sPathLines[k] = lines;
    sPathGreen[k] = green;
    std::printf("path view %s: %d line pixels, %d foot pixels\n", k == 0 ? "off" : "on", lines, green);
}

void Hook(const char* step)
{
    static bool started = false;
    if (!started)
    {
        started = true;
        DemoDraw(false);
    }
    if (std::strcmp(step, "zCamEndRender") == 0)
    {
        const xCutscene* csn = sInScene && globals.cmgr != nullptr ? xCutscene_CurrentCutscene() : nullptr;
        if (csn == nullptr || !csn->started || gScreenDump != 0)
        {
            return;
        }
        const int k = csn->Time >= kPathOnFrom ? 1 : (csn->Time >= kPathOffFrom && csn->Time < kPathViewFrom ? 0 : -1);
        if (k >= 0 && sPathLines[k] < 0)
        {
            CountPathView(k);
            std::fflush(stdout);
        }
        return;
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    sInScene = globals.sceneCur != nullptr && globals.sceneCur->sceneID == xFourCC("PJ01");
    if (!sInScene)
    {
        return;
    }
    const glacivo_data* d = zGlacivoIceData();
    if (d != nullptr)
    {
        sSpikesMax = std::max(sSpikesMax, d->spikes_size);
        if (d->decay_system_id >= 0)
        {
            sMeltMax = std::max(sMeltMax, xParticleBatchUnitsUsed(d->decay_system_id));
        }
    }
    const xCutscene* csn = globals.cmgr != nullptr ? xCutscene_CurrentCutscene() : nullptr;
    if (csn != nullptr && csn->started)
    {
        if (!sPlayed)
        {
            // The spikes' tints and the melt streaks are random: the
            // generator starts over from its start-up key with the
            // cutscene, so the draws made before it (a texture or a
            // model more in the scene's package changes them) do not
            // change the picture.
            xrand_RandomInit();
        }
        sPlayed = true;
        zGlacivoIceGetRecordTweaks().render_cinepath = csn->Time >= kPathViewFrom;
        if (sShots < kTimedShots && csn->Time >= kTimes[sShots])
        {
            std::printf("capture %d at cutscene time %.3f: %d spikes, bridge %s\n", sShots, double(csn->Time),
                        d != nullptr ? d->spikes_size : -1, d != nullptr && d->active ? "on" : "off");
            sShots++;
            gScreenDump = XSCREENDUMP_NATIVE;
        }
    }
    if (sPlayed && globals.cmgr == nullptr && sEndedAt < 0)
    {
        sEndedAt = sUpdates;
        std::printf("cutscene over at update %d; bridge %s\n", sUpdates, d != nullptr && d->active ? "on" : "off");
    }
    if (sEndedAt > 0 && sUpdates == sEndedAt + kAfter && sShots == kTimedShots)
    {
        std::printf("capture %d after the cutscene: bridge %s, %d spikes; at most %d spikes, %d melt streaks\n", sShots,
                    d != nullptr && d->active ? "on" : "off", d != nullptr ? d->spikes_size : -1, sSpikesMax, sMeltMax);
        sShots++;
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    const f32 t = csn != nullptr && csn->started ? csn->Time : -1.0f;
    const bool shotDue = sShots < kTimedShots && t >= kTimes[sShots] - kDrawLeadTime;
    const bool countDue = (sPathLines[0] < 0 && t >= kPathOffFrom - kDrawLeadTime) ||
                          (sPathLines[1] < 0 && t >= kPathOnFrom - kDrawLeadTime);
    const bool afterDue = sEndedAt > 0 && sShots == kTimedShots && sUpdates >= sEndedAt + kAfter - kDrawLead;
    DemoDraw(gScreenDump == XSCREENDUMP_NATIVE || shotDue || countDue || afterDue);
    std::fflush(stdout);
}

// The bridge's blues: bright, blue above red and green, red and green
// alike (the colour variation takes the same amount from both).
bool Spike(int r, int g, int b)
{
    return b > 150 && b > r + 25 && std::abs(r - g) < 24;
}

struct Colour
{
    u32 count = 0;
    double cx = -1.0;
};
Colour Find(const DemoCapture& c)
{
    Colour out;
    double sx = 0.0;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            if (Spike(int(p >> 16), int(p >> 8 & 0xFF), int(p & 0xFF)))
            {
                out.count++;
                sx += x;
            }
        }
    }
    if (out.count != 0)
    {
        out.cx = sx / out.count;
    }
    return out;
}
} // namespace

TEST(DemoDiscIceBridgeChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "PJ01.INI", kEnd + 200, Hook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscIceBridge, TheCutsceneLaysTheBridgeAlongItsPathAndItMeltsBehind)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscicebridge");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscIceBridgeChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("capture 4 after the cutscene: bridge off"), std::string::npos) << shown;

    DemoCapture shot[kShotCount];
    Colour ice[kShotCount];
    for (int i = 0; i < kShotCount; i++)
    {
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(size_t(i)))) << shown;
        ice[i] = Find(shot[i]);
        std::printf("capture %d: %u spike pixels at x %.0f\n", i, ice[i].count, ice[i].cx);
    }
    // Spikes along the path while it plays, moving ahead (to the left on
    // the picture) between captures: the first stretch in the right half,
    // the second in the left.
    for (int i = 0; i < kTimedShots; i++)
    {
        EXPECT_GT(ice[i].count, 100u) << i;
    }
    EXPECT_GT(ice[0].cx, 320.0);
    EXPECT_LT(ice[1].cx, ice[0].cx - 20.0);
    EXPECT_LT(ice[2].cx, 320.0);
    EXPECT_LT(ice[3].cx, ice[2].cx - 20.0);
    // They melted into streaks behind the lead point.
    const size_t at = out.find("melt streaks");
    ASSERT_NE(at, std::string::npos);
    const size_t from = out.rfind("spikes, ", at);
    const int melt = std::atoi(out.c_str() + from + std::strlen("spikes, "));
    std::printf("at most %d melt streaks at once\n", melt);
    EXPECT_GT(melt, 10) << shown;
    // The path view: nothing of it before it is switched on, its lines and
    // the foot point's sphere after.
    const auto viewed = [&](const char* what) {
        const size_t p = out.find(what);
        return p == std::string::npos ? -1 : std::atoi(out.c_str() + p + std::strlen(what));
    };
    std::printf("path view: %d line pixels while off, %d while on\n", viewed("path view off: "),
                viewed("path view on: "));
    EXPECT_EQ(viewed("path view off: "), 0) << shown;
    EXPECT_GT(viewed("path view on: "), 100) << shown;
    const size_t on = out.find("path view on: ");
    ASSERT_NE(on, std::string::npos);
    const size_t foot = out.find("line pixels, ", on);
    ASSERT_NE(foot, std::string::npos);
    EXPECT_GT(std::atoi(out.c_str() + foot + std::strlen("line pixels, ")), 20) << shown;
    // Over: the bridge stopped, nothing of it on screen.
    EXPECT_EQ(ice[kTimedShots].count, 0u);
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
