/*
 * Drives a player along and over level walls with two actions, a run along a vertical wall and a
 * climb on a climbable one, plus a jump for each. While another action is current, NotifyCollision
 * judges a wall contact and stores a request (mountState or mount) that the start checks on the
 * animation transitions read. Once the action is current, its Move steers the frame and its fall
 * or climbUp flag lets an internal transition change the state. Each jump sets its launch velocity
 * in Begin from the JUMP_VEL of the action it leaves.
 */
#include "zPlayerWallActions.h"
#include "zCommonPlayerActionsLocal.h"

#include "xCam.h"
#include "xCollide.h"
#include "xCollideRay.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xMat.h"
#include "xMath.h"
#include "xQuickCull.h"
#include "xScene.h"
#include "xSceneRay.h"
#include "xSpringyVec3.h"
#include "xSweptSphereScene.h"
#include "zCamPlayer.h"
#include "zCamera.h"
#include "zCommonPlayer.h"
#include "zContextObject.h"
#include "zPlayer.h"
#include "zSurface.h"

#include <cmath>

using namespace zCommonPlayerActionsLocal;

namespace
{
// Serves both as the tolerance for a vector component that should be zero and as the smallest
// usable normal length in xPlaneBestFit.
constexpr f32 kEps = 0.00001f;
constexpr u32 k_RAY_FLAGS = 0x800;

// Gives 0 when no animation or state is playing, so flag tests fail instead of dereferencing null.
// The bits are the ones AddStates gave the state, and their meaning depends on the action: 0x4000
// is both k_WALLRUN_LEFT and k_WALLCLIMB_GRAB, so a test means something just while that action's
// own states can be current.
u32 UserFlags(zPlayer* p)
{
    const xAnimSingle* s = FirstSingle(p);
    return s != nullptr && s->State != nullptr ? s->State->UserFlags : 0;
}

const xAnimState* CurrentState(zPlayer* p)
{
    const xAnimSingle* s = FirstSingle(p);
    return s != nullptr ? s->State : nullptr;
}

void NewOnce(zPlayerAction* a, xAnimTable* table, const char* name, u32 userFlags)
{
    a->NewState(table, name, AnimState_EndTransition, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
                nullptr, nullptr);
}

void NewLoop(zPlayerAction* a, xAnimTable* table, const char* name, u32 userFlags)
{
    a->NewState(table, name, AnimState_EndLoop, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr,
                nullptr);
}

// The internal transitions use one of two triggers: a condition callback with end false, or a null
// callback with end true, which passes kEnd so that the finished clip moves on by itself.
void Internal(xAnimTable* table, const char* from, const char* to, xAnimTransitionConditionalCallback cond, bool end,
              u16 priority, f32 blend)
{
    xAnimTableNewTransition(table, from, to, cond, nullptr, end ? kEnd : 0, 0, 0.0f, 0.0f, priority, 0, blend, nullptr);
}

xVec3 Cross(const xVec3& a, const xVec3& b)
{
    xVec3 c;
    c.cross(a, b);
    return c;
}

// A point of the player's frame: `local` along its right, up and forward
// axes from its position.
xVec3 FramePoint(const xMat4x3& m, const xVec3& local)
{
    xVec3 p = m.pos;
    p.AddScale(m.right, local.x);
    p.AddScale(m.up, local.y);
    p.AddScale(m.at, local.z);
    return p;
}

#ifdef X_DEBUG
// Exists in X_DEBUG builds alone, so its callers sit behind the same guard. It registers the
// address of the value, which therefore has to outlive the tweak; the statics passed here do.
void TweakF(const char* name, f32* v, f32 lo, f32 hi)
{
    xDebugAddTweak(name, v, lo, hi, nullptr, nullptr, 0);
}
// A vector's components as three tweaks; the names stay (literals).
#define TWEAK_VEC3(name, v)                                                                                            \
    do                                                                                                                 \
    {                                                                                                                  \
        TweakF(name ".x", &(v).x, -1000.0f, 1000.0f);                                                                  \
        TweakF(name ".y", &(v).y, -1000.0f, 1000.0f);                                                                  \
        TweakF(name ".z", &(v).z, -1000.0f, 1000.0f);                                                                  \
    } while (0)
#endif

// Without X_DEBUG the body merely consumes its arguments, so callers can draw their rays with no
// guard of their own.
void DrawArrow(const xVec3& from, const xVec3& dir, f32 len, u8 r, u8 g, u8 b)
{
#ifdef X_DEBUG
    xVec3 to = from;
    to.AddScale(dir, len);
    xDrawSetColor(r, g, b, 255);
    xDrawLine(&from, &to);
#else
    (void)from;
    (void)dir;
    (void)len;
    (void)r;
    (void)g;
    (void)b;
#endif
}
} // namespace

