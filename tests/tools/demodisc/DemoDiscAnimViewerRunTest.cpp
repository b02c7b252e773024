// The whole program boots AV01 (-ini=ANIMVIEW.INI) in a child process on a
// fresh disc with the disc's AnimViewer.ini (sequence a4b!c): the viewer
// hides the player, frames its yellow figure with its orbit camera and
// plays the idle state once, then the raised-arms state, which holds until
// the run presses the viewer's action, then the alarm pose, and back to
// idle. Captures in the idle and raised steps show the silhouette change;
// none shows the player's orange.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zCamera.h"
#include "zGlobals.h"
#include "zNPCAnimViewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_ANIMVIEWER_CHILD";
constexpr int kIdleShot = 40;    // idle runs two seconds (120 updates)
constexpr int kRaisedShot = 220; // the raise takes half a second, then holds
constexpr int kAction = 260;
constexpr int kEnd = 400;
// Drawing starts this many updates before each capture.
constexpr int kShotLead = 8;

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;
int sLastStep = -1;

// Only the two captured frames are drawn, each from a few updates before
// it.
bool DrawnUpdate(int update)
{
    for (int at : {kIdleShot, kRaisedShot})
    {
        if (update >= at - kShotLead && update <= at)
        {
            return true;
        }
    }
    return false;
}

void ViewerHook(const char* step)
{
    if (sUpdates == 0)
    {
        DemoDraw(false);
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("AV01"))
    {
        return;
    }
    DemoDraw(DrawnUpdate(sUpdates));
    if (sAnimSequence.mCurStep != sLastStep)
    {
        sLastStep = sAnimSequence.mCurStep;
        const AnimSequence::Step* s = sAnimSequence.Current();
        std::printf("viewer step %d (%s) at update %d, present %d\n", sLastStep,
                    s && s->stateCfg ? s->stateCfg->mName : "-", sUpdates, zNPCAnimViewer::IsPresent() ? 1 : 0);
    }
    if (sUpdates == kAction)
    {
        std::printf("action at update %d\n", sUpdates);
        zCompLogicAnimViewer::Action();
    }
    if (sUpdates == kIdleShot || sUpdates == kRaisedShot)
    {
        const xMat4x3* m = zCamGetMatrix();
        std::printf("capture %d at update %d, view from (%.2f, %.2f, %.2f), orbit at (%.2f, %.2f, %.2f)\n", sShots++,
                    sUpdates, m ? m->pos.x : 0.0f, m ? m->pos.y : 0.0f, m ? m->pos.z : 0.0f,
                    sAnimViewerCamera.mat.pos.x, sAnimViewerCamera.mat.pos.y, sAnimViewerCamera.mat.pos.z);
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    std::fflush(stdout);
}

// The figure's yellow (240, 220, 20) under its light kit.
bool Yellow(const DemoCapture& c, u32 x, u32 y)
{
    const unsigned p = c.Pixel(x, y);
    const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return r > 120 && g > 110 && b < 70 && r - g < 50 && g - r < 30;
}

struct Box
{
    u32 count = 0;
    u32 orange = 0;
    int top = 1 << 30, bottom = -1;
};

Box Measure(const DemoCapture& c)
{
    Box box;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            if (Yellow(c, x, y))
            {
                box.count++;
                box.top = std::min(box.top, int(y));
                box.bottom = std::max(box.bottom, int(y));
            }
            else if (DemoFigurePixel(c, x, y))
            {
                box.orange++;
            }
        }
    }
    return box;
}
} // namespace

TEST(DemoDiscAnimViewerChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "ANIMVIEW.INI", kEnd + 200, ViewerHook, "AnimViewer.ini");
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscAnimViewer, TheSequenceStepsThroughItsStatesAndTheFigureChangesItsSilhouette)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, ": the run is driven from the step hooks");
    const std::filesystem::path disc = FreshRunFolder("demodiscanimviewer");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscAnimViewerChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    // A, then B (endless) until the action, then C, then A again.
    const size_t a = out.find("viewer step 0 (AnimA)");
    const size_t b = out.find("viewer step 1 (AnimB)", a == std::string::npos ? 0 : a);
    const size_t act = out.find("action at update", b == std::string::npos ? 0 : b);
    const size_t c = out.find("viewer step 2 (AnimC)", act == std::string::npos ? 0 : act);
    const size_t again = out.find("viewer step 0 (AnimA)", c == std::string::npos ? 0 : c);
    ASSERT_NE(a, std::string::npos) << shown;
    ASSERT_NE(b, std::string::npos) << shown;
    ASSERT_NE(act, std::string::npos) << shown;
    EXPECT_NE(c, std::string::npos) << shown;
    EXPECT_NE(again, std::string::npos) << shown;
    EXPECT_NE(out.find("present 1"), std::string::npos) << shown;
    // The screen's view is the orbit camera's: 9 units from the figure, 15
    // degrees above it.
    float vx = 0, vy = 0, vz = 0, ox = 0, oy = 0, oz = 0;
    const size_t cap = out.find("capture 1 at update");
    ASSERT_NE(cap, std::string::npos) << shown;
    ASSERT_EQ(std::sscanf(out.c_str() + cap, "capture 1 at update %*d, view from (%f, %f, %f), orbit at (%f, %f, %f)",
                          &vx, &vy, &vz, &ox, &oy, &oz),
              6)
        << shown;
    EXPECT_NEAR(vx, ox, 1e-3f);
    EXPECT_NEAR(vz, oz, 1e-3f);
    EXPECT_NEAR(std::sqrt(ox * ox + oz * oz), 9.0f * std::cos(15.0f * 3.14159265f / 180.0f), 0.3f);
    int stepB = 0, st = 0, updB = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + b, "viewer step %d (AnimB) at update %d", &stepB, &updB), 2);
    EXPECT_GT(updB, kIdleShot);
    EXPECT_LT(updB, kRaisedShot - 30);
    (void)st;

    Box box[2];
    for (int i = 0; i < 2; i++)
    {
        DemoCapture cap;
        ASSERT_TRUE(cap.Load(disc / DemoDumpName(size_t(i)))) << i << "\n" << shown;
        box[i] = Measure(cap);
        std::printf("capture %d: %u figure pixels, rows %d..%d, %u orange\n", i, box[i].count, box[i].top,
                    box[i].bottom, box[i].orange);
        EXPECT_GT(box[i].count, 300u) << i;
        EXPECT_EQ(box[i].orange, 0u) << i; // the player is hidden
    }
    // The raised arms reach above the idle figure's head; the feet stay.
    EXPECT_LT(box[1].top, box[0].top - 3);
    EXPECT_NEAR(box[1].bottom, box[0].bottom, 4);
    if (!HasFailure())
    {
        std::filesystem::remove_all(disc);
    }
}
