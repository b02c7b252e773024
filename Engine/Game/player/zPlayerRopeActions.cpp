/*
 * Registers the rope animation states and their transitions, and lets those states steer the
 * action. A state's user flags say what Move may do with the rope: climb, swing or nothing. Move
 * stores in dismount whether the climb ran out of rope, and the dismount transitions read it
 * through DismountCheck. The remaining checks turn the stick, the jump button and the current
 * context object into transitions. Begin clears dismount for each new climb, and End has the
 * context manager dismount the player.
 */
#include "zPlayerRopeActions.h"
#include "zCommonPlayerActionsLocal.h"

#include "xDebugTweak.h"
#include "xDraw.h"
#include "zCommonPlayer.h"
#include "zContextObjectClimbableRope.h"
#include "zPlayer.h"

#include <cmath>

using namespace zCommonPlayerActionsLocal;

namespace
{
// Gives 0 when no animation state is playing. Callers then see no mount, climb or move bit, so
// Move treats that case like an idle pose and both jump checks fail.
u32 UserFlags(zPlayer* p)
{
    const xAnimSingle* s = FirstSingle(p);
    return s != nullptr && s->State != nullptr ? s->State->UserFlags : 0;
}

void RopeState(zPlayerAction* a, xAnimTable* table, const char* name, bool loop, u32 userFlags)
{
    a->NewState(table, name, loop ? AnimState_EndLoop : AnimState_EndTransition, userFlags, 1.0f, nullptr, nullptr,
                0.0f, nullptr, nullptr, nullptr, nullptr);
}

void Internal(xAnimTable* table, const char* from, const char* to, xAnimTransitionConditionalCallback cond,
              xAnimTransitionCallback cb, bool end)
{
    xAnimTableNewTransition(table, from, to, cond, cb, end ? kEnd : 0, 0, 0.0f, 0.0f, 1000, 0, 0.15f, nullptr);
}
} // namespace

// Splits the stick's vertical axis into three ranges that don't overlap: above 0.8 is up, below
// -0.8 is down, and the rest, with exactly 0.8 and -0.8, is neutral. The three checks must keep
// sharing this value, or a stick position could satisfy two of them or none.
f32 zPlayerActionRopeClimb::DEAD_ZONE = 0.8f;

// ---- rope climb -------------------------------------------------------------------------------

void zPlayerActionRopeClimb::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend,
                                                u32 flags, u32 userFlags)
{
    AddActionTransition(table, source, "RopeClimbReach01", anStartCheck, priority, blend, flags, userFlags);
}

void zPlayerActionRopeClimb::AddStates(xAnimTable* table)
{
    RopeState(this, table, "RopeClimbReach01", true, k_ROPECLIMB_MOUNT);
    RopeState(this, table, "RopeClimbGrab01", false, k_ROPECLIMB_MOUNT);
    RopeState(this, table, "RopeClimbUpIdle01", true, k_ROPECLIMB_UP);
    RopeState(this, table, "RopeClimbUpMove01", true, k_ROPECLIMB_MOVE | k_ROPECLIMB_UP);
    RopeState(this, table, "RopeClimbDownIdle01", true, k_ROPECLIMB_DOWN);
    RopeState(this, table, "RopeClimbDownMove01", true, k_ROPECLIMB_MOVE | k_ROPECLIMB_DOWN);
    // The flips and dismounts carry no flags, so Move neither climbs nor descends in them; it
    // still feeds the swing and updates the climber's frame.
    RopeState(this, table, "RopeClimbFlipUp01", false, 0);
    RopeState(this, table, "RopeClimbFlipDown01", false, 0);
    RopeState(this, table, "RopeClimbDismountUp01", false, 0);
    RopeState(this, table, "RopeClimbDismountDown01", false, 0);
}

