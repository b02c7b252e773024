// The whole program draws the demo scene's models through the camera
// marker's view: a headless run on the demo disc (in a child process)
// captures a frame after the generators' models have been drawn for a
// while; the picture's centre is not the clear colour, and the translucent
// skinned bar shows its checker colours part way to the black background
// (the world's sections and the sky dome are switched off for the captured
// frame, so that the background is the clear colour, and so is the lever in
// the middle of the view, whose model is the same bar).

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "OSReport.h"
#include "ProgramRun.h"
#include "RpClump.h"
#include "iCamera.h"
#include "iEnv.h"
#include "xEnt.h"
#include "xEnv.h"
#include "zGlobals.h"
#include "zScene.h"
#include "zSwitchLever.h"
#include "xString.h"
#include "xstransvc.h"
#include "xScreenDump.h"
#include "zCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_SCENE_CHILD";
int sSceneUpdates = 0;

void StepHook(const char* step)
{
    if (std::strcmp(step, "zSceneUpdate") != 0)
    {
        return;
    }
    // The captures look at the level from its camera marker.
    DemoSceneHoldMarkerView();
    // The generators' arcs flicker at random: they are put out.
    DemoSceneHoldArcs();
    if (sSceneUpdates == 0)
    {
        // The chain the figure starts by walking into its trigger: its
        // script toggles the generators' group.
        DemoSceneStartChain();
    }
    if (++sSceneUpdates == 118)
    {
        iEnv* env = globals.sceneCur && globals.sceneCur->env ? globals.sceneCur->env->geom : nullptr;
        for (s32 i = 0; env && i < env->jsp_count; i++)
        {
            iEnvJSPOff(env, env->jsp_list[i]);
        }
        xBase* sky = zSceneFindObject(xStrHash("DE01 SKY"));
        if (sky != nullptr && (sky->baseFlags & k_XBASE_IS_ENTITY))
        {
            xEntHide(static_cast<xEnt*>(sky));
        }
        // The lever in front of the camera wears the bar's model too, drawn
        // brightened into the glow: it would be a second bar in the middle.
        xBase* lever = zSceneFindObject(xStrHash("DE01 LEVER"));
        if (lever != nullptr && lever->baseType == eBaseTypeSwitchLever)
        {
            if (xEnt* leverEnt = static_cast<zSwitchLever*>(lever)->GetObject())
            {
                xEntHide(leverEnt);
            }
        }
    }
    if (sSceneUpdates == 120)
    {
        const xMat4x3* m = zCamGetMatrix();
        std::printf("camera at %.1f %.1f %.1f main %d\n", double(m->pos.x), double(m->pos.y), double(m->pos.z),
                    globalCamera != nullptr ? 1 : 0);
        for (const char* name : {"DE01 BOX MODEL", "DE01 MODL SKINBAR"})
        {
            RpAtomic* a = static_cast<RpAtomic*>(xSTFindAsset(xStrHash(name)));
            RpGeometry* g = a ? RpAtomicGetGeometry(a) : nullptr;
            std::printf("%s: textured %d\n", name,
                        g && RpGeometryGetNumMaterials(g) > 0 && RpGeometryGetMaterial(g, 0)->texture ? 1 : 0);
        }
        gScreenDump = XSCREENDUMP_NATIVE;
    }
}
} // namespace

TEST(DemoDiscSceneChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, "", 300, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscScene, TheModelsShowThroughTheCameraMarker)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscscene");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscSceneChild.*");
    EXPECT_NE(out.find("camera at 0.0 1.0 -6.0 main 1"), std::string::npos) << out.substr(0, 4000);
    EXPECT_EQ(out.find("refused"), std::string::npos) << out.substr(0, 4000);

    DemoCapture shot;
    ASSERT_TRUE(shot.Load(disc / "dump00000.bmp")) << out.substr(0, 4000);
    const u32 width = shot.width, height = shot.height;
    auto pixel = [&](u32 x, u32 y) { return shot.Pixel(x, y); };
    // The frame is cleared to the clear colour (128, 0, 128); the models
    // stand in the middle.
    const unsigned clear = 0x800080;
    u32 lit = 0;
    for (u32 y = height / 2 - 8; y < height / 2 + 8; y++)
    {
        for (u32 x = width / 2 - 8; x < width / 2 + 8; x++)
        {
            lit += pixel(x, y) != clear;
        }
    }
    EXPECT_GT(lit, 0u);

    // The bar's material alpha is 128 and its pipe blends: its pixels are its
    // checker colours scaled down plus a share of the clear colour behind
    // (whose green is 0). Opaque models show the full colours or mixtures of
    // the two (never a blended one).
    const unsigned checker[2][3] = {{240, 240, 240}, {40, 40, 200}};
    u32 between = 0, minX = width, maxX = 0;
    for (u32 y = 0; y < height; y++)
    {
        for (u32 x = 0; x < width; x++)
        {
            const unsigned p = pixel(x, y);
            const unsigned c[3] = {p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF};
            for (const auto& k : checker)
            {
                const double share = double(c[1]) / double(k[1]);
                const double behind0 = double(c[0]) - share * double(k[0]);
                const double behind2 = double(c[2]) - share * double(k[2]);
                const double behind = behind0 / 128.0;
                const bool scaled =
                    share > 0.1 && share < 0.9 && behind > 0.1 && behind < 0.9 && std::abs(behind0 - behind2) <= 4.0;
                if (scaled)
                {
                    between++;
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    break;
                }
            }
        }
    }
    EXPECT_GT(between, 200u) << out.substr(0, 4000);
    // The bar stands 1.5 to the side of the box in the middle of the view.
    EXPECT_TRUE(maxX < width / 2 - 16 || minX > width / 2 + 16) << minX << " " << maxX;
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
