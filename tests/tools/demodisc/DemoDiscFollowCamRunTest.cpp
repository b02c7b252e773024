// The whole program's follow camera on the demo disc: a headless run (in a
// child process) with DE01 mapped to the player package PLYR, the level's
// script kept off, and an input script that walks the figure round the room
// and turns the camera stick on the way. Every capture shows the figure in
// the central third of the frame, and the camera ends up turned away from
// where it started.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "xGlobals.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zCamera.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_FOLLOWCAM_CHILD";
// Updates (one retrace each) at which the frame is captured.
const int kShotAt[] = {80, 120, 160, 200, 240, 280, 320, 360, 400};
constexpr int kShots = int(sizeof(kShotAt) / sizeof(kShotAt[0]));

int sUpdates = 0;
int sSceneInits = 0;

// Only the captured frames are drawn, each from kDrawLead updates before it
// (for what the picture takes from the frames before), and no other.
constexpr int kDrawLead = 4;

bool DrawsShotAt(int update)
{
    return std::any_of(std::begin(kShotAt), std::end(kShotAt),
                       [&](int shot) { return update >= shot - kDrawLead && update <= shot; });
}

void StepHook(const char* step)
{
    const bool update = DemoFirstSceneUpdate(step, sSceneInits, sUpdates);
    DemoDraw(sSceneInits == 1 && DrawsShotAt(sUpdates));
    if (!update)
    {
        return;
    }
    if (sUpdates == 1)
    {
        // The level's script (fade, shake, portal) stays off for this run.
        DemoSceneDisableScript();
        // Walk ahead, turn the camera while walking, walk to the side and
        // back, turning the camera the other way. Times in updates.
        DemoInputScript("pad0 err=0 stick=0,0 sub=0,0")
            .At(82, "pad0 stick=0,90")
            .At(122, "pad0 stick=0,90 sub=100,0")
            .At(162, "pad0 stick=90,0 sub=0,0")
            .At(202, "pad0 stick=0,-90")
            .At(242, "pad0 stick=-90,0 sub=-100,0")
            .At(282, "pad0 stick=0,0 sub=-100,0")
            .At(322, "pad0 stick=rot:90,8 sub=0,0")
            .At(362, "pad0 stick=0,0")
            .Set("follow camera run");
    }
    zPlayer* player = DemoPlayer();
    if (sUpdates == 10)
    {
        DemoGivePlayerItsPad(player);
    }
    for (int shot : kShotAt)
    {
        if (sUpdates == shot)
        {
            const xMat4x3* m = zCamGetMatrix();
            if (player != nullptr && player->frame != nullptr && m != nullptr)
            {
                std::printf("shot at %d still %d player %.3f %.3f %.3f camera %.3f %.3f %.3f at %.3f %.3f %.3f\n", shot,
                            int(DemoSceneStill()), double(player->frame->mat.pos.x), double(player->frame->mat.pos.y),
                            double(player->frame->mat.pos.z), double(m->pos.x), double(m->pos.y), double(m->pos.z),
                            double(m->at.x), double(m->at.y), double(m->at.z));
                std::fflush(stdout);
            }
            gScreenDump = XSCREENDUMP_NATIVE;
        }
    }
}

using Bmp = DemoCapture;
} // namespace

TEST(DemoDiscFollowCamChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    // Frames: the scene load takes a growing part of the run.
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, 2 * 410 + 160, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscFollowCam, TheFigureStaysInTheCentralThirdAsItWalksAndTheViewTurns)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscfollowcam");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscFollowCamChild.*");
    const size_t shots = out.find("shot at");
    const std::string where = shots != std::string::npos ? out.substr(shots, 2000) : out.substr(0, 4000);

    for (int i = 0; i < kShots; i++)
    {
        const std::string name = DemoDumpName(i);
        Bmp b;
        ASSERT_TRUE(b.Load(disc / name)) << name << "\n" << where;
        double cx = 0, cy = 0;
        u32 n = 0;
        b.FigureCentre(cx, cy, n);
        EXPECT_GT(n, 150u) << "shot " << kShotAt[i] << "\n" << where;
        EXPECT_GT(cx, b.width / 3.0) << "shot " << kShotAt[i] << "\n" << where;
        EXPECT_LT(cx, 2.0 * b.width / 3.0) << "shot " << kShotAt[i] << "\n" << where;
        EXPECT_GT(cy, b.height / 3.0) << "shot " << kShotAt[i] << "\n" << where;
        EXPECT_LT(cy, 2.0 * b.height / 3.0) << "shot " << kShotAt[i] << "\n" << where;
    }

    // The figure walked, and the camera's heading changed on the way.
    double px[kShots] = {}, pz[kShots] = {}, ax[kShots] = {}, az[kShots] = {};
    int found = 0;
    for (size_t at = out.find("shot at"); at != std::string::npos && found < kShots; at = out.find("shot at", at + 1))
    {
        int shot = 0, still = 0;
        double y = 0, cxw = 0, cyw = 0, czw = 0, ay = 0;
        if (std::sscanf(out.c_str() + at, "shot at %d still %d player %lf %lf %lf camera %lf %lf %lf at %lf %lf %lf",
                        &shot, &still, &px[found], &y, &pz[found], &cxw, &cyw, &czw, &ax[found], &ay, &az[found]) == 11)
        {
            found++;
        }
    }
    ASSERT_EQ(found, kShots) << where;
    double farthest = 0.0;
    for (int i = 1; i < kShots; i++)
    {
        farthest = std::max(farthest, std::hypot(px[i] - px[0], pz[i] - pz[0]));
    }
    EXPECT_GT(farthest, 1.0) << where;
    EXPECT_GT(std::fabs(std::remainder(std::atan2(ax[2], az[2]) - std::atan2(ax[1], az[1]), 2.0 * 3.14159265358979)),
              0.2)
        << where;
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
