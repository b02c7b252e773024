// Music in its two slots over the real sound manager and kit: the default
// song, new songs cross-fading in and promoted, temporary songs handing
// back at full volume, pauses, NoMusic, the talk boxes' volume ramp, and
// the events' parameters taken as absolute values.

#include "SndMgrFixture.h"

#include "iTime.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "xString.h"
#include "zMusic.h"

using namespace sndtest;

namespace
{
struct MusicTest : SndMgrTest
{
    eGameMode savedMode = eGameMode_Game;

    void SetUp() override
    {
        SndMgrTest::SetUp();
        savedMode = gGameMode;
        gGameMode = eGameMode_Game;
        globals.NoMusic = 0;
        iTimeSetGame(0.0f);
        StartWithTable();
        zMusicInit();
    }
    void TearDown() override
    {
        zMusicKill();
        globals.NoMusic = 0;
        gGameMode = savedMode;
        SndMgrTest::TearDown();
    }
    // One frame at the game clock `t`.
    void At(f32 t)
    {
        iTimeSetGame(t);
        zMusicUpdate(1.0f / 60.0f);
        xSndMgrUpdate(1.0f / 60.0f);
    }
    static u32 Song(u32 slot) { return xSndMgrGetSoundId(sMusicTrack[slot].sndHandle); }
};

// A song id as the event's parameter widget: the sound ids of the table.
constexpr u32 kA = kLoop;
constexpr u32 kB = kTone;
constexpr u32 kC = kShort;
} // namespace

TEST_F(MusicTest, TheDefaultSongStartsAndANewSongCrossFadesInAndIsPromoted)
{
    // No default: nothing plays until an event asks.
    At(0.0f);
    EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, sMusicTrack[0].sndHandle);
    sMusic.uMusicDefault = kA;
    At(0.1f);
    ASSERT_EQ(kA, Song(0));
    EXPECT_EQ(1.0f, sMusicTrack[0].volume);
    EXPECT_EQ(xSndCat_MUSIC, xSndMgrGetVoice(sMusicTrack[0].sndHandle)->category);

    // Negative parameters act as absolute values: fade out over 1 s to 0,
    // the new song in over 2 s to 0.5.
    const f32 p[4] = {-1.0f, -2.0f, 0.0f, -0.5f};
    zMusicNewSongEvent(p, kB);
    ASSERT_EQ(kB, Song(1));
    EXPECT_EQ(eNewMusic, sMusicTrack[1].trackDesc);
    EXPECT_EQ(0.0f, sMusicTrack[1].volume);
    At(0.6f);
    EXPECT_NEAR(0.5f, sMusicTrack[0].volume, 1e-4f);
    EXPECT_NEAR(0.125f, sMusicTrack[1].volume, 1e-4f);
    EXPECT_NEAR(0.5f, xSndMgrGetVolume(sMusicTrack[0].sndHandle), 1e-4f);
    At(1.2f);
    EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, sMusicTrack[0].sndHandle) << "silent: stopped";
    At(1.3f);
    EXPECT_EQ(kB, Song(0)) << "slot 1 promoted";
    EXPECT_EQ(eMusic, sMusicTrack[0].trackDesc);
    EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, sMusicTrack[1].sndHandle);
    At(3.0f);
    EXPECT_NEAR(0.5f, sMusicTrack[0].volume, 1e-4f);

    // The same song again is retargeted, not restarted.
    const xSndHandle before = sMusicTrack[0].sndHandle;
    const f32 again[4] = {0.0f, 1.0f, 1.0f, 1.0f};
    zMusicNewSongEvent(again, kB);
    EXPECT_EQ(before, sMusicTrack[0].sndHandle);
    EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, sMusicTrack[1].sndHandle);
    At(4.0f);
    EXPECT_NEAR(1.0f, sMusicTrack[0].volume, 1e-4f);

    // Id 0 cross-fades to the scene's default song; without one it only
    // fades (the test scene has no parameters: the default is none).
    zMusicNewSongEvent(again, 0);
    EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, sMusicTrack[1].sndHandle);
}

