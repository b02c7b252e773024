// The whole program's camera transitions and presets on the demo disc: a
// headless run (in a child process) of DE01 in which the figure is put at
// the near end of the level's camera path volume and carried through it.
// The view swings from the follow camera to camera B over several frames
// as the figure advances, and once the path blend has settled the volume's
// done event runs a timer that starts a time transition back to the
// follow camera. At scene start the preset bound to the start pointer is the one
// chosen.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "xCam.h"
#include "xGlobals.h"
#include "xScreenDump.h"
#include "xString.h"
#include "xstransvc.h"
#include "zCamPreset.h"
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
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_CAMTRANSITION_CHILD";
constexpr int kPlaceAt = 80;   // update at which the figure is put before the volume
constexpr int kWalkFrom = 120; // updates of the walk through the volume
constexpr int kWalkTo = 308;
constexpr f32 kWalkStartZ = 3.5f;
constexpr f32 kWalkStep = 0.04f; // per update
constexpr int kFirstShot = 112;  // captures every kShotStep updates from here
constexpr int kShotStep = 12;
constexpr int kShots = 36;

int sUpdates = 0;
int sSceneInits = 0;

const char* OwnerName(u32 owner)
{
    if (owner == XCAM_OWNER_DEFAULT)
    {
        return "follow";
    }
    if (owner == XCAM_OWNER_BLEND)
    {
        return "blend";
    }
    const char* n = xSTAssetName(owner);
    return n != nullptr ? n : "other";
}

// Only the captured frames are drawn, each from kDrawLead updates before it
// (for what the picture takes from the frames before), and no other.
constexpr int kDrawLead = 4;

bool DrawsShotAt(int update)
{
    const int toShot = (kShotStep - (update - kFirstShot) % kShotStep) % kShotStep;
    return update + kDrawLead >= kFirstShot && update <= kFirstShot + kShotStep * (kShots - 1) && toShot <= kDrawLead;
}

void StepHook(const char* step)
{
    const bool update = DemoFirstSceneUpdate(step, sSceneInits, sUpdates);
    DemoDraw(sSceneInits == 1 && DrawsShotAt(sUpdates));
    if (!update)
    {
        return;
    }
    zPlayer* player = DemoPlayer();
    if (sUpdates == 1)
    {
        // The level's script (fade, shake, portal) stays off for this run.
        DemoSceneDisableScript();
        const zCamPreset* p = zCamPreset::find_preset(true);
        std::printf("preset %s\n", p != nullptr ? xSTAssetName(p->id) : "none");
        DemoInputScript("pad0 err=0 stick=0,0 sub=0,0").Set("camera transition run");
    }
    if (sUpdates == 20)
    {
        DemoGivePlayerItsPad(player);
    }
    if (sUpdates == kPlaceAt && player != nullptr)
    {
        // Before the volume, facing along it (+z).
        player->LoadCheckPointB(xVec3{6.0f, 0.0f, kWalkStartZ}, 0.0f);
        zCamStartDefaultCamera();
    }
    if (sUpdates > kWalkFrom && sUpdates <= kWalkTo && player != nullptr)
    {
        // The figure is carried through the volume at a steady walk, so
        // that its path does not turn with the view.
        const f32 z = kWalkStartZ + kWalkStep * f32(sUpdates - kWalkFrom);
        player->LoadCheckPointB(xVec3{6.0f, 0.0f, z}, 0.0f);
    }
    const int shot = sUpdates - kFirstShot;
    if (shot >= 0 && shot % kShotStep == 0 && shot / kShotStep < kShots)
    {
        const xCam* primary = zCamGetPrimary();
        const xMat4x3* m = zCamGetMatrix();
        if (player != nullptr && player->frame != nullptr && m != nullptr && primary != nullptr)
        {
            std::printf("shot %d update %d player %.3f %.3f camera %.3f %.3f %.3f primary %s\n", shot / kShotStep,
                        sUpdates, double(player->frame->mat.pos.x), double(player->frame->mat.pos.z), double(m->pos.x),
                        double(m->pos.y), double(m->pos.z), OwnerName(primary->owner));
            std::fflush(stdout);
        }
        gScreenDump = XSCREENDUMP_NATIVE;
    }
}

