/*
 * Moves the behaviour NPCs over their navigation mesh and runs the behaviours they share: walking
 * to a target, nuke stun, taunts, custom animated moves and visits to interest pointers.
 * BuildStateMachine creates the behaviours, and CommonWidgetEvent packs an event's parameters into
 * transient data and pushes the matching behaviour, whose enterBehavior unpacks them by the same
 * slots. A walking behaviour calls move_to every update, which turns the NPC and adds a step to
 * the frame's `dpos`. physics_move must follow, since it collides that step with the mesh and
 * applies it. The navigation object, with its mesh position and circle, belongs to the NPC and is
 * shared by all its moving behaviours.
 */
#include "zNPCCommonBehaviors.h"

#include "xAnim.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEvent.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xGroup.h"
#include "xMovePoint.h"
#include "xRand.h"
#include "xString.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zDispatcher.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zNPCCustomAV.h"
#include "zNPCInstance.h"
#include "zNPCInterestPointer.h"
#include "zNPCNavigate.h"
#include "zNPCOneLiner.h"
#include "zMeshCollision.h"
#include "zMeshPosition.h"
#include "zPlayer.h"
#include "xSndGroup.h"

#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <new>

namespace
{
constexpr f32 kDegToRad = 0.0174533f;

// Null when any link up to the track is missing. Callers take that as nothing playing and skip
// their work.
xAnimSingle* SingleOf(zNPC::zNPCCommon* npc)
{
    return npc && npc->model && npc->model->Anim ? npc->model->Anim->Single : nullptr;
}

// Without a model the NPC counts as facing +z, which is also the direction of yaw 0.
xVec3 FacingOf(const zNPC::zNPCCommon* npc)
{
    if (npc->model && npc->model->Mat)
    {
        return npc->model->Mat->at;
    }
    return {0, 0, 1};
}

const char* NameOf(zNPC::zNPCCommon* npc)
{
    return npc ? npc->AssetName() : "";
}

// The direction of a pointer's yaw (degrees) in the ground plane.
xVec3 YawDirection(f32 yawDegrees)
{
    // Yaw 0 is +z and 90 degrees is +x, the same convention as the atan2(x, z) in
    // get_angle_difference.
    const f32 yaw = yawDegrees * kDegToRad;
    return {std::sin(yaw), 0.0f, std::cos(yaw)};
}

xVec3 Mul(const xVec3& v, f32 k)
{
    return {v.x * k, v.y * k, v.z * k};
}

// Null when fewer players exist. The index must not be negative, as only the upper end is checked.
zPlayer* Player(s32 i)
{
    return globals.players.size() > i ? globals.players.playerArray[i] : nullptr;
}
} // namespace

// ---- random animation speed and time -----------------------------------------

void zNPC::SetRandomAnimSpeed(zNPCCommon* npc, f32 lo, f32 hi)
{
    if (xAnimSingle* s = SingleOf(npc))
    {
        s->CurrentSpeed = xrand_RandomFloatRange(lo, hi);
    }
}

// The time is drawn from the duration of the state current at the call, so a new state has to be
// set first. NPCs that start the same animation together then do not play in step.
void zNPC::SetRandomAnimTime(zNPCCommon* npc)
{
    xAnimSingle* s = SingleOf(npc);
    if (s && s->State && s->State->Data)
    {
        s->Time = xrand_RandomFloatRange(0.0f, s->State->Data->Duration);
    }
}

void zNPC::SetRandomAnimSpeedAndTime(zNPCCommon* npc, f32 lo, f32 hi)
{
    SetRandomAnimSpeed(npc, lo, hi);
    SetRandomAnimTime(npc);
}

// ---- move -------------------------------------------------------------------

void zNPC::move::setup()
{
    // The tuning gives degrees per second, while the field holds radians: 180 becomes about 3.14.
    f32 turn = 180.0f;
    owner->GetParameter("TurnSpeed", &turn, 180.0f);
    turn_speed = turn * kDegToRad;
    owner->GetParameter("MoveSpeed", &move_speed, 4.0f);
    owner->GetParameter("MinSpeed", &min_speed, 4.0f);
    owner->GetParameter("Acceleration", &acceleration, 10.0f);
}

void zNPC::move::add_tweaks(const char* prefix)
{
#ifdef X_DEBUG
    char name[256];
    const struct
    {
        const char* text;
        f32* value;
    } rows[] = {{"%sMaxSpeed", &move_speed},
                {"%sMinSpeed", &min_speed},
                {"%sTurnSpeed", &turn_speed},
                {"%sAcceleration", &acceleration}};
    // Each tweak is bound to the live field, so a change acts on the next move. The turn speed
    // therefore shows in radians per second. A prefix of "Thief" gives "ThiefMaxSpeed", and a null
    // prefix leaves the bare name.
    for (const auto& r : rows)
    {
        std::snprintf(name, sizeof(name), r.text, prefix ? prefix : "");
        xDebugAddTweak(name, r.value, 0.0f, 1000.0f, nullptr, nullptr, 0);
    }
#else
    (void)prefix;
#endif
}

