/*
 * Runs a stack of states for an NPC, built from the table that a derived class supplies. Requests
 * to switch, push or pop, whether they come from states, timed tests or other callers, only go
 * into a ring; HandleStateTranstitions works them off at the end of Update, after the states have
 * run. Each handler enters or resumes the new top state and runs its tests at once, which may
 * queue further requests for the same round. Initialize builds the states, Attached marks the
 * initial one as stacked and AllAttached enters it, in that order.
 */
#include "zCompStateMachine.h"

#include "xDebug.h"
#include "xString.h"
#include "zGameCalls.h"
#include "zICompNPCEntity.h"
#include "zNPCBase.h"

#include <cstdio>
#include <cstring>

// Bytes taken by the machine being initialized: Initialize sets it to zero, and the state
// factories, AddTest and the request ring add to it.
s32 gStateMachineExtraMemUsed = 0;

namespace
{
// The requests handled in the current frame, for the reports.
zCompStateTransEvent debugEventsFifoPool[24];
// Of 24 entries the ring holds at most 23, because the constructor keeps one slot spare.
zCompStateTransEventFIFO debugEventsFifo(debugEventsFifoPool, 24);

// Entering a state can queue its next transition in the same round, so two states whose tests keep
// passing would otherwise bounce between each other without end.
constexpr s32 kMaxTranstitionsPerFrame = 16;

// Appends `piece` while the whole stays shorter than `size`.
bool Append(char* text, s32 size, const char* piece)
{
    // Text that does not fit is refused whole and leaves the string unchanged. With size 256 and
    // 250 characters present, 5 more fit, but 6 do not, as the terminator needs the last byte.
    const size_t have = std::strlen(text);
    const size_t add = std::strlen(piece);
    if (s32(have + add) >= size)
    {
        return false;
    }
    std::memcpy(text + have, piece, add + 1);
    return true;
}

bool AppendEvent(char* text, s32 size, const zCompStateTransEvent& e, bool mark)
{
    // The numbers are state enums, with -1 for a missing state: "1sw3" is a switch from 1 to 3,
    // "2pu5" a push of 5 on 2, "4po" a pop of 4. A leading L stands where the source is whichever
    // state is current.
    char piece[40];
    const s32 from = e.fromState ? e.fromState->stateEnum : -1;
    const s32 to = e.toState ? e.toState->stateEnum : -1;
    const char* m = mark ? ">" : "";
    switch (e.transtitionType)
    {
    case eStateTransType_Switch:
        std::snprintf(piece, sizeof(piece), "%s%dsw%d ", m, from, to);
        break;
    case eStateTransType_Push:
        std::snprintf(piece, sizeof(piece), "%s%dpu%d ", m, from, to);
        break;
    case eStateTransType_Pop:
        std::snprintf(piece, sizeof(piece), "%s%dpo ", m, from);
        break;
    case eStateTransType_SwitchLast:
        std::snprintf(piece, sizeof(piece), "%sLsw%d ", m, to);
        break;
    case eStateTransType_PushOnLast:
        std::snprintf(piece, sizeof(piece), "%sLpu%d ", m, to);
        break;
    default:
        std::snprintf(piece, sizeof(piece), "%s? ", m);
        break;
    }
    return Append(text, size, piece);
}
} // namespace

// ---------------------------------------------------------------------------
// Request queue

zCompStateTransEventFIFO::zCompStateTransEventFIFO(zCompStateTransEvent* pool, s32 slots)
    : eventsPool(pool), poolSize(slots - 1)
{
}

s32 zCompStateTransEventFIFO::Initialize(s32 size)
{
    xASSERTMSG(size > 0, "size>0");
    if (size <= 0)
    {
        return 0;
    }
    // One slot more than the capacity: a size of 4 gives slots 0 to 4, so poolSize is both the
    // most requests held and the last valid index, which the wrap tests rely on.
    const u32 bytes = u32(sizeof(zCompStateTransEvent)) * u32(size + 1);
    void* mem = xMemAlloc(gActiveHeap, bytes, 16, eMemMgrTag_Components, 0, __FILE_NAME__, __func__, __LINE__);
    if (!mem)
    {
        // A ring without memory has capacity zero, so every later push is refused and every pop
        // returns null.
        eventsPool = nullptr;
        poolSize = 0;
        Clear();
        return 0;
    }
    eventsPool = static_cast<zCompStateTransEvent*>(mem);
    poolSize = size;
    Clear();
    return s32(bytes);
}

