// Sound streams: file streams opening in a virtual voice and landing on a
// hardware voice, stopped while opening, the cap of four, scene end while
// one opens, the bounded full stop; the cutscene fill callback's chunks.

#include "SndMgrFixture.h"

#include "iSystem.h"

#include <cstring>

using namespace sndtest;

namespace
{
struct StreamTest : SndMgrTest
{
    // The stream counts are the program's: each test counts its own.
    void SetUp() override
    {
        SndMgrTest::SetUp();
        gNumStreamsOpened = 0;
        gNumStreamsClosed = 0;
    }
    // Updates until the stream of `h` has landed (or `bound` updates).
    bool Land(xSndHandle h, int bound = 200)
    {
        for (int i = 0; i < bound; i++)
        {
            const s32 v = VoiceOf(h);
            if (v >= 0 && v < XSND_HARDWARE_VOICES)
            {
                return true;
            }
            Frame();
        }
        return false;
    }
    // One frame: a retrace (disc reads land with the clock) and the update.
    static void Frame()
    {
        iVSync();
        xSndMgrUpdate(1.0f / 60.0f);
    }
    static bool AllVoicesFree()
    {
        for (const xSndVoiceInfo& v : gSnd.voice)
        {
            if (v.flags != 0)
            {
                return false;
            }
        }
        return true;
    }
};
} // namespace

TEST_F(StreamTest, AFileStreamOpensInAVirtualVoiceLandsAndCloses)
{
    StartWithTable();
    const u32 opened = gNumStreamsOpened;
    const u32 closed = gNumStreamsClosed;
    xSndHandle h = xSndMgrPlay(Group(kStream, xSndCat_MUSIC));
    ASSERT_NE(XSNDMGR_INVALID_SND_HANDLE, h);
    EXPECT_TRUE(xSndMgrIsStreamed(h));
    EXPECT_GE(VoiceOf(h), XSND_HARDWARE_VOICES) << "opening in a virtual voice";
    EXPECT_EQ(1, iSndOpeningStreams());
    EXPECT_EQ(opened + 1, gNumStreamsOpened);
    ASSERT_TRUE(Land(h));
    EXPECT_EQ(0, iSndOpeningStreams());
    const PlatformTest_SndChannel c = Channel(VoiceOf(h));
    EXPECT_TRUE(c.playing);
    EXPECT_NE(nullptr, c.stream);
    xSndMgrStop(h);
    EXPECT_EQ(closed + 1, gNumStreamsClosed);
    EXPECT_TRUE(AllVoicesFree());
}

TEST_F(StreamTest, AStreamStoppedWhileOpeningGoesStaleAtOnceAndClosesWhenItLands)
{
    StartWithTable();
    PlatformTest_SndDelayStreamOpen(5);
    xSndHandle h = xSndMgrPlay(Group(kStream, xSndCat_MUSIC));
    ASSERT_NE(XSNDMGR_INVALID_SND_HANDLE, h);
    xSndHandle copy = h;
    xSndMgrStop(h);
    EXPECT_FALSE(xSndMgrIsPlaying(copy)) << "stale at once";
    EXPECT_EQ(1, iSndOpeningStreams()) << "still opening: closed later";
    for (int i = 0; i < 200 && iSndOpeningStreams() > 0; i++)
    {
        Frame();
    }
    EXPECT_EQ(0, iSndOpeningStreams());
    EXPECT_TRUE(AllVoicesFree());
    EXPECT_EQ(gNumStreamsOpened, gNumStreamsClosed);
    for (s32 raw = 0; raw < XSND_HARDWARE_VOICES; raw++)
    {
        EXPECT_EQ(nullptr, Channel(raw).stream) << "it never played";
    }
}

TEST_F(StreamTest, AFifthStreamIsRefusedBeforeAnythingOpens)
{
    StartWithTable();
    PlatformTest_SndDelayStreamOpen(50);
    const iSndGroupHandle g = Group(kStream, xSndCat_MUSIC);
    xSndHandle h[4];
    for (xSndHandle& x : h)
    {
        x = xSndMgrPlay(g);
        ASSERT_NE(XSNDMGR_INVALID_SND_HANDLE, x);
    }
    const u32 opened = gNumStreamsOpened;
    EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, xSndMgrPlay(g));
    EXPECT_EQ(opened, gNumStreamsOpened);
    // Scene end while they open: the stop waits until each has opened and
    // been closed.
    xSndMgrSceneExit();
    EXPECT_EQ(0, iSndOpeningStreams());
    EXPECT_TRUE(AllVoicesFree());
    EXPECT_EQ(gNumStreamsOpened, gNumStreamsClosed);
}

TEST_F(StreamTest, TheFullStopGivesUpOnAStreamThatNeverOpensAfterABoundedWait)
{
    StartWithTable();
    PlatformTest_SndDelayStreamOpen(100);
    xSndHandle h = xSndMgrPlay(Group(kStream, xSndCat_MUSIC));
    ASSERT_NE(XSNDMGR_INVALID_SND_HANDLE, h);
    xSndMgrStopSounds(xSndCat_ALL, false, true);
    EXPECT_EQ(1, iSndOpeningStreams()) << "returned with the stream still opening";
    for (int i = 0; i < 200 && iSndOpeningStreams() > 0; i++)
    {
        Frame();
    }
    EXPECT_EQ(0, iSndOpeningStreams());
    EXPECT_TRUE(AllVoicesFree());
}

