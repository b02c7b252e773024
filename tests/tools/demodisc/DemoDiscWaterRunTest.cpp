// The whole program turns the demo disc's water body into a moving water
// surface. Two headless runs on the demo disc (in child processes, fixed
// step, so frame for frame alike) look at the same still frames: one with
// the water, one where the configuration table sends the water body's id
// to no object (a scene without water). Inside the water plane's screen
// box the pixels must vary across the surface (the bump field and the
// environment map over the plain texture) and change between looks (the
// layers scroll); everything outside the plane's screen box must be the
// same pixels in both runs.

#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "PlatformTest_gx.h"
#include "ProgramRun.h"
#include "RwCamera.h"
#include "RwMatrix.h"
#include "RwRaster.h"
#include "iCamera.h"
#include "iWater.h"
#include "xCameraFX.h"
#include "xEnt.h"
#include "xModel.h"
#include "xScreenWarp.h"
#include "xString.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_WATER_CHILD";
const char* const kDryEnv = "DEMODISC_WATER_DRY_CHILD";
const iWaterIDSubstitution kNoWater[1] = {{0x706CB421, 0}}; // "DE01 WATER"
u32 sW = 0, sH = 0;
int sLooks = 0;
int sFrames = 0;

// The screen point of a world point in front of the camera (it may lie
// past the screen's edges).
bool Project(const xVec3& w, s32& x, s32& y)
{
    const RwV3d p{w.x, w.y, w.z};
    RwV3d v;
    RwV3dTransformPoints(&v, &p, 1, RwCameraGetViewMatrix(globalCamera));
    if (v.z <= 0.0f)
    {
        return false;
    }
    x = s32(v.x / v.z * f32(sW));
    y = s32(v.y / v.z * f32(sH));
    return true;
}

bool ToScreen(const xVec3& w, s32& x, s32& y)
{
    const RwV3d p{w.x, w.y, w.z};
    RwV3d v;
    RwV3dTransformPoints(&v, &p, 1, RwCameraGetViewMatrix(globalCamera));
    if (v.z <= 0.0f)
    {
        return false;
    }
    x = s32(v.x / v.z * f32(sW));
    y = s32(v.y / v.z * f32(sH));
    return x >= 0 && y >= 0 && x < s32(sW) && y < s32(sH);
}

u32 Luma(u32 x, u32 y)
{
    const u32 argb = PlatformTest_GXReadEfb(x, y);
    return ((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF);
}

void Look(const char* step)
{
    // The looks are taken on the first visit of DE01.
    static int sSceneInits = 0;
    if (std::strcmp(step, "zSceneInit") == 0)
    {
        sSceneInits++;
        return;
    }
    if (std::strcmp(step, "zCamEndRender") != 0 || sSceneInits > 1)
    {
        return;
    }
    ++sFrames;
    const bool still = DemoSceneStill() && xScreenWarp::live_count() == 0;
    // Shakes and warps move the whole picture; this run stops them.
    xCameraFXKill();
    xScreenWarp::reset();
    // The walking geometry stands between the camera and the water.
    DemoSceneHideWalkingGeometry();
    // The captures look at the water from the level's camera marker.
    DemoSceneHoldMarkerView();
    // The main character walks about in front of the water: this run
    // leaves it out of the picture.
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        globals.players[i]->SetFlag(k_ZPLAYER_VISIBLE, false);
    }
    if (!globalCamera || !still || sFrames < 30 || (sFrames % 7) != 0)
    {
        return;
    }
    auto* ent = reinterpret_cast<xEnt*>(zSceneFindObject(xStrHash("DE01 WATER")));
    const bool dry = std::getenv(kDryEnv) != nullptr;
    if (!ent || !ent->model || !ent->model->Mat || (!dry && (gGCwaterDisable || numWaterObjects == 0)))
    {
        std::printf("no water\n");
        return;
    }
    RwRaster* r = RwCameraGetRaster(globalCamera);
    sW = u32(RwRasterGetWidth(r));
    sH = u32(RwRasterGetHeight(r));
    // The plane's inner half (the plane is 2.4 x 5 about its position).
    const xVec3 c = ent->model->Mat->pos;
    s32 x0, y0, x1, y1;
    if (!ToScreen({c.x + 0.6f, c.y, c.z - 1.25f}, x0, y1) || !ToScreen({c.x - 0.6f, c.y, c.z + 1.25f}, x1, y0))
    {
        std::printf("water off screen\n");
        return;
    }
    if (x0 > x1)
    {
        std::swap(x0, x1);
    }
    if (y0 > y1)
    {
        std::swap(y0, y1);
    }
    std::set<u32> values;
    unsigned long long sum = 0, hash = 1469598103934665603ull;
    for (s32 y = y0; y <= y1; y++)
    {
        for (s32 x = x0; x <= x1; x++)
        {
            const u32 argb = PlatformTest_GXReadEfb(u32(x), u32(y)) & 0xFFFFFF;
            values.insert(argb);
            sum += Luma(u32(x), u32(y));
            hash = (hash ^ argb) * 1099511628211ull;
        }
    }
    // Everything outside the whole plane's screen box (and a pixel round it).
    s32 px0, py0, px1, py1;
    if (!Project({c.x + 1.2f, c.y, c.z - 2.5f}, px0, py1) || !Project({c.x - 1.2f, c.y, c.z + 2.5f}, px1, py0))
    {
        std::printf("water off screen\n");
        return;
    }
    px0 = std::min(px0, px1) - 2;
    px1 = std::max(px0 + 2, px1) + 2;
    py0 = std::min(py0, py1) - 2;
    py1 = std::max(py0 + 2, py1) + 2;
    unsigned long long outside = 1469598103934665603ull;
    for (u32 y = 0; y < sH; y++)
    {
        for (u32 x = 0; x < sW; x++)
        {
            if (s32(x) >= px0 && s32(x) <= px1 && s32(y) >= py0 && s32(y) <= py1)
            {
                continue;
            }
            outside = (outside ^ (PlatformTest_GXReadEfb(x, y) & 0xFFFFFF)) * 1099511628211ull;
        }
    }
    std::printf("water look %d box %d %d %d %d distinct %zu sum %llu hash %016llx outside %016llx\n", sFrames, x0, y0,
                x1, y1, values.size(), sum, hash, outside);
    std::fflush(stdout);
    if (++sLooks == 6)
    {
        std::fflush(nullptr);
        std::_Exit(0);
    }
}
} // namespace

