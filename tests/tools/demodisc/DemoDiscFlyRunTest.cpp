// The whole program plays DE01's fly-through and its rubber-band camera: a
// headless run on the demo disc (in a child process) with the level's
// script kept off. A timer started at scene start runs the fly-through: its
// camera sweeps a quarter circle round the figure at the start with the
// player's control off, ending where the follow camera stands behind it,
// then gives the view back to the follow camera
// and fires the widget's stop link (a counter). Captures during the flight
// differ from the follow view after it, where the figure stands in the
// central third again. The figure is then put on the slope, whose trigger
// starts the rubber-band camera, and walks off it towards the camera: the
// view trails the target point above the figure on its spring, looking
// towards it.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "xGlobals.h"
#include "xModel.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zCameraFly.h"
#include "zCameraRBand.h"
#include "zCamPlayer.h"
#include "zCamera.h"
#include "zCounter.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"
#include "zSlideCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_FLY_CHILD";
// Updates after the flight's end at which the follow view is captured.
constexpr int kFollowAfter = 40;
// Updates after the follow capture at which the figure is put on the slope.
constexpr int kSlopeAfter = 10;

int sUpdates = 0;
int sSceneInits = 0;
int sFlyFrom = -1;
int sFlyEnd = -1;
int sFlyShots = 0;
int sSlopeAt = -1;
int sRBandAt = -1;

// Drawing starts this many updates before the follow view's capture.
constexpr int kShotLead = 8;