// ---- wall run ---------------------------------------------------------------------------------

f32 zPlayerActionWallRun::WALL_HIT_COS_ANGLE = 0.7071068f;
f32 zPlayerActionWallRun::WALL_DIST = 1.0f;
// Speeds away from the wall, up and forward. One positive x serves both sides because the jump's
// Begin flips the right axis for a wall on the left.
xVec3 zPlayerActionWallRun::JUMP_VEL = {10.0f, 10.0f, 2.0f};

void zPlayerActionWallRun::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                              u32 userFlags)
{
    // Both start transitions leave the same source state. mountState holds a single value, so at
    // most one of the two checks can pass.
    AddActionTransition(table, source, "WallRunningLeft01", anStartLeftCheck, priority, blend, flags, userFlags);
    AddActionTransition(table, source, "WallRunningRight01", anStartRightCheck, priority, blend, flags, userFlags);
}

void zPlayerActionWallRun::AddStates(xAnimTable* table)
{
    NewOnce(this, table, "WallRunningLeft01", k_WALLRUN_LEFT);
    NewOnce(this, table, "WallRunningRight01", k_WALLRUN_RIGHT);
    // The fall states carry neither side bit. Move takes that as the sign that the run is over: it
    // hands control back through HandleControl and stops probing for the wall.
    NewOnce(this, table, "WallRunningLeftFall01", 0x4);
    NewOnce(this, table, "WallRunningRightFall01", 0x4);
}

void zPlayerActionWallRun::AddInternalTransitions(xAnimTable* table)
{
    Internal(table, "WallRunningLeft01", "WallRunningLeftFall01", anFallCheck, false, 1000, 0.15f);
    Internal(table, "WallRunningRight01", "WallRunningRightFall01", anFallCheck, false, 1000, 0.15f);
}

void zPlayerActionWallRun::AddActionTransitions(xAnimTable* table)
{
    StandardTo(manager, table, "WallRunning*Fall#", {ePlayerAction_Land});
    StandardTo(manager, table, "WallRunningLeft01 WallRunningRight01", {ePlayerAction_WallRunJump});
    AddActionTransition(table, "WallRunning*", "Land02", anLandCheck, 1001, 0.15f, 0, 0);
    AddActionTransition(table, "WallRunning*", "Fall02", nullptr, 1000, 0.15f, kEnd, 0);
}

void zPlayerActionWallRun::Reset()
{
    mountState = 0;
}

void zPlayerActionWallRun::Begin()
{
    // Consumes the request that started the run. fall and facingCorrectDir are cleared too, since
    // values left from an earlier run would end this one at once or skip the turn along the wall.
    mountState = 0;
    fall = 0;
    facingCorrectDir = 0;
    if (zCommonPlayer* cp = GetCommonPlayer())
    {
        cp->DisableGravity(true);
    }
}

void zPlayerActionWallRun::End()
{
    if (zCommonPlayer* cp = GetCommonPlayer())
    {
        cp->DisableGravity(false);
    }
}

// Turns a contact made during another action into a start request. It needs the context button
// held and a hit with no entity behind it, then stores the side in mountState and the heading in
// targetAngle. The request stays until Reset or Begin clears it.
void zPlayerActionWallRun::NotifyCollision(const xVec3& dir, const SphereCollisionResults& results)
{
    if (manager == nullptr || manager->GetCurrentAction() == this || player == nullptr)
    {
        return;
    }
    if (!player->GetPlayerInput().on.contextMove || results.optr != nullptr)
    {
        return;
    }
    const xAnimState* state = CurrentState(player);
    // The start checks record the state they were evaluated from. Requiring that same state here
    // limits requests to states that have a wall run transition and have already tested it.
    if (state == nullptr || state->ID != transitionFromID)
    {
        return;
    }
    if (std::fabs(dir.x) <= kEps && std::fabs(dir.z) <= kEps)
    {
        return;
    }
    xVec3 h = dir;
    // A sloped direction is flattened and renormalised so that k below is a cosine. A direction
    // that is already flat is used as it comes, so it must have unit length.
    if (std::fabs(h.y) > kEps)
    {
        h.y = 0.0f;
        h.normalize();
    }
    const xVec3& n = results.normal;
    // Accepts vertical walls alone: a normal with any real tilt up or down is refused.
    if (std::fabs(n.y) > kEps)
    {
        return;
    }
    const f32 k = n.dot(h);
    // k is 0 when moving parallel to the wall and -1 when moving straight into it. With the limit
    // at 0.7071 the path may meet the wall at up to about 45 degrees: 30 degrees gives -0.5 and
    // passes, 60 gives -0.87 and fails. A positive k means moving away.
    if (k < -WALL_HIT_COS_ANGLE || k > 0.0f)
    {
        return;
    }
    xVec3 t = h;
    // Removes the part of the motion that goes into the wall, leaving the part along it.
    t.AddScale(n, -k);
    // The horizontal direction along the wall. For n = (1, 0, 0) it is (0, 0, 1), a yaw of 0.
    // Motion towards +z then selects state 2 and keeps that yaw, while motion towards -z selects
    // state 1 and turns the yaw by half a circle.
    const xVec3 s = Cross(n, xVec3{0.0f, 1.0f, 0.0f});
    targetAngle = std::atan2(s.x, s.z);
    if (s.dot(t) > 0.0f)
    {
        mountState = 2;
    }
    else
    {
        mountState = 1;
        targetAngle -= xPI;
    }
}

