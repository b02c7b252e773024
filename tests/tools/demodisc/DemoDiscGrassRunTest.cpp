// The whole program in GS01, booted by its own configuration file
// (-ini=GS01.INI), in a child process on a fresh disc: a meadow of two
// painted grass knolls in front of the figure. The captures show
// grass-coloured pixels covering the painted floor near the camera and
// thinning towards the cull distance, blade tips that move between two
// captures, and a water splash (started by the test where a thrown crate
// would land, as the throw itself is not played here) whose cone and mist
// rise above the floor.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xScreenDump.h"
#include "zGlobals.h"
#include "zSplash.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_GRASS_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

constexpr int kGrassAt = 60;   // the meadow
constexpr int kSwayAt = 120;   // the same, the wind moved on
constexpr int kSplashAt = 140; // a splash in front of the figure
constexpr int kShotAt = 164;   // its cone and mist in the air
constexpr int kEndAt = 180;
const int kShots[] = {kGrassAt, kSwayAt, kShotAt};
// Drawing starts this many updates before each capture.
constexpr int kShotLead = 8;

void GrassHook(const char* step)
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
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("GS01"))
    {
        return;
    }
    if (sUpdates == kSplashAt)
    {
        const s32 type = zSplashFindType("Large Thrown Object Splash");
        std::printf("splash type %d\n", type);
        zSplashEmit(type, xVec3{0.0f, 0.0f, -8.0f});
    }
    for (int at : kShots)
    {
        if (sUpdates == at)
        {
            std::printf("capture %d at update %d\n", sShots++, sUpdates);
            gScreenDump = XSCREENDUMP_NATIVE;
        }
    }
    std::fflush(stdout);
}

template <class F>
u32 CountIn(const DemoCapture& c, double x0, double y0, double x1, double y1, F is)
{
    u32 n = 0;
    for (u32 y = u32(y0 * c.height); y < u32(y1 * c.height); y++)
    {
        for (u32 x = u32(x0 * c.width); x < u32(x1 * c.width); x++)
        {
            const unsigned p = c.Pixel(x, y);
            n += is(int(p >> 16), int(p >> 8 & 0xFF), int(p & 0xFF)) ? 1u : 0u;
        }
    }
    return n;
}

bool Grassy(int r, int g, int b)
{
    return g > 90 && g > r + 40 && g > b + 40;
}

// The splash's greys, against the white floor and the green blades.
bool Watery(int r, int g, int b)
{
    return std::abs(r - g) < 16 && std::abs(g - b) < 16 && r > 60 && r < 250;
}

u32 Differ(const DemoCapture& a, const DemoCapture& b, double y0, double y1)
{
    u32 n = 0;
    for (u32 y = u32(y0 * a.height); y < u32(y1 * a.height); y++)
    {
        for (u32 x = 0; x < a.width; x++)
        {
            n += a.Pixel(x, y) != b.Pixel(x, y) ? 1u : 0u;
        }
    }
    return n;
}
} // namespace

TEST(DemoDiscGrassChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "GS01.INI", kEndAt + 200, GrassHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscGrass, GrassCoversTheNearFloorSwaysAndASplashRises)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, ": the step hooks drive the run");
    const std::filesystem::path disc = FreshRunFolder("demodiscgrass");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscGrassChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("capture 2 at update"), std::string::npos) << shown;
    EXPECT_EQ(out.find("splash type -1"), std::string::npos) << "SPLASH.INI is on the disc";

    DemoCapture shot[3];
    for (size_t i = 0; i < 3; i++)
    {
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(i))) << shown;
    }
    // Grass per row of the picture: the floor just ahead of the camera is
    // covered, the painted floor farther off holds fewer blades a row.
    const u32 nearGrass = CountIn(shot[0], 0.0, 0.75, 1.0, 1.0, Grassy);
    const u32 farGrass = CountIn(shot[0], 0.0, 0.3, 1.0, 0.4, Grassy);
    const u32 sway = Differ(shot[0], shot[1], 0.4, 1.0);
    std::printf("grass near %u far %u, moved %u\n", nearGrass, farGrass, sway);
    const u32 area = shot[0].width * (shot[0].height / 4);
    EXPECT_GT(nearGrass, area / 8) << "the painted floor near the camera is covered";
    EXPECT_LT(farGrass * 5 / 2, nearGrass) << "thinner towards the cull distance";
    EXPECT_GT(sway, 2000u) << "the blade tips move";

    // Above the point where the splash starts, on the floor beyond the
    // figure: nothing grey before, the cone and its mist after.
    const u32 waterBefore = CountIn(shot[1], 0.42, 0.27, 0.58, 0.42, Watery);
    const u32 waterAfter = CountIn(shot[2], 0.42, 0.27, 0.58, 0.42, Watery);
    std::printf("splash pixels %u then %u\n", waterBefore, waterAfter);
    EXPECT_LT(waterBefore, 30u);
    EXPECT_GT(waterAfter, 100u) << "cone and mist above the floor";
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