// Signed yaw in radians from the NPC's facing to `direction`, with height ignored. Facing +z with
// a direction of +x gives about +1.57. The raw difference of two atan2 results can come near a
// full turn, hence the clamp.
f32 zNPC::move::get_angle_difference(const xVec3* direction)
{
    xASSERTMSG(direction, "direction");
    if (!direction)
    {
        return 0.0f;
    }
    const xVec3 f = FacingOf(owner);
    return xDangleClamp(std::atan2(direction->x, direction->z) - std::atan2(f.x, f.z));
}

f32 zNPC::move::turn_to_face(const xVec3* direction, f32 dt, f32 turnSpeed)
{
    // Exactly -1 selects the tuned turn speed; any other value is used as given, in radians per
    // second.
    if (turnSpeed == -1.0f)
    {
        turnSpeed = turn_speed;
    }
    if (!direction)
    {
        return 0.0f;
    }
    return apply_angle_diff(get_angle_difference(direction), dt, turnSpeed);
}

// Turns by at most turnSpeed * dt and never past the goal. At 3.14 radians per second and a dt of
// 1/30 the limit is about 0.105, so a difference of 1 turns by 0.105 and one of 0.05 is closed
// entirely. The step is returned even when there is no model to turn.
f32 zNPC::move::apply_angle_diff(f32 diff, f32 dt, f32 turnSpeed)
{
    const f32 limit = turnSpeed * dt;
    const f32 step = diff > limit ? limit : (diff < -limit ? -limit : diff);
    if (!owner->model || !owner->model->Mat || step == 0.0f)
    {
        return step;
    }
    // A turn about the world's y axis: +z goes towards +x for a positive step.
    const f32 c = std::cos(step), s = std::sin(step);
    // All three axes turn together, so they stay at right angles; the position is left alone. For
    // a step of 90 degrees an `at` of {0, 0, 1} becomes {1, 0, 0}.
    xMat4x3& m = *owner->model->Mat;
    for (xVec3* row : {&m.right, &m.up, &m.at})
    {
        const xVec3 r = *row;
        *row = {r.x * c + r.z * s, r.y, -r.x * s + r.z * c};
    }
    // The frame has its own matrix, which update_bounds reads, so it must receive the same axes or
    // model and bound would drift apart.
    if (owner->frame)
    {
        owner->frame->mat.right = m.right;
        owner->frame->mat.up = m.up;
        owner->frame->mat.at = m.at;
    }
    return step;
}

// Changes the speed for this frame and adds the step to `dpos`. A `speedScale` of 0 or more is
// itself the target speed before the NPC's multiplier, so 2 with a multiplier of 1.5 gives 3. A
// negative one selects the tuned move speed.
void zNPC::move::accelerate(f32 dt, const xVec3& direction, bool animSync, f32 speedScale)
{
    const f32 m = owner->move_speed_multiply;
    f32 target = speedScale * m;
    xAnimSingle* track = SingleOf(owner);
    if (animSync && track)
    {
        track->CurrentSpeed = m;
    }
    if (target < 0.0f)
    {
        target = move_speed * m;
    }
    // The target is tested first and so wins over the minimum: a target of 2 with a minimum of 4
    // gives 2. Slowing down is immediate. With the default tuning an NPC at rest reaches 4 in its
    // first step, because the minimum is also 4.
    if (speed + acceleration * dt > target)
    {
        speed = target;
    }
    else if (speed + acceleration * dt < min_speed)
    {
        speed = min_speed;
    }
    else
    {
        speed += acceleration * dt;
    }
    if (owner->frame)
    {
        owner->frame->mode |= 2;
        // The step is added, not assigned, so several calls within one frame accumulate.
        owner->frame->dpos += Mul(direction, speed * dt);
    }
}

// Drops the whole step gathered for this frame, not just the part accelerate added, and makes the
// next start build up from zero.
void zNPC::move::stop()
{
    if (owner->frame)
    {
        owner->frame->dpos = {0, 0, 0};
    }
    speed = 0.0f;
}

// ---- zNPCMove -----------------------------------------------------------------

