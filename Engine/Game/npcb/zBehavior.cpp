#include "zBehavior.h"

#include "xAnim.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xString.h"
#include "zBase.h"
#include "zCombat.h"
#include "zGameCalls.h"
#include <cmath>
#include "zNPC.h"
#include "zNPCInstance.h"
#include "zNPCHooksQV2.h"

#include <cstring>
#include <new>

u32 gBehaviorLogStateChanges = 0;

namespace
{
void* Alloc(u32 bytes)
{
    return xMemAlloc(gActiveHeap, bytes, 16, eMemMgrTag_EntityMisc, 0, __FILE_NAME__, __func__, __LINE__);
}

// A description copied into its 128-character buffer; a longer one is
// reported and cut so that it still ends inside the buffer.
void CopyDescription(char* to, const char* description, const char* message)
{
    const size_t len = std::strlen(description) + 1;
    xASSERTMSG(len < k_BEHAVIOR_TEST_DESC, "%s", message);
    const size_t n = len < k_BEHAVIOR_TEST_DESC ? len : k_BEHAVIOR_TEST_DESC;
    std::memcpy(to, description, n - 1);
    to[n - 1] = 0;
}

zNPC::zNPCCommon* NPCOf(xEnt* e)
{
    return static_cast<zNPC::zNPCCommon*>(e);
}
} // namespace

// ---- behaviour --------------------------------------------------------------

xModelInstance* behavior::ModelOf(xModelInstance* model)
{
    xASSERTMSG(owner, "Did you forget to add the state with addBehavior in the constructor?");
    if (model)
    {
        return model;
    }
    return owner ? owner->model : nullptr;
}

bool behavior::inAnimState(const char* name, f32 lookAhead, xModelInstance* model)
{
    return inAnimState(xStrHash(name), lookAhead, model);
}

bool behavior::inAnimStateRange(u32 first, u32 last, f32 lookAhead, xModelInstance* model)
{
    xModelInstance* m = ModelOf(model);
    if (!m || !m->Anim || !m->Anim->Single || !m->Anim->Single->State)
    {
        return false;
    }
    const u32 id = m->Anim->Single->State->ID;
    if (id < first || id > last)
    {
        return false;
    }
    return inAnimState(id, lookAhead, m);
}

bool behavior::inAnimState(u32 id, f32 lookAhead, xModelInstance* model)
{
    xModelInstance* m = ModelOf(model);
    if (!m || !m->Anim || !m->Anim->Single || !m->Anim->Single->State)
    {
        return false;
    }
    const xAnimSingle* s = m->Anim->Single;
    if (s->State->ID != id)
    {
        return false;
    }
    if (lookAhead <= 0.0f)
    {
        return true;
    }
    switch (s->State->Flags & AnimState_EndMask)
    {
    case AnimState_EndLoop:
        return true;
    case AnimState_EndStop:
    case AnimState_EndTransition:
    {
        const f32 duration = s->State->Data ? s->State->Data->Duration : 0.0f;
        return s->Time + lookAhead * s->CurrentSpeed <= duration;
    }
    default:
        xFAIL("Unknown transition state");
        return false;
    }
}

f32 behavior::getAnimDuration()
{
    xModelInstance* m = ModelOf(nullptr);
    xASSERTMSG(m, "model");
    const xAnimState* st = m && m->Anim && m->Anim->Single ? m->Anim->Single->State : nullptr;
    xASSERTMSG(st, "astate");
    if (!st || !st->Data)
    {
        return 0.0f;
    }
    return st->Data->Duration * m->Anim->Single->CurrentSpeed;
}

f32 behavior::getAnimTime()
{
    xModelInstance* m = ModelOf(nullptr);
    return m && m->Anim && m->Anim->Single ? m->Anim->Single->Time : 0.0f;
}

bool behavior::isAnimStateStopped(const char* name, xModelInstance* model)
{
    return isAnimStateStopped(xStrHash(name), model);
}

