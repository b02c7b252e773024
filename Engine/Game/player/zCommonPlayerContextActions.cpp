/*
 * Drives the player through tightropes, pole swings, springboards, launch interactions and lookout
 * points. Each action registers named animation states and the links between them; Move then
 * updates fields such as speed, lean or a remembered button press, and the link checks read those
 * fields to choose the next state. Link callbacks, Begin and End make the lasting changes to
 * gravity, velocity, camera and the held object. Boards pass from one action to the next through
 * the player's springboard pointer: trampoline and chargeboard prepare it, and the board launch
 * reads its velocity and clears it. Checks into an action go through Dest, checks on links to
 * other actions through Source, and internal links through Asserting.
 */
#include "zCommonPlayerContextActions.h"
#include "zCommonPlayerActionsLocal.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xMath.h"
#include "xModel.h"
#include "xNurbs.h"
#include "xRand.h"
#include "xScene.h"
#include "zBase.h"
#include "zCamera.h"
#include "zCommonPlayer.h"
#include "zContextObjectTightrope.h"
#include "zGlobals.h"
#include "zHeistLookoutPoint.h"
#include "zLaunch.h"
#include "zINPC.h"
#include "zPad.h"
#include "zPlayer.h"
#include "zScene.h"
#include "zSpringboard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace zCommonPlayerActionsLocal;

namespace
{
// Set together with each write to frame->dpos in this file; k_FRAME_MODE_DROT goes with
// frame->drot in the same way.
constexpr u32 k_FRAME_MODE_DPOS = 0x2;
constexpr u32 k_FRAME_MODE_DROT = 0x20;
constexpr f32 kDeg = xPI / 180.0f;

// Gives 0 when nothing is playing, so the flag tests in the Move methods then simply fail.
u32 UserFlags(zPlayer* p)
{
    const xAnimSingle* s = FirstSingle(p);
    return s != nullptr && s->State != nullptr ? s->State->UserFlags : 0;
}

// Never returns null, which lets Timestep pass the result straight to strcmp.
const char* StateName(zPlayer* p)
{
    const xAnimSingle* s = FirstSingle(p);
    return s != nullptr && s->State != nullptr && s->State->Name != nullptr ? s->State->Name : "";
}

// The clip's length at normal speed. Missing data gives 0, so callers that divide by it test it
// first.
f32 Duration(const xAnimState* s)
{
    return s != nullptr && s->Data != nullptr ? s->Data->Duration : 0.0f;
}

// How far a board's compression animation has come, 0 to 1 (0 while its
// animation has not reached the compression yet).
f32 CompressionDone(const zSpringboard* board)
{
    const xModelInstance* m = board != nullptr ? board->model : nullptr;
    const xAnimSingle* s = m != nullptr && m->Anim != nullptr ? &m->Anim->Single[0] : nullptr;
    if (s == nullptr || s->State == nullptr || s->State->Name == nullptr ||
        std::strcmp(s->State->Name, "SpringboardCompress01") != 0)
    {
        return 0.0f;
    }
    // With a clip of 0.3 and a time of 0.15 the result is 0.5. A compression clip without length
    // counts as complete.
    const f32 d = Duration(s->State);
    return d > 0.0f ? std::clamp(s->Time / d, 0.0f, 1.0f) : 1.0f;
}

// Prefers the player's own scene over the global one. The value is signed: PeaksWithin adds it to
// the upward speed, so a downward pull is negative.
f32 SceneGravity(zPlayer* p)
{
    if (p->sc != nullptr)
    {
        return p->sc->gravity;
    }
    return globals.sceneCur != nullptr ? globals.sceneCur->gravity : 0.0f;
}

// The stick's direction as a world yaw, seen from the camera.
f32 StickYaw(f32 x, f32 y)
{
    const xMat4x3* cam = zCamGetGroupMatrix();
    const xVec3 r = cam != nullptr ? cam->right : xVec3{1.0f, 0.0f, 0.0f};
    // Pushing the stick up gives 0 and pushing it right gives a quarter turn, as in Yaw, and the
    // camera's own yaw is then taken off. The difference is not wrapped, so callers pass it
    // through xDangleClamp.
    return std::atan2(x, y) - std::atan2(r.z, r.x);
}

f32 Yaw(const xEntFrame* f)
{
    // Measured from +z towards +x: facing +z is 0 and facing +x is a quarter turn. StickYaw and
    // TurnToFace use the same convention, so their angles can be subtracted.
    return std::atan2(f->mat.at.x, f->mat.at.z);
}

// The player's collision pass with the object's entity left out.
void CollideWithout(zCommonPlayer* cp, const zContextObject* o, f32 dt)
{
    if (o != nullptr && o->GetType() == ezContextObjectType_Tightrope)
    {
        const auto* t = static_cast<const zContextObjectTightrope*>(o);
        // The old value is kept and put back right after the pass. Without this the player would
        // collide with the very rope or bar he is holding, and without the restore the object
        // would stay out of later collisions.
        const u8 chk = t->ClearChkby();
        cp->DoCollision(dt);
        t->RestoreChkby(chk);
    }
    else if (o != nullptr && o->GetType() == ezContextObjectType_PoleSwing)
    {
        const auto* pole = static_cast<const zContextObjectPoleSwing*>(o);
        const u8 chk = pole->ClearChkby();
        cp->DoCollision(dt);
        pole->RestoreChkby(chk);
    }
    else
    {
        cp->DoCollision(dt);
    }
}

// Keeps the direction and sets the length: (0, 3, 4) rescaled to 15 becomes (0, 9, 12). A vector
// too short to have a direction gives zero, and the negated test sends a NaN length the same way.
xVec3 Rescaled(const xVec3& v, f32 length)
{
    const f32 len = std::sqrt(v.dot(v));
    if (!(len > 0.00001f))
    {
        return {0.0f, 0.0f, 0.0f};
    }
    xVec3 out = v;
    out.Scale(length / len);
    return out;
}

// Picks the state's variant whose code is `code`; keeps the animation when
// no variant has it.
void PickVariant(xAnimState* state, u32 code)
{
    if (state == nullptr || state->MultiFile == nullptr)
    {
        return;
    }
    const xAnimMultiFile* mf = state->MultiFile;
    for (u32 i = 0; i < mf->Count; i++)
    {
        if (mf->Files[i].ID == code && mf->Files[i].File != nullptr)
        {
            // Written into the state itself, so the choice lasts until another one replaces it. An
            // entry with the right code but no file is passed over and the search goes on.
            state->Data = mf->Files[i].File;
            return;
        }
    }
}

void NewOnce(zPlayerAction* a, xAnimTable* table, const char* name, u32 mode, u32 userFlags,
             xAnimStateBeforeEnterCallback before = nullptr)
{
    a->NewState(table, name, mode, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, before, nullptr, nullptr);
}

// Adds a link between two states of the same action. All links in this file that have no condition
// carry the end flag; without it nothing would hold them back from leaving their source state at
// once.
void Internal(xAnimTable* table, const char* from, const char* to, xAnimTransitionConditionalCallback cond,
              xAnimTransitionCallback cb, bool end, u16 priority, f32 blend)
{
    xAnimTableNewTransition(table, from, to, cond, cb, end ? kEnd : 0, 0, 0.0f, 0.0f, priority, 0, blend, nullptr);
}

#ifdef X_DEBUG
void TweakF(const char* name, f32* v, f32 lo, f32 hi)
{
    xDebugAddTweak(name, v, lo, hi, nullptr, nullptr, 0);
}
#endif
} // namespace

// ---- context action base ---------------------------------------------------------------------

zContextObjectManager* zPlayerContextAction::GetContextObjectManager() const
{
    zCommonPlayer* cp = GetCommonPlayer();
    return cp != nullptr ? &cp->contextManager : nullptr;
}

// Holds the mounting states back until the manager reports that the object has been reached.
u32 zPlayerContextAction::MountedCheck(xAnimTransition*, xAnimSingle*)
{
    const zContextObjectManager* m = GetContextObjectManager();
    return m != nullptr && m->Mounted();
}

u32 zPlayerContextAction::anMountedCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zPlayerContextAction, &zPlayerContextAction::MountedCheck>(t, s);
}

// ---- tightrope ---------------------------------------------------------------------------------

f32 zPlayerTightrope::WALK_SPEED = 4.0f;
// Least stick deflection, from 0 to 1, that can start a turn.
f32 zPlayerTightrope::TURN_AROUND_MAGNITUDE = 0.5f;
// In radians, about 153 degrees: the stick has to point almost straight back before the player
// turns round.
f32 zPlayerTightrope::TURN_AROUND_ANGLE = 2.6703539f;
f32 zPlayerTightrope::LEAN_FALL_ANGLE = 45.0f * kDeg;
f32 zPlayerTightrope::LEAN_DIFF_ACCEL = 9.5f;
f32 zPlayerTightrope::ORIENTATION_LOOK_AHEAD_SPEED = 20.0f;
f32 zPlayerTightrope::LEAN_BALANCING_FORCE = 2.0f;
// Scales the sine of the lean into a push away from upright, limited by the next two values. With
// 1.15 the lower limit applies up to about 10 degrees and the upper one from about 34 degrees.
f32 zPlayerTightrope::LEAN_GRAVITY_FORCE = 1.15f;
f32 zPlayerTightrope::LEAN_GRAVITY_FORCE_MAX = 0.65f;
f32 zPlayerTightrope::LEAN_GRAVITY_FORCE_MIN = 0.2f;
bool zPlayerTightrope::CONST_LEAN_GRAVITY = false;
f32 zPlayerTightrope::CONST_LEAN_GRAVITY_FORCE = 0.45f;
// Lean gained per second in the air, in radians.
f32 zPlayerTightrope::INAIR_LEAN_RATE = 0.33f;
f32 zPlayerTightrope::TURN_ANIM_TIME = 0.5f;
f32 zPlayerTightrope::START_BLEND_TIME = 1.0f;
zCamPlayer::rest_config zPlayerTightrope::tightropeRest = {4.5f, 40.0f * kDeg, 0.0f, 0.0f};
bool zPlayerTightrope::debugDraw = false;
bool zPlayerTightrope::debugDrawLandState = true;
bool zPlayerTightrope::debugDrawBalanceMeter = true;

void zPlayerTightrope::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                          u32 userFlags)
{
    AddActionTransition(table, source, "TightropeMount01", anStartCheck, priority, blend, flags, userFlags);
}

