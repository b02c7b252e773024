// The whole program applies the demo scene's level-of-detail table: a
// headless run on the demo disc (in a child process) captures a frame once
// the scene has faded in, then the next frame with the two generators'
// models left out by hand. The generator near the camera shows its model
// (its screen box changes between the frames); the one beyond the table's
// no-render distance is not drawn (its box shows the same room in both);
// a third one, far beyond it, is hidden and no longer updated.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "ProgramRun.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "RwMatrix.h"
#include "iCamera.h"
#include "xEnt.h"
#include "xModel.h"
#include "xScrFx.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zBase.h"
#include "zGameCalls.h"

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
const char* const kChildEnv = "DEMODISC_LOD_CHILD";
// Half the edge of the generators' box model.
constexpr float kHalf = 0.5f;

int sUpdates = 0;
int sCaptured = -1;

// Leaves the generator's model out of the frame: nothing past a fade end
// of 0 is drawn.
void LeaveOut(const char* name)
{
    xEnt* ent = reinterpret_cast<xEnt*>(zSceneFindObject(xStrHash(name)));
    for (xModelInstance* m = ent ? ent->model : nullptr; m; m = m->Next)
    {
        m->FadeStart = 0.0f;
        m->FadeEnd = 0.0f;
    }
}

// The screen box (640 x 480) of the generator's model, from the camera's
// matrix and view window.
void PrintBox(const char* which, const char* name)
{
    const xEnt* ent = reinterpret_cast<const xEnt*>(zSceneFindObject(xStrHash(name)));
    if (ent == nullptr || ent->model == nullptr || ent->model->Mat == nullptr || globalCamera == nullptr)
    {
        std::printf("%s missing\n", which);
        return;
    }
    RwMatrix inv;
    RwMatrixInvert(&inv, RwFrameGetLTM(RwCameraGetFrame(globalCamera)));
    const RwV2d vw = *RwCameraGetViewWindow(globalCamera);
    const xVec3& c = ent->model->Mat->pos;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int k = 0; k < 8; k++)
    {
        const RwV3d w{c.x + ((k & 1) ? kHalf : -kHalf), c.y + ((k & 2) ? kHalf : -kHalf),
                      c.z + ((k & 4) ? kHalf : -kHalf)};
        RwV3d p;
        RwV3dTransformPoints(&p, &w, 1, &inv);
        const float sx = 640.0f * (vw.x - p.x / p.z) / (2.0f * vw.x);
        const float sy = 480.0f * (vw.y - p.y / p.z) / (2.0f * vw.y);
        x0 = std::min(x0, sx);
        x1 = std::max(x1, sx);
        y0 = std::min(y0, sy);
        y1 = std::max(y1, sy);
    }
    const RwV3d cam = RwFrameGetLTM(RwCameraGetFrame(globalCamera))->pos;
    const float dist =
        std::sqrt((c.x - cam.x) * (c.x - cam.x) + (c.y - cam.y) * (c.y - cam.y) + (c.z - cam.z) * (c.z - cam.z));
    std::printf("%s box %.1f %.1f %.1f %.1f hidden %d culled %d distance %.2f fadeEnd %.2f\n", which, double(x0),
                double(y0), double(x1), double(y1), (ent->model->Flags & ModelInstance_Hide) ? 1 : 0,
                (ent->baseFlags & k_XBASE_UPDATE_CULLED) ? 1 : 0, double(dist), double(ent->model->FadeEnd));
}

