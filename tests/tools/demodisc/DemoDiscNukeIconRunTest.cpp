// The whole program boots NB01 (its own configuration file NB01.INI): a
// chef in a small room, seen from its south side. The figure is put beside
// the chef, inside the trigger whose link sends the chef eEventNPCNukeOn:
// the spinning blue nuke icon shows above the chef with its yellow shock
// rings around it, growing between captures; the chef's perception makes
// it the figure's nearby enemy. Before that, neither shows.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xScreenDump.h"
#include "zGlobals.h"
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
const char* const kChildEnv = "DEMODISC_NUKEICON_CHILD";

constexpr int kBesideAt = 80; // the figure steps beside the chef
const int kShots[] = {60, 180, 194, 208};
constexpr int kShotCount = int(sizeof(kShots) / sizeof(kShots[0]));
constexpr int kEnd = 220;

const xVec3 kAway{0.0f, 0.0f, -7.0f};
const xVec3 kBeside{-2.5f, 0.0f, 1.5f};
const xVec3 kViewFrom{0.0f, 1.8f, -9.5f};

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

void StepHook(const char* step)
{
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("NB01"))
    {
        return;
    }
    DemoSceneHoldMarkerView(&kViewFrom, 0.0f);
    zPlayer* player = DemoPlayer();
    if (player == nullptr)
    {
        return;
    }
    player->LoadCheckPointB(sUpdates < kBesideAt ? kAway : kBeside, 0.0f);
    for (int shot : kShots)
    {
        if (sUpdates != shot)
        {
            continue;
        }
        zNPCMgr* m = zNPCMgrSelf();
        zNPC::zNPCInstance* inst =
            m && m->instanceCount[zNPC::NPC_TYPE_CHEF] > 0 ? m->GetInstance(zNPC::NPC_TYPE_CHEF, 0) : nullptr;
        std::printf("shot %d nuke %d data %d near %d\n", sShots, inst ? int(inst->HasNuke()) : -1,
                    inst && inst->get_data() ? 1 : 0, int(player->Get_nearEnemy()));
        sShots++;
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    std::fflush(stdout);
}

struct Mask
{
    std::vector<bool> on;
    size_t count = 0;
    double cy = -1.0;
};

template <class F>
Mask Find(const DemoCapture& c, F is)
{
    Mask m;
    m.on.assign(size_t(c.width) * c.height, false);
    double sy = 0.0;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            if (is(int(p >> 16), int(p >> 8 & 0xFF), int(p & 0xFF)) && !DemoHudCorner(c, x, y))
            {
                m.on[size_t(y) * c.width + x] = true;
                m.count++;
                sy += y;
            }
        }
    }
    m.cy = m.count ? sy / double(m.count) / c.height : -1.0;
    return m;
}

bool Blue(int r, int g, int b)
{
    return b > 170 && r < 60 && g < 140 && g > 40;
}
bool Yellow(int r, int g, int b)
{
    return r > 150 && g > 150 && b < 90;
}
bool ChefRed(int r, int g, int b)
{
    return r > 180 && g < 80 && b < 60;
}

size_t Changed(const Mask& a, const Mask& b)
{
    size_t n = 0;
    for (size_t i = 0; i < a.on.size() && i < b.on.size(); i++)
    {
        n += a.on[i] != b.on[i] ? 1 : 0;
    }
    return n;
}
} // namespace

TEST(DemoDiscNukeIconChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "NB01.INI", kEnd + 200, StepHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscNukeIcon, ComingNearTheChefShowsItsNukeIconAndRings)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscnukeicon");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscNukeIconChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("shot 3 "), std::string::npos) << shown;
    for (size_t at = out.find("shot "); at != std::string::npos; at = out.find("shot ", at + 1))
    {
        std::printf("%s\n", out.substr(at, out.find('\n', at) - at).c_str());
    }

    DemoCapture c[kShotCount];
    Mask blue[kShotCount], yellow[kShotCount], red[kShotCount];
    for (int i = 0; i < kShotCount; i++)
    {
        ASSERT_TRUE(c[i].Load(disc / DemoDumpName(size_t(i)))) << i << "\n" << shown;
        blue[i] = Find(c[i], Blue);
        yellow[i] = Find(c[i], Yellow);
        red[i] = Find(c[i], ChefRed);
        std::printf("capture %d: blue %zu at %.2f, yellow %zu at %.2f, red %zu at %.2f\n", i, blue[i].count, blue[i].cy,
                    yellow[i].count, yellow[i].cy, red[i].count, red[i].cy);
    }
    // Before: the chef alone, no icon, nobody near.
    EXPECT_GT(red[0].count, 150u);
    EXPECT_LT(blue[0].count, 10u);
    EXPECT_LT(yellow[0].count, 10u);
    EXPECT_NE(out.find("shot 0 nuke 0 data 1 near 0"), std::string::npos) << shown;
    // After: the icon's blue above the chef's red, the rings' yellow around it,
    // changing as they grow; the figure has the chef as its nearby enemy.
    for (int i = 1; i < kShotCount; i++)
    {
        EXPECT_GT(blue[i].count, 50u) << i;
        EXPECT_LT(blue[i].cy, red[i].cy) << i;
        EXPECT_GT(yellow[i].count, 20u) << i;
        EXPECT_NE(out.find("shot " + std::to_string(i) + " nuke 1 data 1 near 1"), std::string::npos) << shown;
    }
    EXPECT_GT(Changed(yellow[1], yellow[2]), 20u);
    EXPECT_GT(Changed(yellow[2], yellow[3]), 20u);
    if (!HasFailure())
    {
        std::filesystem::remove_all(disc);
    }
}
