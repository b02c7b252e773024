#ifndef ZPLAYERACTION_H
#define ZPLAYERACTION_H

// Player actions and the action manager. An action owns a group of states
// of the player's animation table; while one of them plays, the action is
// the player's current action and gets the player's per-frame calls.
// Transitions made with AddActionTransition switch the current action when
// the animation table takes them.

#include "xAnim.h"
#include "xMath3.h"
#include "xTypes.h"
#include "zMeshNavigation.h" // SphereCollisionResults: one contact of a slide pass

class zPlayer;
class zPlayerActionManager;
class zPlayerTriggered;
struct xScene;
struct xEntFrame;

class zPlayerAction
{
public:
    virtual ~zPlayerAction() = default;

    // Standard entry transitions: priority 1000, blend 0.15 s, no flags.
    virtual void AddStandardTransitionsFrom(xAnimTable* table, const char* sourceNames);
    virtual void AddTransitionsFrom(xAnimTable* table, const char* sourceNames, u16 priority, f32 blendTime, u32 flags,
                                    u32 userFlags) = 0;
    virtual u32 GetID() const = 0;
    virtual void AddStates(xAnimTable* table) = 0;
    virtual void AddInternalTransitions(xAnimTable* table);
    virtual void AddActionTransitions(xAnimTable* table) = 0;
    virtual void Reset();
    virtual void Move(xScene* sc, f32 dt, xEntFrame* frame);
    virtual void BeginUpdate(f32 dt);
    virtual void Update(f32 dt);
    virtual void EndUpdate(f32 dt);
    virtual void NotifyCollision(const xVec3& dir, const SphereCollisionResults& results);
    virtual void CollisionResponse(const xVec3& dir, const SphereCollisionResults& results, xVec3& response);
    virtual void Setup();
    virtual void Begin();
    virtual void End();
    virtual void Render();
    virtual void Timestep(f32 dt);
    virtual void AddTweaks();
    // The triggered-animation action, or null for any other.
    virtual zPlayerTriggered* AsTriggered() { return nullptr; }

    // State creation with this action as the states' callback data.
    xAnimState* NewState(xAnimTable* table, const char* name, u32 flags, u32 userFlags, f32 speed, f32* boneBlend,
                         f32* timeSnap, f32 fadeRecip, u16* fadeOffset, xAnimStateBeforeEnterCallback beforeEnter,
                         xAnimStateCallback stateCallback, xAnimStateBeforeAnimMatricesCallback beforeAnimMatrices);
    xAnimState* NewStateMany(xAnimTable* table, const char* name, s32 count, u32 flags, u32 userFlags, f32 speed,
                             f32* boneBlend, f32* timeSnap, f32 fadeRecip, u16* fadeOffset,
                             xAnimStateBeforeEnterCallback beforeEnter, xAnimStateCallback stateCallback,
                             xAnimStateBeforeAnimMatricesCallback beforeAnimMatrices);
    // A transition whose taking makes the destination state's action current.
    xAnimTransition* AddActionTransition(xAnimTable* table, const char* sourceNames, const char* destName,
                                         xAnimTransitionConditionalCallback condition, u16 priority, f32 blendTime,
                                         u32 flags, u32 userFlags);
    static u32 ActionChange(xAnimTransition* transition, xAnimSingle* single, void* data);

    zPlayerActionManager* manager = nullptr;
    zPlayer* player = nullptr;
};

class zPlayerActionManager
{
public:
    void Init(u32 count);
    void Add(zPlayer* player, zPlayerAction* action);
    void Setup();
    void Reset();
    void SetCurrentAction(zPlayerAction* action);
    s32 GetCurrentActionID() const;
    zPlayerAction* GetAction(u32 id);
    const zPlayerAction* GetAction(u32 id) const;
    zPlayerAction* GetCurrentAction() const { return currentAction; }
    u32 GetListSize() const { return listSize; }

    void BeginUpdate(f32 dt);
    void Update(f32 dt);
    void EndUpdate(f32 dt);
    void Move(xScene* sc, f32 dt, xEntFrame* frame);
    void Render();
    void CollisionResponse(const xVec3& dir, const SphereCollisionResults& results, xVec3& response);
    void AddStates(xAnimTable* table);
    void AddTransitions(xAnimTable* table);
    void AddTweaks();
    void AddStandardTransitionsTo(u32 id, xAnimTable* table, const char* sourceNames);
    void AddTransitionsTo(u32 id, xAnimTable* table, const char* sourceNames, u16 priority, f32 blendTime, u32 flags,
                          u32 userFlags);

private:
    // The action in slot `id`, reported when the slot is empty.
    zPlayerAction* Slot(u32 id) const;

    zPlayerAction** actionList = nullptr;
    zPlayerAction* currentAction = nullptr;
    u32 listSize = 0;
};

#endif
