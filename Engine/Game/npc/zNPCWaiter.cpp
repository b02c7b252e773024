/*
 * Runs an NPC that walks a chain of move points, bounces off what it meets and damages the player
 * on touch. Activation attaches a logic component and then an entity component; the logic steers
 * and collides, while the entity holds the model, frame and animation. Each logic update picks a
 * velocity, predicts a position, gathers contacts there, turns them into flags, and uses those
 * flags to rebound the velocity and push the position out before giving the frame its
 * displacement. The contact list, its flags and its count are shared by these steps and rebuilt
 * every update, so the collision pass must come before the rebound and depenetration passes.
 */
#include "zNPCWaiter.h"

#include "xAnim.h"
#include "xCollideEnv.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xGrid.h"
#include "xMath.h"
#include "xModel.h"
#include "xMovePoint.h"
#include "xQuickCull.h"
#include "xScene.h"
#include "xSweptSphere.h"
#include "zBase.h"
#include "zCombat.h"
#include "zComponentPool.h"
#include "zEntSimpleObj.h"
#include "zEvent.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zICompNPCEntity.h"
#include "zNPCAssets.h"
#include "zPlayer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

// One parameter set shared by all waiters. Activate writes the bound into it before handing its
// address to the entity component.
zICompNPCEntityParams gWaiterEntParameters;

namespace
{
typedef zComponentPool<zCompLogicWaiter, zICompLogic, zNPCBase> LogicPool;
typedef zComponentPool<zICompNPCEntity, zICompNPCEntity, zNPCBase> EntityPool;

f32 WAITER_BOUND_RADIUS = 0.25f;
f32 WAITER_BOUND_MIDRADIUS = 0.45f;
// Lifts the foot sphere off the ground: its centre sits 0.1 + 0.25 = 0.35 above the waiter's
// position, so its lowest point is 0.1 above it.
constexpr f32 WAITER_BOUND_YSHIFT = 0.1f;
constexpr f32 BIG_EPSILON = 0.01f;
// Share of the speed into a surface that comes back out of it: hitting a wall at 2.0 leaves it at
// 1.4.
constexpr f32 WAITER_COLLISION_REFLECTION_HORIZONTAL = 0.7f;
// Speeds, bone numbers and the torso radius are variables, not constants, because AddStaticTweaks
// hands out their addresses in debug builds.
f32 WAITER_TURN_SPEED = 6.0f;
f32 WAITER_SPEED = 2.0f;
f32 WAITER_IDLE_SPEED = 0.4f;
constexpr f32 KNOCKBACK_DIST = 5.0f;
u32 WAITER_TORSO = 3;
u32 WAITER_HEAD = 8;
u32 WAITER_LHAND = 21;
u32 WAITER_RHAND = 34;
constexpr f32 kBlend = 0.3f;
// A push of 5.0 units per second lasts about two frames at 60 fps, which moves the waiter roughly
// 0.17 units.
constexpr f32 kKnockbackTime = 1.0f / 30.0f;
constexpr s32 kWorldContacts = 6;
constexpr f32 kDamage = 10.0f;

// Id of the move point the patrol starts from, or 0 when there is no NPC, no asset, or an asset
// too small to be a waiter's. The size test must come before the cast, or kindData could be read
// past the asset's end.
u32 FirstMovePoint(const zNPCBase* npc)
{
    const zNPCAssetMIBS* a = npc ? npc->GetNPCAsset() : nullptr;
    if (!a || npc->GetNPCAssetSize() < sizeof(zNPCAssetWaiter))
    {
        return 0;
    }
    return reinterpret_cast<const zNPCAssetWaiter*>(a)->kindData[0];
}

// Horizontal, unit, times `length`; zero when there is no horizontal part.
xVec3 Push(const xVec3& to, const xVec3& from, f32 length)
{
    xVec3 d = {to.x - from.x, 0.0f, to.z - from.z};
    const f32 l = std::sqrt(d.x * d.x + d.z * d.z);
    // Two positions straight above each other give no direction; returning zero avoids a division
    // by nearly nothing.
    if (l <= 0.00001f)
    {
        return {0.0f, 0.0f, 0.0f};
    }
    return {d.x / l * length, 0.0f, d.z / l * length};
}
} // namespace

// ---- the NPC ---------------------------------------------------------------------------

