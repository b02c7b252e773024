// The whole program breaks DE01's crate and fires its debris burst from an
// electric generator: a headless run on the demo disc (in a child process)
// with DE01 mapped to the player package PLYR. The view is held south of
// the crate, looking north at it, until the burst of the crate's broken
// state has run its lifetime, then south of the generator in its own small
// area, whose timer link sends it the same burst. In the captures the
// debris' orange pixels appear round each source after its burst, lie
// lower a second later, and are gone after their lifetime; the floor round
// the crate is brighter while the light one piece carries is on.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "RwCamera.h"
#include "RwMatrix.h"
#include "iCamera.h"
#include "xMath.h"
#include "xScreenDump.h"
#include "zShrapnel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_SHRAPNEL_CHILD";

// Scene updates (1/60 s each). The crate's last hit at 5 s throws its
// burst (update 304 or so); the generator's timer fires at 9 s; the pieces
// live 3 s.
constexpr int kSwitchAt = 510;
constexpr int kShots[] = {290, 320, 370, 500, 524, 560, 610, 740};

const xVec3 kCrateView{35.6f, 2.0f, -9.0f};
const xVec3 kEgenView{-40.0f, 2.0f, 32.0f};
constexpr f32 kViewYaw = 0.0f; // looking +z

int sUpdates = 0;
int sSceneInits = 0;

// Drawing starts this many updates before each capture.
constexpr int kShotLead = 8;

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
    DemoDraw(DemoNearShot(sUpdates, kShots, kShotLead));
    DemoSceneHoldLevelLogic();
    DemoSceneHoldLights();
    DemoSceneHoldMarkerView(sUpdates < kSwitchAt ? &kCrateView : &kEgenView, kViewYaw);
    if (sUpdates % 10 == 0)
    {
        std::printf("update %d frags %d flying %d\n", sUpdates, zFrag_NumActive(), zFrag_NumProjectiles());
        std::fflush(stdout);
    }
    for (int at : kShots)
    {
        if (sUpdates == at)
        {
            gScreenDump = XSCREENDUMP_NATIVE;
        }
    }
}

bool Debris(unsigned p)
{
    const int r = int(p >> 16), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
    // The pieces' orange, lit or shaded: red well above green, green well
    // above blue.
    return r > 90 && g > r / 4 && g < r * 3 / 4 && b < g / 2;
}

struct Spread
{
    u32 count = 0;
    double meanRow = 0.0;
};

Spread DebrisIn(const DemoCapture& c)
{
    Spread s;
    double rows = 0.0;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            if (Debris(c.Pixel(x, y)))
            {
                s.count++;
                rows += y;
            }
        }
    }
    s.meanRow = s.count ? rows / s.count : 0.0;
    return s;
}
// Mean red of the pixels of the lower middle of a capture that are not
// debris: the floor round the crate, lit or not.
double FloorRed(const DemoCapture& c)
{
    double sum = 0.0;
    u32 n = 0;
    for (u32 y = c.height * 55 / 100; y < c.height * 95 / 100; y++)
    {
        for (u32 x = c.width / 5; x < c.width * 4 / 5; x++)
        {
            const unsigned p = c.Pixel(x, y);
            if (!Debris(p))
            {
                sum += double(p >> 16);
                n++;
            }
        }
    }
    return n ? sum / n : 0.0;
}
} // namespace

TEST(DemoDiscShrapnelChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, 900, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscShrapnel, DebrisFliesFromTheCrateAndTheGeneratorAndIsGoneAfterItsLifetime)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscshrapnel");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscShrapnelChild.*");

    for (size_t at = out.find("update "); at != std::string::npos; at = out.find("update ", at + 1))
    {
        const size_t end = out.find('\n', at);
        if (out.compare(at, 7, "update ") == 0 && out.find("frags", at) < end)
        {
            std::printf("%s\n", out.substr(at, end - at).c_str());
        }
    }
    constexpr size_t n = sizeof(kShots) / sizeof(kShots[0]);
    std::vector<DemoCapture> caps(n);
    for (size_t i = 0; i < n; i++)
    {
        ASSERT_TRUE(caps[i].Load(disc / DemoDumpName(i))) << i << "\n" << out.substr(0, 4000);
    }
    Spread s[n];
    for (size_t i = 0; i < n; i++)
    {
        s[i] = DebrisIn(caps[i]);
        std::printf("shot %zu (update %d): %u debris pixels, mean row %.1f\n", i, kShots[i], s[i].count, s[i].meanRow);
    }
    // Each source: none before, some after its burst, lower a second on,
    // none after the lifetime.
    for (size_t k : {size_t(0), size_t(4)})
    {
        SCOPED_TRACE(k);
        EXPECT_LT(s[k].count, 5u);
        EXPECT_GT(s[k + 1].count, 20u);
        EXPECT_GT(s[k + 2].count, 10u);
        EXPECT_GT(s[k + 2].meanRow, s[k + 1].meanRow + 5.0);
        EXPECT_LT(s[k + 3].count, 5u);
    }
    // The floor's lower band round the crate is brighter under the light.
    const double before = FloorRed(caps[0]);
    const double lit = FloorRed(caps[1]);
    const double after = FloorRed(caps[3]);
    std::printf("floor red: before %.1f lit %.1f after %.1f\n", before, lit, after);
    EXPECT_GT(lit, before + 3.0);
    EXPECT_NEAR(after, before, 2.0);
    if (!HasFailure())
    {
        std::filesystem::remove_all(disc);
    }
}
