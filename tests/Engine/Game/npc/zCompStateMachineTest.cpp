// The logic state machine: timed tests, switch, push and pop with the
// stack, the request queue's capacity and the per-frame limit, the
// in-stack mark of every stacked state, and the timed animation state.

#include "DevReports.h"
#include "NPCTestSupport.h"
#include "zCompStateMachine.h"

#include <cstring>
#include <functional>

using namespace npctest;

namespace
{
// Drives the state machine with states that log their calls and transition tests that count
// theirs. The log, the counters and the setup hook are statics behind functions, because states
// come from a factory table and tests are plain functions, neither of which knows the fixture;
// SetUp clears them. Requests such as SwitchState only join a queue, and Frame() runs the update
// that works it off. Joined() then returns the logged calls and empties the log, so each check
// covers what happened since the previous one.
std::vector<std::string>& SLog()
{
    static std::vector<std::string> log;
    return log;
}

// A state that logs its calls and can request a switch on entry.
class LogState : public zCompState
{
public:
    void Update(zNPCBase*, f32) override { SLog().push_back("update" + N()); }
    // The entry is logged before the request is made. The request is queued like any other, so two
    // states that name each other keep one update busy until its limit.
    void Enter(zNPCBase*) override
    {
        SLog().push_back("enter" + N());
        if (enterSwitchTo >= 0)
        {
            SwitchState(enterSwitchTo);
        }
    }
    void Exit(zNPCBase*) override { SLog().push_back("exit" + N()); }
    void Pause(zNPCBase*) override { SLog().push_back("pause" + N()); }
    void Resume(zNPCBase*) override { SLog().push_back("resume" + N()); }
    void Activate(zNPCBase*) override { SLog().push_back("activate" + N()); }
    void Deactivate(zNPCBase*) override { SLog().push_back("deactivate" + N()); }
    std::string N() const { return std::to_string(stateEnum); }
    // A negative value means no request; 0 is a real state and counts as a target.
    s32 enterSwitchTo = -1;
};

// The row with -1 and no factory ends the table. State 4 is the only one that is not a LogState.
zCompStateMachineTable gTable[] = {
    {0, zCompState_New<LogState>}, {1, zCompState_New<LogState>},         {2, zCompState_New<LogState>},
    {3, zCompState_New<LogState>}, {4, zCompState_New<zAnimWTimerState>}, {-1, nullptr},
};

struct TestCounts
{
    s32 calls = 0;
    // False by default, so a registered test is evaluated and counted but does not fire until a
    // case sets it.
    bool answer = false;
};
std::map<s32, TestCounts>& Tests()
{
    static std::map<s32, TestCounts> t;
    return t;
}
// Each K makes a separate function with its own counter, which tells tests apart although the
// callback receives no data of its own.
template <s32 K>
bool CountingTest(zNPCBase*, zCompState*, zCompState*)
{
    Tests()[K].calls++;
    return Tests()[K].answer;
}

std::function<void(zCompStateMachine*)>& TestSetup()
{
    static std::function<void(zCompStateMachine*)> f;
    return f;
}

class TestMachine : public zCompStateMachine
{
public:
    void Update(xScene* scene, f32 dt) override { zCompStateMachine::Update(scene, dt); }
    s32 GetInitialStateEnum() override { return 0; }
    zCompStateMachineTable* GetStateTable() override { return gTable; }
    void SetupStateTranstitionTests() override
    {
        // Calling an empty std::function throws, and most cases here leave the hook unset; they
        // run without transition tests.
        if (TestSetup())
        {
            TestSetup()(this);
        }
    }
    // Valid for states 0 to 3 only, since the cast is unchecked and state 4 has another type.
    LogState* S(s32 i) { return static_cast<LogState*>(GetState(i)); }
    // Lists the stack from the top down: "10" is state 1 lying on state 0. The walk ends at a null
    // prevState, so the bottom state must have none.
    std::string Stack()
    {
        std::string s;
        for (zCompState* st = GetCurrentState(); st; st = st->prevState)
        {
            s += std::to_string(st->stateEnum);
        }
        return s;
    }
};

struct StateMachineTest : ObjectsTest
{
    FakeNPC npc;
    TestMachine m;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        SLog().clear();
        Tests().clear();
        TestSetup() = nullptr;
    }
    void TearDown() override
    {
        TestSetup() = nullptr;
        ObjectsTest::TearDown();
    }
    // The machine registers its transition tests in here, so TestSetup() has to be filled before.
    // Clearing the log drops the calls made for entering the initial state.
    void Start()
    {
        m.Initialize();
        m.Attach(&npc, nullptr);
        m.AllAttached();
        SLog().clear();
    }
    // The default of zero seconds works off the queue without moving any countdown.
    std::string Frame(f32 dt = 0.0f)
    {
        return Printed([&] { m.Update(nullptr, dt); });
    }
    std::string Joined()
    {
        std::string s;
        for (const std::string& e : SLog())
        {
            // The comparison is made at position 0 only. Update entries are left out because they
            // come with the frames and would clutter the order of transitions.
            if (e.rfind("update", 0) != 0)
            {
                s += e + " ";
            }
        }
        SLog().clear();
        return s;
    }
};