bool behavior::isAnimStateStopped(u32 id, xModelInstance* model)
{
    xModelInstance* m = ModelOf(model);
    const xAnimSingle* s = m && m->Anim ? m->Anim->Single : nullptr;
    if (!s || !s->State || s->State->ID != id || (s->State->Flags & AnimState_EndMask) != AnimState_EndStop)
    {
        return false;
    }
    const f32 duration = s->State->Data ? s->State->Data->Duration : 0.0f;
    return s->Time >= duration && s->CurrentSpeed == 0.0f;
}

bool behavior::hasAnimEnded(xModelInstance* model)
{
    xModelInstance* m = ModelOf(model);
    const xAnimSingle* s = m && m->Anim ? m->Anim->Single : nullptr;
    if (!s || !s->State || (s->State->Flags & AnimState_EndMask) != AnimState_EndStop)
    {
        return false;
    }
    const f32 duration = s->State->Data ? s->State->Data->Duration : 0.0f;
    return s->Time >= duration;
}

u32 behavior::getThrowAnimCode()
{
    return xStrHash("NPC");
}

bool behavior::JumpTransitionAllowable()
{
    return owner && NPCOf(owner)->HasJumpAbility();
}

bool behavior::DodgeTransitionAllowable()
{
    return owner && NPCOf(owner)->HasDodgeAbility();
}

void behavior::setAnimState(const char* name, f32 blend, xModelInstance* model)
{
    setAnimState(xStrHash(name), blend, 0.0f, model);
}

void behavior::setAnimState(const char* name, f32 blend, f32 destTime, xModelInstance* model)
{
    setAnimState(xStrHash(name), blend, destTime, model);
}

void behavior::setAnimState(u32 id, f32 blend, xModelInstance* model)
{
    setAnimState(id, blend, 0.0f, model);
}

void behavior::setAnimState(u32 id, f32 blend, f32 destTime, xModelInstance* model)
{
    xModelInstance* m = ModelOf(model);
    if (m && m->Anim && m->Anim->Table)
    {
        xAnimTransition* t = xAnimTempTransitionAlloc(nullptr);
        if (t)
        {
            t->BlendRecip = blend == 0.0f ? 0.0f : 1.0f / blend;
            t->DestTime = destTime;
            t->Dest = xAnimTableGetStateID(m->Anim->Table, id);
            xASSERTMSG((t->Dest), "0x%08x - destination state doesn't exists, fix me now !", id);
            if (t->Dest)
            {
                xAnimPlayStartTransition(m->Anim, t);
            }
            else
            {
                xAnimTempTransitionFree(t);
            }
        }
    }
    if (owner)
    {
        NPCOf(owner)->StoreAnimChange();
    }
}

// ---- transition tests -------------------------------------------------------

void behavior::addTest(behavior* to, testFunction fn)
{
    addTest(to, fn, "undefined", 0.0f);
}

void behavior::addTest(behavior* to, testFunction fn, const char* description, f32 waitTime)
{
    xASSERTMSG(description, "description");
    auto* node = static_cast<testNode*>(Alloc(u32(sizeof(testNode))));
    char* text = static_cast<char*>(Alloc(k_BEHAVIOR_TEST_DESC));
    if (!node || !text)
    {
        return;
    }
    CopyDescription(text, description ? description : "", "Your test function names are far too wordy.");
    node->fn = fn;
    node->changeToBehavior = to;
    node->next = nullptr;
    node->description = text;
    node->waitTime = waitTime;
    node->remainingTime = 0.0f;
    testNode* last = &testList;
    while (last->next)
    {
        last = last->next;
    }
    last->next = node;
}

void behavior::replaceTest(behavior* oldTo, testFunction oldFn, behavior* newTo, testFunction newFn)
{
    replaceTest(oldTo, oldFn, newTo, newFn, "undefined");
}

