// The whole program builds the demo scene's animation list, reactive genre
// and jaw table at load: a headless run on the demo disc (in a child
// process) reports what was read and captures frames a fifteenth of a
// second apart, each followed by the same frame with the list generator
// left out. Inside the generator's screen box the picture changes between
// the two times where, without the generator, it stays the same: its idle
// swings the skinned bar while other models of the room move too.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "RpClump.h"
#include "RwCamera.h"
#include "RwMatrix.h"
#include "iCamera.h"
#include "xAnim.h"
#include "xJaw.h"
#include "xModel.h"
#include "xScrFx.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zAnimList.h"
#include "zEGenerator.h"
#include "zReactive.h"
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
const char* const kChildEnv = "DEMODISC_ALST_CHILD";
const char* const kGenerator = "DE01 EGEN LIST";
int sSceneUpdates = 0;
int sStart = -1;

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

// Leaves the generator's model out of the frame (a fade distance of 0) or
// puts it back.
void LeaveOut(bool out)
{
    static f32 sFade[2] = {};
    auto* egen = reinterpret_cast<zEGenerator*>(zSceneFindObject(xStrHash(kGenerator)));
    xModelInstance* m = egen ? egen->model : nullptr;
    if (!m)
    {
        return;
    }
    if (out)
    {
        sFade[0] = m->FadeStart;
        sFade[1] = m->FadeEnd;
        m->FadeStart = 0.0f;
        m->FadeEnd = 0.0f;
    }
    else if (m->FadeEnd == 0.0f)
    {
        m->FadeStart = sFade[0];
        m->FadeEnd = sFade[1];
    }
}

// Only the four captures are drawn: from a little before the opening fade
// ends (when the first is taken) to the last of them.
bool Drawn()
{
    if (sStart >= 0)
    {
        return sSceneUpdates - sStart <= 5;
    }
    const _xFadeData& fade = xScrFxFadeData();
    return sSceneUpdates > 12 && (!fade.active || fade.time_total - fade.time_passed < 0.25f);
}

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
    // Once the scene's opening fade is over: a frame as it is and one
    // without the generator, then the same pair four frames later (before
    // the scene's next screen effect).
    if (sStart < 0 && sSceneUpdates > 20 && !xScrFxFadeData().active)
    {
        sStart = sSceneUpdates;
        PrintBox(kGenerator);
        auto* egen = reinterpret_cast<zEGenerator*>(zSceneFindObject(xStrHash(kGenerator)));
        xAnimState* st = egen && egen->model && egen->model->Anim ? egen->model->Anim->Single[0].State : nullptr;
        f32 open = 0.0f;
        const xJawData* jaw = xJawData::Find(xStrHash("DE01 VOICE"));
        if (jaw)
        {
            jaw->Eval(4.0f / 60.0f, open);
        }
        std::printf("alst used %d state %s genres %d jaw %u open %.3f\n",
                    int(zAnimListGetNumUsed(xStrHash("DE01 ALST"))), st && st->Name ? st->Name : "none",
                    int(zReactive_internal::GenreCount()), jaw ? jaw->NumSamples() : 0u, double(open));
        std::fflush(stdout);
    }
    DemoDraw(Drawn());
    if (sStart < 0)
    {
        return;
    }
    const int n = sSceneUpdates - sStart;
    if (n == 0 || n == 1 || n == 4 || n == 5)
    {
        LeaveOut(n == 1 || n == 5);
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    else if (n == 2 || n == 6)
    {
        LeaveOut(false);
    }
}

using Bmp = DemoCapture;
} // namespace

TEST(DemoDiscAnimListChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, "", 300, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscAnimList, ListGeneratorAnimatesAndTheTablesAreRead)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscalst");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscAnimListChild.*");
    EXPECT_EQ(out.find("refused"), std::string::npos) << out.substr(0, 4000);
    EXPECT_EQ(out.find("Missing animation"), std::string::npos) << out.substr(0, 4000);
    // Two animations (idle and loop1/stop1), the generator idling; one
    // genre; the voice's 13 samples, sample 4 fully open.
    EXPECT_NE(out.find("alst used 2 state idle genres 1 jaw 13 open 1.000"), std::string::npos) << out.substr(0, 4000);

    Bmp shot[4];
    for (int i = 0; i < 4; i++)
    {
        const std::string name = DemoDumpName(i);
        ASSERT_TRUE(shot[i].Load(disc / name)) << name << "\n" << out.substr(0, 4000);
        ASSERT_EQ(shot[i].width, shot[0].width);
        ASSERT_EQ(shot[i].height, shot[0].height);
    }

    const std::string key = std::string("box ") + kGenerator + ": ";
    const size_t at = out.find(key);
    ASSERT_NE(at, std::string::npos) << out.substr(0, 4000);
    double f[4] = {};
    int anim = 0, morph = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + at + key.size(), "%lf %lf %lf %lf anim %d morph %d", &f[0], &f[1], &f[2], &f[3],
                          &anim, &morph),
              6)
        << out.substr(at, 200);
    EXPECT_EQ(anim, 1);
    const u32 w = shot[0].width, h = shot[0].height;
    const DemoPixelBox box(f, w, h);
    // The frames with the generator differ from each other where the
    // frames without it stay the same: the generator itself has moved.
    // (Other models in the box animate too; only its own change is
    // counted, give or take the edges of theirs.)
    u32 drawn = 0, moved = 0;
    for (u32 y = box.y0; y <= box.y1; y++)
    {
        for (u32 x = box.x0; x <= box.x1; x++)
        {
            drawn += shot[0].Pixel(x, y) != shot[1].Pixel(x, y) ? 1 : 0;
            const bool still = shot[1].Pixel(x, y) == shot[3].Pixel(x, y);
            moved += still && shot[0].Pixel(x, y) != shot[2].Pixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(drawn, 200u) << "box " << box.x0 << "," << box.y0 << " - " << box.x1 << "," << box.y1;
    // About 2,300 with the swing, about 250 with the generator standing
    // still.
    EXPECT_GT(moved, 1000u) << "box " << box.x0 << "," << box.y0 << " - " << box.x1 << "," << box.y1;
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
