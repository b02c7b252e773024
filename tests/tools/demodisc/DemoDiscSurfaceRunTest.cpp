// The whole program draws DE01's floor strip with the textures its surface
// cycles: a headless run on the demo disc (in a child process) with the
// view held over the strip in the far room at x -40. The strip's surface
// (DE01 SURF SCROLL) steps through a group of two textures twice a
// second, so two captures half a second apart show the strip in different
// colours while the floor beside it stays the same. In the same run the
// room's climbing wall (world geometry) reports the climbable surface its
// material map gives it, and the floor the built-in default; a strip of
// world geometry mapped to the strip's surface changes with it.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "RwCamera.h"
#include "RwMatrix.h"
#include "iCamera.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zGlobals.h"
#include "zSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_SURFACE_CHILD";

// Scene updates (a retrace each): 30 updates are half a second, one
// step of the strip's textures.
constexpr int kShotA = 80;
constexpr int kShotB = 110;

// Above the strip's near end, looking along it (+z).
const xVec3 kViewFrom{-46.0f, 2.5f, -7.0f};

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

void Shot()
{
    DemoScreenBox box;
    const bool seen = DemoGeneratorScreenBox("DE01 SCROLL STRIP", 1.0f, box) != nullptr;
    const xBase* strip = zSceneFindObject(xStrHash("DE01 SURF SCROLL"));
    const xSurface* s =
        strip != nullptr && strip->baseType == eBaseTypeSurface ? static_cast<const xSurface*>(strip) : nullptr;
    // The world strip's top face (x -49 to -48, z -4 to 4 at y 0.04) as the
    // camera projects it.
    DemoScreenBox world;
    if (RwCamera* cam = globalCamera)
    {
        for (int i = 0; i < 4; i++)
        {
            const RwV3d p{(i & 1) ? -48.0f : -49.0f, 0.04f, (i & 2) ? 4.0f : -4.0f};
            RwV3d v;
            RwV3dTransformPoints(&v, &p, 1, RwCameraGetViewMatrix(cam));
            world.x0 = std::min(world.x0, v.x / v.z);
            world.x1 = std::max(world.x1, v.x / v.z);
            world.y0 = std::min(world.y0, v.y / v.z);
            world.y1 = std::max(world.y1, v.y / v.z);
        }
    }
    std::printf("shot %d seen %d box %.4f %.4f %.4f %.4f frame %d world %.4f %.4f %.4f %.4f\n", sShots++, seen ? 1 : 0,
                double(box.x0), double(box.y0), double(box.x1), double(box.y1),
                s != nullptr && s->moprops != nullptr ? int(s->moprops->texanim[0].group_idx) : -1, double(world.x0),
                double(world.y0), double(world.x1), double(world.y1));
    gScreenDump = XSCREENDUMP_NATIVE;
}

void StepHook(const char* step)
{
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    DemoSceneHoldLevelLogic();
    DemoSceneHoldLights();
    DemoSceneHoldMarkerView(&kViewFrom, 0.0f);
    if (sUpdates == 2)
    {
        // The room's world materials as contacts name them.
        const xSurface* wall = zSurfaceGetSurface(xStrHash("DE01 CLIMB WALL5"));
        const xSurface* floor = zSurfaceGetSurface(xStrHash("DE01 WALLRUN ROOM1"));
        std::printf("wall climbable %d default %d; floor climbable %d default %d; maps %u\n",
                    zSurfaceClimbable(wall) ? 1 : 0, wall == zSurfaceGetDefault() ? 1 : 0,
                    zSurfaceClimbable(floor) ? 1 : 0, floor == zSurfaceGetDefault() ? 1 : 0, zSurfaceGetMapperCount());
    }
    if (sUpdates == kShotA || sUpdates == kShotB)
    {
        Shot();
    }
    std::fflush(stdout);
}

struct ShotInfo
{
    bool seen = false;
    double box[4] = {};
    int frame = -1;
    double world[4] = {};
};