bool zCompStateTransEventFIFO::PushEvent(eStateTranstitionType type, zCompState* from, zCompState* to)
{
    if (!eventsPool || poolUsed >= poolSize)
    {
        return false;
    }
    // `end` is the next free slot. With a poolSize of 4 it runs 0, 1, 2, 3, 4 and then back to 0.
    eventsPool[end] = {type, from, to};
    end = end == poolSize ? 0 : end + 1;
    poolUsed++;
    return true;
}

bool zCompStateTransEventFIFO::PushEvent(const zCompStateTransEvent* event)
{
    xASSERTMSG(event, "event");
    return event && PushEvent(event->transtitionType, event->fromState, event->toState);
}

void zCompStateTransEventFIFO::UndoPop()
{
    if (eventsPool && poolUsed < poolSize)
    {
        // The entry is still intact, because pushes stop at poolSize requests and so never reach
        // the spare slot just behind `front`. A full ring has no room to take it back and stays
        // unchanged.
        front = front == 0 ? poolSize : front - 1;
        poolUsed++;
    }
}

zCompStateTransEvent* zCompStateTransEventFIFO::PopEvent()
{
    if (poolUsed == 0)
    {
        return nullptr;
    }
    // The pointer leads into the ring itself, so a caller that lets more requests be popped and
    // pushed must copy the entry first.
    zCompStateTransEvent* e = &eventsPool[front];
    front = front == poolSize ? 0 : front + 1;
    poolUsed--;
    return e;
}

bool zCompStateTransEventFIFO::AppendDebugString(char* text, s32 size, bool markLast) const
{
    s32 at = front;
    for (s32 i = 0; i < poolUsed; i++)
    {
        // Stops at the first request that does not fit; those already written stay in the text.
        if (!AppendEvent(text, size, eventsPool[at], markLast && i == poolUsed - 1))
        {
            return false;
        }
        at = at == poolSize ? 0 : at + 1;
    }
    return true;
}

// ---------------------------------------------------------------------------
// States

void zCompState::SwitchState(s32 to)
{
    if (stateMachine)
    {
        // The state names itself as the source, so the request is ignored if another state has
        // become current by the time it is handled.
        stateMachine->SwitchState(stateEnum, to);
    }
}

void zCompState::PushState(s32 to)
{
    if (stateMachine)
    {
        stateMachine->PushState(stateEnum, to);
    }
}

void zCompState::PopState()
{
    if (stateMachine)
    {
        stateMachine->PopState(stateEnum);
    }
}

// ---------------------------------------------------------------------------
// Machine

s32 zCompStateMachine::Initialize()
{
    gStateMachineExtraMemUsed = 0;
    stateTable = GetStateTable();
    xASSERTMSG(stateTable, "stateTable");
    if (!stateTable)
    {
        return 0;
    }
    numberOfStates = 0;
    while (stateTable[numberOfStates].stateEnum != -1)
    {
        // A state's enum is also its index in `states`, so the rows must be numbered 0, 1, 2 and
        // so on without gaps, closed by a row with -1.
        xASSERTMSG(stateTable[numberOfStates].stateEnum == numberOfStates,
                   "stateTable[numberOfStates].stateEnum == numberOfStates");
        numberOfStates++;
    }
    if (numberOfStates > 0)
    {
        const u32 bytes = u32(sizeof(zCompState*)) * u32(numberOfStates);
        states = static_cast<zCompState**>(
            xMemAlloc(gActiveHeap, bytes, 16, eMemMgrTag_Components, 0, __FILE_NAME__, __func__, __LINE__));
        if (!states)
        {
            numberOfStates = 0;
        }
        else
        {
            gStateMachineExtraMemUsed += s32(bytes);
        }
    }
    for (s32 i = 0; i < numberOfStates; i++)
    {
        // The factory adds the object's size to the counter through its reference parameter. A row
        // without a factory, or a failed allocation, leaves a null entry, which Lookup hands on as
        // null.
        states[i] =
            stateTable[i].newStateFunction ? stateTable[i].newStateFunction(gStateMachineExtraMemUsed) : nullptr;
        if (states[i])
        {
            states[i]->stateEnum = i;
            states[i]->stateMachine = this;
        }
    }
    // The states must exist by now: this call picks the initial and global ones from the array,
    // and the tests set up next are hung on the state objects.
    ResetToInitial();
    SetupStateTranstitionTests();
    gStateMachineExtraMemUsed += eventsBuffer.Initialize(GetEventsBufferSize());
    return gStateMachineExtraMemUsed;
}