namespace
{
// The NPC and its circle go to `p` (a repaired mesh position).
void PlaceOnMesh(zNPC::zNPCCommon* npc, const xVec3& p)
{
    // The position is held by the frame, the model and the navigation circle. All of them must
    // move together, or collision and drawing would use different places.
    if (npc->frame)
    {
        npc->frame->mat.pos = p;
    }
    if (npc->model && npc->model->Mat)
    {
        npc->model->Mat->pos = p;
    }
    if (zNPCNavigate* nav = npc->navigation_behavior)
    {
        nav->get_circle()->center = p;
        // `center2` is the same centre in the ground plane and has to follow `center`.
        nav->get_circle()->center2 = {p.x, p.z};
    }
}

// An NPC off its mesh looks for the mesh below it; true when it stands on a
// valid position again.
bool RepairMeshPosition(zNPC::zNPCCommon* npc)
{
    zNPCNavigate* nav = npc->navigation_behavior;
    zMeshPosition* cur = nav ? nav->GetMeshPosition() : nullptr;
    if (!cur)
    {
        return false;
    }
    const xVec3 here = npc->GetPos();
    // The search works on a local position, so a failed repair leaves the NPC's own mesh position
    // untouched.
    zMeshPosition found;
    if (!found.FindAnyValidAutoY(here, k_MESH_SUBJECT_NPC, true) || !found.GetMesh())
    {
        return false;
    }
    zMeshCircle* circle = nav->get_circle();
    zMeshCircle* nearby = found.GetMesh()->GetNearbyCircles(found.GetPoint(), circle->radius, 2.0f, npc, nullptr, 0);
    // Pushes the found point clear of nearby circles, which is why the point is read only after
    // this call.
    zMeshCollisionDepenetrateEnemies(found, circle->radius, nearby, 0);
    const xVec3 p = found.GetPoint();
    const f32 dx = p.x - here.x, dy = p.y - here.y, dz = p.z - here.z;
    // The repair is accepted only if the new spot lies within the circle's radius of the old one,
    // height included. With a radius of 0.5 a spot 0.6 away is refused, so the NPC is never seen
    // to jump far.
    if (!found.Valid() || dx * dx + dy * dy + dz * dz >= circle->radius2)
    {
        return false;
    }
    // A circle is registered with its mesh. On a change it has to leave the old mesh before it
    // joins the new one.
    if (circle->mesh != found.GetMesh())
    {
        nav->remove();
        found.GetMesh()->AddCircle(circle);
    }
    *cur = found;
    PlaceOnMesh(npc, p);
    return true;
}
} // namespace

void zNPCMove::setup()
{
    // Several behaviours of one NPC run this setup. The first creates the navigation object and
    // the others reuse it. If the allocation fails it stays null, and the movement methods test
    // for that.
    if (!owner->navigation_behavior)
    {
        void* mem = xMemAlloc(gActiveHeap, u32(sizeof(zNPCNavigate)), 16, eMemMgrTag_Enemy, 0, __FILE_NAME__, __func__,
                              __LINE__);
        owner->navigation_behavior = mem ? new (mem) zNPCNavigate(owner) : nullptr;
    }
    // Kept as a cosine so that move_to can compare it with a dot product: 60 degrees becomes 0.5.
    cos_min_move_angle = std::cos(owner->GetMinMoveAngle() * kDegToRad);
    zNPC::move::setup();
}

bool zNPCMove::systemEvent(xBase*, xBase*, u32 event, const f32*, xBase* widget, u32)
{
    if (event == eEventJumpTo)
    {
        // A jump is the NPC types' own; the event is taken and nothing moves.
        xASSERTMSG(widget, "toParamWidget: Need a widget to jump to");
        return true;
    }
    return false;
}

bool zNPCMove::has_mesh()
{
    return owner->navigation_behavior && owner->navigation_behavior->HasNavmesh();
}

bool zNPCMove::is_stuck()
{
    return owner->navigation_behavior && owner->navigation_behavior->IsStuck();
}

bool zNPCMove::have_arrived()
{
    return owner->navigation_behavior && owner->navigation_behavior->have_arrived();
}

// Plans one frame of walking and must be called again each frame. It only turns the NPC and fills
// `dpos`. `arriveDist2` is a squared distance, so 0.16 means 0.4 units.
void zNPCMove::move_to(const xVec3& destination, f32 dt, bool moveAway, bool turn, bool animSync, f32 arriveDist2)
{
    zNPCNavigate* nav = owner->navigation_behavior;
    if (!nav)
    {
        return;
    }
    if (!nav->HasNavmesh())
    {
        xASSERTMSG(false, "curMeshPos->Valid(): NPC %s has an invalid navmesh", NameOf(owner));
        if (!RepairMeshPosition(owner))
        {
            xASSERTMSG(false,
                       "goodMeshPos: Holy crap! We couldn't fix our invalid navmesh, now we're gonna blow up for no "
                       "reason.");
            // With no mesh to return to, the NPC is dealt damage equal to all its remaining hit
            // points, or 0 when it has no combat data. The manager hears of it before the damage
            // is delivered.
            const zCombat* c = owner->get_combat();
            zCombatDamageInfo info(nullptr, c ? c->currentHitPoints : 0, zHS_GENERAL, zHT_GENERAL, xVec3{0, 0, 0},
                                   xVec3{0, 0, 0}, xVec3{0, 0, 0}, 0);
            owner->manager.damage(info);
            owner->deliver_damage(info);
            return;
        }
    }
    xASSERTMSG(has_mesh(), "has_mesh(): How on earth did we get here with a bad mesh?");
    if (!has_mesh())
    {
        return;
    }
    last_destination = destination;
    const xVec3 pos = owner->GetPos();
    xVec3 delta{destination.x - pos.x, destination.y - pos.y, destination.z - pos.z};
    // Height differences under 3 do not count. A goal 0.3 aside and 2 above gives 0.09 and counts
    // as reached, while one 3 above gives 9.09 and does not.
    if (std::fabs(delta.y) < 3.0f)
    {
        delta.y = 0.0f;
    }
    const f32 d2 = delta.x * delta.x + delta.y * delta.y + delta.z * delta.z;
    xVec3 direction;
    bool arrived;
    if (d2 <= arriveDist2)
    {
        arrived = true;
        nav->set_arrived(true);
        direction = FacingOf(owner);
        // Sent on every call that finds the NPC in range, so a receiver has to cope with repeats.
        zEntEvent(owner, owner, eEventNPCHasArrived);
    }
    else
    {
        arrived = false;
        nav->set_arrived(false);
        // GetDirection receives the present facing as its starting value, so the direction is
        // defined whatever it writes.
        direction = FacingOf(owner);
        nav->GetDirection(destination, speed, direction);
    }
    if (turn)
    {
        turn_to_face(&direction, dt);
    }
    nav->set_destination(last_destination);
    nav->set_move_away(moveAway);
    // Read after the turn above, so the test below judges the new facing.
    const xVec3 f = FacingOf(owner);
    if (turn)
    {
        // Both vectors are taken as unit length, so this is the cosine between them. With the
        // default of 0.5 the NPC stands still while the way is more than 60 degrees off.
        if (f.x * direction.x + f.y * direction.y + f.z * direction.z < cos_min_move_angle)
        {
            // Turn on the spot until the way is roughly ahead.
            stop();
        }
        else if (!moveAway && arrived)
        {
            stop();
        }
        else
        {
            // The step follows the facing rather than the wanted direction, so the path bends as
            // the NPC turns. Moving away means walking backwards while facing the goal, and
            // arrival does not stop it.
            accelerate(dt, moveAway ? Mul(f, -1.0f) : f, animSync);
        }
    }
    else if (arrived)
    {
        stop();
    }
    else
    {
        // Without turning, the NPC slides along the direction and keeps its facing.
        accelerate(dt, direction, animSync);
    }
    // The stuck state is updated in physics_move, so this reports what earlier frames found, again
    // on every call while it lasts.
    if (is_stuck())
    {
        zEntEvent(owner, owner, eEventNPCIsStuck);
    }
}

