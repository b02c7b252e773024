/*
 * Adds the dodge roll and the ledge climb to the player's animation table as states and
 * transitions, whose static callbacks lead back into the two action objects. A dodge requested
 * through dodgeState and dodgeDir passes one of the four direction checks; Begin then moves the
 * state on to DODGE_EXECUTE and Move spends the stored turn once. Leaving a roll for a jump, walk,
 * run or punch goes through AfterDelay, which holds the exit back until the clip has played long
 * enough. The ledge action works on the common player's ledge record: a grab state lets it in, the
 * climb clears that state, and Begin and End bracket the time without collision and gravity.
 */
#include "zPlayerDodgeLedge.h"

#include "zCommonPlayerActionsLocal.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "zCombo.h"
#include "zCommonPlayer.h"
#include "xEvent.h"
#include "zGameCalls.h"
#include "zOneLiner.h"

using namespace zCommonPlayerActionsLocal;

f32 CROUCHCOMBODELAY = 0.4f;
f32 zPlayerDodge_delay = 0.4f;
// Alpha and life must both be above zero for a dodge to blur at all; setting either to 0 turns the
// trail off in StartDodgeBlur.
f32 DODGE_BLUR_ALPHA = 0.2f;
f32 DODGE_BLUR_LIFE = 0.07f;
f32 DODGE_BLUR_FADE_IN_TIME = 0.1f;
f32 DODGE_BLUR_FADE_OUT_TIME = 0.1f;

namespace
{
// The frame mode bit that applies the frame's rotation change.
constexpr u32 k_FRAME_MODE_DROT = 0x20;

// The punch combo's first state, where a dodge may hand over.
const char* const kPunchEntryState = "AttackPunch1L01";
} // namespace

// ---- dodge ---------------------------------------------------------------------------

void zPlayerDodge::AddStandardTransitionsFrom(xAnimTable* table, const char* source)
{
    AddTransitionsFrom(table, source, 1100, 0.0f, 0, 0);
}

// The source state decides priority and blend, while the direction is settled by the checks:
// dodgeDir holds a single value, so at most one of these four transitions can pass at a time.
void zPlayerDodge::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                      u32 userFlags)
{
    AddActionTransition(table, source, "DodgeFront01", anDodgeFrontCheck, priority, blend, flags, userFlags);
    AddActionTransition(table, source, "DodgeBack01", anDodgeBackCheck, priority, blend, flags, userFlags);
    AddActionTransition(table, source, "DodgeRight01", anDodgeRightCheck, priority, blend, flags, userFlags);
    AddActionTransition(table, source, "DodgeLeft01", anDodgeLeftCheck, priority, blend, flags, userFlags);
}

void zPlayerDodge::AddStates(xAnimTable* table)
{
    // The names have to keep the "Dodge" prefix, because AddActionTransitions attaches the exits
    // through the pattern "Dodge*" instead of naming each state.
    for (const char* name : {"DodgeLeft01", "DodgeRight01", "DodgeBack01", "DodgeFront01"})
    {
        NewState(table, name, AnimState_EndTransition, 0x4000026, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
                 nullptr, nullptr);
    }
}

void zPlayerDodge::AddActionTransitions(xAnimTable* table)
{
    // One pattern covers the four rolls, so an exit added here applies to every direction.
    const char* src = GetTransitionString();
    zCommonPlayerActionsNormalTransitions(manager, table, src, 1000, 0.15f, 0, 0);
    AddActionTransition(table, src, JUMP_START_DEFAULT_STATE, anDodgeJumpCheck, 1000, 0.1f, 0, 0);
    AddActionTransition(table, src, "Walk01", anDodgeWalkCheck, 1000, 0.2f, 0, 0);
    AddActionTransition(table, src, "Run01", anDodgeRunCheck, 1000, 0.2f, 0, 0);
    // The hand-over into the punch combo exists once the punches do.
    if (xAnimTableGetState(table, kPunchEntryState) != nullptr)
    {
        AddActionTransition(table, src, kPunchEntryState, anDodgePunchCheck, 1000, 0.1f, 0, 0);
    }
    StandardTo(manager, table, src, {ePlayerAction_Launch, ePlayerAction_Defeated, ePlayerAction_Hit});
}

void zPlayerDodge::Reset()
{
    // Only forgets that the blur belongs to this action. Unlike StopDodgeBlur, it does not fade
    // anything on the player.
    dodgeBlurring = 0;
}