void zPlayerActionWallRun::CollisionResponse(const xVec3& dir, const SphereCollisionResults& results, xVec3& response)
{
    // Contacts are expected while the player is still turning along the wall, so they end the run
    // just after the turn is complete.
    if (facingCorrectDir)
    {
        fall = 1;
    }
    zPlayerAction::CollisionResponse(dir, results, response);
}

void zPlayerActionWallRun::Move(xScene* sc, f32 dt, xEntFrame* frame)
{
    zCommonPlayer* cp = GetCommonPlayer();
    if (cp == nullptr || frame == nullptr)
    {
        return;
    }
    const u32 f = UserFlags(player);
    // The side probe waits for the frame after the turn completes, because until then the right
    // axis need not point at the wall.
    const bool wasAligned = facingCorrectDir != 0;
    bool aligned = wasAligned;
    if (!facingCorrectDir)
    {
        aligned = zContextObject::MatchOrientation(*frame, targetAngle, dt);
    }
    const bool running = (f & (k_WALLRUN_LEFT | k_WALLRUN_RIGHT)) != 0;
    if (!running)
    {
        cp->HandleControl(dt);
    }
    cp->HandleMovement(sc, dt, frame);
    cp->DoCollision(dt);
    if (wasAligned && running)
    {
        // The matrix's right axis points towards a wall on the left, so it is negated for one on
        // the right. The jump's Begin relies on the same convention.
        xVec3 side = frame->mat.right;
        if (f & k_WALLRUN_RIGHT)
        {
            side.Negate();
        }
        const f32 r = player->bound.sph.r;
        xRay3 ray{};
        ray.origin = frame->mat.pos;
        ray.origin.y += r;
        // Starts the ray inside the bounding sphere so that a wall touching the player is not
        // behind its origin. With a radius of 0.6 and WALL_DIST 1.0 it runs from 0.1 to 1.1 out
        // from the player's axis, at one radius above the position.
        ray.origin.AddScale(side, r - 0.5f * WALL_DIST);
        ray.dir = side;
        ray.min_t = 0.0f;
        ray.max_t = WALL_DIST;
        ray.flags = k_RAY_FLAGS;
        xCollis coll{};
        if (sc != nullptr)
        {
            xRayHitsSceneFlags(sc, &ray, &coll, 0x10, 0x46);
        }
        // No wall beside the player ends the run. coll starts zeroed, so a null scene counts as a
        // miss as well.
        if ((coll.flags & k_HIT_IT) == 0)
        {
            fall = 1;
        }
        DrawArrow(ray.origin, side, WALL_DIST, 255, 0, 0);
    }
    // Stored last, so a collision response raised while this frame moves still sees the earlier
    // value and does not end the run on the frame the turn completes.
    facingCorrectDir = aligned ? 1 : 0;
}

u32 zPlayerActionWallRun::StartLeftCheck(xAnimTransition*, xAnimSingle* single)
{
    // Recorded whether or not the check passes: NotifyCollision compares it with the current state
    // before it accepts a wall.
    transitionFromID = single != nullptr && single->State != nullptr ? single->State->ID : 0;
    return mountState == 1;
}
u32 zPlayerActionWallRun::StartRightCheck(xAnimTransition*, xAnimSingle* single)
{
    transitionFromID = single != nullptr && single->State != nullptr ? single->State->ID : 0;
    return mountState == 2;
}
u32 zPlayerActionWallRun::FallCheck(xAnimTransition*, xAnimSingle*)
{
    return fall != 0;
}
u32 zPlayerActionWallRun::anStartLeftCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerActionWallRun, &zPlayerActionWallRun::StartLeftCheck>(t, s);
}
u32 zPlayerActionWallRun::anStartRightCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerActionWallRun, &zPlayerActionWallRun::StartRightCheck>(t, s);
}
u32 zPlayerActionWallRun::anFallCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zPlayerActionWallRun, &zPlayerActionWallRun::FallCheck>(t, s);
}

