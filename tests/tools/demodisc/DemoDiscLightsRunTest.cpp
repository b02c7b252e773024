// The whole program lights and fogs the demo scene: a headless run on the
// demo disc (in a child process) captures a frame once the scene's fog is
// on. The blue lit box near the camera is lit by the scene's light kit from
// one side, so the face turned to the kit's directional light outshines the
// face beside it, and the level's point light adds to the face turned away;
// the blue box far down the view takes on the green fog colour, the near one
// does not.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "iCamera.h"
#include "xScreenDump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_LIGHTS_CHILD";
int sSceneUpdates = 0;
// The capture's update, and how many updates before it drawing starts.
constexpr int kShotAt = 60;
constexpr int kShotLead = 8;

void StepHook(const char* step)
{
    if (sSceneUpdates == 0)
    {
        DemoDraw(false);
    }
    if (std::strcmp(step, "zSceneUpdate") != 0)
    {
        return;
    }
    // Only the captured frame is drawn, from a few updates before it.
    DemoDraw(sSceneUpdates + 1 >= kShotAt - kShotLead && sSceneUpdates + 1 <= kShotAt);
    // The shadow caster floats in front of the lit box once the script
    // shows it; this run studies the box, so the caster stays hidden.
    if (xBase* caster = zSceneFindObject(xStrHash("DE01 CASTER")))
    {
        zEntEvent(caster, eEventInvisible);
    }
    // The captures look at the level from its camera marker.
    DemoSceneHoldMarkerView();
    if (++sSceneUpdates == kShotAt)
    {
        const iFogParams& f = iCameraGetFogParams();
        std::printf("fog type %u start %.1f stop %.1f colour %u %u %u\n", f.type, double(f.start), double(f.stop),
                    unsigned(f.fogcolor.red), unsigned(f.fogcolor.green), unsigned(f.fogcolor.blue));
        gScreenDump = XSCREENDUMP_NATIVE;
    }
}
} // namespace

TEST(DemoDiscLightsChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, "", 300, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscLights, LitSideOutshinesTheFarSideAndFogTintsTheFarBox)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodisclights");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscLightsChild.*");
    EXPECT_NE(out.find("fog type 1 start 12.0 stop 24.0 colour 0 255 0"), std::string::npos) << out.substr(0, 4000);

    DemoCapture shot;
    ASSERT_TRUE(shot.Load(disc / "dump00000.bmp")) << out.substr(0, 4000);
    const u32 width = shot.width, height = shot.height;
    // Channel `c` (0 red, 1 green, 2 blue) of pixel (x, y).
    auto channel = [&](u32 x, u32 y, int c) { return int(shot.b[shot.At(x, y) + 2 - c]); };

    // The two boxes are pure blue (the far one mixed with the green fog),
    // the only pixels without red: the lit box on the left of the view (the
    // camera looks along +z, so world +x is on the screen's left), the far
    // box on the right.
    struct Side
    {
        long blue = 0, green = 0, count = 0;
        u32 minX = ~0u, maxX = 0;
    };
    Side nearBox, farBox;
    for (u32 y = 0; y < height; y++)
    {
        for (u32 x = 0; x < width; x++)
        {
            const int r = channel(x, y, 0), g = channel(x, y, 1), bl = channel(x, y, 2);
            if (r > 4 || bl < 24)
            {
                continue;
            }
            Side& s = x < width / 2 ? nearBox : farBox;
            s.blue += bl;
            s.green += g;
            s.count++;
            s.minX = std::min(s.minX, x);
            s.maxX = std::max(s.maxX, x);
        }
    }
    ASSERT_GT(nearBox.count, 200) << out.substr(0, 4000);
    ASSERT_GT(farBox.count, 100) << out.substr(0, 4000);

    // The near box stands to the left of the view, so the camera sees its
    // face turned to world -x (the screen's right) beside its front face. The
    // kit's directional light shines along +x onto that side face; the front
    // face has the kit's ambient light (and a little of the point light).
    const u32 third = (nearBox.maxX - nearBox.minX) / 3;
    long leftBlue = 0, leftCount = 0, rightBlue = 0, rightCount = 0;
    for (u32 y = 0; y < height; y++)
    {
        for (u32 x = nearBox.minX; x <= nearBox.maxX; x++)
        {
            const int r = channel(x, y, 0), g = channel(x, y, 1), bl = channel(x, y, 2);
            if (r > 4 || g > 4 || bl < 12 || (x >= nearBox.minX + third && x <= nearBox.maxX - third))
            {
                continue;
            }
            (x < nearBox.minX + third ? leftBlue : rightBlue) += bl;
            (x < nearBox.minX + third ? leftCount : rightCount)++;
        }
    }
    ASSERT_GT(leftCount, 50);
    ASSERT_GT(rightCount, 50);
    const long lit = rightBlue / rightCount, shaded = leftBlue / leftCount;
    EXPECT_GT(lit, shaded + 60) << "lit " << lit << " shaded " << shaded;
    // The kit's ambient light alone gives the front face a quarter of full
    // blue (64); the point light in front of the box, chosen for its model
    // through the object grids, adds to it.
    EXPECT_GT(shaded, 70) << "shaded " << shaded;

    // Fog: the near box is inside the fog's start, the far one well past it.
    const double nearGreen = double(nearBox.green) / double(nearBox.blue + nearBox.green);
    const double farGreen = double(farBox.green) / double(farBox.blue + farBox.green);
    EXPECT_LT(nearGreen, 0.05);
    EXPECT_GT(farGreen, nearGreen + 0.2) << nearGreen << " " << farGreen;

    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