void zCompStateMachine::ResetToInitial()
{
    const s32 init = GetInitialStateEnum();
    xASSERTMSG(init < numberOfStates, "initialStateEnum<numberOfStates");
    currentState = defaultState = nullptr;
    // A negative enum means no such state and leaves the pointer null; for the global state that
    // is the default.
    if (init >= 0 && init < numberOfStates)
    {
        currentState = defaultState = states[init];
    }
    const s32 glob = GetGlobalStateEnum();
    xASSERTMSG(glob < numberOfStates, "globalStateEnum<numberOfStates");
    globalState = (glob >= 0 && glob < numberOfStates) ? states[glob] : nullptr;
}

void zCompStateMachine::Attached()
{
    ResetToInitial();
    eventsBuffer.Clear();
    for (s32 i = 0; i < numberOfStates; i++)
    {
        if (states[i])
        {
            // Clears the stack links left from an earlier attachment. It has to come before the
            // initial state is marked below, or that mark would be wiped again.
            states[i]->Reset();
        }
    }
    if (currentState)
    {
        currentState->inStack = true;
    }
}

void zCompStateMachine::AllAttached()
{
#ifdef X_BRANCH
    zCompState* entered = currentState;
    if (!entered)
    {
        return;
    }
    entered->Enter(owner);
    // With no time passed, only tests whose period is zero or less can fire here; the others are
    // still waiting.
    RunStateTests(entered, 0.0f);
    entered->CheckTranstitions(owner);
    HandleStateTranstitions();
    // If a request has moved the machine to another state, activating that one is left to
    // HandleStateTranstitions.
    if (currentState == entered)
    {
        entered->Activate(owner);
    }
#else
    if (currentState)
    {
        currentState->Enter(owner);
    }
#endif
}

void zCompStateMachine::Detached()
{
    if (currentState)
    {
        // Only the top state gets Exit; states paused below it are just unmarked. Their prevState
        // links stay until Attached resets them.
        currentState->Exit(owner);
    }
    for (zCompState* s = currentState; s; s = s->prevState)
    {
        s->inStack = false;
    }
    currentState = nullptr;
}

void zCompStateMachine::Update(xScene*, f32 dt)
{
    xASSERTMSG(currentState, "The state machine has no current state!");
    if (currentState)
    {
        zCompState* s = currentState;
        // A switch, push or pop asked for in here is only queued, so the tests and the check below
        // still deal with the state that was just updated.
        s->Update(owner, dt);
        RunStateTests(s, dt);
#ifdef X_BRANCH
        if (currentState)
        {
            currentState->CheckTranstitions(owner);
        }
#endif
    }
    if (globalState)
    {
        // The global state runs beside the current one and before the handling, so its requests
        // count in the same frame. It is normally not the current state, so a request naming it as
        // the source would be ignored; SwitchLastState and PushStateOnLast need no source.
        globalState->Update(owner, dt);
    }
    HandleStateTranstitions();
}

void zCompStateMachine::DebugRender()
{
    if (currentState)
    {
        currentState->DebugRender(owner);
    }
}