TEST_F(StreamTest, TheFillCallbackZeroFillsAShortChunkAndEndsOnAnEmptyFetch)
{
    StartWithTable();
    // A feed slot of a stand-in stream (the callback only compares it).
    FSOUND_STREAM* stream = reinterpret_cast<FSOUND_STREAM*>(&gSnd);
    FSOUND_STREAM* other = reinterpret_cast<FSOUND_STREAM*>(&gSnd.voice[1]);
    ASSERT_TRUE(initBytesToConsume(stream));
    EXPECT_EQ(0, getBytesToConsume(stream));
    EXPECT_EQ(1, getFrontBuffer(stream));
    EXPECT_EQ(-1, getBytesToConsume(other));
    EXPECT_FALSE(setDataPtr(other, nullptr));
    ASSERT_TRUE(initBytesToConsume(other));
    EXPECT_FALSE(initBytesToConsume(reinterpret_cast<FSOUND_STREAM*>(&gSnd.voice[2]))) << "two slots";

    u8 chunk[40];
    for (u32 i = 0; i < sizeof(chunk); i++)
    {
        chunk[i] = u8(i + 1);
    }
    setDataPtr(stream, chunk);
    setBytesToConsume(stream, 40);
    u8 buf[32];
    ASSERT_TRUE(iSndExternalCB(stream, buf, 32, reinterpret_cast<void*>(std::uintptr_t(0x55))));
    EXPECT_EQ(1, buf[0]);
    EXPECT_EQ(32, buf[31]);
    EXPECT_EQ(8, getBytesToConsume(stream));
    EXPECT_EQ(0, getFrontBuffer(stream));
    std::memset(buf, 0xEE, sizeof(buf));
    ASSERT_TRUE(iSndExternalCB(stream, buf, 32, reinterpret_cast<void*>(std::uintptr_t(0x55))));
    EXPECT_EQ(33, buf[0]);
    EXPECT_EQ(40, buf[7]);
    EXPECT_EQ(0, buf[8]) << "the rest is zero-filled";
    EXPECT_EQ(0, buf[31]);
    EXPECT_EQ(0, getBytesToConsume(stream));
    // No cutscene data: the stream ends.
    EXPECT_FALSE(iSndExternalCB(stream, buf, 32, reinterpret_cast<void*>(std::uintptr_t(0x55))));
    EXPECT_TRUE(releaseBytesToConsume(stream));
    EXPECT_TRUE(releaseBytesToConsume(other));
    EXPECT_FALSE(iSndExternalCB(stream, buf, 32, reinterpret_cast<void*>(std::uintptr_t(0x55)))) << "no slot";
}

TEST_F(StreamTest, SuspendResumeAndKillAroundAStreamStillOpening)
{
    StartWithTable();
    xSndHandle flat = xSndMgrPlay(Group(kLoop, xSndCat_GAME_2D));
    xSndHandle ui = xSndMgrPlay(Group(kLoop, xSndCat_UI));
    ASSERT_TRUE(xSndMgrIsPlaying(flat));
    ASSERT_TRUE(xSndMgrIsPlaying(ui));
    xSndMgrPauseSounds(xSndCat_UI, true, true);
    iSndSuspend();
    EXPECT_TRUE(Channel(VoiceOf(flat)).paused);
    EXPECT_TRUE(Channel(VoiceOf(ui)).paused);
    iSndResume();
    EXPECT_FALSE(Channel(VoiceOf(flat)).paused) << "playing before: resumed";
    EXPECT_TRUE(Channel(VoiceOf(ui)).paused) << "paused before: stays paused";

    // The reverb send: voices of the game categories take it in the cave.
    xSndMgrSetEffect(xSndEffect_CAVE);
    const xVec3 at = {1.0f, 0.0f, 0.0f};
    xSndHandle cave = xSndMgrPlay(Group(kLoop, xSndCat_GAME_3D), 0, &at);
    EXPECT_EQ(255, Channel(VoiceOf(cave)).level0);
    xSndMgrSetEffect(xSndEffect_NONE);
    EXPECT_EQ(0, Channel(VoiceOf(cave)).level0);

    // A console reset: everything stops, a stream still opening among
    // them, and the kit closes.
    PlatformTest_SndDelayStreamOpen(5);
    xSndHandle s = xSndMgrPlay(Group(kStream, xSndCat_MUSIC));
    ASSERT_NE(XSNDMGR_INVALID_SND_HANDLE, s);
    iSndKill();
    EXPECT_FALSE(iSndIsOpen());
    EXPECT_FALSE(PlatformTest_SndInited());
    EXPECT_FALSE(xSndMgrIsPlaying(flat));
    EXPECT_FALSE(xSndMgrIsPlaying(s));
}

// A console reset while a stream cannot finish opening: the kill gives up
// after its bounded wait and closes the kit; the stream's voice, opening
// slot and reference go with it, and nothing is left that a later update
// could reach through the closed kit.
TEST_F(StreamTest, KillGivesUpOnAStreamThatNeverOpensAndLeavesNothingBehind)
{
    StartWithTable();
    PlatformTest_SndDelayStreamOpen(100000);
    xSndHandle s = xSndMgrPlay(Group(kStream, xSndCat_MUSIC));
    ASSERT_NE(XSNDMGR_INVALID_SND_HANDLE, s);
    const s32 voice = VoiceOf(s);
    ASSERT_GE(voice, XSND_HARDWARE_VOICES);
    iSndKill();
    EXPECT_FALSE(iSndIsOpen());
    EXPECT_FALSE(PlatformTest_SndInited());
    EXPECT_EQ(0, iSndOpeningStreams());
    EXPECT_EQ(nullptr, gSnd.voice[voice].ps.pStream);
    EXPECT_TRUE(AllVoicesFree());
    EXPECT_FALSE(xSndMgrIsPlaying(s));
    for (int i = 0; i < 3; i++)
    {
        Frame();
    }
    EXPECT_TRUE(AllVoicesFree());
}
