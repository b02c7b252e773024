// The whole program plays the demo scene's screen effects: a headless run on
// the demo disc (in a child process) captures frames before, during and
// after the scene's screen fade object runs, and two frames during the
// script's camera shake. The frames during the fade are darker than those
// around it; the lens flare's elements lie on the line from the flare
// spot's screen position through the centre; and the models' edges move
// between the shake's frames.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "ProgramRun.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "RwMatrix.h"
#include "iCamera.h"
#include "xCameraFX.h"
#include "xScrFx.h"
#include "xScreenDump.h"
#include "xScreenFade.h"
#include "xString.h"
#include "zBase.h"
#include "zGameCalls.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_SCREENFX_CHILD";

enum Shot
{
    kBefore,
    kNoFlare, // the frame after "before", drawn without the flare
    kDuring,
    kAfter,
    kShakeA,
    kShakeB,
    kShots
};

int sUpdates = 0;
int sNext = kBefore;
bool sFadeSeen = false;
int sShakeFrame = -1;

void Capture(const char* what)
{
    std::printf("capture %d %s at update %d\n", sNext, what, sUpdates);
    if (sNext == kBefore && globalCamera != nullptr)
    {
        // Where the flare spot shows: its position in the camera's space,
        // projected through the view window onto the 640 x 480 screen.
        const xVec3 spot{2.5f, 3.5f, 4.0f};
        RwMatrix inv;
        RwMatrixInvert(&inv, RwFrameGetLTM(RwCameraGetFrame(globalCamera)));
        const RwV3d w{spot.x, spot.y, spot.z};
        RwV3d p;
        RwV3dTransformPoints(&p, &w, 1, &inv);
        const RwV2d vw = *RwCameraGetViewWindow(globalCamera);
        std::printf("flare at %.1f %.1f\n", double(640.0f * (vw.x - p.x / p.z) / (2.0f * vw.x)),
                    double(480.0f * (vw.y - p.y / p.z) / (2.0f * vw.y)));
    }
    gScreenDump = XSCREENDUMP_NATIVE;
    sNext++;
}

void StepHook(const char* step)
{
    if (std::strcmp(step, "zSceneUpdate") != 0)
    {
        return;
    }
    if (++sUpdates == 1)
    {
        // The chain the figure starts by walking into its trigger: its
        // script fades the screen and shakes the camera.
        DemoSceneStartChain();
    }
    DemoSceneHoldLights();
    xBase* b = zSceneFindObject(xStrHash("DE01 FADE"));
    const xScreenFade* fade =
        b != nullptr && b->baseType == eBaseTypeScreenFade ? static_cast<xScreenFade*>(b) : nullptr;
    const eScreenFadeState state = fade ? fade->state : eScreenFadeStateOff;
    sFadeSeen = sFadeSeen || state != eScreenFadeStateOff;
    static s32 flareSources = -1;
    if (flareSources >= 0)
    {
        sNumFlareSources = flareSources;
        flareSources = -1;
    }
    switch (sNext)
    {
    case kNoFlare:
        flareSources = sNumFlareSources;
        sNumFlareSources = 0;
        sNumFlares = 0;
        Capture("without the flare");
        break;
    case kBefore:
        // The scene's own fade from black is over and the object's has not begun.
        if (sUpdates > 20 && !xScrFxFadeData().active && !sFadeSeen)
        {
            Capture("before");
        }
        break;
    case kDuring:
        if (state == eScreenFadeStateWait)
        {
            Capture("during");
        }
        break;
    case kAfter:
        if (sFadeSeen && state == eScreenFadeStateOff && xCameraFXShakeCount() == 0)
        {
            Capture("after");
        }
        break;
    case kShakeA:
        if (xCameraFXShakeCount() > 0)
        {
            sShakeFrame = sUpdates;
            Capture("shake");
        }
        break;
    case kShakeB:
        if (sUpdates >= sShakeFrame + 2 && xCameraFXShakeCount() > 0)
        {
            Capture("shake");
        }
        break;
    default:
        if (sUpdates > sShakeFrame + 4)
        {
            std::fflush(nullptr);
            std::_Exit(0);
        }
        break;
    }
}

