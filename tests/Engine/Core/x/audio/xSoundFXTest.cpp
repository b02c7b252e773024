// Sound-effect objects over the sound manager: the group handle resolved
// once into the asset (its id kept in the object), play, stop and the
// random play, the volume events with their clamps and fades, a group id
// naming no group, the paused-dialogue rule, the layout's size check.

#include "SndMgrFixture.h"

#include "xEvent.h"
#include "xSoundFX.h"
#include "xpkrschema.h"
#include "zBase.h"
#include "zGameCalls.h"

#include <cstring>

using namespace sndtest;

namespace
{
// Fixture pairing one asset with one object. A test calls MakeGroup, then Init with the same id,
// then drives the object through Event; the group must be registered first because Init looks it
// up.
struct SoundFXTest : SndMgrTest
{
    eGameMode savedMode = eGameMode_Game;
    xSoundFXAsset asset = {};
    xSoundFX fx = {};

    void SetUp() override
    {
        SndMgrTest::SetUp();
        // The game mode is a global, so it is saved here and put back in TearDown; otherwise the
        // pause set by one test would carry over into the next.
        savedMode = gGameMode;
        gGameMode = eGameMode_Game;
    }
    void TearDown() override
    {
        gGameMode = savedMode;
        SndMgrTest::TearDown();
    }
    // A registered group of id `groupId` playing `sound` in `category`.
    void MakeGroup(u32 groupId, u32 sound, s16 category = xSndCat_GAME_2D)
    {
        const iSndGroupHandle g = Group(sound, category);
        // The id is written into the group's header after creation, which is what lets
        // xSoundFXInit find the group by that id.
        xSndMgr_GetGroup(g)->header.id = groupId;
    }
    // Rebuilds asset and object from zero. soundAsset goes in as a group id and, if the group is
    // found, comes out as a handle, so each call starts again from an unresolved id.
    void Init(u32 groupId)
    {
        asset = {};
        asset.base.id = 0x5DF0;
        asset.base.baseType = eBaseTypeSoundFX;
        asset.soundAsset = groupId;
        asset.pos = {1.0f, 2.0f, 3.0f};
        fx = {};
        xSoundFXInit(&fx, &asset);
    }
    void Event(u32 event, f32 a = 0.0f, f32 b = 0.0f, f32 c = 0.0f)
    {
        // The parameters' meaning depends on the event: a volume change reads target and time, a
        // fade reads start, end and time.
        const f32 p[4] = {a, b, c, 0.0f};
        xSoundFXEventCB(nullptr, &fx, event, p, nullptr, 0);
    }
};
} // namespace

TEST_F(SoundFXTest, TheGroupIsResolvedOnceAndPlaysAreRestartedAndStopped)
{
    StartWithTable();
    MakeGroup(0xA0, kLoop);
    Init(0xA0);
    EXPECT_TRUE(xSoundFXIsHandleSet(&asset));
    EXPECT_EQ(0xA0u, fx.soundAssetID) << "the id stays in the object";
    const u32 handle = asset.soundAsset;
    EXPECT_NE(0xA0u, handle);
    // soundAsset now holds the handle, so looking it up again would take a handle for a group id.
    xSoundFXInit(&fx, &asset);
    EXPECT_EQ(handle, asset.soundAsset) << "a later init does not resolve again";
    EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, fx.sndHandle);

    Event(eEventPlay);
    xSndHandle first = fx.sndHandle;
    ASSERT_TRUE(xSndMgrIsPlaying(first));
    EXPECT_TRUE(xSoundFXIsSoundFXPlaying(&asset));
    Event(eEventPlay);
    EXPECT_FALSE(xSndMgrIsPlaying(first)) << "the first sound is stopped";
    EXPECT_TRUE(xSndMgrIsPlaying(fx.sndHandle));
    xSndHandle second = fx.sndHandle;
    Event(eEventPause);
    EXPECT_TRUE(xSndMgrIsPlaying(second)) << "pause is not implemented";
    Event(eEventReset);
    EXPECT_TRUE(xSndMgrIsPlaying(second)) << "a reset keeps the sound";
    Event(eEventStop);
    EXPECT_FALSE(xSndMgrIsPlaying(second));
    EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, fx.sndHandle);
    EXPECT_FALSE(xSoundFXIsSoundFXPlaying(&asset));

    // PlayMaybe: parameter 0 always plays, 100 never.
    for (int i = 0; i < 20; i++)
    {
        // The stop clears the sound left by the previous round, so an invalid handle after the 100
        // case shows that nothing was started. Twenty rounds are run because the choice is random.
        Event(eEventStop);
        Event(eEventPlayMaybe, 100.0f);
        EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, fx.sndHandle);
        Event(eEventPlayMaybe, 0.0f);
        EXPECT_TRUE(xSndMgrIsPlaying(fx.sndHandle));
    }

    // Unknown ids: no object, and a group id naming no group plays nothing.
    EXPECT_EQ(nullptr, xSoundFXGet(0x12345));
    // The loop leaves a sound playing, but Init zeroes the object, so the handle checked below
    // can't be left over from it.
    Init(0xDEAD);
    EXPECT_FALSE(xSoundFXIsHandleSet(&asset));
    Event(eEventPlay);
    EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, fx.sndHandle);
}