// Collides the step in `dpos` with the mesh and applies what is left. The result only reports
// whether the step survived nearly unchanged; the move is made either way. It is true when there
// was nothing to move.
bool zNPCMove::physics_move(f32 dt)
{
    zNPCNavigate* nav = owner->navigation_behavior;
    if (!nav || !owner->frame)
    {
        return true;
    }
    const xVec3 before = owner->frame->dpos;
    const f32 oldLen = std::sqrt(before.x * before.x + before.y * before.y + before.z * before.z);
    nav->collide(dt);
    const xVec3 after = owner->frame->dpos;
    const f32 newLen = std::sqrt(after.x * after.x + after.y * after.y + after.z * after.z);
    bool ok = true;
    // Losing more than a twentieth of the length counts as blocked: a step of 0.1 cut to 0.094
    // gives false.
    if (newLen < 0.95f * oldLen)
    {
        ok = false;
    }
    else if (std::fabs(oldLen) > 0.00001f && std::fabs(newLen) > 0.00001f)
    {
        const f32 a = std::sqrt(before.x * before.x + before.z * before.z);
        const f32 b = std::sqrt(after.x * after.x + after.z * after.z);
        if (a > 0.0f && b > 0.0f)
        {
            // Compares headings in the ground plane. A cosine of 0.95 is about 18 degrees, so
            // sliding along a wall at a wider angle is reported. Purely vertical steps have no
            // heading and are skipped above, which also avoids dividing by zero.
            ok = (before.x * after.x + before.z * after.z) / (a * b) > 0.95f;
        }
    }
    nav->apply_dpos(dt);
    nav->update_stuck(dt);
    return ok;
}

// Walks along `direction` for one frame without turning, by aiming move_to at a point just ahead.
// `direction` should be level and of unit length: even with a `maxStep` of 0 the point is then
// 0.404 away, and 0.163 exceeds the 0.16 that counts as arrived.
void zNPCMove::step_move(const xVec3& direction, f32 maxStep, f32 dt)
{
    const f32 v = std::fmin(speed + acceleration * dt, move_speed);
    const f32 step = std::fmin(maxStep, dt * v);
    const xVec3 pos = owner->GetPos();
    // Just beyond the arrival radius of 0.4, so stepping never arrives.
    const f32 k = 0.404f + step;
    const xVec3 target{pos.x + direction.x * k, pos.y + direction.y * k, pos.z + direction.z * k};
    move_to(target, dt, false, false, true, 0.16f);
}

// ---- nuke -------------------------------------------------------------------

void zNPC::zNPCCommonNukeTransient::create_anim_table(xAnimTable* table)
{
    // enterBehavior asks for this state by name, so both strings must stay the same.
    xAnimTableNewState(table, "NU_L_Nuke", 0x10, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
                       nullptr);
}

void zNPC::zNPCCommonNukeTransient::enterBehavior(const zBehaviorImplementation*)
{
    // A second nuke during the first leaves the running animation alone.
    if (!inAnimState("NU_L_Nuke", 0.0f, nullptr))
    {
        setAnimState("NU_L_Nuke", 0.3f, nullptr);
        SetRandomAnimSpeedAndTime(owner, 0.8f, 1.2f);
    }
    const f32 stun = transientData ? transientData->contextDataF32[0] : 0.0f;
    // The longer time wins and the two do not add up: with 2 left, a new stun of 1.5 changes
    // nothing and one of 3 gives 3.
    nukeTimer = nukeTimer > stun ? nukeTimer : stun;
}

// ---- taunt ------------------------------------------------------------------

