// The whole program plays the demo scene's screen warp: a timer turns the
// warp object on, and it emits one shockwave. A headless run on the demo
// disc (in a child process) captures two frames during the shockwave; they
// differ inside the ring round the warper's screen position and agree far
// from it (away from the animated generators; the lens flare is left out).

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "ProgramRun.h"
#include "RpClump.h"
#include "RwCamera.h"
#include "RwMatrix.h"
#include "iCamera.h"
#include "xCameraFX.h"
#include "xModel.h"
#include "xScrFx.h"
#include "xScreenDump.h"
#include "xScreenFade.h"
#include "xScreenWarp.h"
#include "xString.h"
#include "zBase.h"
#include "zEGenerator.h"
#include "zGameCalls.h"
#include "zScene.h"
#include "zScreenWarp.h"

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
const char* const kChildEnv = "DEMODISC_WARP_CHILD";
const char* const kGenerators[] = {"DE01 EGEN BAR", "DE01 EGEN PULSE"};
int sSceneUpdates = 0;
int sShots = 0;
int sFirstShot = -1;

// The generator's screen box (fractions of the raster) from a cube round
// its model's bounding sphere, grown by half for the animation's reach.
void PrintBox(const char* name)
{
    DemoScreenBox b;
    if (DemoGeneratorScreenBox(name, 1.5f, b) == nullptr)
    {
        std::printf("box %s: none\n", name);
        return;
    }
    std::printf("box %s: %.4f %.4f %.4f %.4f\n", name, double(b.x0), double(b.y0), double(b.x1), double(b.y1));
}

// The warper's centre (fractions of the raster) and radius (a fraction of
// the raster's width), as the warp module projects it.
void PrintWarper()
{
    auto* w = reinterpret_cast<zScreenWarp*>(zSceneFindObject(xStrHash("DE01 WARP")));
    RwCamera* cam = globalCamera;
    if (!w || !w->asset || !cam)
    {
        std::printf("warper none\n");
        return;
    }
    const RwV3d p{w->asset->pos.x, w->asset->pos.y, w->asset->pos.z};
    RwV3d v;
    RwV3dTransformPoints(&v, &p, 1, RwCameraGetViewMatrix(cam));
    std::printf("warper %.4f %.4f %.4f\n", double(v.x / v.z), double(v.y / v.z), double(w->asset->radius / v.z));
}

// Captures the first two frames (two updates apart) of the shockwave.
void StepHook(const char* step)
{
    if (std::strcmp(step, "zSceneUpdate") != 0)
    {
        return;
    }
    ++sSceneUpdates;
    // The lens flare brightens and dims with what covers its spot.
    sNumFlareSources = 0;
    sNumFlares = 0;
    // The point light's flicker is left out too.
    DemoSceneHoldLights();
    if (sShots >= 2)
    {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    if (xScreenWarp::live_count() == 0 || !DemoSceneStill())
    {
        return;
    }
    if (sFirstShot < 0)
    {
        sFirstShot = sSceneUpdates;
        for (const char* g : kGenerators)
        {
            PrintBox(g);
        }
        PrintWarper();
    }
    else if (sSceneUpdates < sFirstShot + 2)
    {
        return;
    }
    std::printf("warp shot %d at update %d\n", sShots, sSceneUpdates);
    std::fflush(stdout);
    gScreenDump = XSCREENDUMP_NATIVE;
    sShots++;
}

using Bmp = DemoCapture;
} // namespace

TEST(DemoDiscWarpChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, "", 300, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscWarp, ShockwaveMovesTheRingOnly)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscwarp");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscWarpChild.*");
    const std::string shown = out.substr(0, 4000);
    Bmp a, b;
    ASSERT_TRUE(a.Load(disc / "dump00000.bmp")) << shown;
    ASSERT_TRUE(b.Load(disc / "dump00001.bmp")) << shown;
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);

    std::vector<DemoPixelBox> boxes;
    for (const char* g : kGenerators)
    {
        const std::string key = std::string("box ") + g + ": ";
        const size_t at = out.find(key);
        ASSERT_NE(at, std::string::npos) << g << "\n" << shown;
        double f[4] = {};
        ASSERT_EQ(std::sscanf(out.c_str() + at + key.size(), "%lf %lf %lf %lf", &f[0], &f[1], &f[2], &f[3]), 4);
        boxes.emplace_back(f, a.width, a.height);
    }
    const size_t at = out.find("warper ");
    ASSERT_NE(at, std::string::npos) << shown;
    double wx = 0, wy = 0, wr = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "warper %lf %lf %lf", &wx, &wy, &wr), 3) << out.substr(at, 100);
    // The grid is laid in widths of the raster both ways, so the ring is
    // round in pixels; grid cells reach a little past it.
    const double cx = wx * a.width, cy = wy * a.height, r = wr * a.width;
    const double reach = r + 2.0 * a.width / 16.0;

    u32 inside = 0, far = 0;
    for (u32 y = 0; y < a.height; y++)
    {
        for (u32 x = 0; x < a.width; x++)
        {
            if (a.Pixel(x, y) == b.Pixel(x, y))
            {
                continue;
            }
            const double d = std::hypot(x - cx, y - cy);
            if (d < r)
            {
                inside++;
                continue;
            }
            const bool generator =
                std::any_of(boxes.begin(), boxes.end(), [&](const DemoPixelBox& bx) { return bx.Holds(x, y); });
            if (d > reach && !generator)
            {
                far++;
            }
        }
    }
    EXPECT_GT(inside, 500u) << "centre " << cx << "," << cy << " radius " << r << "\n" << shown;
    EXPECT_EQ(far, 0u) << "centre " << cx << "," << cy << " radius " << r;
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
