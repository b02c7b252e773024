/*
 * Runs an NPC that acts on events alone. The logic component turns an event into a state change:
 * it first stores the move point or animation entry in the target state, then enters that state,
 * whose Resume reads what was stored. The walking states aim the steering through one global
 * record, apply it each frame and test for arrival, while the custom animation state waits for its
 * clip to end. GoIdle is the shared way back from patrol and custom animations; a single move pops
 * itself instead.
 */
#include "zNPCSimpleton.h"

#include "xAnim.h"
#include "xDebug.h"
#include "xEvent.h"
#include "xMovePoint.h"
#include "xstransvc.h"
#include "zAnimCustom.h"
#include "zAnimList.h"
#include "zBase.h"
#include "zCompSteeringBasic.h"
#include "zComponentPool.h"
#include "zGameCalls.h"
#include "zICompNPCEntity.h"
#include "zINPC.h"

#include <initializer_list>

// Shared by all simpletons and by both walking states. A speed or avoidance event sent to one
// simpleton therefore changes the values that the others pass to their steering as well.
zCompSteeringBasicParams gSimpletonMoveToSteeringParams;

// Pairs each state number with the function that creates it. The row with -1 and null closes the
// table, so a new state goes before it, and the size has to grow here and in the header.
zCompStateMachineTable gSimpletonStateMachineTable[5] = {
    {eSimpletonState_MoveTo, zCompState_New<zSimpletonMoveTo>},
    {eSimpletonState_Idle, zCompState_New<zSimpletonIdle>},
    {eSimpletonState_Patrol, zCompState_New<zSimpletonPatrol>},
    {eSimpletonState_PlayCustomAnim, zCompState_New<zSimpletonPlayCustomAnim>},
    {-1, nullptr},
};

namespace
{
typedef zComponentPool<zCompLogicSimpleton, zICompLogic, zNPCBase> LogicPool;
typedef zComponentPool<zICompNPCEntity, zICompNPCEntity, zNPCBase> EntityPool;
typedef zComponentPool<zCompSteeringBasic, zICompSteering, zNPCBase> SteeringPool;

constexpr f32 kBlend = 0.3f;
constexpr f32 kDefaultSpeed = 8.0f;
const char* const kMoveAnim = "SIMPLETON_L_MOVE01";
const char* const kIdleAnim = "SIMPLETON_L_IDLE01";

void RequestAnim(zNPCBase* npc, const char* name)
{
    zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    if (ent)
    {
        ent->SetAnimState(name, kBlend);
    }
}

// Aims the steering at the point with the type's record.
void AimAt(zNPCBase* npc, xMovePoint* p)
{
    zICompSteering* s = npc ? npc->GetSteeringComponent() : nullptr;
    // Without a usable point nothing is changed, so an earlier target stays in force.
    if (s && p && p->pos)
    {
        s->SetParameters(&gSimpletonMoveToSteeringParams);
        s->SetArriverV(p->pos);
    }
}

// Arrival is judged on the ground plane, with the radius of the NPC's own bound as the limit. With
// a radius of 2, an offset of (1, 5, 1) becomes (1, 0, 1), and 2 < 4 counts as reached. With a
// radius of 0 no point is ever reached, since the comparison is strict.
bool Reached(zNPCBase* npc, const xMovePoint* p)
{
    zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    if (!ent || !ent->GetFrame() || !p || !p->pos)
    {
        return false;
    }
    xVec3 d = ent->GetPosition();
    d -= *p->pos;
    d.y = 0.0f;
    const f32 r = ent->bound.sph.r;
    return d.length2() < r * r;
}

void Steer(zNPCBase* npc, f32 dt)
{
    zICompSteering* s = npc ? npc->GetSteeringComponent() : nullptr;
    zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    if (s && ent)
    {
        s->ApplySteering(ent, dt);
    }
}

// The pause and unpause of both walking states; true when handled.
bool PauseEvent(zCompState* state, u32& isPaused, xBase* to, u32 event)
{
    // A second pause while paused falls through and returns false, so the idle animation is not
    // requested again. Unpause mirrors this.
    if (event == eEventPause && !isPaused)
    {
        xASSERTMSG(zINPC::IsNPCBase(to), "zINPC::IsNPCBase(to)");
        isPaused = 1;
        RequestAnim(state->stateMachine ? state->stateMachine->GetOwner() : nullptr, kIdleAnim);
        return true;
    }
    if (event == eEventUnpause && isPaused)
    {
        xASSERTMSG(zINPC::IsNPCBase(to), "zINPC::IsNPCBase(to)");
        isPaused = 0;
        RequestAnim(state->stateMachine ? state->stateMachine->GetOwner() : nullptr, kMoveAnim);
        return true;
    }
    return false;
}

// A missing list or a first value of 0 means the default of 8; other values are used as they
// stand, so 12 gives 12.
f32 SpeedOf(const f32* params)
{
    return (params && params[0] != 0.0f) ? params[0] : kDefaultSpeed;
}
} // namespace

