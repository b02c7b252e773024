// Animation playback timelines: queued, default and conditional
// transitions, blends and fades, random starts, effects (as event logs),
// and what a freed player gives back.

#include "AnimFixture.h"
#include "xModel.h"

#include <cstdio>

namespace
{
// One call of an effect callback, with the layer's time at that moment. Times compare within 1e-4
// because they are sums of float steps.
struct Event
{
    u32 code;
    f32 time;
    bool operator==(const Event& o) const { return code == o.code && std::abs(time - o.time) < 1e-4f; }
};
std::vector<Event> gEvents;

// Appends in call order, so a test can check the sequence as well as the times. In the logs
// expected below, code 1 is a start, 2 an update and 3 a stop.
u32 LogEffect(u32 code, xAnimActiveEffect*, xAnimSingle* s, void*)
{
    gEvents.push_back({code, s->Time});
    return 42;
}

// Conditionals with a fixed answer: a nonzero result lets the transition be taken.
u32 Yes(xAnimTransition*, xAnimSingle*, void*)
{
    return 1;
}
u32 No(xAnimTransition*, xAnimSingle*, void*)
{
    return 0;
}

std::string Describe(const std::vector<Event>& ev)
{
    std::string s;
    for (const Event& e : ev)
    {
        char buf[32];
        std::snprintf(buf, sizeof(buf), "%u@%.3f ", e.code, e.time);
        s += buf;
    }
    return s;
}
} // namespace

struct AnimPlayTest : AnimTest
{
    xMemPool pool = {};
    xModelInstance inst = {};
    xAnimPlay* play = nullptr;

    void SetUp() override
    {
        AnimTest::SetUp();
        gEvents.clear();
        // Four players with one layer each. A test that needs more layers sets the pool up again
        // before Start.
        xAnimPoolInit(&pool, 4, 1, 1, 4);
    }
    // Files of the given lengths on the named states, then a player.
    void Start(std::initializer_list<std::pair<const char*, f32>> files)
    {
        // The named states must already be in the table. The player comes last because allocation
        // puts it straight into the table's first state.
        for (const auto& f : files)
        {
            xAnimTableAddFile(table, File(f.second), f.first);
        }
        play = xAnimPoolAlloc(&pool, nullptr, table, &inst);
        ASSERT_NE(play, nullptr);
    }
    // Looks up `play` at each call, so it follows the new player after a second Start.
    xAnimSingle* L() { return &play->Single[0]; }
    // A layer has no state once it has faded out. The substitute keeps a null pointer out of the
    // string comparisons.
    const char* Current() { return L()->State ? L()->State->Name : "(none)"; }
    void Update(f32 dt, u32 times = 1)
    {
        for (u32 i = 0; i < times; i++)
        {
            // One frame: conditional transitions are chosen first, then time advances, so a state
            // chosen here already plays for `dt` in the same frame. Queued and end transitions
            // fire inside xAnimPlayUpdate.
            xAnimPlayChooseTransition(play);
            xAnimPlayUpdate(play, dt);
        }
    }
};

TEST_F(AnimPlayTest, SetupEntersTheFirstStateAndMarksTheInstance)
{
    State("Idle", AnimState_EndLoop, 0.5f);
    Start({{"Idle", 2.0f}});
    EXPECT_EQ(inst.Anim, play);
    EXPECT_EQ(inst.Flags & (ModelInstance_AnimUpdate | ModelInstance_ChooseTransition),
              ModelInstance_AnimUpdate | ModelInstance_ChooseTransition);
    EXPECT_STREQ(Current(), "Idle");
    EXPECT_EQ(L()->CurrentSpeed, 0.5f);
    // Below 0, so an effect placed at or slightly before 0 still lies ahead of a layer that has
    // just been entered.
    EXPECT_EQ(L()->LastTime, -1.0f);
    EXPECT_EQ(L()->SingleFlags, AnimSingle_Normal);
    Update(1.0f);
    // Time moves by dt times the state's speed: 1.0 * 0.5.
    EXPECT_FLOAT_EQ(L()->Time, 0.5f);
    Update(2.0f);
    EXPECT_FLOAT_EQ(L()->Time, 1.5f);
    Update(2.0f);
    EXPECT_FLOAT_EQ(L()->Time, 0.5f); // 2.5 wraps on a 2-second loop
}