bool zCompStateMachine::SystemEvent(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId)
{
    // Only the top state sees the event; paused states and the global state do not. Without a
    // current state the answer is false.
    return currentState && currentState->SystemEvent(from, to, event, params, widget, widgetId);
}

s32 zCompStateMachine::GetCurrentStateEnum() const
{
    xASSERTMSG(currentState, "currentState");
    return currentState ? currentState->stateEnum : -1;
}

zCompState* zCompStateMachine::GetState(s32 stateEnum) const
{
    xASSERTMSG(stateEnum < numberOfStates, "stateEnum<numberOfStates");
    return Lookup(stateEnum);
}

zCompState* zCompStateMachine::Lookup(s32 stateEnum) const
{
    // Null covers a number out of range, a row without a state object and a machine that has no
    // state array; callers must test for it.
    return (states && stateEnum >= 0 && stateEnum < numberOfStates) ? states[stateEnum] : nullptr;
}

// ---------------------------------------------------------------------------
// Tests

void zCompStateMachine::AddTest(s32 from, s32 to, zCompStateTestFunction test, f32 period, eStateTranstitionType type)
{
    zCompState* fromState = Lookup(from);
    // A pop has no target, so the -1 passed by AddPopTest is never looked up.
    zCompState* toState = type == eStateTransType_Pop ? nullptr : Lookup(to);
    if (!fromState)
    {
        xFAIL("!fromState");
        return;
    }
    if (type != eStateTransType_Pop)
    {
        if (!toState)
        {
            xFAIL("!toState");
            return;
        }
        if (fromState == toState)
        {
            xFAIL("fromState == toState");
            return;
        }
    }
    void* mem = xMemAlloc(gActiveHeap, u32(sizeof(zCompStateTest)), 16, eMemMgrTag_Components, 0, __FILE_NAME__,
                          __func__, __LINE__);
    if (!mem)
    {
        xFAIL("Not enough memory for a new state test.");
        return;
    }
    gStateMachineExtraMemUsed += s32(sizeof(zCompStateTest));
    // The remaining time starts at a full period, so a test with period 0.5 does not run before
    // half a second has been counted on its state.
    zCompStateTest* t = new (mem) zCompStateTest{toState, test, period, type, nullptr, period};
    // Walks to the last link so that the new test goes to the end. The order of adding is
    // therefore the priority, since RunStateTests stops at the first test that passes.
    zCompStateTest** at = &fromState->tests;
    while (*at)
    {
        at = &(*at)->next;
    }
    *at = t;
}

void zCompStateMachine::AddSwitchTest(s32 from, s32 to, zCompStateTestFunction test, f32 period)
{
    AddTest(from, to, test, period, eStateTransType_Switch);
}

void zCompStateMachine::AddPushTest(s32 from, s32 to, zCompStateTestFunction test, f32 period)
{
    AddTest(from, to, test, period, eStateTransType_Push);
}

void zCompStateMachine::AddPopTest(s32 from, zCompStateTestFunction test, f32 period)
{
    AddTest(from, -1, test, period, eStateTransType_Pop);
}