// ---------------------------------------------------------------------------
// States

void zSimpletonState::GoIdle()
{
    if (prevState && prevState->stateEnum == eSimpletonState_Idle)
    {
        PopState();
    }
    else
    {
        SwitchState(eSimpletonState_Idle);
    }
}

zSimpletonMoveTo::zSimpletonMoveTo()
{
    // This writes to the shared record, so creating the state also puts the speed back to 8 for
    // the other simpletons.
    gSimpletonMoveToSteeringParams.maxSpeed = kDefaultSpeed;
}

void zSimpletonMoveTo::AddStaticTweaks(const char* prefix)
{
    gSimpletonMoveToSteeringParams.AddTweaks(prefix);
}

// Needs SetMovePoint to have been called first. It also ends a pause, so a new order sets a paused
// NPC walking again.
void zSimpletonMoveTo::Resume(zNPCBase* npc)
{
    isPaused = 0;
    RequestAnim(npc, kMoveAnim);
    xASSERTMSG(curMovePoint, "curMovePoint");
    AimAt(npc, curMovePoint);
}

void zSimpletonMoveTo::Update(zNPCBase* npc, f32 dt)
{
    // While paused there is neither steering nor an arrival test, so a paused NPC cannot arrive.
    if (isPaused)
    {
        return;
    }
    // Nowhere to go: stand.
    if (!curMovePoint)
    {
        GoIdle();
        return;
    }
    if (Reached(npc, curMovePoint))
    {
        // The pop is requested before the event goes out, so that an order given in answer to the
        // arrival follows the pop. Steering is still applied once more in this frame.
        stateMachine->PopState(eSimpletonState_MoveTo);
        zEntEvent(npc, curMovePoint, eEventArrive);
    }
    Steer(npc, dt);
}

bool zSimpletonMoveTo::SystemEvent(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    // The walk was pushed on top of another state, so stopping it pops back to that state, which
    // need not be idle.
    if (event == eEventStop)
    {
        PopState();
        return false;
    }
    PauseEvent(this, isPaused, to, event);
    return false;
}

void zSimpletonIdle::Resume(zNPCBase* npc)
{
    RequestAnim(npc, kIdleAnim);
}

zSimpletonPatrol::zSimpletonPatrol()
{
    gSimpletonMoveToSteeringParams.maxSpeed = kDefaultSpeed;
}

// curMovePoint moves along with the patrol, so a patrol that is resumed heads for the point it was
// walking to, not for the start of the path.
void zSimpletonPatrol::Resume(zNPCBase* npc)
{
    isPaused = 0;
    RequestAnim(npc, kMoveAnim);
    xASSERTMSG(curMovePoint, "curMovePoint");
    AimAt(npc, curMovePoint);
}

void zSimpletonPatrol::Update(zNPCBase* npc, f32 dt)
{
    if (isPaused)
    {
        return;
    }
    if (!curMovePoint)
    {
        GoIdle();
        return;
    }
    if (Reached(npc, curMovePoint))
    {
        // The arrival is sent while curMovePoint is still the point reached; the path moves on
        // only afterwards.
        zEntEvent(npc, curMovePoint, eEventArrive);
        xMovePoint* next = nullptr;
        // The previous point goes in with the current one. It is null at the start of a patrol,
        // because SetMovePoint clears it.
        xMovePointGetNext(curMovePoint, prevMovePoint, &next, nullptr);
        // The old point must be saved before it is overwritten. On a path A, B, C, reaching B
        // turns previous A and current B into previous B and current C.
        prevMovePoint = curMovePoint;
        curMovePoint = next;
        if (!next)
        {
            GoIdle();
            return;
        }
        AimAt(npc, next);
    }
    Steer(npc, dt);
}