void zNPC::zNPCCommonPlayTaunt::enterBehavior(const zBehaviorImplementation*)
{
    // Slot 0 picks the animation, where only exactly 1 means the second taunt. Slot 1 is the
    // number of plays, raised to at least 1 because the event sends 0 when it has no parameters.
    const f32 variant = transientData ? transientData->contextDataF32[0] : 0.0f;
    setAnimState(variant == 1.0f ? "SA_L_Taunt2" : "SA_L_Taunt1", 0.3f, nullptr);
    SetRandomAnimSpeed(owner, 0.8f, 1.2f);
    f32 plays = transientData ? transientData->contextDataF32[1] : 1.0f;
    plays = plays < 1.0f ? 1.0f : plays;
    // The plays last their duration at the speed they play at.
    const xAnimSingle* s = SingleOf(owner);
    // Read after the state and speed are set above, since both enter the time. Two plays of 3
    // seconds at speed 1.2 last 5 seconds. Without animation data the timer is 0.
    const f32 duration = s && s->State && s->State->Data ? s->State->Data->Duration : 0.0f;
    const f32 rate = s && s->CurrentSpeed > 0.0f ? s->CurrentSpeed : 1.0f;
    playTimer = plays * duration / rate;
}

// ---- move-to ----------------------------------------------------------------

void zNPC::zNPCCommonMoveToTransient::setup()
{
    zNPCMove::setup();
    // Slightly wider than the 0.4 at which move_to stops by itself, so the command can finish. An
    // event can change it later.
    closeEnoughToTargetDist = 0.5f;
}

xBase* zNPC::zNPCCommonMoveToTransient::GetMoveToEnt()
{
    // Slot 2 holds the target and slot 0 the animation. The target is looked up on each call
    // rather than cached.
    xBase* dest = transientData ? static_cast<xBase*>(transientData->contextDataPtr[2]) : nullptr;
    if (!dest)
    {
        xASSERTMSG(dest, "entDest: NPC %s", NameOf(owner));
        return nullptr;
    }
    if (dest->baseType == eBaseTypeNPC)
    {
        xASSERTMSG(false,
                   "entDest: NPC %s has been sent a MoveTo with another NPC as a target.  This is a designer bug.",
                   NameOf(owner));
        return nullptr;
    }
    return dest;
}

namespace
{
// The pointer record of a move-to target, or null.
const pointer_asset* PointerOf(xBase* dest)
{
    // A target with a `baseType` of 0 is looked up by id among the pointer records. Only a valid
    // record counts, and it adds a yaw to face on arrival.
    if (!dest || dest->baseType != 0)
    {
        return nullptr;
    }
    const pointer_asset* p = FindPointerAsset(dest->id);
    return p && p->valid() ? p : nullptr;
}
} // namespace

// Tries a pointer record, then a move point, then an entity's model. `out` is written only when
// the result is true.
bool zNPC::zNPCCommonMoveToTransient::GetMoveToPosition(xVec3* out)
{
    xBase* dest = GetMoveToEnt();
    if (!dest)
    {
        return false;
    }
    if (const pointer_asset* p = PointerOf(dest))
    {
        *out = p->loc;
        return true;
    }
    if (dest->baseType == eBaseTypeMovePoint)
    {
        const xVec3* p = xMovePointGetPos(static_cast<xMovePoint*>(dest));
        if (p)
        {
            *out = *p;
            return true;
        }
    }
    else if ((dest->baseFlags & k_XBASE_IS_ENTITY) && static_cast<xEnt*>(dest)->model &&
             static_cast<xEnt*>(dest)->model->Mat)
    {
        *out = static_cast<xEnt*>(dest)->model->Mat->pos;
        return true;
    }
    xASSERTMSG(false, "pos: NPC %s", NameOf(owner));
    return false;
}

void zNPC::zNPCCommonMoveToTransient::enterBehavior(const zBehaviorImplementation*)
{
    // The animation id travels as an integer in a pointer slot; 0 keeps the current animation.
    const u32 anim = transientData ? u32(reinterpret_cast<uintptr_t>(transientData->contextDataPtr[0])) : 0;
    if (anim && !inAnimState(anim, 0.0f, nullptr))
    {
        setAnimState(anim, 0.3f, nullptr);
        SetRandomAnimTime(owner);
    }
    // The states are 0 for walking, 1 for turning to a pointer's yaw, 2 for finished and 3 for
    // finished and reported.
    movingState = 0;
    // Without a goal there is nowhere to walk: the command ends at once.
    xVec3 goal;
    if (!GetMoveToPosition(&goal))
    {
        movingState = 2;
        noTarget = 1;
    }
    else
    {
        noTarget = 0;
    }
}