double MeanBrightness(const DemoCapture& c)
{
    double sum = 0.0;
    for (u32 y = 0; y < c.height; y += 2)
    {
        for (u32 x = 0; x < c.width; x += 2)
        {
            const unsigned p = c.Pixel(x, y);
            sum += double((p >> 16) & 0xFF) + double((p >> 8) & 0xFF) + double(p & 0xFF);
        }
    }
    return sum / (double(c.width / 2) * double(c.height / 2));
}
} // namespace

TEST(DemoDiscCamTransitionChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, kFirstShot + kShotStep * kShots + 120, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscCamTransition, CrossingThePathVolumeSwingsTheViewOverSeveralFramesAndATimeTransitionBringsItBack)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodisccamtrans");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscCamTransitionChild.*");
    const size_t from = out.find("preset");
    const std::string where = from != std::string::npos ? out.substr(from, 4000) : out.substr(0, 4000);

    EXPECT_NE(out.find("preset DE01 PRESET START"), std::string::npos) << where;

    std::vector<std::string> primary;
    for (size_t at = out.find("shot "); at != std::string::npos; at = out.find("shot ", at + 1))
    {
        char name[64] = {};
        int shot = 0, update = 0;
        double px = 0, pz = 0, cx = 0, cy = 0, cz = 0;
        if (std::sscanf(out.c_str() + at, "shot %d update %d player %lf %lf camera %lf %lf %lf primary %63s", &shot,
                        &update, &px, &pz, &cx, &cy, &cz, name) == 8)
        {
            primary.push_back(name);
        }
    }
    ASSERT_EQ(primary.size(), size_t(kShots)) << where;
    std::vector<double> mean;
    for (int i = 0; i < kShots; i++)
    {
        const std::string file = DemoDumpName(i);
        DemoCapture c;
        ASSERT_TRUE(c.Load(disc / file)) << file << "\n" << where;
        mean.push_back(MeanBrightness(c));
    }

    // The follow camera before the volume, a blend while crossing it, and
    // the follow camera again at the end.
    EXPECT_EQ(primary.front(), "follow") << where;
    EXPECT_EQ(primary.back(), "follow") << where;
    const auto firstBlend = std::find(primary.begin(), primary.end(), "blend");
    ASSERT_NE(firstBlend, primary.end()) << where;
    const size_t start = size_t(firstBlend - primary.begin());
    // The frames of the crossing: from the last follow view to the widest
    // change from it while the path blend runs.
    const double base = mean[start > 0 ? start - 1 : 0];
    size_t peak = start;
    for (size_t i = start; i < primary.size() && primary[i] != "follow"; i++)
    {
        if (std::fabs(mean[i] - base) > std::fabs(mean[peak] - base))
        {
            peak = i;
        }
    }
    const double total = std::fabs(mean[peak] - base);
    std::string means;
    for (size_t i = 0; i < mean.size(); i++)
    {
        means += std::to_string(i) + ":" + primary[i] + ":" + std::to_string(int(mean[i])) + " ";
    }
    EXPECT_GT(total, 10.0) << means << "\n" << where;
    // Not one jump: at least three captures on the way, none carrying most
    // of the change.
    EXPECT_GE(peak - (start > 0 ? start - 1 : 0), size_t(3)) << means;
    double largest = 0.0;
    for (size_t i = (start > 0 ? start : 1); i <= peak; i++)
    {
        largest = std::max(largest, std::fabs(mean[i] - mean[i - 1]));
    }
    EXPECT_LT(largest, 0.6 * total) << means;
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