void zPlayerDodge::Begin()
{
    // Leaving DODGE_START makes DirCheck fail from here on, so the same request cannot start a
    // second roll. It also tells Move that the turn is still to be applied.
    dodgeState = DODGE_EXECUTE;
    StartDodgeBlur();
    zCombo_Add(0.0f, eComboType_CrouchRoll);
    // Read by the assertion alone; the cast to void keeps the variable from counting as unused
    // where the assertion compiles to nothing.
    const xAnimSingle* single = FirstSingle(player);
    xASSERTMSG(single != nullptr && single->State != nullptr, "astate");
    (void)single;
    zOneLinerSystemPlay(player, k_ONELINER_DODGE);
}

void zPlayerDodge::End()
{
    // Runs whichever exit was taken, so a roll cut short by a jump or a hit also fades its trail.
    StopDodgeBlur();
}

void zPlayerDodge::Move(xScene* sc, f32 dt, xEntFrame* frame)
{
    // The turn is a one-shot. If no frame is passed, the state stays DODGE_EXECUTE and the turn
    // waits for the next call that has one.
    if (dodgeState == DODGE_EXECUTE && frame != nullptr)
    {
        // Angle and mode bit go in before DefaultMove, which receives this frame; written
        // afterwards, they would come too late for this move.
        frame->drot.angle = dodgeDRot;
        frame->mode |= k_FRAME_MODE_DROT;
        // Without this the same yaw change would be added again on every move of the roll.
        dodgeState = DODGE_NONE;
    }
    player->DefaultMove(sc, dt, frame);
}

void zPlayerDodge::AddTweaks()
{
#ifdef X_DEBUG
    xDebugAddTweak("Player|Dodge|CROUCHCOMBODELAY", &CROUCHCOMBODELAY, 0.0f, 1000000000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Dodge|Transition Delay", &zPlayerDodge_delay, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Dodge|DODGE_BLUR_ALPHA", &DODGE_BLUR_ALPHA, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Dodge|DODGE_BLUR_LIFE", &DODGE_BLUR_LIFE, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Dodge|DODGE_BLUR_FADE_IN_TIME", &DODGE_BLUR_FADE_IN_TIME, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Dodge|DODGE_BLUR_FADE_OUT_TIME", &DODGE_BLUR_FADE_OUT_TIME, 0.0f, 100.0f, nullptr, nullptr,
                   0);
#endif
}

// Turns the trail on and records in dodgeBlurring that this action did so, which is what later
// entitles StopDodgeBlur to fade it.
void zPlayerDodge::StartDodgeBlur()
{
    // Written as "not greater than" so that zero, negative and NaN tunables all mean no blur.
    if (!(DODGE_BLUR_ALPHA > 0.0f) || !(DODGE_BLUR_LIFE > 0.0f))
    {
        return;
    }
    // A blur that is already running is taken over; otherwise one is activated at zero, so the two
    // calls below fade it in from nothing. When activation fails the flag is left alone, and a
    // roll that had not claimed the blur has nothing to stop.
    if (!player->mblur_active() && !player->mblur_activate(0.0f, 0.0f))
    {
        return;
    }
    dodgeBlurring = 1;
    player->mblur_set_lifetime(DODGE_BLUR_LIFE, DODGE_BLUR_FADE_IN_TIME);
    player->mblur_set_alpha(DODGE_BLUR_ALPHA, DODGE_BLUR_FADE_IN_TIME);
}

void zPlayerDodge::StopDodgeBlur()
{
    // Touches the player's blur only if this action claimed it and it is still active, so a blur
    // switched off meanwhile is not addressed again. The flag is cleared in either case.
    if (dodgeBlurring && player->mblur_active())
    {
        player->mblur_set_lifetime(0.0f, DODGE_BLUR_FADE_OUT_TIME);
        player->mblur_set_alpha(0.0f, DODGE_BLUR_FADE_OUT_TIME);
    }
    dodgeBlurring = 0;
}

// Shared gate of the timed exits: null means "not yet" or "no such action", and callers must test
// for it. With a delay of 0.4, a clip time of 0.39 gives null and 0.4 goes on to the lookup. A
// null single falls back to the player's first one.
zPlayerAction* zPlayerDodge::AfterDelay(xAnimSingle* single, f32 delay, u32 id, const char* what)
{
    const xAnimSingle* s = single != nullptr ? single : FirstSingle(player);
    if (s == nullptr || s->Time < delay)
    {
        return nullptr;
    }
    // Looked up only once the delay has passed, so a missing action is reported at that point and
    // not when the roll starts.
    zPlayerAction* a = manager->GetAction(id);
    if (a == nullptr)
    {
        xFAIL("In order for this transition to exist, there should be %s", what);
    }
    return a;
}

