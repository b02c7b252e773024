// Talk sounds: {sound:GROUP;...} tags play their group through the talk
// box's queue at the conversation's volume times the tag's, and the ini's
// "talk_box.volume" sets the conversation's.

#include "TalkSoundFixture.h"
#include "zNPC.h"
#include "zScene.h"

using namespace talktest;

// Each row runs a whole conversation of its own, and the expected volume is the product of the two
// settings: 0.5 from the ini times 0.8 from the tag gives 0.4. Where a tag lists two values, the
// expectation follows the second, which is also the larger here.
TEST_F(TalkSoundTest, ASoundTagPlaysItsGroupAtTheTalkVolumeTimesTheTagVolume)
{
    Group("voice");
    ztalkbox& t = Make();
    struct Case
    {
        const char* ini;
        const char* tag;
        f32 volume;
    } cases[] = {
        {"", "{sound:voice}", 1.0f},
        {"", "{sound:voice;volume=0.2}", 0.2f},
        {"", "{sound:voice;volume=0.2,0.8}", 0.8f},
        {"talk_box.volume=0.5\n", "{sound:voice;volume=0.2,0.8}", 0.4f},
        {"talk_box.volume=0.5\n", "{sound:voice;volume=0.8}", 0.4f},
        // Volumes outside 0..1 are held to it.
        {"", "{sound:voice;volume=3}", 1.0f},
        {"", "{sound:voice;volume=-1,0.3}", 0.3f},
        {"talk_box.volume=0.5\n", "{sound:voice;volume=7,7}", 0.5f},
    };
    for (const Case& c : cases)
    {
        // Even the empty ini has to be loaded, because it puts the talk volume back to one.
        // Otherwise the 0.5 of an earlier row would carry over into the next.
        Settings(c.ini);
        // The talk box reads the text as it goes: it outlives the talk.
        const std::string text = std::string(c.tag) + "a{wait;prompt}b";
        // The prompt wait in the text holds the conversation open. Ending a talk stops its sounds,
        // so without the wait there might be nothing queued to look at.
        t.start_talk(text.c_str(), nullptr, nullptr);
        Update(0.0f);
        const std::vector<xSndHandle> q = Queued();
        ASSERT_EQ(1u, q.size()) << c.tag;
        xSndHandle h = q[0];
        EXPECT_TRUE(xSndMgrIsPlaying(h)) << c.tag;
        EXPECT_NEAR(c.volume, xSndMgrGetVolume(h), 1e-5f) << c.ini << c.tag;
        EXPECT_EQ(Shown(), "a");
        // Ended inside the loop so that the next row starts from an empty queue and its count of
        // one stays exact.
        ztalkbox::end_conversation_all();
        EXPECT_EQ(0, ActiveVoices()) << "ending the talk stops its sounds";
    }
}

// The queue goes from one, two to just two after the remove, then briefly to two, one, and the
// plain tag leaves a single new sound of group two.
TEST_F(TalkSoundTest, AddQueuesRemoveStopsTheOldestAndAPlainTagStopsAllFirst)
{
    Group("one");
    Group("two");
    ztalkbox& t = Make();
    t.start_talk("{sound:one}{sound:two;action=add}a{wait;prompt}{sound:two;action=remove}b{wait;prompt}"
                 "{sound:one;action=add}{sound:two}c{wait;prompt}d",
                 nullptr, nullptr);
    Update(0.0f);
    std::vector<xSndHandle> q = Queued();
    ASSERT_EQ(2u, q.size());
    // The handles are copied out now because later tags take them off the queue, and their state
    // must still be asked for afterwards.
    xSndHandle first = q[0], second = q[1];
    EXPECT_TRUE(xSndMgrIsPlaying(first));
    EXPECT_TRUE(xSndMgrIsPlaying(second));

    // remove pops the oldest and plays nothing, even naming a group.
    Press(0x10000);
    EXPECT_EQ(Shown(), "ab");
    EXPECT_FALSE(xSndMgrIsPlaying(first));
    EXPECT_TRUE(xSndMgrIsPlaying(second));
    // Comparing handles, not just the size, shows that the remaining sound is the one already
    // playing and not a new start of group two.
    EXPECT_EQ(Queued(), (std::vector<xSndHandle>{second}));
    EXPECT_EQ(1, ActiveVoices());

    // A plain tag stops every queued sound, the one just added too.
    Press(0x10000);
    EXPECT_EQ(Shown(), "abc");
    q = Queued();
    ASSERT_EQ(1u, q.size());
    EXPECT_FALSE(xSndMgrIsPlaying(second));
    EXPECT_TRUE(xSndMgrIsPlaying(q[0]));
    // The sound added just before the plain tag came and went within one update, so its handle was
    // never seen. Only the voice count can show that it was stopped.
    EXPECT_EQ(1, ActiveVoices());

    // A remove with nothing queued does nothing.
    t.start_talk("{sound:one;action=remove}{sound:one;action=remove}a", nullptr, nullptr);
    Update(0.0f);
    // The talk before this one was still at its third prompt with a sound playing, so these checks
    // also need the new start to have cleared that sound.
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(0, ActiveVoices());
}

