// The whole program's camera curve on the demo disc: a headless run (in a
// child process) with DE01 mapped to the player package PLYR and the
// level's script kept off. The figure walks screen-right into the corridor
// along the room's left wall; its trigger blends the view over to the rail
// camera of the corridor's camera curve (no cut, and the rail camera starts
// with the figure inside its bounds), and the figure walks along the
// corridor. Every capture taken in the corridor shows the figure, seen
// from the rail on the room side; walking out of the corridor hands the
// view back to the follow camera.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "xCam.h"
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
const char* const kChildEnv = "DEMODISC_CURVE_CHILD";
// Updates after the figure entered the corridor (the view starts its blend
// over to the rail camera) at which the frame is captured.
const int kShotAfter[] = {40, 100, 180, 240};
constexpr int kShots = int(sizeof(kShotAfter) / sizeof(kShotAfter[0]));

int sUpdates = 0;
int sSceneInits = 0;
int sEnterAt = 0;  // the update at which the view left the follow camera
int sRailFrom = 0; // the update at which the rail camera had the view
int sBackAt = 0;   // the update at which the follow camera had it again
// The view's place at the last update and its largest step between two
// updates while the view goes over to the rail camera.
xVec3 sLastCam = {};
bool sHasLastCam = false;
float sLargestStep = 0.0f;

// Only the captured frames are drawn, each from kDrawLead updates before it
// (for what the picture takes from the frames before), and no other.
constexpr int kDrawLead = 4;

bool DrawsShotAt(int update)
{
    return sEnterAt != 0 && std::any_of(std::begin(kShotAfter), std::end(kShotAfter), [&](int shot) {
               return update >= sEnterAt + shot - kDrawLead && update <= sEnterAt + shot;
           });
}

void StepHook(const char* step)
{
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        if (sUpdates == 0)
        {
            DemoDraw(false);
        }
        return;
    }
    DemoSceneHoldLights();
    if (sUpdates == 1)
    {
        // The level's script (fade, shake, portal) stays off for this run.
        DemoSceneDisableScript();
        // Walk screen-right into the corridor; once the rail camera has the
        // view, walk along the corridor one way and then the other; after
        // the last shot, walk towards the camera out of the corridor. At
        // sixty updates a second the first walk ends about 1.5 units further
        // down the corridor (the rail camera takes the view a few updates
        // sooner, and the stick turns with it), so the walk back along it
        // is let go sooner, to end inside the corridor's trigger (z above
        // -8) as it did.
        DemoInputScript("pad0 err=0 stick=0,0 sub=0,0")
            .At(70, "pad0 stick=110,20")
            .At(146, "pad0 stick=0,0")
            .At(180, "pad0 stick=-70,0")
            .At(208, "pad0 stick=0,0")
            .At(260, "pad0 stick=70,0")
            .At(310, "pad0 stick=0,0")
            .At(400, "pad0 stick=0,-100")
            .At(440, "pad0 stick=0,0")
            .Set("camera curve run");
    }
    zPlayer* player = DemoPlayer();
    if (sUpdates == 20)
    {
        DemoGivePlayerItsPad(player);
    }
    const xCam* primary = zCamGetPrimary();
    if (sUpdates % 40 == 0 && player != nullptr && player->frame != nullptr)
    {
        // Where the figure walked, for a failing run's report.
        std::printf("walk %d %.2f %.2f\n", sUpdates, double(player->frame->mat.pos.x),
                    double(player->frame->mat.pos.z));
    }
    if (sEnterAt == 0 && primary != nullptr && primary != zCamGetDefault() && sUpdates > 40)
    {
        sEnterAt = sUpdates;
    }
    if (const xMat4x3* m = zCamGetMatrix();
        m != nullptr && sUpdates > 40 && (sRailFrom == 0 || sUpdates <= sRailFrom + 40))
    {
        if (sHasLastCam)
        {
            const xVec3 d = {m->pos.x - sLastCam.x, m->pos.y - sLastCam.y, m->pos.z - sLastCam.z};
            sLargestStep = std::max(sLargestStep, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
        }
        sLastCam = m->pos;
        sHasLastCam = true;
        if (sRailFrom != 0 && sUpdates == sRailFrom + 40)
        {
            std::printf("largest step %.3f\n", double(sLargestStep));
        }
    }
    if (sRailFrom == 0 && primary != nullptr && primary->owner == xStrHash("DE01 CORRIDOR CURVE"))
    {
        sRailFrom = sUpdates;
        std::printf("rail from %d\n", sUpdates);
    }
    if (sRailFrom != 0 && sBackAt == 0 && primary != nullptr && primary == zCamGetDefault())
    {
        // Out of the corridor: the follow camera has the view again.
        sBackAt = sUpdates;
        std::printf("back at %d x %.2f\n", sUpdates,
                    player != nullptr && player->frame != nullptr ? double(player->frame->mat.pos.x) : 0.0);
        std::fflush(stdout);
    }
    for (int shot : kShotAfter)
    {
        if (sEnterAt != 0 && sUpdates == sEnterAt + shot)
        {
            const xMat4x3* m = zCamGetMatrix();
            if (player != nullptr && player->frame != nullptr && m != nullptr)
            {
                std::printf("shot at %d rail %d still %d player %.3f %.3f %.3f camera %.3f %.3f %.3f\n", shot,
                            int(primary != nullptr && primary->owner == xStrHash("DE01 CORRIDOR CURVE")),
                            int(DemoSceneStill()), double(player->frame->mat.pos.x), double(player->frame->mat.pos.y),
                            double(player->frame->mat.pos.z), double(m->pos.x), double(m->pos.y), double(m->pos.z));
                std::fflush(stdout);
            }
            gScreenDump = XSCREENDUMP_NATIVE;
        }
    }
    DemoDraw(DrawsShotAt(sUpdates));
}

