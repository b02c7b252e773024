/*
 * Builds the animation state graph for the common player actions and supplies the guards,
 * callbacks and motion that drive it. During setup each action adds its states and the transitions
 * into, within and out of them, often asking the manager for another action to add its own entry
 * from a given source. At run time the animation system calls the static an* functions, which
 * forward to member checks that read speed, floor contact, input and timers, and a passing check
 * moves the player to the destination state. Begin, Update, Move and End then do the work of the
 * current action, such as the jump curve or the lever hand-over. The actions share state through
 * the common player (hit type, finishing move, current interaction) and through the tunables
 * below, whose derived jump values must be recalculated after a change.
 */
#include "zCommonPlayerActions.h"
#include "zCommonPlayerActionsLocal.h"
#include "zPlayerHitActions.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xModel.h"
#include "xRand.h"
#include "xScene.h"
#include "zBase.h"
#include "zCommonPlayer.h"
#include "zGlobals.h"
#include "zInteraction.h"
#include "zOneLiner.h"
#include "zPlayerOneLinerData.h"
#include "zPlayer.h"
#include "zScene.h"
#include "zSwitchLever.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace zCommonPlayerActionsLocal;

// ---- tunables ------------------------------------------------------------------

f32 JUMP_TIME_TOTAL = 0.3f;
// The last part of JUMP_TIME_TOTAL, during which the rise slows to a stop. It is contained in the
// total, not added to it, so it should not exceed it.
f32 JUMP_TIME_DECEL = 0.1f;
// Height gained above the take-off point when JUMP_TIME_TOTAL is reached. Velocity and
// deceleration are derived from it, so it can be tuned without touching them.
f32 JUMP_HEIGHT = 3.15f;
// Upward speed that Move adds once the timed rise is over but the jump action is still current. At
// 60 frames a second, 4.5 adds 0.075 to the height step of each frame.
f32 JUMP_FLOAT = 4.5f;
// This value and the next two are derived by RecalcJumpParams. The zeros are only placeholders
// until it has run.
f32 JUMP_VELOCITY = 0.0f;
f32 JUMP_TIME_CONST = 0.0f;
f32 JUMP_DECEL = 0.0f;
// Height that the double jump converts into a take-off speed using scene gravity. Unlike the first
// jump, it follows no timed curve.
f32 DOUBLE_JUMP_HEIGHT = 1.5f;
const char* const JUMP_START_DEFAULT_STATE = "JumpStart01";

// Seconds the walk start must have played before letting go of the stick may cut it short to idle.
f32 PLAYER_WALK_MIN_TIME = 0.2f;
// Tested against the larger of the two stick axes, not against the length of the stick vector.
f32 FAST_RUN_STICK_THRESHOLD = 0.95f;
// Seconds of unbroken full stick needed before the fast run may begin.
f32 FAST_RUN_TIME = 5.0f;
// Zero keeps FastRunCheck from passing, so the fast run states are not entered however long the
// run timer grows.
s32 FAST_RUN_ENABLE = 0;

// Solves for a rise at constant speed followed by an even slow-down to zero that together cover
// JUMP_HEIGHT. The slow-down covers half the distance that full speed would, hence the 0.5. With
// the defaults, rise is 0.3 - 0.05 = 0.25, so the velocity is 3.15 / 0.25 = 12.6, the constant
// part lasts 0.2 and the deceleration is 12.6 / 0.1 = 126.
void RecalcJumpParams()
{
    const f32 rise = JUMP_TIME_TOTAL - 0.5f * JUMP_TIME_DECEL;
    // A zero divisor, here or for the deceleration below, gives zero instead of an infinite value
    // that would spread into the player's position.
    JUMP_VELOCITY = rise != 0.0f ? JUMP_HEIGHT / rise : 0.0f;
    JUMP_TIME_CONST = JUMP_TIME_TOTAL - JUMP_TIME_DECEL;
    // Must follow the velocity line, because it divides the new velocity by the slow-down time.
    JUMP_DECEL = JUMP_TIME_DECEL != 0.0f ? JUMP_VELOCITY / JUMP_TIME_DECEL : 0.0f;
}

namespace
{
// The derived jump values are right from the start.
const bool sJumpParamsReady = (RecalcJumpParams(), true);

zScene* CurrentScene(zPlayer* p)
{
    (void)p;
    return globals.sceneCur;
}

// Prefers the player's own scene and falls back to the current global one; with neither, gravity
// is zero. The callers expect a negative value for downward pull: PredictY adds it as it is, and
// the double jump negates it.
f32 SceneGravity(zPlayer* p)
{
    if (p->sc != nullptr)
    {
        return p->sc->gravity;
    }
    const zScene* s = CurrentScene(p);
    return s != nullptr ? s->gravity : 0.0f;
}

u16 Priority16(u32 p)
{
    // Keeps the low 16 bits, so a sum above 65535 wraps instead of saturating: 1000 + 100 stays
    // 1100, but 65500 + 100 becomes 64. Base priorities passed through here must leave room for
    // the added amount.
    return u16(p & 0xFFFF);
}

#ifdef X_DEBUG
// Runs when a jump value is edited in the debug menu, so the derived values follow the edited
// height and times at once.
void JumpTweakChanged(const tweak_info&)
{
    RecalcJumpParams();
}
const tweak_callback sJumpTweakCB = tweak_callback::create_change(JumpTweakChanged);
#endif
} // namespace

// ---- the base ---------------------------------------------------------------------

zCommonPlayer* zCommonPlayerAction::GetCommonPlayer() const
{
    // Gives null both when no player is attached and when the player is not a common player.
    // Callers therefore test the result before using it, and the guards treat null as a failed
    // check.
    return player != nullptr ? player->AsCommonPlayer() : nullptr;
}

// Looks at speed alone, so it also passes on slick ground. There SlipCheck passes as well, and the
// higher priority given to slip has to settle the choice.
u32 zCommonPlayerAction::WalkCheck(xAnimTransition*, xAnimSingle*)
{
    const zCommonPlayer* p = GetCommonPlayer();
    return p != nullptr && p->GetSpeed() == 1;
}

// Requires a surface with no slickness at all. At speed 2 this check and SlipCheck therefore
// exclude each other, unlike walking and slipping at speed 1.
u32 zCommonPlayerAction::RunCheck(xAnimTransition*, xAnimSingle*)
{
    const zCommonPlayer* p = GetCommonPlayer();
    return p != nullptr && p->GetSpeed() == 2 && p->GetSurfSlickRatio() == 0.0f;
}

// Standing on an NPC counts as having no floor. The falling time must exceed 0.2 seconds, so small
// steps and brief gaps in floor contact do not start a fall; within that same time JumpCheck still
// allows a jump.
u32 zCommonPlayerAction::FallCheck(xAnimTransition*, xAnimSingle*)
{
    const zPlayer* p = player;
    return (!p->Get_floor_collision() || p->Get_floor_is_npc()) && p->GetFallingTime() > 0.2f;
}

u32 zCommonPlayerAction::LandCheck(xAnimTransition*, xAnimSingle*)
{
    zPlayer* p = player;
    // At take-off the player may still be touching the floor, so while the jump is the current
    // action it has a say through CanLand. Other actions skip this question.
    if (manager->GetCurrentActionID() == s32(ePlayerAction_Jump))
    {
        // The cast relies on the action registered under ePlayerAction_Jump being a zPlayerJump.
        const auto* jump = static_cast<const zPlayerJump*>(manager->GetAction(ePlayerAction_Jump));
        if (!jump->CanLand())
        {
            return 0;
        }
    }
    // A player without a frame counts as having no vertical speed, which passes the test below.
    // The small allowance of 0.01 accepts a player at rest on the floor while refusing one who is
    // still moving up.
    const f32 vy = p->frame != nullptr ? p->frame->vel.y : 0.0f;
    return p->Get_floor_collision() && !p->Get_floor_is_npc() && vy <= 0.01f;
}

// Static adapter with the signature the animation table needs; Dest turns the call into the member
// check named in its template arguments. The other an* functions follow the same pattern, with the
// helper chosen by how the action is to be found.
u32 zCommonPlayerAction::anWalkCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zCommonPlayerAction, &zCommonPlayerAction::WalkCheck>(t, s);
}
u32 zCommonPlayerAction::anRunCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zCommonPlayerAction, &zCommonPlayerAction::RunCheck>(t, s);
}
u32 zCommonPlayerAction::anFallCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zCommonPlayerAction, &zCommonPlayerAction::FallCheck>(t, s);
}
u32 zCommonPlayerAction::anLandCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zCommonPlayerAction, &zCommonPlayerAction::LandCheck>(t, s);
}

// Adds the exits back to ground movement. Idle, walk and run share the caller's priority, while
// slip gets 100 more because WalkCheck also passes on slick ground: with 1000 passed in, slip is
// registered at 1100.
void zCommonPlayerActionsNormalTransitions(zPlayerActionManager* manager, xAnimTable* table, const char* source,
                                           u16 priority, f32 blend, u32 flags, u32 userFlags)
{
    // The default flag is merged in, so a caller that passes zero still gets it and a caller's own
    // flags are kept.
    const u32 f = flags | AnimTransition_Default;
    manager->AddTransitionsTo(ePlayerAction_Idle, table, source, priority, blend, f, userFlags);
    manager->AddTransitionsTo(ePlayerAction_Walk, table, source, priority, blend, f, userFlags);
    manager->AddTransitionsTo(ePlayerAction_Run, table, source, priority, blend, f, userFlags);
    manager->AddTransitionsTo(ePlayerAction_Slip, table, source, Priority16(u32(priority) + 100), blend, f, userFlags);
}

// Gives any airborne source the usual ways out: landing, catching hold of something, being hit or
// launched, and the double jump. Sources need not repeat the list themselves.
void zCommonPlayerActionsAirTransitions(zPlayerActionManager* manager, xAnimTable* table, const char* source)
{
    static const u32 kExits[] = {ePlayerAction_Land,      ePlayerAction_Ledge,       ePlayerAction_Hit,
                                 ePlayerAction_Launch,    ePlayerAction_Defeated,    ePlayerAction_PoleSwing,
                                 ePlayerAction_Tightrope, ePlayerAction_BoardLaunch, ePlayerAction_RopeClimb,
                                 ePlayerAction_WallClimb, ePlayerAction_DoubleJump};
    for (u32 id : kExits)
    {
        manager->AddStandardTransitionsTo(id, table, source);
    }
    // Fall is added with explicit values because its standard entry uses a blend of 0.1 and no
    // flags, whereas this one blends over 0.15 with the default flag.
    manager->AddTransitionsTo(ePlayerAction_Fall, table, source, 1000, 0.15f, AnimTransition_Default, 0);
}

