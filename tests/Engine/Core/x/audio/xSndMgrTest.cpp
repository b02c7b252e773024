// The sound manager over the sound kit: handles going stale, lookups,
// play limits and voice stealing, the stream cap, categories, pauses and
// the dialogue rules, the unique-id counter's wrap.

#include "SndMgrFixture.h"

#include "VIVideo.h"
#include "xIni.h"
#include "xString.h"

#include <cstdio>

using namespace sndtest;

TEST_F(SndMgrTest, HandlesGoStaleWhenTheSoundEndsIsStoppedOrItsVoiceIsReused)
{
    StartWithTable();
    const iSndGroupHandle g = Group(kTone);

    // End: the kit's channel stops, the next update frees the voice.
    xSndHandle ended = xSndMgrPlay(g);
    ASSERT_NE(XSNDMGR_INVALID_SND_HANDLE, ended);
    EXPECT_TRUE(xSndMgrIsPlaying(ended));
    ASSERT_TRUE(PlatformTest_SndEndChannel(VoiceOf(ended)));
    xSndMgrUpdate(0.0f);
    EXPECT_FALSE(xSndMgrIsPlaying(ended));
    EXPECT_EQ(0u, xSndMgrGetSoundId(ended));
    xSndHandle copy = ended;
    xSndMgrStop(copy);
    EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, copy);

    // Stop: the voice and the kit channel go at once.
    xSndHandle stopped = xSndMgrPlay(g);
    const s32 raw = VoiceOf(stopped);
    xSndHandle keep = stopped;
    xSndMgrStop(stopped);
    EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, stopped);
    EXPECT_FALSE(xSndMgrIsPlaying(keep));
    EXPECT_FALSE(Channel(raw).playing);

    // Reuse: a group that plays once at a time takes its own voice back.
    const iSndGroupHandle once = Group(kTone, xSndCat_GAME_2D, 100, 1);
    xSndHandle first = xSndMgrPlay(once);
    xSndHandle second = xSndMgrPlay(once);
    ASSERT_NE(XSNDMGR_INVALID_SND_HANDLE, second);
    EXPECT_FALSE(xSndMgrIsPlaying(first));
    EXPECT_TRUE(xSndMgrIsPlaying(second));
    EXPECT_EQ(kTone, xSndMgrGetSoundId(second));

    // The invalid handle: every operation accepts it and does nothing.
    xSndHandle none = XSNDMGR_INVALID_SND_HANDLE;
    EXPECT_FALSE(xSndMgrIsPlaying(none));
    EXPECT_FALSE(xSndMgrIsLooping(none));
    EXPECT_FALSE(xSndMgrIsStreamed(none));
    EXPECT_FALSE(xSndMgrIsReady(none));
    xSndMgrPause(none, true);
    xSndMgrSetVolume(none, 0.5f, false);
    xSndMgrStop(none);
    EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, none);
}

TEST_F(SndMgrTest, LookupsOfIdZeroUnknownIdsAndUnknownSoundsGiveTheInvalidHandle)
{
    StartWithTable();
    EXPECT_EQ(XSND_INVALID_GROUP_HANDLE, xSndMgrGetSoundGroup(0));
    EXPECT_EQ(XSND_INVALID_GROUP_HANDLE, xSndMgrGetSoundGroup(0x12345678));
    EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, xSndMgrPlay(XSND_INVALID_GROUP_HANDLE));
    // A handle of a group of an earlier scene finds nothing.
    const iSndGroupHandle old = Group(kTone);
    xSndMgrResetGroups();
    EXPECT_EQ(nullptr, xSndMgr_GetGroup(old));
    EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, xSndMgrPlay(old));
    // A sound the tables do not hold, a sample the bank does not hold.
    EXPECT_EQ(nullptr, iSndLookup(0x999));
    EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, xSndMgrPlay(Group(0x999)));
    EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, xSndMgrPlay(Group(kBadSample)));
    for (const xSndVoiceInfo& v : gSnd.voice)
    {
        EXPECT_EQ(0u, v.flags);
    }
    // Looping and streamed come from the sound-info entry.
    xSndHandle loop = xSndMgrPlay(Group(kLoop));
    EXPECT_TRUE(xSndMgrIsLooping(loop));
    EXPECT_FALSE(xSndMgrIsStreamed(loop));
}

