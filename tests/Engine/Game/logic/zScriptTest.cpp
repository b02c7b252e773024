// Scripts: the timeline walk, the clock, looping, self events, state
// events and the timeline checks.

#include "LogicFixture.h"
#include "xEvent.h"
#include "xPad.h"
#include "xTRC.h"
#include "zGlobals.h"
#include "xSerial.h"
#include "zScript.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr u32 kScript = 0x5C;
constexpr u32 kRec = 0xEE;
constexpr u32 kRec2 = 0xEF;

// Mind the names: target goes into the asset's widget field, which is the receiver, while the
// widget argument goes into paramWidget and is only handed on with the event.
xScriptEventAsset Ev(f32 time, u32 target, u32 event, f32 p0 = 0.0f, u8 enabled = 1, u32 widget = 0)
{
    xScriptEventAsset e = {};
    e.time = time;
    e.widget = target;
    e.paramEvent = event;
    e.param[0] = p0;
    e.paramWidget = widget;
    e.enabled = enabled;
    return e;
}

// Make builds the asset and initialises the script over it, zEntEvent changes its state, and
// Update moves its clock. What the timeline sends ends up in the logs of the two recorders, which
// the tests read in order of arrival.
struct ScriptTest : ObjectsTest
{
    Recorder rec{kRec};
    Recorder rec2{kRec2};
    _zScript script = {};
    // The script keeps pointers into this block (current and link among them), so it must outlive
    // their use.
    AssetBytes asset;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        zSceneObjHashtableAdd(kRec, &rec);
        zSceneObjHashtableAdd(kRec2, &rec2);
    }

    // May be called again within a test to start over with another timeline. It leaves the
    // recorders' logs alone, so a test that repeats it clears them itself where old entries would
    // disturb.
    void Make(const std::vector<xScriptEventAsset>& events, f32 scale = 1.0f, u8 loop = 0,
              const std::vector<xLinkAsset>& links = {})
    {
        xScriptAsset a = {};
        a.base = Head(kScript, eBaseTypeScript);
        a.scaleFactor = scale;
        a.eventCount = (u32)events.size();
        a.loop = loop;
        asset = AssetBytes::Make(a, events, links);
        zScriptInit(static_cast<void*>(&script), asset.As<void>());
        zSceneObjHashtableAdd(kScript, &script);
    }

    // Calls the script's update directly, so the clock sees exactly the dt given here.
    void Update(f32 dt) { zScriptUpdate(&script, &scene, dt); }

    // The recorder's parameter 0 values: the tests number their events.
    std::vector<f32> Seen(const Recorder& r) const
    {
        std::vector<f32> out;
        for (const Delivery& d : r.log)
        {
            out.push_back(d.param0);
        }
        return out;
    }
};
} // namespace

TEST_F(ScriptTest, InitResetsTheClockAndFindsTheLinksBehindTheEvents)
{
    Make({Ev(0, kRec, eEventRun), Ev(1, kRec, eEventRun)}, 1.5f, 0, {Link(eEventExpired, eEventRun, kRec)});
    EXPECT_EQ(script.state, k_ZSCRIPT_STOPPED);
    EXPECT_EQ(script.time, 0.0f);
    EXPECT_EQ(script.scaleFactor, 1.5f);
    EXPECT_EQ(script.current, zScriptEvents(asset.As<xScriptAsset>()));
    EXPECT_EQ(script.eventFunc, zScriptEventCB);
    // 20 bytes of head and two events of 36 bytes put the links at byte 92.
    EXPECT_EQ(reinterpret_cast<const u8*>(script.link), asset.As<u8>() + 20 + 2 * 36);
    // A stopped script does nothing.
    Update(5.0f);
    EXPECT_TRUE(rec.log.empty());
}

