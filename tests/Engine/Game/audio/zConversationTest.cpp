// Conversations over the real sound manager and kit: the one playing and
// the one queued, stops, the speaker and the jaw from the sound's jaw data,
// the 3-D damp rising and falling, the damp let go when a conversation is
// cut short, and the loader's checks.

#include "SndMgrFixture.h"

#include "AX.h"
#include "xEvent.h"
#include "xJaw.h"
#include "xSndMixer.h"
#include "xString.h"
#include "zBase.h"
#include "zConversation.h"
#include "zGlobals.h"
#include "zLightweight.h"

#include <cstring>
#include <map>
#include <vector>

using namespace sndtest;

namespace
{
// Jaw streams by sound id, as one "JAW " asset each (big-endian).
std::map<u32, std::vector<u8>> sJaw;

// Appends the highest byte first, whatever the host's byte order: 0x01020304 goes in as 01 02 03
// 04.
void Put32(std::vector<u8>& b, u32 v)
{
    for (int s = 24; s >= 0; s -= 8)
    {
        b.push_back(u8(v >> s));
    }
}

// Builds six header words followed by the samples. The fourth word is the size of what comes after
// it, two words plus the samples, so six samples give 8 + 6 = 14. A second call for the same sound
// replaces the first.
void AddJaw(u32 sound, const std::vector<u8>& samples)
{
    std::vector<u8> a;
    Put32(a, 1);
    Put32(a, sound);
    Put32(a, 0);
    Put32(a, u32(8 + samples.size()));
    Put32(a, u32(samples.size()));
    Put32(a, 0);
    a.insert(a.end(), samples.begin(), samples.end());
    sJaw[sound] = a;
}

// The lookup handed to the conversation code. It searches the bytes held in sJaw, which stay there
// until the next SetUp clears the map. A sound without an entry gives null, meaning no jaw data.
const xJawData* Jaw(u32 sound)
{
    auto it = sJaw.find(sound);
    return it == sJaw.end() ? nullptr : xJawData::FindIn(it->second.data(), u32(it->second.size()), sound);
}

// Packs the speaker into the top two bits and the opening into the lower six, so Sample(2, 63) is
// 128 + 63 = 191. An opening above 63 would spill into the speaker bits.
u8 Sample(u32 speaker, u32 open)
{
    return u8(speaker << 6 | open);
}

struct ConversationTest : SndMgrTest
{
    // Keeps the asset bytes alive, since a conversation's links point into them. Growing the outer
    // vector moves the inner ones but leaves their buffers where they are.
    std::vector<std::vector<u8>> assets;
    // Sized once and never grown, so the pointers that Make returns stay valid. Make's index must
    // stay below 4.
    std::vector<zConversation> convs = std::vector<zConversation>(4);

    void SetUp() override
    {
        SndMgrTest::SetUp();
        sJaw.clear();
        zConversationSetJawLookupForTests(Jaw);
        StartWithTable();
        zLightweightManager::Setup();
        zConversationInit();
    }
    // The lookup is put back to null so that no later test reaches this file's jaw map through it.
    void TearDown() override
    {
        zLightweightManager::Reset();
        zLightweightManager::Setup();
        zConversationSetJawLookupForTests(nullptr);
        SndMgrTest::TearDown();
    }

    // Conversation object `i` playing `group`.
    zConversation* Make(u32 i, iSndGroupHandle group)
    {
        // The header starts zeroed, so the link count is 0 and nothing needs to follow the group
        // id. Calling Make again with the same index sets up the same conversation object anew.
        std::vector<u8> a(sizeof(zConversationAsset));
        zConversationAsset h{};
        h.head.base.id = 0xC0 + i;
        h.head.base.baseType = eBaseTypeConversation;
        h.head.type = xStrHash(zConversationAsset::type_name());
        h.head.version = zConversationAsset::VERSION;
        h.soundGroupID = xSndMgr_GetGroup(group)->header.id;
        std::memcpy(a.data(), &h, sizeof(h));
        assets.push_back(a);
        zConversation::Init(&convs[i], reinterpret_cast<xDynAsset*>(assets.back().data()), u32(a.size()));
        return &convs[i];
    }

    // Calls the conversation's own handler directly, with no sender, so an event has taken full
    // effect when this returns and no Frame is needed.
    static void Event(zConversation* c, u32 event, xBase* widget = nullptr)
    {
        c->eventFunc(nullptr, c, event, nullptr, widget, 0);
    }