// The queue is a ring of five slots in which head equal to tail means empty, so it holds four at
// most. With head 0 and tail 4, a fifth sound moves the tail to 0, and the head must first go on
// to 1.
TEST_F(TalkSoundTest, AFifthQueuedSoundStopsTheOldest)
{
    Group("voice");
    ztalkbox& t = Make();
    t.start_talk("{sound:voice}{sound:voice;action=add}{sound:voice;action=add}{sound:voice;action=add}a"
                 "{wait;prompt}{sound:voice;action=add}b{wait;prompt}",
                 nullptr, nullptr);
    Update(0.0f);
    std::vector<xSndHandle> four = Queued();
    ASSERT_EQ(4u, four.size());
    Press(0x10000);
    std::vector<xSndHandle> q = Queued();
    ASSERT_EQ(4u, q.size());
    EXPECT_FALSE(xSndMgrIsPlaying(four[0]));
    // The three survivors move up one place in the same order, and the new sound sits last.
    EXPECT_EQ(std::vector<xSndHandle>(four.begin() + 1, four.end()), std::vector<xSndHandle>(q.begin(), q.begin() + 3));
    EXPECT_EQ(4, ActiveVoices());
}

TEST_F(TalkSoundTest, AnUnknownGroupPlaysNothing)
{
    Group("voice");
    ztalkbox& t = Make();
    // Added beside a playing sound, it leaves that one going.
    t.start_talk("{sound:voice}{sound:nosuch;action=add}{sound;action=add}a{wait;prompt}{sound:nosuch}b", nullptr,
                 nullptr);
    Update(0.0f);
    std::vector<xSndHandle> q = Queued();
    ASSERT_EQ(1u, q.size());
    EXPECT_TRUE(xSndMgrIsPlaying(q[0]));
    EXPECT_EQ(1, ActiveVoices());
    // A plain one still stops what was queued, and plays nothing.
    Press(0x10000);
    EXPECT_EQ(Shown(), "ab");
    // The stop does not depend on the tag's group being found.
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(0, ActiveVoices());
}

TEST_F(TalkSoundTest, ASoundTagOutsideTheActiveDialogBoxPlaysNothing)
{
    Group("voice");
    Make();
    ztextbox::asset_type other = dialogAsset;
    other.head.base.id = 0x7002;
    ztextbox box;
    ztextbox::load(&box, &other.head, sizeof(other));
    box.set_text("x{sound:voice}y");
    // An empty talk makes a conversation active, so that the box being the wrong one is the only
    // reason left for the tag to do nothing.
    talk.start_talk("", nullptr, nullptr);
    shared.lt.refresh(box.tb, true);
    for (u32 i = 0; i < shared.lt._jots_size; i++)
    {
        // The tag's jot must return true like the plain text ones, even though it is ignored.
        EXPECT_TRUE(trigger_jot(shared.lt.get_jot(i)));
    }
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(0, ActiveVoices());
    // With no conversation running the tag does nothing either.
    ztalkbox::end_conversation_all();
    // Now the text is in the right box, and only the missing conversation keeps the tag quiet.
    dialog.set_text("x{sound:voice}y");
    shared.lt.refresh(dialog.tb, true);
    for (u32 i = 0; i < shared.lt._jots_size; i++)
    {
        EXPECT_TRUE(trigger_jot(shared.lt.get_jot(i)));
    }
    EXPECT_EQ(0, ActiveVoices());
}

TEST_F(TalkSoundTest, TheIniSetsTheTalkVolumeAndAnOutOfRangeValueKeepsOne)
{
    struct Case
    {
        const char* ini;
        f32 volume;
    } cases[] = {
        {"talk_box.volume=0.5\n", 0.5f},
        {"talk_box.volume = 2.5\n", 2.5f}, // up to ten is allowed
        {"talk_box.volume=10\n", 10.0f},
        {"talk_box.volume=0\n", 0.0f},
        {"talk_box.volume=11\n", 1.0f},
        {"talk_box.volume=-0.5\n", 1.0f},
        {"other=3\n", 1.0f},
        {"", 1.0f},
    };
    for (const Case& c : cases)
    {
        // Starting from 0.25 shows that a refused or absent value sets the volume to one and does
        // not leave the previous setting in place.
        Settings("talk_box.volume=0.25\n");
        ASSERT_FLOAT_EQ(0.25f, ztalkbox::volume());
        Settings(c.ini);
        EXPECT_FLOAT_EQ(c.volume, ztalkbox::volume()) << c.ini;
    }
}