TEST_F(AnimPlayTest, QueuedTransitionWaitsForItsSourceTime)
{
    State("Loop", AnimState_EndLoop);
    State("Dest", AnimState_EndLoop);
    Start({{"Loop", 2.0f}, {"Dest", 5.0f}});
    xAnimPlaySetState(L(), xAnimTableGetState(table, "Loop"), 0.5f);
    xAnimTransition* t = Tran("", "Dest", 0, 0, nullptr, 1.5f);
    // The layer is at 0.5 and the source time is 1.5, so the transition is held in Sync.
    xAnimPlayStartTransition(play, t);
    EXPECT_EQ(L()->Sync, t);
    // Reaches 1.0, still short of 1.5.
    Update(0.5f);
    EXPECT_STREQ(Current(), "Loop");
    Update(0.6f); // crosses 1.5: the 0.1 s after it is played in the destination
    EXPECT_STREQ(Current(), "Dest");
    EXPECT_NEAR(L()->Time, 0.1f, 1e-5f);
    EXPECT_EQ(L()->Sync, nullptr);
}

TEST_F(AnimPlayTest, QueuedSourceTimeBeyondTheFileFiresAtTheEnd)
{
    State("Once", AnimState_EndStop);
    State("Dest", AnimState_EndLoop);
    Start({{"Once", 1.0f}, {"Dest", 5.0f}});
    // The file ends at 1.0, so a source time of 4.0 can't be reached. The end of the file has to
    // trigger it, or the layer would stay in "Once".
    xAnimPlayStartTransition(play, Tran("", "Dest", 0, 0, nullptr, 4.0f));
    Update(0.75f);
    EXPECT_STREQ(Current(), "Once");
    Update(0.5f);
    EXPECT_STREQ(Current(), "Dest");
    // 0.75 + 0.5 passes the end by 0.25, and "Dest" plays that remainder.
    EXPECT_NEAR(L()->Time, 0.25f, 1e-5f);
}

TEST_F(AnimPlayTest, EndTransitionTakesTheFirstTrueDefault)
{
    State("Once", AnimState_EndTransition);
    State("A", AnimState_EndLoop);
    State("B", AnimState_EndLoop);
    // Priority 5 puts this default ahead of "B", but its conditional refuses. The next one has no
    // conditional, which counts as true.
    Tran("Once", "A", AnimTransition_Default, 5, No);
    Tran("Once", "B", AnimTransition_Default, 1, nullptr);
    Start({{"Once", 1.0f}, {"A", 5.0f}, {"B", 5.0f}});
    Update(0.75f);
    EXPECT_STREQ(Current(), "Once");
    Update(0.5f);
    EXPECT_STREQ(Current(), "B");
    EXPECT_NEAR(L()->Time, 0.25f, 1e-5f);

    // No default true: reported and the first taken.
    table = xAnimTableNew("t2", 0);
    State("Once", AnimState_EndTransition);
    State("A", AnimState_EndLoop);
    Tran("Once", "A", AnimTransition_Default, 5, No);
    // Allocates a second player on the same instance; the first one is left in the pool, which has
    // room for four.
    Start({{"Once", 1.0f}, {"A", 5.0f}});
    // The report is printed during the update, so the update runs inside the capture.
    std::string printed = CapturePrinted([&] { Update(1.5f); });
    EXPECT_NE(printed.find("State \"Once\" no default conditionals true!"), std::string::npos);
    EXPECT_STREQ(Current(), "A");
}