void zPlayerActionWallRun::AddTweaks()
{
#ifdef X_DEBUG
#define WALLRUN_TWEAK(n) "Player|Context Objects|Wall Run|" n
    TweakF(WALLRUN_TWEAK("Wall hit angle"), &WALL_HIT_COS_ANGLE, 0.0f, 1.0f);
    TweakF(WALLRUN_TWEAK("WALL_DIST"), &WALL_DIST, 0.0f, 1000.0f);
    TWEAK_VEC3(WALLRUN_TWEAK("JUMP_VEL"), JUMP_VEL);
#undef WALLRUN_TWEAK
#endif
}

void zPlayerActionWallRunJump::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend,
                                                  u32 flags, u32 userFlags)
{
    AddActionTransition(table, source, "WallRunJumpLeft01", anStartLeftCheck, priority, blend, flags, userFlags);
    AddActionTransition(table, source, "WallRunJumpRight01", anStartRightCheck, priority, blend, flags, userFlags);
}

void zPlayerActionWallRunJump::AddStates(xAnimTable* table)
{
    // The jump states repeat the side bit of the run state they follow, so Begin reads the correct
    // side whichever of the two is current when it runs.
    NewOnce(this, table, "WallRunJumpLeft01", k_WALLRUN_LEFT | 0x4);
    NewOnce(this, table, "WallRunJumpRight01", k_WALLRUN_RIGHT | 0x4);
}

void zPlayerActionWallRunJump::AddActionTransitions(xAnimTable* table)
{
    zCommonPlayerActionsAirTransitions(manager, table, GetTransitionString());
}

void zPlayerActionWallRunJump::Begin()
{
    if (player == nullptr || player->frame == nullptr)
    {
        return;
    }
    xEntFrame* frame = player->frame;
    xMat3x3 rot = frame->mat;
    if (UserFlags(player) & k_WALLRUN_LEFT)
    {
        rot.right.Negate();
    }
    xVec3 v{0.0f, 0.0f, 0.0f};
    v.AddScale(rot.right, zPlayerActionWallRun::JUMP_VEL.x);
    v.AddScale(rot.up, zPlayerActionWallRun::JUMP_VEL.y);
    v.AddScale(rot.at, zPlayerActionWallRun::JUMP_VEL.z);
    // Replaces the velocity outright, so the launch does not depend on how fast the run was.
    frame->vel = v;
}

void zPlayerActionWallRunJump::AddTweaks()
{
}

u32 zPlayerActionWallRunJump::StartLeftCheck(xAnimTransition*, xAnimSingle*)
{
    return player != nullptr && player->GetPlayerInput().pressed.jump && (UserFlags(player) & k_WALLRUN_LEFT) != 0;
}
u32 zPlayerActionWallRunJump::StartRightCheck(xAnimTransition*, xAnimSingle*)
{
    return player != nullptr && player->GetPlayerInput().pressed.jump && (UserFlags(player) & k_WALLRUN_RIGHT) != 0;
}
u32 zPlayerActionWallRunJump::anStartLeftCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerActionWallRunJump, &zPlayerActionWallRunJump::StartLeftCheck>(t, s);
}
u32 zPlayerActionWallRunJump::anStartRightCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerActionWallRunJump, &zPlayerActionWallRunJump::StartRightCheck>(t, s);
}

// ---- wall climb -------------------------------------------------------------------------------

f32 zPlayerActionWallClimb::CLIMBING_SPEED = 3.5f;
// Offsets along the right, up and forward axes for one hand; the other is mirrored by stepping
// back twice x. The z value is also the distance Move keeps between the player and the fitted wall
// plane.
xVec3 zPlayerActionWallClimb::HAND_POS = {0.5f, 2.0f, 0.5f};
xVec3 zPlayerActionWallClimb::FOOT_POS = {0.5f, 0.1f, 0.5f};
f32 zPlayerActionWallClimb::WALL_TOLERANCE = 2.5f;
f32 zPlayerActionWallClimb::BLEND_VEL_QUAT = 40.0f;
// Caps the total step per second, wall correction included. At dt = 0.02 the cap is 0.16, while
// climbing at 3.5 along one axis uses 0.07, which leaves room to close a gap to the wall.
f32 zPlayerActionWallClimb::BLEND_VEL_POS_MAX = 8.0f;
f32 zPlayerActionWallClimb::LAND_POS = 0.5f;
f32 zPlayerActionWallClimb::SWEPT_SPHERE_DIST = 1.0f;
f32 zPlayerActionWallClimb::SWEPT_SPHERE_TOLER = 0.3f;
xVec3 zPlayerActionWallClimb::JUMP_VEL = {0.0f, 14.0f, -2.5f};