namespace
{
struct Heard
{
    xBase* who;
    u32 event;
    f32 anim;
    u32 widgetID;
};
// The event function takes no context pointer, so the record is a static reached through this
// function. It outlives a test and has to be cleared before use.
std::vector<Heard>& Speech()
{
    static std::vector<Heard> h;
    return h;
}
// Other events are let through unrecorded, so the counts in the test move on speech events alone.
// A null parameter list is stored as animation 0.
s32 HearSpeech(xBase*, xBase* to, u32 event, const f32* p, xBase*, u32 widgetID)
{
    if (event == eEventNPCSpeakStart || event == eEventNPCSpeakStop)
    {
        Speech().push_back({to, event, p ? p[0] : 0.0f, widgetID});
    }
    return 1;
}
void Speaker(zNPC::zNPCBaseQV2& npc, u32 id)
{
    npc.id = id;
    npc.baseType = eBaseTypeNPC;
    npc.baseFlags = k_XBASE_ENABLED;
    npc.eventFunc = HearSpeech;
}
} // namespace

// The conversation's character speaks unless the tag names another speaker;
// each is told to stop when a plain tag, a skip or the talk's end cuts it off.
TEST_F(TalkSoundTest, TheConversationsCharacterAndANamedNPCAreToldToSpeakAndToStop)
{
    const iSndGroupHandle one = Group("one");
    const iSndGroupHandle two = Group("two");
    zNPC::zNPCBaseQV2 host, guard;
    Speaker(host, xStrHash("host"));
    Speaker(guard, xStrHash("guard"));
    // The tag can only give a name, so the guard must be found in the scene table by the hash of
    // it. The host needs no entry because start_talk is handed its pointer.
    zSceneObjHashtableAdd(guard.id, &guard);
    Speech().clear();

    ztalkbox& t = Make();
    t.start_talk("{sound:one;anim=3}a{wait;prompt}{sound:two;speaker=guard}b{wait;prompt}"
                 "{sound:one;speaker=none}c{wait;prompt}{sound:two}d{wait;prompt}e",
                 nullptr, &host);
    Update(0.0f);
    ASSERT_EQ(Speech().size(), 1u);
    EXPECT_EQ(Speech()[0].who, &host);
    EXPECT_EQ(Speech()[0].event, u32(eEventNPCSpeakStart));
    EXPECT_EQ(Speech()[0].anim, 2.0f) << "the tag's animation less one";
    EXPECT_EQ(Speech()[0].widgetID, u32(one)) << "the sound group goes with it";

    Press(0x10000);
    ASSERT_EQ(Speech().size(), 3u);
    // One press gives two events, and their order matters: the old speaker stops before the new
    // one starts.
    EXPECT_EQ(Speech()[1].who, &host);
    EXPECT_EQ(Speech()[1].event, u32(eEventNPCSpeakStop));
    EXPECT_EQ(Speech()[2].who, &guard);
    EXPECT_EQ(Speech()[2].event, u32(eEventNPCSpeakStart));
    // With no animation in the tag, the value is 0 less one.
    EXPECT_EQ(Speech()[2].anim, -1.0f);
    EXPECT_EQ(Speech()[2].widgetID, u32(two));

    // No speaker: the guard stops and nobody starts.
    Press(0x10000);
    ASSERT_EQ(Speech().size(), 4u);
    EXPECT_EQ(Speech()[3].who, &guard);
    EXPECT_EQ(Speech()[3].event, u32(eEventNPCSpeakStop));

    Press(0x10000);
    ASSERT_EQ(Speech().size(), 5u);
    // A speaker named in a tag holds for that tag alone, so this one falls back to the host.
    EXPECT_EQ(Speech()[4].who, &host);
    EXPECT_EQ(Speech()[4].event, u32(eEventNPCSpeakStart));
    // The last stop is sent while the host still exists; TearDown runs after the test's locals are
    // gone.
    ztalkbox::end_conversation_all();
    ASSERT_EQ(Speech().size(), 6u);
    EXPECT_EQ(Speech()[5].who, &host);
    EXPECT_EQ(Speech()[5].event, u32(eEventNPCSpeakStop));
}