TEST_F(StateMachineTest, TimedTestCountsDownAcrossReentry)
{
    TestSetup() = [](zCompStateMachine* sm) {
        sm->AddSwitchTest(0, 1, CountingTest<0>, 2.0f);
        sm->AddSwitchTest(1, 0, CountingTest<1>, 0.0f);
    };
    Start();
    for (s32 i = 0; i < 3; i++)
    {
        Frame(0.5f);
    }
    // 3 x 0.5 = 1.5 s is still short of the 2 s interval.
    EXPECT_EQ(Tests()[0].calls, 0);
    Frame(0.5f); // 2.0 s: first evaluation
    EXPECT_EQ(Tests()[0].calls, 1);
    // Leave and come back at 2.5 s: the countdown is not restarted.
    Frame(0.5f);
    Tests()[0].answer = true;
    Tests()[1].answer = false;
    // State 1's own test answers false, so only the explicit requests move the machine, and both
    // frames add no time.
    m.SwitchState(0, 1);
    Frame(0.0f);
    m.SwitchState(1, 0);
    Frame(0.0f);
    EXPECT_EQ(m.GetCurrentStateEnum(), 0);
    Frame(0.5f);
    Frame(0.5f);
    // 2.5 + 0.5 + 0.5 = 3.5 s, short of the second evaluation at 4.0. Had the countdown restarted
    // on return, the evaluation would not come in the next frame either, with only 1.5 s counted.
    EXPECT_EQ(Tests()[0].calls, 1);
    Frame(0.5f); // 4.0 s in state 0's count
    EXPECT_EQ(Tests()[0].calls, 2);
    EXPECT_EQ(m.GetCurrentStateEnum(), 1);
}

TEST_F(StateMachineTest, OnlyTheFirstFiringTestQueues)
{
    TestSetup() = [](zCompStateMachine* sm) {
        sm->AddSwitchTest(0, 1, CountingTest<0>, 0.0f);
        sm->AddSwitchTest(0, 2, CountingTest<1>, 0.0f);
        // Refused: no such state, and a test to itself.
        sm->AddSwitchTest(0, 9, CountingTest<2>, 0.0f);
        sm->AddSwitchTest(0, 0, CountingTest<2>, 0.0f);
    };
    const std::string printed = Printed([&] { Start(); });
    EXPECT_REPORT(Count(printed, "!toState"), 1u);
    EXPECT_REPORT(Count(printed, "fromState == toState"), 1u);
    // Both tests would fire. The one added first wins, and the second is not even called.
    Tests()[0].answer = Tests()[1].answer = true;
    Frame(1.0f);
    EXPECT_EQ(Tests()[0].calls, 1);
    EXPECT_EQ(Tests()[1].calls, 0);
    EXPECT_EQ(m.GetCurrentStateEnum(), 1);
}