void behavior::replaceTest(behavior* oldTo, testFunction oldFn, behavior* newTo, testFunction newFn,
                           const char* description)
{
    for (testNode* n = testList.next; n; n = n->next)
    {
        if (n->changeToBehavior == oldTo && n->fn == oldFn)
        {
            n->fn = newFn;
            n->changeToBehavior = newTo;
            CopyDescription(n->description, description ? description : "",
                            "Your test funtion names are far too wordy.");
            return;
        }
    }
    xFAIL("Attempted to replace a state change test, but no such test already existed.");
}

void behavior::insertTest(behavior* afterTo, testFunction afterFn, behavior* beforeTo, testFunction beforeFn,
                          behavior* newTo, testFunction newFn)
{
    insertTest(afterTo, afterFn, beforeTo, beforeFn, newTo, newFn, "undefined");
}

void behavior::insertTest(behavior* afterTo, testFunction afterFn, behavior* beforeTo, testFunction beforeFn,
                          behavior* newTo, testFunction newFn, const char* description)
{
    for (testNode* n = testList.next; n; n = n->next)
    {
        testNode* nx = n->next;
        if (n->changeToBehavior == afterTo && n->fn == afterFn && nx && nx->changeToBehavior == beforeTo &&
            nx->fn == beforeFn)
        {
            auto* node = static_cast<testNode*>(Alloc(u32(sizeof(testNode))));
            char* text = static_cast<char*>(Alloc(k_BEHAVIOR_TEST_DESC));
            if (!node || !text)
            {
                return;
            }
            CopyDescription(text, description ? description : "", "Your test function names are far too wordy.");
            *node = {newFn, newTo, nx, text, 0.0f, 0.0f};
            n->next = node;
            return;
        }
    }
    xFAIL("Attempted to insert a state change test between two tests but at least one of them doesn't exist or they "
          "are in the wrong order.");
}

behavior* behavior::runTests(f32 dt)
{
    for (testNode* n = testList.next; n; n = n->next)
    {
        if (n->waitTime != 0.0f)
        {
            n->remainingTime -= dt;
        }
        while (n->remainingTime <= 0.0f)
        {
            if (n->waitTime != 0.0f)
            {
                n->remainingTime += n->waitTime;
            }
            if (n->fn && n->fn(owner, this, n->changeToBehavior))
            {
                if (owner && gBehaviorLogStateChanges && NPCOf(owner)->npc_selection)
                {
                    DBprintf(DBML_DBG, "%s: %s: %s is TRUE\n", NPCOf(owner)->AssetName(), getName(), n->description);
                }
                return n->changeToBehavior;
            }
            if (n->waitTime == 0.0f)
            {
                break;
            }
        }
    }
    return nullptr;
}

void behavior::clearTestTimers()
{
    for (testNode* n = testList.next; n; n = n->next)
    {
        n->remainingTime = 0.0f;
    }
}

// ---- manager ----------------------------------------------------------------

void zBehaviorManager::Log(const behavior* b, const char* action, const char* suffix) const
{
    if (!gBehaviorLogStateChanges)
    {
        return;
    }
    xEnt* o = getOwner();
    if (!o || !NPCOf(o)->npc_selection)
    {
        return;
    }
    DBprintf(DBML_DBG, "%s: %s: %s%s\n", NPCOf(o)->AssetName(), b ? const_cast<behavior*>(b)->getName() : "", action,
             suffix ? suffix : "");
}

void zBehaviorManager::Enter(behavior* b, const behavior* previous, const char* action)
{
    Log(b, action);
    enteredBehavior = 1;
    b->enterBehavior(previous);
    inStateTimer = 0.0f;
}

xEnt* zBehaviorManager::getOwner() const
{
    return behaviorDefault ? behaviorDefault->owner : nullptr;
}