bool ShotOf(const std::string& out, int n, ShotInfo& shot)
{
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
    {
        int k = 0, seen = 0, frame = 0;
        double b[4] = {}, w[4] = {};
        if (std::sscanf(line.c_str(), "shot %d seen %d box %lf %lf %lf %lf frame %d world %lf %lf %lf %lf", &k, &seen,
                        &b[0], &b[1], &b[2], &b[3], &frame, &w[0], &w[1], &w[2], &w[3]) == 11 &&
            k == n)
        {
            shot.seen = seen != 0;
            std::memcpy(shot.box, b, sizeof(b));
            std::memcpy(shot.world, w, sizeof(w));
            shot.frame = frame;
            return true;
        }
    }
    return false;
}
} // namespace

TEST(DemoDiscSurfaceChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, 360, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscSurface, TheStripsSurfaceCyclesItsTexturesAndTheWallsMapMakesItClimbable)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscsurface");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscSurfaceChild.*");

    EXPECT_NE(out.find("wall climbable 1 default 0; floor climbable 0 default 1; maps 1"), std::string::npos) << out;
    ShotInfo a, b;
    ASSERT_TRUE(ShotOf(out, 0, a)) << out;
    ASSERT_TRUE(ShotOf(out, 1, b)) << out;
    ASSERT_TRUE(a.seen) << out;
    EXPECT_NE(a.frame, b.frame) << out;

    DemoCapture ca, cb;
    ASSERT_TRUE(ca.Load(disc / DemoDumpName(0))) << out;
    ASSERT_TRUE(cb.Load(disc / DemoDumpName(1))) << out;
    // The strip's screen box (fractions of the raster), its middle third
    // across, from its near end to half way down it.
    const double cx = 0.5 * (a.box[0] + a.box[2]), w = a.box[2] - a.box[0];
    const double y0 = std::max(0.0, a.box[1]), y1 = std::min(1.0, a.box[3]);
    ASSERT_GT(w, 0.02) << out;
    const DemoMean sa = DemoRegionMean(ca, cx - w / 6, 0.5 * (y0 + y1), cx + w / 6, y1);
    const DemoMean sb = DemoRegionMean(cb, cx - w / 6, 0.5 * (y0 + y1), cx + w / 6, y1);
    // The room's floor far to the left, clear of both strips.
    const DemoMean fa = DemoRegionMean(ca, 0.05, 0.66, 0.3, 0.7);
    const DemoMean fb = DemoRegionMean(cb, 0.05, 0.66, 0.3, 0.7);
    std::printf("strip %.1f %.1f %.1f then %.1f %.1f %.1f; floor %.1f %.1f %.1f then %.1f %.1f %.1f\n", sa.r, sa.g,
                sa.b, sb.r, sb.g, sb.b, fa.r, fa.g, fa.b, fb.r, fb.g, fb.b);
    const double stripChange = std::fabs(sa.r - sb.r) + std::fabs(sa.g - sb.g) + std::fabs(sa.b - sb.b);
    const double floorChange = std::fabs(fa.r - fb.r) + std::fabs(fa.g - fb.g) + std::fabs(fa.b - fb.b);
    EXPECT_GT(stripChange, 10.0) << out;
    EXPECT_LT(floorChange, 2.0);

    // The world strip, whose material maps to the same surface, shows the
    // same change: the environment sets the group's texture on it.
    const double wx = 0.5 * (a.world[0] + a.world[2]), ww = a.world[2] - a.world[0];
    const double wy0 = std::max(0.0, a.world[1]), wy1 = std::min(1.0, a.world[3]);
    ASSERT_GT(ww, 0.02) << out;
    const DemoMean wa = DemoRegionMean(ca, std::max(0.0, wx - ww / 6), 0.5 * (wy0 + wy1), wx + ww / 6, wy1);
    const DemoMean wb = DemoRegionMean(cb, std::max(0.0, wx - ww / 6), 0.5 * (wy0 + wy1), wx + ww / 6, wy1);
    std::printf("world strip %.1f %.1f %.1f then %.1f %.1f %.1f\n", wa.r, wa.g, wa.b, wb.r, wb.g, wb.b);
    EXPECT_GT(std::fabs(wa.r - wb.r) + std::fabs(wa.g - wb.g) + std::fabs(wa.b - wb.b), 10.0) << out;

    if (!HasFailure())
    {
        std::filesystem::remove_all(disc);
    }
}