void zNPC::zNPCCommonMoveToTransient::updateBehavior(f32 dt)
{
    switch (movingState)
    {
    case 0:
    {
        xVec3 goal;
        // The goal is fetched every update, so a moving entity is followed, and one that can no
        // longer give a position ends the command.
        if (!GetMoveToPosition(&goal))
        {
            movingState = 2;
            noTarget = 1;
            break;
        }
        move_to(goal, dt, false, true, true, 0.16f);
        const xVec3 p = owner->GetPos();
        // Distance is taken in the ground plane only, so a goal above or below the NPC can still
        // finish the walk.
        const f32 dx = goal.x - p.x, dz = goal.z - p.z;
        if (dx * dx + dz * dz <= closeEnoughToTargetDist * closeEnoughToTargetDist)
        {
            stop();
            movingState = PointerOf(GetMoveToEnt()) ? 1 : 2;
        }
        break;
    }
    case 1:
    {
        const pointer_asset* p = PointerOf(GetMoveToEnt());
        if (!p)
        {
            movingState = 2;
            break;
        }
        const xVec3 dir = YawDirection(p->yaw);
        turn_to_face(&dir, dt);
        const xVec3 f = FacingOf(owner);
        // Turning is limited per frame, so this state lasts until the facing is within one degree
        // of the pointer's yaw.
        if (f.x * dir.x + f.y * dir.y + f.z * dir.z > std::cos(1.0f * kDegToRad))
        {
            movingState = 2;
        }
        break;
    }
    case 2:
        break;
    default:
        xFAIL("How did we get here?");
        break;
    }
}

void zNPC::zNPCCommonMoveToTransient::exitBehavior()
{
    // Only a finished move is reported. One interrupted while walking or turning sends no event.
    if (movingState != 2)
    {
        return;
    }
    // Set before the events go out, so a repeated exit cannot send them twice.
    movingState = 3;
    if (noTarget)
    {
        return;
    }
    xBase* dest = GetMoveToEnt();
    if (!dest)
    {
        return;
    }
    if (PointerOf(dest))
    {
        zEntEvent(dest, owner, eEventNPCArrivedAtPointer);
    }
    else
    {
        zEntEvent(owner, dest, eEventArrive);
    }
}

// ---- custom animated move -------------------------------------------------------

void zNPC::zNPCCommonPlayCustomTransient::setup()
{
    zNPCMove::setup();
    behaviorFlags |= zBEHAVIORFLAG_Jumping;
}

void zNPC::zNPCCommonPlayCustomTransient::enterBehavior(const zBehaviorImplementation*)
{
    // CommonWidgetEvent fills only slot 0 of zeroed data, so moves started there leave
    // `exitOntoNavmesh` at 0.
    customAV = transientData ? static_cast<zNPCCustomAV*>(transientData->contextDataPtr[0]) : nullptr;
    exitOntoNavmesh = transientData ? transientData->contextDataS32[0] : 0;
    xASSERTMSG(customAV, "customAV: NPC %s", NameOf(owner));
    if (customAV)
    {
        customAV->Reset();
        // An update with no time elapsed applies the start of the move on entry instead of one
        // frame later.
        customAV->Update(owner, 0.0f);
    }
}

void zNPC::zNPCCommonPlayCustomTransient::updateBehavior(f32 dt)
{
    if (!customAV)
    {
        return;
    }
    customAV->Update(owner, dt);
    if (!customAV->TurnToTarget())
    {
        return;
    }
    xVec3 target = owner->GetPos();
    if (customAV->UsePlayerTarget())
    {
        // The perceived priority target comes first, and the first player stands in when there is
        // none.
        const xVec3* t = owner->perception.GetPriorityTargetPos();
        if (t)
        {
            target = *t;
        }
        else if (zPlayer* p = Player(0); p && p->model && p->model->Mat)
        {
            target = p->model->Mat->pos;
        }
    }
    else
    {
        customAV->GetMovePointTargetPos(&target);
    }
    const xVec3 here = owner->GetPos();
    const xVec3 dir = {target.x - here.x, target.y - here.y, target.z - here.z};
    turn_to_face(&dir, dt);
}

// Complete at once when there is no custom move. Otherwise, on completion, it may also put the NPC
// back on its mesh, so this query can move the NPC. That step is skipped in the spawn state.
bool zNPC::zNPCCommonPlayCustomTransient::isTransientComplete()
{
    if (customAV && !customAV->HasCompleted())
    {
        return false;
    }
    if (exitOntoNavmesh && !(owner->inst && owner->inst->InSpawnState()))
    {
        // Back onto the mesh where the move left the NPC.
        zNPCNavigate* nav = owner->navigation_behavior;
        if (nav && nav->GetMeshPosition())
        {
            // The search uses a copy, so the NPC's own mesh position is replaced only by a valid
            // one.
            zMeshPosition copy = *nav->GetMeshPosition();
            const bool result = copy.UpdatePositionAutoY(owner->GetPos(), k_MESH_SUBJECT_NPC);
            xASSERTMSG(result, "result");
            if (!result)
            {
                // Off every triangle: the nearest point of the mesh.
                zMeshPosition::GetClosestPosition(owner->GetPos(), copy);
            }
            if (copy.Valid())
            {
                *nav->GetMeshPosition() = copy;
                PlaceOnMesh(owner, copy.GetPoint());
            }
        }
        xASSERTMSG(nav && nav->HasNavmesh(),
                   "npc->navigation_behavior->HasNavmesh(): NPC %s exiting CUSTOM AV off the navmesh.", NameOf(owner));
    }
    return true;
}