bool zNPCWaiter::Activate()
{
    gWaiterEntParameters.boundRadius = 0.4f;
    gWaiterEntParameters.boundOffset.y = 0.2f;
    npcLogicComp = LogicPool::AttachComponent(this, nullptr);
    // The entity is attached only once the logic is in place, so a failed first attach skips the
    // second.
    npcEntityComp = npcLogicComp ? EntityPool::AttachComponent(this, &gWaiterEntParameters) : nullptr;
    if (!npcLogicComp || !npcEntityComp)
    {
        // Undoes a half-finished activation, so that a failure leaves no component attached.
        Deactivate();
        return false;
    }
    return true;
}

void zNPCWaiter::Deactivate()
{
    DetachAllComponents();
}

void zNPCWaiter::Update(xScene* scene, f32 dt)
{
    UpdateLogicFrame(scene, dt, true);
}

void zNPCWaiter::Render()
{
    if (npcEntityComp)
    {
        npcEntityComp->Render();
    }
}

// ---- the logic -------------------------------------------------------------------------

xAnimTable* zCompLogicWaiter::CreateAnimTable(xAnimTable* table)
{
    // States with flag 0x10 fall under the 0x70 mask in isAnimStopped and so never count as
    // finished. The custom and hit reaction states have no flags and end when their time runs out,
    // which is what Update waits for.
    struct Row
    {
        const char* name;
        u32 flags;
    };
    static const Row rows[] = {
        {"Custom01", 0}, {"WAITER_L_IDLE01", 0x10}, {"WAITER_L_RUN01", 0x10}, {"WAITER_L_HITREACT01", 0}};
    for (const Row& r : rows)
    {
        xAnimTableNewState(table, r.name, r.flags, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
                           nullptr);
    }
    return zICompLogic::CreateAnimTable(table);
}

void zCompLogicWaiter::AddStaticTweaks()
{
#ifdef X_DEBUG
    _auto_tweak("NPC|Waiter|", "WAITER_IDLE_SPEED", &WAITER_IDLE_SPEED, 0.0f, 10.0f, nullptr, nullptr, 0, false);
    xDebugAddTweak("NPC|Waiter|Speed", &WAITER_SPEED, 0.0f, 25.0f, nullptr, nullptr, 0);
    xDebugAddTweak("NPC|Waiter|Turn Speed", &WAITER_TURN_SPEED, 0.0f, 25.0f, nullptr, nullptr, 0);
    xDebugAddTweak("NPC|Waiter|Torso", &WAITER_TORSO, 0u, 100u, nullptr, nullptr, 0);
    xDebugAddTweak("NPC|Waiter|Head", &WAITER_HEAD, 0u, 100u, nullptr, nullptr, 0);
    xDebugAddTweak("NPC|Waiter|Left Hand", &WAITER_LHAND, 0u, 100u, nullptr, nullptr, 0);
    xDebugAddTweak("NPC|Waiter|Right Hand", &WAITER_RHAND, 0u, 100u, nullptr, nullptr, 0);
    xDebugAddTweak("NPC|Waiter|Torso Radius", &WAITER_BOUND_MIDRADIUS, 0.0f, 25.0f, nullptr, nullptr, 0);
#endif
}

// Puts the logic in its starting state. oldPos is left for AllAttached, because it needs the
// entity component.
void zCompLogicWaiter::Attached()
{
    vel = {0.0f, 0.0f, -1.0f};
    preKnockbackVel = {0.0f, 0.0f, 0.0f};
    knockbackTimer = 0.0f;
    curPatrolPoint = nullptr;
    const u32 first = FirstMovePoint(owner);
    if (first != 0)
    {
        xBase* b = zSceneFindObject(first);
        // The id may name any scene object, so its type is checked before the cast. An id that
        // finds nothing or the wrong type is reported, and the waiter starts without a patrol.
        if (b && b->baseType == eBaseTypeMovePoint)
        {
            curPatrolPoint = static_cast<xMovePoint*>(b);
        }
        else
        {
            xFAIL("Waiter %s: its first move point is not a move point.", owner ? zSceneGetName(owner) : "");
        }
    }
    arrived = 0;
    hitReactPending = 0;
    timer = 0.0f;
    activated = owner && owner->isActivated() ? 1 : 0;
    playingSpecialAnim = 0;
    numCollisions = 0;
}