TEST_F(AnimPlayTest, BlendOfAQuarterSecondEndsInTheThirdTenthAndKeepsTheRest)
{
    State("A", AnimState_EndLoop);
    State("B", AnimState_EndLoop);
    Start({{"A", 5.0f}, {"B", 5.0f}});
    xAnimTransition* t = Tran("", "B", 0, 0, nullptr, 0.0f, 0.25f);
    ASSERT_FLOAT_EQ(t->BlendRecip, 4.0f);
    Update(0.3f);
    xAnimPlayStartTransition(play, t);
    // With a source time of 0 the transition starts at once. The old state moves to the Blend
    // partner, and Tran holds the transition while the blend runs.
    ASSERT_NE(L()->Blend, nullptr);
    EXPECT_STREQ(L()->Blend->State->Name, "A");
    EXPECT_EQ(L()->Tran, t);
    Update(0.1f, 2);
    EXPECT_NE(L()->Blend->State, nullptr);
    // BlendFactor counts seconds, not a fraction of the blend: two steps of 0.1 give 0.2, still
    // below 0.25.
    EXPECT_NEAR(L()->BlendFactor, 0.2f, 1e-5f);
    Update(0.1f);
    // The third step passes 0.25, which empties the partner and clears both Tran and the factor.
    EXPECT_EQ(L()->Blend->State, nullptr);
    EXPECT_EQ(L()->Tran, nullptr);
    EXPECT_EQ(L()->BlendFactor, 0.0f);
    EXPECT_NEAR(L()->Time, 0.3f, 1e-5f); // the 0.05 s past the blend's end is still played
}

TEST_F(AnimPlayTest, WaitBlendDefaultFiresInTheFirstFrameAfterThePartnerIsFree)
{
    State("A", AnimState_EndLoop);
    State("Short", AnimState_EndTransition);
    State("C", AnimState_EndLoop);
    Tran("Short", "C", AnimTransition_Default | AnimTransition_WaitBlend);
    // "Short" lasts 0.1 s and the blend into it 0.25 s, so its end comes while "A" is still fading
    // and the default must wait.
    Start({{"A", 5.0f}, {"Short", 0.1f}, {"C", 5.0f}});
    xAnimPlayStartTransition(play, Tran("", "Short", 0, 0, nullptr, 0.0f, 0.25f));
    Update(0.15f); // Short has ended, the partner still fades
    EXPECT_STREQ(Current(), "Short");
    // Blend time reaches 0.30 and the partner is released, but the waiting default is not taken
    // until the next frame.
    Update(0.15f); // the blend ends in this frame
    EXPECT_STREQ(Current(), "Short");
    EXPECT_EQ(L()->Blend->State, nullptr);
    Update(0.01f);
    EXPECT_STREQ(Current(), "C");
}

TEST_F(AnimPlayTest, FadeOutStartsBeforeOrAtTheEnd)
{
    struct Case
    {
        u32 extra;
        // The reciprocal of 2.0 means a half-second fade. Without the extra flag it covers the
        // last half second, from 1.5 to 2.0, so the first frame with a nonzero factor ends at
        // 1.75. With AnimState_FadeAfterEnd the layer stands at the end, 2.0, while it fades.
        f32 fadeStartsAt; // layer time in the frame the fade starts (dt 0.25)
    } cases[] = {{0, 1.75f}, {AnimState_FadeAfterEnd, 2.0f}};
    for (const Case& c : cases)
    {
        table = xAnimTableNew("fade", 0);
        State("Fade", AnimState_EndFade | c.extra, 1.0f, 2.0f);
        Start({{"Fade", 2.0f}});
        f32 started = -1.0f;
        u32 frames = 0;
        // The state becomes null when the fade is over. The limit of 20 frames ends the loop if
        // that never happens.
        while (L()->State && frames < 20)
        {
            Update(0.25f);
            frames++;
            if (started < 0.0f && L()->BlendFactor != 0.0f)
            {
                started = L()->Time;
            }
        }
        EXPECT_FLOAT_EQ(started, c.fadeStartsAt) << c.extra;
        EXPECT_EQ(L()->State, nullptr) << c.extra; // released after the half-second fade
        // 2.0 s of play and 0.5 s of fade take 10 frames of 0.25; the bound leaves two spare.
        EXPECT_LE(frames, 12u);
    }
}