struct Bmp : DemoCapture
{
    double Mean() const
    {
        double sum = 0.0;
        for (size_t i = 54; i < b.size(); i++)
        {
            sum += b[i];
        }
        return sum / double(b.size() - 54);
    }
    // Bright pixels in the box of half sizes (rx, ry) around (x, y).
    int Bright(int x, int y, int rx, int ry) const
    {
        int n = 0;
        for (int j = y - ry; j <= y + ry; j++)
        {
            for (int i = x - rx; i <= x + rx; i++)
            {
                n += Max(i, j) >= 150;
            }
        }
        return n;
    }
    // Pixels in the box of half sizes (rx, ry) around (x, y) at least 40
    // brighter than in `o`.
    int Brighter(const Bmp& o, int x, int y, int rx, int ry) const
    {
        int n = 0;
        for (int j = y - ry; j <= y + ry; j++)
        {
            for (int i = x - rx; i <= x + rx; i++)
            {
                n += Max(i, j) >= o.Max(i, j) + 40;
            }
        }
        return n;
    }
    // Pixels of the rows [y0, y1) that differ from `o`.
    int Changed(const Bmp& o, int y0, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; y++)
        {
            for (int x = 0; x < int(width); x++)
            {
                const size_t at = 54 + ((size_t)(height - 1 - u32(y)) * width + (size_t)x) * 3;
                n += (b[at] != o.b[at] || b[at + 1] != o.b[at + 1] || b[at + 2] != o.b[at + 2]) ? 1 : 0;
            }
        }
        return n;
    }
};
} // namespace

TEST(DemoDiscScreenFxChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, "", 600, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscScreenFx, FadeFlareAndShakeShowInTheFrames)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscscreenfx");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscScreenFxChild.*");
    const std::string shown = out.substr(0, 4000);
    EXPECT_NE(out.find("exit 0"), std::string::npos) << shown;

    Bmp shot[kShots];
    for (int i = 0; i < kShots; i++)
    {
        const std::string name = DemoDumpName(i);
        ASSERT_TRUE(shot[i].Load(disc / name)) << name << "\n" << shown;
    }

    // The fade darkens the whole picture and lets it come back.
    EXPECT_LT(shot[kDuring].Mean() + 2.0, shot[kBefore].Mean()) << shown;
    EXPECT_LT(shot[kDuring].Mean() + 2.0, shot[kAfter].Mean()) << shown;

    // The flare's elements: the glow on the spot (position 1) and the ring
    // half way to the centre (position 0.5), found as what the next frame,
    // drawn without the flare, lacks; nothing at the spot mirrored across
    // the vertical centre line, which is off the flare's line.
    float fx = 0.0f, fy = 0.0f;
    const size_t at = out.find("flare at ");
    ASSERT_NE(at, std::string::npos) << shown;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "flare at %f %f", &fx, &fy), 2);
    // The capture may be narrower than the 640-pixel frame buffer.
    const Bmp& b = shot[kBefore];
    const Bmp& n = shot[kNoFlare];
    fx *= float(b.width) / 640.0f;
    fy *= float(b.height) / 480.0f;
    const int cx = int(b.width / 2), cy = int(b.height / 2);
    EXPECT_GT(b.Brighter(n, int(fx), int(fy), 8, 8), 20) << fx << " " << fy;
    EXPECT_GT(b.Brighter(n, int(cx + (fx - cx) * 0.5f), int(cy + (fy - cy) * 0.5f), 6, 6), 10);
    EXPECT_EQ(b.Brighter(n, int(2 * cx - fx), int(fy), 8, 8), 0);
    EXPECT_EQ(shot[kDuring].Bright(int(fx), int(fy), 8, 8), 0);

    // The shake moves the room: the floor along the bottom of the picture,
    // which stands still from one frame to the next otherwise, changes
    // between the shake's frames.
    const int band = int(b.height) / 8;
    EXPECT_LT(b.Changed(n, int(b.height) - band, int(b.height)), 50) << shown;
    EXPECT_GT(shot[kShakeA].Changed(shot[kShakeB], int(b.height) - band, int(b.height)), 500) << shown;

    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
