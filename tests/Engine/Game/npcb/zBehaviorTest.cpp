// The behaviour framework: switching, transients and what ends them, hits
// and blasts, the fixed jump test, timed transition tests, events from the
// last behaviour to the first, and the faults a caller can make.

#include "NPCBTestSupport.h"
#include "zNPCHooksQV2.h"

using namespace npcbtest;

namespace
{
struct Framework : ObjectsTest
{
    zNPC::zNPCCommon npc;
    LogBehavior base{"base"};
    LogBehavior other{"other"};
    LogBehavior transient{"transient"};
    LogBehavior hurt{"hurt"};
    // Refers to the manager inside `npc`, so `npc` has to be declared first.
    zBehaviorManager& m = npc.manager;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        Log().clear();
        npc.baseFlags = k_XBASE_ENABLED;
        npc.baseType = eBaseTypeNPC;
        for (LogBehavior* b : {&base, &other, &transient, &hurt})
        {
            // A priority of -1 leaves the choice to the manager: the four get 1, 2, 3 and 4 in the
            // order of adding.
            npc.addBehavior(b, -1);
        }
        m.setDefaultBehavior(&base);
        // Room for exactly two transients; the test of caller faults needs the third push to be
        // refused.
        m.createTransientStack(2);
        m.reset();
        // The reset has just logged entering the base, so the log is emptied again and each test
        // starts from nothing.
        Log().clear();
    }
};

bool sInside = false;
bool sCanLand = true;
// Fills in its outputs whether or not the NPC is inside. The numbers differ from each other so
// that the test can tell them apart: it finds 1 (landing x) in context slot 0 and 4 (top y) in
// slot 3.
bool JumpVolume(zNPC::zNPCCommon*, xVec3* landing, xVec3* top, bool* canLand)
{
    *landing = {1, 2, 3};
    *top = {0, 4, 0};
    *canLand = sCanLand;
    return sInside;
}

s32 sCalls = 0;
// Answers false so that no switch cuts the run short, and the counter shows how often the test was
// evaluated.
bool CountFalse(xEnt*, behavior*, behavior*)
{
    sCalls++;
    return false;
}
bool AlwaysTrue(xEnt*, behavior*, behavior*)
{
    return true;
}
} // namespace

TEST_F(Framework, ListKeepsTheOrderOfAddingAndResetEntersTheDefault)
{
    std::vector<std::string> names;
    std::vector<s32> priorities;
    // The walk starts at `next`, as the head node holds none of the added behaviours.
    for (behavior_node* n = m.behaviorList.next; n; n = n->next)
    {
        names.push_back(n->data->getName());
        priorities.push_back(n->priority);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"base", "other", "transient", "hurt"}));
    EXPECT_EQ(priorities, (std::vector<s32>{1, 2, 3, 4}));
    EXPECT_EQ(m.behaviorEndOfList->data, &hurt);

    m.setBehavior(&other);
    Log().clear();
    m.reset();
    EXPECT_EQ(Log(), (std::vector<std::string>{"other exit", "base enter"}));
    EXPECT_EQ(m.getCurrentBehavior(), &base);
    EXPECT_EQ(npc.baseFlags & k_XBASE_ENABLED, k_XBASE_ENABLED) << "the enabled bit is back after the reset";
}

