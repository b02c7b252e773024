/*
 * Plays out what happens to a player who is struck: ground reactions, launches through the air,
 * defeat and the endless fall. The common player's currentHitType selects the hit or launch, and
 * ending either one clears it again. Death is handled by where the player is: on the ground the
 * defeat follows directly, in the air it waits for the landing. Defeat and fall have no
 * transitions out; each ends by calling the scene reset until something outside these actions
 * takes over.
 */
#include "zPlayerHitActions.h"

#include "zCommonPlayerActionsLocal.h"

#include "xDebugTweak.h"
#include "xEnt.h"
#include "zCombat.h"
#include "zCommonPlayer.h"
#include "zOneLiner.h"
#include "zSceneReset.h"

using namespace zCommonPlayerActionsLocal;

f32 FALL_DISTANCE_LIMIT = 100.0f;
f32 FALL_TIMER = 0.5f;

namespace
{
// Damage flags of the fall to death: forced, no rumble, no reaction.
constexpr s32 k_FALL_TO_DEATH_DAMAGE_FLAGS = 14;

// Clears the frame's velocity only; position and rotation stay as they are.
void StopBody(zPlayer* p)
{
    if (p->frame != nullptr)
    {
        p->frame->vel = xVec3{};
    }
}

// A knock-back or a ground reaction is over: the hit is forgotten and the
// invincibility after a hit starts from now.
void ForgetHit(zCommonPlayer* p)
{
    if (p != nullptr)
    {
        // The hit and launch checks read this field, so a type left standing would send the player
        // straight back into the reaction just finished.
        p->currentHitType = eHitType_None;
        p->ResetInvincibilityTimer();
    }
}

// The player is out of the game: the one-liner, the statistics and the flag.
void MarkDefeated(zPlayer* p)
{
    zOneLinerSystemPlay(p, k_ONELINER_DEFEATED);
    // Counts on each call, so it belongs in a Begin, which runs once per defeat, and not in an
    // Update.
    p->playStats.timesDefeated++;
    p->Set_defeated(true);
}
} // namespace

// ---- hit -----------------------------------------------------------------------------

void zPlayerHit::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                    u32 userFlags)
{
    AddActionTransition(table, source, "HitFront01", anHitFrontCheck, priority, blend, flags, userFlags);
    AddActionTransition(table, source, "HitBack01", anHitBackCheck, priority, blend, flags, userFlags);
}

void zPlayerHit::AddStates(xAnimTable* table)
{
    NewState(table, "HitFront01", AnimState_EndTransition, 0x1020, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
             nullptr, nullptr);
    NewState(table, "HitBack01", AnimState_EndTransition, 0x1020, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
             nullptr, nullptr);
}

void zPlayerHit::AddInternalTransitions(xAnimTable* table)
{
    // The pair lets a blow from the other side turn the reaction round while it is still playing,
    // without first returning to a normal state.
    xAnimTableNewTransition(table, "HitBack01", "HitFront01", anHitFrontCheck, nullptr, 0, 0, 0.0f, 0.0f, 1000, 0,
                            0.15f, nullptr);
    xAnimTableNewTransition(table, "HitFront01", "HitBack01", anHitBackCheck, nullptr, 0, 0, 0.0f, 0.0f, 1000, 0, 0.15f,
                            nullptr);
}

void zPlayerHit::AddActionTransitions(xAnimTable* table)
{
    zCommonPlayerActionsNormalTransitions(manager, table, GetTransitionString(), 1000, 0.0f, 0, 0);
    manager->AddStandardTransitionsTo(ePlayerAction_Defeated, table, GetTransitionString());
}

void zPlayerHit::End()
{
    // Forgetting in End, not at the start, keeps the hit type valid for as long as the reaction
    // plays and covers every way out of it.
    ForgetHit(GetCommonPlayer());
}

u32 zPlayerHit::HitFrontCheck(xAnimTransition*, xAnimSingle*)
{
    const zCommonPlayer* p = GetCommonPlayer();
    // A blow that kills is refused here, which leaves the way to the defeat's DeathCheck. The
    // launch checks have no such test, because a dead player still flies and is defeated on
    // landing.
    return p != nullptr && p->currentHitType == eHitType_FrontGround && !player->IsDead();
}