void zCompLogicWaiter::AllAttached()
{
    zICompNPCEntity* ent = owner ? owner->GetEntityComponent() : nullptr;
    xASSERTMSG(ent, "compNPCEntity");
    if (!ent)
    {
        return;
    }
    // The NPC counts as activated once its components are all there.
    activated = 1;
    Anim(curPatrolPoint ? "WAITER_L_RUN01" : "WAITER_L_IDLE01");
    // oldPos must hold the real position before the first Update, which sweeps the body from
    // oldPos to the new position. A stale value would sweep across the level and could hit the
    // player on the way.
    if (ent->model && ent->model->Mat)
    {
        oldPos = ent->model->Mat[0].pos;
    }
    else if (ent->GetFrame())
    {
        oldPos = ent->GetPosition();
    }
}

void zCompLogicWaiter::Anim(const char* name)
{
    if (zICompNPCEntity* ent = owner ? owner->GetEntityComponent() : nullptr)
    {
        ent->SetAnimState(name, kBlend);
    }
}

// Returns an empty string, never null, when the model or its animation is not there, so callers
// can pass the result straight to strcmp.
const char* zCompLogicWaiter::CurrentStateName() const
{
    const zICompNPCEntity* ent = owner ? owner->GetEntityComponent() : nullptr;
    const xModelInstance* m = ent ? ent->model : nullptr;
    if (!m || !m->Anim || !m->Anim->Single || !m->Anim->Single[0].State || !m->Anim->Single[0].State->Name)
    {
        return "";
    }
    return m->Anim->Single[0].State->Name;
}

// Tells whether a state that can end has played to its end. With no model or state the answer is
// false, so nothing is restarted; a state without data has duration 0 and counts as finished at
// once.
bool zCompLogicWaiter::isAnimStopped() const
{
    const zICompNPCEntity* ent = owner ? owner->GetEntityComponent() : nullptr;
    const xModelInstance* m = ent ? ent->model : nullptr;
    if (!m || !m->Anim || !m->Anim->Single || !m->Anim->Single[0].State)
    {
        return false;
    }
    const xAnimSingle& s = m->Anim->Single[0];
    if (s.State->Flags & 0x70)
    {
        return false;
    }
    const f32 duration = s.State->Data ? s.State->Data->Duration : 0.0f;
    return s.Time >= duration;
}

bool zCompLogicWaiter::SystemEvent(xBase*, xBase*, u32 event, const f32* params, xBase* widget, u32)
{
    switch (event)
    {
    // Enable and disable only switch the flag that Update tests first; position, patrol and timers
    // stay as they were.
    case eEventEnable:
        activated = 1;
        return false;
    case eEventDisable:
        activated = 0;
        return false;
    case eEventNPCPlayAnim:
    {
        char name[16];
        // The first parameter picks the state: 1 gives "Custom01", 12 gives "Custom012", and no
        // parameters give "Custom00". Longer numbers are cut to fit the buffer.
        const s32 n = params ? s32(params[0]) : 0;
        std::snprintf(name, sizeof(name), "Custom0%1d", n);
        Anim(name);
        // Makes Update send eEventNPCAnimStopped once when the animation ends.
        playingSpecialAnim = 1;
        return true;
    }
    case eEventNPCMoveTo:
        xASSERTMSG(widget != nullptr && widget->baseType == eBaseTypeMovePoint, "%s is not a move point",
                   widget ? zSceneGetName(widget) : "(none)");
        if (widget && widget->baseType == eBaseTypeMovePoint)
        {
            curPatrolPoint = static_cast<xMovePoint*>(widget);
        }
        return false;
    default:
        return false;
    }
}

// Replaces the velocity with the horizontal part of the push. While an earlier push is still
// running a new one does not change the velocity, but the hit reaction is requested either way,
// even for a null vector.
void zCompLogicWaiter::knockback(xVec3* v)
{
    if (knockbackTimer <= 0.0f && v)
    {
        preKnockbackVel = vel;
        vel = {v->x, 0.0f, v->z};
        knockbackTimer = kKnockbackTime;
    }
    hitReactPending = 1;
}