TEST_F(AnimPlayTest, RandomStartIsWithinTheDestination)
{
    State("A", AnimState_EndLoop);
    State("R", AnimState_EndLoop | AnimState_RandomStart);
    Start({{"A", 1.0f}, {"R", 3.0f}});
    // A single draw may be 0, so one nonzero start in eight is enough to show that the start
    // varies.
    bool nonZero = false;
    for (int i = 0; i < 8; i++)
    {
        // Leaves "R" again, so each pass enters it anew and draws another start.
        xAnimPlaySetState(L(), xAnimTableGetState(table, "A"), 0.0f);
        xAnimPlayStartTransition(play, Tran("", "R"));
        EXPECT_GE(L()->Time, 0.0f);
        EXPECT_LT(L()->Time, 3.0f);
        nonZero |= L()->Time != 0.0f;
    }
    EXPECT_TRUE(nonZero);
}

TEST_F(AnimPlayTest, ConditionalTransitionsAreChosenOnlyWhenTheFirstEntryHasAConditional)
{
    State("A", AnimState_EndLoop);
    State("B", AnimState_EndLoop);
    State("C", AnimState_EndLoop);
    Tran("A", "B", 0, 5, nullptr); // head of the list, no conditional
    Tran("A", "C", 0, 1, Yes);
    Start({{"A", 1.0f}, {"B", 1.0f}, {"C", 1.0f}});
    // "B" heads the list with priority 5 and has no conditional, so the list is passed over and
    // the Yes on "C" has no effect.
    Update(0.1f, 3);
    EXPECT_STREQ(Current(), "A");

    table = xAnimTableNew("t2", 0);
    State("A", AnimState_EndLoop);
    State("B", AnimState_EndLoop);
    State("C", AnimState_EndLoop);
    // The head now has a conditional. Its refusal doesn't end the search, which goes on to "C".
    Tran("A", "B", 0, 5, No);
    Tran("A", "C", 0, 1, Yes);
    Start({{"A", 1.0f}, {"B", 1.0f}, {"C", 1.0f}});
    Update(0.1f);
    EXPECT_STREQ(Current(), "C");
}

TEST_F(AnimPlayTest, TransitionWithoutDestinationIsReportedAndNotStarted)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    State("A", AnimState_EndLoop);
    Start({{"A", 1.0f}});
    xAnimTransition* t = Tran("", "");
    std::string printed = CapturePrinted([&] { xAnimPlayStartTransition(play, t); });
    EXPECT_NE(printed.find("transition->Dest"), std::string::npos);
    EXPECT_STREQ(Current(), "A");
}

TEST_F(AnimPlayTest, EffectTimelines)
{
    struct Case
    {
        const char* what;
        u16 flags;
        f32 start, end;
        f32 dt;
        u32 frames;
        // Expected calls in order; a start and an update may share one frame and one time.
        std::vector<Event> log;
    } cases[] = {
        // Before the start on entry: fires once on entry, never after a loop.
        {"negative start", AnimEffect_Enabled | AnimEffect_CatchUp, -0.1f, -0.1f, 0.6f, 3, {{1, 0.0f}}},
        // A plain effect fires each time round.
        {"instant", AnimEffect_Enabled, 0.5f, 0.5f, 0.3f, 6, {{1, 0.6f}, {1, 0.5f}}},
        // A duration effect: start, updates while inside, stop at its end.
        {"duration",
         AnimEffect_Enabled | AnimEffect_Duration,
         0.2f,
         0.5f,
         0.25f,
         3,
         {{1, 0.25f}, {2, 0.25f}, {3, 0.5f}}},
        {"disabled", 0, 0.2f, 0.2f, 0.25f, 4, {}},
    };
    for (const Case& c : cases)
    {
        table = xAnimTableNew(c.what, 0);
        xAnimState* s = State("Loop", AnimState_EndLoop);
        xAnimStateNewEffect(s, c.flags, 0, c.start, c.end, LogEffect, 0);
        Start({{"Loop", 1.0f}});
        // Empties the log of the previous case, so the comparison covers just the updates below.
        gEvents.clear();
        // In the instant case, six steps of 0.3 give the times 0.3, 0.6, 0.9, 0.2, 0.5 and 0.8.
        // The effect at 0.5 is therefore seen at 0.6 in the first round and at 0.5 in the second.
        Update(c.dt, c.frames);
        EXPECT_EQ(gEvents, c.log) << c.what << ": " << Describe(gEvents);
        // Returns the player before the next case starts another one on the same instance.
        xAnimPoolFree(play);
    }
}

