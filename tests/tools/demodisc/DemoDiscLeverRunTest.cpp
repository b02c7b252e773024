// The whole program pulls DE01's switch lever: headless runs on the demo
// disc (in child processes) with DE01 mapped to the player package PLYR.
// The figure starts inside the lever's interaction volume at the lever; the
// context button (X) starts the push, the push switches the lever on, and
// the lever's link turns the level light beside it on. The same frame of a
// run without the press shows the light's region darker.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "xGlobals.h"
#include "xLight.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"
#include "zSwitchLever.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_LEVER_CHILD";
// Updates (one retrace each): the press of X, and the capture once the
// push is over.
const int kPressAt = 40;
const int kShotAt = 150;
// The floor lit by the lever's light, right of the figure and the lever
// (the light stands at world -x, screen right).
const u32 kRegion[4] = {400, 330, 640, 528};

int sUpdates = 0;
bool sPull = true;
int sSceneInits = 0;

// Only the captured frame is drawn, from kDrawLead updates before it (for
// what the picture takes from the frames before), and no other.
constexpr int kDrawLead = 4;

void StepHook(const char* step)
{
    const bool update = DemoFirstSceneUpdate(step, sSceneInits, sUpdates);
    DemoDraw(sSceneInits == 1 && sUpdates >= kShotAt - kDrawLead && sUpdates <= kShotAt);
    if (!update)
    {
        return;
    }
    DemoSceneHoldLights();
    DemoSceneHoldMarkerView();
    if (sUpdates == 1)
    {
        // The level's script (fade, shake, portal) stays off for this run.
        DemoSceneDisableScript();
        DemoInputScript s;
        if (sPull)
        {
            s.At(kPressAt, "pad0 btn=X").At(kPressAt + 2, "pad0 btn=");
        }
        s.Set("lever pull");
    }
    zPlayer* player = DemoPlayer();
    if (sUpdates == 10)
    {
        DemoGivePlayerItsPad(player);
    }
    xBase* lever = zSceneFindObject(xStrHash("DE01 LEVER"));
    xBase* light = zSceneFindObject(xStrHash("DE01 LIGHT LEVER"));
    if (lever != nullptr && light != nullptr && player != nullptr && player->frame != nullptr && sUpdates % 5 == 0)
    {
        std::printf("update %d lever %d light %u player %.3f %.3f %.3f\n", sUpdates,
                    int(static_cast<zSwitchLever*>(lever)->GetState()), static_cast<xLight*>(light)->flags & 1u,
                    double(player->frame->mat.pos.x), double(player->frame->mat.pos.y),
                    double(player->frame->mat.pos.z));
        std::fflush(stdout);
    }
    if (sUpdates == kShotAt)
    {
        gScreenDump = XSCREENDUMP_NATIVE;
    }
}

double Brightness(const DemoCapture& c)
{
    double sum = 0.0;
    for (u32 y = kRegion[1]; y < kRegion[3] && y < c.height; y++)
    {
        for (u32 x = kRegion[0]; x < kRegion[2] && x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            sum += double((p >> 16) & 0xFF) + double((p >> 8) & 0xFF) + double(p & 0xFF);
        }
    }
    return sum / double((kRegion[2] - kRegion[0]) * (kRegion[3] - kRegion[1]));
}
} // namespace

TEST(DemoDiscLeverChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    const std::filesystem::path disc = folder;
    // The run that leaves the lever alone has "still" in its folder's name.
    sPull = disc.filename().string().find("still") == std::string::npos;
    std::string error;
    RunDemoDiscChildIn(disc.string(), kDemoDiscPlayerIni, 400, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscLever, ThePulledLeverTurnsItsLightOn)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    double brightness[2] = {0.0, 0.0};
    std::string pulled;
    for (int i = 0; i < 2; i++)
    {
        char tmpl[2][40] = {"/tmp/demodisclever-pull.XXXXXX", "/tmp/demodisclever-still.XXXXXX"};
        const std::filesystem::path disc = mkdtemp(tmpl[i]);
        const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscLeverChild.*");
        const size_t first = out.find("update ");
        const std::string where = first != std::string::npos ? out.substr(first, 6000) : out.substr(0, 4000);
        DemoCapture shot;
        ASSERT_TRUE(shot.Load(disc / "dump00000.bmp")) << where;
        brightness[i] = Brightness(shot);
        if (i == 0)
        {
            pulled = where;
            // The lever rests off, then ends on; the light follows it.
            EXPECT_NE(out.find("lever 0 light 0"), std::string::npos) << where;
            EXPECT_NE(out.find("lever 1 light 1"), std::string::npos) << where;
        }
        else
        {
            EXPECT_EQ(out.find("lever 1"), std::string::npos) << where;
        }
        std::filesystem::remove_all(disc);
    }
    std::printf("brightness pulled %.2f still %.2f\n", brightness[0], brightness[1]);
    EXPECT_GT(brightness[0], brightness[1] + 10.0) << pulled;
}