void StepHook(const char* step)
{
    if (sUpdates == 0)
    {
        DemoDraw(false);
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (sUpdates == 1)
    {
        // The level's script (fade, shake, portal) stays off for this run.
        DemoSceneDisableScript();
        // A pad in port 0, for the player to take, left alone.
        DemoInputScript("pad0 err=0 btn= stick=0,0 sub=0,0").Set("fly run");
    }
    DemoSceneHoldLights();
    zPlayer* player = DemoPlayer();
    if (sUpdates == 10)
    {
        DemoGivePlayerItsPad(player);
    }
    const zCamFlyThrough& fly = zCamFlyGet();
    const bool flying = zCamGetPrimary() == &fly;
    const xMat4x3* m = zCamGetMatrix();
    if (flying && sFlyFrom < 0)
    {
        sFlyFrom = sUpdates;
        std::printf("fly from %d control 0x%x\n", sUpdates, player != nullptr ? unsigned(player->controlOff) : 0u);
    }
    // Only the captures are drawn: from the start (the flight starts a
    // tenth of a second in) to the flight's third, and the follow view's
    // from a few updates before it.
    DemoDraw(sFlyShots < 3 ||
             (sFlyEnd > 0 && sUpdates >= sFlyEnd + kFollowAfter - kShotLead && sUpdates <= sFlyEnd + kFollowAfter));
    // Three captures during the flight, a few updates apart.
    if (flying && sFlyShots < 3 && sUpdates >= sFlyFrom + 3 + 4 * sFlyShots)
    {
        std::printf("fly shot %d at %d time %.3f camera %.3f %.3f %.3f\n", sFlyShots, sUpdates, double(fly.mFlyTime),
                    double(m->pos.x), double(m->pos.y), double(m->pos.z));
        gScreenDump = XSCREENDUMP_NATIVE;
        sFlyShots++;
    }
    if (!flying && sFlyFrom >= 0 && sFlyEnd < 0)
    {
        sFlyEnd = sUpdates;
        const _xCounter* done = reinterpret_cast<const _xCounter*>(zSceneFindObject(xStrHash("DE01 FLY DONE")));
        std::printf("fly end %d default %d done %d control 0x%x\n", sUpdates,
                    int(zCamGetPrimary() == static_cast<xCam*>(zCamGetDefault())),
                    done != nullptr ? int(done->count) : -1, player != nullptr ? unsigned(player->controlOff) : 0u);
    }
    if (sFlyEnd > 0 && sUpdates == sFlyEnd + kFollowAfter)
    {
        std::printf("follow shot at %d default %d\n", sUpdates,
                    int(zCamGetPrimary() == static_cast<xCam*>(zCamGetDefault())));
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    if (sFlyEnd > 0 && sUpdates == sFlyEnd + kFollowAfter + kSlopeAfter && player != nullptr &&
        player->frame != nullptr)
    {
        // Onto the slope, inside its trigger.
        sSlopeAt = sUpdates;
        player->frame->mat.pos = xVec3{-1.1f, 0.5f, -3.5f};
        if (player->model != nullptr && player->model->Mat != nullptr)
        {
            player->model->Mat->pos = player->frame->mat.pos;
        }
    }
    if (sSlopeAt > 0 && sRBandAt < 0 && rbCam != nullptr && zCamGetPrimary() == rbCam)
    {
        sRBandAt = sUpdates;
        // The camera trails a figure that moves: it walks off the slope
        // towards the camera.
        DemoInputScript("pad0 err=0 btn= stick=0,0 sub=0,0").At(2, "pad0 stick=0,-100").Set("rubber band walk");
    }
    if (sRBandAt > 0 && (sUpdates == sRBandAt + 20 || sUpdates == sRBandAt + 60) && player != nullptr &&
        player->frame != nullptr)
    {
        const xMat4x3& p = player->frame->mat;
        std::printf("rband at %d primary %d camera %.4f %.4f %.4f player %.4f %.4f %.4f up %.3f %.3f %.3f "
                    "at %.3f %.3f %.3f\n",
                    sUpdates, int(zCamGetPrimary() == rbCam), double(m->pos.x), double(m->pos.y), double(m->pos.z),
                    double(p.pos.x), double(p.pos.y), double(p.pos.z), double(p.up.x), double(p.up.y), double(p.up.z),
                    double(m->at.x), double(m->at.y), double(m->at.z));
    }
    if (sUpdates > 400 || (sRBandAt > 0 && sUpdates > sRBandAt + 62))
    {
        std::printf("run over at %d\n", sUpdates);
        std::fflush(nullptr);
        std::_Exit(0);
    }
}

// Mean absolute difference of two captures' channels.
double Difference(const DemoCapture& a, const DemoCapture& b)
{
    if (a.b.size() != b.b.size())
    {
        return 255.0;
    }
    double sum = 0.0;
    for (size_t i = 54; i < a.b.size(); i++)
    {
        sum += std::abs(int(a.b[i]) - int(b.b[i]));
    }
    return sum / double(a.b.size() - 54);
}
} // namespace

TEST(DemoDiscFlyChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, 2 * 410 + 60, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscFly, TheFlightLeavesTheFollowViewAndGivesItBackThenTheSlopeStartsTheRubberBand)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscfly");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscFlyChild.*");
    const size_t from = out.find("fly from");
    const std::string where = from != std::string::npos ? out.substr(from, 3000) : out.substr(0, 4000);

    // Started early by the timer, with control off.
    int start = -1;
    unsigned control = 0;
    ASSERT_NE(from, std::string::npos) << where;
    ASSERT_EQ(std::sscanf(out.c_str() + from, "fly from %d control 0x%x", &start, &control), 2);
    EXPECT_LT(start, 10) << where;
    EXPECT_NE(control & 0x200u, 0u) << where;
    // 16 keys: half a second of flight later the view is the follow
    // camera's, the stop link counted, control is back.
    int end = -1, isDefault = -1, done = -1;
    const size_t e = out.find("fly end");
    ASSERT_NE(e, std::string::npos) << where;
    ASSERT_EQ(
        std::sscanf(out.c_str() + e, "fly end %d default %d done %d control 0x%x", &end, &isDefault, &done, &control),
        4);
    EXPECT_GT(end - start, 5) << where;
    EXPECT_EQ(isDefault, 1) << where;
    EXPECT_EQ(done, 1) << where;
    EXPECT_EQ(control & 0x200u, 0u) << where;

    // The camera moved between the flight's captures.
    std::vector<double> xs;
    for (size_t at = out.find("fly shot"); at != std::string::npos; at = out.find("fly shot", at + 1))
    {
        int n = 0, u = 0;
        double t = 0, x = 0, y = 0, z = 0;
        if (std::sscanf(out.c_str() + at, "fly shot %d at %d time %lf camera %lf %lf %lf", &n, &u, &t, &x, &y, &z) == 6)
        {
            xs.push_back(x);
            // On the keys' circle round the start: radius 4.35 round
            // (0, 0, -2.5), 3.37 above it.
            EXPECT_NEAR(std::sqrt(x * x + (z + 2.5) * (z + 2.5)), 4.35, 0.05) << where;
            EXPECT_NEAR(y, 3.37, 0.01) << where;
            EXPECT_LE(t, 0.5 + 1e-3) << where;
        }
    }
    ASSERT_EQ(xs.size(), 3u) << where;
    EXPECT_GT(std::abs(xs[2] - xs[0]), 0.5) << where;

    DemoCapture flight[3], follow;
    for (int i = 0; i < 3; i++)
    {
        const std::string name = DemoDumpName(i);
        ASSERT_TRUE(flight[i].Load(disc / name)) << name << "\n" << where;
    }
    ASSERT_TRUE(follow.Load(disc / "dump00003.bmp")) << where;
    // Each flight capture shows another view than the follow camera's, and
    // the flight's own captures differ from one another.
    for (const DemoCapture& f : flight)
    {
        EXPECT_GT(Difference(f, follow), 4.0) << where;
    }
    EXPECT_GT(Difference(flight[0], flight[2]), 2.0) << where;
    // Afterwards the figure is central again.
    double cx = 0, cy = 0;
    u32 count = 0;
    follow.FigureCentre(cx, cy, count);
    EXPECT_GT(count, 150u) << where;
    EXPECT_GT(cx, follow.width / 3.0) << where;
    EXPECT_LT(cx, 2.0 * follow.width / 3.0) << where;
    EXPECT_GT(cy, follow.height / 3.0) << where;
    EXPECT_LT(cy, 2.0 * follow.height / 3.0) << where;

    // The rubber band: the camera trails the target point 1.5 above the
    // figure along its up axis at about the spring's length, looking
    // towards it.
    double cam[2][3] = {}, pos[2][3] = {}, up[2][3] = {}, look[2][3] = {};
    int found = 0;
    for (size_t at = out.find("rband at"); at != std::string::npos && found < 2; at = out.find("rband at", at + 1))
    {
        int u = 0, primary = 0;
        if (std::sscanf(out.c_str() + at,
                        "rband at %d primary %d camera %lf %lf %lf player %lf %lf %lf up %lf %lf %lf at %lf %lf %lf",
                        &u, &primary, &cam[found][0], &cam[found][1], &cam[found][2], &pos[found][0], &pos[found][1],
                        &pos[found][2], &up[found][0], &up[found][1], &up[found][2], &look[found][0], &look[found][1],
                        &look[found][2]) == 14)
        {
            EXPECT_EQ(primary, 1) << where;
            found++;
        }
    }
    ASSERT_EQ(found, 2) << where;
    for (int i = 0; i < 2; i++)
    {
        double d[3], len = 0.0;
        for (int k = 0; k < 3; k++)
        {
            d[k] = pos[i][k] + 1.5 * up[i][k] - cam[i][k];
            len += d[k] * d[k];
        }
        len = std::sqrt(len);
        EXPECT_GT(len, 1.0) << where;
        EXPECT_LT(len, 3.5) << where;
        const double facing = (d[0] * look[i][0] + d[1] * look[i][1] + d[2] * look[i][2]) / len;
        EXPECT_GT(facing, 0.7) << where;
    }

    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