// The user flags, not the state names, tell TightropeMove what to do: advance along the rope,
// update the lean or rotate. A state with flags 0 does none of these.
void zPlayerTightrope::AddStates(xAnimTable* table)
{
    const u32 walk = k_TIGHTROPE_MOVE | k_TIGHTROPE_BALANCE;
    NewOnce(this, table, "TightropeMount01", AnimState_EndLoop, 0);
    NewOnce(this, table, "TightropeIdle01", AnimState_EndLoop, walk);
    NewOnce(this, table, "TightropeWalk01", AnimState_EndLoop, walk);
    NewOnce(this, table, "TightropeTurn01", AnimState_EndTransition, k_TIGHTROPE_TURN);
    for (const char* name : {"TightropeStartFallR01", "TightropeStartFallL01", "TightropeCaughtR01",
                             "TightropeCaughtL01", "TightropeFallLeft01", "TightropeFallRight01", "TightropeDismount01",
                             "TightropeFallBelowR01", "TightropeFallBelowL01"})
    {
        NewOnce(this, table, name, AnimState_EndTransition, 0);
    }
    NewOnce(this, table, "TightropeHang01", AnimState_EndLoop, 0);
    NewOnce(this, table, "TightropeGetUp01", AnimState_EndTransition, 0);
    NewOnce(this, table, "TightropeDrop01", AnimState_EndTransition, 0);
    NewOnce(this, table, "TightropeLand01", AnimState_EndTransition, k_TIGHTROPE_BALANCE);
}

void zPlayerTightrope::AddInternalTransitions(xAnimTable* table)
{
    const char* walkIdle = "TightropeWalk01 TightropeIdle01";
    // Speed picks the first state on the rope: a resting stick leads to idle and a forward one to
    // walking. Both links also wait for the mount to finish and switch gravity off through
    // MountedCB.
    Internal(table, "TightropeMount01", "TightropeIdle01", anIdleMountCheck, anMountedCB, false, 1000, 0.15f);
    Internal(table, "TightropeMount01", "TightropeWalk01", anWalkMountCheck, anMountedCB, false, 1000, 0.15f);
    Internal(table, "TightropeWalk01", "TightropeIdle01", anIdleCheck, nullptr, false, 1000, 0.15f);
    Internal(table, "TightropeIdle01", "TightropeWalk01", anWalkCheck, nullptr, false, 1000, 0.15f);
    Internal(table, walkIdle, "TightropeTurn01", anTurnAroundCheck, nullptr, false, 1000, 0.15f);
    // TurnAroundCB is on both ways out of the turn so that the travel direction is reversed
    // whichever of them is taken.
    Internal(table, "TightropeTurn01", "TightropeIdle01", anIdleCheck, anTurnAroundCB, true, 1000, 0.15f);
    Internal(table, "TightropeTurn01", "TightropeWalk01", anWalkCheck, anTurnAroundCB, true, 1000, 0.15f);
    Internal(table, walkIdle, "TightropeFallLeft01", anFallLeftCheck, anFallCB, false, 1000, 0.15f);
    Internal(table, walkIdle, "TightropeFallRight01", anFallRightCheck, anFallCB, false, 1000, 0.15f);
    Internal(table, "TightropeStartFallL01", "TightropeCaughtL01", anCaughtCheck, anCaughtCB, false, 1000, 0.15f);
    Internal(table, "TightropeStartFallR01", "TightropeCaughtR01", anCaughtCheck, anCaughtCB, false, 1000, 0.15f);
    Internal(table, "TightropeCaught*", "TightropeIdle01", anIdleCheck, nullptr, true, 1000, 0.15f);
    Internal(table, "TightropeCaught*", "TightropeWalk01", anWalkCheck, nullptr, true, 1000, 0.15f);
    Internal(table, "TightropeWalk01", "TightropeDismount01", anDismountCheck, nullptr, false, 1000, 0.15f);
}

void zPlayerTightrope::AddActionTransitions(xAnimTable* table)
{
    StandardTo(manager, table, GetTransitionString(), {ePlayerAction_Jump, ePlayerAction_Launch});
    AddActionTransition(table, "TightropeFall*", "Fall01", nullptr, 1000, 0.15f, kEnd, 0);
    zCommonPlayerActionsNormalTransitions(manager, table, "TightropeDismount01", 1000, 0.15f, 0, 0);
    AddActionTransition(table, "TightropeWalk01", "Fall01", nullptr, 999, 0.15f, kEnd, 0);
}

// Null unless the current object really is a tightrope, which makes the cast valid. The object can
// change or vanish during the action, so it is looked up on each use and not stored.
const zContextObjectTightrope* zPlayerTightrope::Rope() const
{
    const zContextObjectManager* m = GetContextObjectManager();
    const zContextObject* o = m != nullptr ? m->GetCurrentObject() : nullptr;
    return o != nullptr && o->GetType() == ezContextObjectType_Tightrope
               ? static_cast<const zContextObjectTightrope*>(o)
               : nullptr;
}

// Resets the motion along the rope but leaves leanAngle alone: the lean that Timestep builds up in
// the air is carried onto the rope, so a long jump makes for a harder start.
void zPlayerTightrope::Begin()
{
    hitEnd = 0;
    speed = 0.0f;
    leanSpeed = 0.0f;
    camBlendTimer = 0.0f;
    const zContextObjectManager* m = GetContextObjectManager();
    const zContextObjectTightrope* rope = Rope();
    if (m != nullptr && rope != nullptr && rope->GetCurve() != nullptr && player->frame != nullptr)
    {
        const xNurbs* c = rope->GetCurve();
        // The clamp keeps the starting parameter within the range for which the curve is defined.
        u = std::clamp(m->mountData.tightrope.u, c->start(), c->end());
        xVec3 t = c->evaluate(u, 1);
        t.y = 0.0f;
        // The facing decides which way along the curve counts as forward. Facing (0, 0, 1) with a
        // tangent of (0.5, 0, -1) gives -1, so the player travels against the curve's parameter.
        // Height is left out because the slope should not influence the choice.
        forward = player->frame->mat.at.dot(t) >= 0.0f ? 1 : 0;
    }
    if (zCamPlayer* cam = zCamGetDefault())
    {
        cam->set_rest(tightropeRest, false, START_BLEND_TIME);
    }
    ForceCameraOrientation();
}

// Makes the camera look at a point 30 units ahead of the player. The point is fixed once set, so
// Move repeats this on each step after the player has moved.
void zPlayerTightrope::ForceCameraOrientation()
{
    zCamPlayer* cam = zCamGetDefault();
    if (cam == nullptr || player->frame == nullptr)
    {
        return;
    }
    xVec3 target = player->frame->mat.pos;
    target.AddScale(player->frame->mat.at, 30.0f);
    cam->set_secondary_target(target, 0.0f, xPI);
}

void zPlayerTightrope::Move(xScene* sc, f32 dt, xEntFrame* frame)
{
    zCommonPlayer* cp = GetCommonPlayer();
    if (cp == nullptr || frame == nullptr)
    {
        return;
    }
    if (camBlendTimer <= START_BLEND_TIME)
    {
        // True on a single frame, the one in which the timer passes the blend time: from 0.99 a
        // step of 0.02 gives 1.01, and the outer test fails from then on. The camera's input speed
        // is thus set once, after the blend.
        if (camBlendTimer + dt > START_BLEND_TIME)
        {
            if (zCamPlayer* cam = zCamGetDefault())
            {
                cam->set_speed_input_theta(SPEED_INPUT_THETA);
            }
        }
        camBlendTimer += dt;
    }
    const zContextObjectTightrope* rope = Rope();
    if (cp->contextManager.Mounted() && rope != nullptr)
    {
        TightropeMove(dt, frame, rope);
    }
    else
    {
        // Until the mount is complete, the player still steers his jump as usual.
        cp->HandleControl(dt);
    }
    cp->HandleMovement(sc, dt, frame);
    // Comes after the movement and leaves the rope out of the pass, so that it cannot push the
    // player off his line.
    CollideWithout(cp, Rope(), dt);
    ForceCameraOrientation();
}

// Works out the stick relative to the rope's direction, then lets the current state's flags decide
// which parts of the motion are applied.
void zPlayerTightrope::TightropeMove(f32 dt, xEntFrame* frame, const zContextObjectTightrope* rope)
{
    const xNurbs* c = rope->GetCurve();
    const zPlayerInput& in = player->GetPlayerInput();
    magnitude = std::sqrt(in.stick1.x * in.stick1.x + in.stick1.y * in.stick1.y);
    const f32 psi = StickYaw(in.stick1.x, in.stick1.y);

    // The look-ahead works on a copy, so u itself does not move. With a full stick it reaches 20 *
    // dt ahead, so in a bend the stick is compared with where the rope is going.
    f32 ahead = u;
    rope->Advance(magnitude * ORIENTATION_LOOK_AHEAD_SPEED * dt, ahead, forward != 0);
    const xVec3 t = c->evaluate(ahead, 1);
    f32 theta = std::atan2(t.x, t.z);
    if (!forward)
    {
        // When travelling against the curve, the direction of travel is the tangent turned by half
        // a circle.
        theta -= xPI;
    }
    angleDiff = xDangleClamp(psi - theta);
    const f32 cd = std::cos(angleDiff);
    // Only the part of the stick that points along the rope counts: a full stick 60 degrees off
    // gives 4 * 1 * 0.5 = 2. A stick pointing backwards gives a negative speed, which UpdatePos
    // does not apply.
    speed = WALK_SPEED * magnitude * cd;

    const u32 flags = UserFlags(player);
    if (flags & k_TIGHTROPE_MOVE)
    {
        UpdatePos(rope, dt);
    }
    if (flags & k_TIGHTROPE_BALANCE)
    {
        UpdateLean(magnitude, cd, dt);
    }
    xAnimSingle* single = FirstSingle(player);
    if (flags & k_TIGHTROPE_TURN)
    {
        const f32 dur = Duration(single != nullptr ? single->State : nullptr);
        if (single != nullptr && dur > 0.0f && TURN_ANIM_TIME > 0.0f)
        {
            single->CurrentSpeed = dur / TURN_ANIM_TIME;
            // The clip's length cancels out, leaving pi * dt / TURN_ANIM_TIME. At 0.5 seconds a
            // step of 0.05 turns a tenth of half a circle, so body and clip finish together
            // whatever the clip's length.
            frame->drot.angle = single->CurrentSpeed * xPI * dt / dur;
            frame->mode |= k_FRAME_MODE_DROT;
        }
    }
    else
    {
        // Left out while turning, because aligning to the rope would work against the rotation
        // above.
        zContextObject::MatchOrientation(*frame, c->evaluate(u, 1), dt, forward != 0);
    }
#ifdef X_DEBUG
    if (debugDrawLandState)
    {
        const char* s = StateName(player);
        (void)s;
    }
#endif
}

