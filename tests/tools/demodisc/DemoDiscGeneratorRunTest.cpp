// The whole program punches DE01's electric generator (around x -80, on its
// own floor well away from the level) with the four-blow combo: a headless
// run (in a child process) with DE01 mapped to the player package PLYR,
// the view held behind the figure looking past it at the generator. The
// punches' sweeps reach the generator, whose hit link switches its light
// on. The parent checks that the generator's face is brighter in
// a capture after the combo than in one before it.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "DemoDiscSlamShots.h"
#include "ProgramRun.h"
#include "RwCamera.h"
#include "RwMatrix.h"
#include "iCamera.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zCombat.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_GENERATOR_CHILD";

// Scene updates (one retrace each, 1/60 s).
constexpr int kPadAt = 10;
constexpr int kPlaceAt = 20;
constexpr int kFirstPress = 40;
constexpr int kPressEvery = 9;
constexpr int kPresses = 4;
constexpr int kAfterAt = kFirstPress + kPresses * kPressEvery + 15;

// The figure facing +z with the generator (front face at z 0.8) in reach; the view
// behind it.
const xVec3 kPlace{-80.0f, 0.0f, 0.1f};
const xVec3 kViewFrom{-80.0f, 2.0f, -6.0f};
// The generator's face turned to the view, either side of the figure.
const xVec3 kFaceLeft{-81.1f, 0.6f, 0.8f};
const xVec3 kFaceRight{-78.9f, 0.6f, 0.8f};

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;
bool sHitSeen = false;
const xAnimState* sLastState = nullptr;

void Shot(const char* what)
{
    double lc = -1, lr = -1, rc = -1, rr = -1;
    DemoProjectPoint(kFaceLeft, lc, lr);
    DemoProjectPoint(kFaceRight, rc, rr);
    std::printf("shot %d %s update %d left %.4f %.4f right %.4f %.4f\n", sShots++, what, sUpdates, lc, lr, rc, rr);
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
    s.Set("generator run");
}

// Drawing starts this many updates before each capture.
constexpr int kShotLead = 8;

// Only the captured frames are drawn, each from a few updates before it.
bool DrawnUpdate(int update)
{
    for (int at : {kFirstPress - 1, kAfterAt})
    {
        if (update >= at - kShotLead && update <= at)
        {
            return true;
        }
    }
    return false;
}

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
    DemoDraw(DrawnUpdate(sUpdates));
    DemoSceneHoldLevelLogic();
    if (sUpdates == 1)
    {
        SetScript();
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
        std::printf("trace %d %s\n", sUpdates, state != nullptr ? state->Name : "-");
        sLastState = state;
    }
    const zCombat* combat = zCombatGetFrom(player);
    if (combat != nullptr && combat->hitObject && !sHitSeen)
    {
        sHitSeen = true;
        const xEnt* first = combat->hitObjectCount > 0 ? combat->hitObjects[0] : nullptr;
        std::printf("hit %d %s\n", sUpdates,
                    first == zSceneFindObject(xStrHash("DE01 GENERATOR")) ? "generator" : "other");
    }
    if (sUpdates == kFirstPress - 1)
    {
        Shot("before");
    }
    else if (sUpdates == kAfterAt)
    {
        Shot("after");
    }
    std::fflush(stdout);
}

struct ShotInfo
{
    double lc, lr, rc, rr;
};

std::vector<ShotInfo> Shots(const std::string& out)
{
    std::vector<ShotInfo> shots;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
    {
        int n = 0, u = 0;
        char what[16] = {};
        ShotInfo s{};
        if (std::sscanf(line.c_str(), "shot %d %15s update %d left %lf %lf right %lf %lf", &n, what, &u, &s.lc, &s.lr,
                        &s.rc, &s.rr) == 7)
        {
            shots.push_back(s);
        }
    }
    return shots;
}

double Brightness(const DemoCapture& c, double col, double row)
{
    const double h = 0.01;
    const DemoMean m = DemoRegionMean(c, col - h, row - h, col + h, row + h);
    return m.r + m.g + m.b;
}
} // namespace

TEST(DemoDiscGeneratorChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, 2 * (kAfterAt + 5) + 200, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscGenerator, TheComboReachesTheGeneratorAndItsLightComesOn)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscgenerator");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscGeneratorChild.*");
    std::string shown;
    {
        std::istringstream lines(out);
        std::string l;
        while (std::getline(lines, l))
        {
            for (const char* tag : {"trace ", "hit ", "shot "})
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
    ASSERT_NE(out.find("AttackPunch"), std::string::npos) << shown;
    EXPECT_NE(out.find("\nhit "), std::string::npos) << shown;
    EXPECT_NE(out.find("generator"), std::string::npos) << shown;
    const auto shots = Shots(out);
    ASSERT_EQ(shots.size(), 2u) << shown;
    DemoCapture before, after;
    ASSERT_TRUE(before.Load(disc / DemoDumpName(0))) << shown;
    ASSERT_TRUE(after.Load(disc / DemoDumpName(1))) << shown;
    const double bl = Brightness(before, shots[0].lc, shots[0].lr);
    const double br = Brightness(before, shots[0].rc, shots[0].rr);
    const double al = Brightness(after, shots[1].lc, shots[1].lr);
    const double ar = Brightness(after, shots[1].rc, shots[1].rr);
    std::printf("face left %.1f -> %.1f, right %.1f -> %.1f\n", bl, al, br, ar);
    EXPECT_GT(al, bl + 30.0) << shown;
    EXPECT_GT(ar, br + 30.0) << shown;
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
