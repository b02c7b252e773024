/*
 * Lets a player grab a block and move it along a grid, driven by the stick and the context button.
 * A touched block passes from NotifyCollision through Timestep to StartCheck, and Begin then sets
 * up the walk to its face. From there Move does the work: it reads the input, asks the motion for
 * a step, lets the player collide, and carries the block by the distance the player really went.
 * The transition checks only read what Move left in held and motion.state, and the user flags of
 * the playing animation state in turn tell Move whether to walk, push or wait.
 */
#include "zPlayerPushPull.h"
#include "zCommonPlayerActionsLocal.h"

#include "xDebugTweak.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xEntUpdate.h"
#include "xMat.h"
#include "xMath.h"
#include "xScene.h"
#include "xSweptSphere.h"
#include "xSweptSphereScene.h"
#include "zCommonPlayer.h"
#include "zContextObject.h"
#include "zGameCalls.h"
#include "zPlayer.h"
#include "zPushableObject.h"

#include <algorithm>
#include <cmath>

using namespace zCommonPlayerActionsLocal;

// Compared with the cosine of the angle between stick and facing, not with how far the stick is
// tilted: 0.7 accepts directions within about 45 degrees of straight ahead or straight back.
f32 zCommonPlayerActionPushPull::STICK_MAGNITUDE = 0.7f;
f32 zCommonPlayerActionPushPull::PERP_DIST = 1.298f;
f32 zCommonPlayerActionPushPull::ACCELERATION = 2.0f;
// With an acceleration of 2, top speed is reached after two seconds of steady pushing.
f32 zCommonPlayerActionPushPull::SPEED_MAX = 4.0f;