struct Bmp : DemoCapture
{
    // The figure's pixel count and the box that holds them.
    void Box(u32& count, u32& x0, u32& y0, u32& x1, u32& y1) const
    {
        count = 0;
        x0 = y0 = ~0u;
        x1 = y1 = 0;
        for (u32 y = 0; y < height; y++)
        {
            for (u32 x = 0; x < width; x++)
            {
                if (Figure(x, y))
                {
                    count++;
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
            }
        }
    }
};
} // namespace

TEST(DemoDiscCurveChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, 660 + 160, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscCurve, InTheCorridorTheRailCameraKeepsTheFigureInViewFromTheRoomSide)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodisccurve");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscCurveChild.*");
    std::string walk;
    for (size_t at = out.find("walk "); at != std::string::npos; at = out.find("walk ", at + 1))
    {
        walk += out.substr(at, out.find('\n', at) - at + 1);
    }
    const size_t from = out.find("rail from");
    ASSERT_NE(from, std::string::npos) << "the rail camera never took the view\n"
                                       << walk << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    const std::string where = out.substr(from, 2000);

    double px[kShots] = {}, pz[kShots] = {}, cx[kShots] = {}, cz[kShots] = {};
    int found = 0;
    for (size_t at = out.find("shot at"); at != std::string::npos && found < kShots; at = out.find("shot at", at + 1))
    {
        int shot = 0, rail = 0, still = 0;
        double py = 0, cy = 0;
        if (std::sscanf(out.c_str() + at, "shot at %d rail %d still %d player %lf %lf %lf camera %lf %lf %lf", &shot,
                        &rail, &still, &px[found], &py, &pz[found], &cx[found], &cy, &cz[found]) == 9)
        {
            EXPECT_EQ(rail, 1) << "shot " << shot << "\n" << where;
            found++;
        }
    }
    ASSERT_EQ(found, kShots) << where;

    double zMin = pz[0], zMax = pz[0];
    for (int i = 0; i < kShots; i++)
    {
        // The camera rides the rail beside the corridor, on the room side
        // of the figure, level with it along the corridor.
        EXPECT_NEAR(cx[i], -0.6, 0.75) << "shot " << kShotAfter[i] << "\n" << where;
        EXPECT_GT(cx[i] - px[i], 5.0) << "shot " << kShotAfter[i] << "\n" << where;
        EXPECT_LT(std::fabs(cz[i] - pz[i]), 2.5) << "shot " << kShotAfter[i] << "\n" << where;
        zMin = std::fmin(zMin, pz[i]);
        zMax = std::fmax(zMax, pz[i]);

        const std::string name = DemoDumpName(i);
        Bmp b;
        ASSERT_TRUE(b.Load(disc / name)) << name << "\n" << where;
        u32 n = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        b.Box(n, x0, y0, x1, y1);
        // The whole figure is in the picture, clear of its edges (the rail
        // camera aims above the floor, so it stands in the lower half).
        EXPECT_GT(n, 100u) << "shot " << kShotAfter[i] << "\n" << where;
        EXPECT_GT(x0, 4u) << "shot " << kShotAfter[i] << "\n" << where;
        EXPECT_LT(x1, b.width - 4) << "shot " << kShotAfter[i] << "\n" << where;
        EXPECT_GT(y0, 4u) << "shot " << kShotAfter[i] << "\n" << where;
        EXPECT_LT(y1, b.height - 4) << "shot " << kShotAfter[i] << "\n" << where;
        EXPECT_GT(x0, b.width / 6) << "shot " << kShotAfter[i] << "\n" << where;
        EXPECT_LT(x1, 5 * b.width / 6) << "shot " << kShotAfter[i] << "\n" << where;
    }
    // The figure walked along the corridor and the camera went with it.
    EXPECT_GT(zMax - zMin, 1.0) << where;

    // The view goes over to the rail camera without a cut: the camera moves
    // at most a walk's pace between two updates, and the rail camera starts
    // with the figure inside its bounds.
    double step = 0;
    const size_t largest = out.find("largest step");
    ASSERT_NE(largest, std::string::npos) << where;
    ASSERT_EQ(std::sscanf(out.c_str() + largest, "largest step %lf", &step), 1) << where;
    EXPECT_LT(step, 0.25) << where;
    EXPECT_EQ(out.find("DESIGNER WARNING"), std::string::npos) << where;

    // Leaving the corridor hands the view back to the follow camera, once
    // the corridor's shots are taken, with the figure out in the room.
    int railFrom = 0, backAt = 0;
    double backX = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + from, "rail from %d", &railFrom), 1) << where;
    const size_t back = out.find("back at");
    ASSERT_NE(back, std::string::npos) << "the view was never handed back\n" << where;
    ASSERT_EQ(std::sscanf(out.c_str() + back, "back at %d x %lf", &backAt, &backX), 2) << where;
    EXPECT_GT(backAt, railFrom + kShotAfter[kShots - 1]) << where;
    EXPECT_GT(backX, -6.3) << where;
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
