// The whole program draws PQ01's streak-type and flat-type level particles
// through their render slots and the six effect-kit template systems at
// the camera's focus, once the development switches "Particle
// Emitters|Debug|Draw Render Slots" and "Emit FX Templates" are on (the
// host folder's autotweaks.ini, which the tweak menu loads when it opens;
// the run opens it for a stretch and closes it again). PQ01 boots by its
// own configuration file (-ini=PQ01.INI) in a child process on a fresh
// disc. Before the menu opens the regions of the two emitters and of the
// focus show the grey room; after it, the streak emitter's region holds
// red streaks, the flat emitter's green quads, the focus the templates'
// colours (their textures are solid: electricity blue, rubble magenta,
// sparks and drips cyan; the flames and the smoke add to the glow, so they
// are known by their particles alone), and every template system has
// particles alive.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "GX.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "RwCamera.h"
#include "RwRaster.h"
#include "xDebugMode.h"
#include "xParticleBatch.h"
#include "zCamera.h"
#include "zGlobals.h"
#include "zParticleFXCommon.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_PARPERI_CHILD";

constexpr int kFirst = 10;
constexpr int kMenuOpen = 40;
constexpr int kMenuClose = 46;
constexpr int kEndAt = 110;
constexpr int kW = 640;
constexpr int kH = 480;
constexpr int kBox = 50; // half a region's side, in pixels

const xVec3 kStreakAt{-3.0f, 1.4f, 0.0f}; // the emitter at (-3, 0.8, 0); its streaks rise 1.5
const xVec3 kFlatAt{3.0f, 0.3f, 0.0f};

int sUpdates = 0;
int sSceneInits = 0;

// The size of the picture the camera draws.
void Picture(int& w, int& h)
{
    const RwRaster* r = globalCamera != nullptr ? RwCameraGetRaster(globalCamera) : nullptr;
    w = r != nullptr ? RwRasterGetWidth(r) : kW;
    h = r != nullptr ? RwRasterGetHeight(r) : kH;
}

void Screen(const xVec3& p, int& x, int& y)
{
    int w, h;
    Picture(w, h);
    const double fx = DemoScreenCoord(p, true);
    const double fy = DemoScreenCoord(p, false);
    x = fx < 0.0 ? -1 : int(fx * w);
    y = fy < 0.0 ? -1 : int(fy * h);
}

// Pixels of each colour class inside the box round (cx, cy).
struct Classes
{
    unsigned red = 0, green = 0, blue = 0, magenta = 0, cyan = 0, other = 0;
};
Classes Count(int cx, int cy)
{
    Classes c;
    if (cx < 0 || cy < 0)
    {
        return c;
    }
    for (int y = cy - kBox; y <= cy + kBox; y++)
    {
        for (int x = cx - kBox; x <= cx + kBox; x++)
        {
            if (x < 0 || y < 0 || x >= kW || y >= kH)
            {
                continue;
            }
            u32 argb = 0;
            GXPeekARGB(u16(x), u16(y), &argb);
            const int r = int((argb >> 16) & 0xFF), g = int((argb >> 8) & 0xFF), b = int(argb & 0xFF);
            if (r > g + 80 && r > b + 80 && g < 110)
            {
                c.red++;
            }
            else if (g > r + 80 && g > b + 40 && b < 150)
            {
                c.green++;
            }
            else if (b > r + 80 && b > g + 60)
            {
                c.blue++;
            }
            else if (r > g + 80 && b > g + 80)
            {
                c.magenta++;
            }
            else if (g > r + 80 && b > r + 80)
            {
                c.cyan++;
            }
            else if (std::abs(r - g) > 30 || std::abs(g - b) > 30 || std::abs(r - b) > 30)
            {
                c.other++;
            }
        }
    }
    return c;
}

int Units(int id)
{
    return id >= 0 ? xParticleBatchUnitsUsed(id) : 0;
}

void StepHook(const char* step)
{
    if (DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("PQ01"))
        {
            return;
        }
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
        globals.sceneCur->sceneID != xFourCC("PQ01"))
    {
        return;
    }
    int sx, sy, fx, fy, cx, cy;
    Screen(kStreakAt, sx, sy);
    Screen(kFlatAt, fx, fy);
    Screen(cameraLookAt, cx, cy);
    const Classes s = Count(sx, sy);
    const Classes f = Count(fx, fy);
    const Classes c = Count(cx, cy);
    std::printf("frame %d slots %d emit %d streak %d,%d red %u flat %d,%d green %u focus %d,%d blue %u magenta %u "
                "green %u cyan %u other %u units %d %d %d %d %d %d\n",
                sUpdates, zParticleFXCommon_DebugDrawSlots() ? 1 : 0, zParticleFXCommon_DebugEmitTemplates() ? 1 : 0,
                sx, sy, s.red, fx, fy, f.green, cx, cy, c.blue, c.magenta, c.green, c.cyan, c.other,
                Units(energy_pulse_system.particle_batch_id), Units(rubble_system.particle_batch_id),
                Units(flame_cone_system.particle_batch_id), Units(smoke_puff_system.particle_batch_id),
                Units(lava_drip_system.particle_batch_id), Units(spark_system.particle_batch_id));
    std::fflush(stdout);
    if (sUpdates >= kEndAt)
    {
        std::_Exit(0);
    }
}