// Moves the player forward along the curve and never back; going the other way takes a turn first.
void zPlayerTightrope::UpdatePos(const zContextObjectTightrope* rope, f32 dt)
{
    if (!(speed > 0.0f) || player->frame == nullptr)
    {
        return;
    }
    if (xAnimSingle* single = FirstSingle(player))
    {
        // The walk clip plays in proportion to the speed, at its normal rate at WALK_SPEED, so the
        // feet keep pace with the ground covered.
        single->CurrentSpeed = speed / WALK_SPEED;
    }
    if (rope->Advance(speed * dt, u, forward != 0))
    {
        // Advance reports the end of the rope here. The flag stays set until the next Begin and
        // lets DismountCheck leave the walk.
        hitEnd = 1;
    }
    xEntFrame* f = player->frame;
    // Measured from the actual position to the curve and assigned, not added, so any drift off the
    // rope is corrected in the same step.
    f->dpos.Sub(rope->GetCurve()->evaluate(u, 0), f->mat.pos);
    f->mode |= k_FRAME_MODE_DPOS;
}

// Treats the balance as an upside-down pendulum: a stick held sideways pushes, damping slows the
// swing, and gravity pulls the player further the way he already leans.
void zPlayerTightrope::UpdateLean(f32 mag, f32 cd, f32 dt)
{
    // 0 with the stick along the rope, 1 at a right angle and, because of the limit, also beyond
    // it. A full stick at 90 degrees therefore adds 9.5 * dt to the lean speed.
    const f32 k = std::min(1.0f - cd, 1.0f);
    const f32 push = LEAN_DIFF_ACCEL * mag * k * dt;
    leanSpeed += angleDiff > 0.0f ? push : angleDiff < 0.0f ? -push : 0.0f;
    leanSpeed -= leanSpeed * LEAN_BALANCING_FORCE * dt;
    leanAngle += leanSpeed * dt;
    f32 g = 0.0f;
    const f32 s = std::sin(leanAngle);
    if (CONST_LEAN_GRAVITY)
    {
        g = s > 0.0f ? CONST_LEAN_GRAVITY_FORCE : s < 0.0f ? -CONST_LEAN_GRAVITY_FORCE : 0.0f;
    }
    else
    {
        // The pull has the same sign as the lean, so it leads away from upright. The lower limit
        // below keeps a slight lean growing instead of letting it settle; exactly upright gives no
        // pull at all.
        g = std::clamp(LEAN_GRAVITY_FORCE * s, -LEAN_GRAVITY_FORCE_MAX, LEAN_GRAVITY_FORCE_MAX);
        if (g > 0.0f && g < LEAN_GRAVITY_FORCE_MIN)
        {
            g = LEAN_GRAVITY_FORCE_MIN;
        }
        else if (g < 0.0f && g > -LEAN_GRAVITY_FORCE_MIN)
        {
            g = -LEAN_GRAVITY_FORCE_MIN;
        }
    }
    // Added after the angle has been advanced, so this step's pull first shows in the angle on the
    // next update.
    leanSpeed += g * dt;
    if (xAnimSingle* single = FirstSingle(player); single != nullptr && LEAN_FALL_ANGLE > 0.0f)
    {
        // Maps the lean to a blend position from 0 to 2: -45 degrees gives 0, upright 1 and +45
        // degrees 2. The test above keeps a zero fall angle out of the division.
        single->BilinearLerp[0] = 1.0f + leanAngle / LEAN_FALL_ANGLE;
    }
}

// Has work to do outside the tightrope action as well: it builds up lean during jumps and falls,
// which Begin then leaves in place, and clears it on any floor contact.
void zPlayerTightrope::Timestep(f32 dt)
{
    if (leanAngle != 0.0f && player->Get_floor_collision())
    {
        leanAngle = 0.0f;
    }
    const s32 cur = manager != nullptr ? manager->GetCurrentActionID() : -1;
    const bool inAir = cur == s32(ePlayerAction_Jump) || cur == s32(ePlayerAction_DoubleJump) ||
                       cur == s32(ePlayerAction_Fall) ||
                       (cur == s32(ePlayerAction_Tightrope) && std::strcmp(StateName(player), "TightropeMount01") == 0);
    if (!inAir)
    {
        return;
    }
    if (leanAngle == 0.0f)
    {
        // A random side is chosen because the growth below needs a sign to follow. From 0.01, one
        // second in the air leads to 0.34 radians, about 19 degrees.
        leanAngle = (xrand_RandomInt32() & 1) ? 0.01f : -0.01f;
    }
    leanAngle += leanAngle > 0.0f ? INAIR_LEAN_RATE * dt : -INAIR_LEAN_RATE * dt;
}

// Gives the rope back to the manager and undoes each camera change made by Begin and Move: the
// rest position, the secondary target and the input speed.
void zPlayerTightrope::End()
{
    zCommonPlayer* cp = GetCommonPlayer();
    if (cp != nullptr)
    {
        cp->contextManager.Dismount(cp);
    }
    if (zCamPlayer* cam = zCamGetDefault())
    {
        zCamPlayer::rest_config r{};
        cam->get_rest_default(r);
        cam->set_rest(r, true, 0.0f);
        cam->reset_secondary_target();
        cam->set_speed_input_theta(cam->get_speed_input_theta_default());
    }
}

void zPlayerTightrope::AddTweaks()
{
    zContextObjectTightrope::AddStaticTweaks();
#ifdef X_DEBUG
#define TIGHTROPE_TWEAK(n) "Player|Context Objects|Tightrope|" n
    TweakF(TIGHTROPE_TWEAK("WALK_SPEED"), &WALK_SPEED, 0.0f, 1000.0f);
    TweakF(TIGHTROPE_TWEAK("TURN_AROUND_MAGNITUDE"), &TURN_AROUND_MAGNITUDE, 0.0f, 1.0f);
    TweakF(TIGHTROPE_TWEAK("TURN_AROUND_ANGLE"), &TURN_AROUND_ANGLE, 0.0f, xPI);
    TweakF(TIGHTROPE_TWEAK("LEAN_FALL_ANGLE"), &LEAN_FALL_ANGLE, 0.0f, 0.5f * xPI);
    TweakF(TIGHTROPE_TWEAK("LEAN_DIFF_ACCEL"), &LEAN_DIFF_ACCEL, 0.0f, 1000.0f);
    TweakF(TIGHTROPE_TWEAK("ORIENTATION_LOOK_AHEAD_SPEED"), &ORIENTATION_LOOK_AHEAD_SPEED, 0.0f, 1000.0f);
    TweakF(TIGHTROPE_TWEAK("LEAN_BALANCING_FORCE"), &LEAN_BALANCING_FORCE, 0.0f, 1000.0f);
    TweakF(TIGHTROPE_TWEAK("LEAN_GRAVITY_FORCE"), &LEAN_GRAVITY_FORCE, 0.0f, 1000.0f);
    TweakF(TIGHTROPE_TWEAK("LEAN_GRAVITY_FORCE_MAX"), &LEAN_GRAVITY_FORCE_MAX, 0.0f, 1000.0f);
    TweakF(TIGHTROPE_TWEAK("LEAN_GRAVITY_FORCE_MIN"), &LEAN_GRAVITY_FORCE_MIN, 0.0f, 1000.0f);
    xDebugAddTweak(TIGHTROPE_TWEAK("CONST_LEAN_GRAVITY"), &CONST_LEAN_GRAVITY, nullptr, nullptr, 0);
    TweakF(TIGHTROPE_TWEAK("CONST_LEAN_GRAVITY_FORCE"), &CONST_LEAN_GRAVITY_FORCE, 0.0f, 1000.0f);
    TweakF(TIGHTROPE_TWEAK("INAIR_LEAN_RATE"), &INAIR_LEAN_RATE, 0.0f, 1000.0f);
    TweakF(TIGHTROPE_TWEAK("TURN_ANIM_TIME"), &TURN_ANIM_TIME, 0.0f, 1000.0f);
    TweakF(TIGHTROPE_TWEAK("START_BLEND_TIME"), &START_BLEND_TIME, 0.0f, 1000.0f);
    TweakF(TIGHTROPE_TWEAK("tightropeRest.dist"), &tightropeRest.dist, 0.0f, 1000.0f);
    TweakF(TIGHTROPE_TWEAK("tightropeRest.input_center_phi"), &tightropeRest.input_center_phi, 0.0f, 2.0f * xPI);
    TweakF(TIGHTROPE_TWEAK("tightropeRest.pitch_offset"), &tightropeRest.pitch_offset, 0.0f, 2.0f * xPI);
    TweakF(TIGHTROPE_TWEAK("tightropeRest.yaw_offset"), &tightropeRest.yaw_offset, 0.0f, 2.0f * xPI);
    xDebugAddTweak(TIGHTROPE_TWEAK("debugDraw"), &debugDraw, nullptr, nullptr, 0);
    xDebugAddTweak(TIGHTROPE_TWEAK("debugDrawLandState"), &debugDrawLandState, nullptr, nullptr, 0);
    xDebugAddTweak(TIGHTROPE_TWEAK("debugDrawBalanceMeter"), &debugDrawBalanceMeter, nullptr, nullptr, 0);
#undef TIGHTROPE_TWEAK
#endif
}