TEST_F(ScriptTest, RunSendsTimeZeroAtOnceAndLaterEventsInListOrder)
{
    Make({Ev(0, kRec, eEventIncrement, 1), Ev(1, kRec, eEventIncrement, 2, 1, kRec2), Ev(1, kRec2, eEventDecrement, 3)},
         1.0f, 0, {Link(eEventExpired, eEventEnable, kRec)});
    // Run on a clock at exactly 0 sends the time zero events during the call and then moves the
    // clock to k_ZSCRIPT_START_TIME. As that is no longer 0, a later Run does not send them again.
    zEntEvent(&script, eEventRun);
    ASSERT_EQ(rec.log.size(), 1u);
    // Sent by the script, parameters as given.
    EXPECT_EQ(rec.log[0], (Delivery{kScript, eEventIncrement, 1.0f, 0}));
    EXPECT_EQ(script.state, k_ZSCRIPT_RUNNING);
    EXPECT_EQ(script.time, k_ZSCRIPT_START_TIME);

    Update(0.5f);
    Update(0.5f); // window [0.5, 1): 1 is not in it yet
    EXPECT_EQ(rec.log.size(), 1u);
    Update(0.5f);                  // the window reaches 1
    // Passing the last event expires the script within the same update, so the link's event
    // arrives after the timeline's own.
    ASSERT_EQ(rec.log.size(), 3u); // the second event, then the expiry's link
    // The last member is the paramWidget given to Ev, passed through to the receiver.
    EXPECT_EQ(rec.log[1], (Delivery{kScript, eEventIncrement, 2.0f, kRec2}));
    EXPECT_EQ(rec.log[2].event, eEventEnable);
    ASSERT_EQ(rec2.log.size(), 1u);
    EXPECT_EQ(rec2.log[0], (Delivery{kScript, eEventDecrement, 3.0f, 0}));
    // The expiry reset the script and stopped it.
    EXPECT_EQ(script.state, k_ZSCRIPT_STOPPED);
    EXPECT_EQ(script.time, 0.0f);
}

TEST_F(ScriptTest, ScaleFactorSlowsTheClockButNotTheWindow)
{
    // The clock moves by dt / scale, but the window searched for events stays dt long. At scale 2,
    // frames of 1.0 start at 0, 0.5 and 1.0 and look at [0, 1), [0.5, 1.5) and [1, 2); only the
    // third holds 1.6.
    for (f32 scale : {1.0f, 2.0f})
    {
        // Make does not empty the log, and the first pass leaves an entry in it.
        rec.log.clear();
        Make({Ev(1.6f, kRec, eEventRun)}, scale);
        zEntEvent(&script, eEventRun);
        Update(1.0f);
        Update(1.0f);
        // Scale 1: window [1, 2) holds 1.6. Scale 2: the clock is at 1.0
        // only after two frames, so the window [0.5, 1.5) missed it.
        EXPECT_EQ(rec.log.size(), scale == 1.0f ? 1u : 0u) << scale;
        if (scale == 2.0f)
        {
            EXPECT_NEAR(script.time, 1.0f, 1e-6f);
            Update(1.0f);
            EXPECT_EQ(rec.log.size(), 1u);
        }
    }
    // The factor can be changed by event; parameters are needed.
    Make({Ev(5, kRec, eEventRun)});
    zEntEvent(&script, eEventSetScaleFactor, 4.0f, 0, 0, 0);
    EXPECT_EQ(script.scaleFactor, 4.0f);
    // This form carries no parameters, so there is no factor to read and the old 4 has to stay.
    zEntEvent(&script, eEventSetScaleFactor);
    EXPECT_EQ(script.scaleFactor, 4.0f);
}

TEST_F(ScriptTest, LoopingScriptRestartsAndSendsTimeZeroOnTheNextUpdate)
{
    Make({Ev(0, kRec, eEventRun, 0), Ev(3, kRec, eEventRun, 3)}, 1.0f, 1);
    zEntEvent(&script, eEventRun);
    EXPECT_EQ(Seen(rec), (std::vector<f32>{0}));
    for (int i = 0; i < 3; i++)
    {
        Update(1.0f);
    }
    // Three updates covered [0, 3). The upper end of a window is open, so the event at 3 is still
    // waiting.
    EXPECT_EQ(Seen(rec), (std::vector<f32>{0}));
    Update(1.0f); // window [3, 4): the last event, then the expiry
    EXPECT_EQ(Seen(rec), (std::vector<f32>{0, 3}));
    EXPECT_EQ(script.state, k_ZSCRIPT_RUNNING);
    // Exactly 0, not k_ZSCRIPT_START_TIME: a loop restarts without the immediate sending that Run
    // does, which leaves the time zero event inside the next window.
    EXPECT_EQ(script.time, 0.0f);
    Update(0.25f); // window [0, 0.25)
    EXPECT_EQ(Seen(rec), (std::vector<f32>{0, 3, 0}));
}