namespace
{
constexpr f32 kEps = 0.00001f;
constexpr u8 k_PULL_SWEEP_COLLTYPE = 0x10;

// With no state playing the result is 0, which Move treats like the idle state.
u32 UserFlags(zPlayer* p)
{
    const xAnimSingle* s = FirstSingle(p);
    return s != nullptr && s->State != nullptr ? s->State->UserFlags : 0;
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

void Internal(xAnimTable* table, const char* from, const char* to, xAnimTransitionConditionalCallback cond,
              xAnimTransitionCallback cb, bool end, u16 priority, f32 blend)
{
    xAnimTableNewTransition(table, from, to, cond, cb, end ? kEnd : 0, 0, 0.0f, 0.0f, priority, 0, blend, nullptr);
}

// The result is not normalised, so a tilted vector comes out shorter than it went in.
xVec3 Horizontal(const xVec3& v)
{
    return {v.x, 0.0f, v.z};
}

void DrawArrow(const xVec3& from, const xVec3& dir, f32 len)
{
#ifdef X_DEBUG
    xVec3 to = from;
    to.AddScale(dir, len);
    xDrawSetColor(0, 255, 255, 255);
    xDrawLine(&from, &to);
#else
    (void)from;
    (void)dir;
    (void)len;
#endif
}
} // namespace

// The upper corner lies on both positive faces and the lower corner on both negative ones, so two
// corners give all four planes. The target lies on the line through the block's position along the
// face normal, whatever sideways offset the player had. With box.lower.z at -1 and a perpDist of
// 1.298, grabbing the -at face puts the player 2.298 behind the block's position.
bool zPushPullGrabFace(const xMat4x3& m, const xBox& box, const xVec3& p, f32 perpDist, xVec3& target, xVec3& facing)
{
    xVec3 upper;
    xVec3 lower;
    xMat4x3ToWorld(&upper, &m, &box.upper);
    xMat4x3ToWorld(&lower, &m, &box.lower);
    struct Face
    {
        const xVec3* through;
        xVec3 normal; // outward
        const xVec3* axis;
        f32 along; // the face's offset along its axis from the block's position
    };
    xVec3 negAt = m.at;
    negAt.Negate();
    xVec3 negRight = m.right;
    negRight.Negate();
    const Face faces[4] = {{&upper, m.at, &m.at, box.upper.z},
                           {&lower, negAt, &m.at, box.lower.z},
                           {&upper, m.right, &m.right, box.upper.x},
                           {&lower, negRight, &m.right, box.lower.x}};
    s32 chosen = -1;
    f32 best = 0.0f;
    bool limited = false;
    for (s32 i = 0; i < 4; i++)
    {
        xVec3 d = p;
        d -= *faces[i].through;
        const f32 dist = d.dot(faces[i].normal);
        // Written as a negation so that a distance that is not a number also rejects the face.
        if (!(dist >= 0.0f))
        {
            continue;
        }
        if (i < 2)
        {
            if (chosen < 0)
            {
                chosen = i;
                best = dist;
                limited = true;
            }
        }
        else if (!limited || dist < best)
        {
            // A side face wins only when strictly nearer: with p 2 outside +at and 1 outside
            // +right, +right is taken; with the distances swapped or equal, +at stays.
            chosen = i;
            best = dist;
            limited = true;
        }
    }
    if (chosen < 0)
    {
        return false;
    }
    const Face& f = faces[chosen];
    target = m.pos;
    target.AddScale(*f.axis, f.along);
    target.AddScale(f.normal, perpDist);
    target.y = p.y;
    facing = f.normal;
    facing.Negate();
    return true;
}

// Positive speed pushes and negative speed pulls. A desired motion of 0 does not brake: the block
// runs on in its current state until it meets a grid line and is stopped there, which keeps it
// from resting between cells.
f32 zPushPullMotion::Step(u8 d, f32 dt, f32 accel, f32 speedMax, f32 cell, f32 coord, f32 sign,
                          const std::function<bool(f32)>& canPush, const std::function<bool(f32)>& canPull)
{
    stopped = false;
    if (state == 0)
    {
        // Stopped on a line: nothing moves on (into a blocked cell, say)
        // until the idle state starts a new motion.
        speed = 0.0f;
        return 0.0f;
    }
    if (d != 0 && d != state)
    {
        // The speed is kept on a reversal, so the block first slows through zero and then gathers
        // speed the other way.
        state = d;
    }
    const f32 old = speed;
    if (state == 1)
    {
        speed = std::min(speed + accel * dt, speedMax);
        if (old < 0.0f && speed >= 0.0f)
        {
            // Truncation sees no line at distance 0, because small values on both sides of it
            // truncate to 0. Shifting by one cell when the speed changes sign moves that line to
            // where it is seen. With cells of 2, a push reversed at 0.5 becomes 2.5, and pulling
            // back 0.5 then crosses 2.
            distance -= cell;
        }
    }
    else
    {
        speed = std::max(speed - accel * dt, -speedMax);
        if (old > 0.0f && speed <= 0.0f)
        {
            distance += cell;
        }
    }
    f32 step = speed * dt;
    // Without a positive cell size there are no lines to stop on, and the divisions below would be
    // meaningless.
    if (!(cell > 0.0f))
    {
        return step;
    }
    // True when this step would reach or pass a line, counted in travel since the motion started.
    if (std::trunc(distance / cell) != std::trunc((distance + step) / cell))
    {
        // The line ahead of the block in the direction it moves.
        const f32 along = speed > 0.0f ? sign : -sign;
        const f32 line =
            along > 0.0f ? std::ceil((coord - kEps) / cell) * cell : std::floor((coord + kEps) / cell) * cell;
        // Signed along the facing, so it is positive when pushing and negative when pulling. At
        // 3.9 with cells of 2 and a positive sign, a push gets 0.1.
        const f32 e = (line - coord) * sign;
        // The next cell is tested from the line, not from where the block is now. If it is free
        // and the stick still asks for motion, the full step is kept and the block crosses the
        // line without slowing.
        if (d == 0 || (speed < 0.0f && !canPull(e)) || (speed > 0.0f && !canPush(e)))
        {
            step = e;
            stopped = true;
        }
    }
    return step;
}

void zPushPullMotion::Moved(f32 moved, f32 step)
{
    // The length has no sign, so the direction comes from the speed.
    distance += speed > 0.0f ? moved : -moved;
    // The motion ends only if the player covered the whole shortened step. If a collision cut it
    // short the block is not on the line yet, so the state stays and the next frame tries again.
    if (stopped && std::fabs(moved - std::fabs(step)) <= kEps)
    {
        state = 0;
    }
}

// ---- the action ---------------------------------------------------------------------------------

void zCommonPlayerActionPushPull::AddStandardTransitionsFrom(xAnimTable* table, const char* sourceNames)
{
    AddTransitionsFrom(table, sourceNames, 1020, 0.15f, 0, 0);
}

void zCommonPlayerActionPushPull::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend,
                                                     u32 flags, u32 userFlags)
{
    AddActionTransition(table, source, "PushPullGrab01", anStartCheck, priority, blend, flags, userFlags);
}