// ---- idle -------------------------------------------------------------------------

void zPlayerIdle::AddTransitionsTo(zPlayerActionManager* m, xAnimTable* table, const char* source)
{
    // The manager and the source pattern come in as arguments, so this set of exits can be
    // attached to states other than idle's own. AddActionTransitions uses it with idle's
    // transition string.
    StandardTo(m, table, source,
               {ePlayerAction_WalkStart, ePlayerAction_Run, ePlayerAction_Slip, ePlayerAction_Jump,
                ePlayerAction_Triggered, ePlayerAction_Dodge, ePlayerAction_Hit, ePlayerAction_Launch,
                ePlayerAction_Defeated, ePlayerAction_Punch, ePlayerAction_SwitchLever, ePlayerAction_Fall,
                ePlayerAction_ActionLaunch, ePlayerAction_Chargeboard, ePlayerAction_UseLookoutPoint});
}

// Both entries get the same priority. This causes no conflict, because their guards demand
// opposite values of the near-enemy flag and so cannot pass together.
void zPlayerIdle::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                     u32 userFlags)
{
    AddActionTransition(table, source, "Idle01", anIdleNormalCheck, priority, blend, flags, userFlags);
    AddActionTransition(table, source, "Idle02", anIdleEnemyCheck, priority, blend, flags, userFlags);
}

void zPlayerIdle::AddStates(xAnimTable* table)
{
    // Creates the pair Idle01 and Idle02, the normal stance and the one used near an enemy. Their
    // handler picks the hurt or the normal animation on entry.
    NewStateMany(table, "Idle01", 2, AnimState_EndTransitionSelf, k_PLAYER_STATE_IDLE, 1.0f, nullptr, nullptr, 0.0f,
                 nullptr, anIdleBeforeHandler12, nullptr, nullptr);
    // Idle03 and Idle04 are the longer idles that follow inactivity in the normal and the enemy
    // stance. Each has its own handler because each draws from its own list of scene extras.
    NewState(table, "Idle03", AnimState_EndTransition, k_PLAYER_STATE_IDLE, 1.0f, nullptr, nullptr, 0.0f, nullptr,
             anIdleBeforeHandler3, nullptr, nullptr);
    NewState(table, "Idle04", AnimState_EndTransition, k_PLAYER_STATE_IDLE, 1.0f, nullptr, nullptr, 0.0f, nullptr,
             anIdleBeforeHandler4, nullptr, nullptr);
    NewState(table, "IdlePlayerHitF01", AnimState_EndTransition, k_PLAYER_STATE_IDLE, 1.0f, nullptr, nullptr, 0.0f,
             nullptr, nullptr, nullptr, nullptr);
    NewState(table, "IdlePlayerHitB01", AnimState_EndTransition, k_PLAYER_STATE_IDLE, 1.0f, nullptr, nullptr, 0.0f,
             nullptr, nullptr, nullptr, nullptr);
}

// Links the idle variants: the stances loop and swap with the enemy flag, inactivity leads to a
// longer idle and back, and a hit from the front or back plays a reaction first.
void zPlayerIdle::AddInternalTransitions(xAnimTable* table)
{
    struct Row
    {
        const char* from;
        const char* to;
        xAnimTransitionConditionalCallback guard;
        xAnimTransitionCallback callback;
        u32 flags;
        u16 priority;
        f32 blend;
    };
    // The self loops carry no callback on purpose: anIdleCB zeroes extraIdleTimer, so running it
    // on each loop would keep the inactivity delay from building up across loops. Hit reactions
    // use priority 1010 to come before the other rows at 1000, and their callback clears the hit
    // type so the same hit does not start a second reaction.
    const Row rows[] = {
        {"Idle01", "Idle01", nullptr, nullptr, kEnd, 1000, 0.0f},
        {"Idle02", "Idle02", nullptr, nullptr, kEnd, 1000, 0.0f},
        {"Idle01", "Idle03", anInactiveCheck, anInactiveIdleCB, kEnd, 1000, 0.15f},
        {"Idle02", "Idle04", anInactiveCheck, anInactiveIdleCB, kEnd, 1000, 0.15f},
        {"Idle02", "Idle01", anIdleNormalCheck, anIdleCB, 0, 1000, 0.15f},
        {"Idle01", "Idle02", anIdleEnemyCheck, anIdleCB, 0, 1000, 0.15f},
        {"Idle03", "Idle01", nullptr, anIdleCB, kEnd, 1000, 0.15f},
        {"Idle04", "Idle02", nullptr, anIdleCB, kEnd, 1000, 0.15f},
        {"Idle#", "IdlePlayerHitF01", anFrontPlayerHitCheck, anIdleCB, 0, 1010, 0.15f},
        {"Idle#", "IdlePlayerHitB01", anBackPlayerHitCheck, anIdleCB, 0, 1010, 0.15f},
        {"IdlePlayerHit*", "Idle01", anIdleNormalCheck, anIdleCB, kEnd, 1000, 0.15f},
        {"IdlePlayerHit*", "Idle02", anIdleEnemyCheck, anIdleCB, kEnd, 1000, 0.15f},
    };
    for (const Row& r : rows)
    {
        xAnimTableNewTransition(table, r.from, r.to, r.guard, r.callback, r.flags, 0, 0.0f, 0.0f, r.priority, 0,
                                r.blend, nullptr);
    }
}

void zPlayerIdle::AddActionTransitions(xAnimTable* table)
{
    // Walking starts through the walk start, never straight from idle.
    AddTransitionsTo(manager, table, GetTransitionString());
}

// Puts the player straight into Idle01 without a transition, so no guard or transition callback is
// involved. If the table, the animation or the state is missing, that step is skipped, but idle
// still becomes the current action.
void zPlayerIdle::Reset()
{
    xAnimTable* table = PlayerAnimTable(player);
    if (xAnimSingle* single = FirstSingle(player); single != nullptr && table != nullptr)
    {
        if (xAnimState* idle = xAnimTableGetState(table, "Idle01"))
        {
            xAnimPlaySetState(single, idle, 0.0f);
        }
    }
    manager->SetCurrentAction(this);
}

void zPlayerIdle::Begin()
{
    // Entries from other actions do not carry anIdleCB, so the timer and the hit type are cleared
    // here. The null arguments are fine because IdleCB does not read them.
    IdleCB(nullptr, nullptr);
}

void zPlayerIdle::AddTweaks()
{
#ifdef X_DEBUG
    xDebugAddTweak("Player|Walk|PLAYER_WALK_MIN_TIME", &PLAYER_WALK_MIN_TIME, 0.0f, 10.0f, nullptr, nullptr, 0);
#endif
}

// Used for the running landing. Priority 900 puts it below the entries registered at 1000, and
// since it has no end flag, a player who has stopped need not wait for Land02 to finish.
void zPlayerIdle::AddRunningLandTransitionsFrom(xAnimTable* table, const char* source)
{
    AddActionTransition(table, source, "Idle01", anIdleNormalCheck, 900, 0.08f, 0, 0);
}

// Cuts the walk start short after a tap on the stick. Priority 1100 places it ahead of the walk
// start's other idle entry at 1000, which waits for the end of the animation.
void zPlayerIdle::AddStartWalkTransitionsFrom(xAnimTable* table, const char* source)
{
    AddActionTransition(table, source, "Idle01", anStartWalkDoneCheck, 1100, 0.0f, 0, 0);
}

u32 zPlayerIdle::IdleAnyCheck(xAnimTransition*, xAnimSingle*)
{
    const zCommonPlayer* p = GetCommonPlayer();
    return p != nullptr && p->GetSpeed() == 0;
}

namespace
{
// No skid stop is due: not stopping, or the run was too short, or skid
// stops are off (a negative minimum run time).
bool NoSkidDue(const zCommonPlayer* p)
{
    // Equality counts as too short: with a minimum of 0.5 and a run timer of 0.5 no skid is due,
    // while 0.6 makes one due if the player is stopping. Keep this in step with SkidDue, or a
    // stopping player could match both idle and skid stop, or neither.
    return !p->Get_stopping() || p->GetRunTimer() <= p->GetMinimumRunTime() || p->GetMinimumRunTime() < 0.0f;
}

// A skid stop is due: the complement of NoSkidDue.
bool SkidDue(const zCommonPlayer* p)
{
    // The range test on the minimum comes before the timer comparison, since any run timer from
    // zero up would exceed a negative minimum.
    return p->Get_stopping() && p->GetMinimumRunTime() >= 0.0f && p->GetRunTimer() > p->GetMinimumRunTime();
}
} // namespace

u32 zPlayerIdle::IdleNormalCheck(xAnimTransition* t, xAnimSingle* s)
{
    const zCommonPlayer* p = GetCommonPlayer();
    // IdleAnyCheck must stay first: it returns 0 for a null player, and the short circuit then
    // keeps p from being dereferenced. NoSkidDue leaves the stop to the skid action when one is
    // due.
    return IdleAnyCheck(t, s) && !p->Get_nearEnemy() && NoSkidDue(p);
}

u32 zPlayerIdle::IdleEnemyCheck(xAnimTransition* t, xAnimSingle* s)
{
    const zCommonPlayer* p = GetCommonPlayer();
    // The same order matters here, as the null test again happens inside IdleAnyCheck.
    return IdleAnyCheck(t, s) && p->Get_nearEnemy() && NoSkidDue(p);
}

// Passes once the player has been idle for the scene's extra idle delay and is not badly hurt.
// Without scene parameters the delay is zero, so a timer at zero already satisfies it; the
// transition's end flag then sets the moment.
u32 zPlayerIdle::InactiveCheck(xAnimTransition*, xAnimSingle*)
{
    const zCommonPlayer* p = GetCommonPlayer();
    const zScene* scene = CurrentScene(player);
    const f32 delay =
        (scene != nullptr && scene->parameters != nullptr) ? f32(scene->parameters->extraIdleDelay) : 0.0f;
    return p != nullptr && !p->IsBadlyHurt() && p->extraIdleTimer >= delay;
}

u32 zPlayerIdle::FrontPlayerHitCheck(xAnimTransition*, xAnimSingle*)
{
    const zCommonPlayer* p = GetCommonPlayer();
    return p != nullptr && p->currentHitType == eHitType_FrontPlayerHit;
}

u32 zPlayerIdle::BackPlayerHitCheck(xAnimTransition*, xAnimSingle*)
{
    const zCommonPlayer* p = GetCommonPlayer();
    return p != nullptr && p->currentHitType == eHitType_BackPlayerHit;
}

u32 zPlayerIdle::StartWalkDoneCheck(xAnimTransition* t, xAnimSingle* s)
{
    // Prefers the animation handed in by the system and falls back to the player's first one when
    // called without it.
    const xAnimSingle* single = s != nullptr ? s : FirstSingle(player);
    return IdleAnyCheck(t, s) && single != nullptr && single->Time > PLAYER_WALK_MIN_TIME;
}

