// The whole program plays the main character's combo in SL02, booted by
// its own configuration file (-ini=SL02.INI),
// in a child process on a fresh disc: three presses of B (first left,
// second right, then the third left punch, the uppercut) with the
// finishing-move tweak on. The uppercut's generated animation brings the
// fist's hit bone down within the attack's radius of the floor inside its
// window, so the attack sweep itself meets the floor and the character's
// hit callback starts the slam there: nothing but the pad drives it. The
// parent checks that within 0.3 s the ring beside the slam's centre
// changes from the frame before while the far wall does not, and that the
// crate within the slam's radius (but beside the fist's sweep) takes its
// damaged state.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "DemoDiscSlamShots.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "RwCamera.h"
#include "RwMatrix.h"
#include "xModel.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zCommonPlayerActions.h"
#include "zDestructible.h"
#include "zGlobals.h"
#include "zNiloPlayer.h"
#include "zPlayer.h"
#include "zQuorvalSlamMgr.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_SLAMPLAY_CHILD";

// Scene updates (a retrace each, 1/60 s).
constexpr int kPadAt = 20;
constexpr int kPlaceAt = 40;
constexpr int kFirstPress = 80;
constexpr int kPressEvery = 18;
constexpr int kPresses = 3;
constexpr int kEndAt = kFirstPress + kPresses * kPressEvery + 60;
// Captures after the slam is first seen (updates after it), all within
// 0.3 s (18 updates) of its start.
constexpr int kAfter[] = {0, 4, 10};
// The fist's hit bone of the uppercut's attack (its matrix follows the
// model's own at index 0).
constexpr u32 kHitBone = 28;

// The figure on the floor facing +z; the view behind it, looking along +z
// at the far wall (z 8).
const xVec3 kPlace{0.0f, 0.0f, -2.0f};
const xVec3 kViewFrom{0.0f, 1.5f, -8.0f};
// The sides of the wave's ring around the slam's centre, and a patch of
// the far wall.
constexpr f32 kRingSide = 0.8f;
constexpr f32 kRingY = 0.4f;
const xVec3 kWallPoint{-1.5f, 3.0f, 8.0f};

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;
int sUppercutAt = -1;
int sSlamAt = -1;
xVec3 sSlamCentre{};
s32 sLastCrateState = -1;
const xAnimState* sLastState = nullptr;

void Shot(const char* what, const xVec3& centre)
{
    DemoRingShot s;
    DemoProjectPoint(xVec3{centre.x - kRingSide, kRingY, centre.z}, s.lc, s.lr);
    DemoProjectPoint(xVec3{centre.x + kRingSide, kRingY, centre.z}, s.rc, s.rr);
    DemoProjectPoint(kWallPoint, s.wc, s.wr);
    DemoPrintRingShot(sShots++, what, sUpdates, s);
    gScreenDump = XSCREENDUMP_NATIVE;
}

void SetScript()
{
    DemoInputScript s;
    for (int i = 0; i < kPresses; i++)
    {
        const int u = kFirstPress + i * kPressEvery;
        s.At(u, "pad0 btn=B").At(u, "pad0 btn=", 2);
    }
    s.Set("slam play run");
}

const zQuorvalSlam* RunningSlam(s32& running)
{
    running = 0;
    const zQuorvalSlam* first = nullptr;
    for (const zQuorvalSlam* s = zQuorvalSlamMgr::UsedList(); s != nullptr; s = s->next)
    {
        if (s->isActive)
        {
            running++;
            first = first != nullptr ? first : s;
        }
    }
    return first;
}

// The hit bone's place in the world.
xVec3 HitBone(const zPlayer* player)
{
    const xMat4x3* mats = player->model->Mat;
    const xMat4x3& w = mats[0];
    const xVec3& p = mats[kHitBone + 1].pos;
    return xVec3{p.x * w.right.x + p.y * w.up.x + p.z * w.at.x + w.pos.x,
                 p.x * w.right.y + p.y * w.up.y + p.z * w.at.y + w.pos.y,
                 p.x * w.right.z + p.y * w.up.z + p.z * w.at.z + w.pos.z};
}