TEST_F(StateMachineTest, SwitchReplacesTheTopAndPopResumesBelow)
{
    Start();
    m.PushState(0, 1); // 1 over 0
    Frame();
    EXPECT_EQ(Joined(), "deactivate0 pause0 enter1 activate1 ");
    m.SwitchState(1, 3); // 3 takes 1's place over 0
    Frame();
    EXPECT_EQ(m.Stack(), "30");
    EXPECT_EQ(Joined(), "deactivate1 exit1 enter3 activate3 ");
    // A state that has left the stack must not keep its link to the state below, or a later walk
    // could follow it.
    EXPECT_EQ(m.S(1)->prevState, nullptr);
    m.PopState(3);
    Frame();
    EXPECT_EQ(m.Stack(), "0");
    EXPECT_EQ(Joined(), "deactivate3 exit3 resume0 activate0 ");
    // A request from a state that is not current is ignored.
    m.SwitchState(2, 1);
    const std::string ignored = Frame();
    EXPECT_REPORT(Count(ignored, "Wrong switch event sent to the state machine.Ignoring!"), 1u);
    EXPECT_EQ(m.Stack(), "0");
}

TEST_F(StateMachineTest, StackedStatesAreNeverEnteredAgainTheBottomIncluded)
{
    Start();
    m.PushState(0, 1);
    Frame();
    // 0 lies at the bottom with no state below it: still in the stack.
    struct Case
    {
        eStateTranstitionType type;
        s32 to;
        const char* report;
    };
    const Case cases[] = {
        {eStateTransType_PushOnLast, 0, "Trying to push a state, but state is already in the stack!Ignoring!"},
        {eStateTransType_SwitchLast, 0, "Trying to switch to a state, but state is already in the stack!Ignoring!"},
        {eStateTransType_PushOnLast, 1, "Trying to push a state, but state is already in the stack!Ignoring!"},
    };
    for (const Case& c : cases)
    {
        if (c.type == eStateTransType_PushOnLast)
        {
            m.PushStateOnLast(c.to);
        }
        else
        {
            m.SwitchLastState(c.to);
        }
        const std::string printed = Frame();
        EXPECT_REPORT(Count(printed, c.report), 1u) << c.to;
        // Every refused request leaves the stack as it was, so the cases can share one machine.
        EXPECT_EQ(m.Stack(), "10") << c.to;
    }
    // Once popped, the state may come back.
    m.PopState(1);
    Frame();
    m.PushStateOnLast(1);
    Frame();
    EXPECT_EQ(m.Stack(), "10");
}

// A state alone in the stack may switch to itself: it leaves and enters
// again, and the stack stays one state deep.
TEST_F(StateMachineTest, TheOnlyStateSwitchesToItself)
{
    Start();
    m.SwitchState(0, 0);
    const std::string printed = Frame();
    EXPECT_EQ(Count(printed, "already in the stack"), 0u);
    EXPECT_EQ(Joined(), "deactivate0 exit0 enter0 activate0 ");
    // A link from the state to itself would keep Stack() from ever ending; the push that follows
    // checks that the state can still carry another.
    EXPECT_EQ(m.Stack(), "0");
    m.PushState(0, 1);
    Frame();
    EXPECT_EQ(m.Stack(), "10");
}

TEST_F(StateMachineTest, TheFifthRequestIsDropped)
{
    Start();
    // The requests are queued while state 0 is still current. Each is checked against the stack
    // only when its turn comes, so popping 1 is valid after the push before it.
    std::string printed = Printed([&] {
        m.PushState(0, 1);
        m.PopState(1);
        m.PushStateOnLast(2);
        m.PopState(2);
        m.PushStateOnLast(3);
    });
    EXPECT_REPORT(Count(printed, "There is not enough space in the events buffer! This transtition will be ignored!"),
                  1u);
    EXPECT_EQ(m.Events().Count(), 4);
    Frame();
    EXPECT_EQ(m.Stack(), "0");
    // Only the state on top before the queue runs is deactivated, and only the one on top
    // afterwards is activated. States 1 and 2 come and go with enter and exit alone. Had the fifth
    // request been kept, state 3 would lie on top.
    EXPECT_EQ(Joined(), "deactivate0 pause0 enter1 exit1 resume0 pause0 enter2 exit2 resume0 activate0 ");
}

