// The whole program plays the flicker effect on the demo scene's point
// light. A headless run on the demo disc (in a child process) captures two
// quiet frames whose light colours differ clearly, each taken while the
// light holds its colour; the floor under the light is brighter in the frame
// with the brighter light.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "HostSettings.h"
#include "ProgramRun.h"
#include "RwCamera.h"
#include "RwMatrix.h"
#include "iCamera.h"
#include "xLight.h"
#include "xLightEffect.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zBase.h"
#include "zGameCalls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_FLICKER_CHILD";
// A spot on the floor in the light's reach (it hangs at (-1, 2, -1)), in view
// between the player and the blue box.
const RwV3d kFloorSpot{1.5f, 0.0f, -3.0f};
int sSceneUpdates = 0;
int sShots = 0;
f32 sFirstRed = -1.0f;

xLight* PointLight()
{
    xBase* b = zSceneFindObject(xStrHash("DE01 LIGHT POINT"));
    return b && b->baseType == eBaseTypeLight ? static_cast<xLight*>(b) : nullptr;
}

// Shoots a frame while the light holds a colour for a few more frames (no
// fade under way), once the scene is quiet; the second shot waits for a
// colour well apart from the first.
void StepHook(const char* step)
{
    if (std::strcmp(step, "zSceneUpdate") != 0)
    {
        return;
    }
    ++sSceneUpdates;
    if (sShots >= 2)
    {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    xLight* l = PointLight();
    if (!l || !DemoSceneStill())
    {
        return;
    }
    if (!l->lightEffect || !l->lightEffectRunning || l->transTimeLeft != 0.0f || l->flickerData.time < 0.07f)
    {
        return;
    }
    const f32 red = l->light.color.r;
    if (sShots == 1 && std::fabs(red - sFirstRed) < 0.25f)
    {
        return;
    }
    if (sShots == 0)
    {
        sFirstRed = red;
        RwCamera* cam = globalCamera;
        RwV3d v{0, 0, 0};
        if (cam)
        {
            RwV3dTransformPoints(&v, &kFloorSpot, 1, RwCameraGetViewMatrix(cam));
        }
        std::printf("spot %.4f %.4f\n", double(v.z != 0 ? v.x / v.z : -1), double(v.z != 0 ? v.y / v.z : -1));
        std::printf("effect %s\n", l->lightEffect->GetEffectName());
    }
    std::printf("shot %d at update %d red %.4f green %.4f blue %.4f\n", sShots, sSceneUpdates, double(l->light.color.r),
                double(l->light.color.g), double(l->light.color.b));
    std::fflush(stdout);
    gScreenDump = XSCREENDUMP_NATIVE;
    sShots++;
}
} // namespace

TEST(DemoDiscFlickerChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, "", 1800, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscFlicker, FloorUnderTheLightFollowsTheFlicker)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscflicker");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscFlickerChild.*");
    const std::string shown = out.size() > 3000 ? out.substr(out.size() - 3000) : out;
    EXPECT_NE(out.find("effect DE01 LIGHT FLICKER"), std::string::npos) << shown;
    DemoCapture a, b;
    ASSERT_TRUE(a.Load(disc / "dump00000.bmp")) << shown;
    ASSERT_TRUE(b.Load(disc / "dump00001.bmp")) << shown;
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);

    double sx = 0, sy = 0;
    size_t at = out.find("spot ");
    ASSERT_NE(at, std::string::npos) << shown;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "spot %lf %lf", &sx, &sy), 2);
    ASSERT_GT(sx, 0.0);
    ASSERT_LT(sx, 1.0);
    ASSERT_GT(sy, 0.0);
    ASSERT_LT(sy, 1.0);
    double red[2] = {};
    for (int i = 0; i < 2; i++)
    {
        const std::string key = "shot " + std::to_string(i) + " at update ";
        at = out.find(key);
        ASSERT_NE(at, std::string::npos) << shown;
        int update = 0;
        ASSERT_EQ(std::sscanf(out.c_str() + at + key.size(), "%d red %lf", &update, &red[i]), 2);
    }

    // The mean brightness of a small box round the spot.
    const int cx = int(sx * a.width), cy = int(sy * a.height), half = int(a.width / 40);
    auto mean = [&](const DemoCapture& c) {
        double sum = 0;
        int n = 0;
        for (int y = cy - half; y <= cy + half; y++)
        {
            for (int x = cx - half; x <= cx + half; x++)
            {
                const unsigned p = c.Pixel(u32(x), u32(y));
                sum += double((p >> 16) & 0xFF) + double((p >> 8) & 0xFF) + double(p & 0xFF);
                n++;
            }
        }
        return sum / n;
    };
    const double ma = mean(a), mb = mean(b);
    EXPECT_GT(std::fabs(ma - mb), 12.0) << "floor " << ma << " and " << mb << "\n" << shown;
    EXPECT_EQ(ma > mb, red[0] > red[1]) << "floor " << ma << " and " << mb << ", light red " << red[0] << " and "
                                        << red[1];

    if (!::testing::Test::HasFailure())
    {
        std::error_code ec;
        std::filesystem::remove_all(disc, ec);
    }
}