TEST(DemoDiscWaterChild, Run)
{
    if (!std::getenv(kChildEnv) && !std::getenv(kDryEnv))
    {
        GTEST_SKIP() << "runs as a child of DemoDiscWater";
    }
    if (std::getenv(kDryEnv))
    {
        gWaterConfig = iWaterConfig{nullptr, 0, kNoWater, 1};
    }
    std::string error;
    RunDemoDiscChild("demodiscwater", "", 1200, Look, error);
    FAIL() << error;
}

TEST(DemoDiscWater, SurfaceVariesAndMovesWhileTheRoomOutsideStays)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    if (std::getenv(kChildEnv) || std::getenv(kDryEnv))
    {
        GTEST_SKIP();
    }
    struct Look
    {
        int frame, x0, y0, x1, y1;
        size_t distinct;
        unsigned long long sum, hash, outside;
    };
    auto parse = [](const std::string& out) {
        std::vector<Look> looks;
        size_t at = 0;
        while ((at = out.find("water look ", at)) != std::string::npos)
        {
            Look l{};
            if (std::sscanf(out.c_str() + at,
                            "water look %d box %d %d %d %d distinct %zu sum %llu hash %llx outside %llx", &l.frame,
                            &l.x0, &l.y0, &l.x1, &l.y1, &l.distinct, &l.sum, &l.hash, &l.outside) == 9)
            {
                looks.push_back(l);
            }
            at++;
        }
        return looks;
    };
    const std::string wetOut = RunDemoDiscParent(kChildEnv, "DemoDiscWaterChild.*");
    const std::string dryOut = RunDemoDiscParent(kDryEnv, "DemoDiscWaterChild.*");
    const std::vector<Look> wet = parse(wetOut), dry = parse(dryOut);
    ASSERT_GE(wet.size(), 3u) << wetOut.substr(0, 4000);
    ASSERT_EQ(wet.size(), dry.size()) << dryOut.substr(0, 4000);
    std::set<unsigned long long> hashes;
    for (size_t i = 0; i < wet.size(); i++)
    {
        const Look& l = wet[i];
        SCOPED_TRACE(l.frame);
        // A real patch of the screen, with many different pixels in it.
        EXPECT_GE(l.x1 - l.x0, 10);
        EXPECT_GE(l.y1 - l.y0, 4);
        EXPECT_GE(l.distinct, 16u) << "the water's pixels do not vary across the surface";
        ASSERT_EQ(l.frame, dry[i].frame);
        EXPECT_NE(l.hash, dry[i].hash) << "the water looks like the plain plane";
        EXPECT_EQ(l.outside, dry[i].outside) << "the room outside the water changed";
        hashes.insert(l.hash);
    }
    EXPECT_GE(hashes.size(), wet.size() - 1) << "the water's pixels do not change between looks";
}
