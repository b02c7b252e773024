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
#include "zNPCOneLiner.h"
#include "zPlayer.h"
#include "xSndGroup.h"

#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <new>

namespace
{
constexpr f32 kDegToRad = 0.0174533f;

xAnimSingle* SingleOf(zNPC::zNPCCommon* npc)
{
    return npc && npc->model && npc->model->Anim ? npc->model->Anim->Single : nullptr;
}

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
    const f32 yaw = yawDegrees * kDegToRad;
    return {std::sin(yaw), 0.0f, std::cos(yaw)};
}

// The NPC moves by the frame's dpos at once: behaviour NPCs walk straight,
// with nothing between them and their goal to cut the step.
void ApplyDpos(zNPC::zNPCCommon* npc)
{
    if (!npc->frame)
    {
        return;
    }
    xVec3& d = npc->frame->dpos;
    if (npc->model && npc->model->Mat)
    {
        npc->model->Mat->pos += d;
    }
    npc->frame->mat.pos += d;
    d = {0, 0, 0};
}

xVec3 Mul(const xVec3& v, f32 k)
{
    return {v.x * k, v.y * k, v.z * k};
}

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
    for (const auto& r : rows)
    {
        std::snprintf(name, sizeof(name), r.text, prefix ? prefix : "");
        xDebugAddTweak(name, r.value, 0.0f, 1000.0f, nullptr, nullptr, 0);
    }
#else
    (void)prefix;
#endif
}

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
    xMat4x3& m = *owner->model->Mat;
    for (xVec3* row : {&m.right, &m.up, &m.at})
    {
        const xVec3 r = *row;
        *row = {r.x * c + r.z * s, r.y, -r.x * s + r.z * c};
    }
    if (owner->frame)
    {
        owner->frame->mat.right = m.right;
        owner->frame->mat.up = m.up;
        owner->frame->mat.at = m.at;
    }
    return step;
}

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
        owner->frame->dpos += Mul(direction, speed * dt);
    }
}

void zNPC::move::stop()
{
    if (owner->frame)
    {
        owner->frame->dpos = {0, 0, 0};
    }
    speed = 0.0f;
}

// ---- zNPCMove -----------------------------------------------------------------

void zNPCMove::setup()
{
    zNPC::move::setup();
    cos_min_move_angle = std::cos(owner->GetMinMoveAngle() * kDegToRad);
}

void zNPCMove::move_to(const xVec3& destination, f32 dt, bool moveAway, bool turn, bool animSync, f32 arriveDist2)
{
    last_destination = destination;
    const xVec3 pos = owner->GetPos();
    xVec3 d = {destination.x - pos.x, 0.0f, destination.z - pos.z};
    const f32 d2 = d.x * d.x + d.z * d.z;
    if (!moveAway && d2 <= arriveDist2)
    {
        arrived = 1;
        stop();
        return;
    }
    arrived = 0;
    const f32 len = std::sqrt(d2);
    if (len <= 0.0f)
    {
        stop();
        return;
    }
    d = Mul(d, 1.0f / len);
    if (moveAway)
    {
        d = Mul(d, -1.0f);
    }
    if (turn)
    {
        turn_to_face(&d, dt);
    }
    const xVec3 f = FacingOf(owner);
    if (f.x * d.x + f.z * d.z < cos_min_move_angle)
    {
        // Turn on the spot until the way is roughly ahead.
        stop();
        return;
    }
    accelerate(dt, d, animSync);
    // Never past the goal.
    if (!moveAway && owner->frame)
    {
        xVec3& dp = owner->frame->dpos;
        const f32 step2 = dp.x * dp.x + dp.z * dp.z;
        if (step2 > d2 && step2 > 0.0f)
        {
            dp = Mul(dp, len / std::sqrt(step2));
        }
    }
    ApplyDpos(owner);
}

// ---- nuke -------------------------------------------------------------------

void zNPC::zNPCCommonNukeTransient::create_anim_table(xAnimTable* table)
{
    xAnimTableNewState(table, "NU_L_Nuke", 0x10, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr,
                       nullptr, nullptr);
}

void zNPC::zNPCCommonNukeTransient::enterBehavior(const zBehaviorImplementation*)
{
    if (!inAnimState("NU_L_Nuke", 0.0f, nullptr))
    {
        setAnimState("NU_L_Nuke", 0.3f, nullptr);
        SetRandomAnimSpeedAndTime(owner, 0.8f, 1.2f);
    }
    const f32 stun = transientData ? transientData->contextDataF32[0] : 0.0f;
    nukeTimer = nukeTimer > stun ? nukeTimer : stun;
}

// ---- taunt ------------------------------------------------------------------

void zNPC::zNPCCommonPlayTaunt::enterBehavior(const zBehaviorImplementation*)
{
    const f32 variant = transientData ? transientData->contextDataF32[0] : 0.0f;
    setAnimState(variant == 1.0f ? "SA_L_Taunt2" : "SA_L_Taunt1", 0.3f, nullptr);
    SetRandomAnimSpeed(owner, 0.8f, 1.2f);
    f32 plays = transientData ? transientData->contextDataF32[1] : 1.0f;
    plays = plays < 1.0f ? 1.0f : plays;
    // The plays last their duration at the speed they play at.
    const xAnimSingle* s = SingleOf(owner);
    const f32 duration = s && s->State && s->State->Data ? s->State->Data->Duration : 0.0f;
    const f32 rate = s && s->CurrentSpeed > 0.0f ? s->CurrentSpeed : 1.0f;
    playTimer = plays * duration / rate;
}