void StepHook(const char* step)
{
    if (std::strcmp(step, "zSceneUpdate") != 0)
    {
        return;
    }
    // The captures look at the level from its camera marker.
    DemoSceneHoldMarkerView();
    ++sUpdates;
    if (sCaptured < 0 && sUpdates > 20 && !xScrFxFadeData().active)
    {
        PrintBox("near", "DE01 EGEN LOD NEAR");
        PrintBox("far", "DE01 EGEN LOD FAR");
        PrintBox("gone", "DE01 EGEN LOD GONE");
        gScreenDump = XSCREENDUMP_NATIVE;
        sCaptured = sUpdates;
    }
    else if (sCaptured >= 0 && sUpdates == sCaptured + 1)
    {
        LeaveOut("DE01 EGEN LOD NEAR");
        LeaveOut("DE01 EGEN LOD FAR");
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    else if (sCaptured >= 0 && sUpdates > sCaptured + 3)
    {
        std::fflush(nullptr);
        std::_Exit(0);
    }
}

struct Bmp : DemoCapture
{
    // The pixels of the box (in 640 x 480 screen units) where the two
    // pictures differ by more than a little in a channel.
    int Differ(const Bmp& o, float x0, float y0, float x1, float y1) const
    {
        const float sx = float(width) / 640.0f;
        const float sy = float(height) / 480.0f;
        int n = 0;
        // A box reaching past the frame's edges counts only inside it.
        for (int y = std::max(0, int(y0 * sy)); y <= int(y1 * sy) && y < int(height); y++)
        {
            for (int x = std::max(0, int(x0 * sx)); x <= int(x1 * sx) && x < int(width); x++)
            {
                const size_t at = 54 + ((size_t)(height - 1 - u32(y)) * width + (size_t)x) * 3;
                bool differs = false;
                for (int c = 0; c < 3; c++)
                {
                    differs = differs || std::abs(int(b[at + c]) - int(o.b[at + c])) > 24;
                }
                n += differs ? 1 : 0;
            }
        }
        return n;
    }
};

struct Box
{
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int hidden = -1, culled = -1;
    float distance = 0, fadeEnd = 0;
};

bool ReadBox(const std::string& out, const char* which, Box& b)
{
    const std::string key = std::string(which) + " box ";
    const size_t at = out.find(key);
    return at != std::string::npos &&
           std::sscanf(out.c_str() + at + key.size(), "%f %f %f %f hidden %d culled %d distance %f fadeEnd %f", &b.x0,
                       &b.y0, &b.x1, &b.y1, &b.hidden, &b.culled, &b.distance, &b.fadeEnd) == 8;
}
} // namespace

TEST(DemoDiscLODChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, "", 600, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscLOD, TheFarGeneratorIsNotDrawnAndTheNearOneIs)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodisclod");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscLODChild.*");
    const std::string shown = out.substr(0, 4000);
    EXPECT_NE(out.find("exit 0"), std::string::npos) << shown;

    Box nearBox, farBox, goneBox;
    ASSERT_TRUE(ReadBox(out, "near", nearBox)) << shown;
    ASSERT_TRUE(ReadBox(out, "far", farBox)) << shown;
    ASSERT_TRUE(ReadBox(out, "gone", goneBox)) << shown;
    // Both boxes lie inside the picture, so the test looks at real pixels.
    for (const Box* b : {&nearBox, &farBox})
    {
        EXPECT_GT(b->x0, 0.0f);
        EXPECT_LT(b->x1, 640.0f);
        EXPECT_GT(b->y0, 0.0f);
        EXPECT_LT(b->y1, 480.0f);
        EXPECT_GT(b->x1 - b->x0, 8.0f);
    }
    // The table's no-render distance, 8, is where the model stops being
    // drawn; 10 past it the model is hidden and the entity sleeps.
    EXPECT_FLOAT_EQ(nearBox.fadeEnd, 8.0f);
    EXPECT_FLOAT_EQ(farBox.fadeEnd, 8.0f);
    EXPECT_LT(nearBox.distance, 8.0f);
    EXPECT_GT(farBox.distance, 8.0f);
    EXPECT_EQ(nearBox.hidden, 0);
    EXPECT_EQ(nearBox.culled, 0);
    EXPECT_GT(goneBox.distance, 18.0f);
    EXPECT_EQ(goneBox.hidden, 1);
    EXPECT_EQ(goneBox.culled, 1);

    Bmp shot, without;
    ASSERT_TRUE(shot.Load(disc / "dump00000.bmp")) << shown;
    ASSERT_TRUE(without.Load(disc / "dump00001.bmp")) << shown;
    ASSERT_EQ(shot.b.size(), without.b.size());
    const auto area = [](const Box& b) { return int((b.x1 - b.x0) * (b.y1 - b.y0)); };
    // The near model covers a good part of its box; the far box shows the
    // same room whether the far model is left out by hand or not.
    EXPECT_GT(shot.Differ(without, nearBox.x0, nearBox.y0, nearBox.x1, nearBox.y1), area(nearBox) / 4) << shown;
    EXPECT_EQ(shot.Differ(without, farBox.x0, farBox.y0, farBox.x1, farBox.y1), 0) << shown;

    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