void zCommonPlayerActionPushPull::AddStates(xAnimTable* table)
{
    // The grab ends on its own transition once the player has reached the
    // face, so that a grab without an animation still lasts.
    NewLoop(this, table, "PushPullGrab01", k_PUSHPULL_GRAB);
    NewLoop(this, table, "PushPullIdle01", 0);
    NewLoop(this, table, "PushPullPush01", k_PUSHPULL_PUSHING);
    NewLoop(this, table, "PushPullPull01", k_PUSHPULL_PULLING);
    NewOnce(this, table, "PushPullRelease01", 0);
}

void zCommonPlayerActionPushPull::AddInternalTransitions(xAnimTable* table)
{
    // The grab ends once the player has walked to the face (the grab's
    // animation length, or a default one without an animation).
    Internal(table, "PushPullGrab01", "PushPullIdle01", anGrabDoneCheck, anGrabFinishCB, false, 1000, 0.15f);
    Internal(table, "PushPullIdle01", "PushPullPush01", anPushCheck, nullptr, false, 1000, 0.15f);
    Internal(table, "PushPullIdle01", "PushPullPull01", anPullCheck, nullptr, false, 1000, 0.15f);
    Internal(table, "PushPullIdle01", "PushPullRelease01", anReleaseCheck, nullptr, false, 1001, 0.15f);
    for (const char* moving : {"PushPullPush01", "PushPullPull01"})
    {
        // These two checks split the same moment by the button: once the motion has stopped,
        // exactly one of them holds.
        Internal(table, moving, "PushPullRelease01", anMoveReleaseCheck, nullptr, false, 1001, 0.15f);
        Internal(table, moving, "PushPullIdle01", anMoveStopCheck, nullptr, false, 1000, 0.15f);
    }
    // A reversal plays the other loop; the motion carries on from its speed.
    Internal(table, "PushPullPush01", "PushPullPull01", anPullCheck, nullptr, false, 999, 0.15f);
    Internal(table, "PushPullPull01", "PushPullPush01", anPushCheck, nullptr, false, 999, 0.15f);
}

void zCommonPlayerActionPushPull::AddActionTransitions(xAnimTable* table)
{
    StandardTo(manager, table, "PushPull*", {ePlayerAction_Hit, ePlayerAction_Defeated, ePlayerAction_Launch});
    zCommonPlayerActionsNormalTransitions(manager, table, "PushPullRelease01", 1000, 0.1f, kEnd, 0);
}

void zCommonPlayerActionPushPull::Reset()
{
    object = nullptr;
    nextObject = nullptr;
    held = 0;
    motion = zPushPullMotion{};
}

// While the action runs, the held block must not be replaced by whatever else is touched.
// Otherwise a touch counts as a candidate only until the next Timestep, so a player who has
// stepped away cannot grab.
void zCommonPlayerActionPushPull::Timestep(f32)
{
    if (manager != nullptr && manager->GetCurrentAction() == this)
    {
        return;
    }
    object = nextObject;
    nextObject = nullptr;
}

void zCommonPlayerActionPushPull::NotifyCollision(const xVec3&, const SphereCollisionResults& results)
{
    // Touches of other things leave the candidate alone; among several blocks the last one
    // reported wins.
    if (zPushableObject* o = zPushableObject::From(static_cast<xBase*>(results.optr)))
    {
        nextObject = o;
    }
}