TEST_F(MusicTest, ATemporarySongHandsBackAtFullVolumeAndRampTimeZeroActsInTheNextUpdate)
{
    sMusic.uMusicDefault = kA;
    At(0.0f);
    ASSERT_EQ(kA, Song(0));
    zMusicSetVolume(0.4f, 0.0f);
    At(0.1f);
    EXPECT_NEAR(0.4f, sMusicTrack[0].volume, 1e-5f);

    // Ramp time 0 to silence: the current music is paused at once (not
    // stopped) under the temporary song, which plays 1 s.
    const f32 temp[4] = {0.0f, 0.5f, 1.0f, 0.8f};
    zMusicTempSongEvent(temp, kC);
    ASSERT_EQ(kC, Song(1));
    EXPECT_EQ(eTempMusic, sMusicTrack[1].trackDesc);
    At(0.1f);
    ASSERT_TRUE(xSndMgrIsPlaying(sMusicTrack[0].sndHandle));
    EXPECT_NE(0u, xSndMgrGetVoice(sMusicTrack[0].sndHandle)->flags & xSnd_PAUSED);
    EXPECT_EQ(0.0f, sMusicTrack[0].volume);
    At(0.35f);
    EXPECT_NEAR(0.4f, sMusicTrack[1].volume, 1e-4f);
    // Past its play time it fades out over its fade-in time; slot 0 comes
    // back from 0 towards 1, not to its level before (0.4).
    At(1.2f);
    EXPECT_EQ(0.0f, sMusicTrack[1].targetVolume);
    EXPECT_EQ(1.0f, sMusicTrack[0].targetVolume);
    EXPECT_EQ(0u, xSndMgrGetVoice(sMusicTrack[0].sndHandle)->flags & xSnd_PAUSED);
    At(1.2f + 0.5f + 0.01f);
    EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, sMusicTrack[1].sndHandle) << "the temporary song ends";
    EXPECT_NEAR(1.0f, sMusicTrack[0].volume, 1e-4f);

    // The stop event hands back at the next update; with no temporary song
    // it changes nothing.
    zMusicTempSongStopEvent();
    EXPECT_EQ(0.0f, sMusicTrack[1].playTime);
    const f32 open[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    zMusicTempSongEvent(open, kC);
    At(2.0f);
    zMusicTempSongStopEvent();
    EXPECT_EQ(-1.0f, sMusicTrack[1].playTime);
    At(2.1f);
    EXPECT_EQ(1.0f, sMusicTrack[0].targetVolume);
    EXPECT_EQ(0.0f, sMusicTrack[1].targetVolume);

    // Id 0: the current music fades out and nothing starts.
    const f32 fade[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    zMusicKill();
    At(3.0f);
    ASSERT_EQ(kA, Song(0));
    zMusicTempSongEvent(fade, 0);
    EXPECT_EQ(0.0f, sMusicTrack[0].targetVolume);
    EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, sMusicTrack[1].sndHandle);
}

TEST_F(MusicTest, ATemporarySongOverAnIncomingSongPromotesIt)
{
    sMusic.uMusicDefault = kA;
    At(0.0f);
    const f32 p[4] = {1.0f, 1.0f, 0.0f, 1.0f};
    zMusicNewSongEvent(p, kB);
    ASSERT_EQ(kB, Song(1));
    // Half-way in (a song still silent would be stopped by the move).
    At(0.5f);
    const f32 temp[4] = {1.0f, 1.0f, 5.0f, 1.0f};
    zMusicTempSongEvent(temp, kC);
    EXPECT_EQ(kB, Song(0)) << "the incoming song moved into slot 0";
    EXPECT_EQ(kC, Song(1));
}

TEST_F(MusicTest, PausesNestOnceAndNoMusicSilencesTheModule)
{
    sMusic.uMusicDefault = kA;
    At(0.0f);
    const xSndHandle h = sMusicTrack[0].sndHandle;
    zMusicPause();
    zMusicPause();
    EXPECT_NE(0u, xSndMgrGetVoice(h)->flags & xSnd_PAUSED);
    zMusicUnpause();
    EXPECT_EQ(0u, xSndMgrGetVoice(h)->flags & xSnd_PAUSED);
    EXPECT_FALSE(sMusic.bPaused);

    // While paused, an event only ramps.
    zMusicPause();
    const f32 p[4] = {1.0f, 1.0f, 0.0f, 1.0f};
    zMusicNewSongEvent(p, kB);
    EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, sMusicTrack[1].sndHandle);
    zMusicUnpause();

    // NoMusic: no default starts, new songs change nothing, a temporary
    // song starts but stays silent.
    zMusicKill();
    globals.NoMusic = 1;
    At(1.0f);
    EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, sMusicTrack[0].sndHandle);
    zMusicNewSongEvent(p, kB);
    EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, sMusicTrack[0].sndHandle);
    EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, sMusicTrack[1].sndHandle);
    const f32 temp[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    zMusicTempSongEvent(temp, kC);
    ASSERT_EQ(kC, Song(1));
    At(2.0f);
    EXPECT_EQ(0.0f, sMusicTrack[1].volume);
}

TEST_F(MusicTest, ADefaultSongComesFromTheMusicGroupWhenTheSceneNamesNone)
{
    xSndGroup* g = xSndMgr_AllocGroup(2);
    ASSERT_NE(nullptr, g);
    g->header.id = xStrHash("music");
    g->header.uInfoCount = 2;
    g->Info()[0].uSoundNameHash = kA;
    g->Info()[1].uSoundNameHash = kA;
    xSndMgr_GetHandle(g);
    zMusicInit();
    EXPECT_EQ(kA, sMusic.uMusicDefault);
}