TEST_F(ScriptTest, StoppingItselfHoldsTheRestUntilItRunsAgain)
{
    // The first event is aimed at the script itself; the other two lie in the same two-second
    // window behind it.
    Make({Ev(1, kScript, eEventStop), Ev(1, kRec, eEventRun, 7), Ev(1.5f, kRec, eEventRun, 8)});
    zEntEvent(&script, eEventRun);
    // The walk ends once the script has sent itself an event, so 7 and 8 are held back although
    // they are due.
    Update(2.0f);
    EXPECT_TRUE(rec.log.empty());
    EXPECT_EQ(script.state, k_ZSCRIPT_STOPPED);
    // The clock did not advance in the frame of the self event.
    EXPECT_EQ(script.time, k_ZSCRIPT_START_TIME);
    Update(2.0f);
    EXPECT_TRUE(rec.log.empty());

    zEntEvent(&script, eEventRun); // not at 0: nothing at once
    EXPECT_TRUE(rec.log.empty());
    // The clock starts from the same place, yet the stop event is not sent a second time: the
    // script remembers that it was passed and goes on with the one behind it. Otherwise it would
    // stop itself again and 7 and 8 would never arrive.
    Update(2.0f);
    EXPECT_EQ(Seen(rec), (std::vector<f32>{7, 8}));
}

TEST_F(ScriptTest, DisabledAndNoopEventsAreNeverSentButCountAsPassed)
{
    // In order: a disabled event, a no-op, one for an id that nothing is registered under, and an
    // ordinary one.
    Make({Ev(0, kRec, eEventRun, 1, 0), Ev(0.5f, kRec, eEventScriptNoop, 2), Ev(0.7f, 0xDEAD, eEventRun, 3),
          Ev(1, kRec, eEventRun, 4)},
         1.0f, 0, {Link(eEventExpired, eEventEnable, kRec2)});
    zEntEvent(&script, eEventRun);
    std::string out = Printed([&] { Update(2.0f); });
    EXPECT_EQ(Seen(rec), (std::vector<f32>{4}));
    // Expiry depends on every event being passed, not delivered: three of the four reached nobody
    // and the link still fires.
    EXPECT_EQ(rec2.Events(), (std::vector<u32>{eEventEnable}));
    // A missing target is skipped silently.
    EXPECT_EQ(out, "");
}

TEST_F(ScriptTest, TimerSetPassesOverEarlierEvents)
{
    Make({Ev(2, kRec, eEventRun, 2), Ev(4, kRec, eEventRun, 4), Ev(6, kRec, eEventRun, 6)});
    zEntEvent(&script, eEventRun);
    Update(2.5f); // sends the event at 2
    // Sets the clock and also puts current back to the first event. The next update has to walk
    // from there and drop what lies before its window.
    zEntEvent(&script, eEventTimerSet, 5.0f, 0, 0, 0);
    EXPECT_EQ(script.time, 5.0f);
    EXPECT_EQ(script.current, zScriptEvents(asset.As<xScriptAsset>()));
    // The window is [5, 7): 2 and 4 are passed over, 6 is sent. The event at 4 is lost although it
    // had never gone out.
    Update(2.0f);
    EXPECT_EQ(Seen(rec), (std::vector<f32>{2, 6}));
}

TEST_F(ScriptTest, StateEvents)
{
    // Far enough away that no row or update below reaches it.
    Make({Ev(10, kRec, eEventRun)});
    struct Case
    {
        u8 before;
        u32 event;
        u8 after;
    };
    // Pause acts only on a running script and unpause only on a paused one, so a stopped script is
    // started by neither.
    const Case cases[] = {
        {k_ZSCRIPT_RUNNING, eEventStop, k_ZSCRIPT_STOPPED},
        {k_ZSCRIPT_PAUSED, eEventStop, k_ZSCRIPT_STOPPED},
        {k_ZSCRIPT_RUNNING, eEventPause, k_ZSCRIPT_PAUSED},
        {k_ZSCRIPT_STOPPED, eEventPause, k_ZSCRIPT_STOPPED},
        {k_ZSCRIPT_PAUSED, eEventUnpause, k_ZSCRIPT_RUNNING},
        {k_ZSCRIPT_STOPPED, eEventUnpause, k_ZSCRIPT_STOPPED},
        {k_ZSCRIPT_RUNNING, eEventUnpause, k_ZSCRIPT_RUNNING},
        {k_ZSCRIPT_RUNNING, eEventScriptReset, k_ZSCRIPT_STOPPED},
        {k_ZSCRIPT_RUNNING, eEventReset, k_ZSCRIPT_STOPPED},
    };
    for (const Case& c : cases)
    {
        // State and clock are written directly, so each row stands alone and does not depend on
        // the one before it.
        script.state = c.before;
        script.time = 3.0f;
        zEntEvent(&script, c.event);
        EXPECT_EQ(script.state, c.after) << c.event;
    }
    // A paused script's clock stands.
    script.state = k_ZSCRIPT_PAUSED;
    script.time = 3.0f;
    Update(1.0f);
    EXPECT_EQ(script.time, 3.0f);

    // Expiry re-enables the script even when it was disabled.
    zEntEvent(&script, eEventDisable);
    // The script is disabled at this point, so the long call with FE_YES is used. Expiry sets the
    // enabled bit again, and as this script does not loop it ends stopped.
    zEntEvent(nullptr, 0, &script, eEventExpired, nullptr, nullptr, 0, FE_YES);
    EXPECT_TRUE(xBaseIsEnabled(&script));
    EXPECT_EQ(script.state, k_ZSCRIPT_STOPPED);
}

