// Talk boxes over the test fonts: a conversation's pages, its waits on
// time, buttons and stop-waits, yes/no answers, skipping, the signal and
// wait tags, resets and bad assets. Events the talk box sends itself reach
// a recorder through its links.

#include "TalkBoxFixture.h"

namespace
{
using namespace talktest;

// The start is reported from within start_talk, but the end has to wait for an update, even when
// there is nothing to say.
TEST_F(TalkBoxTest, AnEmptyTextStartsAndStopsAtTheNextUpdate)
{
    ztalkbox& t = Make();
    Listener l;
    t.start_talk("", &l, nullptr);
    EXPECT_EQ(gEvents, (std::vector<u32>{eEventTalkBox_OnStart}));
    EXPECT_EQ(ztalkbox::get_active(), &t);
    Update();
    EXPECT_FALSE(Running());
    EXPECT_EQ(ztalkbox::get_active(), nullptr);
    EXPECT_EQ(gEvents, (std::vector<u32>{eEventTalkBox_OnStart, eEventTalkBox_OnStop}));
    EXPECT_EQ(l.calls, (std::vector<std::string>{"start", "stop"}));
}

TEST_F(TalkBoxTest, PagesSignalsAndAYesAnswerComeInTextOrder)
{
    ztalkbox& t = Make();
    // A page break replaces what is shown, while a wait inside a page lets the text grow: first
    // "one", then "two", then "twothree".
    t.start_talk("one{pb}two{signal:1}{wait;prompt=yesno}three", nullptr, nullptr);
    Update();
    EXPECT_EQ(Shown(), "one");
    EXPECT_EQ(shared.wait.type.time, 1); // the asset's automatic wait
    // One second uses up the automatic wait that the page break took from the asset.
    Update(1.0f);
    EXPECT_EQ(Shown(), "two");
    EXPECT_TRUE(shared.wait.type.prompt);
    // The prompt has no time limit, so updates without a button must leave the page as it is.
    for (int i = 0; i < 5; i++)
    {
        Update();
    }
    EXPECT_EQ(Shown(), "two");
    Press(0x10000);
    EXPECT_EQ(Shown(), "twothree");
    // The talk box uses up the press, so code that reads the pad later in the frame does not act
    // on it as well.
    EXPECT_EQ(mPad[0].pressed, 0u);
    // The end of the text has the automatic wait too, so the talk stops only after another second.
    Update(1.0f);
    EXPECT_FALSE(Running());
    EXPECT_EQ(gEvents, (std::vector<u32>{eEventTalkBox_OnStart, eEventTalkBox_OnSignal1, eEventTalkBox_OnYes,
                                         eEventTalkBox_OnStop}));
}

TEST_F(TalkBoxTest, YAndATimeOutBothAnswerNo)
{
    struct Case
    {
        const char* text;
        u32 button;
    } cases[] = {{"q{wait;prompt=yesno}", 0x40000}, {"q{wait=0.5;prompt=yesno}", 0}};
    for (const Case& c : cases)
    {
        // The recorder is shared by both rows, and the second must not see the first one's events.
        gEvents.clear();
        ztalkbox& t = Make();
        t.start_talk(c.text, nullptr, nullptr);
        Update();
        // A button of 0 means that nothing is pressed and the half-second limit has to give the
        // answer.
        if (c.button)
        {
            Press(c.button);
        }
        // The bound of 60 steps, 15 seconds in all, covers the time limit and the wait after the
        // text. A talk that never ends fails the check below instead of hanging the test.
        for (int i = 0; i < 60 && Running(); i++)
        {
            Update(0.25f);
        }
        EXPECT_FALSE(Running()) << c.text;
        EXPECT_EQ(gEvents, (std::vector<u32>{eEventTalkBox_OnStart, eEventTalkBox_OnNo, eEventTalkBox_OnStop}))
            << c.text;
    }
}

TEST_F(TalkBoxTest, APageTooSmallStillShowsOneJot)
{
    // No line fits a height of zero. If a page could hold nothing, the talk would never move on,
    // so at least one jot is taken each time.
    dialogAsset.bounds.h = 0.0f;
    ztalkbox& t = Make();
    talkAsset.a.auto_wait.type.time = 0; // pages end on the button
    talkAsset.a.auto_wait.type.prompt = 1;
    t.start_talk("one{pause}two", nullptr, nullptr);
    std::vector<std::string> pages;
    for (int i = 0; i < 10 && Running(); i++)
    {
        // The first pass only brings up the first page, as there is no prompt to answer yet.
        if (i == 0)
        {
            Update();
        }
        else
        {
            Press(0x10000);
        }
        // The press on the last page ends the talk, after which there is no page to read.
        if (Running())
        {
            EXPECT_EQ(shared.end_jot - shared.begin_jot, 1);
            pages.push_back(Shown());
        }
    }
    // The pause tag is a jot of its own without text, which makes the middle page empty.
    EXPECT_EQ(pages, (std::vector<std::string>{"one", "", "two"}));
    EXPECT_FALSE(Running());
}

TEST_F(TalkBoxTest, SkippingWithBFinishesInOneFrameFiringOnlyNeededSignals)
{
    ztalkbox& t = Make(1);
    // Skipping drops signal 2, which has no need mark, and signal 0, whose need is off. Signal 3
    // is needed and still fires.
    t.start_talk("a{wait;prompt}{signal:2}b{signal:3;need}{signal:0;need=off}{wait;prompt}c", nullptr, nullptr);
    Update();
    EXPECT_EQ(Shown(), "a");
    // This single press must also carry the talk past the second prompt, which would otherwise
    // hold it.
    Press(0x80000);
    EXPECT_FALSE(Running());
    EXPECT_EQ(gEvents, (std::vector<u32>{eEventTalkBox_OnStart, eEventTalkBox_OnSignal3, eEventTalkBox_OnStop}));
}

// The listener gets the signals as one number with a bit for each: signal 3 gives 8, and 25 adds
// neither a bit nor an event. An empty list sets the low 31 bits, 2147483647, and a tag without a
// list sets none.
TEST_F(TalkBoxTest, SignalTagsFireTheirEventsAndTellTheListener)
{
    struct Case
    {
        const char* text;
        std::vector<u32> events;
        const char* call;
    } cases[] = {
        {"{signal:3,25}", {eEventTalkBox_OnSignal3}, "signal 8"},
        {"{signal:}",
         {eEventTalkBox_OnSignal0, eEventTalkBox_OnSignal1, eEventTalkBox_OnSignal2, eEventTalkBox_OnSignal3,
          eEventTalkBox_OnSignal9, eEventTalkBox_OnSignal19},
         "signal 2147483647"},
        {"{signal}", {}, "signal 0"},
    };
    Listener l;
    for (const Case& c : cases)
    {
        ztalkbox& t = Make();
        l.calls.clear();
        t.start_talk(c.text, &l, nullptr);
        // Cleared after the start so that the start event does not count among the signals.
        gEvents.clear();
        Update();
        std::vector<u32> signals;
        for (u32 e : gEvents)
        {
            if (e != eEventTalkBox_OnStop)
            {
                signals.push_back(e);
            }
        }
        EXPECT_EQ(signals, c.events) << c.text;
        ASSERT_GE(l.calls.size(), 2u) << c.text;
        // Entry 0 is the "start" call, so the signal is looked for at entry 1.
        EXPECT_EQ(l.calls[1], c.call) << c.text;
    }
}

TEST_F(TalkBoxTest, EventWaitsEndOnTheirStopWaitsAndAnEarlyOneIsRemembered)
{
    // Event parameters are floats, so the number in the tag is compared with a value sent as 5.0
    // or 6.0.
    const f32 five[4] = {5.0f, 0.0f, 0.0f, 0.0f};
    const f32 six[4] = {6.0f, 0.0f, 0.0f, 0.0f};
    ztalkbox& t = Make();
    // {wait;event=5} waits for 5 only.
    t.start_talk("a{wait;event=5}b", nullptr, nullptr);
    // This update brings the talk to its wait. A stop-wait sent before it would test the
    // remembered case further down instead.
    Update();
    zEntEvent(&t, eEventTalkBox_StopWait, six);
    Update();
    EXPECT_EQ(Shown(), "a");
    zEntEvent(&t, eEventTalkBox_StopWait, five);
    Update();
    EXPECT_EQ(Shown(), "ab");
    // {wait;event=0,5} takes any.
    t.start_talk("a{wait;event=0,5}b", nullptr, nullptr);
    Update();
    zEntEvent(&t, eEventTalkBox_StopWait, six);
    Update();
    EXPECT_EQ(Shown(), "ab");
    // A stop-wait before the wait begins ends it at once; a new start forgets it.
    t.start_talk("a{wait;event=5}b", nullptr, nullptr);
    zEntEvent(&t, eEventTalkBox_StopWait, five);
    Update();
    Update();
    EXPECT_EQ(Shown(), "ab");
    // This is the same event and the same two updates as above, but sent ahead of start_talk. Only
    // that order makes the difference between "ab" and "a".
    zEntEvent(&t, eEventTalkBox_StopWait, five);
    t.start_talk("a{wait;event=5}b", nullptr, nullptr);
    Update();
    Update();
    EXPECT_EQ(Shown(), "a");
}

TEST_F(TalkBoxTest, WaitsOnTimeSoundAndHiddenButtons)
{
    ztalkbox& t = Make();
    // A bare {wait} after {auto_wait;wait=3} waits three seconds.
    t.start_talk("{auto_wait;wait=3}a{wait}b", nullptr, nullptr);
    Update(0.0f);
    EXPECT_EQ(Shown(), "a");
    // 2.9 seconds is just short of the three, and the next 0.2 takes the total to 3.1.
    Update(2.9f);
    EXPECT_EQ(Shown(), "a");
    Update(0.2f);
    EXPECT_EQ(Shown(), "ab");
    // A sound wait with no queued sound never ends by itself.
    t.start_talk("a{wait;sound}b", nullptr, nullptr);
    for (int i = 0; i < 10; i++)
    {
        Update(1.0f);
    }
    EXPECT_EQ(Shown(), "a");
    // Hidden: the button does nothing, the time still runs out.
    t.start_talk("a{wait=1;prompt}b", nullptr, nullptr);
    Update(0.0f);
    zEntEvent(&t, eEventInvisible);
    Press(0x10000);
    EXPECT_EQ(Shown(), "a");
    // 0.99 alone is under the one second of the wait. The rest comes from the update within Press,
    // so time has to keep counting while the box is hidden.
    Update(0.99f);
    EXPECT_EQ(Shown(), "ab");
}

TEST_F(TalkBoxTest, StartWithParameterZeroRestartsAndEndConversationAllStops)
{
    ztalkbox& t = Make();
    dialog.set_text("a{wait;prompt}b");
    const f32 zero[4] = {};
    // With a parameter of zero the event names no text, and the talk uses what the dialog box
    // already holds.
    zEntEvent(&t, eEventStartConversation, zero);
    Update();
    EXPECT_EQ(Shown(), "a");
    Press(0x10000);
    EXPECT_EQ(Shown(), "ab");
    zEntEvent(&t, eEventStartConversation, zero);
    Update();
    // Back to "a", so the second start begins the text again and does not carry on from "ab".
    EXPECT_EQ(Shown(), "a");
    gEvents.clear();
    ztalkbox::end_conversation_all();
    EXPECT_FALSE(Running());
    EXPECT_EQ(gEvents, (std::vector<u32>{eEventTalkBox_OnStop}));
}

TEST_F(TalkBoxTest, ResettingTheTalkingBoxEndsItsConversationFirst)
{
    ztalkbox& t = Make();
    Listener l;
    t.start_talk("a{wait;prompt}b", &l, nullptr);
    Update();
    gEvents.clear();
    zEntEvent(&t, eEventReset);
    EXPECT_FALSE(Running());
    EXPECT_EQ(ztalkbox::get_active(), nullptr);
    // The listener is called at once, while the event for the links has to wait for the next
    // update.
    EXPECT_EQ(l.calls.back(), "stop");
    // The stop event was held back while the reset was handled.
    EXPECT_TRUE(gEvents.empty());
    Update();
    EXPECT_EQ(gEvents, (std::vector<u32>{eEventTalkBox_OnStop}));
    // Drawing must cope with there being no active talk box.
    ztalkbox::render_all();
}

TEST_F(TalkBoxTest, TagsOutsideTheActiveDialogBoxDoNothing)
{
    Make();
    ztextbox::asset_type other = dialogAsset;
    other.head.base.id = 0x7002;
    ztextbox box;
    ztextbox::load(&box, &other.head, sizeof(other));
    box.set_text("x{signal:1}{wait=5}y");
    Listener l;
    // A conversation has to be running, or the tags would be ignored for that reason and not
    // because of the box.
    talk.start_talk("", &l, nullptr);
    gEvents.clear();
    shared.lt.refresh(box.tb, true);
    bool all = true;
    for (u32 i = 0; i < shared.lt._jots_size; i++)
    {
        // The call stands to the left of the && so that each jot is triggered even after one has
        // returned false.
        all = trigger_jot(shared.lt.get_jot(i)) && all;
    }
    EXPECT_TRUE(all);
    EXPECT_TRUE(gEvents.empty());
}

TEST_F(TalkBoxTest, ATeleportToANonLocationMovesNobody)
{
    ztalkbox& t = Make();
    // Output is captured around start_talk alone, so the report must come before the first update.
    const std::string printed = CapturePrinted([&] { t.start_talk("{teleport:LOC}a", nullptr, nullptr); });
#ifdef X_DEBUG
    EXPECT_NE(printed.find("Teleport asset is not a valid type: LOC"), std::string::npos);
#endif
    Update();
    EXPECT_EQ(Shown(), "a");
}

TEST_F(TalkBoxTest, BadAssetsAreRefused)
{
    // The dialog box is loaded and registered properly, which leaves the link count as the only
    // fault in the first asset.
    ztextbox::load(&dialog, &dialogAsset.head, sizeof(dialogAsset));
    zSceneObjHashtableAdd(DIALOG, &dialog);
    ztalkbox::asset_type a{};
    a.head.base.id = TALK;
    // Two links are promised, but the size passed to load covers the asset alone.
    a.head.base.linkCount = 2;
    a.head.type = xStrHash("game_object:talk_box");
    a.head.version = 11;
    a.dialog_box = DIALOG;
    ztalkbox b;
    std::string printed = CapturePrinted([&] { ztalkbox::load(&b, &a.head, sizeof(a)); });
    EXPECT_EQ(b.dialog_box, nullptr);
    EXPECT_EQ(b.linkCount, 0);
    // Starting a refused box must be harmless, since level events can still reach it.
    b.start_talk("a", nullptr, nullptr);
    Update();
    EXPECT_FALSE(ztalkbox::get_active() == &b && Running() && shared.end_jot > 0);
    ztalkbox::reset_all();
    a.head.base.linkCount = 0;
    // The second asset has the right size but names an object that exists and is not a text box.
    a.dialog_box = RECORDER;
    printed = CapturePrinted([&] { ztalkbox::load(&b, &a.head, sizeof(a)); });
#ifdef X_DEBUG
    EXPECT_NE(printed.find("dialog_box widget is not a text_box"), std::string::npos);
#endif
    EXPECT_EQ(b.dialog_box, nullptr);
}
} // namespace

namespace
{
using namespace talktest;

TEST_F(TalkBoxTest, HeldBackEventsPastThirtyTwoAreDropped)
{
    ztalkbox& t = Make();
    std::string text;
    // All forty signals fall in one update, where events are held back until it is done. There is
    // room for 32, so 8 are lost.
    for (int i = 0; i < 40; i++)
    {
        text += "{signal:0}";
    }
    t.start_talk(text.c_str(), nullptr, nullptr);
    gEvents.clear();
    const std::string printed = CapturePrinted([&] { Update(); });
#ifdef X_DEBUG
    EXPECT_NE(printed.find("!full()"), std::string::npos);
#endif
    size_t signals = 0;
    // Only the signals are counted, as a stop event may be in the list too.
    for (u32 e : gEvents)
    {
        signals += e == eEventTalkBox_OnSignal0;
    }
    EXPECT_EQ(signals, 32u);
}
} // namespace