    // Moves game time on but mixes no audio. The fades and the jaw advance by dt while the sound
    // stays where it is; only PlayOut brings a sound to its end.
    static void Frame(f32 dt)
    {
        zLightweightManager::Update(dt);
        xSndMgrUpdate(dt);
    }

    static f32 Damp() { return *xSndMixerVolumeRef(xSndMixerFader_GAME_3D, true); }

    // Mixes until the sound kit has played out `h`.
    static void PlayOut(xSndHandle h)
    {
        // The zero step lets the sound manager notice the end of the sound without moving time.
        // The conversation itself is not updated, so its state changes only at the next Frame. The
        // limit of 400 rounds makes a sound that never ends fail the test instead of hanging it.
        for (int i = 0; i < 400 && xSndMgrIsPlaying(h); i++)
        {
            ax_internal::MixFrames(3200);
            xSndMgrUpdate(0.0f);
        }
    }
};
} // namespace

TEST_F(ConversationTest, OnePlaysOneWaitsAndALaterPlayReplacesTheWaitingOne)
{
    zConversation* a = Make(0, Group(kTone, xSndCat_DIALOG_3D));
    zConversation* b = Make(1, Group(kTone, xSndCat_DIALOG_3D));
    zConversation* c = Make(2, Group(kShort, xSndCat_DIALOG_3D));
    Event(a, eEventPlay);
    zConversationStatus s = zConversationGetStatus();
    EXPECT_EQ(s.current, a);
    EXPECT_EQ(s.state, eConversationFadeIn);
    EXPECT_TRUE(zConversationIsConversing());

    Event(b, eEventPlay);
    EXPECT_EQ(zConversationGetStatus().queued, b);
    Event(c, eEventPlay);
    EXPECT_EQ(zConversationGetStatus().queued, c) << "a third play replaces the waiting one";
    // Stopping a conversation that only waits does nothing.
    Event(c, eEventStop);
    // The third play has already pushed this one out, so here the stop goes to a conversation that
    // is neither playing nor waiting.
    Event(b, eEventStop);
    EXPECT_EQ(zConversationGetStatus().queued, c);
    EXPECT_EQ(zConversationGetStatus().current, a);
    // Stopping the one playing serves the queue at once.
    Event(a, eEventStop);
    s = zConversationGetStatus();
    EXPECT_EQ(s.current, c);
    EXPECT_EQ(s.queued, nullptr);
    EXPECT_EQ(xSndMgrGetSoundId(s.sound), kShort);

    // Played out: fade-out, done, then idle with nothing waiting.
    PlayOut(s.sound);
    // Up to 2 s of frames, far more than the fade-out takes, so a conversation stuck in some state
    // fails the checks below.
    for (int i = 0; i < 40 && zConversationIsConversing(); i++)
    {
        Frame(0.05f);
    }
    EXPECT_FALSE(zConversationIsConversing());
    EXPECT_EQ(zConversationGetStatus().state, eConversationNone);
    EXPECT_EQ(zConversationGetStatus().current, nullptr);
}

TEST_F(ConversationTest, TheQueuedOneStartsWhenTheCurrentOneIsDone)
{
    zConversation* a = Make(0, Group(kShort, xSndCat_DIALOG_3D));
    zConversation* b = Make(1, Group(kTone, xSndCat_DIALOG_3D));
    Event(a, eEventPlay);
    // No Frame has run yet, so the sound ends while the conversation is still fading in. The next
    // Frame must then go straight to the fade-out without passing through the playing state.
    PlayOut(zConversationGetStatus().sound);
    Frame(0.05f); // the sound has ended: fade-out
    EXPECT_EQ(zConversationGetStatus().state, eConversationFadeOut);
    Event(b, eEventPlay);
    EXPECT_EQ(zConversationGetStatus().queued, b) << "the fade-out still counts as conversing";
    for (int i = 0; i < 40 && zConversationGetStatus().current != b; i++)
    {
        Frame(0.05f);
    }
    EXPECT_EQ(zConversationGetStatus().current, b);
    EXPECT_EQ(zConversationGetStatus().state, eConversationFadeIn);
}