u32 zPlayerTightrope::StartCheck(xAnimTransition*, xAnimSingle*)
{
    zContextObjectManager* m = GetContextObjectManager();
    return m != nullptr && m->CheckObjectType(ezContextObjectType_Tightrope);
}
u32 zPlayerTightrope::IdleMountCheck(xAnimTransition* t, xAnimSingle* s)
{
    // The exact comparison works because a centred stick has magnitude 0, which makes the product
    // exactly 0. Before the mount is done, speed still has the 0 from Begin, as TightropeMove has
    // not run.
    return speed == 0.0f && MountedCheck(t, s);
}
u32 zPlayerTightrope::WalkMountCheck(xAnimTransition* t, xAnimSingle* s)
{
    return speed > 0.0f && MountedCheck(t, s);
}
u32 zPlayerTightrope::IdleCheck(xAnimTransition*, xAnimSingle*)
{
    return speed == 0.0f;
}
u32 zPlayerTightrope::WalkCheck(xAnimTransition*, xAnimSingle*)
{
    return speed > 0.0f;
}
u32 zPlayerTightrope::TurnAroundCheck(xAnimTransition*, xAnimSingle*)
{
    // Both limits must be met, so a light touch backwards does not turn the player round.
    return std::fabs(angleDiff) > TURN_AROUND_ANGLE && magnitude >= TURN_AROUND_MAGNITUDE;
}
u32 zPlayerTightrope::FallLeftCheck(xAnimTransition*, xAnimSingle*)
{
    // Negative lean is left and positive is right; both falls need the limit to be passed, not
    // just reached.
    return leanAngle < -LEAN_FALL_ANGLE;
}
u32 zPlayerTightrope::FallRightCheck(xAnimTransition*, xAnimSingle*)
{
    return leanAngle > LEAN_FALL_ANGLE;
}
u32 zPlayerTightrope::CaughtCheck(xAnimTransition*, xAnimSingle*)
{
    return player->GetPlayerInput().pressed.contextMove != 0;
}
u32 zPlayerTightrope::DismountCheck(xAnimTransition*, xAnimSingle*)
{
    return hitEnd != 0;
}
u32 zPlayerTightrope::MountedCB(xAnimTransition*, xAnimSingle*)
{
    if (zCommonPlayer* cp = GetCommonPlayer())
    {
        cp->DisableGravity(true);
        if (cp->frame != nullptr)
        {
            // The speed of the jump is dropped, or it would go on carrying the player after he has
            // taken hold.
            cp->frame->vel = {0.0f, 0.0f, 0.0f};
        }
    }
    return 0;
}
u32 zPlayerTightrope::TurnAroundCB(xAnimTransition*, xAnimSingle*)
{
    // Reversed only when the turn clip has ended. By then the body has rotated half a circle, so
    // MatchOrientation agrees with the new direction.
    forward = forward ? 0 : 1;
    return 0;
}
u32 zPlayerTightrope::FallCB(xAnimTransition*, xAnimSingle*)
{
    // Gravity, switched off in MountedCB, comes back here, and the lean starts from 0 again so
    // that a later rope does not begin with the angle that caused this fall.
    leanAngle = 0.0f;
    if (zCommonPlayer* cp = GetCommonPlayer())
    {
        cp->DisableGravity(false);
    }
    return 0;
}
u32 zPlayerTightrope::CaughtCB(xAnimTransition*, xAnimSingle*)
{
    leanAngle = 0.0f;
    leanSpeed = 0.0f;
    return 0;
}

u32 zPlayerTightrope::anStartCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerTightrope, &zPlayerTightrope::StartCheck>(t, s);
}
// Defines the static callbacks that the animation table stores; each forwards to the member
// function of the same name and ignores the last argument.
#define TIGHTROPE_ADAPTER(fn)                                                                                          \
    u32 zPlayerTightrope::an##fn(xAnimTransition* t, xAnimSingle* s, void*)                                            \
    {                                                                                                                  \
        return Asserting<zPlayerTightrope, &zPlayerTightrope::fn>(t, s);                                               \
    }
TIGHTROPE_ADAPTER(IdleMountCheck)
TIGHTROPE_ADAPTER(WalkMountCheck)
TIGHTROPE_ADAPTER(IdleCheck)
TIGHTROPE_ADAPTER(WalkCheck)
TIGHTROPE_ADAPTER(TurnAroundCheck)
TIGHTROPE_ADAPTER(FallLeftCheck)
TIGHTROPE_ADAPTER(FallRightCheck)
TIGHTROPE_ADAPTER(CaughtCheck)
TIGHTROPE_ADAPTER(DismountCheck)
TIGHTROPE_ADAPTER(MountedCB)
TIGHTROPE_ADAPTER(TurnAroundCB)
TIGHTROPE_ADAPTER(FallCB)
TIGHTROPE_ADAPTER(CaughtCB)
#undef TIGHTROPE_ADAPTER

// ---- pole swing --------------------------------------------------------------------------------

f32 zPlayerPoleSwing::DISMOUNT_VEL_XZ = 8.9f;
f32 zPlayerPoleSwing::DISMOUNT_VEL_Y = 20.0f;
// Seconds of clip time at the start of a spin in which a fling or a reverse may still begin at
// once, without waiting for the spin to end.
f32 zPlayerPoleSwing::FLING_FUDGE_TIME = 0.22f;
f32 zPlayerPoleSwing::FLING_TIME = 0.25f;
f32 zPlayerPoleSwing::REVERSE_STICK_MAG_MIN = 0.5f;
// Widest angle from the facing that does not yet count as backwards; at 100 degrees a stick held
// straight to the side causes no reverse.
f32 zPlayerPoleSwing::REVERSE_STICK_ANGLE = 100.0f * kDeg;
s32 zPlayerPoleSwing::ALLOW_FULL_JUMP_CONTROL = 0;

// The caller's priority, blend time and flags are ignored: a grab is always registered with 1000,
// 0.15 and no flags.
void zPlayerPoleSwing::AddTransitionsFrom(xAnimTable* table, const char* source, u16, f32, u32, u32)
{
    AddActionTransition(table, source, "PoleSwingGrab01", anStartCheck, 1000, 0.15f, 0, 0);
}

void zPlayerPoleSwing::AddStates(xAnimTable* table)
{
    NewOnce(this, table, "PoleSwingReverse01", AnimState_EndTransition, k_POLESWING_REVERSE);
    NewOnce(this, table, "PoleSwingGrab01", AnimState_EndLoop, 0);
    NewOnce(this, table, "PoleSwingSpin01", AnimState_EndTransitionSelf, 0);
    NewOnce(this, table, "PoleSwingFling01", AnimState_EndTransition, k_POLESWING_FLING);
}

void zPlayerPoleSwing::AddInternalTransitions(xAnimTable* table)
{
    Internal(table, "PoleSwingGrab01", "PoleSwingSpin01", anMountedCheck, anGrabbedCB, false, 1000, 0.15f);
    Internal(table, "PoleSwingSpin01", "PoleSwingSpin01", nullptr, nullptr, true, 1000, 0.0f);
    // At the end of a spin three links compete, ranked 1002, 1001 and 1000: fling, then reverse,
    // then another spin. The repeat has no condition, so it has to rank last or the others would
    // never be chosen.
    Internal(table, "PoleSwingSpin01", "PoleSwingFling01", anFlingDefCheck, anFlingCB, true, 1002, 0.0f);
    // The links without the end flag serve the first moments of a spin. A press that comes just
    // after the loop has restarted flings the player right away instead of costing him a full
    // turn.
    Internal(table, "PoleSwingSpin01", "PoleSwingFling01", anFlingTranCheck, anFlingCB, false, 1000, 0.15f);
    Internal(table, "PoleSwingSpin01", "PoleSwingReverse01", anReverseDefCheck, nullptr, true, 1001, 0.0f);
    Internal(table, "PoleSwingSpin01", "PoleSwingReverse01", anReverseTranCheck, nullptr, false, 1000, 0.0f);
    Internal(table, "PoleSwingReverse01", "PoleSwingSpin01", nullptr, anReverseCB, true, 1000, 0.0f);
}

void zPlayerPoleSwing::AddActionTransitions(xAnimTable* table)
{
    StandardTo(manager, table, GetTransitionString(),
               {ePlayerAction_Land, ePlayerAction_PoleSwing, ePlayerAction_Tightrope});
    StandardTo(manager, table, "PoleSwing*", {ePlayerAction_Launch});
    AddActionTransition(table, "PoleSwingFling01", "Fall01", nullptr, 1000, 0.5f, kEnd, 0);
}

void zPlayerPoleSwing::Begin()
{
    rotate = 0;
    pressed = 0;
    flung = 0;
    const zContextObjectManager* m = GetContextObjectManager();
    // Remembered so that End can tell this bar from an object the manager may have taken up since.
    bar = m != nullptr ? m->GetCurrentObject() : nullptr;
    player->SetFlag(k_ZPLAYER_USE_BASE_SPHERE, false);
    // Collision is off for the length of the action; End turns it on again on every way out that
    // still has a common player.
    player->Clear_collisionOn();
}

// Runs after a fling as well as after an interrupted swing, so gravity is restored here too, even
// though FlingCB has already done it.
void zPlayerPoleSwing::End()
{
    zCommonPlayer* cp = GetCommonPlayer();
    if (cp == nullptr)
    {
        return;
    }
    cp->DisableGravity(false);
    cp->Set_collisionOn();
    // Left without a fling (a launch, say): the bar is let go here, so the
    // manager is free again. After a fling the manager may already hold
    // the next object.
    if (!flung && bar != nullptr && cp->contextManager.GetCurrentObject() == bar)
    {
        cp->contextManager.Dismount(cp);
    }
    bar = nullptr;
}

void zPlayerPoleSwing::Move(xScene* sc, f32 dt, xEntFrame* frame)
{
    zCommonPlayer* cp = GetCommonPlayer();
    if (cp == nullptr || frame == nullptr)
    {
        return;
    }
    // Carries out the half turn that ReverseCB asked for, in a single step, and clears the request
    // so that it happens once per reverse.
    if (rotate)
    {
        frame->drot.angle = xPI;
        frame->mode |= k_FRAME_MODE_DROT;
        rotate = 0;
    }
    if (cp->contextManager.Mounting())
    {
        cp->HandleControl(dt);
    }
    else if (UserFlags(player) & k_POLESWING_FLING)
    {
        if (ALLOW_FULL_JUMP_CONTROL)
        {
            cp->HandleControl(dt);
        }
    }
    else if (player->GetPlayerInput().pressed.jump)
    {
        // Remembered, not acted on: the press may come in the middle of a spin, and the fling
        // checks are able to use it only at the start or the end of one.
        pressed = 1;
    }
    cp->HandleMovement(sc, dt, frame);
    CollideWithout(cp, cp->contextManager.GetCurrentObject(), dt);
}

bool zPlayerPoleSwing::StickBackwards() const
{
    const zPlayerInput& in = player->GetPlayerInput();
    const f32 x = in.stick1.x, y = in.stick1.y;
    // Compares squares to avoid the root. A stick at (0.3, 0.3) gives 0.18, below 0.5 * 0.5 =
    // 0.25, and is ignored whatever its direction.
    if (x * x + y * y < REVERSE_STICK_MAG_MIN * REVERSE_STICK_MAG_MIN || player->frame == nullptr)
    {
        return false;
    }
    return std::fabs(xDangleClamp(StickYaw(x, y) - Yaw(player->frame))) >= REVERSE_STICK_ANGLE;
}