TEST_F(Framework, SwitchingToTheCurrentBaseDoesNothingButDamageIsEnteredAgain)
{
    m.setBehavior(&base);
    EXPECT_TRUE(Log().empty());

    // The mark as damage behaviour makes the difference: switching to the current base logged
    // nothing, but the second switch to `hurt` leaves and enters it again, so a new hit restarts
    // the reaction.
    m.behaviorDamage = &hurt;
    m.setBehavior(&hurt);
    m.setBehavior(&hurt);
    EXPECT_EQ(Log(), (std::vector<std::string>{"base exit", "hurt enter", "hurt exit", "hurt enter"}));

    // With transients running the same call leaves them all and stops: the
    // base is not entered again until the next switch.
    m.setBehavior(&base);
    m.PushTransient(&transient, nullptr);
    Log().clear();
    m.setBehavior(&base);
    EXPECT_EQ(Log(), (std::vector<std::string>{"transient exit"}));
    EXPECT_EQ(m.transientTotal, 0);
    EXPECT_EQ(m.enteredBehavior, 0u);
    m.setBehavior(&other);
    // The log was not cleared since the last check, so "transient exit" is the old entry. The new
    // switch adds only "other enter": there is no "base exit", because the base had not been
    // entered again.
    EXPECT_EQ(Log(), (std::vector<std::string>{"transient exit", "other enter"}));
}

TEST_F(Framework, TransientsRunOnTopAndReturnWhenComplete)
{
    zTransientNodeData d{};
    d.contextDataF32[0] = 7.0f;
    m.PushTransient(&transient, &d);
    EXPECT_EQ(Log(), (std::vector<std::string>{"transient enter"})) << "the base only hears it is not current";
    EXPECT_EQ(m.getCurrentBehavior(), &transient);
    ASSERT_NE(transient.transientData, nullptr);
    EXPECT_EQ(transient.transientData->contextDataF32[0], 7.0f);

    Log().clear();
    m.update(0.1f);
    EXPECT_EQ(Log(), (std::vector<std::string>{"transient update"}));
    transient.complete = true;
    Log().clear();
    m.update(0.1f);
    // One update does it all: the transient is updated, found complete and left, and the base is
    // entered. The base gets no update of its own until the next frame.
    EXPECT_EQ(Log(), (std::vector<std::string>{"transient update", "transient exit", "base enter"}));
    EXPECT_EQ(m.getCurrentBehavior(), &base);

    // A transient that pushes another in its update is not tested for
    // completion in that frame.
    transient.complete = true;
    other.complete = false;
    m.PushTransient(&transient, nullptr);
    // `transient` already reports itself complete, so a completion test in this frame would have
    // ended it. A total of 2 shows that the push in its update held the test back.
    transient.onUpdate = [&] { m.PushTransient(&other, nullptr); };
    Log().clear();
    m.update(0.1f);
    EXPECT_EQ(m.transientTotal, 2);
    EXPECT_EQ(m.getCurrentBehavior(), &other);
}

TEST_F(Framework, AHitDuringATransientReentersTheBaseThenTheReaction)
{
    // Without hit points every hit is fatal: the common NPC flies back.
    m.behaviorProjectile = &hurt;
    m.PushTransient(&transient, nullptr);
    Log().clear();
    zCombatDamageInfo info;
    info.source = zHS_GENERAL;
    m.damage(info);
    // The transient is dropped first, which brings the base back; the reaction is then an ordinary
    // switch that leaves the base again. A base behaviour must therefore cope with being entered
    // and left within one call.
    EXPECT_EQ(Log(), (std::vector<std::string>{"transient exit", "base enter", "base exit", "hurt enter"}));
    EXPECT_EQ(m.getCurrentBehavior(), &hurt);
    EXPECT_EQ(npc.currentCombatInfo.source, zHS_GENERAL);

    // A disabled NPC ignores hits.
    npc.baseFlags = 0;
    Log().clear();
    m.damage(info);
    EXPECT_TRUE(Log().empty());
}

TEST_F(Framework, UninterruptibleIgnoresSwitchesAndPushesUntilCleared)
{
    // The flag counts on the behaviour that is running, not on the one being asked for.
    base.behaviorFlags = zBEHAVIORFLAG_Uninterruptible;
    m.setBehavior(&other);
    m.PushTransient(&transient, nullptr);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(m.getCurrentBehavior(), &base);
    base.behaviorFlags = 0;
    m.setBehavior(&other);
    EXPECT_EQ(m.getCurrentBehavior(), &other);
}

