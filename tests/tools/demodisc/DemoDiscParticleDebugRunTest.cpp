// The whole program draws the particle generators' debug views in PG01
// once the development switch "FX|Particles|Debug|Draw All" is on (the
// host folder's autotweaks.ini, which the tweak menu loads when it opens;
// the run opens it for a stretch and closes it again). PG01 boots by its
// own configuration file (-ini=PG01.INI) in a child process on a fresh
// disc, seen from the scene's camera marker. Before the menu opens no gold
// pixel lies round the first waterfall's source; after it, the gold cone
// of its launch direction does, and the switch reads on.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "GX.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "RwCamera.h"
#include "RwRaster.h"
#include "xDebugMode.h"
#include "zCamera.h"
#include "zGlobals.h"
#include "zParticleGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_PARTICLEDEBUG_CHILD";

constexpr int kFirst = 10;
constexpr int kMenuOpen = 30;
constexpr int kMenuClose = 36;
constexpr int kEndAt = 70;

#ifdef X_DEBUG
constexpr int kBox = 60;                // half a region's side, in pixels
const xVec3 kSource{-1.2f, 2.3f, 1.5f}; // the middle of the first waterfall's line

int sUpdates = 0;
int sSceneInits = 0;

// Gold pixels (the launch direction's colour) in the box round the point.
unsigned Gold(const xVec3& p)
{
    const RwRaster* r = globalCamera != nullptr ? RwCameraGetRaster(globalCamera) : nullptr;
    const int w = r != nullptr ? RwRasterGetWidth(r) : 640;
    const int h = r != nullptr ? RwRasterGetHeight(r) : 480;
    const double fx = DemoScreenCoord(p, true);
    const double fy = DemoScreenCoord(p, false);
    if (fx < 0.0 || fy < 0.0)
    {
        return 0;
    }
    const int cx = int(fx * w), cy = int(fy * h);
    unsigned n = 0;
    for (int y = std::max(0, cy - kBox); y <= std::min(h - 1, cy + kBox); y++)
    {
        for (int x = std::max(0, cx - kBox); x <= std::min(w - 1, cx + kBox); x++)
        {
            u32 argb = 0;
            GXPeekARGB(u16(x), u16(y), &argb);
            const int rr = int((argb >> 16) & 0xFF), g = int((argb >> 8) & 0xFF), b = int(argb & 0xFF);
            n += (rr > 200 && g > 160 && g < 235 && b < 90) ? 1u : 0u;
        }
    }
    return n;
}

void StepHook(const char* step)
{
    if (DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("PG01"))
        {
            return;
        }
        DemoSceneHoldMarkerView();
        if (sUpdates == kMenuOpen)
        {
            xDebugModeSet(DM_TWEAK);
        }
        else if (sUpdates == kMenuClose)
        {
            xDebugModeSet(DM_NONE);
        }
        return;
    }
    if (std::strcmp(step, "zCamEndRender") != 0 || sUpdates < kFirst || globals.sceneCur == nullptr ||
        globals.sceneCur->sceneID != xFourCC("PG01"))
    {
        return;
    }
    std::printf("frame %d all %d gold %u\n", sUpdates, zParticleDebugDrawAll() ? 1 : 0, Gold(kSource));
    std::fflush(stdout);
    if (sUpdates >= kEndAt)
    {
        std::_Exit(0);
    }
}
#endif
} // namespace

TEST(DemoDiscParticleDebugChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
#ifdef X_DEBUG
    ProgramDiscPlayIni(folder, "PG01.INI", 2 * kEndAt + 400, StepHook);
    FAIL() << "the outer loop returned";
#endif
}

TEST(DemoDiscParticleDebug, GeneratorViewsShowOnceTheSwitchIsOn)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscparticledebug");
    std::ofstream(disc / "autotweaks.ini", std::ios::binary) << "# autotweaks.ini\r\n# In-game tweak variables.\r\n\r\n"
                                                                "FX|Particles|Debug|Draw All = true\r\n";
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscParticleDebugChild.*");
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
    const size_t first = out.find("frame ");
    const std::string shown = first != std::string::npos ? out.substr(first, 6000) : out.substr(0, 6000);

    int before = 0, after = 0;
    unsigned goldBefore = 0, goldAfter = 0;
    for (size_t at = out.find("frame "); at != std::string::npos; at = out.find("frame ", at + 1))
    {
        int f = 0, all = 0;
        unsigned gold = 0;
        if (std::sscanf(out.c_str() + at, "frame %d all %d gold %u", &f, &all, &gold) != 3)
        {
            continue;
        }
        if (f < kMenuOpen)
        {
            before++;
            EXPECT_EQ(all, 0) << "frame " << f;
            goldBefore += gold;
        }
        else if (f > kMenuClose + 2)
        {
            after++;
            EXPECT_EQ(all, 1) << "frame " << f;
            goldAfter = std::max(goldAfter, gold);
        }
    }
    ASSERT_GE(before, kMenuOpen - kFirst - 4) << shown;
    ASSERT_GE(after, kEndAt - kMenuClose - 8) << shown;
    EXPECT_EQ(goldBefore, 0u) << shown;
    EXPECT_GT(goldAfter, 100u) << shown;
}