void zPlayerPoleSwing::AddTweaks()
{
    zContextObjectPoleSwing::AddStaticTweaks();
#ifdef X_DEBUG
    TweakF("Player|Context Objects|Pole Swing|DISMOUNT_VEL_XZ", &DISMOUNT_VEL_XZ, 0.0f, 1000.0f);
    TweakF("Player|Context Objects|Pole Swing|DISMOUNT_VEL_Y", &DISMOUNT_VEL_Y, 0.0f, 1000.0f);
    TweakF("Player|Context Objects|Pole Swing|FLING_FUDGE_TIME", &FLING_FUDGE_TIME, 0.0f, 1000.0f);
    TweakF("Player|Context Objects|Pole Swing|FLING_TIME", &FLING_TIME, 0.0f, 1000.0f);
    TweakF("Player|Context Objects|Pole Swing|REVERSE_STICK_MAG_MIN", &REVERSE_STICK_MAG_MIN, 0.0f, 1.0f);
    TweakF("Player|Context Objects|Pole Swing|REVERSE_STICK_ANGLE", &REVERSE_STICK_ANGLE, 0.0f, xPI);
    xDebugAddTweak("Player|Context Objects|Pole Swing|ALLOW_FULL_JUMP_CONTROL", &ALLOW_FULL_JUMP_CONTROL, 0, 1, nullptr,
                   nullptr, 0);
#endif
}

u32 zPlayerPoleSwing::StartCheck(xAnimTransition*, xAnimSingle*)
{
    zContextObjectManager* m = GetContextObjectManager();
    return m != nullptr && m->CheckObjectType(ezContextObjectType_PoleSwing);
}
u32 zPlayerPoleSwing::GrabbedCB(xAnimTransition*, xAnimSingle*)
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
u32 zPlayerPoleSwing::FlingDefCheck(xAnimTransition*, xAnimSingle*)
{
    return pressed != 0;
}
u32 zPlayerPoleSwing::FlingTranCheck(xAnimTransition*, xAnimSingle* single)
{
    // With the press at a clip time of 0.1 the fling starts at once; at 0.4 this check fails and
    // the remembered press waits for FlingDefCheck at the end of the spin.
    return pressed && single != nullptr && single->Time <= FLING_FUDGE_TIME;
}
u32 zPlayerPoleSwing::ReverseDefCheck(xAnimTransition*, xAnimSingle*)
{
    return StickBackwards();
}
u32 zPlayerPoleSwing::ReverseTranCheck(xAnimTransition*, xAnimSingle* single)
{
    return single != nullptr && single->Time <= FLING_FUDGE_TIME && StickBackwards();
}
u32 zPlayerPoleSwing::ReverseCB(xAnimTransition*, xAnimSingle*)
{
    rotate = 1;
    return 0;
}
// Turns the swing into a free flight: gravity on, a fixed velocity along the facing, the clip
// fitted to the fling time and the bar released.
u32 zPlayerPoleSwing::FlingCB(xAnimTransition* tran, xAnimSingle*)
{
    zCommonPlayer* cp = GetCommonPlayer();
    if (cp == nullptr || cp->frame == nullptr)
    {
        return 0;
    }
    cp->DisableGravity(false);
    xEntFrame* f = cp->frame;
    // The horizontal speed is taken straight from this vector and its y part is then overwritten,
    // so a tilted facing would shorten the throw.
    xASSERTMSG(std::fabs(f->mat.at.y) <= 0.00001f, "The player at vector should be in the XZ plane");
    f->vel = f->mat.at;
    f->vel.Scale(DISMOUNT_VEL_XZ);
    f->vel.y = DISMOUNT_VEL_Y;
    if (tran != nullptr && tran->Dest != nullptr && FLING_TIME > 0.0f && Duration(tran->Dest) > 0.0f)
    {
        // Makes the clip last FLING_TIME: one of 0.5 seconds gets speed 2 for a fling of 0.25. The
        // value is stored in the state, so the time tests before it keep out a division by zero.
        tran->Dest->Speed = Duration(tran->Dest) / FLING_TIME;
    }
    cp->SetFlag(k_ZPLAYER_USE_BASE_SPHERE, true);
    // Tells End that the bar has already been let go, so it does not dismount a second time and
    // disturb whatever the manager holds by then.
    flung = 1;
    cp->contextManager.Dismount(cp);
    return 0;
}

u32 zPlayerPoleSwing::anStartCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerPoleSwing, &zPlayerPoleSwing::StartCheck>(t, s);
}
#define POLESWING_ADAPTER(fn)                                                                                          \
    u32 zPlayerPoleSwing::an##fn(xAnimTransition* t, xAnimSingle* s, void*)                                            \
    {                                                                                                                  \
        return Asserting<zPlayerPoleSwing, &zPlayerPoleSwing::fn>(t, s);                                               \
    }
POLESWING_ADAPTER(GrabbedCB)
POLESWING_ADAPTER(FlingDefCheck)
POLESWING_ADAPTER(FlingTranCheck)
POLESWING_ADAPTER(ReverseDefCheck)
POLESWING_ADAPTER(ReverseTranCheck)
POLESWING_ADAPTER(ReverseCB)
POLESWING_ADAPTER(FlingCB)
#undef POLESWING_ADAPTER

// ---- springboards ---------------------------------------------------------------------------------

f32 zPlayerSpringboard::INTERP_SPEED = 4.0f;
// Two full turns per second, so even the longest turn, half a circle, takes a quarter of a second.
f32 zPlayerSpringboard::ROTATION_SPEED = 4.0f * xPI;
// Launch speed after a badly timed jump on a trampoline, and the lowest speed of a chargeboard
// launch.
f32 zPlayerSpringboard::VEL_FAILED = 15.0f;
f32 zPlayerSpringboard::TIME_COMPRESS_SUCCEEDED = 0.25f;
f32 zPlayerSpringboard::TIME_LAUNCH_SUCCEEDED = 0.25f;

void zPlayerSpringboard::AddTweaks()
{
#ifdef X_DEBUG
    TweakF("Player|Context Objects|Springboard|INTERP_SPEED", &INTERP_SPEED, 0.0f, 1000.0f);
    TweakF("Player|Context Objects|Springboard|ROTATION_SPEED", &ROTATION_SPEED, 0.0f, 1000.0f);
#endif
}

// The board that a collision left on the player, or null if there is none or it has been used up
// already.
zSpringboard* zPlayerSpringboard::PlayerBoard() const
{
    const zCommonPlayer* cp = GetCommonPlayer();
    return cp != nullptr ? static_cast<zSpringboard*>(cp->springboard) : nullptr;
}

// Turns the frame towards the horizontal part of a direction by at most one step, and returns true
// once this step completes the turn.
bool zPlayerSpringboard::TurnToFace(xEntFrame* frame, const xVec3& dir, f32 dt)
{
    // The shorter way round, whatever range the yaw is held in.
    const f32 diff = xDangleClamp(std::atan2(dir.x, dir.z) - Yaw(frame));
    if (std::fabs(diff) <= 0.00001f)
    {
        return true;
    }
    frame->mode |= k_FRAME_MODE_DROT;
    const f32 step = ROTATION_SPEED * dt;
    // The last step uses the remaining angle instead of a full one, so the turn cannot swing past
    // its goal. With 0.5 left and steps of 0.209, two full steps are followed by one of 0.082,
    // which returns true.
    if (step >= std::fabs(diff))
    {
        frame->drot.angle = diff;
        return true;
    }
    frame->drot.angle = diff > 0.0f ? step : -step;
    return false;
}

// Draws the player to the middle of the board and turns him the way it faces while he waits for
// the launch. A board with an angle of exactly 90 does neither, so he stays where he landed.
void zPlayerSpringboard::InterpolateToBoard(zSpringboard* board, f32 dt)
{
    xEntFrame* frame = player->frame;
    const xMat4x3* m = board != nullptr ? board->BoardMat() : nullptr;
    if (m == nullptr || frame == nullptr || board->GetAngle() == 90.0f)
    {
        return;
    }
    xVec3 delta;
    delta.Sub(m->pos, frame->mat.pos);
    // Height is left to the normal movement and collision; only the horizontal distance is closed.
    delta.y = 0.0f;
    const f32 d2 = delta.dot(delta);
    if (!(std::fabs(d2) <= 0.00001f))
    {
        frame->mode |= k_FRAME_MODE_DPOS;
        const f32 len = std::sqrt(d2);
        // Moves INTERP_SPEED * dt towards the centre: at a distance of 2 and a step of 0.05 the
        // factor is 0.1, a move of 0.2. The limit of 1 stops at the centre.
        frame->dpos.AddScale(delta, std::min(1.0f, INTERP_SPEED * dt / len));
    }
    TurnToFace(frame, m->at, dt);
}

// Trampoline.

void zPlayerTrampoline::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                           u32 userFlags)
{
    AddActionTransition(table, source, "SpringboardCompress01", anStartCheck, priority, blend, flags, userFlags);
}

void zPlayerTrampoline::AddStates(xAnimTable* table)
{
    NewOnce(this, table, "SpringboardCompress01", AnimState_EndTransition, 0, anAngleBeforeEnter);
    NewOnce(this, table, "SpringboardLaunch01", AnimState_EndTransition, PLAYERANIM_SPRINGBOARD_LAUNCH,
            anAngleBeforeEnter);
    // The value 4 is the bit that Move tests to give this state the normal player movement instead
    // of the pull towards the board.
    NewOnce(this, table, "SpringboardFailed01", AnimState_EndTransition, 4);
}

void zPlayerTrampoline::AddInternalTransitions(xAnimTable* table)
{
    Internal(table, "SpringboardCompress01", "SpringboardLaunch01", nullptr, nullptr, true, 1000, 0.0f);
    // Without the end flag, so a jump press cuts the compression short. Left alone, the link above
    // leads to the same state when the clip is over.
    Internal(table, "SpringboardCompress01", "SpringboardLaunch01", anLaunchEarlyCheck, anLaunchEarlyCB, false, 1000,
             0.15f);
    Internal(table, "SpringboardLaunch01", "SpringboardFailed01", nullptr, anFailureCB, true, 1000, 0.0f);
}

void zPlayerTrampoline::AddActionTransitions(xAnimTable* table)
{
    // Ranked above the unconditional link to SpringboardFailed01. At the end of the launch clip a
    // well-timed press leads into flight; a bad one or none fails.
    AddActionTransition(table, "SpringboardLaunch01", "SpringboardFly01", anSuccessCheck, 1001, 0.0f, kEnd, 0);
    AddActionTransition(table, "SpringboardFailed01", "Fall01", nullptr, 1000, 0.0f, kEnd, 0);
}