bool zSimpletonPatrol::SystemEvent(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    if (event == eEventStop)
    {
        GoIdle();
        return false;
    }
    PauseEvent(this, isPaused, to, event);
    return false;
}

// Only a successful lookup is kept; after a failure the next call searches again. An asset smaller
// than the list structure counts as missing, so stateHashes is never read past its end.
zAnimListAsset* zSimpletonPlayCustomAnim::FindList(zNPCBase* npc)
{
    if (!animListAsset && npc && npc->GetNPCAsset())
    {
        const u32 id = npc->GetNPCAsset()->ent_asset.animListID;
        u32 size = 0;
        void* a = id ? xSTFindAsset(id, &size) : nullptr;
        animListAsset = (a && size >= sizeof(zAnimListAsset)) ? static_cast<zAnimListAsset*>(a) : nullptr;
    }
    return animListAsset;
}

void zSimpletonPlayCustomAnim::Resume(zNPCBase* npc)
{
    zAnimListAsset* list = FindList(npc);
    zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    xASSERTMSG(list, "animListAsset");
    xASSERTMSG(ent, "compNPCEntity");
    const bool inList = list && animID < ZANIMLIST_COUNT;
    xASSERTMSG(inList && list->stateHashes[animID], "animListAsset->stateHashes[animID]");
    // The range test comes first and cuts the condition short, so stateHashes is not indexed with
    // an entry outside the list. A hash of 0 marks an empty entry.
    if (!inList || !ent || !list->stateHashes[animID])
    {
        return;
    }
    zAnimCustomPlay(list->stateHashes[animID], ent->GetModel(), 0, looped != 0, kBlend, kBlend, 1.0f);
}

void zSimpletonPlayCustomAnim::Update(zNPCBase* npc, f32 dt)
{
    zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    xASSERTMSG(ent, "compNPCEntity");
    // A looped animation has no end of its own and stays until another event changes the state.
    if (!ent || looped)
    {
        return;
    }
    // Looks one frame ahead: at 1.98 of 2.0 seconds with a step of 0.033 the sum is 2.013, so the
    // state is left now, before the clip runs out.
    if (ent->GetAnimTime() + dt >= ent->GetAnimDuration())
    {
        GoIdle();
    }
}

// ---------------------------------------------------------------------------
// Logic

void zCompLogicSimpleton::AddStaticTweaks()
{
    // Only the first call adds entries, and they cover patrol as well, since both states steer
    // with the same record.
    zSimpletonMoveTo::AddStaticTweaks("NPC|Simpleton|Move To");
    zSimpletonIdle::AddStaticTweaks("NPC|Simpleton|Idle");
    zSimpletonPatrol::AddStaticTweaks("NPC|Simpleton|Patrol");
}

xAnimTable* zCompLogicSimpleton::CreateAnimTable(xAnimTable* table)
{
    // Custom animations need no row here: they are played by the hash found in the animation list.
    for (const char* name : {kMoveAnim, kIdleAnim})
    {
        xAnimTableNewState(table, name, 0x10, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
                           nullptr);
    }
    return zICompLogic::CreateAnimTable(table);
}