// Ends an idle phase: it restarts the inactivity count and uses up a front or back hit. Other hit
// types are left alone for the actions that handle them.
u32 zPlayerIdle::IdleCB(xAnimTransition*, xAnimSingle*)
{
    zCommonPlayer* p = GetCommonPlayer();
    if (p == nullptr)
    {
        return 0;
    }
    if (p->currentHitType == eHitType_FrontPlayerHit || p->currentHitType == eHitType_BackPlayerHit)
    {
        p->currentHitType = eHitType_None;
    }
    p->extraIdleTimer = 0.0f;
    return 0;
}

// Speaks an idle line as the longer idle begins, then restarts the inactivity count so that the
// full delay must pass again before the next one.
u32 zPlayerIdle::InactiveIdleCB(xAnimTransition* t, xAnimSingle* s)
{
    zOneLinerSystemPlay(player, k_ONELINER_IDLE);
    return IdleCB(t, s);
}

// Chooses the file for Idle01 and Idle02 by code just before the state is entered. The first file
// with the wanted code wins; if none has it, or the state has no multi-file, state->Data keeps its
// earlier value.
void zPlayerIdle::IdleBeforeHandler12(xAnimPlay*, xAnimState* state)
{
    const xAnimMultiFile* mf = state->MultiFile;
    if (mf == nullptr)
    {
        return;
    }
    const zCommonPlayer* p = GetCommonPlayer();
    const u32 code = (p != nullptr && p->IsBadlyHurt()) ? k_IDLE_CODE_HURT : k_IDLE_CODE_NORMAL;
    for (u32 i = 0; i < mf->Count; i++)
    {
        if (mf->Files[i].ID == code)
        {
            state->Data = mf->Files[i].File;
            return;
        }
    }
}

void zPlayerIdle::IdleBeforeHandler3(xAnimPlay* play, xAnimState* state)
{
    IdleBeforeHandler(play, state, zSceneIdle03Extras.anim, zSceneIdle03Extras.count);
}

void zPlayerIdle::IdleBeforeHandler4(xAnimPlay* play, xAnimState* state)
{
    IdleBeforeHandler(play, state, zSceneIdle04Extras.anim, zSceneIdle04Extras.count);
}

// Picks one animation at random. A non-empty scene list replaces the state's own files entirely;
// those are used only when the scene offers none. With no candidates from either source,
// state->Data stays as it was.
void zPlayerIdle::IdleBeforeHandler(xAnimPlay*, xAnimState* state, void* const* files, u32 count)
{
    // A fixed list, no allocation; longer lists are cut to its size.
    xAnimFile* candidates[k_IDLE_MAX_CANDIDATES];
    u32 n = 0;
    if (files != nullptr && count > 0)
    {
        for (u32 i = 0; i < count && n < k_IDLE_MAX_CANDIDATES; i++)
        {
            candidates[n++] = static_cast<xAnimFile*>(files[i]);
        }
    }
    else if (state->MultiFile != nullptr)
    {
        for (u32 i = 0; i < state->MultiFile->Count && n < k_IDLE_MAX_CANDIDATES; i++)
        {
            candidates[n++] = state->MultiFile->Files[i].File;
        }
    }
    if (n > 0)
    {
        // The cast to unsigned comes before the modulo because a negative random number would
        // otherwise give a negative index. With three candidates, 7 selects index 1, and -1
        // becomes 4294967295, which selects index 0.
        state->Data = candidates[u32(xrand_RandomInt32()) % n];
    }
}

u32 zPlayerIdle::anIdleNormalCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerIdle, &zPlayerIdle::IdleNormalCheck>(t, s);
}
u32 zPlayerIdle::anIdleEnemyCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerIdle, &zPlayerIdle::IdleEnemyCheck>(t, s);
}
u32 zPlayerIdle::anInactiveCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerIdle, &zPlayerIdle::InactiveCheck>(t, s);
}
u32 zPlayerIdle::anFrontPlayerHitCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zPlayerIdle, &zPlayerIdle::FrontPlayerHitCheck>(t, s);
}
u32 zPlayerIdle::anBackPlayerHitCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zPlayerIdle, &zPlayerIdle::BackPlayerHitCheck>(t, s);
}
u32 zPlayerIdle::anStartWalkDoneCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerIdle, &zPlayerIdle::StartWalkDoneCheck>(t, s);
}
u32 zPlayerIdle::anIdleCB(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zPlayerIdle, &zPlayerIdle::IdleCB>(t, s);
}
u32 zPlayerIdle::anInactiveIdleCB(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zPlayerIdle, &zPlayerIdle::InactiveIdleCB>(t, s);
}
void zPlayerIdle::anIdleBeforeHandler12(xAnimPlay* play, xAnimState* state, void*)
{
    BeforeEnter<zPlayerIdle, &zPlayerIdle::IdleBeforeHandler12>(play, state);
}
void zPlayerIdle::anIdleBeforeHandler3(xAnimPlay* play, xAnimState* state, void*)
{
    BeforeEnter<zPlayerIdle, &zPlayerIdle::IdleBeforeHandler3>(play, state);
}
void zPlayerIdle::anIdleBeforeHandler4(xAnimPlay* play, xAnimState* state, void*)
{
    BeforeEnter<zPlayerIdle, &zPlayerIdle::IdleBeforeHandler4>(play, state);
}

// ---- skid stop ----------------------------------------------------------------------

void zPlayerSkidStop::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                         u32 userFlags)
{
    // The two stops mirror the two idles: SkidStop01 for the normal stance and SkidStop02 near an
    // enemy. Their guards split on the same flag, so the shared priority is no problem.
    AddActionTransition(table, source, "SkidStop01", anIdleNormalStopCheck, priority, blend, flags, userFlags);
    AddActionTransition(table, source, "SkidStop02", anIdleEnemyStopCheck, priority, blend, flags, userFlags);
}

void zPlayerSkidStop::AddStates(xAnimTable* table)
{
    NewStateMany(table, "SkidStop01", 2, AnimState_EndTransition, 9, 1.0f, nullptr, nullptr, 0.0f, nullptr,
                 xAnimDefaultBeforeEnter, nullptr, nullptr);
}

void zPlayerSkidStop::AddActionTransitions(xAnimTable* table)
{
    const char* src = GetTransitionString();
    // Idle carries the end flag, so a player who simply stands still sees the whole skid. The
    // standard entries below are there to interrupt it when movement, a jump or an attack comes
    // first.
    manager->AddTransitionsTo(ePlayerAction_Idle, table, src, 1000, 0.15f, kEnd, 0);
    StandardTo(manager, table, src,
               {ePlayerAction_Walk, ePlayerAction_Run, ePlayerAction_Slip, ePlayerAction_Jump, ePlayerAction_Triggered,
                ePlayerAction_Dodge, ePlayerAction_Hit, ePlayerAction_Launch, ePlayerAction_Defeated,
                ePlayerAction_Punch, ePlayerAction_SwitchLever, ePlayerAction_ActionLaunch,
                ePlayerAction_UseLookoutPoint});
}

void zPlayerSkidStop::Begin()
{
    if (zCommonPlayer* p = GetCommonPlayer())
    {
        p->EmitDust();
    }
}

// Does not ask for speed zero as the idle checks do: the stopping flag and the run timer decide,
// so the skid can begin while the player is still slowing down.
u32 zPlayerSkidStop::IdleNormalStopCheck(xAnimTransition*, xAnimSingle*)
{
    const zCommonPlayer* p = GetCommonPlayer();
    return p != nullptr && !p->Get_nearEnemy() && SkidDue(p);
}

u32 zPlayerSkidStop::IdleEnemyStopCheck(xAnimTransition*, xAnimSingle*)
{
    const zCommonPlayer* p = GetCommonPlayer();
    return p != nullptr && p->Get_nearEnemy() && SkidDue(p);
}

u32 zPlayerSkidStop::anIdleNormalStopCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerSkidStop, &zPlayerSkidStop::IdleNormalStopCheck>(t, s);
}
u32 zPlayerSkidStop::anIdleEnemyStopCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerSkidStop, &zPlayerSkidStop::IdleEnemyStopCheck>(t, s);
}

// ---- walk start ----------------------------------------------------------------------

void zPlayerWalkStart::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32, u32 flags,
                                          u32 userFlags)
{
    // The blend argument is left unnamed and unused; the walk start always blends in over 0.05
    // seconds, whatever the caller asks for.
    AddActionTransition(table, source, "StartWalk01", anWalkCheck, priority, 0.05f, flags, userFlags);
}

void zPlayerWalkStart::AddStates(xAnimTable* table)
{
    NewState(table, "StartWalk01", AnimState_EndTransition, 0xD, 1.0f, nullptr, nullptr, 0.0f, nullptr,
             xAnimDefaultBeforeEnter, nullptr, nullptr);
}

void zPlayerWalkStart::AddActionTransitions(xAnimTable* table)
{
    const char* src = GetTransitionString();
    manager->AddStandardTransitionsTo(ePlayerAction_SkidStop, table, src);
    manager->AddTransitionsTo(ePlayerAction_Idle, table, src, 1000, 0.15f, kEnd, 0);
    // A second way to idle beside the one above. The first waits for the end of the animation,
    // this one lets a short tap on the stick end the walk start after PLAYER_WALK_MIN_TIME.
    static_cast<zPlayerIdle*>(manager->GetAction(ePlayerAction_Idle))
        ->AddStartWalkTransitionsFrom(table, "StartWalk01");
    // Plain walking follows only when the walk start has played out, while run, jump and the
    // others in the list below use their standard entries.
    manager->AddTransitionsTo(ePlayerAction_Walk, table, src, 1000, 0.15f, kEnd, 0);
    StandardTo(manager, table, src,
               {ePlayerAction_Run, ePlayerAction_Slip, ePlayerAction_Jump, ePlayerAction_Fall, ePlayerAction_Triggered,
                ePlayerAction_Dodge, ePlayerAction_Hit, ePlayerAction_Launch, ePlayerAction_Punch,
                ePlayerAction_SwitchLever, ePlayerAction_ActionLaunch, ePlayerAction_Chargeboard,
                ePlayerAction_UseLookoutPoint, ePlayerAction_WallClimb, ePlayerAction_PushPull});
    zPlayerDefeated::AddMovingTransitionsTo(manager, table, src);
    AddStandardTransitionsFrom(table, src);
}

void zPlayerWalkStart::Update(f32 dt)
{
    player->DefaultUpdate(dt);
    if (xAnimSingle* single = FirstSingle(player))
    {
        // Written after DefaultUpdate so that this is the value left in place: the walk start
        // plays at its normal rate rather than one scaled to movement.
        single->CurrentSpeed = 1.0f;
    }
}

