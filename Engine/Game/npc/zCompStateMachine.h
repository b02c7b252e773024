#ifndef ZCOMPSTATEMACHINE_H
#define ZCOMPSTATEMACHINE_H

// The table-driven state machine most NPC kinds use as their logic: one
// state object per row of the kind's table, a stack of states (push and
// pop), timed transition tests on each state and a small queue of
// transition requests that is worked off at the end of every update,
// between one Deactivate and one Activate of the then-current state.

#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "zICompLogic.h"

#include <new>

class zNPCBase;
class zCompState;
class zCompStateMachine;

enum eStateTranstitionType
{
    eStateTransType_Switch = 0,
    eStateTransType_Push = 1,
    eStateTransType_Pop = 2,
    eStateTransType_SwitchLast = 3,
    eStateTransType_PushOnLast = 4
};

typedef bool (*zCompStateTestFunction)(zNPCBase* npc, zCompState* current, zCompState* to);

struct zCompStateTest
{
    zCompState* toState;
    zCompStateTestFunction testFunction;
    f32 period;
    eStateTranstitionType transtitionType;
    zCompStateTest* next;
    f32 remainingTime;
};

struct zCompStateTransEvent
{
    eStateTranstitionType transtitionType;
    zCompState* fromState;
    zCompState* toState;
};

// A ring of slots + 1 entries holding at most `poolSize` requests.
class zCompStateTransEventFIFO
{
public:
    zCompStateTransEventFIFO() = default;
    zCompStateTransEventFIFO(zCompStateTransEvent* pool, s32 slots);

    // Allocates size + 1 slots from the current heap level: the bytes.
    s32 Initialize(s32 size);
    bool PushEvent(eStateTranstitionType type, zCompState* from, zCompState* to);
    bool PushEvent(const zCompStateTransEvent* event);
    zCompStateTransEvent* PopEvent();
    // Puts the request popped last back in front (nothing pushed since).
    void UndoPop();
    void Clear() { poolUsed = front = end = 0; }
    s32 Count() const { return poolUsed; }
    s32 Capacity() const { return poolSize; }
    // Appends each queued request; ">" marks the most recent when markLast.
    bool AppendDebugString(char* text, s32 size, bool markLast) const;

private:
    zCompStateTransEvent* eventsPool = nullptr;
    s32 poolSize = 0;
    s32 poolUsed = 0;
    s32 front = 0;
    s32 end = 0;
};

class zCompState
{
public:
    virtual ~zCompState() = default;
    virtual void Update(zNPCBase*, f32) {}
    virtual void Enter(zNPCBase* npc) { Resume(npc); }
    virtual void Exit(zNPCBase*) {}
    virtual void Pause(zNPCBase*) {}
    virtual void Resume(zNPCBase*) {}
    virtual void Activate(zNPCBase*) {}
    virtual void Deactivate(zNPCBase*) {}
#ifdef X_BRANCH
    // The state asks for its next state here: after its update and each
    // time it has just become current.
    virtual void CheckTranstitions(zNPCBase*)
    {
    }
#endif
    virtual void DebugRender(zNPCBase*)
    {
    }
    virtual bool SystemEvent(xBase*, xBase*, u32, const f32*, xBase*, u32)
    {
        return false;
    }

    void Reset()
    {
        prevState = nullptr;
        inStack = false;
    }
    s32 GetStateEnum() const
    {
        return stateEnum;
    }
    void SwitchState(s32 to);
    void PushState(s32 to);
    void PopState();

    s32 stateEnum = -1;
    zCompStateMachine* stateMachine = nullptr;
    zCompState* prevState = nullptr;
    zCompStateTest* tests = nullptr;
    // Set while the state is anywhere in the stack, the bottom included.
    bool inStack = false;
};

struct zCompStateMachineTable
{
    s32 stateEnum;
    zCompState* (*newStateFunction)(s32& memoryUsed);
};

// Makes one state object of class S from the current heap level.
template <class S>
zCompState* zCompState_New(s32& memoryUsed)
{
    memoryUsed += s32(sizeof(S));
    void* mem = xMemAlloc(gActiveHeap, u32(sizeof(S)), 16, eMemMgrTag_Components, 0, __FILE_NAME__, __func__, __LINE__);
    return mem ? new (mem) S() : nullptr;
}