// Sets a turn towards `dir`, which must be unit length, for this step. Answers true when no turn
// is needed or possible: facing within about 18 degrees (cosine 0.95) counts as done.
bool zCompLogicWaiterTurnToFace(xEntFrame* frame, const xVec3* dir, f32 turnSpeed, f32 dt)
{
    if (!frame || !dir)
    {
        return true;
    }
    xVec3 a = frame->mat.at;
    const f32 al = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    if (al <= 0.0f)
    {
        return true;
    }
    a = {a.x / al, a.y / al, a.z / al};
    const f32 k = a.dot(*dir);
    if (k >= 0.95f)
    {
        return true;
    }
    xVec3 axis;
    axis.cross(a, *dir);
    const f32 xl = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // Facing exactly away gives a zero axis. The sign test below then sees 0 and keeps the angle
    // positive, so the waiter still turns round.
    if (xl > 0.0f)
    {
        axis = {axis.x / xl, axis.y / xl, axis.z / xl};
    }
    // Rounding can push the cosine just below -1, where acos gives NaN. The upper end needs no
    // clamp, since 0.95 and above has already returned.
    f32 angle = std::acos(k < -1.0f ? -1.0f : k);
    // Limits the turn to the speed: at 6.0 radians per second and 1/60 s, at most 0.1 radians a
    // step.
    if (angle > turnSpeed * dt)
    {
        angle = turnSpeed * dt;
    }
    if (frame->rot.axis.dot(axis) < 0.0f)
    {
        angle = -angle;
    }
    frame->drot.axis = {0.0f, 0.0f, 0.0f};
    frame->drot.angle = angle;
    frame->mode |= 0x20;
    return false;
}

