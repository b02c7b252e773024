/*
 * Runs the dash as three animation states, limited by an amount of energy. The animation table
 * calls the static checks, which go through Dest to the member checks; these read the otherMove
 * input and dashAmount. Timestep drains dashAmount while the dash is the manager's current action
 * and refills it otherwise, but only with DASH_USE_FILLRATE on; with it off, the amount stays as
 * it was.
 */
#include "zCommonPlayerDash.h"

#include "zCommonPlayerActionsLocal.h"
#include "zPlayerHitActions.h"

#include "xDebugTweak.h"

#include <algorithm>

using namespace zCommonPlayerActionsLocal;

f32 DASH_FILL_RATE = 1.0f;
f32 DASH_TIME = 2.0f;
f32 DASH_THRESHOLD = 0.5f;
s32 DASH_USE_FILLRATE = 0;

void zCommonPlayerDash::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                           u32 userFlags)
{
    AddActionTransition(table, source, "DashStart01", anStartCheck, priority, blend, flags, userFlags);
}

void zCommonPlayerDash::AddStates(xAnimTable* table)
{
    NewState(table, "DashStart01", AnimState_EndTransition, 0x13, 1.0f, nullptr, nullptr, 0.0f, nullptr,
             xAnimDefaultBeforeEnter, nullptr, nullptr);
    NewState(table, "DashCycle01", AnimState_EndLoop, 0x15, 1.0f, nullptr, nullptr, 0.0f, nullptr,
             xAnimDefaultBeforeEnter, nullptr, nullptr);
    NewState(table, "DashEnd01", AnimState_EndTransition, 0x15, 1.0f, nullptr, nullptr, 0.0f, nullptr,
             xAnimDefaultBeforeEnter, nullptr, nullptr);
}

// Only the cycle tests the input, so a button let go during DashStart01 ends the dash once
// DashCycle01 is reached. The first transition has no check and carries kEnd instead.
void zCommonPlayerDash::AddInternalTransitions(xAnimTable* table)
{
    xAnimTableNewTransition(table, "DashStart01", "DashCycle01", nullptr, nullptr, kEnd, 0, 0.0f, 0.0f, 1000, 0, 0.15f,
                            nullptr);
    xAnimTableNewTransition(table, "DashCycle01", "DashEnd01", anEndCheck, nullptr, 0, 0, 0.0f, 0.0f, 1000, 0, 0.15f,
                            nullptr);
}

void zCommonPlayerDash::AddActionTransitions(xAnimTable* table)
{
    const char* src = GetTransitionString();
    StandardTo(manager, table, src,
               {ePlayerAction_Triggered, ePlayerAction_Dodge, ePlayerAction_Hit, ePlayerAction_Launch,
                ePlayerAction_SwitchLever, ePlayerAction_ActionLaunch, ePlayerAction_Chargeboard, ePlayerAction_WallRun,
                ePlayerAction_WallClimb, ePlayerAction_PushPull});
    // The casts are unchecked, so the manager must already hold a zPlayerJump and a zPlayerFall
    // under these IDs.
    static_cast<zPlayerJump*>(manager->GetAction(ePlayerAction_Jump))->AddRunningTransitionsFrom(table, src);
    static_cast<zPlayerFall*>(manager->GetAction(ePlayerAction_Fall))->AddRunningTransitionsFrom(table, src);
    zPlayerDefeated::AddMovingTransitionsTo(manager, table, src);
    // The normal transitions leave from DashEnd01 alone, while those above take the whole "Dash*"
    // pattern as their source.
    zCommonPlayerActionsNormalTransitions(manager, table, "DashEnd01", 1000, 0.15f, 0, 0);
}

void zCommonPlayerDash::Reset()
{
    dashAmount = 1.0f;
}

void zCommonPlayerDash::Timestep(f32 dt)
{
    if (!DASH_USE_FILLRATE)
    {
        return;
    }
    if (manager->GetCurrentAction() == this)
    {
        // With DASH_TIME at 2.0, a step of 0.5 s takes 1.0 down to 0.75. A time of 0, which the
        // tweak allows, empties the amount at once instead of dividing by zero.
        dashAmount = DASH_TIME > 0.0f ? std::max(0.0f, dashAmount - dt / DASH_TIME) : 0.0f;
    }
    else
    {
        dashAmount = std::min(1.0f, dashAmount + DASH_FILL_RATE * dt);
    }
}

void zCommonPlayerDash::AddTweaks()
{
#ifdef X_DEBUG
    xDebugAddTweak("Player|Dash|FILL_RATE", &DASH_FILL_RATE, 0.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Dash|DASH_TIME", &DASH_TIME, 0.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Dash|DASH_THRESHOLD", &DASH_THRESHOLD, 0.0f, 1.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Dash|DASH_USE_FILLRATE", &DASH_USE_FILLRATE, 0, 1, nullptr, nullptr, 0);
#endif
}

u32 zCommonPlayerDash::StartCheck(xAnimTransition*, xAnimSingle*)
{
    // Starting needs the threshold, while going on needs only an amount above 0, so a drained dash
    // cannot flicker on and off. At the default rate, refilling from 0 to 0.5 takes half a second.
    return player->GetPlayerInput().on.otherMove && dashAmount >= DASH_THRESHOLD;
}

u32 zCommonPlayerDash::EndCheck(xAnimTransition*, xAnimSingle*)
{
    const bool held = player->GetPlayerInput().on.otherMove != 0;
    if (DASH_USE_FILLRATE)
    {
        return !(held && dashAmount > 0.0f);
    }
    return !held;
}

u32 zCommonPlayerDash::anStartCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zCommonPlayerDash, &zCommonPlayerDash::StartCheck>(t, s);
}
u32 zCommonPlayerDash::anEndCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zCommonPlayerDash, &zCommonPlayerDash::EndCheck>(t, s);
}