// Does not ask whether the move completed, so the NPC also leaves its spawn state when the move is
// cut short.
void zNPC::zNPCCommonPlayCustomTransient::exitBehavior()
{
    if (owner->inst && owner->inst->InSpawnState())
    {
        owner->ExitingSpawnState();
    }
}

bool zNPC::zNPCCommonPlayCustomTransient::DamageTransitionAllowable()
{
    // Damage may not break off a spawn move. An NPC without an instance record can always be
    // interrupted.
    return !(owner->inst && owner->inst->InSpawnState());
}

// ---- interesting idle -------------------------------------------------------------

void zNPC::zNPCCommonInterestingIdle::enterBehavior(const zBehaviorImplementation*)
{
    // The pointer is chosen in the first update, not here. `interestPointer` is cleared without a
    // release, so an earlier hold must already have been given up.
    firstUpdate = 1;
    arrivedAtInterestPointer = 0;
    timeElapsedInIdle = 0.0f;
    interestPointer = nullptr;
    retryTimer = 0.0f;
    owner->ResetInterestingIdleFX();
}

void zNPC::zNPCCommonInterestingIdle::ReleasePointer()
{
    // Each successful Seize needs one Release. Clearing the member makes a second call do nothing.
    if (interestPointer)
    {
        interestPointer->Release();
        interestPointer = nullptr;
    }
}

// The pointer returned is already seized, so the caller holds it until ReleasePointer. Null means
// the group is unusable or no pointer in it could be had.
zNPC::zNPCInterestPointer* zNPC::zNPCCommonInterestingIdle::PickInterestPointer()
{
    xGroup* group = owner->GetInterestPointerGroup();
    if (!group)
    {
        xASSERTMSG(group,
                   "ipGroup: NPC %s tried to go to his Interesting Idle behavior but he has no Interest "
                   "Pointer group",
                   NameOf(owner));
        return nullptr;
    }
    if (group->baseType != eBaseTypeGroup)
    {
        xASSERTMSG(false,
                   "ipGroup->baseType == eBaseTypeGroup: NPC %s tried to go to his Interesting Idle behavior "
                   "but his Interest Pointer group object was not a Group.",
                   NameOf(owner));
        return nullptr;
    }
    // Every item once, in an order drawn afresh each time.
    constexpr u32 kShuffled = 256;
    const u32 count = xGroupGetCount(group);
    u32 order[kShuffled];
    const u32 n = count < kShuffled ? count : kShuffled;
    for (u32 i = 0; i < n; i++)
    {
        order[i] = i;
    }
    // Shuffles in place: each round swaps the last open slot with one drawn from those up to and
    // including it, then closes it. Three items take two rounds.
    for (u32 i = n; i > 1; i--)
    {
        const u32 j = u32(xrand_RandomRange(0, s32(i) - 1));
        const u32 t = order[i - 1];
        order[i - 1] = order[j];
        order[j] = t;
    }
    // A larger group is walked from a random start.
    const u32 start = count > kShuffled ? u32(xrand_RandomRange(0, s32(count) - 1)) : 0;
    for (u32 k = 0; k < count; k++)
    {
        // The walk wraps round the end: with 300 items and a start of 290, the step k = 15 gives
        // item 5.
        const u32 index = count > kShuffled ? (start + k) % count : order[k];
        auto* item = static_cast<xBase*>(xGroupGetItemPtr(group, index));
        if (!item || item->baseType != eBaseTypeInterestPointer)
        {
            continue;
        }
        auto* p = static_cast<zNPCInterestPointer*>(item);
        // Seize comes last because success takes the pointer. Items without an asset are passed
        // over before that.
        if (p->interestPointerAsset && p->Seize())
        {
            return p;
        }
    }
    return nullptr;
}

void zNPC::zNPCCommonInterestingIdle::ArriveAtPointer()
{
    arrivedAtInterestPointer = 1;
    stop();
    setAnimState(idleAnimID, 0.3f, nullptr);
    SetRandomAnimSpeed(owner, 0.8f, 1.2f);
}

// Gives the pointer back and starts over. The next update draws again and may pick the same
// pointer.
void zNPC::zNPCCommonInterestingIdle::FinishVisit()
{
    ReleasePointer();
    firstUpdate = 1;
    arrivedAtInterestPointer = 0;
    timeElapsedInIdle = 0.0f;
    owner->ResetInterestingIdleFX();
}