bool xPlaneBestFit(xPlane& plane, const xVec3* points, u32 count)
{
    if (points == nullptr || count == 0)
    {
        return false;
    }
    xVec3 n{0.0f, 0.0f, 0.0f};
    xVec3 mean{0.0f, 0.0f, 0.0f};
    for (u32 i = 0; i < count; i++)
    {
        const xVec3& a = points[i];
        const xVec3& b = points[(i + 1) % count];
        // Sums over each edge, with the modulo closing the loop from the last point to the first.
        // The unit square (0,0,0), (1,0,0), (1,1,0), (0,1,0) gives (0, 0, 2): twice the area,
        // pointing to the side from which the points run counter-clockwise. Reversing the order
        // flips the normal.
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
        mean += a;
    }
    const f32 len = n.length();
    // Written as a negated comparison so that a NaN length is refused along with a tiny one; an
    // infinite length fails the second test.
    if (!(len > kEps) || !std::isfinite(len))
    {
        return false;
    }
    n.Scale(1.0f / len);
    mean.Scale(1.0f / f32(count));
    plane.norm = n;
    plane.d = mean.dot(n);
    return true;
}

void zPlayerActionWallClimb::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend,
                                                u32 flags, u32 userFlags)
{
    AddActionTransition(table, source, "WallGrab01", anStartCheck, priority, blend, flags, userFlags);
}

void zPlayerActionWallClimb::AddStates(xAnimTable* table)
{
    NewOnce(this, table, "WallGrab01", k_WALLCLIMB_GRAB);
    NewLoop(this, table, "WallClimbing01", k_WALLCLIMB_CLIMBING);
    NewOnce(this, table, "WallClimbUp01", 0xa0);
    NewOnce(this, table, "WallClimbLand01", 0xa0);
}

void zPlayerActionWallClimb::AddInternalTransitions(xAnimTable* table)
{
    Internal(table, "WallGrab01", "WallClimbing01", nullptr, true, 1000, 0.15f);
    Internal(table, "WallClimbUp01", "WallClimbLand01", nullptr, true, 1001, 0.0f);
    Internal(table, "WallClimbing01", "WallClimbUp01", anClimbUpCheck, false, 1000, 0.15f);
}

void zPlayerActionWallClimb::AddActionTransitions(xAnimTable* table)
{
    StandardTo(manager, table, "WallClimbing#", {ePlayerAction_WallClimbJump, ePlayerAction_Launch});
    StandardTo(manager, table, "WallClimbLand01",
               {ePlayerAction_Walk, ePlayerAction_Run, ePlayerAction_Jump, ePlayerAction_Dodge, ePlayerAction_Hit,
                ePlayerAction_Defeated, ePlayerAction_Punch});
    zCommonPlayerActionsNormalTransitions(manager, table, "WallClimbLand01", 1000, 0.1f, kEnd, 0);
}

void zPlayerActionWallClimb::Reset()
{
    // mount has two roles: it requests the start, and while the climb runs it marks that the
    // initial turn towards the wall is unfinished. Begin therefore leaves it set, and Move clears
    // it.
    mount = 0;
}

void zPlayerActionWallClimb::Begin()
{
    climbUp = 0;
    zCommonPlayer* cp = GetCommonPlayer();
    if (cp == nullptr)
    {
        return;
    }
    if (cp->frame != nullptr)
    {
        cp->frame->vel = {0.0f, 0.0f, 0.0f};
    }
    // End undoes the gravity, settle pass and camera offset changes made here, so a change to one
    // method needs its counterpart in the other.
    cp->DisableGravity(true);
    cp->SetFlag(k_ZPLAYER_SETTLE_PASS, false);
    if (zCamPlayer* cam = zCamGetDefault())
    {
        cam->set_mount_min_offset_tweak(2.2f);
    }
}

void zPlayerActionWallClimb::End()
{
    zCommonPlayer* cp = GetCommonPlayer();
    if (cp == nullptr)
    {
        return;
    }
    cp->DisableGravity(false);
    cp->SetFlag(k_ZPLAYER_SETTLE_PASS, true);
    if (zCamPlayer* cam = zCamGetDefault())
    {
        cam->set_mount_min_offset_tweak(0.0f);
    }
}