u32 zPlayerDodge::DodgeFrontCheck(xAnimTransition*, xAnimSingle*)
{
    return DirCheck(DODGE_FRONT);
}
u32 zPlayerDodge::DodgeLeftCheck(xAnimTransition*, xAnimSingle*)
{
    return DirCheck(DODGE_LEFT);
}
u32 zPlayerDodge::DodgeBackCheck(xAnimTransition*, xAnimSingle*)
{
    return DirCheck(DODGE_BACK);
}
u32 zPlayerDodge::DodgeRightCheck(xAnimTransition*, xAnimSingle*)
{
    return DirCheck(DODGE_RIGHT);
}

u32 zPlayerDodge::DodgeJumpCheck(xAnimTransition* t, xAnimSingle* s)
{
    // The cast is unchecked: whatever is registered under ePlayerAction_Jump has to be a
    // zPlayerJump. The same bond between id and class holds for the walk and the run below.
    auto* jump = static_cast<zPlayerJump*>(AfterDelay(s, CROUCHCOMBODELAY, ePlayerAction_Jump, "a jump"));
    // The delay is the dodge's condition; whether a jump is wanted and possible remains the jump's
    // own decision.
    return jump != nullptr && jump->JumpCheck(t, s);
}

u32 zPlayerDodge::DodgeWalkCheck(xAnimTransition* t, xAnimSingle* s)
{
    auto* walk = static_cast<zCommonPlayerAction*>(AfterDelay(s, zPlayerDodge_delay, ePlayerAction_Walk, "a walk"));
    return walk != nullptr && walk->WalkCheck(t, s);
}

u32 zPlayerDodge::DodgeRunCheck(xAnimTransition* t, xAnimSingle* s)
{
    auto* run = static_cast<zCommonPlayerAction*>(AfterDelay(s, zPlayerDodge_delay, ePlayerAction_Run, "a run"));
    return run != nullptr && run->RunCheck(t, s);
}

// The action is needed only as proof that a punch exists; its pointer is not used. The button is
// looked at only after the delay, so a press made earlier in the roll is not remembered here.
u32 zPlayerDodge::DodgePunchCheck(xAnimTransition*, xAnimSingle* s)
{
    // The punch's own button check: the action button pressed this frame.
    return AfterDelay(s, zPlayerDodge_delay, ePlayerAction_Punch, "a punch") != nullptr &&
           player->GetPlayerInput().pressed.actionMove;
}

// The table takes plain function pointers, so each check has a static forwarder. Entries use Dest
// because the dodge is the action being entered; the exits further down use Source.
u32 zPlayerDodge::anDodgeFrontCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerDodge, &zPlayerDodge::DodgeFrontCheck>(t, s);
}
u32 zPlayerDodge::anDodgeLeftCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerDodge, &zPlayerDodge::DodgeLeftCheck>(t, s);
}
u32 zPlayerDodge::anDodgeBackCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerDodge, &zPlayerDodge::DodgeBackCheck>(t, s);
}
u32 zPlayerDodge::anDodgeRightCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerDodge, &zPlayerDodge::DodgeRightCheck>(t, s);
}
// The exits are decided by the dodge being left.
u32 zPlayerDodge::anDodgeJumpCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Source<zPlayerDodge, &zPlayerDodge::DodgeJumpCheck>(t, s);
}
u32 zPlayerDodge::anDodgeWalkCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Source<zPlayerDodge, &zPlayerDodge::DodgeWalkCheck>(t, s);
}
u32 zPlayerDodge::anDodgeRunCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Source<zPlayerDodge, &zPlayerDodge::DodgeRunCheck>(t, s);
}
u32 zPlayerDodge::anDodgePunchCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Source<zPlayerDodge, &zPlayerDodge::DodgePunchCheck>(t, s);
}

// ---- ledge ---------------------------------------------------------------------------

void zPlayerLedge::AddStandardTransitionsFrom(xAnimTable* table, const char* source)
{
    AddTransitionsFrom(table, source, 1000, 0.1f, 0, 0);
}

void zPlayerLedge::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                      u32 userFlags)
{
    AddActionTransition(table, source, "LedgeGrab01", anLedgeGrabCheck, priority, blend, flags, userFlags);
}

