// The mixer's faders and damps, and fades of single sounds.

#include "SndMgrFixture.h"

using namespace sndtest;

// Checks the mixer arithmetic: an output is the fader's volume less its damp, floored at 0, times
// the group's own damped volume. With the group at 8/11, about 0.727, fader 0 gives 0.45 * 0.727,
// or about 0.327.
TEST_F(SndMgrTest, OutputVolumeIsTheFaderLessItsDampTimesTheGroupFader)
{
    const f32 group = 8.0f / 11.0f;
    EXPECT_FLOAT_EQ(0.45f * group, xSndMixerGetOutputVolume(0));
    EXPECT_FLOAT_EQ(0.46f * group, xSndMixerGetOutputVolume(4));
    EXPECT_FLOAT_EQ(0.32f * group, xSndMixerGetOutputVolume(6));
    xSndMixerSetDampVolume(xSndMixerFader_GAME_3D, 0.1f);
    EXPECT_FLOAT_EQ((0.45f - 0.1f) * group, xSndMixerGetOutputVolume(0));
    xSndMixerSetDampVolume(xSndMixerFader_GAME_3D, 0.6f);
    EXPECT_EQ(0.0f, xSndMixerGetOutputVolume(0)) << "a damp above the volume gives 0";
    // 0.9 exceeds the group's 8/11, so the group factor itself drops to 0 and silences fader 2,
    // though that fader has no damp of its own.
    xSndMixerSetDampVolume(xSndMixerFader_SFX_GROUP, 0.9f);
    EXPECT_EQ(0.0f, xSndMixerGetOutputVolume(2));
    EXPECT_FLOAT_EQ(0.46f * group, xSndMixerGetOutputVolume(4)) << "music hangs under its own group";
    xSndMixerResetDampVolumes();
    EXPECT_FLOAT_EQ(0.45f * group, xSndMixerGetOutputVolume(0));
}

TEST_F(SndMgrTest, FaderChangesReachPlayingSoundsWithinOneUpdate)
{
    StartWithTable();
    xSndHandle h = xSndMgrPlay(Group(kLoop, xSndCat_GAME_2D));
    const s32 raw = VoiceOf(h);
    // The channel volume is truncated, not rounded: 255 * 0.58 * 8/11 is 107.56 and gives 107.
    // With the group at 1 it is 147.9 and gives 147.
    EXPECT_EQ(s32(255.0f * 0.58f * (8.0f / 11.0f)), Channel(raw).volume);
    xSndMixerSetVolume(xSndMixerFader_SFX_GROUP, 1.0f);
    // A step of 0 seconds is enough, because the new fader volume is applied without any time
    // having to pass.
    xSndMgrUpdate(0.0f);
    EXPECT_EQ(s32(255.0f * 0.58f), Channel(raw).volume);
}

TEST_F(SndMgrTest, FadesFallToAStopRiseToTheirEndAndASecondReplacesTheFirst)
{
    StartWithTable();
    xSndHandle h = xSndMgrPlay(Group(kLoop));
    ASSERT_TRUE(xSndMgrFade(h, 2.0f, 1.0f, 0.5f));
    // 1.0 to 0.5 over 2 s falls by 0.125 each half second. The fourth step lands on 0.5 with the
    // sound still playing; the stop comes with the next update.
    for (int i = 0; i < 4; i++)
    {
        xSndMgrUpdate(0.5f);
        EXPECT_TRUE(xSndMgrIsPlaying(h)) << i;
        EXPECT_NEAR(1.0f - 0.125f * f32(i + 1), xSndMgrGetVolume(h), 1e-5f) << i;
    }
    xSndMgrUpdate(0.1f);
    EXPECT_FALSE(xSndMgrIsPlaying(h)) << "a fade-out ends by stopping its sound";
    EXPECT_EQ(0u, xSndMixerFadeCount());

    xSndHandle r = xSndMgrPlay(Group(kLoop));
    ASSERT_TRUE(xSndMgrFade(r, 0.0f, 0.9f, 0.3f));
    EXPECT_FLOAT_EQ(0.3f, xSndMgrGetVolume(r)) << "time 0 sets the end at once";
    ASSERT_TRUE(xSndMgrFade(r, 1.0f, 0.0f, 0.4f));
    ASSERT_TRUE(xSndMgrFade(r, 1.0f, 0.2f, 0.8f));
    EXPECT_EQ(1u, xSndMixerFadeCount()) << "a second fade replaces the first";
    // The step overshoots the one-second fade, yet the volume ends at 0.8 rather than beyond it. A
    // rising fade leaves its sound playing.
    xSndMgrUpdate(2.0f);
    EXPECT_FLOAT_EQ(0.8f, xSndMgrGetVolume(r));
    EXPECT_TRUE(xSndMgrIsPlaying(r));
    EXPECT_EQ(0u, xSndMixerFadeCount());
}

TEST_F(SndMgrTest, AFadeAskedForWhileAllFadesRunIsRefused)
{
    Start();
    for (u32 i = 0; i < XSND_MAX_FADES; i++)
    {
        // These handles come from no play call: a fade takes its slot by handle, without a playing
        // sound behind it.
        xSndHandle h = i + 1;
        ASSERT_TRUE(xSndMgrFade(h, 1.0f, 0.0f, 1.0f)) << i;
    }
    xSndHandle extra = 0x5000;
    EXPECT_FALSE(xSndMgrFade(extra, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(XSND_MAX_FADES, xSndMixerFadeCount());
    xSndHandle again = 1;
    EXPECT_TRUE(xSndMgrFade(again, 1.0f, 0.5f, 1.0f)) << "a running fade can still be replaced";
    xSndMgrStopSounds(-3, false, false);
    EXPECT_EQ(0u, xSndMixerFadeCount());
}