// Depends on isObject, object and jsp, which NotifyCollision fills before the first probe. hit is
// written on success alone.
bool zPlayerActionWallClimb::ValidLimbPos(const xVec3& limb, xVec3& hit) const
{
    if (player == nullptr || player->frame == nullptr)
    {
        return false;
    }
    const xVec3& fwd = player->frame->mat.at;
    xRay3 ray{};
    ray.origin = limb;
    // Starts half the tolerance behind the limb, so a wall slightly in front of or behind it is
    // found. A hand 0.5 ahead of the player with a tolerance of 2.5 is probed from 0.75 behind the
    // player to 1.75 ahead.
    ray.origin.AddScale(fwd, -0.5f * WALL_TOLERANCE);
    ray.dir = fwd;
    ray.min_t = 0.0f;
    ray.max_t = WALL_TOLERANCE;
    ray.flags = k_RAY_FLAGS;
    xCollis coll{};
    bool counts = false;
    if (isObject)
    {
        if (object != nullptr && player->sc != nullptr)
        {
            // The entity test gives a distance only when it finds one.
            coll.dist = 1e38f;
            xQCData qc{};
            xQuickCullForRay(&xqc_def_ctrl, &qc, &ray);
            xRayHitsEntFlags(player->sc, &ray, &coll, &qc, object, 0x10);
            // The hit has to be the entity that was grabbed. Its surface was tested in
            // NotifyCollision, whereas level geometry is tested on each probe below, since its
            // surface can change from place to place.
            counts = coll.optr == object && coll.dist <= WALL_TOLERANCE;
        }
    }
    else if (jsp != nullptr)
    {
        counts = xRayHitsJSP(&ray, jsp, &coll) && zSurfaceClimbable(zSurfaceGetSurface(&coll));
    }
    DrawArrow(ray.origin, fwd, WALL_TOLERANCE, 255, 0, 0);
    if (!counts)
    {
        return false;
    }
    hit = ray.origin;
    hit.AddScale(fwd, coll.dist);
    return true;
}

// Stops at the first limb that fails and leaves the remaining entries unwritten, so hits may be
// read only when the result is 4.
u32 zPlayerActionWallClimb::ValidDeltaPos(const xVec3& delta, xVec3 hits[4]) const
{
    if (player == nullptr || player->frame == nullptr)
    {
        return 0;
    }
    const xMat4x3& m = player->frame->mat;
    xVec3 hand = FramePoint(m, HAND_POS);
    hand += delta;
    if (!ValidLimbPos(hand, hits[0]))
    {
        return 0;
    }
    hand.AddScale(m.right, -2.0f * HAND_POS.x);
    if (!ValidLimbPos(hand, hits[1]))
    {
        return 1;
    }
    xVec3 foot = FramePoint(m, FOOT_POS);
    foot += delta;
    // The feet fill index 3 before index 2 so that the four points run around a rectangle.
    // xPlaneBestFit then yields a normal pointing forward, into the wall; with the two swapped the
    // outline would cross itself and its areas would cancel.
    if (!ValidLimbPos(foot, hits[3]))
    {
        return 2;
    }
    foot.AddScale(m.right, -2.0f * FOOT_POS.x);
    if (!ValidLimbPos(foot, hits[2]))
    {
        return 3;
    }
    return 4;
}

void zPlayerActionWallClimb::NotifyCollision(const xVec3&, const SphereCollisionResults& results)
{
    if (manager == nullptr || manager->GetCurrentAction() == this || player == nullptr || player->frame == nullptr)
    {
        return;
    }
    if (!player->GetPlayerInput().on.contextMove)
    {
        return;
    }
    if (!zSurfaceClimbable(zSurfaceGetSurface(results.oid, results.optr, results.mptr)))
    {
        return;
    }
    // The wall must be stored before ValidDeltaPos runs, because the limb probes test against
    // these members.
    isObject = results.optr != nullptr ? 1 : 0;
    object = isObject ? static_cast<xEnt*>(results.optr) : nullptr;
    jsp = isObject ? nullptr : results.jsp;
    xVec3 hits[4];
    // A grab needs both hands and both feet on the wall, tested at the position this frame's
    // displacement leads to.
    if (ValidDeltaPos(player->frame->dpos, hits) != 4)
    {
        return;
    }
    xQuatFromMat(&orientation, &player->frame->mat);
    xMat3x3 look{};
    // The contact normal points out of the wall, so its negative is the direction to face.
    xMat3x3LookVec5(&look, -results.normal.x, -results.normal.y, -results.normal.z, &player->frame->mat.up);
    xQuatFromMat(&targetOrientation, &look);
    orientationVel = 0.0f;
    mount = 1;
}