void zCommonPlayerActionPushPull::Begin()
{
    held = 1;
    motion = zPushPullMotion{};
    grabTime = 0.0f;
    blendVel = {0.0f, 0.0f, 0.0f};
    zCommonPlayer* cp = GetCommonPlayer();
    if (cp == nullptr || cp->frame == nullptr || object == nullptr)
    {
        return;
    }
    const xVec3& p = cp->frame->mat.pos;
    xVec3 target;
    xVec3 facing;
    if (!zPushPullGrabFace(*object->model->Mat, object->bound.box.box, p, PERP_DIST, target, facing))
    {
        // The start check refuses such a grab; stand where the player is.
        target = p;
        facing = Horizontal(cp->frame->mat.at);
    }
    // Reach the face in one play of the grab.
    const xAnimSingle* s = FirstSingle(player);
    const f32 duration =
        s != nullptr && s->State != nullptr && s->State->Data != nullptr ? s->State->Data->Duration : 0.0f;
    const f32 rate = s != nullptr && s->State != nullptr ? s->State->Speed : 1.0f;
    // A grab of 0.6 seconds played at speed 1.5 takes 0.4. The fallback keeps the duration above
    // zero for the division below.
    grabDuration = duration > 0.0f && rate > 0.0f ? duration / rate : k_GRAB_DEFAULT_TIME;
    blendVel = target;
    blendVel -= p;
    // The target has the player's own height, so this velocity is level.
    blendVel.Scale(1.0f / grabDuration);
    // An angle of 0 faces +z and a quarter turn faces +x.
    targetAngle = xatan2(facing.x, facing.z);
    // Both are off only for the walk to the face; GrabFinishCB restores them, or End if the grab
    // is broken off.
    player->Clear_collisionOn();
    cp->DisableGravity(true);
    cp->SetFlagC(k_CPLAYER_USE_MID_SPHERE, false);
}

void zCommonPlayerActionPushPull::End()
{
    // Timestep may now take a new candidate from the touches collected during the action.
    object = nullptr;
    zCommonPlayer* cp = GetCommonPlayer();
    if (cp == nullptr)
    {
        return;
    }
    cp->SetFlagC(k_CPLAYER_USE_MID_SPHERE, true);
    // Left during the grab (a hit, say): collision and gravity come back.
    player->Set_collisionOn();
    cp->DisableGravity(false);
}

u8 zCommonPlayerActionPushPull::GetDesiredState() const
{
    // Letting go of the button counts as a centred stick, so a moving block still runs on to the
    // next line.
    if (!held || player == nullptr || player->frame == nullptr)
    {
        return 0;
    }
    const zPlayerInput& in = player->GetPlayerInput();
    if (std::fabs(in.stick1.x) <= kEps && std::fabs(in.stick1.y) <= kEps)
    {
        return 0;
    }
    const xMat4x3* cam = zCamGetMatrix();
    xVec3 w{0.0f, 0.0f, 0.0f};
    if (cam != nullptr)
    {
        w.AddScale(cam->at, in.stick1.y);
        w.AddScale(cam->right, in.stick1.x);
    }
    w.y = 0.0f;
    const f32 len = w.length();
    // Happens without a camera, or when the camera looks straight down and the stick points only
    // forward or back.
    if (!(len > kEps))
    {
        return 0;
    }
    w.Scale(1.0f / len);
    DrawArrow(player->frame->mat.pos, w, 3.0f);
    const f32 along = w.dot(Horizontal(player->frame->mat.at));
    // Both vectors are level, so this is the cosine of the angle between them. A stick held 60
    // degrees off the facing gives 0.5 and asks for nothing.
    return along > STICK_MAGNITUDE ? 1 : along < -STICK_MAGNITUDE ? 2 : 0;
}

// The offset is the distance still to go to the grid line, so the position tested is one cell
// beyond that line. With cells of 2 and an offset of 0.1, that is 2.1 ahead of the block.
bool zCommonPlayerActionPushPull::PushCanSucceed(f32 offset) const
{
    if (object == nullptr || player == nullptr || player->frame == nullptr)
    {
        return false;
    }
    xVec3 pos = object->GetPos();
    pos.AddScale(Horizontal(player->frame->mat.at), offset + zPushableObject::GetGridCellSize());
    return object->CheckPos(pos);
}