u32 zPlayerHit::HitBackCheck(xAnimTransition*, xAnimSingle*)
{
    const zCommonPlayer* p = GetCommonPlayer();
    return p != nullptr && p->currentHitType == eHitType_BackGround && !player->IsDead();
}

u32 zPlayerHit::anHitFrontCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerHit, &zPlayerHit::HitFrontCheck>(t, s);
}
u32 zPlayerHit::anHitBackCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerHit, &zPlayerHit::HitBackCheck>(t, s);
}

// ---- launch --------------------------------------------------------------------------

void zPlayerLaunch::AddStandardTransitionsFrom(xAnimTable* table, const char* source)
{
    AddTransitionsFrom(table, source, 1100, 0.15f, 0, 0);
}

void zPlayerLaunch::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                       u32 userFlags)
{
    AddActionTransition(table, source, "LaunchFront01", anLaunchFrontCheck, priority, blend, flags, userFlags);
    AddActionTransition(table, source, "LaunchBack01", anLaunchBackCheck, priority, blend, flags, userFlags);
}

void zPlayerLaunch::AddStates(xAnimTable* table)
{
    // The flight clips loop because the time in the air is not known; the landing check ends them.
    // The landing clips further down play once and then hand over.
    for (const char* name : {"LaunchFront01", "LaunchBack01"})
    {
        NewState(table, name, AnimState_EndLoop, 0x1020, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr,
                 nullptr);
    }
    for (const char* name : {"LaunchLandFront01", "LaunchLandBack01"})
    {
        NewState(table, name, AnimState_EndTransition, 0x1020, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr,
                 nullptr);
    }
}

void zPlayerLaunch::AddInternalTransitions(xAnimTable* table)
{
    xAnimTableNewTransition(table, "LaunchBack01", "LaunchFront01", anLaunchFrontCheck, nullptr, 0, 0, 0.0f, 0.0f, 1000,
                            0, 0.15f, nullptr);
    xAnimTableNewTransition(table, "LaunchFront01", "LaunchBack01", anLaunchBackCheck, nullptr, 0, 0, 0.0f, 0.0f, 1000,
                            0, 0.15f, nullptr);
    // The same landing check serves both directions, and each flight goes to the landing that
    // matches it. The callback stops the body at touchdown, so the landing clip does not slide.
    xAnimTableNewTransition(table, "LaunchFront01", "LaunchLandFront01", anLandCheck, anHitLandCB, 0, 0, 0.0f, 0.0f,
                            1000, 0, 0.0f, nullptr);
    xAnimTableNewTransition(table, "LaunchBack01", "LaunchLandBack01", anLandCheck, anHitLandCB, 0, 0, 0.0f, 0.0f, 1000,
                            0, 0.0f, nullptr);
}

void zPlayerLaunch::AddActionTransitions(xAnimTable* table)
{
    // Normal actions are attached to the landings only, so the player has no control while still
    // in flight.
    zCommonPlayerActionsNormalTransitions(manager, table, "LaunchLand*", 1000, 0.0f, 0, 0);
    // The result is used without a null test, so the defeat must be registered with the manager
    // before this runs.
    auto* defeated = static_cast<zPlayerDefeated*>(manager->GetAction(ePlayerAction_Defeated));
    // When a dead player touches down, this check and the ordinary landing's both pass; the defeat
    // is therefore registered at 1001 against the landing's 1000.
    defeated->AddLandFrontTransitionsFrom(table, "LaunchFront01");
    defeated->AddLandBackTransitionsFrom(table, "LaunchBack01");
    // A launch can carry the player off the level, so the endless fall must be reachable from
    // flight as well.
    manager->AddStandardTransitionsTo(ePlayerAction_FallToDeath, table, GetTransitionString());
}

// Stops the body a second time for exits that never landed, such as a flight that turns into the
// fall to death, where HitLandCB has not run.
void zPlayerLaunch::End()
{
    StopBody(player);
    ForgetHit(GetCommonPlayer());
}