// Called when the first hand finds no wall during an upward move. It sets climbUp if the space
// ahead of both hands is clear and there is ground near hand height; otherwise it changes nothing.
void zPlayerActionWallClimb::TryClimbUp(const xVec3& delta)
{
    if (player == nullptr || player->frame == nullptr || player->sc == nullptr)
    {
        return;
    }
    const xMat4x3& m = player->frame->mat;
    const f32 radius = player->bound.sph.r;
    xRay3 ray{};
    ray.dir = m.at;
    ray.min_t = 0.0f;
    // With the default tuning this is the radius plus 1.75. A hit from either hand means something
    // still blocks the way over the top.
    ray.max_t = radius + 0.5f * WALL_TOLERANCE + LAND_POS;
    ray.flags = k_RAY_FLAGS;
    xVec3 hand = FramePoint(m, HAND_POS);
    hand += delta;
    for (int i = 0; i < 2; i++)
    {
        ray.origin = hand;
        xCollis coll{};
        xRayHitsSceneFlags(player->sc, &ray, &coll, 0x10, 0x4e);
        DrawArrow(ray.origin, m.at, ray.max_t, 255, 215, 0);
        if (coll.flags & k_HIT_IT)
        {
            return;
        }
        if (i == 0)
        {
            hand.AddScale(m.right, -2.0f * HAND_POS.x);
        }
    }
    xVec3 mid = hand;
    // The loop shifts the hand on its first pass alone, so it ends at the second hand, and half
    // the spread back gives the midpoint.
    mid.AddScale(m.right, HAND_POS.x);
    xVec3 start = mid;
    start.y += SWEPT_SPHERE_DIST - SWEPT_SPHERE_TOLER;
    xVec3 end = mid;
    end.y -= SWEPT_SPHERE_TOLER;
    xSweptSphere sws;
    xSweptSpherePrepare(&sws, &start, &end, radius, 0);
    xSweptSphereToScene(&sws, player->sc, player, 0x10, 0);
    xSweptSphereGetResults(&sws);
    // The sphere drops 1.0 in all, from 0.7 above the hands to 0.3 below. Requiring at least 0.4
    // of travel before contact means its centre rests within 0.3 of hand height. An earlier
    // contact is too high, and no contact means there is nothing to land on.
    if (sws.hitIt != 0 && sws.curdist >= SWEPT_SPHERE_DIST - 2.0f * SWEPT_SPHERE_TOLER)
    {
        climbUp = 1;
    }
}

void zPlayerActionWallClimb::Move(xScene* sc, f32 dt, xEntFrame* frame)
{
    zCommonPlayer* cp = GetCommonPlayer();
    if (cp == nullptr || frame == nullptr)
    {
        return;
    }
    // From here the climb-up animation is in charge: stick input, wall probes and turning are all
    // skipped.
    if (climbUp)
    {
        cp->HandleMovement(sc, dt, frame);
        return;
    }
#ifdef X_DEBUG
    xDrawSphere(&frame->mat.pos, 0.5f, 0);
#endif
    // Position is left alone until the initial turn is done, since the limb probes follow the
    // forward axis and need it to face the wall.
    if (!mount)
    {
        xVec3 delta{0.0f, 0.0f, 0.0f};
        // During the grab clip delta stays zero, but the fit below still runs and draws the player
        // to the proper distance from the wall.
        if (UserFlags(player) & k_WALLCLIMB_CLIMBING)
        {
            const zPlayerInput& in = player->GetPlayerInput();
            const f32 x = in.stick1.x, y = in.stick1.y;
            if (xAnimSingle* s = FirstSingle(player))
            {
                // Turns the stick into blend weights: 0 gives 1, a full 1 gives 0 and -1 gives 2.
                s->BilinearLerp[0] = 1.0f - x;
                s->BilinearLerp[1] = 1.0f - y;
            }
            delta.AddScale(frame->mat.right, x * CLIMBING_SPEED * dt);
            delta.AddScale(frame->mat.up, y * CLIMBING_SPEED * dt);
        }
        xVec3 hits[4];
        // With one to three limbs on the wall neither branch below applies, so no climbing step is
        // set.
        const u32 n = ValidDeltaPos(delta, hits);
        if (n == 4)
        {
            xPlane plane{};
            const xVec3& fwd = frame->mat.at;
            // A plane seen edge-on from the forward axis has no point
            // along it: the player stays in place this frame.
            if (xPlaneBestFit(plane, hits, 4) && std::fabs(plane.norm.dot(fwd)) > 0.001f)
            {
                const xVec3& pos = frame->mat.pos;
                xVec3 next = pos;
                next += delta;
                // Slides the target along the forward axis onto the plane, then backs off along
                // the normal. For a plane squarely ahead at 0.7 this moves 0.7 forward and 0.5
                // back, a net 0.2 towards the wall.
                next.AddScale(fwd, (plane.d - plane.norm.dot(next)) / plane.norm.dot(fwd));
                next.AddScale(plane.norm, -HAND_POS.z);
                xVec3 step = next;
                step -= pos;
                const f32 maxStep = BLEND_VEL_POS_MAX * dt;
                const f32 len = step.length();
                if (len > maxStep && len > 0.0f)
                {
                    step.Scale(maxStep / len);
                }
                frame->dpos = step;
                xMat3x3 look{};
                // The fitted normal already points into the wall, so unlike the contact normal in
                // NotifyCollision it is used without negation. This keeps the player facing a wall
                // that curves.
                xMat3x3LookVec5(&look, plane.norm.x, plane.norm.y, plane.norm.z, &frame->mat.up);
                xQuatFromMat(&targetOrientation, &look);
            }
        }
        else if (n == 0 && delta.y > 0.0f)
        {
            TryClimbUp(delta);
        }
    }
    // Feeds the stored orientation back in as the start value, so the turn carries on from frame
    // to frame with orientationVel as its memory.
    xCam::spring_interp(orientation, orientationVel, orientation, targetOrientation, dt, BLEND_VEL_QUAT,
                        xDampSpringCoeff(dt, BLEND_VEL_QUAT));
    if (mount && xQuatEquals(&orientation, &targetOrientation))
    {
        mount = 0;
    }
    // The new rotation goes into the frame before HandleMovement, which thus works with this
    // frame's facing and dpos.
    xQuatToMat(&orientation, &frame->mat);
    cp->HandleMovement(sc, dt, frame);
}