TEST_F(Framework, NukeStrengthByDistance)
{
    m.behaviorNuke = &transient;
    struct Case
    {
        f32 x;
        bool pushed;
        f32 strength;
    } cases[] = {
        {10.0f, false, 0.0f}, // exactly at the outer radius
        {4.0f, true, 8.0f},   // exactly at the inner radius
        {9.999f, true, 0.8f}, // just inside the outer radius: scaled by 0.1
        {2.0f, true, 8.0f},   // well inside the inner radius
    };
    for (const Case& c : cases)
    {
        // Empties the stack of two, so that each case starts from no transients and the total can
        // only be 0 or 1.
        m.ResetTransients(false);
        xVec3 centre{c.x, 0, 0};
        m.nuke(nullptr, &centre, 8.0f, 4.0f, 10.0f);
        ASSERT_EQ(m.transientTotal, c.pushed ? 1 : 0) << c.x;
        if (c.pushed)
        {
            EXPECT_NEAR(m.transientBehavior[0].contextData.contextDataF32[0], c.strength, 1e-3f) << c.x;
        }
    }
    // A blast-proof behaviour ignores it.
    m.ResetTransients(false);
    m.setBehavior(&other);
    other.behaviorFlags = zBEHAVIORFLAG_IgnoreBlast;
    // Distance 0 lies inside the inner radius and would push at the full 8, so a total of 0 comes
    // from the flag.
    xVec3 centre{0, 0, 0};
    m.nuke(nullptr, &centre, 8.0f, 4.0f, 10.0f);
    EXPECT_EQ(m.transientTotal, 0);
}

TEST_F(Framework, AJumpVolumeFiresOnEntryOnly)
{
    auto* saved = zNPCQV2_FindJumpVolume;
    // The lookup is a global function pointer; the old one is kept in `saved` and put back on the
    // last line.
    zNPCQV2_FindJumpVolume = JumpVolume;
    m.behaviorJump = &transient;
    npc.canJump = 1;
    sInside = true;
    // A jump needs a change from outside to inside, with inJumpVolume remembering the last answer.
    // Inside fires, still inside does not, outside clears the memory, and inside fires again.
    EXPECT_TRUE(m.TestForJumpBehaviorChange(0.1f));
    ASSERT_EQ(m.transientTotal, 1);
    EXPECT_EQ(m.transientBehavior[0].contextData.contextDataF32[0], 1.0f);
    EXPECT_EQ(m.transientBehavior[0].contextData.contextDataF32[3], 4.0f);
    m.ResetTransients(true);
    EXPECT_FALSE(m.TestForJumpBehaviorChange(0.1f)) << "standing in the volume";
    sInside = false;
    EXPECT_FALSE(m.TestForJumpBehaviorChange(0.1f));
    EXPECT_EQ(npc.inJumpVolume, 0);
    sInside = true;
    EXPECT_TRUE(m.TestForJumpBehaviorChange(0.1f)) << "entered again";
    // An NPC that cannot jump notes the entry and stays.
    m.ResetTransients(true);
    sInside = false;
    // Stepping outside first clears inJumpVolume. Without it the next call would be no entry at
    // all, and its false would prove nothing about canJump.
    m.TestForJumpBehaviorChange(0.1f);
    npc.canJump = 0;
    sInside = true;
    EXPECT_FALSE(m.TestForJumpBehaviorChange(0.1f));
    EXPECT_EQ(npc.inJumpVolume, 1);
    // A volume with no landing on the mesh is entered, with no jump.
    npc.canJump = 1;
    sInside = false;
    // Outside once more, so that the refusal below is caused by the missing landing and not by the
    // NPC already being in the volume.
    m.TestForJumpBehaviorChange(0.1f);
    sInside = true;
    sCanLand = false;
    EXPECT_FALSE(m.TestForJumpBehaviorChange(0.1f));
    EXPECT_EQ(npc.inJumpVolume, 1);
    EXPECT_EQ(m.transientTotal, 0);
    sCanLand = true;
    zNPCQV2_FindJumpVolume = saved;
}