void zBehaviorManager::addBehavior(behavior* b, s32 priority)
{
    xASSERTMSG(b, "new_behavior");
    if (!b)
    {
        return;
    }
    auto* node = static_cast<behavior_node*>(Alloc(u32(sizeof(behavior_node))));
    if (!node)
    {
        return;
    }
    const s32 last = behaviorEndOfList ? behaviorEndOfList->priority : 0;
    node->priority = priority == -1 ? last + 1 : priority;
    node->data = b;
    node->next = nullptr;
    node->delay = 0.0f;
    behavior_node* tail = behaviorEndOfList ? behaviorEndOfList : &behaviorList;
    node->previous = tail;
    tail->next = node;
    behaviorEndOfList = node;
}

void zBehaviorManager::createTransientStack(s32 max)
{
    transientBehavior = nullptr;
    transientMax = 0;
    transientTotal = 0;
    if (max <= 0)
    {
        return;
    }
    transientBehavior = static_cast<zTransientNode*>(Alloc(u32(sizeof(zTransientNode)) * u32(max)));
    transientMax = transientBehavior ? max : 0;
}

behavior* zBehaviorManager::getCurrentBehavior() const
{
    if (transientTotal > 0 && transientBehavior)
    {
        return transientBehavior[transientTotal - 1].transient;
    }
    return behaviorCurrentNonTransient;
}

void zBehaviorManager::staticSetup()
{
    for (behavior_node* n = behaviorList.next; n; n = n->next)
    {
        n->data->type = xStrHash(n->data->getName());
        n->data->addStaticTweaks();
    }
}

void zBehaviorManager::setBehavior(behavior* b)
{
    behavior* cur = getCurrentBehavior();
    if (cur && (cur->behaviorFlags & zBEHAVIORFLAG_Uninterruptible))
    {
        return;
    }
    ResetTransients(false);
    if (b == behaviorCurrentNonTransient && b != behaviorDamage)
    {
        return;
    }
    behavior* old = behaviorCurrentNonTransient;
    if (old)
    {
        old->clearTestTimers();
    }
    behaviorCurrentNonTransient = b;
    if (enteredBehavior && old)
    {
        enteredBehavior = 0;
        old->exitBehavior();
    }
    if (!enteredBehavior && b)
    {
        Enter(b, old, "Entering");
    }
}

void zBehaviorManager::reset()
{
    xASSERTMSG(behaviorDefault, "Set a default behavior before resetting");
    xEnt* o = getOwner();
    const u16 flags = o ? o->baseFlags : 0;
    if (o)
    {
        o->baseFlags &= u16(~1u);
    }
    ResetTransients(true);
    if (enteredBehavior && behaviorCurrentNonTransient)
    {
        behaviorCurrentNonTransient->exitBehavior();
        enteredBehavior = 0;
    }
    for (behavior_node* n = behaviorList.next; n; n = n->next)
    {
        n->data->setup();
        n->data->reset();
    }
    behaviorCurrentNonTransient = behaviorDefault;
    if (behaviorDefault)
    {
        xASSERTMSG(!enteredBehavior, "NPC is entering a behavior without properly exiting his previous behavior.  "
                                     "This is a programming bug.");
        Enter(behaviorDefault, nullptr, "Entering");
    }
    if (o)
    {
        o->baseFlags = flags;
    }
}

void zBehaviorManager::exit()
{
    ResetTransients(false);
    if (behaviorCurrentNonTransient)
    {
        behaviorCurrentNonTransient->SetAsNotCurrent();
    }
}