TEST_F(AnimPlayTest, StoppingAStateStopsRunningEffectsAndFiresOnStop)
{
    xAnimState* s = State("A", AnimState_EndLoop);
    State("B", AnimState_EndLoop);
    // Spans 0.1 to 0.9, so it is running at 0.2 when the state is left. The effect after it starts
    // at 0.8 and has not begun by then.
    xAnimStateNewEffect(s, AnimEffect_Enabled | AnimEffect_Duration, 0, 0.1f, 0.9f, LogEffect, 0);
    xAnimStateNewEffect(s, AnimEffect_Enabled | AnimEffect_FireOnStop | AnimEffect_Duration, 0, 0.8f, 0.9f, LogEffect,
                        0);
    Start({{"A", 1.0f}, {"B", 1.0f}});
    Update(0.2f);
    // Drops the calls made while "A" played, leaving the ones caused by leaving it.
    gEvents.clear();
    xAnimPlayStartTransition(play, Tran("", "B"));
    // The running duration effect stops; the one not reached fires start and stop.
    EXPECT_EQ(gEvents, (std::vector<Event>{{3, 0.2f}, {1, 0.2f}, {3, 0.2f}})) << Describe(gEvents);
}

TEST_F(AnimPlayTest, FreeingAPlayerReturnsEveryTemporaryRecord)
{
    State("A", AnimState_EndLoop);
    State("Copy", AnimState_EndLoop | AnimState_CopyOnEnter);
    State("C", AnimState_EndLoop);
    Start({{"A", 1.0f}, {"Copy", 1.0f}, {"C", 1.0f}});
    // A cross-fade into a copied state, with a queued temporary transition.
    xAnimTransition* blend = xAnimTempTransitionAlloc(Tran("", "Copy", 0, 0, nullptr, 0.0f, 0.5f));
    xAnimPlayStartTransition(play, blend);
    // AnimState_CopyOnEnter gives the layer a temporary copy of the state, so its pointer differs
    // from the table's.
    EXPECT_NE(L()->State, xAnimTableGetState(table, "Copy"));
    EXPECT_TRUE(L()->State->Flags & AnimState_Temp);
    // A source time of 0.9 has not been reached, so this one stays queued while the blend is under
    // way.
    xAnimTransition* queued = xAnimTempTransitionAlloc(Tran("", "C", 0, 0, nullptr, 0.9f));
    xAnimPlayStartTransition(play, queued);
    EXPECT_EQ(TempStatesUsed(), 1u);
    // One record belongs to the running blend and one to the queue. The free below must return
    // both, together with the state copy.
    EXPECT_EQ(TempTransitionsUsed(), 2u);
    xAnimPoolFree(play);
    EXPECT_EQ(TempStatesUsed(), 0u);
    EXPECT_EQ(TempTransitionsUsed(), 0u);
}