void StepHook(const char* step)
{
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("SL02"))
    {
        return;
    }
    if (sUpdates == 1)
    {
        SetScript();
        // The combo's later punches need a finishing move pending, which
        // nothing in this room earns: the development tweak forces them.
        zPlayerPunchForceFinishingMoves = true;
    }
    DemoSceneHoldMarkerView(&kViewFrom, 0.0f);
    zPlayer* player = DemoPlayer();
    if (player == nullptr || player->frame == nullptr || player->model == nullptr)
    {
        return;
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(player);
    }
    if (sUpdates == kPlaceAt)
    {
        player->LoadCheckPointB(kPlace, 0.0f);
    }
    const xAnimState* state = DemoPlayerAnimState(player);
    const xAnimSingle* single = player->model->Anim != nullptr ? player->model->Anim->Single : nullptr;
    if (state != sLastState)
    {
        std::printf("trace %d %d %s\n", sUpdates, player->actionManager.GetCurrentActionID(),
                    state != nullptr ? state->Name : "-");
        sLastState = state;
    }
    if (xBase* b = zSceneFindObject(xStrHash("SL02 CRATE")))
    {
        const zDestructible* d = zDestructibleGetFromEntity(static_cast<xEnt*>(b));
        const s32 st = d != nullptr ? s32(d->curstateidx) : -2;
        if (st != sLastCrateState)
        {
            std::printf("crate %d state %d hit points %u\n", sUpdates, st, d != nullptr ? d->cur_hit_pts : 0u);
            sLastCrateState = st;
        }
    }
    const bool uppercut =
        state != nullptr && state->Name != nullptr && std::strcmp(state->Name, "AttackPunch3L01") == 0;
    if (uppercut)
    {
        const xVec3 fist = HitBone(player);
        std::printf("fist %d time %.3f at %.3f %.3f %.3f\n", sUpdates, single != nullptr ? double(single->Time) : -1.0,
                    double(fist.x), double(fist.y), double(fist.z));
        if (sUppercutAt < 0)
        {
            sUppercutAt = sUpdates;
        }
    }
    s32 running = 0;
    const zQuorvalSlam* slam = RunningSlam(running);
    if (slam != nullptr && sSlamAt < 0)
    {
        sSlamAt = sUpdates;
        sSlamCentre = slam->startMat.pos;
        std::printf("slam %d running %d at %.3f %.3f %.3f in %s\n", sUpdates, running, double(sSlamCentre.x),
                    double(sSlamCentre.y), double(sSlamCentre.z), state != nullptr ? state->Name : "-");
        const zQuorvalSlam::config& c = uppercut_slam_config;
        std::printf("textures wave %d dust %d crack %d\n", c.textureRaster != nullptr, c.particleTex != nullptr,
                    c.decalDefault != nullptr);
    }
    if (sSlamAt < 0 && sUppercutAt > 0)
    {
        // Until the slam shows, every frame is a candidate for the one
        // before it; the ring is placed where the fist is over the floor.
        const xVec3 fist = HitBone(player);
        Shot("before", xVec3{fist.x, 0.0f, fist.z});
    }
    else if (sSlamAt > 0)
    {
        for (int after : kAfter)
        {
            if (sUpdates == sSlamAt + after)
            {
                Shot("after", sSlamCentre);
            }
        }
    }
    std::fflush(stdout);
}

} // namespace

TEST(DemoDiscSlamPlayChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "SL02.INI", kEndAt + 200, StepHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscSlamPlay, TheComboUppercutSlamsTheFloorRipplingRoundItAndDamagingTheCrate)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, " (the finishing-move tweak)");
    const std::filesystem::path disc = FreshRunFolder("demodiscslamplay");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscSlamPlayChild.*");
    std::string shown;
    {
        std::istringstream lines(out);
        std::string l;
        while (std::getline(lines, l))
        {
            for (const char* tag : {"trace ", "slam ", "crate ", "shot ", "textures ", "fist "})
            {
                if (l.rfind(tag, 0) == 0)
                {
                    shown += l + "\n";
                }
            }
        }
        if (shown.empty())
        {
            shown = out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
        }
    }
    // The pad's combo reaches the uppercut, and its own sweep starts one
    // slam while it plays, on the floor.
    ASSERT_NE(out.find("AttackPunch2R01"), std::string::npos) << shown;
    ASSERT_NE(out.find("trace "), std::string::npos) << shown;
    ASSERT_NE(out.find("slam "), std::string::npos) << shown;
    int slamAt = 0, running = 0;
    double sx = 0, sy = 0, sz = 0;
    char in[32] = {};
    ASSERT_EQ(std::sscanf(out.c_str() + out.find("slam "), "slam %d running %d at %lf %lf %lf in %31s", &slamAt,
                          &running, &sx, &sy, &sz, in),
              6)
        << shown;
    EXPECT_EQ(running, 1) << shown;
    EXPECT_STREQ(in, "AttackPunch3L01") << shown;
    EXPECT_NEAR(sy, 0.0, 0.05) << shown;
    EXPECT_NE(out.find("textures wave 1 dust 1 crack 1"), std::string::npos) << shown;

    // The fist comes within the attack's radius (0.7) of the floor inside
    // the window the uppercut's ground hit is open (up to 0.26 s).
    {
        std::istringstream lines(out);
        std::string l;
        bool low = false;
        while (std::getline(lines, l))
        {
            int u = 0;
            double t = 0, x = 0, y = 0, z = 0;
            if (std::sscanf(l.c_str(), "fist %d time %lf at %lf %lf %lf", &u, &t, &x, &y, &z) == 5 && t >= 0.07 &&
                t <= 0.26 && y < 0.7)
            {
                low = true;
            }
        }
        EXPECT_TRUE(low) << shown;
    }

    // The crate starts whole and is damaged by the slam, not destroyed,
    // and not by the punches before it.
    std::vector<std::pair<int, int>> crate;
    {
        std::istringstream lines(out);
        std::string l;
        while (std::getline(lines, l))
        {
            int u = 0, st = 0;
            if (std::sscanf(l.c_str(), "crate %d state %d", &u, &st) == 2)
            {
                crate.push_back({u, st});
            }
        }
    }
    ASSERT_GE(crate.size(), 2u) << shown;
    EXPECT_EQ(crate.front().second, 0) << shown;
    EXPECT_EQ(crate[1].second, 1) << shown;
    EXPECT_GE(crate[1].first, slamAt - 1) << shown;
    EXPECT_LE(crate[1].first, slamAt + 1) << shown;
    EXPECT_EQ(crate.size(), 2u) << shown;

    // The frame before the slam: the last capture two updates before the
    // one that first saw it (the slam starts during the update before).
    const auto shots = DemoRingShots(out);
    int before = -1;
    std::vector<int> after;
    for (size_t i = 0; i < shots.size(); i++)
    {
        if (shots[i].what == "before" && shots[i].update <= slamAt - 2)
        {
            before = int(i);
        }
        if (shots[i].what == "after")
        {
            after.push_back(int(i));
        }
    }
    ASSERT_GE(before, 0) << shown;
    ASSERT_EQ(after.size(), std::size(kAfter)) << shown;
    DemoCapture base;
    ASSERT_TRUE(base.Load(disc / DemoDumpName(size_t(before)))) << shown;
    std::string report;
    u32 ringMost = 0;
    for (int i : after)
    {
        DemoCapture cap;
        ASSERT_TRUE(cap.Load(disc / DemoDumpName(size_t(i)))) << DemoDumpName(size_t(i)) << "\n" << shown;
        const DemoRingShot& s = shots[size_t(i)];
        const u32 left = DemoChangedPixels(base, cap, s.lc, s.lr, 10);
        const u32 right = DemoChangedPixels(base, cap, s.rc, s.rr, 10);
        const u32 wall = DemoChangedPixels(base, cap, s.wc, s.wr, 20);
        report += "after " + std::to_string(s.update) + ": ring left " + std::to_string(left) + " right " +
                  std::to_string(right) + " wall " + std::to_string(wall) + "\n";
        ringMost = std::max(ringMost, std::min(left, right));
        EXPECT_EQ(wall, 0u) << report;
    }
    // Both sides of the ring show the wave (of 441 pixels each).
    EXPECT_GT(ringMost, 40u) << report << shown;
    std::printf("%s", report.c_str());
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