TEST_F(SoundFXTest, VolumeEventsClampTheirParametersAndAFallingFadeStopsTheSound)
{
    StartWithTable();
    MakeGroup(0xA1, kLoop);
    Init(0xA1);
    Event(eEventPlay);
    xSndHandle h = fx.sndHandle;
    xSndMgrSetVolume(h, 0.5f, false);
    // 1.5 over 2 s: reported, then a two-second fade to 1.
    Event(eEventChangeVolume, 1.5f, 2.0f);
    // 60 steps are 1 s, half the fade: 0.5 + 0.5 * (1 - 0.5) = 0.75. An unclamped target of 1.5
    // would already be at 1.0 here.
    for (int i = 0; i < 60; i++)
    {
        xSndMgrUpdate(1.0f / 60.0f);
    }
    EXPECT_NEAR(0.75f, xSndMgrGetVolume(h), 0.02f);
    // 130 steps in all are about 2.17 s, just past the end of the fade.
    for (int i = 0; i < 70; i++)
    {
        xSndMgrUpdate(1.0f / 60.0f);
    }
    EXPECT_NEAR(1.0f, xSndMgrGetVolume(h), 1e-4f);
    // Down from 1 to 0.2 over 0.5 s: the sound stops at the end.
    Event(eEventFadeVolume, 1.0f, 0.2f, 0.5f);
    // 40 steps are about 0.67 s, which leaves room for the update that stops the sound after the
    // 0.5 s fade has run out.
    for (int i = 0; i < 40; i++)
    {
        xSndMgrUpdate(1.0f / 60.0f);
    }
    EXPECT_FALSE(xSndMgrIsPlaying(h));
}

TEST_F(SoundFXTest, APausedGameWithDialogueLeavesADialogueObjectsSoundAlone)
{
    StartWithTable();
    MakeGroup(0xA2, kLoop, xSndCat_DIALOG);
    Init(0xA2);
    Event(eEventPlay);
    xSndHandle h = fx.sndHandle;
    ASSERT_TRUE(xSndMgrIsPlaying(h));
    xSndMgrUpdate(0.0f);
    ASSERT_TRUE(xSndMgrIsDialogPlaying());
    gGameMode = eGameMode_Pause;
    ASSERT_TRUE(zGameIsPaused());
    Event(eEventPlay);
    EXPECT_EQ(h, fx.sndHandle) << "neither stopped nor restarted";
    EXPECT_TRUE(xSndMgrIsPlaying(fx.sndHandle));
    // The same event outside the pause does restart the sound, which shows that the paused mode
    // held it back above.
    gGameMode = eGameMode_Game;
    Event(eEventPlay);
    EXPECT_NE(h, fx.sndHandle);
}