void zCompLogicWaiter::Update(xScene* scene, f32 dt)
{
    zICompNPCEntity* ent = owner ? owner->GetEntityComponent() : nullptr;
    xEntFrame* frame = ent ? ent->GetFrame() : nullptr;
    if (!activated || !ent || !frame)
    {
        return;
    }
    if (isAnimStopped())
    {
        // The flag is cleared here, so each requested animation reports its end once.
        if (playingSpecialAnim)
        {
            playingSpecialAnim = 0;
            zEntEvent(owner, owner, eEventNPCAnimStopped);
        }
        Anim("WAITER_L_IDLE01");
    }
    // During a knockback the steering is skipped; otherwise it would overwrite the push on the
    // very next update.
    if (knockbackTimer <= 0.0f)
    {
        if (!curPatrolPoint || !curPatrolPoint->pos || arrived)
        {
            vel = {0.0f, 0.0f, 0.0f};
        }
        else
        {
            xVec3 dir = {curPatrolPoint->pos->x - frame->mat.pos.x, curPatrolPoint->pos->y - frame->mat.pos.y,
                         curPatrolPoint->pos->z - frame->mat.pos.z};
            // Practically on top of the point there is no direction to normalise, so the previous
            // velocity is kept.
            if (dir.dot(dir) > 0.00001f)
            {
                dir.normalize();
                zCompLogicWaiterTurnToFace(frame, &dir, WAITER_TURN_SPEED, dt);
                // The waiter moves along its own facing, not straight at the point, so it walks a
                // curve while it is still turning.
                vel = {frame->mat.at.x * WAITER_SPEED, frame->mat.at.y * WAITER_SPEED, frame->mat.at.z * WAITER_SPEED};
            }
        }
    }
    xVec3 newPos = {frame->mat.pos.x + vel.x * dt, frame->mat.pos.y + vel.y * dt, frame->mat.pos.z + vel.z * dt};
    // Works on a copy so that contacts are classified against the velocity before any rebound.
    xVec3 v = vel;
    SphereCollision(scene, &newPos, &v);
    ApplyCollisionRebounds(&v, frame);
    // The rebound changes the velocity but not newPos, so it can only move the waiter from the
    // next update on. Once the knockback is over, the steering normally replaces it first.
    vel = v;
    scalarVel = std::sqrt(vel.x * vel.x + vel.z * vel.z);

    const char* cur = CurrentStateName();
    if (scalarVel > WAITER_IDLE_SPEED && std::strcmp(cur, "WAITER_L_IDLE01") == 0)
    {
        Anim("WAITER_L_RUN01");
    }
    // The state name is read again before each test because the Anim call above may have changed
    // it.
    cur = CurrentStateName();
    // A drop in speed alone does not stop the run animation: the patrol must be over, or the
    // waiter must be sitting out a point's delay.
    if (scalarVel <= WAITER_IDLE_SPEED && std::strcmp(cur, "WAITER_L_RUN01") == 0 &&
        (!curPatrolPoint || (arrived && timer > 0.0f)))
    {
        Anim("WAITER_L_IDLE01");
    }
    cur = CurrentStateName();
    if (std::strcmp(cur, "WAITER_L_HITREACT01") != 0 && hitReactPending)
    {
        Anim("WAITER_L_HITREACT01");
    }
    else if (std::strcmp(cur, "WAITER_L_HITREACT01") == 0 && isAnimStopped())
    {
        Anim("WAITER_L_RUN01");
    }
    // A request lives for one update only; a hit taken while the reaction is already playing is
    // dropped here and does not queue a second one.
    hitReactPending = 0;
    // Idle plays at normal rate. The other states follow the horizontal speed, so the run plays at
    // 2.0 when the waiter moves at 2.0.
    ent->SetAnimSpeed(std::strcmp(CurrentStateName(), "WAITER_L_IDLE01") == 0 ? 1.0f : scalarVel);

    DepenetrateCollisionList(&newPos, WAITER_BOUND_RADIUS);
    // Stored after the push-out, so the next sweep and the directions of later pushes start from
    // the corrected position.
    oldPos = newPos;
    *frame->setDpos() = {newPos.x - frame->mat.pos.x, newPos.y - frame->mat.pos.y, newPos.z - frame->mat.pos.z};
    // Counted down after the move, so even a step longer than the knockback time moves the waiter
    // with the push once.
    if (knockbackTimer > 0.0f)
    {
        knockbackTimer -= dt;
    }

    if (curPatrolPoint && !arrived)
    {
        f32 zone = curPatrolPoint->asset ? curPatrolPoint->asset->zoneRadius : -1.0f;
        // A zone radius of -1, or a point without an asset, means the waiter's own bound radius is
        // used as the arrival distance.
        if (zone == -1.0f)
        {
            zone = ent->bound.sph.r;
        }
        if (curPatrolPoint->pos && curPatrolPoint->pos->Distance2(ent->GetPosition()) < zone * zone)
        {
            zEntEvent(owner, curPatrolPoint, eEventArrive);
            arrived = 1;
            // With a delay of 0 the block below runs in the same update and moves straight on to
            // the next point.
            timer = curPatrolPoint->asset ? curPatrolPoint->asset->delay : 0.0f;
        }
    }
    if (curPatrolPoint && arrived)
    {
        if (timer > 0.0f)
        {
            timer -= dt;
        }
        if (timer <= 0.0f)
        {
            arrived = 0;
            xMovePoint* next = nullptr;
            xMovePointGetNext(curPatrolPoint, nullptr, &next, nullptr);
            // At the end of the chain this becomes null, and the waiter stands still until an
            // eEventNPCMoveTo gives it a new point.
            curPatrolPoint = next;
            if (!next)
            {
                Anim("WAITER_L_IDLE01");
            }
        }
    }
}

// Fills BODY_SPHERES entries: the foot sphere first, then torso, head, left hand and right hand.
// The foot sphere is placed at the predicted position, while the bone spheres come from the
// model's matrices as they stand.
void zCompLogicWaiter::BodySpheres(const xVec3& newPos, xSphere* out) const
{
    out[0].center = {newPos.x, newPos.y + WAITER_BOUND_YSHIFT + WAITER_BOUND_RADIUS, newPos.z};
    out[0].r = WAITER_BOUND_RADIUS;
    const zICompNPCEntity* ent = owner ? owner->GetEntityComponent() : nullptr;
    const xModelInstance* m = ent ? ent->model : nullptr;
    const u32 bones[4] = {WAITER_TORSO, WAITER_HEAD, WAITER_LHAND, WAITER_RHAND};
    for (s32 i = 0; i < 4; i++)
    {
        out[i + 1].r = i == 0 ? WAITER_BOUND_MIDRADIUS : WAITER_BOUND_RADIUS;
        if (m && m->Mat && bones[i] <= m->BoneCount)
        {
            xModelGetBoneLocationScaled(out[i + 1].center, *m, bones[i]);
        }
        else if (m && m->Mat)
        {
            // A bone the model does not have: the model's origin, never a
            // matrix past its last bone.
            out[i + 1].center = m->Mat[0].pos;
        }
        else
        {
            out[i + 1].center = newPos;
        }
    }
}