// ---- move-to ----------------------------------------------------------------

void zNPC::zNPCCommonMoveToTransient::setup()
{
    zNPCMove::setup();
    closeEnoughToTargetDist = 0.5f;
}

xBase* zNPC::zNPCCommonMoveToTransient::GetMoveToEnt()
{
    xBase* dest = transientData ? static_cast<xBase*>(transientData->contextDataPtr[2]) : nullptr;
    if (!dest)
    {
        xASSERTMSG(dest, "entDest: NPC %s", NameOf(owner));
        return nullptr;
    }
    if (dest->baseType == eBaseTypeNPC)
    {
        xASSERTMSG(false, "entDest: NPC %s has been sent a MoveTo with another NPC as a target.  This is a designer bug.",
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
    if (!dest || dest->baseType != 0)
    {
        return nullptr;
    }
    const pointer_asset* p = FindPointerAsset(dest->id);
    return p && p->valid() ? p : nullptr;
}
} // namespace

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
    const u32 anim = transientData ? u32(reinterpret_cast<uintptr_t>(transientData->contextDataPtr[0])) : 0;
    if (anim && !inAnimState(anim, 0.0f, nullptr))
    {
        setAnimState(anim, 0.3f, nullptr);
        SetRandomAnimTime(owner);
    }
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
        if (!GetMoveToPosition(&goal))
        {
            movingState = 2;
            noTarget = 1;
            break;
        }
        move_to(goal, dt, false, true, true, 0.16f);
        const xVec3 p = owner->GetPos();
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
    if (movingState != 2)
    {
        return;
    }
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
    customAV = transientData ? static_cast<zNPCCustomAV*>(transientData->contextDataPtr[0]) : nullptr;
    exitOntoNavmesh = transientData ? transientData->contextDataS32[0] : 0;
    xASSERTMSG(customAV, "customAV: NPC %s", NameOf(owner));
    if (customAV)
    {
        customAV->Reset();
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

bool zNPC::zNPCCommonPlayCustomTransient::isTransientComplete()
{
    if (customAV && !customAV->HasCompleted())
    {
        return false;
    }
    if (exitOntoNavmesh && !(owner->inst && owner->inst->InSpawnState()))
    {
        // Behaviour NPCs walk without a mesh of their own: one that asks to
        // be put back onto it stays where the move left it.
        xASSERTMSG(false, "npc->navigation_behavior->HasNavmesh(): NPC %s exiting CUSTOM AV off the navmesh.",
                   NameOf(owner));
    }
    return true;
}

void zNPC::zNPCCommonPlayCustomTransient::exitBehavior()
{
    if (owner->inst && owner->inst->InSpawnState())
    {
        owner->ExitingSpawnState();
    }
}

bool zNPC::zNPCCommonPlayCustomTransient::DamageTransitionAllowable()
{
    return !(owner->inst && owner->inst->InSpawnState());
}

// ---- interesting idle -------------------------------------------------------------

void zNPC::zNPCCommonInterestingIdle::enterBehavior(const zBehaviorImplementation*)
{
    firstUpdate = 1;
    arrivedAtInterestPointer = 0;
    timeElapsedInIdle = 0.0f;
    interestPointer = nullptr;
    retryTimer = 0.0f;
}

void zNPC::zNPCCommonInterestingIdle::ReleasePointer()
{
    if (interestPointer)
    {
        interestPointer->Release();
        interestPointer = nullptr;
    }
}

zNPC::zNPCInterestPointer* zNPC::zNPCCommonInterestingIdle::PickInterestPointer()
{
    xGroup* group = owner->GetInterestPointerGroup();
    if (!group)
    {
        xASSERTMSG(group, "ipGroup: NPC %s tried to go to his Interesting Idle behavior but he has no Interest "
                          "Pointer group",
                   NameOf(owner));
        return nullptr;
    }
    if (group->baseType != eBaseTypeGroup)
    {
        xASSERTMSG(false, "ipGroup->baseType == eBaseTypeGroup: NPC %s tried to go to his Interesting Idle behavior "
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
        const u32 index = count > kShuffled ? (start + k) % count : order[k];
        auto* item = static_cast<xBase*>(xGroupGetItemPtr(group, index));
        if (!item || item->baseType != eBaseTypeInterestPointer)
        {
            continue;
        }
        auto* p = static_cast<zNPCInterestPointer*>(item);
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

void zNPC::zNPCCommonInterestingIdle::FinishVisit()
{
    ReleasePointer();
    firstUpdate = 1;
    arrivedAtInterestPointer = 0;
    timeElapsedInIdle = 0.0f;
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
    if (inAnimState(idleAnimID, 0.0f, nullptr))
    {
        timeElapsedInIdle += dt;
        if ((timeInIdle != 0.0f && timeElapsedInIdle > timeInIdle) || hasAnimEnded(nullptr))
        {
            FinishVisit();
        }
    }
}

// ---- the common state machine -----------------------------------------------------

namespace
{
template <class T>
T* NewBehavior(zNPC::zNPCCommon* npc)
{
    void* mem = xMemAlloc(gActiveHeap, u32(sizeof(T)), 16, eMemMgrTag_EntityMisc, 0, __FILE_NAME__, __func__,
                          __LINE__);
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
    manager.behaviorNuke = nukeTransient;
}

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