void zBehaviorManager::PushTransient(behavior* t, const zTransientNodeData* data)
{
    behavior* prev = getCurrentBehavior();
    xASSERTMSG(prev, "prevBehavior");
    if (prev && (prev->behaviorFlags & zBEHAVIORFLAG_Uninterruptible))
    {
        return;
    }
    xASSERTMSG(t, "pushTransient");
    xASSERTMSG(transientTotal < transientMax, "transientTotal < transientMax");
    // A null transient or a full stack has no slot to take.
    if (!t || transientTotal >= transientMax || !transientBehavior)
    {
        return;
    }
    if (prev)
    {
        prev->SetAsNotCurrent();
    }
    Log(t, "Pushing");
    zTransientNode& slot = transientBehavior[transientTotal];
    slot.transient = t;
    slot.contextData = {};
    if (data)
    {
        slot.contextData = *data;
    }
    transientTotal++;
    t->setupTransientDataPtr(&slot.contextData);
    Enter(t, prev, "Entering");
}

void zBehaviorManager::PopTransient()
{
    xASSERTMSG(transientTotal > 0, "transientTotal > 0");
    if (transientTotal <= 0 || !transientBehavior)
    {
        return;
    }
    transientTotal--;
    behavior* popped = transientBehavior[transientTotal].transient;
    xASSERTMSG(popped, "poppedTransient");
    if (enteredBehavior && popped)
    {
        Log(popped, "Popping");
        enteredBehavior = 0;
        popped->exitBehavior();
    }
    if (transientTotal > 0)
    {
        zTransientNode& top = transientBehavior[transientTotal - 1];
        xASSERTMSG(top.transient, "nextTransient");
        if (top.transient)
        {
            top.transient->setupTransientDataPtr(&top.contextData);
            xASSERTMSG(!enteredBehavior, "NPC is entering a behavior without first exiting his previous behavior.  "
                                         "This is a programming bug.");
            Enter(top.transient, popped, "Entering");
        }
    }
    else if (behaviorCurrentNonTransient)
    {
        xASSERTMSG(!enteredBehavior, "NPC is entering a behavior without first exiting his previous behavior.  "
                                     "This is a programming bug.");
        Enter(behaviorCurrentNonTransient, popped, "Entering");
    }
    inStateTimer = 0.0f;
}

void zBehaviorManager::ResetTransients(bool reenterBase)
{
    while (transientTotal > 0 && transientBehavior)
    {
        behavior* top = transientBehavior[transientTotal - 1].transient;
        xASSERTMSG(top, "prevBehavior");
        xASSERTMSG(behaviorCurrentNonTransient, "behaviorCurrentNonTransient");
        if (enteredBehavior && top)
        {
            top->exitBehavior();
            enteredBehavior = 0;
        }
        if (transientTotal == 1)
        {
            if (reenterBase && behaviorCurrentNonTransient)
            {
                Enter(behaviorCurrentNonTransient, top, "Pushing");
            }
        }
        else
        {
            behavior* below = transientBehavior[transientTotal - 2].transient;
            if (below)
            {
                enteredBehavior = 1;
                below->enterBehavior(top);
            }
        }
        transientTotal--;
    }
}

bool zBehaviorManager::testForCompleteChange(f32)
{
    xASSERTMSG(transientTotal > 0, "transientTotal > 0");
    if (transientTotal <= 0 || !transientBehavior || !transientBehavior[transientTotal - 1].transient)
    {
        return false;
    }
    behavior* top = transientBehavior[transientTotal - 1].transient;
    if (top->isTransientComplete())
    {
        Log(top, "transient Complete");
        PopTransient();
        return true;
    }
    return false;
}

void zBehaviorManager::preupdate(f32)
{
    behavior* cur = getCurrentBehavior();
    if (cur && (cur->behaviorFlags & zBEHAVIORFLAG_Attack) && getOwner())
    {
        NPCOf(getOwner())->TellTargetAboutUs();
    }
}