TEST_F(AnimPlayTest, TemporaryRecordsGoBackWhenTheyLeaveTheirSlots)
{
    State("A", AnimState_EndLoop);
    State("Copy", AnimState_EndLoop | AnimState_CopyOnEnter);
    Start({{"A", 1.0f}, {"Copy", 1.0f}});
    xAnimPlayStartTransition(play, xAnimTempTransitionAlloc(Tran("", "Copy")));
    EXPECT_EQ(TempTransitionsUsed(), 0u); // no blend: returned at once
    EXPECT_EQ(TempStatesUsed(), 1u);
    // Replacing the state takes the copy out of the layer, which returns it to the pool.
    xAnimPlaySetState(L(), xAnimTableGetState(table, "A"), 0.0f);
    EXPECT_EQ(TempStatesUsed(), 0u);
}

TEST_F(AnimPlayTest, PoolGrowsAndLaysOutEveryItem)
{
    State("A", AnimState_EndLoop);
    xAnimTableAddFile(table, File(1.0f), "A");
    std::vector<xAnimPlay*> plays;
    // Seven players from a pool set up for four force it to grow, so the checks also cover records
    // added later.
    for (int i = 0; i < 7; i++)
    {
        // One instance per player, because a player registers itself in its instance's Anim field.
        xModelInstance* mi = new xModelInstance{};
        plays.push_back(xAnimPoolAlloc(&pool, nullptr, table, mi));
        ASSERT_NE(plays.back(), nullptr);
        EXPECT_EQ(plays.back()->NumSingle, 1);
        ASSERT_NE(plays.back()->Single[0].Blend, nullptr);
        EXPECT_EQ(plays.back()->Single[0].ActiveCount, 4u);
        // Each record must point back to its own player and pool; a wrong layout in the grown part
        // would show here.
        EXPECT_EQ(plays.back()->Single[0].Play, plays.back());
        EXPECT_EQ(plays.back()->Pool, &pool);
    }
    for (xAnimPlay* p : plays)
    {
        // Read before the free, since the player's memory belongs to the pool afterwards. The
        // instance is deleted last.
        xModelInstance* mi = p->ModelInst;
        xAnimPoolFree(p);
        delete mi;
    }
}

TEST_F(AnimPlayTest, QueuedTransitionDefendsItsPriorityAgainstConditionals)
{
    State("A", AnimState_EndLoop);
    State("B", AnimState_EndLoop);
    State("C", AnimState_EndLoop);
    Tran("A", "B", 0, 3, Yes);
    Start({{"A", 2.0f}, {"B", 1.0f}, {"C", 1.0f}});
    xAnimTransition* queued = Tran("", "C", 0, 0, nullptr, 1.5f);
    // A conditional must have a strictly higher priority to replace a queued transition; equal is
    // not enough.
    queued->QueuePriority = 3; // B's priority 3 is not above it
    xAnimPlayStartTransition(play, queued);
    Update(0.1f);
    EXPECT_STREQ(Current(), "A");
    // The queued record itself is consulted each frame, so the change counts at once: 3 is above 2
    // and "B" is taken.
    queued->QueuePriority = 2;
    Update(0.1f);
    EXPECT_STREQ(Current(), "B");
}

TEST_F(AnimPlayTest, ConditionalChoosesForTheDestinationsLayer)
{
    State("Base", AnimState_EndLoop);
    State("Wave", AnimState_EndLoop | 1); // layer 1
    Tran("Base", "Wave", 0, 0, Yes);
    // The pool from SetUp gives one layer per player and this test needs two, so it is set up
    // again before Start allocates from it.
    xAnimPoolInit(&pool, 1, 2, 1, 2); // pool records are laid out anew
    Start({{"Base", 1.0f}, {"Wave", 1.0f}});
    ASSERT_EQ(play->NumSingle, 2);
    Update(0.1f);
    // The transition is found through the state on layer 0 but starts on layer 1, where "Wave"
    // belongs, so "Base" plays on.
    EXPECT_STREQ(Current(), "Base");
    ASSERT_NE(play->Single[1].State, nullptr);
    EXPECT_STREQ(play->Single[1].State->Name, "Wave");
}
