// The whole program boots NN01 (its own configuration file NN01.INI): a
// chef in a small room, seen from its south side. The figure is put beside
// the chef, inside the trigger whose links send it eEventNPCSetActiveOff
// and eEventNPCTakeNoDamageOn and start a 3 s timer; the chef's red is
// gone at once. The timer's links send eEventNPCSetActiveOn (and a custom
// move that faces the player, which the chef's type does not play): the
// chef stands in its place again (its reset takes the invincibility away).

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xScreenDump.h"
#include "zGlobals.h"
#include "zNPC.h"
#include "zNPCInstance.h"
#include "zNPCMgr.h"
#include "zPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_NPCEVENTS_CHILD";

constexpr int kBesideAt = 80; // the figure steps beside the chef
constexpr int kBackAt = 96;   // and out of the chef's way again
// Before, just after the trigger, after the timer (3 s = 180 updates).
const int kShots[] = {60, 120, 300};
constexpr int kShotCount = int(sizeof(kShots) / sizeof(kShots[0]));
constexpr int kEnd = 310;

const xVec3 kAway{0.0f, 0.0f, -7.0f};
const xVec3 kBeside{-2.5f, 0.0f, 1.5f};
const xVec3 kOut{-4.5f, 0.0f, -6.0f};
const xVec3 kViewFrom{0.0f, 1.8f, -9.5f};

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

// Drawing starts this many updates before each capture.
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
    DemoDraw(DemoNearShot(sUpdates, kShots, kShotLead));
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("NN01"))
    {
        return;
    }
    DemoSceneHoldMarkerView(&kViewFrom, 0.0f);
    zPlayer* player = DemoPlayer();
    if (player == nullptr)
    {
        return;
    }
    player->LoadCheckPointB(sUpdates < kBesideAt ? kAway : (sUpdates < kBackAt ? kBeside : kOut), 0.0f);
    for (int shot : kShots)
    {
        if (sUpdates != shot)
        {
            continue;
        }
        zNPCMgr* m = zNPCMgrSelf();
        zNPC::zNPCInstance* inst =
            m && m->instanceCount[zNPC::NPC_TYPE_CHEF] > 0 ? m->GetInstance(zNPC::NPC_TYPE_CHEF, 0) : nullptr;
        auto* chef = inst ? static_cast<zNPC::zNPCCommon*>(inst->get_data()) : nullptr;
        std::printf("shot %d activated %d invincible %d\n", sShots, inst ? int(inst->get_flags().activated) : -1,
                    chef ? int(chef->commonFlags.invincible) : -1);
        sShots++;
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    std::fflush(stdout);
}

size_t ChefRed(const DemoCapture& c)
{
    size_t n = 0;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            n += r > 180 && g < 80 && b < 60 && !DemoHudCorner(c, x, y) ? 1 : 0;
        }
    }
    return n;
}
} // namespace

TEST(DemoDiscNPCEventsChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "NN01.INI", kEnd + 200, StepHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscNPCEvents, ATriggerSwitchesTheChefOffAndATimerOnAgain)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscnpcevents");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscNPCEventsChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("shot 2 "), std::string::npos) << shown;
    size_t red[kShotCount];
    for (int i = 0; i < kShotCount; i++)
    {
        DemoCapture c;
        ASSERT_TRUE(c.Load(disc / DemoDumpName(size_t(i)))) << i << "\n" << shown;
        red[i] = ChefRed(c);
        std::printf("capture %d: red %zu\n", i, red[i]);
    }
    EXPECT_GT(red[0], 150u);
    EXPECT_NE(out.find("shot 0 activated 1 invincible 0"), std::string::npos) << shown;
    EXPECT_LT(red[1], 10u) << "switched off";
    EXPECT_NE(out.find("shot 1 activated 0 invincible 1"), std::string::npos) << shown;
    EXPECT_GT(red[2], 150u) << "on again";
    EXPECT_NE(out.find("shot 2 activated 1 invincible 0"), std::string::npos) << shown;
    if (!HasFailure())
    {
        std::filesystem::remove_all(disc);
    }
}