u32 zPlayerLaunch::LaunchFrontCheck(xAnimTransition*, xAnimSingle*)
{
    const zCommonPlayer* p = GetCommonPlayer();
    return p != nullptr && p->currentHitType == eHitType_FrontAir;
}

u32 zPlayerLaunch::LaunchBackCheck(xAnimTransition*, xAnimSingle*)
{
    const zCommonPlayer* p = GetCommonPlayer();
    return p != nullptr && p->currentHitType == eHitType_BackAir;
}

// Called for its effect on the body as the landing transition is taken; it decides nothing.
u32 zPlayerLaunch::HitLandCB(xAnimTransition*, xAnimSingle*)
{
    StopBody(player);
    return 0;
}

u32 zPlayerLaunch::anLaunchFrontCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerLaunch, &zPlayerLaunch::LaunchFrontCheck>(t, s);
}
u32 zPlayerLaunch::anLaunchBackCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerLaunch, &zPlayerLaunch::LaunchBackCheck>(t, s);
}
u32 zPlayerLaunch::anHitLandCB(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zPlayerLaunch, &zPlayerLaunch::HitLandCB>(t, s);
}

// ---- defeated ------------------------------------------------------------------------

void zPlayerDefeated::AddMovingTransitionsTo(zPlayerActionManager* manager, xAnimTable* table, const char* source)
{
    // Lets other actions add the moving defeat without knowing the class. The cast is unchecked
    // and the action must already be registered.
    static_cast<zPlayerDefeated*>(manager->GetAction(ePlayerAction_Defeated))->AddMovingTransitionsFrom(table, source);
}

void zPlayerDefeated::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                         u32 userFlags)
{
    AddActionTransition(table, source, "DefeatedBeginStand01", anDeathCheck, priority, blend, flags, userFlags);
}

void zPlayerDefeated::AddStates(xAnimTable* table)
{
    // AnimState_EndStop holds the last frame. Update depends on this: the clip's time has to stay
    // at its end for the reset call to keep being made.
    for (const char* name :
         {"DefeatedBeginStand01", "DefeatedBeginMove01", "DefeatedBeginLandBack01", "DefeatedBeginLandFront01"})
    {
        NewState(table, name, AnimState_EndStop, 0x20, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr,
                 nullptr);
    }
}

void zPlayerDefeated::AddActionTransitions(xAnimTable*)
{
    // No way out: a reset of the player's actions ends the defeat.
}

void zPlayerDefeated::AddMovingTransitionsFrom(xAnimTable* table, const char* source)
{
    // Same death check as the standing defeat, but a different clip and no blend, for sources in
    // which the player is moving.
    AddActionTransition(table, source, "DefeatedBeginMove01", anDeathCheck, 1000, 0.0f, 0, 0);
}

void zPlayerDefeated::AddLandFrontTransitionsFrom(xAnimTable* table, const char* source)
{
    AddActionTransition(table, source, "DefeatedBeginLandFront01", anLandDeadCheck, 1001, 0.0f, 0, 0);
}

void zPlayerDefeated::AddLandBackTransitionsFrom(xAnimTable* table, const char* source)
{
    AddActionTransition(table, source, "DefeatedBeginLandBack01", anLandDeadCheck, 1001, 0.0f, 0, 0);
}

void zPlayerDefeated::Begin()
{
    MarkDefeated(player);
}

void zPlayerDefeated::Update(f32 dt)
{
    player->DefaultUpdate(dt);
    // Once the defeat has played out (its last frame held), the scene's
    // lose script runs, every frame until something resets the scene.
    const xAnimSingle* single = FirstSingle(player);
    // State and its data are tested before the duration is read, so a player without a playing
    // clip just waits. With a clip of 2 seconds the reset is called from the first update at which
    // the time is 2 or more.
    if (single != nullptr && single->State != nullptr && single->State->Data != nullptr &&
        single->Time >= single->State->Data->Duration)
    {
        zSceneBlastDoorReset();
    }
}

u32 zPlayerDefeated::DeathCheck(xAnimTransition*, xAnimSingle*)
{
    return player->IsDead();
}

