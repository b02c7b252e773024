/*
 * Routes a player's animation setup and per-frame calls to a set of actions, one of which is
 * current at a time. The manager keeps borrowed pointers in an array indexed by action ID, and the
 * base action's defaults either do nothing or hand the call to the player. States carry their
 * action as callback data; when an action transition is taken, that pointer tells the manager
 * which action to switch to. Init must come before Add, and Reset before the per-frame calls,
 * because an action is expected to make itself current there.
 */
#include "zPlayerAction.h"

#include "xDebug.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xModel.h"
#include "zPlayer.h"

#include <cstring>

// ---- actions ------------------------------------------------------------------

void zPlayerAction::AddStandardTransitionsFrom(xAnimTable* table, const char* sourceNames)
{
    AddTransitionsFrom(table, sourceNames, 1000, 0.15f, 0, 0);
}

void zPlayerAction::AddInternalTransitions(xAnimTable*)
{
}

void zPlayerAction::Reset()
{
}

void zPlayerAction::Move(xScene* sc, f32 dt, xEntFrame* frame)
{
    player->DefaultMove(sc, dt, frame);
}

void zPlayerAction::BeginUpdate(f32 dt)
{
    player->DefaultBeginUpdate(dt);
}

void zPlayerAction::Update(f32 dt)
{
    player->DefaultUpdate(dt);
}

void zPlayerAction::EndUpdate(f32 dt)
{
    player->DefaultEndUpdate(dt);
}

void zPlayerAction::NotifyCollision(const xVec3&, const SphereCollisionResults&)
{
}

void zPlayerAction::CollisionResponse(const xVec3& dir, const SphereCollisionResults& results, xVec3& response)
{
    (void)player->DefaultCollisionResponse(dir, results, response);
}

void zPlayerAction::Setup()
{
}

void zPlayerAction::Begin()
{
}

void zPlayerAction::End()
{
}

void zPlayerAction::Render()
{
}

void zPlayerAction::Timestep(f32)
{
}

void zPlayerAction::AddTweaks()
{
}

xAnimState* zPlayerAction::NewState(xAnimTable* table, const char* name, u32 flags, u32 userFlags, f32 speed,
                                    f32* boneBlend, f32* timeSnap, f32 fadeRecip, u16* fadeOffset,
                                    xAnimStateBeforeEnterCallback beforeEnter, xAnimStateCallback stateCallback,
                                    xAnimStateBeforeAnimMatricesCallback beforeAnimMatrices)
{
    // Passing this as callback data is what ActionChange relies on: it casts the destination
    // state's CallbackData straight back to zPlayerAction. An action transition must therefore not
    // lead to a state made with other data.
    return xAnimTableNewState(table, name, flags, userFlags, speed, boneBlend, timeSnap, fadeRecip, fadeOffset, this,
                              beforeEnter, stateCallback, beforeAnimMatrices);
}

xAnimState* zPlayerAction::NewStateMany(xAnimTable* table, const char* name, s32 count, u32 flags, u32 userFlags,
                                        f32 speed, f32* boneBlend, f32* timeSnap, f32 fadeRecip, u16* fadeOffset,
                                        xAnimStateBeforeEnterCallback beforeEnter, xAnimStateCallback stateCallback,
                                        xAnimStateBeforeAnimMatricesCallback beforeAnimMatrices)
{
    return xAnimTableNewStateMany(table, name, u32(count), flags, userFlags, speed, boneBlend, timeSnap, fadeRecip,
                                  fadeOffset, this, beforeEnter, stateCallback, beforeAnimMatrices);
}

xAnimTransition* zPlayerAction::AddActionTransition(xAnimTable* table, const char* sourceNames, const char* destName,
                                                    xAnimTransitionConditionalCallback condition, u16 priority,
                                                    f32 blendTime, u32 flags, u32 userFlags)
{
    // The caller's condition decides whether the transition is taken; ActionChange is the callback
    // that then switches the action.
    return xAnimTableNewTransition(table, sourceNames, destName, condition, ActionChange, flags, userFlags, 0.0f, 0.0f,
                                   priority, 0, blendTime, nullptr);
}