TEST_F(ConversationTest, TheDampRisesOverAFifthAndFallsOverThreeTenthsOfASecond)
{
    // The speeds follow from the damp value: 0.1 at 0.5 per second takes 0.2 s to rise, and 0.1 at
    // 0.1 / 0.3 per second takes 0.3 s to fall.
    EXPECT_FLOAT_EQ(zConversationDampValue(), 0.1f);
    EXPECT_FLOAT_EQ(zConversationDampFadeInVel(), 0.5f);
    EXPECT_FLOAT_EQ(zConversationDampFadeOutVel(), 0.1f / 0.3f);
    const f32 before = xSndMixerGetOutputVolume(xSndCat_GAME_3D);
    const f32 fader = xSndMixerGetVolume(xSndMixerFader_GAME_3D);
    ASSERT_TRUE(zConversationPlay(Group(kShort, xSndCat_DIALOG_3D), nullptr));
    // At 0.5 per second the first step gives 0.05 and the second 0.075. The third would reach
    // 0.125 but is held at 0.1, and reaching the limit is what ends the fade-in. The last row
    // checks that the damp then stays there.
    const struct
    {
        f32 dt;
        f32 damp;
        zConversationManagerState state;
    } rise[] = {{0.1f, 0.05f, eConversationFadeIn},
                {0.05f, 0.075f, eConversationFadeIn},
                {0.1f, 0.1f, eConversationPlaying},
                {0.1f, 0.1f, eConversationPlaying}};
    for (const auto& r : rise)
    {
        Frame(r.dt);
        EXPECT_NEAR(Damp(), r.damp, 1e-5f);
        EXPECT_EQ(zConversationGetStatus().state, r.state);
    }
    // The damp is taken off the fader before the volumes are multiplied, so the output shrinks by
    // the ratio of the lowered fader to the full one.
    EXPECT_NEAR(xSndMixerGetOutputVolume(xSndCat_GAME_3D), before * (fader - 0.1f) / fader, 1e-5f);
    PlayOut(zConversationGetStatus().sound);
    // This frame only switches to the fade-out and leaves the damp at 0.1. The next 0.15 s take
    // off 0.05, and the 0.2 s after that would take off about 0.067, more than is left, so the
    // damp stops at exactly 0.
    Frame(0.1f);
    EXPECT_EQ(zConversationGetStatus().state, eConversationFadeOut);
    Frame(0.15f);
    EXPECT_NEAR(Damp(), 0.05f, 1e-5f);
    Frame(0.2f);
    EXPECT_EQ(Damp(), 0.0f);
    EXPECT_EQ(zConversationGetStatus().state, eConversationDone);
    Frame(0.1f);
    EXPECT_FALSE(zConversationIsConversing());
}

TEST_F(ConversationTest, AConversationCutShortLetsTheDampGo)
{
    const f32 before = xSndMixerGetOutputVolume(xSndCat_GAME_3D);
    for (int how = 0; how < 3; how++)
    {
        zConversation* a = Make(0, Group(kTone, xSndCat_DIALOG_3D));
        Event(a, eEventPlay);
        // Four steps make 0.4 s, twice the rise time, so the damp is at its full 0.1 before the
        // conversation is cut short.
        for (int i = 0; i < 4; i++)
        {
            Frame(0.1f);
        }
        ASSERT_NEAR(Damp(), 0.1f, 1e-5f) << how;
        if (how == 0)
        {
            Event(a, eEventStop);
        }
        else if (how == 1)
        {
            zLightweightManager::Reset(); // a scene reset
        }
        else
        {
            zConversationInit(); // the next scene
        }
        EXPECT_FALSE(zConversationIsConversing()) << how;
        // No Frame runs after the cut, so the damp must drop to 0 at once instead of fading out.
        // Comparing the volume with the one from before the loop also shows that nothing builds up
        // over the three passes.
        EXPECT_EQ(Damp(), 0.0f) << how;
        EXPECT_EQ(xSndMixerGetOutputVolume(xSndCat_GAME_3D), before) << how;
        // The bytes are dropped only once the conversation is over; the next pass makes both the
        // asset and conversation 0 again.
        assets.clear();
    }
}