struct Row
{
    int f = 0, slots = 0, emit = 0, sx = 0, sy = 0, fx = 0, fy = 0, cx = 0, cy = 0;
    unsigned red = 0, green = 0, blue = 0, magenta = 0, fgreen = 0, cyan = 0, other = 0;
    int units[6] = {};
};
} // namespace

TEST(DemoDiscParPeriChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "PQ01.INI", 2 * kEndAt + 400, StepHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscParPeri, RenderSlotsAndTemplatesShowOnceTheSwitchesAreOn)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscparperi");
    std::ofstream(disc / "autotweaks.ini", std::ios::binary) << "# autotweaks.ini\r\n# In-game tweak variables.\r\n\r\n"
                                                                "Particle Emitters|Debug|Draw Render Slots = true\r\n"
                                                                "Particle Emitters|Debug|Emit FX Templates = true\r\n";
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscParPeriChild.*");
    const std::string asserts = ProgramDiscAsserts(disc);
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
    const size_t first = out.find("frame ");
    const std::string shown = first != std::string::npos ? out.substr(first, 16000) : out.substr(0, 6000);

    int before = 0, after = 0;
    unsigned redBefore = 0, greenBefore = 0, focusBefore = 0;
    unsigned redAfter = 0, greenAfter = 0, blueAfter = 0, magentaAfter = 0, cyanAfter = 0;
    int maxUnits[6] = {};
    int unitsBefore = 0;
    for (size_t at = out.find("frame "); at != std::string::npos; at = out.find("frame ", at + 1))
    {
        Row r;
        if (std::sscanf(out.c_str() + at,
                        "frame %d slots %d emit %d streak %d,%d red %u flat %d,%d green %u focus %d,%d blue %u "
                        "magenta %u green %u cyan %u other %u units %d %d %d %d %d %d",
                        &r.f, &r.slots, &r.emit, &r.sx, &r.sy, &r.red, &r.fx, &r.fy, &r.green, &r.cx, &r.cy, &r.blue,
                        &r.magenta, &r.fgreen, &r.cyan, &r.other, &r.units[0], &r.units[1], &r.units[2], &r.units[3],
                        &r.units[4], &r.units[5]) != 22)
        {
            continue;
        }
        // Every region lies on screen.
        EXPECT_GE(r.sx, 0) << r.f;
        EXPECT_GE(r.fx, 0) << r.f;
        EXPECT_GE(r.cx, 0) << r.f;
        if (r.f < kMenuOpen)
        {
            before++;
            EXPECT_EQ(r.slots + r.emit, 0) << "frame " << r.f;
            redBefore += r.red;
            greenBefore += r.green;
            focusBefore += r.blue + r.magenta + r.fgreen + r.cyan;
            for (int u : r.units)
            {
                unitsBefore += u;
            }
        }
        else if (r.f > kMenuClose + 2)
        {
            after++;
            EXPECT_EQ(r.slots, 1) << "frame " << r.f;
            EXPECT_EQ(r.emit, 1) << "frame " << r.f;
            redAfter = std::max(redAfter, r.red);
            greenAfter = std::max(greenAfter, r.green);
            blueAfter = std::max(blueAfter, r.blue);
            magentaAfter = std::max(magentaAfter, r.magenta);
            cyanAfter = std::max(cyanAfter, r.cyan);
            for (int k = 0; k < 6; k++)
            {
                maxUnits[k] = std::max(maxUnits[k], r.units[k]);
            }
        }
    }
    ASSERT_GE(before, kMenuOpen - kFirst - 4) << shown;
    ASSERT_GE(after, kEndAt - kMenuClose - 8) << shown;
    // With the switches off the regions show the room.
    EXPECT_EQ(redBefore, 0u) << shown;
    EXPECT_EQ(greenBefore, 0u) << shown;
    EXPECT_EQ(focusBefore, 0u) << shown;
    EXPECT_EQ(unitsBefore, 0) << shown;
    // With them on: the streaks, the flat quads and the templates' colours.
    EXPECT_GT(redAfter, 100u) << shown;
    EXPECT_GT(greenAfter, 400u) << shown;
    EXPECT_GT(blueAfter, 20u) << shown;
    EXPECT_GT(magentaAfter, 10u) << shown;
    EXPECT_GT(cyanAfter, 5u) << shown;
    for (int k = 0; k < 6; k++)
    {
        EXPECT_GT(maxUnits[k], 0) << "system " << k << "\n" << shown;
    }
    // The level holds every texture the templates look up.
    EXPECT_EQ(asserts.find("texture asset"), std::string::npos) << asserts;
    EXPECT_EQ(out.find("texture asset for the"), std::string::npos) << shown;
}