// ---- walk ------------------------------------------------------------------------------

void zPlayerWalk::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                     u32 userFlags)
{
    AddActionTransition(table, source, "Walk01", anWalkCheck, priority, blend, flags, userFlags);
}

void zPlayerWalk::AddStates(xAnimTable* table)
{
    NewState(table, "Walk01", AnimState_EndLoop, 0x12, 1.0f, nullptr, nullptr, 0.0f, nullptr, xAnimDefaultBeforeEnter,
             nullptr, nullptr);
}

void zPlayerWalk::AddActionTransitions(xAnimTable* table)
{
    const char* src = GetTransitionString();
    StandardTo(manager, table, src,
               {ePlayerAction_Idle, ePlayerAction_SkidStop, ePlayerAction_Run, ePlayerAction_Slip, ePlayerAction_Jump,
                ePlayerAction_Fall, ePlayerAction_Triggered, ePlayerAction_Dodge, ePlayerAction_Hit,
                ePlayerAction_Launch, ePlayerAction_Punch, ePlayerAction_SwitchLever, ePlayerAction_ActionLaunch,
                ePlayerAction_Chargeboard, ePlayerAction_UseLookoutPoint, ePlayerAction_WallClimb,
                ePlayerAction_PushPull});
    zPlayerDefeated::AddMovingTransitionsTo(manager, table, src);
    // Adds a direct Walk01 to Run01 swap at priority 1100 beside the standard run entry. It has no
    // blend and keeps the animation time, so the stride carries on when the player speeds up.
    static_cast<zPlayerRun*>(manager->GetAction(ePlayerAction_Run))->AddWalkTransitionsFrom(table, "Walk01");
    AddStandardTransitionsFrom(table, src);
}

// Counterpart of zPlayerRun::AddWalkTransitionsFrom for slowing down. Both use time keeping,
// priority 1100 and no blend, so a change to one should be matched in the other.
void zPlayerWalk::AddRunTransitionsFrom(xAnimTable* table, const char* source)
{
    xAnimTableNewTransition(table, source, "Walk01", anWalkCheck, nullptr, AnimTransition_TimeKeep, 0, 0.0f, 0.0f, 1100,
                            0, 0.0f, nullptr);
}

// ---- run --------------------------------------------------------------------------------

void zPlayerRun::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                    u32 userFlags)
{
    AddActionTransition(table, source, "Run01", anRunCheck, priority, blend, flags, userFlags);
}

// Run01 and RunFastCycle01 loop, while the fast start and end states are played once and then left
// through an end transition.
void zPlayerRun::AddStates(xAnimTable* table)
{
    NewState(table, "Run01", AnimState_EndLoop, 0x13, 1.0f, nullptr, nullptr, 0.0f, nullptr, xAnimDefaultBeforeEnter,
             nullptr, nullptr);
    NewState(table, "RunFastStart01", AnimState_EndTransition, 0x13, 1.0f, nullptr, nullptr, 0.0f, nullptr,
             xAnimDefaultBeforeEnter, nullptr, nullptr);
    NewState(table, "RunFastCycle01", AnimState_EndLoop, 0x15, 1.0f, nullptr, nullptr, 0.0f, nullptr,
             xAnimDefaultBeforeEnter, nullptr, nullptr);
    NewState(table, "RunFastEnd01", AnimState_EndTransition, 0x15, 1.0f, nullptr, nullptr, 0.0f, nullptr,
             xAnimDefaultBeforeEnter, nullptr, nullptr);
}

// Forms the ring Run01, RunFastStart01, RunFastCycle01, RunFastEnd01 and back to Run01. Only
// entering and leaving the cycle is guarded; the start and end animations play through first, so
// letting go of the stick during the start takes effect once the cycle is reached.
void zPlayerRun::AddInternalTransitions(xAnimTable* table)
{
    xAnimTableNewTransition(table, "Run#", "RunFastStart01", anFastRunCheck, nullptr, 0, 0, 0.0f, 0.0f, 1000, 0, 0.15f,
                            nullptr);
    xAnimTableNewTransition(table, "RunFastStart01", "RunFastCycle01", nullptr, nullptr, kEnd, 0, 0.0f, 0.0f, 1000, 0,
                            0.15f, nullptr);
    xAnimTableNewTransition(table, "RunFastCycle01", "RunFastEnd01", anSlowRunCheck, nullptr, 0, 0, 0.0f, 0.0f, 1000, 0,
                            0.15f, nullptr);
    xAnimTableNewTransition(table, "RunFastEnd01", "Run01", nullptr, nullptr, kEnd, 0, 0.0f, 0.0f, 1000, 0, 0.15f,
                            nullptr);
}

void zPlayerRun::AddActionTransitions(xAnimTable* table)
{
    const char* src = GetTransitionString();
    StandardTo(manager, table, src,
               {ePlayerAction_Idle, ePlayerAction_SkidStop, ePlayerAction_Walk, ePlayerAction_Slip,
                ePlayerAction_Triggered, ePlayerAction_Dodge, ePlayerAction_Hit, ePlayerAction_Launch,
                ePlayerAction_Punch, ePlayerAction_SwitchLever, ePlayerAction_ActionLaunch, ePlayerAction_Chargeboard,
                ePlayerAction_WallRun, ePlayerAction_UseLookoutPoint, ePlayerAction_WallClimb, ePlayerAction_PushPull,
                ePlayerAction_Dash});
    // Jump and fall are not in the list above because running uses their second variants,
    // JumpStart02 and Fall02. Adding them to the list as well would bring in the standing versions
    // too.
    static_cast<zPlayerJump*>(manager->GetAction(ePlayerAction_Jump))->AddRunningTransitionsFrom(table, src);
    static_cast<zPlayerFall*>(manager->GetAction(ePlayerAction_Fall))->AddRunningTransitionsFrom(table, src);
    zPlayerDefeated::AddMovingTransitionsTo(manager, table, src);
    static_cast<zPlayerWalk*>(manager->GetAction(ePlayerAction_Walk))->AddRunTransitionsFrom(table, "Run01");
}

void zPlayerRun::Update(f32 dt)
{
    const zPlayerInput& in = player->GetPlayerInput();
    // Takes the larger axis, so the direction matters: a stick at (0, 0.96) counts as full, but a
    // diagonal at (0.7, 0.7) counts as 0.7 and resets the timer although its length is about 0.99.
    const f32 stick = std::max(std::fabs(in.stick1.x), std::fabs(in.stick1.y));
    if (stick >= FAST_RUN_STICK_THRESHOLD)
    {
        runTimer += dt;
    }
    else
    {
        // One frame below the threshold discards all the time gathered so far. This is also what
        // makes SlowRunCheck pass and ends the fast cycle.
        runTimer = 0.0f;
    }
    player->DefaultUpdate(dt);
}

void zPlayerRun::Begin()
{
    // Time at full stick does not carry over from an earlier run: after a jump or a landing, the
    // count for the fast run starts again.
    runTimer = 0.0f;
}

void zPlayerRun::AddTweaks()
{
#ifdef X_DEBUG
    xDebugAddTweak("Player|Run|FAST_RUN_STICK_THRESHOLD", &FAST_RUN_STICK_THRESHOLD, 0.0f, 1.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Run|FAST_RUN_TIME", &FAST_RUN_TIME, 0.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Run|FAST_RUN_ENABLE", &FAST_RUN_ENABLE, 0, 1, nullptr, nullptr, 0);
#endif
}

void zPlayerRun::AddWalkTransitionsFrom(xAnimTable* table, const char* source)
{
    AddActionTransition(table, source, "Run01", anRunCheck, 1100, 0.0f, AnimTransition_TimeKeep, 0);
}

u32 zPlayerRun::FastRunCheck(xAnimTransition*, xAnimSingle*)
{
    return FAST_RUN_ENABLE != 0 && runTimer >= FAST_RUN_TIME;
}

// The enable switch is not consulted here, so turning it off during a fast run does not end the
// run; dropping the stick does.
u32 zPlayerRun::SlowRunCheck(xAnimTransition*, xAnimSingle*)
{
    return runTimer < FAST_RUN_TIME;
}

u32 zPlayerRun::anFastRunCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zPlayerRun, &zPlayerRun::FastRunCheck>(t, s);
}
u32 zPlayerRun::anSlowRunCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zPlayerRun, &zPlayerRun::SlowRunCheck>(t, s);
}

// ---- slip -----------------------------------------------------------------------------------

void zPlayerSlip::AddStandardTransitionsFrom(xAnimTable* table, const char* source)
{
    // Uses 1100 where fall and land use 1000 for their standard entries, because at speed 1 on
    // slick ground WalkCheck passes along with SlipCheck and the slip should be preferred.
    AddTransitionsFrom(table, source, 1100, 0.15f, 0, 0);
}

void zPlayerSlip::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                     u32 userFlags)
{
    AddActionTransition(table, source, "Slip01", anSlipCheck, priority, blend, flags, userFlags);
}

void zPlayerSlip::AddStates(xAnimTable* table)
{
    NewState(table, "Slip01", AnimState_EndLoop, 2, 1.0f, nullptr, nullptr, 0.0f, nullptr, xAnimDefaultBeforeEnter,
             nullptr, nullptr);
}

void zPlayerSlip::AddActionTransitions(xAnimTable* table)
{
    // Jump is not among these exits, so the slip offers no direct way into one.
    StandardTo(manager, table, GetTransitionString(),
               {ePlayerAction_Idle, ePlayerAction_Walk, ePlayerAction_Run, ePlayerAction_Fall, ePlayerAction_Triggered,
                ePlayerAction_Dodge, ePlayerAction_Hit, ePlayerAction_Launch, ePlayerAction_Punch,
                ePlayerAction_SwitchLever, ePlayerAction_ActionLaunch, ePlayerAction_UseLookoutPoint,
                ePlayerAction_Chargeboard});
    zPlayerDefeated::AddMovingTransitionsTo(manager, table, GetTransitionString());
}

// Any movement on a surface with some slickness counts. At speed zero it fails, which leaves a
// player standing on a slick surface to the idle checks.
u32 zPlayerSlip::SlipCheck(xAnimTransition*, xAnimSingle*)
{
    const zCommonPlayer* p = GetCommonPlayer();
    return p != nullptr && p->GetSpeed() > 0 && p->GetSurfSlickRatio() != 0.0f;
}

u32 zPlayerSlip::anSlipCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerSlip, &zPlayerSlip::SlipCheck>(t, s);
}

// ---- jump ------------------------------------------------------------------------------------

void zPlayerJump::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                     u32 userFlags)
{
    AddActionTransition(table, source, JUMP_START_DEFAULT_STATE, anJumpCheck, priority, blend, flags, userFlags);
}

