// The whole program runs the demo disc's economy and the main character's
// damage: a headless run of DE01 with the disc's own MIBS.INI. The figure
// starts with the configuration's health level (150 hit points) and the
// experience its starting levels cost, the scene's bonus comes from the
// "??" level keys, the model names a sound for explosions, and a hit from
// a damage event knocks the figure back without costing hit points while
// it rumbles the pad.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscRun.h"
#include "PlatformTest_pad.h"
#include "ProgramRun.h"
#include "xEvent.h"
#include "xPad.h"
#include "xRumble.h"
#include "xString.h"
#include "xTRC.h"
#include "zCombat.h"
#include "zCommonPlayer.h"
#include "zEconomics.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPad.h"
#include "zPlayer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_ECONOMY_CHILD";
int sUpdates = 0;
int sSceneInits = 0;
size_t sMotorBefore = 0;

zCommonPlayer* Player()
{
    zPlayer* p = DemoPlayer();
    return p != nullptr ? p->AsCommonPlayer() : nullptr;
}

void StepHook(const char* step)
{
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (sUpdates == 1)
    {
        DemoSceneDisableScript();
        // Nor does the fly-through at scene start run: it takes control away,
        // and the hit below is meant for a player who has had it all along.
        if (xBase* fly = zSceneFindObject(xStrHash("DE01 FLY TIMER")))
        {
            xBaseDisable(fly);
        }
        DemoInputScript().Set("economy run");
    }
    zCommonPlayer* p = Player();
    if (p == nullptr)
    {
        return;
    }
    if (sUpdates == 10 && p->GetPad() == nullptr)
    {
        // Booted straight into the level: the title screen's start press
        // that hands the player its pad is done here.
        xglobals->firstStartPressed = true;
        xTRCPadSetStatePadPort(0, TRC_PadActive);
        p->pad = zPad::GetUnusedPad(false);
        p->GetPlayerInput().SetPad(p->pad);
        // ... and the rumble setting the title screen applies to the pad.
        xPadRumbleEnable(0, xglobals->option_vibration_p1);
    }
    if (sUpdates == 40)
    {
        const u32* sounds = p->GetHitSoundsMap();
        std::printf("economy hp %d max %d xp %d next %d avail %d bonus %d explosion sound %d\n",
                    p->GetCurrentHitPoints(), p->GetMaximumHitPoints(), p->GetExperiencePoints(),
                    p->GetExperiencePointsToUpgrade(), p->GetAvailableUpgradePoints(),
                    zEconomics::GetLevelCompletionBonus(),
                    sounds != nullptr && sounds[zHS_EXPLOSION] == xStrHash("WIX_hit_explosion") ? 1 : 0);
        sMotorBefore = PlatformTest_PADMotorLog().size();
        const f32 params[4] = {25.0f, f32(zHS_EXPLOSION), 0.0f, 0.0f};
        zEntEvent(p, eEventDamagePlayer, params);
        std::printf("hit hp %d type %d vel %.2f\n", p->GetCurrentHitPoints(), int(p->currentHitType),
                    p->frame != nullptr ? double(p->frame->vel.y) : -1.0);
    }
    if (sUpdates == 42)
    {
        s32 live = 0;
        for (const xRumble::effectInternal& e : xRumble::Manager::Get()->m_padInfo[0].m_effects)
        {
            live += e.pEmitter != nullptr && e.Live() ? 1 : 0;
        }
        std::printf("rumble commands %d live %d vibration %d\n", int(PlatformTest_PADMotorLog().size() - sMotorBefore),
                    int(live), int(xglobals->option_vibration_p1));
        std::fflush(stdout);
    }
}

std::string DiscIni()
{
    std::ifstream in(demodisc::DataFolder() + "/disc/MIBS.INI");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

TEST(DemoDiscEconomyChild, Run)
{
    SKIP_UNLESS_CHILD_RUN(kChildEnv);
    std::string error;
    const std::string ini = DiscIni();
    ASSERT_FALSE(ini.empty());
    RunDemoDiscChild("demodisceconomy", ini.c_str(), 200, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscEconomy, TheFigureStartsFromTheConfigurationAndAHitRumbles)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::string out = RunDemoDiscParent(kChildEnv, "DemoDiscEconomyChild.*");
    int hp = -1, max = -1, xp = -1, next = -1, avail = -1, bonus = -1, sound = -1;
    const size_t at = out.find("economy hp");
    ASSERT_NE(at, std::string::npos) << out.substr(0, 4000);
    ASSERT_EQ(std::sscanf(out.c_str() + at, "economy hp %d max %d xp %d next %d avail %d bonus %d explosion sound %d",
                          &hp, &max, &xp, &next, &avail, &bonus, &sound),
              7);
    EXPECT_EQ(max, 150); // M.HealthUpgrade=1
    EXPECT_EQ(hp, 150);
    EXPECT_EQ(xp, 100); // one level bought: Upgrade1
    EXPECT_EQ(next, 200);
    EXPECT_EQ(avail, 0);
    EXPECT_EQ(bonus, 500); // ??.bonus
    EXPECT_EQ(sound, 1);

    int hitHp = -1, type = -2;
    double vel = 0.0;
    const size_t hit = out.find("hit hp");
    ASSERT_NE(hit, std::string::npos);
    ASSERT_EQ(std::sscanf(out.c_str() + hit, "hit hp %d type %d vel %lf", &hitHp, &type, &vel), 3);
    EXPECT_EQ(hitHp, 150); // unforced hits cost no hit points
    EXPECT_GT(vel, 0.0);   // thrown up
    int commands = -1;
    const size_t r = out.find("rumble commands");
    ASSERT_NE(r, std::string::npos);
    ASSERT_EQ(std::sscanf(out.c_str() + r, "rumble commands %d", &commands), 1);
    EXPECT_GT(commands, 0) << out.substr(0, 2000);
}