TEST_F(SndMgrTest, TheUniqueIdCounterSkipsZeroAndTheFreeMarkWhenItWraps)
{
    StartWithTable();
    const iSndGroupHandle g = Group(kShort);
    for (u32 start : {0xFFFFFDu, 0x1FFFFFEu})
    {
        gSnd.SndCount = start;
        for (int i = 0; i < 4; i++)
        {
            xSndHandle h = xSndMgrPlay(g);
            ASSERT_NE(XSNDMGR_INVALID_SND_HANDLE, h);
            EXPECT_NE(0u, h & 0xFFFFFF);
            EXPECT_NE(0xFFFFFFu, h & 0xFFFFFF);
            EXPECT_TRUE(xSndMgrIsPlaying(h));
            xSndMgrStop(h);
        }
    }
}

TEST_F(SndMgrTest, PlayLimitStopsTheFarthestForPositionalGroupsElseTheSmallestHandle)
{
    StartWithTable();
    const xVec3 near = {10.0f, 0.0f, 0.0f};
    const xVec3 far = {50.0f, 0.0f, 0.0f};
    const iSndGroupHandle g3d = Group(kTone, xSndCat_GAME_3D, 100, 2);
    xSndHandle a = xSndMgrPlay(g3d, 0, &far);
    xSndHandle b = xSndMgrPlay(g3d, 0, &near);
    xSndHandle c = xSndMgrPlay(g3d, 0, &near);
    EXPECT_FALSE(xSndMgrIsPlaying(a)) << "the farthest goes";
    EXPECT_TRUE(xSndMgrIsPlaying(b));
    EXPECT_TRUE(xSndMgrIsPlaying(c));

    const iSndGroupHandle g2d = Group(kTone, xSndCat_GAME_2D, 100, 2);
    xSndHandle d = xSndMgrPlay(g2d);
    xSndHandle e = xSndMgrPlay(g2d);
    xSndHandle f = xSndMgrPlay(g2d);
    EXPECT_FALSE(xSndMgrIsPlaying(d)) << "the smallest handle goes";
    EXPECT_TRUE(xSndMgrIsPlaying(e));
    EXPECT_TRUE(xSndMgrIsPlaying(f));
}

TEST_F(SndMgrTest, FortyEightBusyVoicesRefuseOneShotsButStopALoopAtEqualPriority)
{
    StartWithTable();
    const iSndGroupHandle tones = Group(kTone, xSndCat_GAME_2D, 100);
    std::vector<xSndHandle> hs;
    for (int i = 0; i < XSND_HARDWARE_VOICES; i++)
    {
        hs.push_back(xSndMgrPlay(tones));
        ASSERT_NE(XSNDMGR_INVALID_SND_HANDLE, hs.back()) << i;
    }
    // A more important one-shot finds no voice: a playing one-shot is
    // never cut off.
    EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, xSndMgrPlay(Group(kShort, xSndCat_GAME_2D, 200)));
    for (xSndHandle& h : hs)
    {
        EXPECT_TRUE(xSndMgrIsPlaying(h));
    }
    // The lowest voice holds a loop of the same priority: it is stopped.
    xSndMgrStop(hs[7]);
    const iSndGroupHandle loops = Group(kLoop, xSndCat_GAME_2D, 80); // +1 for the category, +10 looping
    xSndHandle loop = xSndMgrPlay(loops);
    ASSERT_NE(XSNDMGR_INVALID_SND_HANDLE, loop);
    ASSERT_EQ(91, xSndMgrGetVoice(loop)->priority);
    // The group's base priority is what is compared: 91 is enough.
    xSndHandle next = xSndMgrPlay(Group(kShort, xSndCat_GAME_2D, 91));
    EXPECT_NE(XSNDMGR_INVALID_SND_HANDLE, next);
    EXPECT_FALSE(xSndMgrIsPlaying(loop));
    // A lower priority than every voice is refused outright.
    EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, xSndMgrPlay(Group(kShort, xSndCat_GAME_2D, 10)));
}

TEST_F(SndMgrTest, AFifthStreamIsRefusedThroughPlayAndStealsOnlyWithARealPriority)
{
    StartWithTable();
    // Four streams hold virtual voices (file streams open there).
    for (int i = 0; i < 4; i++)
    {
        xSndVoiceInfo& v = gSnd.voice[XSND_HARDWARE_VOICES + i];
        v.flags = xSnd_ACTIVE | xSnd_STREAM;
        v.priority = u8(200 + i);
        v.ps.nChannel = -1;
    }
    EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, xSndMgrPlay(Group(kStream)));
    EXPECT_FALSE(iSndGetFreeStreamInfo(200));
    EXPECT_TRUE(iSndGetFreeStreamInfo(201)) << "a stream below the asked priority is stopped";
    EXPECT_EQ(0u, gSnd.voice[XSND_HARDWARE_VOICES].flags);
    for (int i = 1; i < 4; i++)
    {
        xSndHandle h = gSnd.voice[XSND_HARDWARE_VOICES + i].sndUniqueID;
        (void)h;
        gSnd.voice[XSND_HARDWARE_VOICES + i].flags = 0;
    }
}