// Called for each entity a grid finds near the foot sphere; adds its contacts to the list.
// Answering false ends the grid walk, which happens when the list is full.
bool zCompLogicWaiter::operator()(xEnt& e)
{
    if (numCollisions >= MAX_COLLISIONS)
    {
        return false;
    }
    const zICompNPCEntity* self = owner ? owner->GetEntityComponent() : nullptr;
    if (&e == static_cast<const xEnt*>(self) || !(e.chkby & XENT_COLLTYPE_NPC))
    {
        return true;
    }
    xCollis* c = &collisions[numCollisions];
    // The bound test comes first and writes into the next free slot. The slot is not counted until
    // numCollisions grows, so a miss is simply overwritten by the next candidate.
    xBoundHitsBound(&bound, &e.bound, c);
    if (!(c->flags & k_HIT_IT))
    {
        return true;
    }
    s32 count = 1;
    // For entities that collide by model, the finer test replaces the bound contact and may fill
    // several slots, up to the room left. If no triangle is hit, the entity adds nothing.
    if (e.collLev == XENT_COLLLEV_MODEL && e.collModel)
    {
        xASSERTMSG(MAX_COLLISIONS >= numCollisions, "MAX_COLLISIONS>=numCollisions");
        const s32 room = MAX_COLLISIONS - numCollisions;
        xASSERTMSG(room < 255, "maxCollisions<255");
        xBoundHitsModel(&bound, e.collModel, c, u8(room), xPI / 8.0f);
        count = 0;
        // Contacts are counted up to the first slot without the hit flag. This relies on
        // SphereCollision resetting every slot, or hits from an earlier update would be counted
        // too.
        while (count < room && (collisions[numCollisions + count].flags & k_HIT_IT))
        {
            count++;
        }
        if (count == 0)
        {
            return true;
        }
    }
    for (s32 i = 0; i < count; i++)
    {
        // The entity pointer is what later tells these contacts from world contacts, whose pointer
        // stays null.
        collisions[numCollisions + i].oid = e.id;
        collisions[numCollisions + i].optr = &e;
        collisions[numCollisions + i].mptr = e.collModel;
    }
    numCollisions += count;
    return numCollisions < MAX_COLLISIONS;
}

// Tests all body spheres against the first player's spheres. There is no early exit, so each pair
// that touches sends its own Damage call.
void zCompLogicWaiter::HitPlayer(const xSphere* body, const xVec3& move)
{
    zPlayer* p = globals.players.size() > 0 ? globals.players[0] : nullptr;
    if (!p || !p->frame)
    {
        return;
    }
    const xSphere* ps = nullptr;
    const s32 n = p->GetCollisionSpheres(&ps);
    if (n <= 0 || !ps)
    {
        return;
    }
    const bool moved = move.dot(move) > 0.0f;
    for (s32 b = 0; b < BODY_SPHERES; b++)
    {
        const xVec3& end = body[b].center;
        // All five spheres are swept by the same root movement; the motion of the animated bones
        // is not included.
        const xVec3 start = {end.x - move.x, end.y - move.y, end.z - move.z};
        for (s32 s = 0; s < n; s++)
        {
            // Swept over this frame's move; a sphere that did not move hits
            // when the two overlap.
            bool hit = false;
            if (moved)
            {
                xSweptSphere sws;
                xSweptSpherePrepare(&sws, &start, &end, body[b].r, 0);
                hit = xSweptSphereToSphere(sws, ps[s].center, ps[s].r);
            }
            // Overlap compares squared distances: a torso of 0.45 and a player sphere of 0.5 touch
            // when their centres are less than 0.95 apart.
            const f32 rr = body[b].r + ps[s].r;
            hit = hit || end.Distance2(ps[s].center) < rr * rr;
            if (!hit)
            {
                continue;
            }
            zCombatDamageInfo info{};
            info.flags = 1;
            info.from = owner;
            info.damage = s32(kDamage);
            info.source = zHitSource(1);
            info.target = zHitTarget(0);
            info.knockback = Push(p->frame->mat.pos, oldPos, KNOCKBACK_DIST);
            p->Damage(info);
        }
    }
}