void zPlayerTrampoline::AddTweaks()
{
    zPlayerSpringboard::AddTweaks();
#ifdef X_DEBUG
    TweakF("Player|Context Objects|Springboard|VEL_FAILED", &VEL_FAILED, 0.0f, 1000.0f);
    TweakF("Player|Context Objects|Springboard|TIME_COMPRESS_SUCCEEDED", &TIME_COMPRESS_SUCCEEDED, 0.0f, 1000.0f);
    TweakF("Player|Context Objects|Springboard|TIME_LAUNCH_SUCCEEDED", &TIME_LAUNCH_SUCCEEDED, 0.0f, 1000.0f);
#endif
}

void zPlayerTrampoline::Begin()
{
    if (zSpringboard* b = PlayerBoard())
    {
        b->Compress();
    }
    // Judged anew on each landing. The first press decides and moves the state away from NO_INPUT,
    // so pressing again cannot improve the result.
    state = NO_INPUT;
}

void zPlayerTrampoline::Move(xScene* sc, f32 dt, xEntFrame* frame)
{
    zCommonPlayer* cp = GetCommonPlayer();
    if (cp == nullptr || frame == nullptr)
    {
        return;
    }
    const u32 flags = UserFlags(player);
    const xAnimSingle* single = FirstSingle(player);
    if ((flags & PLAYERANIM_SPRINGBOARD_LAUNCH) && state == NO_INPUT && player->GetPlayerInput().pressed.jump &&
        single != nullptr)
    {
        const f32 rate = single->CurrentSpeed != 0.0f ? single->CurrentSpeed : 1.0f;
        // Clip time divided by the playback rate gives real seconds. At rate 2 a clip time of 0.4
        // is 0.2 seconds, under 0.25, and the press succeeds.
        state = single->Time / rate < TIME_LAUNCH_SUCCEEDED ? SUCCESS : FAILURE;
    }
    if (flags & 0x4)
    {
        cp->DefaultMove(sc, dt, frame);
        return;
    }
    InterpolateToBoard(PlayerBoard(), dt);
    cp->HandleMovement(sc, dt, frame);
    cp->DoCollision(dt);
}

void zPlayerTrampoline::AngleBeforeEnter(xAnimPlay*, xAnimState* s)
{
    if (const zSpringboard* b = PlayerBoard())
    {
        // The board's angle, cut to a whole number, is the code of the clip variant: 45.7 selects
        // 45. Negative angles are raised to 0 first, because converting a negative float to an
        // unsigned value is undefined.
        PickVariant(s, u32(std::max(0.0f, b->GetAngle())));
    }
}

u32 zPlayerTrampoline::StartCheck(xAnimTransition*, xAnimSingle*)
{
    const zSpringboard* b = PlayerBoard();
    return b != nullptr && b->GetType() == zSpringboard::Trampoline;
}

// Besides answering the link, this check records how good the press was, so asking it has a side
// effect. It returns 1 for a poor press too: the launch still starts early, but will end in
// failure.
u32 zPlayerTrampoline::LaunchEarlyCheck(xAnimTransition*, xAnimSingle* single)
{
    if (!player->GetPlayerInput().pressed.jump)
    {
        return 0;
    }
    if (state == NO_INPUT && single != nullptr)
    {
        const f32 rate = single->CurrentSpeed != 0.0f ? single->CurrentSpeed : 1.0f;
        // Real time left in the compression. For a clip of 0.6 at rate 1, a press at 0.4 leaves
        // 0.2 and succeeds, while one at 0.1 leaves 0.5 and fails.
        const f32 left = (Duration(single->State) - single->Time) / rate;
        state = left < TIME_COMPRESS_SUCCEEDED ? SUCCESS : FAILURE;
    }
    return 1;
}

u32 zPlayerTrampoline::LaunchEarlyCB(xAnimTransition*, xAnimSingle*)
{
    // A board whose compression has ended is launching by itself already.
    if (zSpringboard* b = PlayerBoard(); b != nullptr && b->GetState() == zSpringboard::Compressing)
    {
        b->Launch();
    }
    return 0;
}

u32 zPlayerTrampoline::SuccessCheck(xAnimTransition*, xAnimSingle*)
{
    return state == SUCCESS;
}

// Sends the player off in the board's direction, but only at VEL_FAILED.
u32 zPlayerTrampoline::FailureCB(xAnimTransition*, xAnimSingle*)
{
    zCommonPlayer* cp = GetCommonPlayer();
    if (cp == nullptr)
    {
        return 0;
    }
    if (const zSpringboard* b = PlayerBoard(); b != nullptr && cp->frame != nullptr)
    {
        xVec3 v;
        b->GetLaunchVelocity(v);
        cp->frame->vel = Rescaled(v, VEL_FAILED);
    }
    // The board is used up. After a success the pointer is kept instead, because
    // zPlayerBoardLaunch::Begin still needs it for the full velocity.
    cp->springboard = nullptr;
    return 0;
}

u32 zPlayerTrampoline::anStartCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerTrampoline, &zPlayerTrampoline::StartCheck>(t, s);
}
u32 zPlayerTrampoline::anLaunchEarlyCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zPlayerTrampoline, &zPlayerTrampoline::LaunchEarlyCheck>(t, s);
}
u32 zPlayerTrampoline::anLaunchEarlyCB(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zPlayerTrampoline, &zPlayerTrampoline::LaunchEarlyCB>(t, s);
}
u32 zPlayerTrampoline::anSuccessCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Source<zPlayerTrampoline, &zPlayerTrampoline::SuccessCheck>(t, s);
}
u32 zPlayerTrampoline::anFailureCB(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zPlayerTrampoline, &zPlayerTrampoline::FailureCB>(t, s);
}
void zPlayerTrampoline::anAngleBeforeEnter(xAnimPlay* play, xAnimState* state, void*)
{
    BeforeEnter<zPlayerTrampoline, &zPlayerTrampoline::AngleBeforeEnter>(play, state);
}

// Chargeboard.

void zPlayerChargeboard::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                            u32 userFlags)
{
    AddActionTransition(table, source, "ChargeboardCompress01", anStartCheck, priority, blend, flags, userFlags);
}

void zPlayerChargeboard::AddStates(xAnimTable* table)
{
    NewOnce(this, table, "ChargeboardCompress01", AnimState_EndTransition, 0, anAngleBeforeEnter);
    NewOnce(this, table, "ChargeboardCompressed01", AnimState_EndLoop, 0, anAngleBeforeEnter);
    NewOnce(this, table, "ChargeboardLaunch01", AnimState_EndTransition, 0, anAngleBeforeEnter);
}

void zPlayerChargeboard::AddInternalTransitions(xAnimTable* table)
{
    Internal(table, "ChargeboardCompress01", "ChargeboardCompressed01", nullptr, nullptr, true, 1000, 0.0f);
    // The pattern covers both the compression and the compressed hold, so letting go of the button
    // launches from either.
    Internal(table, "ChargeboardCompress*", "ChargeboardLaunch01", anLaunchCheck, anLaunchCB, false, 1000, 0.15f);
}

void zPlayerChargeboard::AddActionTransitions(xAnimTable* table)
{
    AddActionTransition(table, "ChargeboardLaunch01", "SpringboardFly01", nullptr, 1001, 0.0f, kEnd, 0);
}

void zPlayerChargeboard::Begin()
{
    // Full charge is the starting value; LaunchCB lowers it only if the button is released before
    // the compression is finished.
    scale = 1.0f;
    if (springboard != nullptr)
    {
        springboard->Compress();
    }
}

void zPlayerChargeboard::Move(xScene* sc, f32 dt, xEntFrame* frame)
{
    zCommonPlayer* cp = GetCommonPlayer();
    if (cp == nullptr || frame == nullptr)
    {
        return;
    }
    InterpolateToBoard(springboard, dt);
    cp->HandleMovement(sc, dt, frame);
    cp->DoCollision(dt);
}

// Sets the launch velocity from the charge and hands the board on. It has to run before the next
// action's Begin, which keeps this velocity for a chargeboard and then clears the pointer.
void zPlayerChargeboard::End()
{
    zCommonPlayer* cp = GetCommonPlayer();
    if (cp == nullptr || springboard == nullptr || cp->frame == nullptr)
    {
        return;
    }
    xVec3 v;
    springboard->GetLaunchVelocity(v);
    const f32 full = std::sqrt(v.dot(v));
    // Blends between the failed and the full speed. If the board's full speed is 35, a charge of
    // 0.5 gives 15 + 0.5 * 20 = 25, no charge gives 15 and a full one 35.
    cp->frame->vel = Rescaled(v, VEL_FAILED + scale * (full - VEL_FAILED));
    cp->springboard = springboard;
}

void zPlayerChargeboard::AngleBeforeEnter(xAnimPlay*, xAnimState* s)
{
    if (springboard != nullptr)
    {
        PickVariant(s, u32(std::max(0.0f, springboard->GetAngle())));
    }
}

// Needs a jump press while standing on a chargeboard. It also stores the board, which the clip
// choice, Begin, Move and End all rely on, so the action must not be entered without this check.
u32 zPlayerChargeboard::StartCheck(xAnimTransition*, xAnimSingle*)
{
    if (!player->GetPlayerInput().pressed.jump)
    {
        return 0;
    }
    zSpringboard* b = zSpringboard::From(player->floor_entity);
    if (b == nullptr || b->GetType() != zSpringboard::Chargeboard)
    {
        return 0;
    }
    springboard = b;
    return 1;
}

u32 zPlayerChargeboard::LaunchCheck(xAnimTransition*, xAnimSingle*)
{
    // Reads whether the button is still held, not whether it was pressed, so the launch comes when
    // it is let go.
    return !player->GetPlayerInput().on.jump;
}

u32 zPlayerChargeboard::LaunchCB(xAnimTransition*, xAnimSingle*)
{
    if (springboard == nullptr)
    {
        return 0;
    }
    // Released before the board is fully down: the charge is as far as the
    // board's compression has come.
    if (springboard->GetState() == zSpringboard::Compressing)
    {
        scale = CompressionDone(springboard);
    }
    springboard->Launch();
    return 0;
}

u32 zPlayerChargeboard::anStartCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerChargeboard, &zPlayerChargeboard::StartCheck>(t, s);
}
u32 zPlayerChargeboard::anLaunchCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zPlayerChargeboard, &zPlayerChargeboard::LaunchCheck>(t, s);
}
u32 zPlayerChargeboard::anLaunchCB(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zPlayerChargeboard, &zPlayerChargeboard::LaunchCB>(t, s);
}
void zPlayerChargeboard::anAngleBeforeEnter(xAnimPlay* play, xAnimState* state, void*)
{
    BeforeEnter<zPlayerChargeboard, &zPlayerChargeboard::AngleBeforeEnter>(play, state);
}