TEST_F(SndMgrTest, CategorySelectorsPausesAndSoundsStartedWhilePaused)
{
    StartWithTable();
    struct Case
    {
        short selector;
        u32 mask;
    } cases[] = {{-3, 0x1FC}, {-2, 0x1BC}, {0, 0x4}, {4, 0x40}, {6, 0x100}, {7, 0}, {-1, 0}};
    for (const Case& c : cases)
    {
        xSndMgr_SetPaused(-3, false);
        xSndMgr_SetPaused(c.selector, true);
        EXPECT_EQ(c.mask, gSnd.m_uSndMgrFlags & 0x1FC) << c.selector;
        EXPECT_EQ(c.mask != 0, xSndMgrIsPaused(c.selector)) << c.selector;
    }
    xSndMgr_SetPaused(-3, false);
    xSndMgr_SetPaused(-2, true);
    EXPECT_FALSE(xSndMgrIsPaused(4));
    EXPECT_TRUE(xSndMgrIsPaused(-3));
    xSndMgr_SetPaused(-3, false);

    const iSndGroupHandle game = Group(kTone, xSndCat_GAME_2D);
    const iSndGroupHandle music = Group(kLoop, xSndCat_MUSIC);
    xSndHandle g = xSndMgrPlay(game);
    xSndHandle m = xSndMgrPlay(music);
    xSndMgrPauseSounds(-2, true, true);
    EXPECT_TRUE(Channel(VoiceOf(g)).paused);
    EXPECT_FALSE(Channel(VoiceOf(m)).paused);
    // Started while its category is paused: starts paused, resumes with it.
    xSndHandle late = xSndMgrPlay(game);
    ASSERT_NE(XSNDMGR_INVALID_SND_HANDLE, late);
    EXPECT_TRUE(Channel(VoiceOf(late)).paused);
    EXPECT_TRUE(xSndMgrGetVoice(late)->flags & xSnd_PAUSED);
    xSndMgrPauseSounds(-2, false, true);
    EXPECT_FALSE(Channel(VoiceOf(late)).paused);
    EXPECT_FALSE(Channel(VoiceOf(g)).paused);

    // Around a cutscene: loops pause, other sounds stop, cutscene audio stays.
    xSndHandle cut = xSndMgrPlay(Group(kTone, xSndCat_CUTSCENE));
    xSndHandle loop = xSndMgrPlay(Group(kLoop, xSndCat_GAME_2D));
    xSndMgrCutscenePause(-3, true, true);
    EXPECT_FALSE(xSndMgrIsPlaying(g));
    EXPECT_TRUE(xSndMgrIsPlaying(loop));
    EXPECT_TRUE(Channel(VoiceOf(loop)).paused);
    EXPECT_TRUE(xSndMgrIsPlaying(cut));
    EXPECT_FALSE(Channel(VoiceOf(cut)).paused);
    xSndMgrCutscenePause(-3, false, true);
    EXPECT_FALSE(Channel(VoiceOf(loop)).paused);

    xSndMgrStopSounds(-3, false, false);
    for (const xSndVoiceInfo& v : gSnd.voice)
    {
        EXPECT_EQ(0u, v.flags);
    }
}