void zPlayerActionRopeClimb::AddInternalTransitions(xAnimTable* table)
{
    Internal(table, "RopeClimbReach01", "RopeClimbGrab01", anMountedCheck, anMountedCB, false);
    Internal(table, "RopeClimbGrab01", "RopeClimbUpIdle01", nullptr, nullptr, true);
    Internal(table, "RopeClimbUpIdle01", "RopeClimbUpMove01", anStickUpCheck, nullptr, false);
    Internal(table, "RopeClimbUpMove01", "RopeClimbUpIdle01", anStickNeutralCheck, nullptr, false);
    // Two transitions leave the end of a flip. If the stick is still held up, the climber goes
    // straight on moving; the unconditional one below catches the rest and settles into idle.
    Internal(table, "RopeClimbFlipUp01", "RopeClimbUpMove01", anStickUpCheck, nullptr, true);
    Internal(table, "RopeClimbFlipUp01", "RopeClimbUpIdle01", nullptr, nullptr, true);
    // The wildcard covers the idle and moving up poses but not RopeClimbFlipUp01, whose name
    // differs after RopeClimb, so a flip can't be reversed halfway.
    Internal(table, "RopeClimbUp*", "RopeClimbFlipDown01", anStickDownCheck, nullptr, false);
    Internal(table, "RopeClimbUpMove01", "RopeClimbDismountUp01", anDismountCheck, nullptr, false);
    Internal(table, "RopeClimbDownIdle01", "RopeClimbDownMove01", anStickDownCheck, nullptr, false);
    Internal(table, "RopeClimbDownMove01", "RopeClimbDownIdle01", anStickNeutralCheck, nullptr, false);
    Internal(table, "RopeClimbFlipDown01", "RopeClimbDownMove01", anStickDownCheck, nullptr, true);
    Internal(table, "RopeClimbFlipDown01", "RopeClimbDownIdle01", nullptr, nullptr, true);
    Internal(table, "RopeClimbDown*", "RopeClimbFlipUp01", anStickUpCheck, nullptr, false);
    Internal(table, "RopeClimbDownMove01", "RopeClimbDismountDown01", anDismountCheck, nullptr, false);
}

void zPlayerActionRopeClimb::AddActionTransitions(xAnimTable* table)
{
    AddActionTransition(table, "RopeClimbDismount*", "Fall01", nullptr, 1000, 0.15f, kEnd, 0);
    // The sources leave out the reach, grab, flip and dismount states, so a jump can begin just
    // from an up or down pose.
    StandardTo(manager, table, "RopeClimbUp* RopeClimbDown*", {ePlayerAction_RopeJump});
}

// The type test guards the static_cast. The result is null with no manager, no current object or
// an object of another type, so callers must test it.
zContextObjectClimbableRope* zPlayerActionRopeClimb::Rope() const
{
    const zContextObjectManager* m = GetContextObjectManager();
    zContextObject* o = m != nullptr ? m->GetCurrentObject() : nullptr;
    return o != nullptr && o->GetType() == ezContextObjectType_ClimbableRope
               ? static_cast<zContextObjectClimbableRope*>(o)
               : nullptr;
}

void zPlayerActionRopeClimb::Begin()
{
    dismount = 0;
}

void zPlayerActionRopeClimb::End()
{
    if (zCommonPlayer* cp = GetCommonPlayer())
    {
        cp->contextManager.Dismount(cp);
    }
}

// Runs the common movement first, then lets the rope place the climber, and collides last, so that
// collision works on the position the rope gave.
void zPlayerActionRopeClimb::Move(xScene* sc, f32 dt, xEntFrame* frame)
{
    zCommonPlayer* cp = GetCommonPlayer();
    if (cp == nullptr || frame == nullptr)
    {
        return;
    }
    cp->HandleMovement(sc, dt, frame);
#ifdef X_DEBUG
    xDrawSetColor(0, 0, 255, 255);
    xDrawSphere(&frame->mat.pos, 0.5f, 0);
#endif
    zContextObjectClimbableRope* rope = Rope();
    const u32 f = UserFlags(player);
    if (rope != nullptr && !(f & k_ROPECLIMB_MOUNT))
    {
        if ((f & k_ROPECLIMB_MOVE) && (f & k_ROPECLIMB_UP))
        {
            // The result is stored again on each moving frame. At the end of the rope it becomes
            // 1, which lets DismountCheck take the moving state to its dismount.
            dismount = rope->Ascend(dt) ? 1 : 0;
        }
        else if ((f & k_ROPECLIMB_MOVE) && (f & k_ROPECLIMB_DOWN))
        {
            dismount = rope->Descend(dt) ? 1 : 0;
        }
        else
        {
            rope->SwingInput(player->GetPlayerInput().stick1.x);
        }
        rope->UpdateClimberFrame();
    }
    if (rope != nullptr)
    {
        // The changed flags are meant to last just for DoCollision. The same rope pointer serves
        // both calls, so the rope that was cleared is the one restored, even if the manager's
        // current object changes in between.
        rope->ClearCollisionFlags();
    }
    cp->DoCollision(dt);
    if (rope != nullptr)
    {
        rope->RestoreCollisionFlags();
    }
}