u32 zPlayerActionWallClimb::StartCheck(xAnimTransition*, xAnimSingle*)
{
    return mount != 0;
}
u32 zPlayerActionWallClimb::ClimbUpCheck(xAnimTransition*, xAnimSingle*)
{
    return climbUp != 0;
}
u32 zPlayerActionWallClimb::anStartCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerActionWallClimb, &zPlayerActionWallClimb::StartCheck>(t, s);
}
u32 zPlayerActionWallClimb::anClimbUpCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zPlayerActionWallClimb, &zPlayerActionWallClimb::ClimbUpCheck>(t, s);
}

void zPlayerActionWallClimb::AddTweaks()
{
#ifdef X_DEBUG
// Adjacent string literals are joined by the compiler, so the argument has to be a literal, as it
// does for TWEAK_VEC3.
#define WALLCLIMB_TWEAK(n) "Player|Context Objects|Wall Climb|" n
    TweakF(WALLCLIMB_TWEAK("CLIMBING_SPEED"), &CLIMBING_SPEED, 0.0f, 1000.0f);
    TWEAK_VEC3(WALLCLIMB_TWEAK("HAND_POS"), HAND_POS);
    TWEAK_VEC3(WALLCLIMB_TWEAK("FOOT_POS"), FOOT_POS);
    TweakF(WALLCLIMB_TWEAK("WALL_TOLERANCE"), &WALL_TOLERANCE, 0.0f, 100.0f);
    TweakF(WALLCLIMB_TWEAK("BLEND_VEL_QUAT"), &BLEND_VEL_QUAT, 0.0f, 100.0f);
    TweakF(WALLCLIMB_TWEAK("BLEND_VEL_POS_MAX"), &BLEND_VEL_POS_MAX, 0.0f, 1000.0f);
    TweakF(WALLCLIMB_TWEAK("LAND_POS"), &LAND_POS, 0.0f, 1000.0f);
    TweakF(WALLCLIMB_TWEAK("SWEPT_SPHERE_DIST"), &SWEPT_SPHERE_DIST, 0.0f, 1000.0f);
    TweakF(WALLCLIMB_TWEAK("SWEPT_SPHERE_TOLER"), &SWEPT_SPHERE_TOLER, 0.0f, 1000.0f);
    TWEAK_VEC3(WALLCLIMB_TWEAK("JUMP_VEL"), JUMP_VEL);
#undef WALLCLIMB_TWEAK
#endif
}

void zPlayerActionWallClimbJump::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend,
                                                    u32 flags, u32 userFlags)
{
    AddActionTransition(table, source, "WallClimbJump01", anStartCheck, priority, blend, flags, userFlags);
}

void zPlayerActionWallClimbJump::AddStates(xAnimTable* table)
{
    NewOnce(this, table, "WallClimbJump01", 0x4);
}

void zPlayerActionWallClimbJump::AddActionTransitions(xAnimTable* table)
{
    zCommonPlayerActionsAirTransitions(manager, table, GetTransitionString());
}

void zPlayerActionWallClimbJump::Begin()
{
    if (player == nullptr || player->frame == nullptr)
    {
        return;
    }
    const xMat4x3& m = player->frame->mat;
    // With the default (0, 14, -2.5) the jump goes mostly up and, through the negative forward
    // part, back off the wall.
    const xVec3& j = zPlayerActionWallClimb::JUMP_VEL;
    xVec3 v{0.0f, 0.0f, 0.0f};
    v.AddScale(m.right, j.x);
    v.AddScale(m.up, j.y);
    v.AddScale(m.at, j.z);
    player->frame->vel = v;
}

void zPlayerActionWallClimbJump::AddTweaks()
{
}

u32 zPlayerActionWallClimbJump::StartCheck(xAnimTransition*, xAnimSingle*)
{
    // Tests the button press alone. What limits the jump to a climbing player is the source
    // pattern given in zPlayerActionWallClimb::AddActionTransitions.
    return player != nullptr && player->GetPlayerInput().pressed.jump;
}
u32 zPlayerActionWallClimbJump::anStartCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Dest<zPlayerActionWallClimbJump, &zPlayerActionWallClimbJump::StartCheck>(t, s);
}
