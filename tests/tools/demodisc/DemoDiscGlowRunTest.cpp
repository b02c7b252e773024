// The whole program draws the demo scene's glowing model with a glow round
// it: two headless runs on the demo disc (in child processes), one with the
// glow pass and one with it switched off, capture the same still frame.
// Just outside the model's screen box the frame with glow is brighter; far
// from it the two frames agree.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "RpClump.h"
#include "RwCamera.h"
#include "RwMatrix.h"
#include "iCamera.h"
#include "xCameraFX.h"
#include "xEvent.h"
#include "xFXHighDynamicRange.h"
#include "xModel.h"
#include "xScrFx.h"
#include "xScreenDump.h"
#include "xScreenFade.h"
#include "xString.h"
#include "zBase.h"
#include "zEGenerator.h"
#include "zGameCalls.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_GLOW_CHILD";
int sSceneUpdates = 0;
bool sShot = false;

// The glowing model's screen box (fractions of the raster) from the cube
// round its bounding sphere.
void PrintBox()
{
    DemoScreenBox b;
    if (DemoGeneratorScreenBox("DE01 GLOW", 1.0f, b) == nullptr)
    {
        std::printf("glow box: none\n");
        return;
    }
    std::printf("glow box: %.4f %.4f %.4f %.4f\n", double(b.x0), double(b.y0), double(b.x1), double(b.y1));
}

bool sGlowOff = false;
// The shot is taken no sooner than this many updates in.
constexpr int kSettleUpdates = 20;
// Updates drawn before the first the shot can be taken at: the glow pass
// works from the frame's own copy, but give it a few frames.
constexpr int kDrawLead = 8;

// Captures the first still frame after the scene has settled. Only the
// frames from a little before the earliest update the shot can be taken
// at up to the shot are drawn.
void StepHook(const char* step)
{
    static bool started = false;
    if (!started)
    {
        started = true;
        DemoDraw(false);
    }
    if (std::strcmp(step, "zSceneUpdate") != 0)
    {
        return;
    }
    ++sSceneUpdates;
    DemoDraw(!sShot && sSceneUpdates > kSettleUpdates - kDrawLead);
    xFXHighDynamicRangeGetTuning().render = !sGlowOff;
    sNumFlareSources = 0;
    sNumFlares = 0;
    // The switch lever is drawn bright too (as interactions are); only the
    // glowing model is to glow here.
    if (xBase* lever = zSceneFindObject(xStrHash("DE01 LEVER")))
    {
        zEntEvent(lever, eEventInvisible);
    }
    // The generators' arcs flicker at random (and glow): they are put out.
    DemoSceneHoldArcs();
    if (sShot || sSceneUpdates <= kSettleUpdates || !DemoSceneStill())
    {
        return;
    }
    PrintBox();
    std::printf("glow shot at update %d\n", sSceneUpdates);
    std::fflush(stdout);
    gScreenDump = XSCREENDUMP_NATIVE;
    sShot = true;
}

struct Bmp : DemoCapture
{
    unsigned Red(u32 x, u32 y) const { return b[At(x, y) + 2]; }
    unsigned Green(u32 x, u32 y) const { return b[At(x, y) + 1]; }
    unsigned Blue(u32 x, u32 y) const { return b[At(x, y)]; }
    // Red + green + blue of one pixel.
    unsigned Sum(u32 x, u32 y) const { return unsigned(b[At(x, y)]) + b[At(x, y) + 1] + b[At(x, y) + 2]; }
};

struct GlowRun
{
    Bmp frame;
    double box[4] = {};
    std::string out;
};

void RunChild(bool glow, GlowRun& run)
{
    const std::filesystem::path disc = FreshRunFolder("demodiscglow");
    run.out = RunTestChild(kChildEnv, (glow ? "on:" : "off:") + disc.string(), "DemoDiscGlowChild.*");
    ASSERT_TRUE(run.frame.Load(disc / "dump00000.bmp")) << run.out.substr(0, 4000);
    const size_t at = run.out.find("glow box: ");
    ASSERT_NE(at, std::string::npos) << run.out.substr(0, 4000);
    ASSERT_EQ(
        std::sscanf(run.out.c_str() + at + 10, "%lf %lf %lf %lf", &run.box[0], &run.box[1], &run.box[2], &run.box[3]),
        4)
        << run.out.substr(at, 200);
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
} // namespace