TEST_F(ScriptTest, CurrentPlayerTargetAndTimelineChecks)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // The current player stands for the object in the player slot.
    Make({Ev(0, k_XBASE_ID_THIS_PLAYER, eEventRun, 1), Ev(1, k_XBASE_ID_THIS_PLAYER, eEventRun, 2),
          Ev(0.5f, kRec, eEventRun, 3)});
    // The id is looked up when the event is sent, so the slot needs to be filled only while Run
    // sends the time zero event.
    gThisPlayer = kRec2;
    zEntEvent(&script, eEventRun);
    gThisPlayer = 0;
    EXPECT_EQ(Seen(rec2), (std::vector<f32>{1}));
    // The window [0, 2) takes in both remaining events: the one for the player at 1, which is
    // reported for not being at time zero, and the one at 0.5, which comes after it in the list.
    // Event numbers in the message count from 0.
    const std::string out = Printed([&] { Update(2.0f); });
    EXPECT_NE(out.find("Trying to use 'THIS_PLYR' at non time zero"), std::string::npos) << out;
    EXPECT_NE(out.find("The script ID:0x5c is not in order! Event number 2 is at time 0.500000 where the time for "
                       "the event before it is 1.000000 "),
              std::string::npos)
        << out;

    Make({Ev(-1, kRec, eEventRun)});
    // The bad first time is already reported while Run is handled; no update is needed.
    const std::string first = Printed([&] { zEntEvent(&script, eEventRun); });
    EXPECT_NE(first.find("The script ID:0x5c is not in order! The first event has a bad time: -1.000000 "),
              std::string::npos)
        << first;
}

TEST_F(ScriptTest, ZeroScaleFactorIsReportedAndTheClockStands)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Make({Ev(5, kRec, eEventRun)}, 0.0f);
    zEntEvent(&script, eEventRun);
    // The failed check prints its expression and the program goes on, so the clock can be read
    // afterwards.
    const std::string out = Printed([&] { Update(1.0f); });
    EXPECT_NE(out.find("t->scaleFactor"), std::string::npos) << out;
    EXPECT_EQ(script.time, k_ZSCRIPT_START_TIME);
}

TEST_F(ScriptTest, SaveKeepsOnlyTheBaseState)
{
    Make({Ev(5, kRec, eEventRun)});
    zEntEvent(&script, eEventRun);
    Update(1.0f);
    // Disabled for the save and enabled again before the load, so the final state shows which of
    // the two won.
    zEntEvent(&script, eEventDisable);
    xSerial s;
    zScriptSave(&script, &s);
    EXPECT_EQ(s.wbit, 1);
    zEntEvent(&script, eEventEnable);
    zScriptLoad(&script, &s);
    EXPECT_FALSE(xBaseIsEnabled(&script));
    // The load leaves the run state as it was; it does not stop or reset a running script.
    EXPECT_EQ(script.state, k_ZSCRIPT_RUNNING);
}