TEST_F(ConversationTest, SpeakerAndJawComeFromTheSoundsJawData)
{
    // Speaker 2 opens to 63/63 and back, then speaker 3; the data ends
    // at 0.1 s, well before the 2 s sound does.
    std::vector<u8> samples;
    for (u32 i = 0; i < 3; i++)
    {
        samples.push_back(Sample(2, i == 1 ? 63 : 0));
    }
    samples.push_back(Sample(3, 30));
    samples.push_back(Sample(3, 30));
    samples.push_back(Sample(3, 0));
    AddJaw(kTone, samples);

    // No jaw data yet: every speaker 0.
    for (s32 sp = 0; sp < 4; sp++)
    {
        EXPECT_EQ(zConversationGetJaw(xJawSpeaker(sp)), 0.0f);
    }
    ASSERT_TRUE(zConversationPlay(Group(kTone, xSndCat_DIALOG_3D), nullptr));
    zConversationStatus s = zConversationGetStatus();
    EXPECT_TRUE(s.jawData);
    // Known from the first sample as soon as the play call returns, before any Frame.
    EXPECT_EQ(s.speaker, 2);
    Frame(1.0f / 60.0f);
    // At 60 samples a second this frame lands on sample 1, the one opened to 63 of 63.
    EXPECT_NEAR(zConversationGetJaw(exJawSpeaker_Nilo), 1.0f, 1e-4f);
    EXPECT_EQ(zConversationGetJaw(exJawSpeaker_Second), 0.0f) << "only the one speaking";
    EXPECT_EQ(zConversationGetJaw(exJawSpeaker_Other), 0.0f);
    Frame(1.5f / 60.0f); // 2.5 samples: speaker 2's last, blended toward nothing
    EXPECT_EQ(zConversationGetStatus().speaker, 2);
    // Now at 3.5 samples, between two that are both 30, so the blend gives 30 / 63, about 0.476.
    Frame(1.0f / 60.0f);
    EXPECT_EQ(zConversationGetStatus().speaker, 3);
    EXPECT_NEAR(zConversationGetJaw(exJawSpeaker_Second), 30.0f / 63.0f, 1e-3f);
    EXPECT_EQ(zConversationGetJaw(exJawSpeaker_Nilo), 0.0f);
    // Past the last sample: speaker 0, closed, for the rest of the sound.
    Frame(0.5f);
    s = zConversationGetStatus();
    EXPECT_TRUE(zConversationIsConversing());
    EXPECT_EQ(s.speaker, 0);
    EXPECT_EQ(s.jaw, 0.0f);
}

TEST_F(ConversationTest, ASoundThatCannotStartLeavesTheManagerIdle)
{
    zConversation* bad = Make(0, Group(kBadSample, xSndCat_DIALOG_3D));
    Event(bad, eEventPlay);
    EXPECT_FALSE(zConversationIsConversing());
    EXPECT_EQ(zConversationGetStatus().current, nullptr);
    EXPECT_FALSE(zConversationPlay(XSND_INVALID_GROUP_HANDLE, nullptr));
    EXPECT_FALSE(zConversationIsConversing());
    // A conversation playing stays the current one when another fails.
    zConversation* a = Make(1, Group(kTone, xSndCat_DIALOG_3D));
    Event(a, eEventPlay);
    // The failed play returns false and must leave the running conversation alone.
    EXPECT_FALSE(zConversationPlay(Group(kBadSample, xSndCat_DIALOG_3D), nullptr));
    EXPECT_EQ(zConversationGetStatus().current, a);
}

TEST_F(ConversationTest, TheLoaderRefusesAShortAssetAndTakesTheLinksBehindTheGroup)
{
    const iSndGroupHandle g = Group(kTone, xSndCat_DIALOG_3D);
    zConversationAsset h{};
    h.head.base.id = 0xC9;
    h.head.base.baseType = eBaseTypeConversation;
    h.head.type = xStrHash(zConversationAsset::type_name());
    h.head.version = 1;
    h.soundGroupID = xSndMgr_GetGroup(g)->header.id;
    std::vector<u8> a(sizeof(h));
    std::memcpy(a.data(), &h, sizeof(h));
    zConversation c{};
    // Too short for its group: it plays nothing.
    zConversation::Init(&c, reinterpret_cast<xDynAsset*>(a.data()), 18);
    EXPECT_EQ(c.GetSoundGroup(), XSND_INVALID_GROUP_HANDLE);
    Event(&c, eEventPlay);
    EXPECT_FALSE(zConversationIsConversing());
    // One link, claimed but missing.
    a[5] = 1;
    zConversation::Init(&c, reinterpret_cast<xDynAsset*>(a.data()), u32(a.size()));
    EXPECT_EQ(c.link, nullptr);
    EXPECT_EQ(c.linkCount, 0);
    // Whole, with its link.
    a.resize(a.size() + 32);
    zConversation::Init(&c, reinterpret_cast<xDynAsset*>(a.data()), u32(a.size()));
    EXPECT_EQ(c.GetSoundGroup(), g);
    EXPECT_EQ(c.linkCount, 1);
    EXPECT_EQ(reinterpret_cast<const u8*>(c.link), a.data() + 20);
    Event(&c, eEventPlay);
    EXPECT_TRUE(zConversationIsConversing());
    EXPECT_EQ(zConversationGetStatus().current, &c);
}