void zBehaviorManager::update(f32 dt)
{
    if (behaviorCurrentNonTransient && behaviorCurrentNonTransient->owner)
    {
        zNPC::zNPCFootstepsManager::UpdateFootsteps(NPCOf(behaviorCurrentNonTransient->owner), dt);
    }
    if (transientTotal > 0 && transientBehavior)
    {
        behavior* top = transientBehavior[transientTotal - 1].transient;
        xASSERTMSG(top, "transient");
        const s32 before = transientTotal;
        if (top)
        {
            top->updateBehavior(dt);
        }
        if (transientTotal != before)
        {
            return;
        }
        if (testForCompleteChange(dt))
        {
            return;
        }
    }
    else
    {
        xASSERTMSG(behaviorCurrentNonTransient, "behaviorCurrentNonTransient");
        if (!behaviorCurrentNonTransient)
        {
            return;
        }
        behaviorCurrentNonTransient->updateBehavior(dt);
    }
    inStateTimer += dt;
    testForBehaviorChange(dt);
}

void zBehaviorManager::testForBehaviorChange(f32 dt)
{
    behavior* cur = getCurrentBehavior();
    xASSERTMSG(cur, "getCurrentBehavior()");
    if (!cur)
    {
        return;
    }
    behavior* next = cur->runTests(dt);
    xEnt* o = cur->owner;
    // Only an NPC with an escape behaviour can leave a no-enter volume.
    if (o && behaviorEscapeNoEnter && cur->EscapeNoEnterTransitionAllowable() && zNPCQV2_TouchesNoEnterVolume(o))
    {
        setBehavior(behaviorEscapeNoEnter);
        return;
    }
    if (TestForJumpBehaviorChange(dt) || TestForShieldBehaviorChange(dt) || TestForDeathVolumeBehaviorChange(dt))
    {
        return;
    }
    if (next)
    {
        setBehavior(next);
    }
}

bool zBehaviorManager::TestForJumpBehaviorChange(f32)
{
    behavior* cur = getCurrentBehavior();
    if (!cur || !cur->owner)
    {
        return false;
    }
    zNPC::zNPCCommon* npc = NPCOf(cur->owner);
    xVec3 landing{};
    xVec3 top{};
    bool canLand = false;
    const bool found = zNPCQV2_FindJumpVolume(npc, &landing, &top, &canLand);
    if (!npc->inJumpVolume && found)
    {
        npc->inJumpVolume = 1;
    }
    else
    {
        if (npc->inJumpVolume && !found)
        {
            npc->inJumpVolume = 0;
        }
        return false;
    }
    if (!cur->JumpTransitionAllowable() || !behaviorJump || !canLand)
    {
        return false;
    }
    zTransientNodeData d{};
    d.contextDataF32[0] = landing.x;
    d.contextDataF32[1] = landing.y;
    d.contextDataF32[2] = landing.z;
    d.contextDataF32[3] = top.y - npc->GetPos().y;
    PushTransient(behaviorJump, &d);
    return true;
}

bool zBehaviorManager::TestForDeathVolumeBehaviorChange(f32)
{
    // Death volumes come with the special triggers of the NPC movement;
    // until then no NPC stands in one.
    return false;
}

void zBehaviorManager::add_states(xAnimTable* table)
{
    for (behavior_node* n = behaviorList.next; n; n = n->next)
    {
        n->data->add_states(table);
    }
}

void zBehaviorManager::add_transitions(xAnimTable* table)
{
    for (behavior_node* n = behaviorList.next; n; n = n->next)
    {
        n->data->add_transitions(table);
    }
}

void zBehaviorManager::preRender()
{
    if (behavior* b = getCurrentBehavior())
    {
        b->preRender();
    }
}

void zBehaviorManager::render()
{
    if (behavior* b = getCurrentBehavior())
    {
        b->render();
    }
}

void zBehaviorManager::debugDisplay()
{
    if (behavior* b = getCurrentBehavior())
    {
        b->debugDisplay();
    }
}

void zBehaviorManager::debugRender()
{
    if (behavior* b = getCurrentBehavior())
    {
        b->debugRender();
    }
}

