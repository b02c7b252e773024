// The whole program boots NG01 (-ini=NG01.INI) in a child process on a
// fresh disc and meets its context-sensitive NPC, a green figure guarding
// the north-east corner. The figure stands near it: it wakes, chases and
// strikes the ground. The figure steps back out of reach while it strikes,
// so that the strike misses and it stays in its attack cycle; a press of B
// then starts the player-on sequence, which without a second press ends in
// the player-hit ending and the chase again.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xString.h"
#include "zCompStateMachine.h"
#include "zGlobals.h"
#include "zICompNPCEntity.h"
#include "zNPCBase.h"
#include "zPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_CONSEN_CHILD";
constexpr int kPadAt = 10;
constexpr int kEnd = 300;

int sUpdates = 0;
int sSceneInits = 0;
int sLastState = -2;
int sPressAt = 0;
xVec3 sStand = {17.0f, 0.0f, 11.0f};

void GuardHook(const char* step)
{
    static bool started = false;
    if (!started)
    {
        started = true;
        DemoDraw(false); // the run reads states and hit points, no pixels
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("NG01"))
    {
        return;
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(DemoPlayer());
    }
    zPlayer* p = DemoPlayer();
    xBase* b = zSceneFindObject(xStrHash("NG01 GUARD"));
    zNPCBase* npc = b && b->baseType == eBaseTypeNPC ? static_cast<zNPCBase*>(b) : nullptr;
    if (!p || !npc)
    {
        return;
    }

    auto* logic = static_cast<zCompStateMachine*>(npc->GetLogicComponent());
    const int state = logic ? logic->GetCurrentStateEnum() : -1;
    if (state != sLastState)
    {
        std::printf("guard state %d at update %d, player hit points %d\n", state, sUpdates,
                    int(p->GetCurrentHitPoints()));
        sLastState = state;
        const zICompNPCEntity* e = npc->GetEntityComponent();
        if (state == 2 && e && e->GetFrame())
        {
            // Out of reach of the strike, still in the guard's sight.
            const xVec3& at = e->GetPosition();
            sStand = {at.x, 0.0f, at.z - 13.0f};
        }
        if (state == 4 && !sPressAt)
        {
            sPressAt = sUpdates + 5;
            DemoInputScript s;
            s.At(5, "pad0 btn=B").At(5, "pad0 btn=", 2);
            s.Set("guard press");
            std::printf("B at update %d\n", sPressAt);
        }
    }
    // Held where the run wants him.
    p->LoadCheckPointB(sStand, 0.0f);
    std::fflush(stdout);
}
} // namespace

TEST(DemoDiscConSenChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "NG01.INI", 2 * kEnd + 200, GuardHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscConSen, TheGuardStrikesMissesAndABPressInItsAttackCycleStartsThePlayerOnSequence)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, ": the run is driven from the step hooks");
    const std::filesystem::path disc = FreshRunFolder("demodiscconsen");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscConSenChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    const size_t chase = out.find("guard state 1 ");
    const size_t strike = out.find("guard state 2 ", chase == std::string::npos ? 0 : chase);
    const size_t cycle = out.find("guard state 4 ", strike == std::string::npos ? 0 : strike);
    const size_t on = out.find("guard state 6 ", cycle == std::string::npos ? 0 : cycle);
    ASSERT_NE(chase, std::string::npos) << shown;
    ASSERT_NE(strike, std::string::npos) << shown;
    ASSERT_NE(cycle, std::string::npos) << shown;
    EXPECT_NE(on, std::string::npos) << shown;
    const size_t hit = out.find("guard state 7 ", on == std::string::npos ? 0 : on);
    EXPECT_NE(hit, std::string::npos) << shown;
    EXPECT_EQ(out.find("guard state 8 "), std::string::npos) << shown; // no second press
    // The B press lands in the attack cycle, before its two seconds are up.
    int at4 = 0, at6 = 0, st = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + cycle, "guard state %d at update %d", &st, &at4), 2);
    ASSERT_EQ(std::sscanf(out.c_str() + on, "guard state %d at update %d", &st, &at6), 2);
    EXPECT_LT(at6 - at4, 30);
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