// Rebuilds the contact list for the predicted position. Only the foot sphere is tested against the
// world and the entities; the other four matter only to HitPlayer.
void zCompLogicWaiter::SphereCollision(xScene* scene, const xVec3* newPos, const xVec3* v)
{
    xSphere body[BODY_SPHERES];
    BodySpheres(*newPos, body);
    for (s32 i = 0; i < MAX_COLLISIONS; i++)
    {
        collisions[i] = xCollis{};
        collisions[i].flags = 0x1f00;
        collisionUserFlags[i] = 0;
    }
    numCollisions = 0;
    if (scene && scene->env)
    {
        // World contacts take the first slots, at most kWorldContacts of them, and entities are
        // appended behind.
        numCollisions = xSphereHitsEnv3(&body[0], scene->env, collisions, u8(kWorldContacts), 0.0f);
    }
    currBound = 0;
    std::memset(static_cast<void*>(&bound), 0, sizeof(bound));
    bound.type = k_XBOUNDTYPE_SPHERE;
    bound.sph.center = body[0].center;
    bound.sph.r = WAITER_BOUND_RADIUS;
    // The cull data is derived from the sphere, so it must be computed after the centre and radius
    // are set.
    xQuickCullForSphere(&bound.qcd, &bound.sph);
    for (xGrid* g : {&colls_grid, &colls_oso_grid, &npcs_grid})
    {
        if (numCollisions >= MAX_COLLISIONS)
        {
            break;
        }
        xGridCheckBound(*g, bound, bound.qcd, [this](xEnt& e) { return (*this)(e); });
    }

    const xVec3 move = {newPos->x - oldPos.x, newPos->y - oldPos.y, newPos->z - oldPos.z};
    HitPlayer(body, move);

    for (s32 i = 0; i < numCollisions; i++)
    {
        xASSERTMSG(collisions[i].flags & k_HIT_IT, "collisions[i].flags & k_HIT_IT");
        ReactToObjects(u32(i));
        Classify(i, *v);
    }
}

// Turns one contact into flags for the two later passes, by the slope of its normal and by where
// the contact lies under the waiter.
void zCompLogicWaiter::Classify(s32 i, const xVec3& v)
{
    const zICompNPCEntity* ent = owner ? owner->GetEntityComponent() : nullptr;
    const xEntFrame* frame = ent ? ent->GetFrame() : nullptr;
    const xVec3 down = frame ? xVec3{-frame->mat.up.x, -frame->mat.up.y, -frame->mat.up.z} : xVec3{0.0f, -1.0f, 0.0f};
    const xCollis& c = collisions[i];
    const f32 d1 = down.dot(c.tohit);
    const f32 d2 = down.dot(c.hdng);
    f32 ny = c.norm.y;
    // Rounding could take the normal outside the range of acos. Normals that point down become 0,
    // an angle of 90 degrees, so ceilings are treated as walls.
    ny = ny < 0.0f ? 0.0f : (ny > 1.0f ? 1.0f : ny);
    const f32 angle = std::acos(ny);
    u32& flags = collisionUserFlags[i];
    // Steeper than 45 degrees is a wall, which means a normal whose y is below about 0.707.
    // Flatter contacts count as under the foot when hdng points down by more than 0.1 / 0.25 = 0.4
    // and tohit reaches down more than 0.09; of those, a reach of 0.095 is pushed out and 0.2 is
    // left alone.
    if (angle > xPI / 4.0f)
    {
        // A wall.
        flags |= zCOLLISION_NEEDS_DEPEN_OUTER_BOUND;
        // Only movement into the wall is reflected; sliding along it or leaving it keeps its
        // velocity.
        if (c.norm.dot(v) < 0.0f)
        {
            flags |= zCOLLISION_NEEDS_REFLECTION;
        }
    }
    else if (d2 > WAITER_BOUND_YSHIFT / WAITER_BOUND_RADIUS && d1 > WAITER_BOUND_YSHIFT - BIG_EPSILON)
    {
        // Under the foot.
        if (d1 < WAITER_BOUND_YSHIFT)
        {
            flags |= zCOLLISION_NEEDS_DEPEN_OUTER_BOUND;
        }
    }
    else
    {
        // A flat contact off to the side of the foot gets both flags whatever the direction of
        // movement; ApplyCollisionRebounds checks the direction itself.
        flags |= zCOLLISION_NEEDS_DEPEN_OUTER_BOUND | zCOLLISION_NEEDS_REFLECTION;
    }
}