u32 zPlayerDefeated::LandDeadCheck(xAnimTransition* t, xAnimSingle* s)
{
    // Death alone is not enough here: a player killed in mid-air keeps flying until the landing
    // check passes too.
    return LandCheck(t, s) && player->IsDead();
}

u32 zPlayerDefeated::anDeathCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerDefeated, &zPlayerDefeated::DeathCheck>(t, s);
}
u32 zPlayerDefeated::anLandDeadCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerDefeated, &zPlayerDefeated::LandDeadCheck>(t, s);
}

// ---- fall to death -------------------------------------------------------------------

void zPlayerFallToDeath::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                            u32 userFlags)
{
    AddActionTransition(table, source, "FallToDeathFall01", anStartCheck, priority, blend, flags, userFlags);
}

void zPlayerFallToDeath::AddStates(xAnimTable* table)
{
    NewState(table, "FallToDeathFall01", AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr,
             nullptr);
    NewState(table, "FallToDeathImpact01", AnimState_EndStop, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
             nullptr, nullptr);
}

void zPlayerFallToDeath::AddInternalTransitions(xAnimTable* table)
{
    // The impact plays only if there is ground to hit. The end of the fall does not depend on it,
    // since Update counts time in both states.
    xAnimTableNewTransition(table, "FallToDeathFall01", "FallToDeathImpact01", anLandCheck, nullptr, 0, 0, 0.0f, 0.0f,
                            1000, 0, 0.15f, nullptr);
}

void zPlayerFallToDeath::AddActionTransitions(xAnimTable*)
{
    // No way out: a reset of the player's actions ends the fall.
}

void zPlayerFallToDeath::Begin()
{
    // The fall takes whatever health is left.
    zCombatDamageInfo info{};
    info.flags = k_FALL_TO_DEATH_DAMAGE_FLAGS;
    info.from = nullptr;
    // Read just before the damage is dealt, so the amount matches the remaining health exactly: 3
    // points left means 3 points of damage.
    info.damage = player->GetCurrentHitPoints();
    info.source = zHS_INFINITE_FALL;
    info.target = zHT_GENERAL;
    player->Damage(info);
    // The fall never enters the defeated action, so it has to do the defeat's bookkeeping itself.
    MarkDefeated(player);
    // Without this a second fall would start with the time of the first and reset the scene at
    // once.
    timer = 0.0f;
}

void zPlayerFallToDeath::Update(f32 dt)
{
    // With the limit at 0.5 and steps of 1/60 second, the reset comes after about 30 updates and
    // is then repeated on each further one.
    timer += dt;
    if (timer >= FALL_TIMER)
    {
        zSceneBlastDoorReset();
    }
    player->DefaultUpdate(dt);
}

void zPlayerFallToDeath::AddTweaks()
{
#ifdef X_DEBUG
    xDebugAddTweak("Player|Fall To Death|FALL_DISTANCE_LIMIT", &FALL_DISTANCE_LIMIT, 0.0f, 1000.0f, nullptr, nullptr,
                   0);
    xDebugAddTweak("Player|Fall To Death|FALL_TIMER", &FALL_TIMER, 0.0f, 1000.0f, nullptr, nullptr, 0);
#endif
}

u32 zPlayerFallToDeath::StartCheck(xAnimTransition*, xAnimSingle*)
{
    const zCommonPlayer* p = GetCommonPlayer();
    // An infinite-fall hit starts the fall at any height, before the floor is even asked for.
    if (p != nullptr && p->currentHitType == eHitType_InfiniteFall)
    {
        return 1;
    }
    const xVec3* floor = player->GetFloorPosition();
    // The player must be at least the limit below the floor position: with the floor at y 20 and a
    // limit of 100, the fall starts at y -80 or lower. Without a floor position or a frame there
    // is nothing to compare and the answer is no.
    return floor != nullptr && player->frame != nullptr && floor->y - FALL_DISTANCE_LIMIT >= player->frame->mat.pos.y;
}

u32 zPlayerFallToDeath::anStartCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerFallToDeath, &zPlayerFallToDeath::StartCheck>(t, s);
}
