// The whole program plays the main character's combo to its uppercut on
// the open floor east of the platforms (DE01 SLAM FLOOR, around x 80), next
// to a destructible crate: a headless run (in a child process) with DE01
// mapped to the player package PLYR, the view held behind the figure
// looking past it at the wall beyond. The punch presses (B) chain into the
// uppercut; when its hit window opens meeting nothing, the character's hit
// callback starts the slam there, as the attack sweep does. The parent
// checks that within 0.3 s the ring beside the figure's feet changes from
// the frame before while the far wall does not, and that the crate within
// the slam's radius takes its damaged state.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "DemoDiscSlamShots.h"
#include "ProgramRun.h"
#include "RwCamera.h"
#include "RwMatrix.h"
#include "iCamera.h"
#include "xModel.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zCommonPlayerActions.h"
#include "zDestructible.h"
#include "zGameCalls.h"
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
const char* const kChildEnv = "DEMODISC_SLAM_CHILD";

// Scene updates (a retrace each, 1/60 s).
constexpr int kPadAt = 20;
constexpr int kPlaceAt = 40;
constexpr int kFirstPress = 80;
constexpr int kPressEvery = 18;
constexpr int kPresses = 3;
// Captures from the slam's start on (updates after it), all within 0.3 s
// (18 updates).
constexpr int kAfter[] = {0, 4, 10};

// The figure on the floor facing +z; the view behind it, looking along +z
// at the wall (z 11..12).
const xVec3 kPlace{80.0f, 0.0f, 0.0f};
const xVec3 kViewFrom{80.0f, 1.5f, -6.0f};
// Where the uppercut meets the floor in front of the figure.
constexpr f32 kReach = 0.6f;
// The sides of the wave's ring around that point, and a patch of the wall.
constexpr f32 kRingSide = 0.8f;
constexpr f32 kRingY = 0.4f;
// (Off to the side and above the figure, which the uppercut moves in front of.)
const xVec3 kWallPoint{83.0f, 3.0f, 11.0f};

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;
int sUppercutAt = -1;
int sSlamAt = -1;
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
    s.Set("slam run");
}

xVec3 SlamCentre(const zPlayer* player)
{
    const xMat4x3& m = player->frame->mat;
    return xVec3{m.pos.x + kReach * m.at.x, m.pos.y, m.pos.z + kReach * m.at.z};
}

void StepHook(const char* step)
{
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    DemoSceneHoldLevelLogic();
    if (sUpdates == 1)
    {
        SetScript();
        // The combo's later punches need a finishing move pending, and
        // nothing in the game sets one: the tweak forces them.
        zPlayerPunchForceFinishingMoves = true;
    }
    DemoSceneHoldLights();
    DemoSceneHoldMarkerView(&kViewFrom, 0.0f);
    zPlayer* player = DemoPlayer();
    if (player == nullptr || player->frame == nullptr)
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
    if (state != sLastState)
    {
        std::printf("trace %d %d %s\n", sUpdates, player->actionManager.GetCurrentActionID(),
                    state != nullptr ? state->Name : "-");
        sLastState = state;
    }
    if (xBase* b = zSceneFindObject(xStrHash("DE01 SLAM CRATE")))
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
    if (uppercut && sUppercutAt < 0)
    {
        // The frame before the slam.
        sUppercutAt = sUpdates;
        Shot("before", SlamCentre(player));
    }
    else if (sUppercutAt > 0 && sSlamAt < 0 && sUpdates == sUppercutAt + 2)
    {
        // The uppercut's hit window is open and its sweep meets nothing:
        // the character's hit callback, as the sweep calls it.
        const xVec3 centre = SlamCentre(player);
        const xVec3 up{0.0f, 1.0f, 0.0f};
        NiloMeleeHit(player, &niloAttackStates[0], nullptr, &centre, &up);
        sSlamAt = sUpdates;
        s32 running = 0;
        for (const zQuorvalSlam* s = zQuorvalSlamMgr::UsedList(); s != nullptr; s = s->next)
        {
            running += s->isActive ? 1 : 0;
        }
        std::printf("slam %d running %d at %.3f %.3f %.3f\n", sUpdates, running, double(centre.x), double(centre.y),
                    double(centre.z));
        // The slam's generated textures, found on the disc.
        const zQuorvalSlam::config& c = uppercut_slam_config;
        std::printf("textures wave %d dust %d crack %d\n", c.textureRaster != nullptr, c.particleTex != nullptr,
                    c.decalDefault != nullptr);
        Shot("after", centre);
    }
    else if (sSlamAt > 0)
    {
        for (size_t i = 1; i < std::size(kAfter); i++)
        {
            if (sUpdates == sSlamAt + kAfter[i])
            {
                Shot("after", SlamCentre(player));
            }
        }
    }
    std::fflush(stdout);
}

} // namespace

TEST(DemoDiscSlamChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, kFirstPress + kPresses * kPressEvery + 60 + 200, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscSlam, TheUppercutsSlamRipplesRoundTheFeetAndDamagesTheCrate)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscslam");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscSlamChild.*");
    // The child's own lines, for the log.
    std::string shown;
    {
        std::istringstream lines(out);
        std::string l;
        while (std::getline(lines, l))
        {
            for (const char* tag : {"trace ", "slam ", "crate ", "shot ", "textures "})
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
    ASSERT_NE(out.find("AttackPunch3L01"), std::string::npos) << shown;
    ASSERT_NE(out.find("slam "), std::string::npos) << shown << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    int slamAt = 0, running = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + out.find("slam "), "slam %d running %d", &slamAt, &running), 2) << shown;
    EXPECT_EQ(running, 1) << shown;
    EXPECT_NE(out.find("textures wave 1 dust 1 crack 1"), std::string::npos) << shown;

    // The crate starts whole and is damaged by the slam, not destroyed.
    std::istringstream in(out);
    std::string line;
    std::vector<std::pair<int, int>> crate;
    while (std::getline(in, line))
    {
        int u = 0, st = 0;
        if (std::sscanf(line.c_str(), "crate %d state %d", &u, &st) == 2)
        {
            crate.push_back({u, st});
        }
    }
    ASSERT_GE(crate.size(), 2u) << shown;
    EXPECT_EQ(crate.front().second, 0) << shown;
    EXPECT_EQ(crate[1].second, 1) << shown;
    // Seen at the next update's start.
    EXPECT_GE(crate[1].first, slamAt) << shown;
    EXPECT_LE(crate[1].first, slamAt + 4) << shown;

    const auto shots = DemoRingShots(out);
    ASSERT_EQ(shots.size(), 1 + std::size(kAfter)) << shown;
    std::vector<DemoCapture> caps(shots.size());
    for (size_t i = 0; i < caps.size(); i++)
    {
        ASSERT_TRUE(caps[i].Load(disc / DemoDumpName(i))) << DemoDumpName(i) << "\n" << shown;
    }
    std::string report;
    u32 ringMost = 0;
    for (size_t i = 1; i < caps.size(); i++)
    {
        const DemoRingShot& s = shots[i];
        const u32 left = DemoChangedPixels(caps[0], caps[i], s.lc, s.lr, 10);
        const u32 right = DemoChangedPixels(caps[0], caps[i], s.rc, s.rr, 10);
        const u32 wall = DemoChangedPixels(caps[0], caps[i], s.wc, s.wr, 20);
        report += "after " + std::to_string(i) + ": ring left " + std::to_string(left) + " right " +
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