bool zBehaviorManager::systemEvent(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId)
{
    behavior* cur = getCurrentBehavior();
    xASSERTMSG(cur, "curBehavior");
    if (cur && cur->systemEvent(from, to, event, params, widget, widgetId))
    {
        return true;
    }
    for (behavior_node* n = behaviorEndOfList; n && n != &behaviorList; n = n->previous)
    {
        xASSERTMSG(n->data, "node->data");
        if (!n->data || n->data == cur)
        {
            continue;
        }
        if (n->data->systemEvent(from, to, event, params, widget, widgetId))
        {
            return true;
        }
    }
    return false;
}

bool zBehaviorManager::IsFrozen() const
{
    behavior* cur = getCurrentBehavior();
    return cur && cur == behaviorFrozen;
}

bool zBehaviorManager::IsInDamageBehavior() const
{
    behavior* cur = getCurrentBehavior();
    return cur &&
           (cur == behaviorDamage || cur == behaviorProjectile || cur == behaviorDeath || cur == behaviorFrozenDamage);
}

bool zBehaviorManager::CanBeTargeted() const
{
    behavior* cur = getCurrentBehavior();
    return cur ? cur->CanBeTargeted() : true;
}

bool zBehaviorManager::CanBeInterruptedForIncidental() const
{
    behavior* cur = getCurrentBehavior();
    return cur ? cur->CanBeInterruptedForIncidental() : false;
}

f32 zBehaviorManager::GetAIHelperHintSafeDistance() const
{
    behavior* cur = getCurrentBehavior();
    return cur ? cur->GetAIHelperHintSafeDistance() : 0.0f;
}

void zBehaviorManager::RunDamageBehavior(behavior* b, zCombatDamageInfo& info)
{
    if (!b)
    {
        return;
    }
    behavior* cur = getCurrentBehavior();
    if (cur && !cur->DamageTransitionAllowable() && info.source != zHS_LASERBEAM)
    {
        return;
    }
    const bool handled = b->damage(info);
    if (xEnt* o = getOwner())
    {
        NPCOf(o)->SetCurrentCombatInfo(&info);
    }
    if (handled)
    {
        setBehavior(b);
    }
}