void zPlayerJump::AddStates(xAnimTable* table)
{
    // Creates JumpStart01 and JumpStart02, the standing and the running take-off. The running one
    // is reached through AddRunningTransitionsFrom.
    NewStateMany(table, JUMP_START_DEFAULT_STATE, 2, AnimState_EndTransition, 4, 1.0f, nullptr, nullptr, 0.0f, nullptr,
                 nullptr, nullptr, nullptr);
}

void zPlayerJump::AddActionTransitions(xAnimTable* table)
{
    // When a take-off animation ends, it leads to the fall of the same number, so a running jump
    // continues in Fall02 rather than in the standing fall. The double jump is matched in the same
    // way.
    static_cast<zPlayerFall*>(manager->GetAction(ePlayerAction_Fall))->AddMatchedTransitionsFrom(table, "JumpStart{#}");
    static_cast<zPlayerDoubleJump*>(manager->GetAction(ePlayerAction_DoubleJump))
        ->AddMatchedTransitionsFrom(table, "JumpStart{#}");
    StandardTo(manager, table, GetTransitionString(),
               {ePlayerAction_Land, ePlayerAction_Ledge, ePlayerAction_Hit, ePlayerAction_Launch,
                ePlayerAction_Defeated, ePlayerAction_PoleSwing, ePlayerAction_Tightrope, ePlayerAction_BoardLaunch,
                ePlayerAction_RopeClimb, ePlayerAction_WallClimb});
}

void zPlayerJump::AddRunningTransitionsFrom(xAnimTable* table, const char* source)
{
    AddActionTransition(table, source, "JumpStart02", anJumpCheck, 1000, 0.15f, 0, 0);
}

// Height at t seconds after take-off: constant speed at first, then the even slow-down. With the
// defaults, t = 0.25 gives 12.6 * 0.25 = 3.15 minus 0.5 * 126 * 0.05 * 0.05 = 0.1575, so about
// 2.99 above y; t = 0.3 gives 3.78 - 0.63 = 3.15, the full height.
f32 zPlayerJump::GetY(f32 t) const
{
    // Past the total time the slow-down term would go on growing and bend the curve down at the
    // jump's own deceleration, not at scene gravity. PredictY handles later times.
    xASSERTMSG(t <= JUMP_TIME_TOTAL, "The Y value generated for this function is only valid for the jump");
    f32 out = y + JUMP_VELOCITY * t;
    if (t >= JUMP_TIME_CONST)
    {
        const f32 d = t - JUMP_TIME_CONST;
        out -= 0.5f * JUMP_DECEL * d * d;
    }
    return out;
}

// Extends the curve beyond the rise as a free fall. The rise ends with zero speed, so only the
// gravity term is needed: with gravity -10 and 0.2 seconds past the top, the result is 0.2 below
// the peak. It does not count the lift that Move adds from JUMP_FLOAT.
f32 zPlayerJump::PredictY(f32 t) const
{
    if (t > JUMP_TIME_TOTAL)
    {
        const f32 d = t - JUMP_TIME_TOTAL;
        return GetY(JUMP_TIME_TOTAL) + 0.5f * SceneGravity(player) * d * d;
    }
    return GetY(t);
}

void zPlayerJump::Begin()
{
    // The take-off height and the zero time belong together, since GetY measures from both. They
    // must be set before the first Move of the jump.
    time = 0.0f;
    y = player->frame != nullptr ? player->frame->mat.pos.y : 0.0f;
}

void zPlayerJump::Move(xScene* sc, f32 dt, xEntFrame* frame)
{
    // Without a common player or a frame, the base movement takes over and the jump clock stands
    // still.
    zCommonPlayer* p = GetCommonPlayer();
    if (p == nullptr || frame == nullptr)
    {
        zPlayerAction::Move(sc, dt, frame);
        return;
    }
    // Control is handled first, the height step is added next, and only then are movement and
    // collision run, so that they work with a step that already contains the jump.
    p->HandleControl(dt);
    time += dt;
    if (time < JUMP_TIME_TOTAL)
    {
        // Adds the difference between the height on the curve and the present height instead of
        // speed times dt. An error left by an earlier frame is thereby corrected, and the jump
        // reaches the same height at any frame rate.
        frame->dpos.y += GetY(time) - frame->mat.pos.y;
        // Requested in each frame of the timed rise; otherwise gravity would act on top of a curve
        // that already describes the whole motion. The later float phase does not request it.
        p->Set_gravityDisabled();
    }
    else
    {
        frame->dpos.y += JUMP_FLOAT * dt;
    }
    p->HandleMovement(sc, dt, frame);
    p->DoCollision(dt);
}

void zPlayerJump::AddTweaks()
{
#ifdef X_DEBUG
    xDebugAddTweak("Player|Jump|JUMP_TIME_TOTAL", &JUMP_TIME_TOTAL, 0.0f, 1000.0f, &sJumpTweakCB, nullptr, 0);
    xDebugAddTweak("Player|Jump|JUMP_TIME_DECEL", &JUMP_TIME_DECEL, 0.0f, 1000.0f, &sJumpTweakCB, nullptr, 0);
    xDebugAddTweak("Player|Jump|JUMP_DECEL", &JUMP_DECEL, 0.0f, 1000.0f, &sJumpTweakCB, nullptr, 0);
    xDebugAddTweak("Player|Jump|JUMP_HEIGHT", &JUMP_HEIGHT, 0.0f, 1000.0f, &sJumpTweakCB, nullptr, 0);
    xDebugAddTweak("Player|Jump|JUMP_FLOAT", &JUMP_FLOAT, 0.0f, 1000.0f, &sJumpTweakCB, nullptr, 0);
#endif
}

// Allows a jump from the floor, from a tightrope, or within 0.2 seconds of leaving an edge, so a
// press that comes slightly late still counts.
u32 zPlayerJump::JumpCheck(xAnimTransition*, xAnimSingle*)
{
    zPlayer* p = player;
    if (!p->GetPlayerInput().pressed.jump)
    {
        return 0;
    }
    const bool mayJump = p->Get_floor_collision() || manager->GetCurrentActionID() == s32(ePlayerAction_Tightrope) ||
                         (p->GetFallingTime() < 0.2f && !p->Get_floor_is_npc());
    // Checked apart from the floor flags: if the floor entity is an NPC, the jump is refused even
    // when one of the conditions above allowed it.
    const bool onNPC = p->floor_entity != nullptr && p->floor_entity->baseType == eBaseTypeNPC;
    return mayJump && !onNPC;
}

u32 zPlayerJump::anJumpCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerJump, &zPlayerJump::JumpCheck>(t, s);
}

// ---- double jump -------------------------------------------------------------------------------

void zPlayerDoubleJump::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                           u32 userFlags)
{
    AddActionTransition(table, source, "DoubleJump01", anStartCheck, priority, blend, flags, userFlags);
}

void zPlayerDoubleJump::AddStates(xAnimTable* table)
{
    NewStateMany(table, "DoubleJump01", 2, AnimState_EndTransition, 4, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
                 nullptr, nullptr);
}

void zPlayerDoubleJump::AddActionTransitions(xAnimTable* table)
{
    StandardTo(manager, table, GetTransitionString(),
               {ePlayerAction_Land, ePlayerAction_Ledge, ePlayerAction_Hit, ePlayerAction_Launch,
                ePlayerAction_Defeated, ePlayerAction_PoleSwing, ePlayerAction_Tightrope, ePlayerAction_RopeClimb,
                ePlayerAction_BoardLaunch});
    static_cast<zPlayerFall*>(manager->GetAction(ePlayerAction_Fall))
        ->AddMatchedTransitionsFrom(table, "DoubleJump{#}");
}

// Keeps the variant of the source state, so JumpStart02 or Fall02 leads into the second double
// jump animation.
void zPlayerDoubleJump::AddMatchedTransitionsFrom(xAnimTable* table, const char* source)
{
    AddActionTransition(table, source, "DoubleJump~", anStartCheck, 1000, 0.15f, 0, 0);
}

// Makes the double jump available again, whatever state the player was in.
void zPlayerDoubleJump::Reset()
{
    doubleJumped = 0;
}

void zPlayerDoubleJump::Begin()
{
    // Marks the double jump as spent even when there is no frame to push, so one press cannot
    // start it twice.
    doubleJumped = 1;
    if (player->frame != nullptr)
    {
        const f32 g = SceneGravity(player);
        // The take-off speed for a height h under gravity g is the root of 2 * h * -g. With a
        // height of 1.5 and gravity -12 this is the root of 36, a speed of 6. If gravity is zero
        // or points up, the product is not positive, and the speed is set to zero instead of
        // taking the root of a negative number.
        const f32 v2 = 2.0f * DOUBLE_JUMP_HEIGHT * -g;
        // Replaces the vertical speed instead of adding to it, so the second jump has the same
        // strength whether the player was rising or falling fast.
        player->frame->vel.y = v2 > 0.0f ? std::sqrt(v2) : 0.0f;
    }
}

// Gives the double jump back once the current action is neither jump, double jump nor fall. Jump,
// double jump, fall and then a ledge makes it available again, while falling on does not. This
// relies on Timestep being run while other actions are current.
void zPlayerDoubleJump::Timestep(f32)
{
    const s32 id = manager->GetCurrentActionID();
    if (doubleJumped && id != s32(ePlayerAction_Fall) && id != s32(ePlayerAction_Jump) &&
        id != s32(ePlayerAction_DoubleJump))
    {
        doubleJumped = 0;
    }
}

void zPlayerDoubleJump::AddTweaks()
{
#ifdef X_DEBUG
    xDebugAddTweak("Player|Jump|Double|DOUBLE_JUMP_HEIGHT", &DOUBLE_JUMP_HEIGHT, 0.0f, 1000.0f, nullptr, nullptr, 0);
#endif
}

// Does not test whether the player is in the air. It relies on being registered from airborne
// states only, so adding it to a ground state would let the player skip the first jump.
u32 zPlayerDoubleJump::StartCheck(xAnimTransition*, xAnimSingle*)
{
    return doubleJumped == 0 && player->GetPlayerInput().pressed.jump;
}

u32 zPlayerDoubleJump::anStartCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerDoubleJump, &zPlayerDoubleJump::StartCheck>(t, s);
}

// ---- fall ---------------------------------------------------------------------------------------

void zPlayerFall::AddStandardTransitionsFrom(xAnimTable* table, const char* source)
{
    AddTransitionsFrom(table, source, 1000, 0.1f, 0, 0);
}

void zPlayerFall::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                     u32 userFlags)
{
    AddActionTransition(table, source, "Fall01", anFallCheck, priority, blend, flags, userFlags);
}

