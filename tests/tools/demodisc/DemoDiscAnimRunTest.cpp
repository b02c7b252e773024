// The whole program animates the demo scene's generators: a headless run
// on the demo disc (in a child process) captures two frames a sixth of a
// second apart. The generator playing the swinging SKB on the skinned bar
// and the one playing the pulsing morph sequence on the box each change
// inside their screen boxes; outside the boxes the frames agree.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "RpClump.h"
#include "RwCamera.h"
#include "RwMatrix.h"
#include "iCamera.h"
#include "xAnim.h"
#include "xCameraFX.h"
#include "xEnt.h"
#include "xModel.h"
#include "xScrFx.h"
#include "xScreenDump.h"
#include "xScreenFade.h"
#include "xString.h"
#include "zBase.h"
#include "zEGenerator.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"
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
const char* const kChildEnv = "DEMODISC_ANIM_CHILD";
const char* const kGenerators[] = {"DE01 EGEN BAR", "DE01 EGEN PULSE", "DE01 EGEN LIST"};
int sSceneUpdates = 0;

// The generator's screen box (fractions of the raster) from a cube round
// its model's bounding sphere, grown by half for the animation's reach.
void PrintBox(const char* name)
{
    DemoScreenBox b;
    const xModelInstance* m = DemoGeneratorScreenBox(name, 1.5f, b);
    if (m == nullptr)
    {
        std::printf("box %s: none\n", name);
        return;
    }
    std::printf("box %s: %.4f %.4f %.4f %.4f anim %d morph %d\n", name, double(b.x0), double(b.y0), double(b.x1),
                double(b.y1), m->Anim ? 1 : 0, (m->Flags & ModelInstance_Morph) ? 1 : 0);
}

int sFirstShot = -1;
int sShots = 0;
bool sWindowOver = false;

// Captures every frame of the first still stretch of the scene (at most
// ten): the parent compares the first capture with the last but one.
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
    // The captures look at the level from its camera marker.
    DemoSceneHoldMarkerView();
    ++sSceneUpdates;
    // The main character stands in front of the scene: this run leaves
    // it out of the picture.
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        globals.players[i]->SetFlag(k_ZPLAYER_VISIBLE, false);
    }
    // The demo's lens flare brightens and dims with what covers its spot
    // (the swinging bar among others): this run leaves it out.
    sNumFlareSources = 0;
    sNumFlares = 0;
    // The lights are held still too, and the boulder the level's script
    // throws (and its shadow) is left out.
    DemoSceneHoldLights();
    // The generators that are on arc to their targets, flickering at
    // random: their arcs are put out.
    DemoSceneHoldArcs();
    if (auto* boulder = reinterpret_cast<xEnt*>(zSceneFindObject(xStrHash("DE01 BOULDER"))))
    {
        xEntHide(boulder);
    }
    // Only the still stretch is drawn: from a little before the opening
    // fade ends to its last capture.
    const _xFadeData& fade = xScrFxFadeData();
    DemoDraw(!sWindowOver && sSceneUpdates > 12 && (!fade.active || fade.time_total - fade.time_passed < 0.25f));
    if (sWindowOver || sSceneUpdates <= 20)
    {
        return;
    }
    if (!DemoSceneStill())
    {
        sWindowOver = sFirstShot >= 0;
        return;
    }
    if (sFirstShot < 0)
    {
        sFirstShot = sSceneUpdates;
        for (const char* g : kGenerators)
        {
            PrintBox(g);
        }
    }
    std::printf("still shot %d at update %d\n", sShots, sSceneUpdates);
    std::fflush(stdout);
    gScreenDump = XSCREENDUMP_NATIVE;
    sWindowOver = ++sShots == 10;
}

using Bmp = DemoCapture;
} // namespace

TEST(DemoDiscAnimChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, "", 300, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscAnim, GeneratorsAnimateInsideTheirBoxesOnly)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscanim");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscAnimChild.*");
    EXPECT_EQ(out.find("refused"), std::string::npos) << out.substr(0, 4000);
    int shots = 0;
    while (std::filesystem::exists(disc / ("dump0000" + std::to_string(shots) + ".bmp")))
    {
        shots++;
    }
    ASSERT_GE(shots, 6) << "the scene held still for too few frames\n" << out.substr(0, 4000);

    Bmp a, b;
    ASSERT_TRUE(a.Load(disc / "dump00000.bmp")) << out.substr(0, 4000);
    // The last capture may hold the first frame of what ended the stretch
    // (events of an update come after this run's look at it).
    ASSERT_TRUE(b.Load(disc / ("dump0000" + std::to_string(shots - 2) + ".bmp"))) << out.substr(0, 4000);
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);

    std::vector<DemoPixelBox> boxes;
    for (const char* g : kGenerators)
    {
        const std::string key = std::string("box ") + g + ": ";
        const size_t at = out.find(key);
        ASSERT_NE(at, std::string::npos) << g << "\n" << out.substr(0, 4000);
        double f[4] = {};
        int anim = 0, morph = 0;
        ASSERT_EQ(std::sscanf(out.c_str() + at + key.size(), "%lf %lf %lf %lf anim %d morph %d", &f[0], &f[1], &f[2],
                              &f[3], &anim, &morph),
                  6)
            << out.substr(at, 200);
        EXPECT_EQ(anim, 1) << g;
        boxes.emplace_back(f, a.width, a.height);
        if (std::strcmp(g, "DE01 EGEN PULSE") == 0)
        {
            EXPECT_EQ(morph, 1);
        }
    }

    std::vector<u32> changedInside(boxes.size(), 0);
    u32 changedOutside = 0;
    for (u32 y = 0; y < a.height; y++)
    {
        for (u32 x = 0; x < a.width; x++)
        {
            // The HUD's corners change with what it counts and shows.
            if (a.Pixel(x, y) == b.Pixel(x, y) || DemoHudCorner(a, x, y))
            {
                continue;
            }
            bool inside = false;
            for (size_t i = 0; i < boxes.size(); i++)
            {
                if (boxes[i].Holds(x, y))
                {
                    changedInside[i]++;
                    inside = true;
                }
            }
            changedOutside += inside ? 0 : 1;
        }
    }
    for (size_t i = 0; i < boxes.size(); i++)
    {
        EXPECT_GT(changedInside[i], 50u) << kGenerators[i] << " box " << boxes[i].x0 << "," << boxes[i].y0 << " - "
                                         << boxes[i].x1 << "," << boxes[i].y1;
    }
    EXPECT_EQ(changedOutside, 0u);
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