extern s32 gStateMachineExtraMemUsed;

class zCompStateMachine : public zICompLogic
{
public:
    s32 Initialize() override;
    void Attached() override;
    void Detached() override;
    void AllAttached() override;
#ifdef X_BRANCH
    // Detached, Attached and AllAttached again (a derived logic's own):
    // an empty queue, the initial state entered anew.
    void Reset() override;
#endif
    void Update(xScene* scene, f32 dt) override;
    void DebugRender() override;
    bool SystemEvent(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId) override;

    virtual s32 GetInitialStateEnum() = 0;
    virtual zCompStateMachineTable* GetStateTable() = 0;
    virtual void SetupStateTranstitionTests() = 0;
    virtual s32 GetGlobalStateEnum()
    {
        return -1;
    }
    virtual s32 GetEventsBufferSize()
    {
        return 4;
    }

    void AddSwitchTest(s32 from, s32 to, zCompStateTestFunction test, f32 period);
    void AddPushTest(s32 from, s32 to, zCompStateTestFunction test, f32 period);
    void AddPopTest(s32 from, zCompStateTestFunction test, f32 period);

    void SwitchState(s32 from, s32 to);
    void PushState(s32 from, s32 to);
    void PopState(s32 state);
    void SwitchLastState(s32 to);
    void PushStateOnLast(s32 to);

    zCompState* GetCurrentState() const
    {
        return currentState;
    }
    s32 GetCurrentStateEnum() const;
    zCompState* GetState(s32 stateEnum) const;
    s32 GetNumberOfStates() const
    {
        return numberOfStates;
    }
    const zCompStateTransEventFIFO& Events() const
    {
        return eventsBuffer;
    }

    // "NPC:", the stack and this frame's and the queued requests.
    bool AppendDebugString(char* text, s32 size);

protected:
    zCompState* Lookup(s32 stateEnum) const;
    void AddTest(s32 from, s32 to, zCompStateTestFunction test, f32 period, eStateTranstitionType type);
    void AddTranstitionEvent(eStateTranstitionType type, zCompState* from, zCompState* to);
    void RunStateTests(zCompState* state, f32 dt);
    void HandleStateTranstitions();
    void HandleSwitch(zCompState* from, zCompState* to);
    void HandlePush(zCompState* from, zCompState* to);
    void HandlePop(zCompState* state);
    void ResetToInitial();

    zCompStateMachineTable* stateTable = nullptr;
    s32 numberOfStates = 0;
    zCompState** states = nullptr;
    zCompState* globalState = nullptr;
    zCompState* currentState = nullptr;
    zCompStateTransEventFIFO eventsBuffer;
    zCompState* defaultState = nullptr;
};

// Plays one animation state, then switches on when it has stopped.
class zAnimPlayState : public zCompState
{
public:
    void Setup(s32 stateToGo, const char* animName);
#ifdef X_BRANCH
    // The animation starts when the state is activated; the switch is
    // asked for in the transition check.
    void Enter(zNPCBase*) override
    {
    }
    void Activate(zNPCBase* npc) override;
    void CheckTranstitions(zNPCBase* npc) override;
#else
    void Resume(zNPCBase* npc) override;
    void Update(zNPCBase* npc, f32 dt) override;
#endif

    u32 animStateID = 0;
    s32 stateEnumToGo = -1;
};

// Plays one animation state and switches on once `endTime` has passed.
class zAnimWTimerState : public zCompState
{
public:
    void Setup(s32 stateToGo, const char* animName, f32 time);
#ifdef X_BRANCH
    // The time restarts only at set-up and when a state pushed above this
    // one is popped: entered again by a switch, it keeps the time it had.
    void Enter(zNPCBase*) override
    {
    }
    void Activate(zNPCBase* npc) override;
    void CheckTranstitions(zNPCBase* npc) override;
#else
    void Enter(zNPCBase* npc) override;
#endif
    void Resume(zNPCBase* npc) override;
    void Update(zNPCBase* npc, f32 dt) override;

    u32 animStateID = 0;
    s32 stateEnumToGo = -1;
    f32 stateTime = 0.0f;
    f32 endTime = 0.0f;
};

#endif