// Board launch.

void zPlayerBoardLaunch::AddStandardTransitionsFrom(xAnimTable* table, const char* source)
{
    AddTransitionsFrom(table, source, 1010, 0.15f, 0, 0);
}

void zPlayerBoardLaunch::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                            u32 userFlags)
{
    AddActionTransition(table, source, "SpringboardFly01", anStartBounceCheck, priority, blend, flags, userFlags);
    // One priority step higher because its check includes the bounce check. At equal or lower rank
    // the flying state could take launches that are already close to their peak.
    AddActionTransition(table, source, "SpringboardApex01", anStartApexCheck, u16(priority + 1), blend, flags,
                        userFlags);
    // The entries to the trampoline and the chargeboard are registered along with this one, so a
    // source state needs only this call to react to every kind of board.
    manager->AddTransitionsTo(ePlayerAction_Trampoline, table, source, priority, blend, flags, userFlags);
    manager->AddTransitionsTo(ePlayerAction_Chargeboard, table, source, priority, blend, flags, userFlags);
}

void zPlayerBoardLaunch::AddStates(xAnimTable* table)
{
    NewOnce(this, table, "SpringboardFly01", AnimState_EndLoop, 4);
    NewOnce(this, table, "SpringboardApex01", AnimState_EndTransition, 4);
    NewOnce(this, table, "SpringboardFall01", AnimState_EndLoop, 4);
}

void zPlayerBoardLaunch::AddInternalTransitions(xAnimTable* table)
{
    Internal(table, "SpringboardFly01", "SpringboardApex01", anApexCheck, nullptr, false, 1000, 0.15f);
    Internal(table, "SpringboardApex01", "SpringboardFall01", nullptr, nullptr, true, 1000, 0.0f);
}

void zPlayerBoardLaunch::AddActionTransitions(xAnimTable* table)
{
    StandardTo(manager, table, GetTransitionString(),
               {ePlayerAction_Ledge, ePlayerAction_Hit, ePlayerAction_Launch, ePlayerAction_Tightrope,
                ePlayerAction_PoleSwing, ePlayerAction_FallToDeath, ePlayerAction_Land, ePlayerAction_BoardLaunch,
                ePlayerAction_DoubleJump});
}

// Takes the launch velocity from whatever threw the player, a board first and otherwise an NPC,
// and clears that pointer so that the same bounce cannot start the action again.
void zPlayerBoardLaunch::Begin()
{
    faceVel = 0;
    zCommonPlayer* cp = GetCommonPlayer();
    if (cp == nullptr || cp->frame == nullptr)
    {
        return;
    }
    xEntFrame* f = cp->frame;
    auto horizontal = [](const xVec3& v) { return std::fabs(v.x) > 0.00001f || std::fabs(v.z) > 0.00001f; };
    if (auto* b = static_cast<zSpringboard*>(cp->springboard))
    {
        // A chargeboard's velocity has just been set by zPlayerChargeboard::End according to the
        // charge; reading the board's value here would overwrite it with the full speed.
        if (b->GetType() != zSpringboard::Chargeboard)
        {
            b->GetLaunchVelocity(f->vel);
        }
        if (b->GetType() == zSpringboard::BouncePad)
        {
            // Only a launch with some sideways motion has a direction to face; one straight up
            // leaves the player's heading as it is.
            faceVel = horizontal(f->vel) ? 1 : 0;
            // A bounce pad has no compression action before this one, so its own launch is started
            // here.
            b->Launch();
        }
        cp->springboard = nullptr;
    }
    else if (cp->interactingNPC != nullptr)
    {
        auto* npc = static_cast<xEnt*>(cp->interactingNPC);
        zINPC::SpringboardLaunchVelocity(npc, f->vel);
        faceVel = horizontal(f->vel) ? 1 : 0;
        zINPC::SpringboardLaunch(npc);
        cp->interactingNPC = nullptr;
    }
}

void zPlayerBoardLaunch::Move(xScene* sc, f32 dt, xEntFrame* frame)
{
    zCommonPlayer* cp = GetCommonPlayer();
    if (cp == nullptr || frame == nullptr)
    {
        return;
    }
    // While the player is still turning into the direction of flight he cannot steer; control
    // returns on the step after the turn is complete.
    if (faceVel)
    {
        if (zPlayerSpringboard::TurnToFace(frame, frame->vel, dt))
        {
            faceVel = 0;
        }
    }
    else
    {
        cp->HandleControl(dt);
    }
    cp->HandleMovement(sc, dt, frame);
    cp->DoCollision(dt);
}

// True if the upward speed will be used up by the middle of the destination clip, so that the
// clip's halfway point falls at or after the peak. A playback speed of 0 is treated as 1.
bool zPlayerBoardLaunch::PeaksWithin(f32 vy, const xAnimState* dest) const
{
    const f32 rate = dest != nullptr && dest->Speed != 0.0f ? dest->Speed : 1.0f;
    const f32 t = 0.5f * Duration(dest) / rate;
    // With gravity -30 and a clip of 0.6 at speed 1, t is 0.3 and the answer is yes for upward
    // speeds up to 9.
    return vy + SceneGravity(player) * t <= 0.0f;
}

// Answers for bounce pads and springboard NPCs only. Trampolines and chargeboards enter through
// their own actions.
u32 zPlayerBoardLaunch::StartBounceCheck(xAnimTransition*, xAnimSingle*)
{
    const zCommonPlayer* cp = GetCommonPlayer();
    if (cp == nullptr)
    {
        return 0;
    }
    const auto* b = static_cast<const zSpringboard*>(cp->springboard);
    if (b != nullptr && b->GetType() == zSpringboard::BouncePad)
    {
        return 1;
    }
    return cp->interactingNPC != nullptr && zINPC::IsSpringboardNPC(static_cast<const xEnt*>(cp->interactingNPC));
}

// Lets a weak launch skip the flying state and begin at the apex clip. The velocity is asked of
// the board or NPC because Begin has not yet given it to the player.
u32 zPlayerBoardLaunch::StartApexCheck(xAnimTransition* tran, xAnimSingle* single)
{
    if (!StartBounceCheck(tran, single))
    {
        return 0;
    }
    // Needs no null test: StartBounceCheck has already returned 0 for a player that is not a
    // common one.
    const zCommonPlayer* cp = GetCommonPlayer();
    xVec3 v{};
    if (const auto* b = static_cast<const zSpringboard*>(cp->springboard))
    {
        b->GetLaunchVelocity(v);
    }
    else
    {
        zINPC::SpringboardLaunchVelocity(static_cast<const xEnt*>(cp->interactingNPC), v);
    }
    return PeaksWithin(v.y, tran != nullptr ? tran->Dest : nullptr);
}

u32 zPlayerBoardLaunch::ApexCheck(xAnimTransition* tran, xAnimSingle*)
{
    // Uses the player's real upward speed, so anything that changed the flight after the launch is
    // taken into account.
    return player->frame != nullptr && PeaksWithin(player->frame->vel.y, tran != nullptr ? tran->Dest : nullptr);
}

u32 zPlayerBoardLaunch::anStartBounceCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerBoardLaunch, &zPlayerBoardLaunch::StartBounceCheck>(t, s);
}
u32 zPlayerBoardLaunch::anStartApexCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerBoardLaunch, &zPlayerBoardLaunch::StartApexCheck>(t, s);
}
u32 zPlayerBoardLaunch::anApexCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zPlayerBoardLaunch, &zPlayerBoardLaunch::ApexCheck>(t, s);
}

// ---- action launch ------------------------------------------------------------------------------

zLaunch* zPlayerActionLaunch::Launch() const
{
    const zCommonPlayer* cp = GetCommonPlayer();
    zInteraction* in = cp != nullptr ? cp->currAction : nullptr;
    return in != nullptr && in->GetType() == eInteractionTypeLaunch ? static_cast<zLaunch*>(in) : nullptr;
}

void zPlayerActionLaunch::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                             u32 userFlags)
{
    AddActionTransition(table, source, "ActionLaunchIntro01", anStartCheck, priority, blend, flags, userFlags);
}

void zPlayerActionLaunch::AddStates(xAnimTable* table)
{
    NewOnce(this, table, "ActionLaunchIntro01", AnimState_EndTransition, 0, anLaunchBeforeEnter);
    NewOnce(this, table, "ActionLaunchGrab01", AnimState_EndTransition, 0, anLaunchBeforeEnter);
    NewOnce(this, table, "ActionLaunchIdle01", AnimState_EndLoop, 0, anLaunchBeforeEnter);
    NewOnce(this, table, "ActionLaunchFling01", AnimState_EndTransition, 0, anLaunchBeforeEnter);
    // From here on the states carry the flying flag, which lets Move follow the launch's height
    // too. They also have no before-enter callback, so their clips do not depend on the launch
    // type.
    NewOnce(this, table, "ActionLaunchLift01", AnimState_EndLoop, PLAYERANIM_LAUNCH_FLYING);
    NewOnce(this, table, "ActionLaunchApex01", AnimState_EndTransition, PLAYERANIM_LAUNCH_FLYING);
    NewOnce(this, table, "ActionLaunchFall01", AnimState_EndLoop, PLAYERANIM_LAUNCH_FLYING);
    NewOnce(this, table, "ActionLaunchLand01", AnimState_EndTransition, PLAYERANIM_LAUNCH_FLYING);
}

void zPlayerActionLaunch::AddInternalTransitions(xAnimTable* table)
{
    Internal(table, "ActionLaunchIntro01", "ActionLaunchGrab01", nullptr, anGrabCB, true, 1000, 0.0f);
    Internal(table, "ActionLaunchGrab01", "ActionLaunchIdle01", nullptr, nullptr, true, 1000, 0.0f);
    Internal(table, "ActionLaunchIdle01", "ActionLaunchFling01", anFlingCheck, nullptr, false, 1000, 0.15f);
    Internal(table, "ActionLaunchFling01", "ActionLaunchLift01", nullptr, anLiftCB, true, 1000, 0.0f);
    Internal(table, "ActionLaunchLift01", "ActionLaunchApex01", anApexCheck, nullptr, false, 1000, 0.1f);
    Internal(table, "ActionLaunchLift01 ActionLaunchApex01", "ActionLaunchFall01", nullptr, nullptr, true, 1000, 0.0f);
    Internal(table, "ActionLaunchLift01 ActionLaunchApex01 ActionLaunchFall01", "ActionLaunchLand01", anLandCheck,
             anLandCB, false, 1000, 0.1f);
}