void zCompLogicWaiter::ReactToObjects(u32 i)
{
    xCollis& c = collisions[i];
    xBase* obj = static_cast<xBase*>(c.optr);
    if (!obj)
    {
        return; // the world
    }
    const zICompNPCEntity* self = owner ? owner->GetEntityComponent() : nullptr;
    switch (obj->baseType)
    {
    case eBaseTypeNPC:
    // An NPC can turn up as its entity component or as the NPC itself, so both forms are compared
    // with this waiter and then resolved to the owning NPC.
    case eBaseTypeNPCEntity:
    {
        if (obj == owner || obj == static_cast<const xBase*>(self))
        {
            return;
        }
        zICompNPCEntity* other =
            obj->baseType == eBaseTypeNPCEntity ? zICompNPCEntity::FromEnt(static_cast<xEnt*>(obj)) : nullptr;
        zNPCBase* npc = other && other->HasOwner()      ? other->GetOwner()
                        : obj->baseType == eBaseTypeNPC ? static_cast<zNPCBase*>(obj)
                                                        : nullptr;
        const xVec3 at = other && other->GetFrame() ? other->GetPosition() : static_cast<xEnt*>(obj)->bound.sph.center;
        xVec3 push = Push(at, oldPos, KNOCKBACK_DIST);
        // Only a waiter takes the push; other NPCs have no knockback.
        if (npc && npc->GetNPCType() == eNPCType_Waiter && npc->GetLogicComponent() &&
            npc->eventFunc == zNPCBase::EventWrapper)
        {
            // The cast is valid only because the type test above has shown that the other NPC is a
            // waiter.
            static_cast<zCompLogicWaiter*>(npc->GetLogicComponent())->knockback(&push);
        }
        collisionUserFlags[i] |= zCOLLISION_NPC;
        return;
    }
    case eBaseTypeStatic:
    case eBaseTypeCarryableObject:
        // Simple objects get the hit event only when they are destructible, while platforms below
        // always get it.
        if (static_cast<zEntSimpleObj*>(obj)->destructible)
        {
            zEntEvent(obj, eEventHit, 1.0f, 1.0f, 0.0f, 0.0f);
        }
        return;
    case eBaseTypePlatform:
        zEntEvent(obj, eEventHit, 1.0f, 1.0f, 0.0f, 0.0f);
        return;
    default:
        // Any other base type in the three grids is reported as a failure, so a new kind of
        // colliding entity needs its own case here.
        xFAIL("Unknown entity type in NPCWaiter collision");
        return;
    }
}

// Reflects the velocity at each flagged contact, horizontally only. With v = (2, 0, 0) and a
// normal of (-1, 0, 0), d is -2 and v.x becomes 2 - 3.4 = -1.4. Contacts are handled in turn, so
// one that the velocity already leaves after an earlier rebound is skipped.
void zCompLogicWaiter::ApplyCollisionRebounds(xVec3* v, xEntFrame*)
{
    for (s32 i = 0; i < numCollisions; i++)
    {
        if (!(collisionUserFlags[i] & zCOLLISION_NEEDS_REFLECTION))
        {
            continue;
        }
        const xVec3& n = collisions[i].norm;
        const f32 d = n.dot(*v);
        if (d < 0.0f)
        {
            v->x -= (1.0f + WAITER_COLLISION_REFLECTION_HORIZONTAL) * d * n.x;
            v->z -= (1.0f + WAITER_COLLISION_REFLECTION_HORIZONTAL) * d * n.z;
        }
    }
}

// Adds up the push-out of the flagged contacts, without y, so collisions never raise or lower the
// waiter.
void zCompLogicWaiter::DepenetrateCollisionList(xVec3* pos, f32)
{
    for (s32 i = 0; i < numCollisions; i++)
    {
        if (collisionUserFlags[i] & zCOLLISION_NEEDS_DEPEN_OUTER_BOUND)
        {
            pos->x += collisions[i].depen.x;
            pos->z += collisions[i].depen.z;
        }
    }
}