void zCompStateMachine::RunStateTests(zCompState* state, f32 dt)
{
    for (zCompStateTest* t = state ? state->tests : nullptr; t; t = t->next)
    {
        // With a period of 0.5 and steps of 0.2 the rest goes 0.3, 0.1, -0.1, so the test runs on
        // the third step. It then restarts at the full 0.5; the overshoot is not carried over.
        // Time counts only while the tests of this state are run, and leaving the state does not
        // restart it.
        t->remainingTime -= dt;
        if (t->remainingTime > 0.0f)
        {
            continue;
        }
        t->remainingTime = t->period;
        if (t->testFunction && t->testFunction(owner, currentState, t->toState))
        {
            AddTranstitionEvent(t->transtitionType, state,
                                t->transtitionType == eStateTransType_Pop ? nullptr : t->toState);
            // One request per pass at most. The tests after this one are neither run nor counted
            // down in this call.
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Requests

void zCompStateMachine::AddTranstitionEvent(eStateTranstitionType type, zCompState* from, zCompState* to)
{
    if (!eventsBuffer.PushEvent(type, from, to))
    {
        xFAIL("There is not enough space in the events buffer! This transtition will be ignored!");
    }
}

void zCompStateMachine::SwitchState(s32 from, s32 to)
{
    zCompState* f = Lookup(from);
    zCompState* t = Lookup(to);
    if (!f || !t)
    {
        xFAIL(!f ? "!fromState" : "!toState");
        return;
    }
    // Only the existence of both states is checked here. Whether `f` is current is decided when
    // the request is handled, because requests queued earlier may change that.
    AddTranstitionEvent(eStateTransType_Switch, f, t);
}

void zCompStateMachine::PushState(s32 from, s32 to)
{
    zCompState* f = Lookup(from);
    zCompState* t = Lookup(to);
    if (!f || !t)
    {
        xFAIL(!f ? "!fromState" : "!toState");
        return;
    }
    AddTranstitionEvent(eStateTransType_Push, f, t);
}

void zCompStateMachine::PopState(s32 state)
{
    zCompState* s = Lookup(state);
    if (!s)
    {
        xFAIL("!State");
        return;
    }
    AddTranstitionEvent(eStateTransType_Pop, s, nullptr);
}

void zCompStateMachine::SwitchLastState(s32 to)
{
    zCompState* t = Lookup(to);
    if (!t)
    {
        xFAIL("!toState");
        return;
    }
    // The null source is filled in with the current state at handling time: with a switch from 1
    // to 2 queued before it, a later switch to 3 leaves state 2, not 1.
    AddTranstitionEvent(eStateTransType_SwitchLast, nullptr, t);
}

void zCompStateMachine::PushStateOnLast(s32 to)
{
    zCompState* t = Lookup(to);
    if (!t)
    {
        xFAIL("!toState");
        return;
    }
    AddTranstitionEvent(eStateTransType_PushOnLast, nullptr, t);
}

// ---------------------------------------------------------------------------
// Handling

void zCompStateMachine::HandleStateTranstitions()
{
    zCompStateTransEvent* e = eventsBuffer.PopEvent();
    if (!e)
    {
        // Without a request the current state sees neither Deactivate nor Activate.
        return;
    }
    debugEventsFifo.Clear();
    if (currentState)
    {
        currentState->Deactivate(owner);
    }
    s32 handled = 0;
    for (; e; e = eventsBuffer.PopEvent())
    {
        // Copied because the handlers may queue new requests, which can reuse the ring slot that
        // `e` points to.
        const zCompStateTransEvent ev = *e;
        if (debugEventsFifo.Count() >= debugEventsFifo.Capacity())
        {
            debugEventsFifo.PopEvent();
        }
        debugEventsFifo.PushEvent(&ev);
        // Ignored requests count too. Sixteen are worked off, and the seventeenth ends the round.
        if (++handled > kMaxTranstitionsPerFrame)
        {
            char text[256] = "In this frame, state transtitions reached the limit.\n";
            AppendDebugString(text, s32(sizeof(text)));
            xFAIL("%s", text);
            // This request waits for the next frame with the rest.
            eventsBuffer.UndoPop();
            return;
        }
        switch (ev.transtitionType)
        {
        case eStateTransType_Switch:
            HandleSwitch(ev.fromState, ev.toState);
            break;
        case eStateTransType_Push:
            HandlePush(ev.fromState, ev.toState);
            break;
        case eStateTransType_Pop:
            HandlePop(ev.fromState);
            break;
        case eStateTransType_SwitchLast:
            HandleSwitch(currentState, ev.toState);
            break;
        case eStateTransType_PushOnLast:
            HandlePush(currentState, ev.toState);
            break;
        default:
            xFAIL("Unknown transtition Type??");
            break;
        }
#ifdef X_BRANCH
        // The handlers ran the new state's tests; now it may ask for its
        // next state itself, in this same loop.
        if (currentState)
        {
            currentState->CheckTranstitions(owner);
        }
#endif
    }
    // Popping the last state leaves no current state to activate.
    if (currentState)
    {
        currentState->Activate(owner);
    }
}

void zCompStateMachine::HandleSwitch(zCompState* from, zCompState* to)
{
    char text[256] = "";
    // Catches requests that have gone stale: if a state asks for two switches in one frame, the
    // first makes another state current and the second is refused here.
    if (!from || from != currentState)
    {
        std::strcpy(text, "Wrong switch event sent to the state machine.Ignoring!\n");
        AppendDebugString(text, s32(sizeof(text)));
        xFAIL("%s", text);
        return;
    }
    if (!to)
    {
        xFAIL("There is no state to switch to.Ignoring!");
        return;
    }
    // A state lower in the stack, the bottom one included, would end up
    // below itself; only the current state, alone, may be entered again.
    if (to->prevState || (to->inStack && to != currentState))
    {
        std::strcpy(text, "Trying to switch to a state, but state is already in the stack!Ignoring!\n");
        AppendDebugString(text, s32(sizeof(text)));
        xFAIL("%s", text);
        return;
    }
    currentState->Exit(owner);
    // The switch replaces only the top: with 3 above 1, a switch to 5 gives 5 above 1. The old
    // links must be read and cleared before the new ones are written, because `to` may be the same
    // object as the old state, and clearing afterwards would undo its mark.
    zCompState* below = currentState->prevState;
    currentState->prevState = nullptr;
    currentState->inStack = false;
    currentState = to;
    to->prevState = below;
    to->inStack = true;
    to->Enter(owner);
    // A test that passes here queues its request into the round now running, so it takes effect
    // this frame unless the limit is reached.
    RunStateTests(to, 0.0f);
}

void zCompStateMachine::HandlePush(zCompState* from, zCompState* to)
{
    char text[256] = "";
    if (!from || from != currentState)
    {
        std::strcpy(text, "Wrong Push event sent to the state machine.Ignoring!\n");
        AppendDebugString(text, s32(sizeof(text)));
        xFAIL("%s", text);
        return;
    }
    if (!to)
    {
        xFAIL("There is no state to push.Ignoring!");
        return;
    }
    // A stacked state pushed again, even the bottom one with nothing
    // below it, would make the stack a loop.
    if (to->inStack || to->prevState)
    {
        std::strcpy(text, "Trying to push a state, but state is already in the stack!Ignoring!\n");
        AppendDebugString(text, s32(sizeof(text)));
        xFAIL("%s", text);
        return;
    }
    // The state below is paused, not exited, and keeps its inStack mark, which bars it from being
    // pushed or switched to until it has been popped or replaced. Pushing 4 on 2 above 0 gives 4
    // above 2 above 0.
    currentState->Pause(owner);
    currentState = to;
    to->prevState = from;
    to->inStack = true;
    to->Enter(owner);
    RunStateTests(to, 0.0f);
}

void zCompStateMachine::HandlePop(zCompState* state)
{
    if (!currentState)
    {
        xFAIL("We are trying to pop a null state. There is no current state right now.Ignoring!");
        return;
    }
    // A second pop queued by the same state ends here, since the first one has already made the
    // state below current.
    if (state != currentState)
    {
        char text[256] = "Wrong Pop event sent to the state machine.Ignoring!\n";
        AppendDebugString(text, s32(sizeof(text)));
        xFAIL("%s", text);
        return;
    }
    zCompState* popped = currentState;
    popped->Exit(owner);
    // The state below must be read before the link is cleared, or the rest of the stack would be
    // lost.
    currentState = popped->prevState;
    popped->prevState = nullptr;
    popped->inStack = false;
    if (!currentState)
    {
        xFAIL("Warning: We have no current state anymore!");
        return;
    }
    // The uncovered state was only paused, so it gets Resume and not Enter.
    currentState->Resume(owner);
    RunStateTests(currentState, 0.0f);
}

bool zCompStateMachine::AppendDebugString(char* text, s32 size)
{
    xASSERTMSG(text, "string");
    xASSERTMSG(size > 0, "stringSize>0");
    if (!text || size <= 0)
    {
        return false;
    }
    char piece[64];
    const char* name = owner ? zSceneGetName(owner) : nullptr;
    // A name too long for the piece is cut short by snprintf, not refused.
    std::snprintf(piece, sizeof(piece), "NPC:%s\n", name ? name : "");
    if (!Append(text, size, piece) || !Append(text, size, "Stack:"))
    {
        return false;
    }
    // Written from the top down: 4 above 2 above 0 reads "4<2<0<".
    for (zCompState* s = currentState; s; s = s->prevState)
    {
        std::snprintf(piece, sizeof(piece), "%d<", s->stateEnum);
        if (!Append(text, size, piece))
        {
            return false;
        }
    }
    // The handled requests come first, the last of them marked with ">", then those still waiting.
    // The first part that does not fit ends the text and gives false.
    return Append(text, size, "\n") && debugEventsFifo.AppendDebugString(text, size, true) &&
           eventsBuffer.AppendDebugString(text, size, false);
}

// ---------------------------------------------------------------------------
// Generic states

void zAnimPlayState::Setup(s32 stateToGo, const char* animName)
{
    // Only the hash of the name is kept, so the string need not outlive this call.
    animStateID = xStrHash(animName);
    stateEnumToGo = stateToGo;
}

#ifdef X_BRANCH
void zAnimPlayState::Activate(zNPCBase* npc)
{
    zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    if (ent)
    {
        ent->SetAnimState(animStateID, 0.3f);
    }
}

void zAnimPlayState::CheckTranstitions(zNPCBase* npc)
{
    zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    // Without an entity there is no animation to wait for, so the state moves on at once.
    if (!ent || ent->IsAnimationStopped(0))
    {
        SwitchState(stateEnumToGo);
    }
}

void zAnimWTimerState::Activate(zNPCBase* npc)
{
    zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    if (ent)
    {
        ent->SetAnimState(animStateID, 0.3f);
    }
}

void zAnimWTimerState::CheckTranstitions(zNPCBase*)
{
    // The comparison is strict: a time exactly equal to endTime still waits.
    if (endTime < stateTime)
    {
        SwitchState(stateEnumToGo);
    }
}

void zAnimWTimerState::Resume(zNPCBase*)
{
    // Only the time is restarted here; the animation is set again by Activate at the end of the
    // round.
    stateTime = 0.0f;
}

void zAnimWTimerState::Update(zNPCBase*, f32 dt)
{
    stateTime += dt;
}
#else
void zAnimPlayState::Resume(zNPCBase* npc)
{
    zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    if (ent)
    {
        // The base Enter calls Resume, so this starts the animation on entry as well as after a
        // state pushed above has been popped.
        ent->SetAnimState(animStateID, 0.3f);
    }
}

void zAnimPlayState::Update(zNPCBase* npc, f32)
{
    zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    if (!ent || ent->IsAnimationStopped(0))
    {
        SwitchState(stateEnumToGo);
    }
}

#endif

void zAnimWTimerState::Setup(s32 stateToGo, const char* animName, f32 time)
{
    animStateID = xStrHash(animName);
    stateEnumToGo = stateToGo;
    endTime = time;
    stateTime = 0.0f;
}

#ifndef X_BRANCH
void zAnimWTimerState::Enter(zNPCBase* npc)
{
    // Only entering restarts the time. Resume, when called after a pop, sets the animation again
    // but lets the time go on from where it stood.
    stateTime = 0.0f;
    Resume(npc);
}

void zAnimWTimerState::Resume(zNPCBase* npc)
{
    zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    if (ent)
    {
        ent->SetAnimState(animStateID, 0.3f);
    }
}

void zAnimWTimerState::Update(zNPCBase*, f32 dt)
{
    stateTime += dt;
    // Uses the time with this step already added: with an endTime of 1.0 and 0.9 elapsed, a step
    // of 0.2 gives 1.1 and asks for the switch in this same update.
    if (stateTime > endTime)
    {
        SwitchState(stateEnumToGo);
    }
}
#endif