u32 zPlayerActionRopeClimb::StickUpCheck(xAnimTransition*, xAnimSingle*)
{
    return player != nullptr && player->GetPlayerInput().stick1.y > DEAD_ZONE;
}
u32 zPlayerActionRopeClimb::StickDownCheck(xAnimTransition*, xAnimSingle*)
{
    return player != nullptr && player->GetPlayerInput().stick1.y < -DEAD_ZONE;
}
u32 zPlayerActionRopeClimb::StickNeutralCheck(xAnimTransition*, xAnimSingle*)
{
    return player != nullptr && std::fabs(player->GetPlayerInput().stick1.y) <= DEAD_ZONE;
}
u32 zPlayerActionRopeClimb::StartCheck(xAnimTransition*, xAnimSingle*)
{
    zContextObjectManager* m = GetContextObjectManager();
    return m != nullptr && m->CheckObjectType(ezContextObjectType_ClimbableRope);
}
u32 zPlayerActionRopeClimb::DismountCheck(xAnimTransition*, xAnimSingle*)
{
    return dismount != 0;
}
// Runs on the change from reach to grab. Zeroing the velocity as well as disabling gravity keeps
// the speed of the jump or fall from carrying on once the player holds the rope.
u32 zPlayerActionRopeClimb::MountedCB(xAnimTransition*, xAnimSingle*)
{
    if (zCommonPlayer* cp = GetCommonPlayer())
    {
        cp->DisableGravity(true);
        if (cp->frame != nullptr)
        {
            cp->frame->vel = {0.0f, 0.0f, 0.0f};
        }
    }
    return 0;
}

// Goes through Dest rather than Asserting because this transition starts in a state that belongs
// to another action.
u32 zPlayerActionRopeClimb::anStartCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerActionRopeClimb, &zPlayerActionRopeClimb::StartCheck>(t, s);
}
// The member function is a template argument and so must be fixed at compile time, which is why
// each check needs its own static function. For example, StickUpCheck yields anStickUpCheck.
#define ROPECLIMB_ADAPTER(fn)                                                                                          \
    u32 zPlayerActionRopeClimb::an##fn(xAnimTransition* t, xAnimSingle* s, void*)                                      \
    {                                                                                                                  \
        return Asserting<zPlayerActionRopeClimb, &zPlayerActionRopeClimb::fn>(t, s);                                   \
    }
ROPECLIMB_ADAPTER(StickUpCheck)
ROPECLIMB_ADAPTER(StickDownCheck)
ROPECLIMB_ADAPTER(StickNeutralCheck)
ROPECLIMB_ADAPTER(DismountCheck)
ROPECLIMB_ADAPTER(MountedCB)
#undef ROPECLIMB_ADAPTER

void zPlayerActionRopeClimb::AddTweaks()
{
    zContextObjectClimbableRope::AddStaticTweaks();
#ifdef X_DEBUG
    xDebugAddTweak("Player|Context Objects|Climbable Rope|DEAD_ZONE", &DEAD_ZONE, 0.0f, 1000.0f, nullptr, nullptr, 0);
#endif
}

// ---- rope jump --------------------------------------------------------------------------------

void zPlayerActionRopeJump::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend,
                                               u32 flags, u32 userFlags)
{
    AddActionTransition(table, source, "RopeJumpUp01", anStartUpCheck, priority, blend, flags, userFlags);
    AddActionTransition(table, source, "RopeJumpDown01", anStartDownCheck, priority, blend, flags, userFlags);
}

void zPlayerActionRopeJump::AddStates(xAnimTable* table)
{
    RopeState(this, table, "RopeJumpUp01", true, 0x4);
    RopeState(this, table, "RopeJumpDown01", true, 0x4);
}

void zPlayerActionRopeJump::AddActionTransitions(xAnimTable* table)
{
    zCommonPlayerActionsAirTransitions(manager, table, GetTransitionString());
}

// The pose flag picks the direction. RopeClimbUpMove01 carries 0x14000, which contains 0x4000 but
// not 0x8000, so a jump press there passes this check and fails StartDownCheck. No climb state has
// both bits, so the two never compete.
u32 zPlayerActionRopeJump::StartUpCheck(xAnimTransition*, xAnimSingle*)
{
    return player != nullptr && player->GetPlayerInput().pressed.jump && (UserFlags(player) & k_ROPECLIMB_UP) != 0;
}
u32 zPlayerActionRopeJump::StartDownCheck(xAnimTransition*, xAnimSingle*)
{
    return player != nullptr && player->GetPlayerInput().pressed.jump && (UserFlags(player) & k_ROPECLIMB_DOWN) != 0;
}
u32 zPlayerActionRopeJump::anStartUpCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerActionRopeJump, &zPlayerActionRopeJump::StartUpCheck>(t, s);
}
u32 zPlayerActionRopeJump::anStartDownCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerActionRopeJump, &zPlayerActionRopeJump::StartDownCheck>(t, s);
}