TEST_F(SoundFXTest, AStreamWhilePausedFreesAStreamVoiceFirst)
{
    StartWithTable();
    // Four streams, one of them paused dialogue.
    for (int i = 0; i < 4; i++)
    {
        // The voice records are filled in by hand, without playing anything. Stream voices follow
        // the hardware voices in the array, hence the offset.
        xSndVoiceInfo& v = gSnd.voice[XSND_HARDWARE_VOICES + i];
        v.flags = xSnd_ACTIVE | xSnd_STREAM | (i == 2 ? u32(xSnd_PAUSED) : 0u);
        v.category = i == 2 ? xSndCat_DIALOG : xSndCat_GAME_2D;
        v.priority = 255;
        v.ps.nChannel = -1;
    }
    // With all four streams active no voice is free, so the call below has to cancel one to
    // succeed.
    EXPECT_FALSE(iSndGetFreeStreamInfo(0));
    EXPECT_TRUE(xSoundFXEnsureFreeAudioStream(false));
    EXPECT_EQ(0u, gSnd.voice[XSND_HARDWARE_VOICES + 2].flags) << "the paused dialogue went";
    EXPECT_EQ(xSnd_ACTIVE | xSnd_STREAM, gSnd.voice[XSND_HARDWARE_VOICES].flags);
    // Active again but without the paused flag, this voice no longer qualifies for cancelling, and
    // the call fails.
    gSnd.voice[XSND_HARDWARE_VOICES + 2].flags = xSnd_ACTIVE | xSnd_STREAM;
    EXPECT_FALSE(xSoundFXEnsureFreeAudioStream(false)) << "nothing to cancel";
    // No play call started these voices, so their flags are cleared by hand before the fixture
    // shuts down.
    for (int i = 0; i < 4; i++)
    {
        gSnd.voice[XSND_HARDWARE_VOICES + i].flags = 0;
    }
}

TEST(SoundFXLayoutTest, TheAssetIsSwappedWithItsLinksAndShortAssetsAreRefused)
{
    xPKRSchemaClear();
    xSoundFXRegisterSchemas();
    // 64 bytes hold the 32-byte head and the one link that starts at offset 32.
    std::vector<u8> a(64, 0);
    a[5] = 1;     // one link
    a[8] = 0x12;  // sound group id, big-endian
    // As the first byte of a big-endian word this is the highest one, so the swapped id reads
    // 0x12000000, not 0x12.
    a[16] = 0x3F; // pos.x = 1.0
    a[16 + 1] = 0x80;
    // The last byte of the big-endian flags word at 28 to 31 is its lowest, so the flags read 4.
    a[31] = 0x4;    // attached
    a[32 + 1] = 24; // the link's source event (u16)
    EXPECT_EQ(PKRS_SWAPPED, xPKRSchemaSwap(xFourCC("SDFX"), a.data(), s32(a.size())));
    xSoundFXAsset s;
    std::memcpy(&s, a.data(), sizeof(s));
    EXPECT_EQ(0x12000000u, s.soundAsset);
    EXPECT_EQ(1.0f, s.pos.x);
    EXPECT_EQ(0x4u, s.uFlags);
    xLinkAsset l;
    std::memcpy(&l, a.data() + 32, sizeof(l));
    EXPECT_EQ(24, l.srcEvent);
    // The head is complete and announces one link, but only 28 bytes follow it, so the size check
    // must count the links too.
    std::vector<u8> shortLinks(60, 0);
    shortLinks[5] = 1;
    EXPECT_EQ(PKRS_REFUSED, xPKRSchemaSwap(xFourCC("SDFX"), shortLinks.data(), s32(shortLinks.size())));
    // Shorter than the head alone, so it is refused even with a link count of 0.
    std::vector<u8> shortHead(28, 0);
    EXPECT_EQ(PKRS_REFUSED, xPKRSchemaSwap(xFourCC("SDFX"), shortHead.data(), s32(shortHead.size())));
    xPKRSchemaClear();
}