TEST(DemoDiscGlowChild, Run)
{
    CHILD_RUN_FOLDER(value, kChildEnv);
    const std::string v = value;
    sGlowOff = v.rfind("off:", 0) == 0;
    const std::filesystem::path disc = v.substr(v.find(':') + 1);
    std::string error;
    RunDemoDiscChildIn(disc.string(), "", 300, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscGlow, PixelsJustOutsideTheGlowingModelAreBrighterWithTheGlowPass)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    GlowRun on, off;
    RunChild(true, on);
    RunChild(false, off);
    if (HasFatalFailure())
    {
        return;
    }
    const Bmp& a = on.frame;
    const Bmp& b = off.frame;
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    for (int i = 0; i < 4; i++)
    {
        ASSERT_DOUBLE_EQ(on.box[i], off.box[i]) << "the two runs captured different moments";
    }
    const auto px = [](double v, u32 n) { return s32(std::clamp(v * n, 0.0, double(n - 1))); };
    const s32 bx0 = px(on.box[0], a.width), by0 = px(on.box[1], a.height);
    const s32 bx1 = px(on.box[2], a.width), by1 = px(on.box[3], a.height);

    // The model's own pixels (its dark purple, in the run without glow)
    // inside the box, and their bounds.
    s32 mx0 = bx1, my0 = by1, mx1 = bx0, my1 = by0;
    for (s32 y = by0; y <= by1; y++)
    {
        for (s32 x = bx0; x <= bx1; x++)
        {
            const unsigned r = b.Red(u32(x), u32(y)), g = b.Green(u32(x), u32(y)), bl = b.Blue(u32(x), u32(y));
            if (r >= 40 && r <= 60 && g <= 20 && bl >= 50 && bl <= 70)
            {
                mx0 = std::min(mx0, x);
                mx1 = std::max(mx1, x);
                my0 = std::min(my0, y);
                my1 = std::max(my1, y);
            }
        }
    }
    ASSERT_GT(mx1 - mx0, 4) << "the glowing model is on the screen";
    ASSERT_GT(my1 - my0, 4);

    // A ring 2..6 pixels outside the model.
    u32 ring = 0, brighter = 0, darker = 0;
    for (s32 y = my0 - 6; y <= my1 + 6; y++)
    {
        for (s32 x = mx0 - 6; x <= mx1 + 6; x++)
        {
            const bool inside = x >= mx0 - 1 && x <= mx1 + 1 && y >= my0 - 1 && y <= my1 + 1;
            if (inside || x < 0 || y < 0 || x >= s32(a.width) || y >= s32(a.height))
            {
                continue;
            }
            ring++;
            const unsigned withGlow = a.Sum(u32(x), u32(y));
            const unsigned without = b.Sum(u32(x), u32(y));
            brighter += withGlow > without + 6 ? 1 : 0;
            darker += withGlow < without ? 1 : 0;
        }
    }
    ASSERT_GT(ring, 100u);
    EXPECT_GT(brighter, ring * 19 / 20) << "of " << ring << " ring pixels";
    EXPECT_EQ(darker, 0u);

    // Far from the model (the glow's reach is a few coarse texels) the
    // frames agree.
    u32 farDiffer = 0;
    for (u32 y = 0; y < a.height; y++)
    {
        for (u32 x = 0; x < a.width; x++)
        {
            const bool near = s32(x) > mx0 - 100 && s32(x) < mx1 + 100 && s32(y) > my0 - 100 && s32(y) < my1 + 100;
            farDiffer += !near && a.Sum(x, y) != b.Sum(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(farDiffer, 0u);
}