void zPlayerFall::AddStates(xAnimTable* table)
{
    // Fall01 and Fall02 are played once and then hand over to the looping FallHigh states, which
    // last until something ends the fall.
    NewStateMany(table, "Fall01", 2, AnimState_EndTransition, 4, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
                 nullptr, nullptr);
    NewStateMany(table, "FallHigh01", 2, AnimState_EndLoop, 4, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr,
                 nullptr);
}

void zPlayerFall::AddInternalTransitions(xAnimTable* table)
{
    // Needs no guard: reaching the end of the first fall animation is itself the sign of a long
    // fall. The number is carried over, so each fall keeps its variant.
    xAnimTableNewTransition(table, "Fall{#}", "FallHigh@", nullptr, nullptr, kEnd, 0, 0.0f, 0.0f, 1000, 0, 0.1f,
                            nullptr);
}

void zPlayerFall::AddActionTransitions(xAnimTable* table)
{
    StandardTo(manager, table, GetTransitionString(),
               {ePlayerAction_Ledge, ePlayerAction_Hit, ePlayerAction_Launch, ePlayerAction_Tightrope,
                ePlayerAction_RopeClimb, ePlayerAction_PoleSwing, ePlayerAction_FallToDeath, ePlayerAction_BoardLaunch,
                ePlayerAction_WallClimb});
    // A short fall lands through the walk or run landing, while a fall that has reached FallHigh
    // goes to the heavier LandHigh01. The source patterns must stay separate for this split to
    // hold.
    manager->AddStandardTransitionsTo(ePlayerAction_Land, table, "Fall#");
    static_cast<zPlayerLand*>(manager->GetAction(ePlayerAction_Land))->AddHighTransitionsFrom(table, "FallHigh#");
    static_cast<zPlayerDoubleJump*>(manager->GetAction(ePlayerAction_DoubleJump))
        ->AddMatchedTransitionsFrom(table, "Fall{#}");
}

void zPlayerFall::AddRunningTransitionsFrom(xAnimTable* table, const char* source)
{
    // The running counterpart of the standard entry: the same check, but into Fall02.
    AddActionTransition(table, source, "Fall02", anFallCheck, 1000, 0.1f, 0, 0);
}

void zPlayerFall::AddMatchedTransitionsFrom(xAnimTable* table, const char* source)
{
    // Has no guard, so FallCheck and its 0.2 second delay do not apply: once the take-off
    // animation ends, the player goes into the fall.
    AddActionTransition(table, source, "Fall~", nullptr, 1000, 0.0f, kEnd, 0);
}

// ---- land ----------------------------------------------------------------------------------------

void zPlayerLand::AddStandardTransitionsFrom(xAnimTable* table, const char* source)
{
    AddTransitionsFrom(table, source, 1000, 0.05f, 0, 0);
}

void zPlayerLand::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                     u32 userFlags)
{
    // The two guards split on speed 2, so at most one of them passes: standing or walking gives
    // Land01, running gives Land02.
    AddActionTransition(table, source, "Land01", anLandWalkCheck, priority, blend, flags, userFlags);
    AddActionTransition(table, source, "Land02", anLandRunCheck, priority, blend, flags, userFlags);
}

void zPlayerLand::AddStates(xAnimTable* table)
{
    NewState(table, "Land01", AnimState_EndTransition, 0xA, 1.0f, nullptr, nullptr, 0.0f, nullptr, anLandBeforeEnter,
             nullptr, nullptr);
    NewState(table, "Land02", AnimState_EndTransition, 0xB, 1.0f, nullptr, nullptr, 0.0f, nullptr, anLandBeforeEnter,
             nullptr, nullptr);
    // The high landing comes in two parts, LandHigh01 for the impact and LandHigh02 for the
    // recovery. The first leads to the second when it ends.
    NewStateMany(table, "LandHigh01", 2, AnimState_EndTransition, 0x20, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
                 nullptr, nullptr);
}

void zPlayerLand::AddInternalTransitions(xAnimTable* table)
{
    xAnimTableNewTransition(table, "LandHigh01", "LandHigh02", nullptr, nullptr, kEnd, 0, 0.0f, 0.0f, 1000, 0, 0.0f,
                            nullptr);
}

// Sorts the landings by how soon they may be left. Land01 and LandHigh02 give way to walking and
// running through the standard entries, while Land02 and LandHigh01 hold those back until their
// animation ends.
void zPlayerLand::AddActionTransitions(xAnimTable* table)
{
    zPlayerActionManager* m = manager;
    m->AddStandardTransitionsTo(ePlayerAction_Jump, table, "Land01 LandHigh02");
    m->AddStandardTransitionsTo(ePlayerAction_Dodge, table, "Land01 LandHigh#");
    m->AddStandardTransitionsTo(ePlayerAction_Walk, table, "Land01 LandHigh02");
    m->AddTransitionsTo(ePlayerAction_Walk, table, "Land02 LandHigh01", 1000, 0.15f, kEnd, 0);
    m->AddStandardTransitionsTo(ePlayerAction_Run, table, "Land01 LandHigh02");
    m->AddTransitionsTo(ePlayerAction_Run, table, "Land02 LandHigh01", 1000, 0.15f, kEnd, 0);
    StandardTo(m, table, GetTransitionString(),
               {ePlayerAction_Hit, ePlayerAction_Launch, ePlayerAction_Defeated, ePlayerAction_Punch,
                ePlayerAction_SwitchLever, ePlayerAction_ActionLaunch, ePlayerAction_UseLookoutPoint,
                ePlayerAction_Chargeboard});
    m->AddTransitionsTo(ePlayerAction_Run, table, "Land# LandHigh02", 1000, 0.15f, kEnd, 0);
    // Land02 needs entries of its own for idle and jump: idle comes at a lower priority, and the
    // jump is the running take-off, so speed carries over from landing to jumping.
    static_cast<zPlayerIdle*>(m->GetAction(ePlayerAction_Idle))->AddRunningLandTransitionsFrom(table, "Land02");
    static_cast<zPlayerJump*>(m->GetAction(ePlayerAction_Jump))->AddRunningTransitionsFrom(table, "Land02");
    zCommonPlayerActionsNormalTransitions(m, table, "Land# LandHigh02", 1000, 0.0f, 0, 0);
    m->AddStandardTransitionsTo(ePlayerAction_Dash, table, GetTransitionString());
}

void zPlayerLand::Reset()
{
    landHint = 0;
}

void zPlayerLand::Begin()
{
    if (zCommonPlayer* p = GetCommonPlayer())
    {
        p->EmitDust();
    }
}

// Uses the plain LandCheck without a speed test, since a high landing has one entry for both
// walking and running.
void zPlayerLand::AddHighTransitionsFrom(xAnimTable* table, const char* source)
{
    AddActionTransition(table, source, "LandHigh01", anLandCheck, 1000, 0.0f, 0, 0);
}

u32 zPlayerLand::LandWalkCheck(xAnimTransition* t, xAnimSingle* s)
{
    const zCommonPlayer* p = GetCommonPlayer();
    // LandCheck also confirms that a jump in progress agrees to end, so both landing guards go
    // through it instead of testing the floor themselves.
    return LandCheck(t, s) && p != nullptr && p->GetSpeed() < 2;
}

u32 zPlayerLand::LandRunCheck(xAnimTransition* t, xAnimSingle* s)
{
    const zCommonPlayer* p = GetCommonPlayer();
    return LandCheck(t, s) && p != nullptr && p->GetSpeed() >= 2;
}

// Picks the landing file whose code equals landHint, or the default code when no hint was set. If
// no file matches, state->Data is unchanged; if several do, the last one stays, because the loop
// does not stop at a match.
void zPlayerLand::LandBeforeEnter(xAnimPlay*, xAnimState* state)
{
    if (const xAnimMultiFile* mf = state->MultiFile)
    {
        const u32 hint = landHint != 0 ? landHint : k_LAND_CODE_DEFAULT;
        for (u32 i = 0; i < mf->Count; i++)
        {
            if (mf->Files[i].ID == hint)
            {
                state->Data = mf->Files[i].File;
            }
        }
    }
    // A hint holds for one landing only, so it is cleared even if no file matched it.
    landHint = 0;
}

u32 zPlayerLand::anLandWalkCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerLand, &zPlayerLand::LandWalkCheck>(t, s);
}
u32 zPlayerLand::anLandRunCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerLand, &zPlayerLand::LandRunCheck>(t, s);
}
void zPlayerLand::anLandBeforeEnter(xAnimPlay* play, xAnimState* state, void*)
{
    BeforeEnter<zPlayerLand, &zPlayerLand::LandBeforeEnter>(play, state);
}

// ---- punch ---------------------------------------------------------------------------------------

f32 zPlayerPunchInterruptTime = 0.275f;
// Lets PunchFinishCheck pass without a pending finishing move, which allows the whole combo to be
// tried from the debug menu.
bool zPlayerPunchForceFinishingMoves = false;
// Blend value used for a punch at the very start of walking; Update scales up from here to 2.
f32 zPlayerPunchStartLerp = 0.7f;

namespace
{
constexpr f32 kPunchBlend = 0.08f;
constexpr u32 kPunchStateUserFlags = 0x4000007;

const char* const kPunchStates[] = {"AttackPunch1L01", "AttackPunch2L01", "AttackPunch3L01", "AttackPunch4L01",
                                    "AttackPunch1R01", "AttackPunch2R01", "AttackPunch3R01", "AttackPunch4R01"};

bool ActionPressed(zPlayer* p)
{
    return p != nullptr && p->GetPlayerInput().pressed.actionMove != 0;
}
} // namespace

// Every combo begins with the left-hand first punch. This entry has no transition callback, which
// is why Begin calls Punch1CB itself.
void zPlayerPunch::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                      u32 userFlags)
{
    AddActionTransition(table, source, "AttackPunch1L01", anPunchButtonCheck, priority, blend, flags, userFlags);
}

void zPlayerPunch::AddStates(xAnimTable* table)
{
    for (const char* name : kPunchStates)
    {
        NewState(table, name, AnimState_EndTransition, kPunchStateUserFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr,
                 xAnimDefaultBeforeEnter, nullptr, nullptr);
    }
}

