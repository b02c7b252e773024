// The branch build's state transition checks: where the machine asks the
// current state for its next state, the two animation states built on it,
// and the per-frame limit.

#include "../npc/NPCTestSupport.h"
#include "zCompStateMachine.h"

#include <string>
#include <vector>

using namespace npctest;

namespace
{
// The table's functions create the states, so they all write to this one shared log.
std::vector<std::string>& TLog()
{
    static std::vector<std::string> log;
    return log;
}

// Logs its calls; its check switches to `checkTo` when that is set.
class CheckState : public zCompState
{
public:
    // The state number is part of each entry, so a joined log shows which state got which call.
    void Enter(zNPCBase*) override { TLog().push_back("enter" + N()); }
    void Exit(zNPCBase*) override { TLog().push_back("exit" + N()); }
    void Activate(zNPCBase*) override { TLog().push_back("activate" + N()); }
    void Deactivate(zNPCBase*) override { TLog().push_back("deactivate" + N()); }
    void CheckTranstitions(zNPCBase*) override
    {
        TLog().push_back("check" + N());
        if (checkTo >= 0)
        {
            SwitchState(checkTo);
        }
    }
    std::string N() const { return std::to_string(stateEnum); }
    // -1 means stay; 0 is a real target. The value is not cleared after use, so the state asks
    // again at every check.
    s32 checkTo = -1;
};

// The entry with -1 and nullptr ends the table. States 3 and 4 are engine classes and write
// nothing to the log.
zCompStateMachineTable gTable[] = {
    {0, zCompState_New<CheckState>},       {1, zCompState_New<CheckState>},     {2, zCompState_New<CheckState>},
    {3, zCompState_New<zAnimWTimerState>}, {4, zCompState_New<zAnimPlayState>}, {-1, nullptr},
};

// Set this before Start, which enters the initial state.
s32& Initial()
{
    static s32 i = 0;
    return i;
}

class Machine : public zCompStateMachine
{
public:
    void Update(xScene* scene, f32 dt) override { zCompStateMachine::Update(scene, dt); }
    s32 GetInitialStateEnum() override { return Initial(); }
    zCompStateMachineTable* GetStateTable() override { return gTable; }
    void SetupStateTranstitionTests() override {}
    // The cast is unchecked and holds for states 0 to 2 only; 3 and 4 are of other types.
    CheckState* S(s32 i) { return static_cast<CheckState*>(GetState(i)); }
};

struct StateTransitionsTest : ObjectsTest
{
    FakeNPC npc;
    Machine m;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        TLog().clear();
        Initial() = 0;
        // Creates the states, so a test can set checkTo before Start runs the first check.
        m.Initialize();
    }
    // The initial state is entered, checked and activated in here, before any Update.
    void Start()
    {
        m.Attach(&npc, nullptr);
        m.AllAttached();
    }
    // Empties the log as well, so each expectation covers only the calls since the last one.
    std::string Joined()
    {
        std::string s;
        for (const std::string& e : TLog())
        {
            s += e + " ";
        }
        TLog().clear();
        return s;
    }
};

TEST_F(StateTransitionsTest, ChecksRunAfterTheUpdateAndOnEachNewStateThenOneActivate)
{
    Start();
    EXPECT_EQ("enter0 check0 activate0 ", Joined());
    m.Update(nullptr, 0.1f);
    EXPECT_EQ("check0 ", Joined());
    // 0 asks for 1, which asks for 2 at once: one frame, one activation.
    m.S(0)->checkTo = 1;
    m.S(1)->checkTo = 2;
    m.Update(nullptr, 0.1f);
    // State 1 is left before it was activated, so it gets an exit but no deactivate.
    EXPECT_EQ("check0 deactivate0 exit0 enter1 check1 exit1 enter2 check2 activate2 ", Joined());
    EXPECT_EQ(2, m.GetCurrentStateEnum());
}

TEST_F(StateTransitionsTest, AFirstStateThatLeavesAtOnceIsNeverActivated)
{
    m.S(0)->checkTo = 1;
    Start();
    // Unlike a state passed through in mid-chain, the initial state gets a deactivate here without
    // an activate before it.
    EXPECT_EQ("enter0 check0 deactivate0 exit0 enter1 check1 activate1 ", Joined());
    EXPECT_EQ(1, m.GetCurrentStateEnum());
}

TEST_F(StateTransitionsTest, SixteenTransitionsAFrameAtMost)
{
    Start();
    // Drops the calls made by Start, whose enter0 would make the count 17.
    Joined();
    // 0 and 1 send the machine back and forth, so only the limit ends the frame.
    m.S(0)->checkTo = 1;
    m.S(1)->checkTo = 0;
    std::string out = Printed([&] { m.Update(nullptr, 0.0f); });
    EXPECT_NE(std::string::npos, out.find("In this frame, state transtitions reached the limit.")) << out;
    s32 enters = 0;
    for (const std::string& e : TLog())
    {
        // rfind from position 0 matches only at the start of the string, and the comparison adds 1
        // or 0.
        enters += e.rfind("enter", 0) == 0;
    }
    EXPECT_EQ(16, enters);
}

TEST_F(StateTransitionsTest, ATimedStateSwitchesOnlyPastItsTimeAndKeepsItAcrossASwitch)
{
    auto* timed = static_cast<zAnimWTimerState*>(m.GetState(3));
    timed->Setup(2, "ANY", 2.0f);
    Initial() = 3;
    Start();
    // Four steps of 0.5 add up to exactly 2.0 in floating point, and the state leaves only when
    // its time is greater than that.
    for (s32 i = 0; i < 4; i++)
    {
        m.Update(nullptr, 0.5f); // exactly 2.0 after the fourth
        EXPECT_EQ(3, m.GetCurrentStateEnum()) << i;
    }
    m.Update(nullptr, 0.001f);
    EXPECT_EQ(2, m.GetCurrentStateEnum());
    // Entered again by a switch it keeps its time, so it leaves on its
    // first check; a pop back onto it starts the time over.
    timed->stateEnumToGo = 1;
    // Set only now: earlier, state 2 would have gone back to 3 in the frame it was entered.
    m.S(2)->checkTo = 3;
    // One frame runs 2 to 3 to 1. With a step of 0 the time stays at 2.001, already past 2.0, so
    // state 3 leaves on its first check.
    std::string out = Printed([&] { m.Update(nullptr, 0.0f); });
    EXPECT_EQ(1, m.GetCurrentStateEnum());
    EXPECT_EQ(std::string::npos, out.find("ASSERTION")) << out;
    EXPECT_FLOAT_EQ(2.001f, timed->stateTime);
    timed->Resume(&npc);
    EXPECT_EQ(0.0f, timed->stateTime);
}

TEST_F(StateTransitionsTest, APlayStateWithoutEntityLeavesAtOnce)
{
    auto* play = static_cast<zAnimPlayState*>(m.GetState(4));
    play->Setup(1, "ANY");
    EXPECT_EQ(xStrHash("ANY"), play->animStateID);
    Initial() = 4;
    Start();
    EXPECT_EQ(1, m.GetCurrentStateEnum());
    // State 4 logs nothing, so only the calls of state 1 show, all made within Start.
    EXPECT_EQ("enter1 check1 activate1 ", Joined());
}
} // namespace