void zPlayerLedge::AddStates(xAnimTable* table)
{
    NewState(table, "LedgeGrab01", AnimState_EndTransition, 0x80, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
             nullptr, nullptr);
    // 0x40000A0 contains k_LEDGE_CLIMB_FLAG (0x4000000), while the grab's 0x80 and the landing's
    // 0x20 do not. That bit is how Update recognises the climb, so it must stay on this state
    // alone of the three.
    NewState(table, "LedgeUp01", AnimState_EndTransition, 0x40000A0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
             nullptr, nullptr);
    NewState(table, "LedgeLand01", AnimState_EndTransition, 0x20, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
             nullptr, nullptr);
}

void zPlayerLedge::AddInternalTransitions(xAnimTable* table)
{
    // Neither step has a check function; kEnd moves the chain on from grab to climb to landing.
    // Only the first has a callback, which consumes the grab as the climb starts.
    xAnimTableNewTransition(table, "LedgeGrab01", "LedgeUp01", nullptr, anLedgeGrabUpCB, kEnd, 0, 0.0f, 0.0f, 1001, 0,
                            0.1f, nullptr);
    xAnimTableNewTransition(table, "LedgeUp01", "LedgeLand01", nullptr, nullptr, kEnd, 0, 0.0f, 0.0f, 1001, 0, 0.15f,
                            nullptr);
}

void zPlayerLedge::AddActionTransitions(xAnimTable* table)
{
    // A launch may break into any ledge state, but the ordinary actions below are attached to the
    // landing alone, so the player cannot walk or jump out of a grab or a climb.
    manager->AddStandardTransitionsTo(ePlayerAction_Launch, table, GetTransitionString());
    StandardTo(manager, table, "LedgeLand01",
               {ePlayerAction_Walk, ePlayerAction_Run, ePlayerAction_Jump, ePlayerAction_Dodge, ePlayerAction_Hit,
                ePlayerAction_Defeated, ePlayerAction_Punch});
    zCommonPlayerActionsNormalTransitions(manager, table, "LedgeLand01", 1000, 0.1f, 0, 0);
}

void zPlayerLedge::Begin()
{
    zCommonPlayer* p = GetCommonPlayer();
    // The clip carries the body up past the ledge, so collision and gravity must not work against
    // it. End undoes both.
    p->Clear_collisionOn();
    p->DisableGravity(true);
    if (p->frame != nullptr)
    {
        // Speed left from the jump or fall would otherwise keep moving the player during the grab.
        p->frame->vel = xVec3{};
    }
    if ((p->ledge.flags & k_LEDGE_HAS_GRABBED) == 0)
    {
        // The player records the first grab when the event arrives.
        zEntEvent(p, eEventFirstLedgeGrab);
    }
}

// Restores collision and gravity even if Update never did, for instance when a launch interrupts
// the climb at 40 %. It also drops the grab state, so LedgeGrabCheck cannot pass again on an old
// grab.
void zPlayerLedge::End()
{
    zCommonPlayer* p = GetCommonPlayer();
    p->extraIdleTimer = 0.0f;
    p->ledge.state = LedgeState_None;
    p->Set_collisionOn();
    p->DisableGravity(false);
}

void zPlayerLedge::Update(f32 dt)
{
    player->DefaultUpdate(dt);
    // The last 15 % of the climb is back under collision and gravity, so
    // the landing settles on the ledge's top.
    const xAnimSingle* single = FirstSingle(player);
    // For a climb clip of 2 seconds this holds from 1.7 seconds on. It is not a one-shot: both
    // calls repeat on each update until the climb is left.
    if (single != nullptr && single->State != nullptr && (single->State->UserFlags & k_LEDGE_CLIMB_FLAG) != 0 &&
        PlayedFraction(single) >= k_LEDGE_CLIMB_RESTORE)
    {
        zCommonPlayer* p = GetCommonPlayer();
        p->Set_collisionOn();
        p->DisableGravity(false);
    }
}

u32 zPlayerLedge::LedgeGrabCheck(xAnimTransition*, xAnimSingle*)
{
    const zCommonPlayer* p = GetCommonPlayer();
    return p != nullptr && p->ledge.state == LedgeState_Grab;
}

u32 zPlayerLedge::LedgeGrabUpCB(xAnimTransition*, xAnimSingle*)
{
    zCommonPlayer* p = GetCommonPlayer();
    // Consumes the grab; left set, it would let LedgeGrabCheck pass again after the landing.
    p->ledge.state = LedgeState_None;
    p->ledge.delay = 1.0f; // no new ledge for a second after the climb starts
    return 0;
}

u32 zPlayerLedge::anLedgeGrabCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerLedge, &zPlayerLedge::LedgeGrabCheck>(t, s);
}
u32 zPlayerLedge::anLedgeGrabUpCB(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zPlayerLedge, &zPlayerLedge::LedgeGrabUpCB>(t, s);
}