// Each row swaps hands. If a finishing move is pending at every press, the chain runs 1L, 2R, 3L,
// 4R; the fourth punch has no further step and can only go back to a first punch.
void zPlayerPunch::AddInternalTransitions(xAnimTable* table)
{
    struct Row
    {
        const char* from;
        const char* to;
        xAnimTransitionConditionalCallback guard;
        xAnimTransitionCallback callback;
        u16 priority;
    };
    // A pending finishing move advances the combo on the other hand;
    // otherwise the other hand starts again with its first punch.
    const Row rows[] = {
        {"AttackPunch1L01", "AttackPunch2R01", anPunchFinishCheck, anPunch2CB, 1000},
        {"AttackPunch1L01", "AttackPunch1R01", anPunchNoFinishCheck, anPunch1CB, 1000},
        {"AttackPunch1R01", "AttackPunch2L01", anPunchFinishCheck, anPunch2CB, 1000},
        {"AttackPunch1R01", "AttackPunch1L01", anPunchNoFinishCheck, anPunch1CB, 1000},
        {"AttackPunch2L01", "AttackPunch3R01", anPunchFinishCheck, anPunch3CB, 1010},
        {"AttackPunch2L01", "AttackPunch1R01", anPunchNoFinishCheck, anPunch1CB, 1000},
        {"AttackPunch2R01", "AttackPunch3L01", anPunchFinishCheck, anPunch3CB, 1000},
        {"AttackPunch2R01", "AttackPunch1L01", anPunchNoFinishCheck, anPunch1CB, 1000},
        {"AttackPunch3L01", "AttackPunch4R01", anPunchFinishCheck, anPunch4CB, 1000},
        {"AttackPunch3L01", "AttackPunch1R01", anPunchNoFinishCheck, anPunch1CB, 1000},
        {"AttackPunch3R01", "AttackPunch4L01", anPunchFinishCheck, anPunch4CB, 1000},
        {"AttackPunch3R01", "AttackPunch1L01", anPunchNoFinishCheck, anPunch1CB, 1000},
        {"AttackPunch4L01", "AttackPunch1R01", anPunchNoFinishCheck, anPunch1CB, 1000},
        {"AttackPunch4R01", "AttackPunch1L01", anPunchNoFinishCheck, anPunch1CB, 1000},
    };
    // The rows carry no end flag, so a next punch does not wait for the animation to finish. The
    // guards set the earliest moment through zPlayerPunchInterruptTime.
    for (const Row& r : rows)
    {
        xAnimTableNewTransition(table, r.from, r.to, r.guard, r.callback, 0, 0, 0.0f, 0.0f, r.priority, 0, kPunchBlend,
                                nullptr);
    }
}

void zPlayerPunch::AddActionTransitions(xAnimTable* table)
{
    const char* src = GetTransitionString();
    zCommonPlayerActionsNormalTransitions(manager, table, src, 1000, 0.15f, 0, 0);
    StandardTo(manager, table, src,
               {ePlayerAction_Jump, ePlayerAction_Slip, ePlayerAction_Hit, ePlayerAction_Launch, ePlayerAction_Defeated,
                ePlayerAction_Dodge});
}

// Sets how far the punch is mixed with movement before the default update runs. Standing still
// gives 0, and walking or running goes by walkLerp.
void zPlayerPunch::Update(f32 dt)
{
    zCommonPlayer* p = GetCommonPlayer();
    if (xAnimSingle* single = FirstSingle(player); single != nullptr && p != nullptr)
    {
        f32 lerp = 0.0f;
        const u8 speed = p->GetSpeed();
        if (speed == 1 || speed == 2)
        {
            // Maps walkLerp from 0..1 onto the range from the start value to 2. With a start of
            // 0.7, a walkLerp of 0 gives 0.7, 0.5 gives 1.35 and 1 gives 2.
            lerp = (2.0f - zPlayerPunchStartLerp) * p->walkLerp + zPlayerPunchStartLerp;
        }
        else if (speed != 0)
        {
            xFAIL("Unknown player speed %d", int(speed));
        }
        single->BilinearLerp[0] = lerp;
    }
    player->DefaultUpdate(dt);
}

void zPlayerPunch::Begin()
{
    // Does for the first punch what the row callbacks do for later ones: it clears an old
    // finishing move and speaks the line.
    Punch1CB(nullptr, nullptr);
    if (zCommonPlayer* p = GetCommonPlayer())
    {
        // Forgets the NPC hit by an earlier combo, so the new one starts with no target on record.
        p->lastHitNPC = nullptr;
    }
}

void zPlayerPunch::AddTweaks()
{
#ifdef X_DEBUG
    xDebugAddTweak("Player|Melee|Punch Delay", &zPlayerPunchInterruptTime, 0.0f, 10.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Melee|Force Finishing Moves", &zPlayerPunchForceFinishingMoves, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Melee|Start Lerp", &zPlayerPunchStartLerp, 0.1f, 1.0f, nullptr, nullptr, 0);
#endif
}

u32 zPlayerPunch::PunchButtonCheck(xAnimTransition*, xAnimSingle*)
{
    return ActionPressed(player);
}

// Holds back the next punch until the present one has played for 0.275 seconds by default, long
// enough to be seen. A missing animation counts as not ready.
u32 zPlayerPunch::PunchInterruptCheck(xAnimTransition*, xAnimSingle* single)
{
    return single != nullptr && single->Time >= zPlayerPunchInterruptTime;
}

// The button must be pressed in the frame that is checked and late enough in the punch; a press
// before the interrupt time is not stored for later.
u32 zPlayerPunch::PunchNoFinishCheck(xAnimTransition* t, xAnimSingle* single)
{
    const zCommonPlayer* p = GetCommonPlayer();
    return PunchInterruptCheck(t, single) && p != nullptr && p->finishingMove == 0 && ActionPressed(player);
}

u32 zPlayerPunch::PunchFinishCheck(xAnimTransition* t, xAnimSingle* single)
{
    const zCommonPlayer* p = GetCommonPlayer();
    return PunchInterruptCheck(t, single) && ActionPressed(player) && p != nullptr &&
           (p->finishingMove != 0 || zPlayerPunchForceFinishingMoves);
}

// Shared by all punch callbacks. Clearing finishingMove uses it up, so each further step of the
// combo needs a new one to be set while the punch plays.
u32 zPlayerPunch::PunchCB(s32 oneLinerType)
{
    if (zCommonPlayer* p = GetCommonPlayer())
    {
        p->finishingMove = 0;
    }
    zOneLinerSystemPlay(player, oneLinerType);
    return 0;
}

u32 zPlayerPunch::Punch1CB(xAnimTransition*, xAnimSingle*)
{
    return PunchCB(0);
}
u32 zPlayerPunch::Punch2CB(xAnimTransition*, xAnimSingle*)
{
    return PunchCB(0);
}
u32 zPlayerPunch::Punch3CB(xAnimTransition*, xAnimSingle*)
{
    // The first two punches share line type 0, the third uses 1 and the fourth 2, so the spoken
    // line rises with the combo.
    return PunchCB(1);
}
u32 zPlayerPunch::Punch4CB(xAnimTransition*, xAnimSingle*)
{
    return PunchCB(2);
}

u32 zPlayerPunch::anPunchButtonCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerPunch, &zPlayerPunch::PunchButtonCheck>(t, s);
}
u32 zPlayerPunch::anPunchInterruptCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    // Also guards other actions' entries from a punch: the punch is the
    // state being left, so its action decides.
    if (s == nullptr || s->State == nullptr || s->State->CallbackData == nullptr)
    {
        return 0;
    }
    // CallbackData is read as a punch action, so this guard belongs only on transitions whose
    // source is a punch state.
    return ActionOf<zPlayerPunch>(s->State->CallbackData)->PunchInterruptCheck(t, s);
}
u32 zPlayerPunch::anPunchNoFinishCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zPlayerPunch, &zPlayerPunch::PunchNoFinishCheck>(t, s);
}
u32 zPlayerPunch::anPunchFinishCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zPlayerPunch, &zPlayerPunch::PunchFinishCheck>(t, s);
}
u32 zPlayerPunch::anPunch1CB(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zPlayerPunch, &zPlayerPunch::Punch1CB>(t, s);
}
u32 zPlayerPunch::anPunch2CB(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zPlayerPunch, &zPlayerPunch::Punch2CB>(t, s);
}
u32 zPlayerPunch::anPunch3CB(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zPlayerPunch, &zPlayerPunch::Punch3CB>(t, s);
}
u32 zPlayerPunch::anPunch4CB(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zPlayerPunch, &zPlayerPunch::Punch4CB>(t, s);
}

// ---- cheat ---------------------------------------------------------------------------------------

void zPlayerCheat::AddStates(xAnimTable* table)
{
    NewState(table, "Cheat01", AnimState_EndLoop, 2, 1.0f, nullptr, nullptr, 0.0f, nullptr, xAnimDefaultBeforeEnter,
             nullptr, nullptr);
}

void zPlayerCheat::AddActionTransitions(xAnimTable* table)
{
    // Above every other transition of the common actions.
    AddActionTransition(table, "*", "Cheat01", anCheatBeginCheck, 0xFA00, 0.0f, 0, 0);
    // Returns to Idle01 at the same very high priority. 0xFA00 is 64000, which still fits the
    // 16-bit priority.
    AddActionTransition(table, "Cheat01", "Idle01", anCheatEndCheck, 0xFA00, 0.0f, 0, 0);
}

u32 zPlayerCheat::CheatBeginCheck(xAnimTransition* tran, xAnimSingle* single)
{
    // "*" takes in Cheat01 itself: entering it again would restart the
    // loop every frame.
    if (tran != nullptr && single != nullptr && single->State == tran->Dest)
    {
        return 0;
    }
    return player != nullptr && player->IsCheating();
}

// The opposite of the begin check except for a missing player, where both refuse and the state is
// left unchanged.
u32 zPlayerCheat::CheatEndCheck(xAnimTransition*, xAnimSingle*)
{
    return player != nullptr && !player->IsCheating();
}

u32 zPlayerCheat::anCheatBeginCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerCheat, &zPlayerCheat::CheatBeginCheck>(t, s);
}

u32 zPlayerCheat::anCheatEndCheck(xAnimTransition*, xAnimSingle* s, void*)
{
    // Leaving Cheat01 for another action's state: the cheat action decides.
    if (s == nullptr || s->State == nullptr || s->State->CallbackData == nullptr)
    {
        return 0;
    }
    return ActionOf<zPlayerCheat>(s->State->CallbackData)->CheatEndCheck(nullptr, s);
}

// ---- triggered animations -----------------------------------------------------------

namespace
{
// Entry sits far below the usual 1000, so ordinary transitions come first; the exit at 2000 sits
// above them.
constexpr u16 k_TRIGGERED_PRIORITY = 200;
constexpr u16 k_TRIGGERED_EXIT_PRIORITY = 2000;
constexpr u32 k_TRIGGERED_USER_FLAGS = 0x20;
// Contains the flag bit of the triggered states plus one more.
constexpr u32 k_SWITCH_LEVER_USER_FLAGS = 0x2020;
constexpr s32 k_ONELINER_SWITCH_LEVER = 10;
} // namespace