TEST_F(SndMgrTest, DialogueStopsOtherDialogueButKeepsPausedOneAndCutsceneAudioStopsAll)
{
    StartWithTable();
    const iSndGroupHandle dialog = Group(kTone, xSndCat_DIALOG);
    const iSndGroupHandle dialog3d = Group(kTone, xSndCat_DIALOG_3D);
    xSndHandle paused = xSndMgrPlay(dialog);
    xSndMgrPause(paused, true);
    const xVec3 at = {1.0f, 0.0f, 0.0f};
    xSndHandle playing = xSndMgrPlay(dialog3d, 0, &at);
    ASSERT_TRUE(xSndMgrIsPlaying(playing));
    xSndHandle line = xSndMgrPlay(dialog);
    EXPECT_TRUE(xSndMgrIsPlaying(line));
    EXPECT_TRUE(xSndMgrIsPlaying(paused));
    EXPECT_FALSE(xSndMgrIsPlaying(playing));
    xSndMgrUpdate(0.0f);
    EXPECT_TRUE(xSndMgrIsDialogPlaying());

    xSndHandle cut = xSndMgrPlay(Group(kTone, xSndCat_CUTSCENE));
    EXPECT_TRUE(xSndMgrIsPlaying(cut));
    EXPECT_FALSE(xSndMgrIsPlaying(line));
    EXPECT_FALSE(xSndMgrIsPlaying(paused)) << "cutscene audio cancels paused dialogue too";
    xSndMgrUpdate(0.0f);
    EXPECT_FALSE(xSndMgrIsDialogPlaying());
}

TEST_F(SndMgrTest, TheKitChoosingAnotherChannelMovesTheSoundAndItsHandleFollows)
{
    StartWithTable();
    xSndHandle first = xSndMgrPlay(Group(kTone));
    ASSERT_EQ(0, VoiceOf(first));
    PlatformTest_SndForceNextChannel(5);
    xSndHandle moved = xSndMgrPlay(Group(kTone));
    ASSERT_NE(XSNDMGR_INVALID_SND_HANDLE, moved);
    EXPECT_EQ(5, VoiceOf(moved));
    EXPECT_EQ(0u, gSnd.voice[1].flags) << "the manager's voice is cleared";
    EXPECT_TRUE(Channel(5).playing);
    xSndMgrSetVolume(moved, 0.5f, false);
    EXPECT_EQ(s32(255.0f * 0.5f * xSndMixerGetOutputVolume(xSndCat_GAME_2D)), Channel(5).volume);

    // Forced onto a channel a one-shot holds: that one is dropped.
    PlatformTest_SndForceNextChannel(0);
    xSndHandle onto = xSndMgrPlay(Group(kShort));
    EXPECT_EQ(0, VoiceOf(onto));
    EXPECT_FALSE(xSndMgrIsPlaying(first));

    // A loop whose channel the kit gave away waits in a virtual voice and
    // comes back, its handle intact.
    xSndHandle loop = xSndMgrPlay(Group(kLoop));
    const s32 raw = VoiceOf(loop);
    ASSERT_TRUE(PlatformTest_SndStealChannel(raw));
    xSndMgrUpdate(0.0f);
    EXPECT_TRUE(xSndMgrIsPlaying(loop));
    EXPECT_GE(VoiceOf(loop), XSND_HARDWARE_VOICES) << "waiting in a virtual voice";
    xSndMgrUpdate(0.0f);
    EXPECT_LT(VoiceOf(loop), XSND_HARDWARE_VOICES) << "back on a hardware voice";
    EXPECT_TRUE(Channel(VoiceOf(loop)).playing);
}

// An ini file of one key, as the configuration reader hands it over.
struct OneKeyIni
{
    char key[32];
    char val[64];
    xIniValue value;
    xIniFile file = {};
    OneKeyIni(const char* k, const char* v)
    {
        std::snprintf(key, sizeof(key), "%s", k);
        std::snprintf(val, sizeof(val), "%s", v);
        value = {key, val};
        file.NumValues = 1;
        file.Values = &value;
    }
};

TEST_F(SndMgrTest, FiltersOfTheIniFileSilenceGroupsAndSounds)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: it reads the development reports";
#endif
    StartWithTable();
    const iSndGroupHandle a = Group(kShort);
    const iSndGroupHandle b = Group(kShort);
    OneKeyIni only("PlaySoundGroups", "only_this");
    xSndMgr_ParseINI(&only.file);
    ASSERT_EQ(1u, xSndMgrIniListCount(2));
    EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, xSndMgrPlay(a));
    xSndMgr_GetGroup(b)->header.id = xStrHash("only_this");
    xSndHandle h = xSndMgrPlay(b);
    EXPECT_NE(XSNDMGR_INVALID_SND_HANDLE, h);
    xSndMgrStop(h);

    xSndMgrClearIniLists();
    OneKeyIni dont("DontPlaySounds", "x , y,,z");
    xSndMgr_ParseINI(&dont.file);
    EXPECT_EQ(3u, xSndMgrIniListCount(1));
    EXPECT_TRUE(InIniList(xStrHash("y"), 1));
    EXPECT_TRUE(InIniList(xStrHash("z"), 1));
    xSndMgr_ParseINI(nullptr);
}