bool zCommonPlayerActionPushPull::PullCanSucceed(f32 offset) const
{
    if (player == nullptr || player->frame == nullptr || player->sc == nullptr)
    {
        return false;
    }
    const xVec3 start = player->bound.sph.center;
    xVec3 end = start;
    end.AddScale(Horizontal(player->frame->mat.at), offset - zPushableObject::GetGridCellSize());
    xSweptSphere sws;
    xSweptSpherePrepare(&sws, &start, &end, player->bound.sph.r, 0);
    xSweptSphereToNonMoving(&sws, player->sc, player, k_PULL_SWEEP_COLLTYPE, 0);
    xSweptSphereGetResults(&sws);
    return sws.hitIt == 0;
}

void zCommonPlayerActionPushPull::Move(xScene* sc, f32 dt, xEntFrame* frame)
{
    zCommonPlayer* cp = GetCommonPlayer();
    if (cp == nullptr || frame == nullptr)
    {
        return;
    }
    // Once released, the button cannot take hold again during the same grab; only Begin sets held.
    if (held)
    {
        held = player->GetPlayerInput().on.contextMove ? 1 : 0;
    }
    const bool aligned = zContextObject::MatchOrientation(*frame, targetAngle, dt);
    const u32 f = UserFlags(player);
    bool moving = false;
    f32 step = 0.0f;
    const xVec3 fwd = Horizontal(frame->mat.at);
    if (f & k_PUSHPULL_GRAB)
    {
        grabTime += dt;
        frame->dpos = blendVel;
        frame->dpos.Scale(dt);
        frame->mode |= XENT_MODE_DPOS;
        // Kept up to date during the walk so that the checks leaving the idle state do not start
        // from an old value.
        motion.state = GetDesiredState();
    }
    else if ((f & (k_PUSHPULL_PUSHING | k_PUSHPULL_PULLING)) && aligned && object != nullptr)
    {
        moving = true;
        // The facing is expected to lie along a world axis, so any real x part means the block
        // moves along x.
        const bool alongX = std::fabs(fwd.x) > kEps;
        const f32 coord = alongX ? object->GetPos().x : object->GetPos().z;
        const f32 sign = (alongX ? fwd.x : fwd.z) > 0.0f ? 1.0f : -1.0f;
        step = motion.Step(
            GetDesiredState(), dt, ACCELERATION, SPEED_MAX, zPushableObject::GetGridCellSize(), coord, sign,
            [this](f32 e) { return PushCanSucceed(e); }, [this](f32 e) { return PullCanSucceed(e); });
        frame->dpos = fwd;
        frame->dpos.Scale(step);
        frame->mode |= XENT_MODE_DPOS;
    }
    else
    {
        // Each motion starts from rest, with its travel counted from the line the block stands on.
        motion.speed = 0.0f;
        motion.distance = 0.0f;
        motion.state = GetDesiredState();
    }
    // Movement and collision must come before the block is carried. Moving the block by the wanted
    // step would pull it away from a player whom something stopped.
    cp->HandleMovement(sc, dt, frame);
    cp->DoCollision(dt);
    if (moving)
    {
        // The displacement the collision left the player this frame.
        xVec3 d = Horizontal(frame->dpos);
        motion.Moved(d.length(), step);
        // Moved has to run first, since it may set the state to 0; the second argument is then
        // true on the frame in which the block arrives on a grid line.
        object->Carry(d, motion.state == 0);
    }
}