TEST_F(Framework, TimedTestsRunOncePerElapsedPeriod)
{
    sCalls = 0;
    // With a period of 0.5 s the test is due at 0, 0.5 and 1.0 in the first 1.2 s, and at 1.5 and
    // 2.0 by 2.4 s. The next is due at 2.5, so the 0.05 s step to 2.45 evaluates nothing.
    base.addTest(&other, CountFalse, "counting", 0.5f);
    EXPECT_EQ(base.runTests(1.2f), nullptr);
    EXPECT_EQ(sCalls, 3) << "the first at once, then one per elapsed half second";
    sCalls = 0;
    EXPECT_EQ(base.runTests(1.2f), nullptr);
    EXPECT_EQ(sCalls, 2) << "a 0.5 s test is evaluated twice in a 1.2 s frame";
    sCalls = 0;
    base.runTests(0.05f);
    EXPECT_EQ(sCalls, 0);

    // A firing test switches the base behaviour after the update.
    base.addTest(&other, AlwaysTrue, "always", 0.0f);
    Log().clear();
    m.update(0.1f);
    EXPECT_EQ(Log(), (std::vector<std::string>{"base update", "base exit", "other enter"}));
}

TEST_F(Framework, EventsReachTheCurrentThenTheOthersFromTheLast)
{
    m.setBehavior(&other);
    Log().clear();
    EXPECT_FALSE(m.systemEvent(nullptr, &npc, 99, nullptr, nullptr, 0));
    // Nobody claims event 99, so each of the four is asked once: the current one first, then the
    // list from its end, without asking `other` a second time.
    EXPECT_EQ(Log(), (std::vector<std::string>{"other event", "hurt event", "transient event", "base event"}));
    transient.handles = 99;
    Log().clear();
    EXPECT_TRUE(m.systemEvent(nullptr, &npc, 99, nullptr, nullptr, 0));
    // A behaviour that claims the event ends the round, so the base, which comes last, does not
    // hear of it.
    EXPECT_EQ(Log(), (std::vector<std::string>{"other event", "hurt event", "transient event"}));
}

TEST_F(Framework, CallerFaultsAreReportedAndRefused)
{
    // A push onto a full stack is refused.
    m.PushTransient(&transient, nullptr);
    m.PushTransient(&other, nullptr);
    std::string out = Printed([&] { m.PushTransient(&hurt, nullptr); });
    EXPECT_EQ(m.transientTotal, 2);
    EXPECT_REPORT(Count(out, "transientTotal < transientMax") > 0, true);
    out = Printed([&] { m.PushTransient(nullptr, nullptr); });
    EXPECT_REPORT(Count(out, "pushTransient") > 0, true);
    // Empties the full stack, so that the update further down reaches the base behaviour instead
    // of a transient.
    m.ResetTransients(true);

    // A description too long for its buffer is cut to it.
    const std::string longText(300, 'x');
    out = Printed([&] { base.addTest(&other, CountFalse, longText.c_str(), 0.0f); });
    EXPECT_REPORT(Count(out, "Your test function names are far too wordy.") > 0, true);
    ASSERT_NE(base.firstTest(), nullptr);
    // One byte of the buffer goes to the terminator, so 300 characters are cut to the buffer size
    // less one.
    EXPECT_EQ(std::strlen(base.firstTest()->description), k_BEHAVIOR_TEST_DESC - 1);

    // A null base behaviour is reported and never called.
    m.behaviorCurrentNonTransient = nullptr;
    out = Printed([&] { m.update(0.1f); });
    EXPECT_REPORT(Count(out, "behaviorCurrentNonTransient") > 0, true);
    out = Printed([&] { m.addBehavior(nullptr, -1); });
    EXPECT_REPORT(Count(out, "new_behavior") > 0, true);
}