// Checks the request in full before touching the state, so a refused event leaves a running
// animation as it was.
bool zCompLogicSimpleton::PlayAnimEvent(const f32* params, u32 looped)
{
    xASSERTMSG(params, "to_param");
    if (!params)
    {
        return false;
    }
    auto* state = static_cast<zSimpletonPlayCustomAnim*>(GetState(eSimpletonState_PlayCustomAnim));
    if (!state || !owner)
    {
        return false;
    }
    // The entry must be one of the list's ten and hold an animation.
    const f32 entry = params[0];
    zAnimListAsset* list = state->FindList(owner);
    // The negated form also refuses NaN, for which both comparisons are false. It has to come
    // before the cast to u32, which is undefined for negative or NaN input. An entry of 10.9
    // passes and is cut down to 10, while 11 is refused.
    if (!(entry >= 1.0f && entry < f32(ZANIMLIST_COUNT + 1)))
    {
        xFAIL("Simpleton %s: animation entry %g is not one of 1 to %u; ignored.", zSceneGetName(owner), double(entry),
              ZANIMLIST_COUNT);
        return false;
    }
    // Events count entries from 1 and the array from 0, so entry 3 reads index 2.
    const u32 index = u32(entry) - 1;
    if (!list || !list->stateHashes[index])
    {
        xFAIL("Simpleton %s: animation entry %u is empty or there is no animation list; ignored.", zSceneGetName(owner),
              index + 1);
        return false;
    }
    // Must come before the state is entered, because its Resume plays whatever animID holds.
    state->SetCustomAnimId(index, looped);
    zCompState* cur = GetCurrentState();
    if (cur == state)
    {
        // Already playing one: start the new one in place.
        state->Enter(owner);
    }
    else if (cur)
    {
        SwitchState(cur->stateEnum, eSimpletonState_PlayCustomAnim);
    }
    return true;
}

// Orders that need data from the event are handled here. Stop, pause and unpause have no case and
// go on to the base class. The cases here return false whether or not the order was accepted.
bool zCompLogicSimpleton::SystemEvent(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId)
{
    switch (event)
    {
    case eEventNPCMoveTo:
    case eEventNPCPatrol:
    {
        const bool isPoint = widget && widget->baseType == eBaseTypeMovePoint;
        xASSERTMSG(isPoint, "to_param_widget->baseType == eBaseTypeMovePoint");
        if (!isPoint)
        {
            return false;
        }
        xMovePoint* p = static_cast<xMovePoint*>(widget);
        // Set before either state resumes, as Resume hands this record to the steering.
        gSimpletonMoveToSteeringParams.maxSpeed = SpeedOf(params);
        zCompState* cur = GetCurrentState();
        if (event == eEventNPCMoveTo)
        {
            auto* s = static_cast<zSimpletonMoveTo*>(GetState(eSimpletonState_MoveTo));
            s->SetMovePoint(p);
            // When the walk is already current, Resume alone aims it at the new point, and the
            // state is not stacked a second time.
            if (cur == s)
            {
                s->Resume(owner); // a new target for the walk under way
            }
            else
            {
                // Pushed rather than switched, so the state below, such as a patrol, can carry on
                // after the arrival. A patrol order replaces the state instead.
                PushStateOnLast(eSimpletonState_MoveTo);
            }
        }
        else
        {
            auto* s = static_cast<zSimpletonPatrol*>(GetState(eSimpletonState_Patrol));
            s->SetMovePoint(p);
            if (cur == s)
            {
                s->Resume(owner);
            }
            else
            {
                SwitchLastState(eSimpletonState_Patrol);
            }
        }
        return false;
    }
    case eEventSetBoundAvoidance:
        xASSERTMSG(params, "to_param");
        if (params)
        {
            gSimpletonMoveToSteeringParams.sphereAvoidenceOn = params[0] != 0.0f;
        }
        return false;
    case eEventSetBoundSize:
        xASSERTMSG(params, "to_param");
        if (params && owner && owner->GetEntityComponent())
        {
            // This radius is also the arrival distance in Reached: a larger bound makes the NPC
            // arrive sooner.
            owner->GetEntityComponent()->bound.sph.r = params[0];
        }
        return false;
    case eEventAnimPlay:
        PlayAnimEvent(params, 0);
        return false;
    case eEventAnimPlayLoop:
        PlayAnimEvent(params, 1);
        return false;
    default:
        return zCompStateMachine::SystemEvent(from, to, event, params, widget, widgetId);
    }
}

// ---------------------------------------------------------------------------
// NPC

bool zNPCSimpleton::Activate()
{
    // The simpleton passes no entity parameters of its own, hence the null.
    return ActivationDone(AttachLogicEntitySteering<LogicPool, EntityPool, SteeringPool>(nullptr));
}

void zNPCSimpleton::Deactivate()
{
    DetachAllComponents();
}

void zNPCSimpleton::Update(xScene* scene, f32 dt)
{
    UpdateLogicFrame(scene, dt);
}

void zNPCSimpleton::Render()
{
    RenderEntityAndDebug();
}