// Finds the action through the destination state, so one static function serves the transitions of
// every action. A missing destination, callback data or manager leaves the current action as it
// was.
u32 zPlayerAction::ActionChange(xAnimTransition* transition, xAnimSingle*, void*)
{
    if (transition == nullptr || transition->Dest == nullptr)
    {
        return 0;
    }
    zPlayerAction* action = static_cast<zPlayerAction*>(transition->Dest->CallbackData);
    if (action != nullptr && action->manager != nullptr)
    {
        // Goes through the manager so that the outgoing action gets its End before this one gets
        // its Begin.
        action->manager->SetCurrentAction(action);
    }
    return 0;
}

// ---- the manager ----------------------------------------------------------------

namespace
{
const char kIdTooLarge[] = "This action ID is greater than the number of actions in the list. Crashing";
}

// Makes one slot per ID, so count must exceed the largest GetID value: IDs 0 to 4 need a count of
// 5. A count of zero or a failed allocation leaves a list size of 0, and the loops over the list
// then do nothing.
void zPlayerActionManager::Init(u32 count)
{
    listSize = count;
    actionList = count ? static_cast<zPlayerAction**>(xMemAlloc(gActiveHeap, count * u32(sizeof(zPlayerAction*)), 0,
                                                                eMemMgrTag_Player, 0, "zPlayerAction.cpp",
                                                                "zPlayerActionManager::Init", __LINE__))
                       : nullptr;
    if (actionList == nullptr)
    {
        listSize = 0;
    }
    for (u32 i = 0; i < listSize; i++)
    {
        actionList[i] = nullptr;
    }
    currentAction = nullptr;
}

// The back pointers are set before the ID is checked, so an action with an ID out of range knows
// its player and manager but is not in the list. With a duplicate ID the first action keeps the
// slot. Only the pointer is stored, so the action must outlive its use here.
void zPlayerActionManager::Add(zPlayer* p, zPlayerAction* action)
{
    action->player = p;
    action->manager = this;
    const u32 id = action->GetID();
    xASSERTMSG(id < listSize, kIdTooLarge);
    if (id >= listSize)
    {
        return;
    }
    xASSERTMSG(actionList[id] == nullptr, "The action list already has a pointer for ID %i", s32(id));
    if (actionList[id] == nullptr)
    {
        actionList[id] = action;
    }
}

// Gives null for an ID out of range and for an empty slot alike, so callers must test the result.
// The loops over the list come through here too, which means a gap in the IDs is reported by each
// of them.
zPlayerAction* zPlayerActionManager::Slot(u32 id) const
{
    xASSERTMSG(id < listSize, kIdTooLarge);
    if (id >= listSize)
    {
        return nullptr;
    }
    xASSERTMSG(actionList[id] != nullptr, "Missing action with id %i", s32(id));
    return actionList[id];
}

void zPlayerActionManager::Setup()
{
    currentAction = nullptr;
    for (u32 i = 0; i < listSize; i++)
    {
        if (zPlayerAction* a = Slot(i))
        {
            a->Setup();
        }
    }
}

void zPlayerActionManager::Reset()
{
    if (currentAction != nullptr)
    {
        currentAction->End();
    }
    // Must be null before the resets below: when one of them calls SetCurrentAction, the old
    // action would otherwise get a second End.
    currentAction = nullptr;
    for (u32 i = 0; i < listSize; i++)
    {
        if (zPlayerAction* a = Slot(i))
        {
            a->Reset();
        }
    }
    xASSERTMSG(currentAction != nullptr,
               "CurrentAction is null after a reset. One of the actions should set itself as the current behavior.");
}