void zNPC::zNPCCommonInterestingIdle::updateBehavior(f32 dt)
{
    if (firstUpdate)
    {
        if (retryTimer > 0.0f)
        {
            retryTimer -= dt;
            return;
        }
        interestPointer = PickInterestPointer();
        if (!interestPointer)
        {
            // Every pointer is held (or there is none): wait, then look again.
            retryTimer = k_INTEREST_POINTER_RETRY;
            return;
        }
        const u32 type = interestPointer->interestPointerAsset->interestType;
        idleAnimID = owner->GetInterestingIdleAnimID(type);
        movementAnimID = owner->GetInterestingMovementAnimID(type);
        timeInIdle = owner->GetInterestingIdleAnimTime(type);
        // The arrival flag is written by move_to, so this call has to come before have_arrived,
        // which would otherwise report an earlier walk.
        move_to(interestPointer->interestPointerAsset->location, dt, false, true, true, 0.16f);
        if (!have_arrived())
        {
            setAnimState(movementAnimID, 0.3f, nullptr);
            SetRandomAnimTime(owner);
        }
        else
        {
            ArriveAtPointer();
        }
        firstUpdate = 0;
        return;
    }
    if (!interestPointer)
    {
        firstUpdate = 1;
        return;
    }
    const zNPCInterestPointerAsset* a = interestPointer->interestPointerAsset;
    // Runs on every update of a visit, on the way as well as at the pointer.
    owner->InterestingIdleFX(a->interestType);
    if (!arrivedAtInterestPointer)
    {
        move_to(a->location, dt, false, true, true, 0.16f);
        if (have_arrived())
        {
            ArriveAtPointer();
        }
        return;
    }
    const xVec3 dir = YawDirection(a->yaw);
    turn_to_face(&dir, dt);
    // Time counts only while the idle animation is the current state.
    if (inAnimState(idleAnimID, 0.0f, nullptr))
    {
        timeElapsedInIdle += dt;
        // A time of 0 means no limit, and the visit then lasts until the animation ends. Otherwise
        // whichever comes first ends it.
        if ((timeInIdle != 0.0f && timeElapsedInIdle > timeInIdle) || hasAnimEnded(nullptr))
        {
            FinishVisit();
        }
    }
}

// ---- the common state machine -----------------------------------------------------

namespace
{
// Builds a behaviour on the game's heap and registers it with the NPC. If memory runs out, nothing
// is registered and the result is null, so users of these members test them first.
template <class T>
T* NewBehavior(zNPC::zNPCCommon* npc)
{
    void* mem = xMemAlloc(gActiveHeap, u32(sizeof(T)), 16, eMemMgrTag_EntityMisc, 0, __FILE_NAME__, __func__, __LINE__);
    if (!mem)
    {
        return nullptr;
    }
    T* b = new (mem) T();
    npc->addBehavior(b, -1);
    return b;
}
} // namespace

void zNPC::zNPCCommon::BuildStateMachine()
{
    // Each member is filled only while null. Calling this again adds no duplicates, and a
    // behaviour set beforehand is kept.
    if (!moveToTransient)
    {
        moveToTransient = NewBehavior<zNPCCommonMoveToTransient>(this);
    }
    if (!nukeTransient)
    {
        nukeTransient = NewBehavior<zNPCCommonNukeTransient>(this);
    }
    if (!animTestState)
    {
        animTestState = NewBehavior<zNPCCommonAnimTest>(this);
    }
    if (!playTauntState)
    {
        playTauntState = NewBehavior<zNPCCommonPlayTaunt>(this);
    }
    if (!playCustomTransient)
    {
        playCustomTransient = NewBehavior<zNPCCommonPlayCustomTransient>(this);
    }
    if (!interestingIdleState)
    {
        interestingIdleState = NewBehavior<zNPCCommonInterestingIdle>(this);
    }
}

void zNPC::zNPCCommon::SetDefaultAndEventStates()
{
    // Copies the pointer, so BuildStateMachine has to run first.
    manager.behaviorNuke = nukeTransient;
}

// Only the event that sets the close-enough distance returns false. Events not handled here return
// true like the rest.
bool zNPC::zNPCCommon::CommonWidgetEvent(u32 event, const f32* params, xBase* widget, u32 widgetId)
{
    switch (event)
    {
    case eEventNPCStartCustomAV:
        xASSERTMSG(widget, "to_param_widget: NPC %s", AssetName());
        if (widget && widget->baseType == eBaseTypeNPCCustomAV && playCustomTransient)
        {
            zTransientNodeData d{};
            d.contextDataPtr[0] = widget;
            manager.PushTransient(playCustomTransient, &d);
        }
        break;
    case eEventNPCPlayTaunt:
        if (playTauntState)
        {
            zTransientNodeData d{};
            // Missing parameters become 0, which the taunt reads as its first animation played
            // once.
            d.contextDataF32[0] = params ? params[0] : 0.0f;
            d.contextDataF32[1] = params ? params[1] : 0.0f;
            manager.PushTransient(playTauntState, &d);
        }
        break;
    case eEventNPCOneLiner:
    {
        // The sound group is named by the id that comes with the event.
        const u32 id = widget ? widget->id : widgetId;
        xASSERTMSG(id, "missing sound group widget parameter");
        if (id)
        {
            // A missing, zero or negative time is replaced by 10 seconds.
            const f32 seconds = params && params[0] > 0.0f ? params[0] : 10.0f;
            zNPCOneLinerPlayExternal(this, xSndMgrGetSoundGroup(id), seconds);
        }
        break;
    }
    case eEventNPCSetCloseEnoughToTargetDist:
    {
        const f32 d = params ? params[0] : 0.0f;
        xASSERTMSG(d > 0.0f, "to_param[ 0 ] > 0.f: NPC Set Move Point Distance %s has invalid parameter of %f.",
                   AssetName(), d);
        // A distance that is not positive leaves the old one in force. An accepted one stays on
        // the behaviour and also applies to later moves.
        if (d > 0.0f && moveToTransient)
        {
            moveToTransient->closeEnoughToTargetDist = d;
        }
        return false;
    }
    default:
        break;
    }
    return true;
}