void zBehaviorManager::damage(zCombatDamageInfo& info)
{
    xEnt* o = getOwner();
    if (!o || !xBaseIsEnabled(o))
    {
        return;
    }
    zNPC::zNPCCommon* npc = NPCOf(o);
    behavior* cur = getCurrentBehavior();
    if (behaviorCarry && cur == behaviorCarry)
    {
        ResetTransients(true);
        if (behavior* c = getCurrentBehavior())
        {
            c->damage(info);
        }
        return;
    }
    npc->SetCurrentCombatInfo(&info);
    bool blocked = false;
    if (cur && (cur == behaviorBlock || cur == behaviorBlockHit))
    {
        blocked = cur->damage(info);
    }
    if (cur && cur == behaviorShield)
    {
        cur->damage(info);
    }
    if (info.source != zHS_LASERBEAM && cur && !cur->DamageTransitionAllowable())
    {
        return;
    }
    if ((!behaviorDamage && !behaviorProjectile) || blocked)
    {
        return;
    }
    ResetTransients(true);
    const bool frozen = behaviorFrozen && getCurrentBehavior() == behaviorFrozen;
    const ezHitReaction r = npc->GetDamageHitReaction(info, frozen ? zHRS_Frozen : zHRS_Normal);
    auto playerOneLiner = [&]() {
        if (info.from && info.from->baseType == eBaseTypePlayer)
        {
            zNPCQV2_PlayOneLiner(info.from, 5);
        }
    };
    auto scale = [&](f32 x, f32 y, f32 z) {
        info.knockback.x *= x;
        info.knockback.y *= y;
        info.knockback.z *= z;
    };
    if (!frozen)
    {
        switch (r)
        {
        case zHR_None:
            break;
        case zHR_Smash:
            xFAIL("Cannot smash this type, he is not frozen");
            break;
        case zHR_Damage:
            RunDamageBehavior(behaviorDamage, info);
            break;
        case zHR_FlyBack:
            playerOneLiner();
            RunDamageBehavior(behaviorProjectile, info);
            break;
        case zHR_FlyBackFar:
            playerOneLiner();
            if (!zNPCQV2_ThrowRunning(o))
            {
                scale(4.0f, 2.0f, 4.0f);
            }
            RunDamageBehavior(behaviorProjectile, info);
            break;
        case zHR_FlyUp:
            scale(0.2f, 3.0f, 0.2f);
            RunDamageBehavior(behaviorProjectile, info);
            break;
        case zHR_FlyIceGlide:
            scale(2.0f, 2.0f, 2.0f);
            RunDamageBehavior(behaviorProjectile, info);
            break;
        case zHR_InstaThaw:
            xFAIL("Cannot thaw if not frozen");
            break;
        default:
            xFAIL("Unknown hit reaction");
            break;
        }
        return;
    }
    switch (r)
    {
    case zHR_None:
    case zHR_Smash:
        break;
    case zHR_Damage:
        xASSERTMSG(behaviorFrozenDamage, "Missing frozen damage behavior.  Only the tank has it...");
        RunDamageBehavior(behaviorFrozenDamage, info);
        break;
    case zHR_FlyBack:
        xFAIL("Cannot flyback this type, he is frozen");
        break;
    case zHR_FlyBackFar:
        xFAIL("Cannot flybackfar  this type, he is frozen");
        break;
    case zHR_FlyUp:
        xFAIL("Cannot flyup this type, he is frozen");
        break;
    case zHR_FlyIceGlide:
        xFAIL("Cannot flyiceglide this type, he is frozen");
        break;
    case zHR_InstaThaw:
        if (behaviorProjectile)
        {
            if (behavior* c = getCurrentBehavior())
            {
                c->behaviorFlags &= ~zBEHAVIORFLAG_Uninterruptible;
            }
            playerOneLiner();
            RunDamageBehavior(behaviorProjectile, info);
        }
        else
        {
            xFAIL("Missing projectile behavior");
        }
        break;
    default:
        xFAIL("Unknown hit reaction");
        break;
    }
}

void zBehaviorManager::nuke(xEnt*, xVec3* centre, f32 strength, f32 inner, f32 outer)
{
    xEnt* o = getOwner();
    if (!o || !xBaseIsEnabled(o) || !behaviorNuke || !centre)
    {
        return;
    }
    zNPC::zNPCCommon* npc = NPCOf(o);
    if (npc->inst && npc->inst->ShouldIgnoreAllDamage())
    {
        return;
    }
    behavior* cur = getCurrentBehavior();
    if (behaviorFrozen && cur == behaviorFrozen)
    {
        cur->behaviorFlags &= ~zBEHAVIORFLAG_Uninterruptible;
        return;
    }
    if (cur && ((cur->behaviorFlags & (zBEHAVIORFLAG_IgnoreBlast | zBEHAVIORFLAG_Jumping)) || cur == behaviorCarry ||
                (behaviorFrozenCarry && cur == behaviorFrozenCarry)))
    {
        return;
    }
    const xVec3 p = npc->GetPos();
    const f32 dx = p.x - centre->x, dy = p.y - centre->y, dz = p.z - centre->z;
    const f32 d2 = dx * dx + dy * dy + dz * dz;
    if (d2 >= outer * outer)
    {
        return;
    }
    if (d2 > inner * inner)
    {
        f32 s = 1.0f - zNPCQV2_CurvedInterp5((std::sqrt(d2) - inner) / (outer - inner));
        s = s < 0.1f ? 0.1f : (s > 1.0f ? 1.0f : s);
        strength *= s;
    }
    if (strength > 0.0f)
    {
        zTransientNodeData d{};
        d.contextDataF32[0] = strength;
        PushTransient(behaviorNuke, &d);
    }
}