TEST_F(ScriptTest, AccelScriptsSpeedsUpWhileTheButtonIsHeld)
{
    Make({Ev(0.5f, kRec, eEventRun, 1)});
    zEntEvent(&script, eEventRun);
    // Pad state, port buttons and settings are shared with other tests, so the old values are kept
    // here and put back at the end.
    const _tagTRCState before = xTRCPadGetStateIdx(0);
    xTRCPadSetState(0, TRC_PadActive);
    // An impossible port, so the range check below notices if none was written.
    s32 port = -1;
    ASSERT_TRUE(xTRCPadGetPadPort(port, TRC_PadActive));
    ASSERT_GE(port, 0);
    ASSERT_LT(port, k_XPAD_MAX);
    const u32 held = mPad[port].on;
    mPad[port].on = 0x100;

    // Held, but the setting is off: normal speed.
    globals.settings.AccelScripts = 0;
    // At normal speed the window ends near 0.01, well before the event at 0.5.
    Update(0.01f);
    EXPECT_TRUE(rec.log.empty());
    // Setting on: a hundred times faster.
    globals.settings.AccelScripts = 1;
    // A hundred times 0.01 is a whole second, which takes in the event at 0.5.
    Update(0.01f);
    EXPECT_EQ(Seen(rec), (std::vector<f32>{1}));

    globals.settings.AccelScripts = 0;
    mPad[port].on = held;
    xTRCPadSetState(0, before);
}

// Every event of the script's table in turn, on a looping script with
// events at 0 and 2 seconds: state, clock, scale and what the timeline has
// sent after each.
TEST_F(ScriptTest, EventTable)
{
    Make({Ev(0, kRec, eEventOn, 1), Ev(2, kRec, eEventOn, 2)}, 1.0f, 1);
    struct Row
    {
        u32 event;
        f32 param;
        u8 state;
        f32 time;
        f32 scale;
        // Everything received since the test began, not since the previous row.
        std::vector<f32> sent;
    };
    const f32 t0 = k_ZSCRIPT_START_TIME;
    // The rows form one sequence: each starts from what the one before it left, so inserting or
    // moving a row changes what the later ones must expect. The three resets and the expiry also
    // bring the scale back to the asset's 1.
    const Row rows[] = {
        {eEventRun, 0, k_ZSCRIPT_RUNNING, t0, 1, {1}},
        {eEventPause, 0, k_ZSCRIPT_PAUSED, t0, 1, {1}},
        {eEventUnpause, 0, k_ZSCRIPT_RUNNING, t0, 1, {1}},
        {eEventSetScaleFactor, 2, k_ZSCRIPT_RUNNING, t0, 2, {1}},
        {eEventTimerSet, 1.5f, k_ZSCRIPT_RUNNING, 1.5f, 2, {1}},
        {eEventStop, 0, k_ZSCRIPT_STOPPED, 1.5f, 2, {1}},
        {eEventRun, 0, k_ZSCRIPT_RUNNING, 1.5f, 2, {1}},  // the clock is not at 0: nothing at once
        {eEventExpired, 0, k_ZSCRIPT_RUNNING, 0, 1, {1}}, // looping: reset and running
        {eEventScriptReset, 0, k_ZSCRIPT_STOPPED, 0, 1, {1}},
        {eEventRun, 0, k_ZSCRIPT_RUNNING, t0, 1, {1, 1}},
        {eEventReset, 0, k_ZSCRIPT_STOPPED, 0, 1, {1, 1}},
        {eEventRun, 0, k_ZSCRIPT_RUNNING, t0, 1, {1, 1, 1}},
        {eEventDebugReset, 0, k_ZSCRIPT_STOPPED, 0, 1, {1, 1, 1}},
        {eEventOn, 0, k_ZSCRIPT_STOPPED, 0, 1, {1, 1, 1}}, // not the script's: ignored
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.event);
        // Parameters go along with every event, including those that take none.
        const f32 params[4] = {r.param, 0, 0, 0};
        zEntEvent(&script, r.event, params);
        EXPECT_EQ(script.state, r.state);
        EXPECT_FLOAT_EQ(script.time, r.time);
        EXPECT_FLOAT_EQ(script.scaleFactor, r.scale);
        EXPECT_EQ(Seen(rec), r.sent);
    }
    // After the timer set to 1.5 the next update sends only the event at 2.
    zEntEvent(&script, eEventRun);
    const f32 at[4] = {1.5f, 0, 0, 0};
    zEntEvent(&script, eEventTimerSet, at);
    // Run found the clock at 0 and sent the first event once more; that entry is dropped here.
    rec.log.clear();
    // The window [1.5, 2.5) holds 2, while the event at 0 lies before it and is passed over.
    Update(1.0f);
    EXPECT_EQ(Seen(rec), std::vector<f32>{2});
}