u32 zCommonPlayerActionPushPull::StartCheck(xAnimTransition*, xAnimSingle*)
{
    if (object == nullptr || player == nullptr || player->frame == nullptr || !player->GetPlayerInput().on.contextMove)
    {
        return 0;
    }
    // Only from outside one of the block's faces.
    xVec3 target;
    xVec3 facing;
    // Only the yes or no matters here; Begin works out the position and facing again for the walk.
    return zPushPullGrabFace(*object->model->Mat, object->bound.box.box, player->frame->mat.pos, PERP_DIST, target,
                             facing);
}
u32 zCommonPlayerActionPushPull::PushCheck(xAnimTransition*, xAnimSingle*)
{
    // The offset is 0 because a block at rest already stands on its line.
    return motion.state == 1 && PushCanSucceed(0.0f);
}
u32 zCommonPlayerActionPushPull::PullCheck(xAnimTransition*, xAnimSingle*)
{
    return motion.state == 2 && PullCanSucceed(0.0f);
}
u32 zCommonPlayerActionPushPull::MoveStopCheck(xAnimTransition*, xAnimSingle*)
{
    return motion.state == 0 && held;
}
u32 zCommonPlayerActionPushPull::MoveReleaseCheck(xAnimTransition*, xAnimSingle*)
{
    return motion.state == 0 && !held;
}
u32 zCommonPlayerActionPushPull::ReleaseCheck(xAnimTransition*, xAnimSingle*)
{
    return !held;
}
u32 zCommonPlayerActionPushPull::GrabDoneCheck(xAnimTransition*, xAnimSingle*)
{
    return grabTime >= grabDuration;
}
// Collision has to be back before the first push or pull, as Move relies on it to measure how far
// the player got.
u32 zCommonPlayerActionPushPull::GrabFinishCB(xAnimTransition*, xAnimSingle*)
{
    if (zCommonPlayer* cp = GetCommonPlayer())
    {
        player->Set_collisionOn();
        cp->DisableGravity(false);
    }
    motion.speed = 0.0f;
    motion.distance = 0.0f;
    return 0;
}

u32 zCommonPlayerActionPushPull::anStartCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    // The entry check is looked up through Dest, while the callbacks between this action's own
    // states go through Asserting.
    return Dest<zCommonPlayerActionPushPull, &zCommonPlayerActionPushPull::StartCheck>(t, s);
}
u32 zCommonPlayerActionPushPull::anPushCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zCommonPlayerActionPushPull, &zCommonPlayerActionPushPull::PushCheck>(t, s);
}
u32 zCommonPlayerActionPushPull::anPullCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zCommonPlayerActionPushPull, &zCommonPlayerActionPushPull::PullCheck>(t, s);
}
u32 zCommonPlayerActionPushPull::anMoveStopCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zCommonPlayerActionPushPull, &zCommonPlayerActionPushPull::MoveStopCheck>(t, s);
}
u32 zCommonPlayerActionPushPull::anMoveReleaseCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zCommonPlayerActionPushPull, &zCommonPlayerActionPushPull::MoveReleaseCheck>(t, s);
}
u32 zCommonPlayerActionPushPull::anReleaseCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zCommonPlayerActionPushPull, &zCommonPlayerActionPushPull::ReleaseCheck>(t, s);
}
u32 zCommonPlayerActionPushPull::anGrabDoneCheck(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zCommonPlayerActionPushPull, &zCommonPlayerActionPushPull::GrabDoneCheck>(t, s);
}
u32 zCommonPlayerActionPushPull::anGrabFinishCB(xAnimTransition* t, xAnimSingle* s, void*)
{
    return Asserting<zCommonPlayerActionPushPull, &zCommonPlayerActionPushPull::GrabFinishCB>(t, s);
}

void zCommonPlayerActionPushPull::AddTweaks()
{
    // The block's own tweaks are requested in every build, the ones below only in debug builds.
    zPushableObject::AddStaticTweaks();
#ifdef X_DEBUG
#define PUSHPULL_TWEAK(n) "Player|Context Objects|Push/Pull|" n
    // The range ends at 1 because the value is compared with a cosine.
    xDebugAddTweak(PUSHPULL_TWEAK("STICK_MAGNITUDE"), &STICK_MAGNITUDE, 0.0f, 1.0f, nullptr, nullptr, 0);
    xDebugAddTweak(PUSHPULL_TWEAK("PERP_DIST"), &PERP_DIST, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak(PUSHPULL_TWEAK("ACCELERATION"), &ACCELERATION, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak(PUSHPULL_TWEAK("SPEED_MAX"), &SPEED_MAX, 0.0f, 100.0f, nullptr, nullptr, 0);
#undef PUSHPULL_TWEAK
#endif
}