void zPlayerTriggered::AddStandardTransitionsFrom(xAnimTable* table, const char* source)
{
    AddTransitionsFrom(table, source, k_TRIGGERED_PRIORITY, 0.15f, 0, 0);
}

// All four entries share one guard, which compares the transition's destination with the requested
// animation. A request for index 2 therefore opens only the entry to Triggered03.
void zPlayerTriggered::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                          u32 userFlags)
{
    for (const char* name : {"Triggered01", "Triggered02", "Triggered03", "Triggered04"})
    {
        AddActionTransition(table, source, name, anTriggeredAnimCheck, priority, blend, flags, userFlags);
    }
}

void zPlayerTriggered::AddStates(xAnimTable* table)
{
    const char* names[4] = {"Triggered01", "Triggered02", "Triggered03", "Triggered04"};
    for (s32 i = 0; i < 4; i++)
    {
        // The state pointers are kept because TriggeredAnimCheck compares against them. The order
        // of the names must match the indices that senders pass to TriggerAnim.
        triggeredAnims[i] = NewState(table, names[i], AnimState_EndTransition, k_TRIGGERED_USER_FLAGS, 1.0f, nullptr,
                                     nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr);
    }
}

void zPlayerTriggered::AddActionTransitions(xAnimTable* table)
{
    // The only exit added here is to idle at the end of the animation, so these states list no
    // movement or attack that could cut the sequence short.
    manager->AddTransitionsTo(ePlayerAction_Idle, table, GetTransitionString(), k_TRIGGERED_EXIT_PRIORITY, 0.15f, kEnd,
                              0);
}

void zPlayerTriggered::Reset()
{
    triggeredAnimIndex = k_NO_ANIM;
}

void zPlayerTriggered::End()
{
    // The index is copied into the event before it is cleared, so the sender can tell which
    // animation has finished.
    const f32 params[4] = {f32(triggeredAnimIndex), 0.0f, 0.0f, 0.0f};
    zEntEvent(triggeredAnimSender, player, eEventTriggeredAnimDone, params);
    // Without this the check would still pass once the player is back in idle, and the same
    // animation would start again.
    triggeredAnimIndex = k_NO_ANIM;
}

// Only records the request; the animation begins when the transition check next passes. The sender
// is not owned, and its pointer is used again in End, so it must stay valid until then.
void zPlayerTriggered::TriggerAnim(s32 index, xBase* sender)
{
    triggeredAnimIndex = index;
    triggeredAnimSender = sender;
}

u32 zPlayerTriggered::TriggeredAnimCheck(xAnimTransition* tran, xAnimSingle*)
{
    // k_NO_ANIM serves both as the mark for no request and as the upper bound, so this test also
    // keeps the array index in range.
    if (triggeredAnimIndex < 0 || triggeredAnimIndex >= k_NO_ANIM || tran == nullptr)
    {
        return 0;
    }
    return tran->Dest == triggeredAnims[triggeredAnimIndex];
}

u32 zPlayerTriggered::anTriggeredAnimCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerTriggered, &zPlayerTriggered::TriggeredAnimCheck>(t, s);
}

// ---- interactions -------------------------------------------------------------------

void zPlayerInteraction::Begin()
{
    player->TurnControlOn(CONTROL_OWNER_INTERACTION);
}

// Closes the interaction in whichever way the action ends. The event goes out while currAction is
// still set, and the pointer is dropped only afterwards.
void zPlayerInteraction::End()
{
    zCommonPlayer* cp = GetCommonPlayer();
    if (cp != nullptr && cp->currAction != nullptr)
    {
        zInteraction* in = cp->currAction;
        zEntEvent(in, eEventStop);
        // With no current interaction StartCheck fails, so the one just finished cannot start
        // again by itself.
        cp->currAction = nullptr;
    }
}

u32 zPlayerInteraction::NotInteractingCheck(xAnimTransition*, xAnimSingle*)
{
    return !player->IsInteractioning();
}

// Tells whether an interaction of the given type is ready for its animation. Automatic movement
// must be off, so the animation does not start while the player is still being moved into place.
bool zPlayerInteraction::StartCheck(s32 type) const
{
    const zCommonPlayer* cp = GetCommonPlayer();
    return cp != nullptr && cp->IsInteractioning() && cp->currAction != nullptr && cp->currAction->GetType() == type &&
           cp->autoMoveMode == eAutoMoveOff;
}

u32 zPlayerInteraction::anNotInteractingCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    // Uses Source rather than Dest because this guards the way out to Idle01, a state of the idle
    // action; the action being left has to answer.
    return Source<zPlayerInteraction, &zPlayerInteraction::NotInteractingCheck>(t, s);
}

// ---- switch lever -------------------------------------------------------------------

void zPlayerSwitchLever::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                            u32 userFlags)
{
    AddActionTransition(table, source, "SwitchLeverOff01", anTurnOffCheck, priority, blend, flags, userFlags);
    AddActionTransition(table, source, "SwitchLeverOn01", anTurnOnCheck, priority, blend, flags, userFlags);
}

// Turning the lever on takes two states, the pull and a landing, while turning it off takes one.
void zPlayerSwitchLever::AddStates(xAnimTable* table)
{
    for (const char* name : {"SwitchLeverOff01", "SwitchLeverOn01", "SwitchLeverOnLand01"})
    {
        NewState(table, name, AnimState_EndTransition, k_SWITCH_LEVER_USER_FLAGS, 1.0f, nullptr, nullptr, 0.0f, nullptr,
                 nullptr, nullptr, nullptr);
    }
}

void zPlayerSwitchLever::AddInternalTransitions(xAnimTable* table)
{
    // The landing follows when the pull has played out, and its callback ends the invincibility
    // that Update granted.
    xAnimTableNewTransition(table, "SwitchLeverOn01", "SwitchLeverOnLand01", nullptr, anLandCB, kEnd, 0, 0.0f, 0.0f,
                            1000, 0, 0.0f, nullptr);
}

void zPlayerSwitchLever::AddActionTransitions(xAnimTable* table)
{
    // SwitchLeverOn01 is left out of these sources, so ordinary movement cannot break off the pull
    // before the landing. Launch, hit and the end of the interaction are registered from the
    // action's whole transition string.
    zCommonPlayerActionsNormalTransitions(manager, table, "SwitchLeverOff01 SwitchLeverOnLand01", 1000, 0.15f, 0, 0);
    StandardTo(manager, table, GetTransitionString(), {ePlayerAction_Launch, ePlayerAction_Hit});
    AddActionTransition(table, GetTransitionString(), "Idle01", anNotInteractingCheck, 1000, 0.15f, 0, 0);
}

void zPlayerSwitchLever::AddTweaks()
{
#ifdef X_DEBUG
    char path[128];
    // The player's name is part of the path, so different players get separate entries for their
    // own switchTime. A path longer than the buffer is cut off by snprintf.
    std::snprintf(path, sizeof(path), "Player|%s|SwitchLever|switchTime",
                  xSceneID2Name(globals.sceneCur, player != nullptr ? player->id : 0));
    // The path is a local array that ends with this method, hence DTF_BUFFER here where tweaks
    // with literal paths pass 0.
    xDebugAddTweak(path, &switchTime, 0.0f, 100.0f, nullptr, nullptr, DTF_BUFFER);
#endif
}

void zPlayerSwitchLever::Begin()
{
    zOneLinerSystemPlay(player, k_ONELINER_SWITCH_LEVER);
    zPlayerInteraction::Begin();
    // Allows Update to signal the lever once for this use.
    started = 0;
    zCommonPlayer* cp = GetCommonPlayer();
    zInteraction* in = cp != nullptr ? cp->currAction : nullptr;
    const xEnt* lever = in != nullptr ? in->GetObject() : nullptr;
    // Every link is tested because the copy below places the player exactly at the lever's
    // position and orientation; if any is missing, the player stays where they are.
    if (lever != nullptr && lever->model != nullptr && lever->model->Mat != nullptr && player->model != nullptr &&
        player->model->Mat != nullptr)
    {
        *player->model->Mat = *lever->model->Mat;
    }
}

void zPlayerSwitchLever::Update(f32 dt)
{
    player->DefaultUpdate(dt);
    zCommonPlayer* cp = GetCommonPlayer();
    const xAnimSingle* s = FirstSingle(player);
    // Waits until the animation reaches switchTime, the moment the hand should move the lever. The
    // started flag limits this to one signal, although later frames and the landing state can
    // satisfy the time test again.
    if (cp != nullptr && cp->currAction != nullptr && !started && s != nullptr && s->Time >= switchTime)
    {
        started = 1;
        cp->Set_Invincibility();
        // Tells the interaction that the lever has been moved, once the player can no longer be
        // hurt.
        cp->currAction->Ready();
    }
}

void zPlayerSwitchLever::End()
{
    zPlayerInteraction::End();
    if (zCommonPlayer* cp = GetCommonPlayer())
    {
        // Needed as well as LandCB: turning off has no landing state, and a launch or hit can end
        // the action before the landing is reached. Without it the player could stay invincible.
        cp->Clear_Invincibility();
    }
}

// The turn-on animation is chosen when the lever is at present off, and TurnOffCheck asks for the
// reverse, so one lever cannot satisfy both.
u32 zPlayerSwitchLever::TurnOnCheck(xAnimTransition*, xAnimSingle*)
{
    if (!StartCheck(eInteractionTypeSwitchLever))
    {
        return 0;
    }
    // A passed StartCheck guarantees a common player, a current interaction and the lever type,
    // which is what makes this dereference and cast valid.
    return static_cast<const zSwitchLever*>(GetCommonPlayer()->currAction)->GetState() == eSwitchLeverOff;
}

u32 zPlayerSwitchLever::TurnOffCheck(xAnimTransition*, xAnimSingle*)
{
    if (!StartCheck(eInteractionTypeSwitchLever))
    {
        return 0;
    }
    return static_cast<const zSwitchLever*>(GetCommonPlayer()->currAction)->GetState() == eSwitchLeverOn;
}

// Ends the invincibility as the landing begins rather than when the whole action is over. End
// clears it again, which does no harm if it is already gone.
u32 zPlayerSwitchLever::LandCB(xAnimTransition*, xAnimSingle*)
{
    if (zCommonPlayer* cp = GetCommonPlayer())
    {
        cp->Clear_Invincibility();
    }
    return 0;
}

u32 zPlayerSwitchLever::anTurnOnCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerSwitchLever, &zPlayerSwitchLever::TurnOnCheck>(t, s);
}
u32 zPlayerSwitchLever::anTurnOffCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerSwitchLever, &zPlayerSwitchLever::TurnOffCheck>(t, s);
}
u32 zPlayerSwitchLever::anLandCB(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zPlayerSwitchLever, &zPlayerSwitchLever::LandCB>(t, s);
}