TEST_F(StateMachineTest, EnterLoopStopsAfterSixteenRequests)
{
    Start();
    m.S(1)->enterSwitchTo = 2;
    m.S(2)->enterSwitchTo = 1;
    // Starts the chain: 0 to 1, 1 to 2, 2 to 1 and so on, each entry asking for the next switch.
    m.SwitchState(0, 1);
    const std::string printed = Frame();
    EXPECT_REPORT(Count(printed, "In this frame, state transtitions reached the limit."), 1u);
    EXPECT_REPORT(printed.find("Stack:") != std::string::npos, true);
    const std::string log = Joined();
    EXPECT_EQ(Count(log, "enter"), 16u);
    // "deactivate" contains "activate", so equal counts mean that no state was activated: the
    // frame ended at the limit with the chain unfinished.
    EXPECT_EQ(Count(log, "activate"), Count(log, "deactivate"));
    EXPECT_EQ(Count(log, "deactivate"), 1u);
    // The request that hit the limit waits for the next frame.
    EXPECT_EQ(m.Events().Count(), 1);
    // The sixteenth entry was into state 2, so the waiting request goes from 2 to 1. With the
    // chain cut, it is the last one.
    m.S(1)->enterSwitchTo = m.S(2)->enterSwitchTo = -1;
    EXPECT_EQ(Count(Frame(), "reached the limit"), 0u);
    EXPECT_EQ(Count(Joined(), "activate"), 2u); // one deactivate, one activate
}

TEST_F(StateMachineTest, PoppingTheOnlyStateLeavesNone)
{
    Start();
    m.PopState(0);
    const std::string none = Frame();
    EXPECT_REPORT(Count(none, "Warning: We have no current state anymore!"), 1u);
    EXPECT_EQ(m.GetCurrentState(), nullptr);
    EXPECT_EQ(Joined(), "deactivate0 exit0 ");
    // Without a current state only the report comes; a pop has nothing to pop.
    m.PopState(0);
    const std::string printed = Frame();
    // The two reports have different sources: one comes from updating without a current state, the
    // other from the pop itself.
    EXPECT_REPORT(Count(printed, "The state machine has no current state!"), 1u);
    EXPECT_REPORT(Count(printed, "We are trying to pop a null state."), 1u);
    // Attaching again starts over in the initial state.
    m.Detach();
    m.Attach(&npc, nullptr);
    m.AllAttached();
    EXPECT_EQ(m.Stack(), "0");
}

TEST_F(StateMachineTest, TimedAnimationStateSwitchesOnlyPastItsTime)
{
    Start();
    auto* timed = static_cast<zAnimWTimerState*>(m.GetState(4));
    timed->Setup(2, "ANY", 1.5f);
    m.SwitchState(0, 4);
    // State 4 is entered in a frame of zero seconds, so its time starts at exactly 0.
    Frame();
    for (s32 i = 0; i < 3; i++)
    {
        // 0.5 and its sums are exact in binary, so the third frame lands on 1.5 itself and shows
        // that reaching the time is not enough.
        Frame(0.5f); // exactly 1.5 after the third
        EXPECT_EQ(m.GetCurrentStateEnum(), 4) << i;
    }
    Frame(0.001f);
    EXPECT_EQ(m.GetCurrentStateEnum(), 2);
    // Entering again starts its time over.
    m.SwitchState(2, 4);
    Frame();
    // Time kept from the first stay would be past 1.5 already and would switch here; 1.0 s counted
    // from zero does not.
    Frame(1.0f);
    EXPECT_EQ(m.GetCurrentStateEnum(), 4);
}

TEST_F(StateMachineTest, DebugStringStopsWithinItsSize)
{
    Start();
    // No frame runs after these two requests, so the text shows them still waiting and state 0
    // alone in the stack.
    m.PushState(0, 1);
    m.PopState(1);
    char text[256] = "";
    EXPECT_TRUE(m.AppendDebugString(text, 256));
    EXPECT_NE(std::string(text).find("Stack:0<\n"), std::string::npos) << text;
    EXPECT_NE(std::string(text).find("0pu1 1po "), std::string::npos) << text;
    char small[12] = "";
    EXPECT_FALSE(m.AppendDebugString(small, 12));
    // A length below 12 shows that the cut text still ends with its terminator inside the buffer.
    EXPECT_LT(std::strlen(small), 12u);
}
} // namespace
