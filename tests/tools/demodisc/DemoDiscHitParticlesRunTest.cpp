// The whole program draws the combat hit particles in HF01 (booted by its
// own configuration file, -ini=HF01.INI, in a child process on a fresh
// disc). Once the scene runs, the step hook strikes two small punches'
// hit effects in mid-air ahead of the player, against the far wall, one
// with HF01's metal surface (white additive sparks) and one with its stone
// surface (white rock chips), as a blow landing there would. Before the strikes the
// picture's upper part, above the floor, shows only the walls' greys and
// blues; a few frames after, the
// particles' bright pixels lie over the far wall and the spark and rock
// systems hold live records; two seconds on every record has died.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xParticleBatch.h"
#include "xRand.h"
#include "xScreenDump.h"
#include "xString.h"
#include "xSurface.h"
#include "zCombatAttack.h"
#include "zCombatEffects.h"
#include "zCombatEffectsLocal.h"
#include "zGameCalls.h"
#include "zGlobals.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_HITPARTICLES_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

constexpr int kHitAt = 80;
constexpr int kEnd = 240;
const int kShots[] = {kHitAt - 2, kHitAt + 10, kHitAt + 124};
constexpr int kShotCount = int(sizeof(kShots) / sizeof(kShots[0]));

// Both strikes are four units ahead of the player's start, where the
// camera at rest behind the player shows each particle over a few pixels.
const xVec3 kMetalAt{-1.0f, 3.5f, -1.0f};
// The share of the picture's rows, from the top, above the floor.
constexpr double kUpperPart = 0.45;
const xVec3 kStoneAt{1.0f, 3.5f, -1.0f};

void Strike(const char* surface, const xVec3& at)
{
    xSurface* s = static_cast<xSurface*>(zSceneFindObject(xStrHash(surface)));
    zCombatAttack a{};
    a.hitEffect = zAHE_PUNCH_SMALL;
    const xVec3 n{0.0f, 0.0f, -1.0f}; // facing the camera
    zCombatEffects::hit_effect(&a, s, &at, &n, nullptr, nullptr, false);
    std::printf("struck %s (%s) at screen %.3f,%.3f\n", surface, s != nullptr ? "found" : "missing",
                DemoScreenCoord(at, true), DemoScreenCoord(at, false));
}

// Drawing starts this many updates before each capture.
constexpr int kShotLead = 8;

void Hook(const char* step)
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
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("HF01"))
    {
        return;
    }
    if (sUpdates == kHitAt)
    {
        // The sparks' and chips' sizes, speeds and lives are random: the
        // generator starts over from its start-up key here, so the draws
        // made before the strikes (a texture or a model more in the
        // scene's package changes them) do not change the picture.
        xrand_RandomInit();
        Strike("HF01 SURF METAL", kMetalAt);
        Strike("HF01 SURF STONE", kStoneAt);
    }
    for (int i = 0; i < kShotCount; i++)
    {
        if (sUpdates == kShots[i] && sShots == i)
        {
            // The live records of the spark and rock systems.
            int live[2] = {0, 0};
            for (int k = 0; k < 2; k++)
            {
                const zCombatEffects_internal::ParticleSystem* sys = zCombatEffects_internal::GetSystem(u32(k + 1));
                live[k] = sys != nullptr && sys->system_id >= 0 ? xParticleBatchUnitsUsed(sys->system_id) : -1;
            }
            std::printf("capture %d at update %d: %d sparks, %d rocks\n", sShots++, sUpdates, live[0], live[1]);
            gScreenDump = XSCREENDUMP_NATIVE;
        }
    }
    std::fflush(stdout);
}

// Pixels brighter than the walls' greys in the picture's upper part, which
// shows only the ceiling, the far wall and the side walls at the strikes
// (the floor begins below it, half way down the picture).
u32 BrightAbove(const DemoCapture& c, u32 rows)
{
    u32 n = 0;
    for (u32 y = 0; y < rows && y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            n += (p >> 16 & 0xFF) > 215 && (p >> 8 & 0xFF) > 215 && (p & 0xFF) > 215 ? 1u : 0u;
        }
    }
    return n;
}

int Live(const std::string& out, int shot, const char* what)
{
    const size_t at = out.find("capture " + std::to_string(shot) + " at update ");
    const size_t colon = at == std::string::npos ? at : out.find(": ", at);
    if (colon == std::string::npos)
    {
        return -1;
    }
    int sparks = -1, rocks = -1;
    std::sscanf(out.c_str() + colon, ": %d sparks, %d rocks", &sparks, &rocks);
    return std::string(what) == "sparks" ? sparks : rocks;
}

double Coord(const std::string& out, const char* surface, bool column)
{
    const size_t at = out.find(std::string("struck ") + surface);
    const size_t s = at == std::string::npos ? at : out.find("at screen ", at);
    if (s == std::string::npos)
    {
        return -1.0;
    }
    double x = -1.0, y = -1.0;
    std::sscanf(out.c_str() + s, "at screen %lf,%lf", &x, &y);
    return column ? x : y;
}
} // namespace

TEST(DemoDiscHitParticlesChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "HF01.INI", kEnd + 200, Hook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscHitParticles, SparksOnMetalAndChipsOnStoneShowAndAreGoneAfterTheirLives)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodischitparticles");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscHitParticlesChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("struck HF01 SURF METAL (found)"), std::string::npos) << shown;
    ASSERT_NE(out.find("struck HF01 SURF STONE (found)"), std::string::npos) << shown;
    ASSERT_NE(out.find("capture 2 at update"), std::string::npos) << shown;
    DemoCapture shot[kShotCount];
    for (int i = 0; i < kShotCount; i++)
    {
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(size_t(i)))) << shown;
    }
    for (const char* s : {"HF01 SURF METAL", "HF01 SURF STONE"})
    {
        // Both points lie on the far wall, in the picture's upper part.
        EXPECT_GT(Coord(out, s, true), 0.3) << s << shown;
        EXPECT_LT(Coord(out, s, true), 0.7) << s << shown;
        EXPECT_LT(Coord(out, s, false), kUpperPart) << s << shown;
    }
    const u32 before = BrightAbove(shot[0], u32(shot[0].height * kUpperPart)),
              after = BrightAbove(shot[1], u32(shot[1].height * kUpperPart));
    std::printf("bright pixels over the far wall: %u before, %u after\n", before, after);
    EXPECT_EQ(before, 0u);
    EXPECT_GT(after, 30u);
    for (const char* what : {"sparks", "rocks"})
    {
        SCOPED_TRACE(what);
        std::printf("%s: %d before, %d after, %d later\n", what, Live(out, 0, what), Live(out, 1, what),
                    Live(out, 2, what));
        EXPECT_EQ(Live(out, 0, what), 0) << shown;
        EXPECT_GT(Live(out, 1, what), 3) << shown;
        EXPECT_EQ(Live(out, 2, what), 0) << shown;
    }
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