void zPlayerActionLaunch::AddActionTransitions(xAnimTable* table)
{
    // Quitting on the ground leads to idle and quitting in the air to the normal fall. The normal
    // links out of the landing rank lower, at 900, so a released launch is noticed first.
    AddActionTransition(table, "ActionLaunchGrab01 ActionLaunchIdle01 ActionLaunchLand01", "Idle01", anQuitCheck, 1000,
                        0.15f, 0, 0);
    AddActionTransition(table, "ActionLaunchFling01 ActionLaunchLift01 ActionLaunchApex01 ActionLaunchFall01", "Fall01",
                        anQuitCheck, 1000, 0.15f, 0, 0);
    zCommonPlayerActionsNormalTransitions(manager, table, "ActionLaunchLand01", 900, 0.15f, 0, 0);
}

// The launch object leads and the player follows: each step closes the whole distance to the pose
// in playerMat.
void zPlayerActionLaunch::Move(xScene* sc, f32 dt, xEntFrame* frame)
{
    zCommonPlayer* cp = GetCommonPlayer();
    if (cp == nullptr || frame == nullptr)
    {
        return;
    }
    const zLaunch* l = Launch();
    if (l == nullptr)
    {
        // The interaction is gone: the usual move until QuitCheck takes
        // the player out.
        cp->DefaultMove(sc, dt, frame);
        return;
    }
    xVec3 d;
    d.Sub(l->playerMat.pos, frame->mat.pos);
    if (!(UserFlags(player) & PLAYERANIM_LAUNCH_FLYING))
    {
        // Before the flight only the horizontal place is taken over; the height stays with the
        // normal movement and the floor.
        d.y = 0.0f;
    }
    frame->dpos = d;
    frame->mode |= k_FRAME_MODE_DPOS;
    // The orientation is copied at once and not turned step by step, so body and launch cannot
    // drift apart.
    frame->mat.right = l->playerMat.right;
    frame->mat.up = l->playerMat.up;
    frame->mat.at = l->playerMat.at;
    cp->HandleMovement(sc, dt, frame);
    cp->DoCollision(dt);
}

// Closes the launch from the player's side. One already released gets a failure event, any other
// is released now. The base class comes last, after Launch() has been used.
void zPlayerActionLaunch::End()
{
    if (zLaunch* l = Launch())
    {
        if (l->GetState() == eLaunchStateReleased)
        {
            zEntEvent(l, eEventFailure);
        }
        else
        {
            l->Release();
        }
    }
    if (zCamPlayer* cam = zCamGetDefault())
    {
        // Undoes the track_target made in GrabCB, and so runs even if the launch itself is already
        // gone.
        cam->track_ground();
    }
    zPlayerInteraction::End();
}

// Selects the clip that belongs to the launch type. Unlike PickVariant it reports a missing
// launch, variant list or clip as a failure; the state then keeps the clip it had.
void zPlayerActionLaunch::LaunchBeforeEnter(xAnimPlay*, xAnimState* state)
{
    const zLaunch* l = Launch();
    if (l == nullptr)
    {
        xFAIL("Entering interaction with NULL currAction");
        return;
    }
    if (state == nullptr || state->MultiFile == nullptr || state->MultiFile->Count == 0)
    {
        xFAIL("state->MultiFile != 0L && state->MultiFile->Count > 0");
        return;
    }
    const u32 code = l->GetAsset() != nullptr ? l->GetAsset()->launchType : 0;
    xASSERTMSG(code != 0, "animCode != 0");
    for (u32 i = 0; i < state->MultiFile->Count; i++)
    {
        if (state->MultiFile->Files[i].ID == code && state->MultiFile->Files[i].File != nullptr)
        {
            state->Data = state->MultiFile->Files[i].File;
            return;
        }
    }
    xFAIL("Launch animation is not present");
}

// This check and the ones after it read the launch's own state, so the animation follows the
// launch object and keeps no progress of its own.
u32 zPlayerActionLaunch::StartCheck(xAnimTransition*, xAnimSingle*)
{
    const zLaunch* l = Launch();
    return l != nullptr && l->GetState() == eLaunchStateIntro;
}
u32 zPlayerActionLaunch::FlingCheck(xAnimTransition*, xAnimSingle*)
{
    const zLaunch* l = Launch();
    return l != nullptr && l->GetState() == eLaunchStateFlingBegin;
}
u32 zPlayerActionLaunch::ApexCheck(xAnimTransition*, xAnimSingle*)
{
    const zLaunch* l = Launch();
    return l != nullptr && l->GetState() == eLaunchStateFlungFall;
}
u32 zPlayerActionLaunch::LandCheck(xAnimTransition*, xAnimSingle*)
{
    const zLaunch* l = Launch();
    return l != nullptr && l->GetState() == eLaunchStateFlungLand;
}
u32 zPlayerActionLaunch::QuitCheck(xAnimTransition*, xAnimSingle*)
{
    const zLaunch* l = Launch();
    // A missing launch counts as finished; otherwise the player would be stuck in the action once
    // the interaction disappears.
    return l == nullptr || l->GetState() == eLaunchStateReleased;
}
u32 zPlayerActionLaunch::GrabCB(xAnimTransition*, xAnimSingle*)
{
    if (zLaunch* l = Launch())
    {
        // Here the animation leads for once: the intro clip has ended, and the launch is told to
        // go on to its windup. LiftCB does the same when the fling clip is over.
        l->WindupGrab();
    }
    if (zCamPlayer* cam = zCamGetDefault())
    {
        cam->track_target();
    }
    return 0;
}
u32 zPlayerActionLaunch::LiftCB(xAnimTransition*, xAnimSingle*)
{
    if (zLaunch* l = Launch())
    {
        l->GotoLiftState();
    }
    return 0;
}
u32 zPlayerActionLaunch::LandCB(xAnimTransition*, xAnimSingle*)
{
    if (zCommonPlayer* cp = GetCommonPlayer())
    {
        cp->EmitDust();
    }
    return 0;
}

u32 zPlayerActionLaunch::anStartCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerActionLaunch, &zPlayerActionLaunch::StartCheck>(t, s);
}
u32 zPlayerActionLaunch::anQuitCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Source<zPlayerActionLaunch, &zPlayerActionLaunch::QuitCheck>(t, s);
}
#define LAUNCH_ADAPTER(fn)                                                                                             \
    u32 zPlayerActionLaunch::an##fn(xAnimTransition* t, xAnimSingle* s, void*)                                         \
    {                                                                                                                  \
        return Asserting<zPlayerActionLaunch, &zPlayerActionLaunch::fn>(t, s);                                         \
    }
LAUNCH_ADAPTER(FlingCheck)
LAUNCH_ADAPTER(ApexCheck)
LAUNCH_ADAPTER(LandCheck)
LAUNCH_ADAPTER(GrabCB)
LAUNCH_ADAPTER(LiftCB)
LAUNCH_ADAPTER(LandCB)
#undef LAUNCH_ADAPTER
void zPlayerActionLaunch::anLaunchBeforeEnter(xAnimPlay* play, xAnimState* state, void*)
{
    BeforeEnter<zPlayerActionLaunch, &zPlayerActionLaunch::LaunchBeforeEnter>(play, state);
}

// ---- lookout point -------------------------------------------------------------------------------

void zPlayerActionUseLookoutPoint::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend,
                                                      u32 flags, u32 userFlags)
{
    AddActionTransition(table, source, "UseLookoutPoint01", anStartCheck, priority, blend, flags, userFlags);
}

void zPlayerActionUseLookoutPoint::AddStates(xAnimTable* table)
{
    NewOnce(this, table, "UseLookoutPoint01", AnimState_EndLoop, 0);
}

void zPlayerActionUseLookoutPoint::AddActionTransitions(xAnimTable* table)
{
    AddActionTransition(table, "UseLookoutPoint01", "Idle01", anQuitCheck, 1000, 0.15f, 0, 0);
}

// Neither movement nor collision runs here, so the player stands still while the lookout point
// receives the input.
void zPlayerActionUseLookoutPoint::Move(xScene*, f32 dt, xEntFrame*)
{
    inStateTimer += dt;
    zCommonPlayer* cp = GetCommonPlayer();
    // The first second ignores all buttons, so one still held from starting the interaction cannot
    // end it again at once.
    if (inStateTimer < 1.0f || cp == nullptr || cp->currAction == nullptr)
    {
        return;
    }
    zInteraction* in = cp->currAction;
    zPad* pad = player->GetPad();
    if (pad != nullptr && pad->On(k_LOOKOUT_QUIT_BUTTON))
    {
        // Only asks the interaction to stop. The state is left later, when QuitCheck finds
        // currAction empty, as StopInteraction leaves it.
        in->Stop();
    }
    else if (in->GetType() == eInteractionTypeLookoutPoint)
    {
        static_cast<zHeistLookoutPoint*>(in)->HandleInput(pad, dt);
    }
}

void zPlayerActionUseLookoutPoint::Render()
{
    const zCommonPlayer* cp = GetCommonPlayer();
    // The type is tested before the cast, since currAction may hold any kind of interaction.
    if (cp != nullptr && cp->currAction != nullptr && cp->currAction->GetType() == eInteractionTypeLookoutPoint)
    {
        static_cast<zHeistLookoutPoint*>(cp->currAction)->RenderOverlays();
    }
}

u32 zPlayerActionUseLookoutPoint::StartCheck(xAnimTransition*, xAnimSingle*)
{
    // Reset on each query, whatever the answer, so the timer stands at 0 when the action is
    // entered and Move counts from there.
    inStateTimer = 0.0f;
    const zCommonPlayer* cp = GetCommonPlayer();
    return cp != nullptr && cp->currAction != nullptr && cp->currAction->GetType() == eInteractionTypeLookoutPoint;
}
u32 zPlayerActionUseLookoutPoint::QuitCheck(xAnimTransition*, xAnimSingle*)
{
    const zCommonPlayer* cp = GetCommonPlayer();
    // The action lasts exactly as long as the player has a current interaction; a missing common
    // player also ends it.
    return cp == nullptr || cp->currAction == nullptr;
}
u32 zPlayerActionUseLookoutPoint::anStartCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerActionUseLookoutPoint, &zPlayerActionUseLookoutPoint::StartCheck>(t, s);
}
u32 zPlayerActionUseLookoutPoint::anQuitCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Source<zPlayerActionUseLookoutPoint, &zPlayerActionUseLookoutPoint::QuitCheck>(t, s);
}