// During End the manager still names the old action as current, and during Begin it already names
// the new one. Passing the action that is already current restarts it with End and Begin.
void zPlayerActionManager::SetCurrentAction(zPlayerAction* action)
{
    xASSERTMSG(action != nullptr, "You can't pass in NULL to SetCurrentAction");
    if (action == nullptr)
    {
        return;
    }
    if (currentAction != nullptr)
    {
        currentAction->End();
    }
    currentAction = action;
    currentAction->Begin();
}

s32 zPlayerActionManager::GetCurrentActionID() const
{
    return currentAction ? s32(currentAction->GetID()) : -1;
}

zPlayerAction* zPlayerActionManager::GetAction(u32 id)
{
    return Slot(id);
}

const zPlayerAction* zPlayerActionManager::GetAction(u32 id) const
{
    return Slot(id);
}

// The per-frame calls need a completed reset; without a current action
// (a fault of the caller) they do nothing rather than crash.
void zPlayerActionManager::BeginUpdate(f32 dt)
{
    // Timestep reaches the whole list, so an action can keep its timers running while another one
    // is current.
    for (u32 i = 0; i < listSize; i++)
    {
        if (zPlayerAction* a = Slot(i))
        {
            a->Timestep(dt);
        }
    }
    if (currentAction)
    {
        currentAction->BeginUpdate(dt);
    }
}

void zPlayerActionManager::Update(f32 dt)
{
    if (currentAction)
    {
        currentAction->Update(dt);
    }
}

void zPlayerActionManager::EndUpdate(f32 dt)
{
    if (currentAction)
    {
        currentAction->EndUpdate(dt);
    }
}

void zPlayerActionManager::Move(xScene* sc, f32 dt, xEntFrame* frame)
{
    if (currentAction)
    {
        currentAction->Move(sc, dt, frame);
    }
}

void zPlayerActionManager::Render()
{
    if (currentAction)
    {
        currentAction->Render();
    }
}

void zPlayerActionManager::CollisionResponse(const xVec3& dir, const SphereCollisionResults& results, xVec3& response)
{
    // Each action hears of the contact, but only the current one gets the response vector to
    // change.
    for (u32 i = 0; i < listSize; i++)
    {
        if (zPlayerAction* a = Slot(i))
        {
            a->NotifyCollision(dir, results);
        }
    }
    if (currentAction)
    {
        currentAction->CollisionResponse(dir, results, response);
    }
}

void zPlayerActionManager::AddStates(xAnimTable* table)
{
    for (u32 i = 0; i < listSize; i++)
    {
        if (zPlayerAction* a = Slot(i))
        {
            a->AddStates(table);
        }
    }
}

// Transitions can name states of other actions, which is why AddStates is a separate pass over the
// whole list.
void zPlayerActionManager::AddTransitions(xAnimTable* table)
{
    for (u32 i = 0; i < listSize; i++)
    {
        if (zPlayerAction* a = Slot(i))
        {
            a->AddInternalTransitions(table);
            a->AddActionTransitions(table);
        }
    }
}

void zPlayerActionManager::AddTweaks()
{
    for (u32 i = 0; i < listSize; i++)
    {
        if (zPlayerAction* a = Slot(i))
        {
            a->AddTweaks();
        }
    }
}

void zPlayerActionManager::AddStandardTransitionsTo(u32 id, xAnimTable* table, const char* sourceNames)
{
    // Lets one action ask for entry into another by ID, without a pointer to it. An empty slot
    // adds nothing.
    if (zPlayerAction* a = Slot(id))
    {
        a->AddStandardTransitionsFrom(table, sourceNames);
    }
}

void zPlayerActionManager::AddTransitionsTo(u32 id, xAnimTable* table, const char* sourceNames, u16 priority,
                                            f32 blendTime, u32 flags, u32 userFlags)
{
    if (zPlayerAction* a = Slot(id))
    {
        a->AddTransitionsFrom(table, sourceNames, priority, blendTime, flags, userFlags);
    }
}
