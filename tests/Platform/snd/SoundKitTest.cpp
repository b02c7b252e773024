// The sound kit over the mixer: banks loaded from a file range (delayed,
// failed and damaged), one-shots that end and loops that do not, stolen
// channels whose old handles read as gone, stereo on two sub-channels,
// 3-D pan as a source passes the listener, callback and file streams,
// start-up faults and the memory high-water mark over a busy run.

#include "AR.h"
#include "AX.h"
#include "DVD.h"
#include "FSOUND.h"
#include "HostSettings.h"
#include "OSThread.h"
#include "SoundBankWriter.h"
#include "VIVideo.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_host.h"
#include "PlatformTest_os.h"
#include "PlatformTest_snd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The block of 860160 bytes (840 KiB) that the kit gets through FSOUND_SetMemorySystem. It is
// static, so every test here that starts the kit does so on the same memory. The busy-run test
// compares its high-water mark with this size written out as a literal, so the two have to change
// together.
constexpr u32 kPoolBytes = 0xD2000;
alignas(32) u8 g_pool[kPoolBytes];

// Sums the squares of the mixed samples per side, so that positive and negative halves of a wave
// do not cancel: a frame of left -3 and right 2 adds 9 and 4. Exactly 0 means silence. The sums
// only grow, so a test that wants one stretch of sound assigns a fresh Energy first or subtracts
// an earlier reading.
struct Energy
{
    double left = 0, right = 0;
    static void Out(void* user, const s16* stereo, u32 frames)
    {
        Energy* e = static_cast<Energy*>(user);
        for (u32 i = 0; i < frames; i++)
        {
            e->left += double(stereo[i * 2]) * stereo[i * 2];
            e->right += double(stereo[i * 2 + 1]) * stereo[i * 2 + 1];
        }
    }
};

// Most tests call PutBank, then Start, then Load or a stream open. PutBank records the bank's size
// that the later calls pass on, and Start mounts the directory. A file written after Start needs
// another PlatformTest_DVDMount, as the tests with damaged banks do.
struct SoundKitTest : ::testing::Test
{
    fs::path disc;
    u32 bankBytes = 0;
    u32 bankOffset = 64; // the bank sits inside a bigger file, as in a package
    Energy energy;

    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/soundkit.XXXXXX";
        disc = mkdtemp(tmpl);
        PlatformTest_SndReset();
        ax_internal::Reset();
        PlatformTest_OSReset(true);
        PlatformTest_SndReset();
        ax_internal::Reset();
        AXAddOutput(Energy::Out, &energy);
    }
    void TearDown() override
    {
        PlatformTest_SndReset();
        ax_internal::Reset();
        // With an error_code remove_all reports failure there instead of throwing, so a directory
        // that cannot be removed does not fail the test.
        std::error_code ec;
        fs::remove_all(disc, ec);
    }
    // Writes 64 filler bytes, the bank, then 40 more filler bytes: a bank of 1000 bytes gives a
    // file of 1104 with the bank at 64 to 1063. The filler is not zero, so a read outside the
    // range picks up bytes that are no part of a bank. bankBytes holds the size of the last bank
    // written, so a load belongs right after its own PutBank.
    void PutBank(const std::vector<u8>& bank, const char* name = "SND.PKG")
    {
        std::vector<u8> file(bankOffset, 0xEE);
        file.insert(file.end(), bank.begin(), bank.end());
        file.resize(file.size() + 40, 0xEE);
        std::ofstream f(disc / name, std::ios::binary);
        f.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        bankBytes = u32(bank.size());
    }
    // Order matters here: ARInit comes before its base address is asked for, and the ARAM block,
    // memory and channel count are set before FSOUND_Init. An ASSERT that fails in this helper
    // leaves only the helper, and the test that called it runs on.
    void Start()
    {
        HostSettings s;
        s.discRoot = disc.string();
        PlatformTest_HostStart(s);
        PlatformTest_DVDMount(disc.string());
        PlatformTest_DVDSetIdentified(true);
        ARInit(nullptr, 0);
        AXAddOutput(Energy::Out, &energy);
        ASSERT_TRUE(FSOUND_SetAramBlock(ARGetBaseAddress(), 13631488));
        ASSERT_TRUE(FSOUND_SetMemorySystem(g_pool, kPoolBytes, nullptr, nullptr, nullptr));
        // The channel-stealing test counts on 48: one stereo sound takes 2 and its 46 loops take
        // the rest.
        ASSERT_TRUE(FSOUND_SetMaxHardwareChannels(48));
        ASSERT_TRUE(FSOUND_Init(32000, 0, 0x100));
        // Distance has no effect on gain until a test sets another factor, so the energy sums
        // depend on pan and volume alone.
        FSOUND_3D_SetRolloffFactor(0.0f);
    }
    // The game's wait: poll while loading, a retrace between polls.
    FMUSIC_MODULE* Load(s32* state, const char* name = "SND.PKG")
    {
        // When no module comes back, *state keeps the value the caller gave it, so the pointer has
        // to be checked as well as the state.
        FMUSIC_MODULE* m = FMUSIC_LoadSongEx(name, s32(bankOffset), s32(bankBytes), 0x03000000, nullptr, 0);
        if (!m)
        {
            return nullptr;
        }
        int polls = 0;
        // The state is stored on each poll, so the caller sees the last one read. After 600
        // retraces, ten seconds of virtual time, the loop gives up with -2 still in *state, and a
        // stuck load fails the caller's check instead of hanging the run.
        while ((*state = FMUSIC_GetOpenState(m)) == -2 && polls++ < 600)
        {
            VIWaitForRetrace();
        }
        return m;
    }
    // n frames of the game: a retrace, then the kit's update.
    static void Frames(u32 n)
    {
        for (u32 i = 0; i < n; i++)
        {
            // The retrace moves the clock on by one field and lets the kit's stream thread run, so
            // the update that follows sees what that thread did.
            VIWaitForRetrace();
            FSOUND_Update();
        }
    }
    // The order of the Add calls gives the index that FMUSIC_GetSample takes, and the tests use 0
    // to 3 as plain numbers. A new sample goes at the end, and the loading test's expected count
    // of 4 changes with it. 3200 samples at 32000 Hz last 0.1 s, which is 6 fields.
    static std::vector<u8> ToneBank()
    {
        SoundBankWriter w;
        SoundBankWriter::Sample s;
        s.channels.push_back(MakeTone(500, 3200)); // 0.1 s
        w.Add(s);
        s.loops = true;
        w.Add(s); // 1: the same, looping
        SoundBankWriter::Sample st;
        st.channels.push_back(MakeTone(300, 3200));
        st.channels.push_back(MakeTone(700, 3200));
        w.Add(st); // 2: stereo
        SoundBankWriter::Sample tune;
        tune.format = sound_bank::kAdpcm;
        tune.channels.push_back(MakeTune());
        w.Add(tune); // 3: ADPCM
        return w.Finish();
    }
};
} // namespace

TEST_F(SoundKitTest, BankLoadsWithoutBlockingAndDelayedStatesAdvancePerPoll)
{
    PutBank(ToneBank());
    Start();
    // The delay is set before the load it applies to. The test then polls by hand instead of
    // through Load, because it needs the number of polls.
    PlatformTest_SndDelayBankOpen(5);
    FMUSIC_MODULE* m = FMUSIC_LoadSongEx("SND.PKG", s32(bankOffset), s32(bankBytes), 0x03000000, nullptr, 0);
    ASSERT_NE(nullptr, m);
    // The read is queued: loading until the drive delivers it.
    EXPECT_EQ(-2, FMUSIC_GetOpenState(m));
    // Starts at 1 for the poll just made. The loop adds one for each further -2, so polls is the
    // number of times the bank read as loading: five from the delay and at least one more make the
    // 6 expected below.
    int polls = 1;
    s32 state;
    while ((state = FMUSIC_GetOpenState(m)) == -2 && polls < 600)
    {
        polls++;
        VIWaitForRetrace();
    }
    EXPECT_EQ(0, state);
    EXPECT_GE(polls, 6);
    EXPECT_EQ(4, FMUSIC_GetNumSamples(m));
    EXPECT_NE(nullptr, FMUSIC_GetSample(m, 3));
    EXPECT_EQ(nullptr, FMUSIC_GetSample(m, 4));
    s32 freq, vol, pan, pri;
    ASSERT_TRUE(FSOUND_Sample_GetDefaults(FMUSIC_GetSample(m, 0), &freq, &vol, &pan, &pri));
    EXPECT_EQ(32000, freq);
    EXPECT_EQ(255, vol);
    u32 cur = 0, high = 0;
    FSOUND_GetMemoryStats(&cur, &high);
    EXPECT_GT(cur, 0u);
    EXPECT_GE(high, cur);
    EXPECT_TRUE(FMUSIC_FreeSong(m));
    u32 after = 0;
    FSOUND_GetMemoryStats(&after, nullptr);
    EXPECT_LT(after, cur);
    // An address inside the pool that is no loaded module answers -1, which sets it apart from
    // loading (-2) and broken (-3).
    EXPECT_EQ(-1, FMUSIC_GetOpenState(reinterpret_cast<FMUSIC_MODULE*>(g_pool + 4096)));
}

TEST_F(SoundKitTest, ABankFreedWhileLoadingIsNotReportedDamaged)
{
    PutBank(ToneBank());
    Start();
    FMUSIC_MODULE* m = FMUSIC_LoadSongEx("SND.PKG", s32(bankOffset), s32(bankBytes), 0x03000000, nullptr, 0);
    ASSERT_NE(nullptr, m);
    // The free has to come while the read is still queued, or the test would show nothing about an
    // interrupted load.
    ASSERT_EQ(-2, FMUSIC_GetOpenState(m));
    PlatformTest_OSReportCaptureBegin();
    EXPECT_TRUE(FMUSIC_FreeSong(m));
    // Gives the read time to finish after its module is gone. The capture spans both the free and
    // this retrace, so a report from either would show up in the string.
    VIWaitForRetrace();
    EXPECT_EQ(PlatformTest_OSReportCaptureEnd(), "");
    // The pool has its memory back: the same bank loads again.
    s32 state = 0;
    m = Load(&state);
    EXPECT_EQ(0, state);
    FMUSIC_FreeSong(m);
}

TEST_F(SoundKitTest, DamagedBanksAndFailedReadsAreRefusedWithOpenStateMinusThree)
{
    const std::vector<u8> good = ToneBank();
    struct Case
    {
        const char* what;
        // Counted from the start of the bank, not of the file. The first sample's record begins at
        // 16, and PutBank puts 64 bytes in front, so the rate case at 16 + 4 changes byte 84 of
        // the file. Each case alters one byte of a good bank.
        size_t at;
        u8 value;
    } cases[] = {
        {"magic", 0, 'X'},
        {"version", 5, 9},
        {"sample count", 7, 200},
        {"format", 16 + 0, 7},
        {"channels", 16 + 1, 3},
        {"data offset", 16 + 20, 0x7F},
        {"data bytes", 16 + 24, 0x7F},
        {"rate", 16 + 4, 0xFF},
    };
    Start();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<u8> bad = good;
        bad[c.at] = c.value;
        PutBank(bad, "BAD.PKG");
        // The kit was started while the directory was still empty, so the disc is mounted again
        // after each file is written.
        PlatformTest_DVDMount(disc.string());
        s32 state = 0;
        FMUSIC_MODULE* m = Load(&state, "BAD.PKG");
        // A damaged bank still yields a module. The refusal shows only in its open state and its
        // sample count of 0, and the module has to be freed like a good one.
        ASSERT_NE(nullptr, m);
        EXPECT_EQ(-3, state);
        EXPECT_EQ(0, FMUSIC_GetNumSamples(m));
        EXPECT_TRUE(FMUSIC_FreeSong(m));
    }
    PutBank(good);
    PlatformTest_DVDMount(disc.string());
    // A range outside the file, a missing file, an injected failure.
    EXPECT_EQ(nullptr, FMUSIC_LoadSongEx("NONE.PKG", 0, 100, 0, nullptr, 0));
    // Asks for 16 MiB of a far smaller file. Unlike the missing name, this returns a module, and
    // it reads as broken on the very first poll, with no retrace in between.
    FMUSIC_MODULE* m = FMUSIC_LoadSongEx("SND.PKG", 0, 1 << 24, 0, nullptr, 0);
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(-3, FMUSIC_GetOpenState(m));
    FMUSIC_FreeSong(m);
    // One failure is injected and the next load uses it up: the first Load below ends at -3, and
    // the same call after it succeeds.
    PlatformTest_SndFailOpens(1);
    s32 state = 0;
    m = Load(&state);
    EXPECT_EQ(-3, state);
    FMUSIC_FreeSong(m);
    m = Load(&state);
    EXPECT_EQ(0, state);
    u32 high = 0;
    FSOUND_GetMemoryStats(nullptr, &high);
    EXPECT_LT(high, kPoolBytes);
}

TEST_F(SoundKitTest, OneShotEndsAfterItsLengthLoopDoesNotAndAStolenHandleReadsAsGone)
{
    PutBank(ToneBank());
    Start();
    s32 state = 0;
    FMUSIC_MODULE* m = Load(&state);
    ASSERT_EQ(0, state);
    FSOUND_SAMPLE* once = FMUSIC_GetSample(m, 0);
    FSOUND_SAMPLE* loop = FMUSIC_GetSample(m, 1);
    // The low values 1 and 2 are the loop modes that FSOUND_GetLoopMode gives back below: 1 plays
    // once, 2 repeats.
    FSOUND_Sample_SetMode(once, 1 | 0x80000);
    FSOUND_Sample_SetMode(loop, 2 | 0x80000);
    // Both start paused and are released together. The 10 frames in between are longer than the 6
    // fields the one-shot lasts, so it would be over by then if pausing did not hold its position.
    const s32 a = FSOUND_PlaySoundEx(-1, once, nullptr, true);
    const s32 b = FSOUND_PlaySoundEx(-1, loop, nullptr, true);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(FSOUND_GetSubChannel(a, 0), FSOUND_GetSubChannel(b, 0));
    EXPECT_TRUE(FSOUND_GetPaused(a));
    EXPECT_EQ(1u, FSOUND_GetLoopMode(a));
    EXPECT_EQ(2u, FSOUND_GetLoopMode(b));
    Frames(10); // paused: nothing passes
    EXPECT_TRUE(FSOUND_IsPlaying(a));
    FSOUND_SetPaused(a, false);
    FSOUND_SetPaused(b, false);
    // 5 fields are 0.083 s and 7 are 0.117 s, so the two checks lie on either side of the sound's
    // 0.1 s.
    Frames(5);
    EXPECT_TRUE(FSOUND_IsPlaying(a));
    Frames(2); // 0.1 s is 6 fields
    EXPECT_FALSE(FSOUND_IsPlaying(a));
    EXPECT_FALSE(FSOUND_GetPaused(a));
    EXPECT_TRUE(FSOUND_IsPlaying(b));
    EXPECT_GT(energy.left, 0.0);
    Frames(60);
    EXPECT_TRUE(FSOUND_IsPlaying(b));

    // The next play forced onto b's channel takes it: b's handle is gone.
    const s32 rawB = FSOUND_GetSubChannel(b, 0);
    PlatformTest_SndForceNextChannel(rawB);
    const s32 c = FSOUND_PlaySoundEx(-1, once, nullptr, false);
    ASSERT_GE(c, 0);
    EXPECT_EQ(rawB, FSOUND_GetSubChannel(c, 0));
    EXPECT_NE(b, c);
    EXPECT_EQ(-1, FSOUND_GetSubChannel(b, 0));
    EXPECT_FALSE(FSOUND_IsPlaying(b));
    EXPECT_FALSE(FSOUND_SetVolume(b, 10));
    // A steal from outside, and a sound ended now.
    EXPECT_TRUE(PlatformTest_SndStealChannel(rawB));
    EXPECT_EQ(-1, FSOUND_GetSubChannel(c, 0));
    const s32 d = FSOUND_PlaySoundEx(-1, loop, nullptr, false);
    ASSERT_TRUE(PlatformTest_SndEndChannel(FSOUND_GetSubChannel(d, 0)));
    EXPECT_FALSE(FSOUND_IsPlaying(d));
    // Stopping a sound that has already ended still succeeds, unlike setting the volume through a
    // stolen handle.
    EXPECT_TRUE(FSOUND_StopSound(d));
}

TEST_F(SoundKitTest, StereoTakesTwoSubChannelsAndFullChannelsAreStolenByPriority)
{
    PutBank(ToneBank());
    Start();
    s32 state = 0;
    FMUSIC_MODULE* m = Load(&state);
    ASSERT_EQ(0, state);
    FSOUND_SAMPLE* loop = FMUSIC_GetSample(m, 1);
    FSOUND_SAMPLE* stereo = FMUSIC_GetSample(m, 2);
    FSOUND_Sample_SetMode(loop, 2 | 0x80000);
    const s32 st = FSOUND_PlaySoundEx(-1, stereo, nullptr, false);
    ASSERT_GE(st, 0);
    EXPECT_EQ(2, FSOUND_GetNumSubChannels(st));
    const s32 r0 = FSOUND_GetSubChannel(st, 0), r1 = FSOUND_GetSubChannel(st, 1);
    EXPECT_GE(r0, 0);
    EXPECT_GE(r1, 0);
    EXPECT_NE(r0, r1);
    EXPECT_EQ(-1, FSOUND_GetSubChannel(st, 2));
    // Inspecting the raw channels shows what the handle hides: the first sub-channel plays on the
    // left alone, the second on the right, and the second still names the shared handle.
    PlatformTest_SndChannel v0, v1;
    ASSERT_TRUE(PlatformTest_SndInspectChannel(r0, &v0));
    ASSERT_TRUE(PlatformTest_SndInspectChannel(r1, &v1));
    EXPECT_GT(v0.gainLeft, 0.9f);
    EXPECT_EQ(0.0f, v0.gainRight);
    EXPECT_GT(v1.gainRight, 0.9f);
    EXPECT_EQ(st, v1.handle);

    // Fill the other 46 channels with loops; one at priority 10 is the
    // one a new sound takes.
    std::vector<s32> loops;
    // 46 loops and the 2 stereo sub-channels fill the 48 channels set in Start. No frames run from
    // here on, so the stereo one-shot does not reach its end during the test.
    for (int i = 0; i < 46; i++)
    {
        const s32 h = FSOUND_PlaySoundEx(-1, loop, nullptr, false);
        ASSERT_GE(h, 0) << i;
        FSOUND_SetPriority(h, 200);
        loops.push_back(h);
    }
    // Only loops[17] is now at or below the new sound's 128: the stereo sound is at 250 and the
    // other 45 loops are at 200. Its channel is therefore the one that must be taken.
    FSOUND_SetPriority(st, 250);
    FSOUND_SetPriority(loops[17], 10);
    const s32 victim = FSOUND_GetSubChannel(loops[17], 0);
    const s32 n = FSOUND_PlaySoundEx(-1, loop, nullptr, false);
    ASSERT_GE(n, 0);
    EXPECT_EQ(victim, FSOUND_GetSubChannel(n, 0));
    EXPECT_EQ(-1, FSOUND_GetSubChannel(loops[17], 0));
    EXPECT_FALSE(FSOUND_IsPlaying(loops[17]));
    // Nothing at or below the new sound's priority (128): no channel.
    FSOUND_SetPriority(n, 255);
    EXPECT_EQ(-1, FSOUND_PlaySoundEx(-1, loop, nullptr, false));
    EXPECT_TRUE(FSOUND_IsPlaying(st));
}

TEST_F(SoundKitTest, ASourcePassingTheListenerMovesEnergyFromOneSideToTheOther)
{
    PutBank(ToneBank());
    Start();
    s32 state = 0;
    FMUSIC_MODULE* m = Load(&state);
    ASSERT_EQ(0, state);
    FSOUND_SAMPLE* loop = FMUSIC_GetSample(m, 1);
    FSOUND_Sample_SetMode(loop, 2 | 0x1000);
    const s32 h = FSOUND_PlaySoundEx(-1, loop, nullptr, true);
    ASSERT_GE(h, 0);
    EXPECT_TRUE(FSOUND_3D_SetMinMaxDistance(h, 1.0f, 100.0f));
    const f32 origin[3] = {0, 0, 0};
    // The listener sits at the origin and faces +z with +y up, so negative x is to its left and a
    // source at z = 1 is in front.
    FSOUND_3D_Listener_SetAttributes(origin, nullptr, 0, 0, 1, 0, 1, 0);
    FSOUND_SetPaused(h, false);
    // From the left (x -10) to the right (x +10), in front of the listener.
    double firstL = 0, firstR = 0, lastL = 0, lastR = 0;
    for (int step = 0; step <= 10; step++)
    {
        const f32 pos[3] = {-10.0f + 2.0f * step, 0, 1};
        ASSERT_TRUE(FSOUND_3D_SetAttributes(h, pos, nullptr));
        // Clears the sums for this step alone. Assigning to the member keeps its address, which
        // the mixer output was given in Start.
        energy = Energy{};
        Frames(3);
        if (step == 0)
        {
            firstL = energy.left;
            firstR = energy.right;
        }
        lastL = energy.left;
        lastR = energy.right;
    }
    // Energy goes with the square of the gain, so a factor of 10 asks for a gain a little over 3
    // times as high on the near side.
    EXPECT_GT(firstL, 10 * firstR);
    EXPECT_GT(lastR, 10 * lastL);
    // Rolloff 0: no distance gain, far or near.
    PlatformTest_SndChannel near, far;
    // Both positions lie straight ahead, so the pan is the same and only the distance differs. The
    // gains are read from the channel right after the position is set, with no frame in between.
    const f32 nearPos[3] = {0, 0, 2};
    FSOUND_3D_SetAttributes(h, nearPos, nullptr);
    PlatformTest_SndInspectChannel(FSOUND_GetSubChannel(h, 0), &near);
    const f32 farPos[3] = {0, 0, 90};
    FSOUND_3D_SetAttributes(h, farPos, nullptr);
    PlatformTest_SndInspectChannel(FSOUND_GetSubChannel(h, 0), &far);
    EXPECT_FLOAT_EQ(near.gainLeft, far.gainLeft);
    EXPECT_EQ(90.0f, far.pos[2]);
    // With a rolloff, the far one is quieter.
    FSOUND_3D_SetRolloffFactor(1.0f);
    FSOUND_3D_SetAttributes(h, farPos, nullptr);
    PlatformTest_SndInspectChannel(FSOUND_GetSubChannel(h, 0), &far);
    EXPECT_LT(far.gainLeft, near.gainLeft / 10);
    // Mono output: both sides the same.
    FSOUND_SetSpeakerMode(2);
    energy = Energy{};
    Frames(3);
    EXPECT_GT(energy.left, 0.0);
    EXPECT_DOUBLE_EQ(energy.left, energy.right);
    // Sends are kept.
    EXPECT_TRUE(FSOUND_AUXFX_SetLevels(h, 255, 7));
    PlatformTest_SndInspectChannel(FSOUND_GetSubChannel(h, 0), &far);
    EXPECT_EQ(255, far.level0);
    EXPECT_EQ(7, far.level1);
    // -3 addresses all channels at once, as the levels read back from h show.
    EXPECT_TRUE(FSOUND_AUXFX_SetLevels(-3, 0, 0));
    PlatformTest_SndInspectChannel(FSOUND_GetSubChannel(h, 0), &far);
    EXPECT_EQ(0, far.level0);
}

namespace
{
// g_chunks counts the chunks handed out and g_chunksWithData is the limit at which ShortChunks
// reports no data. The busy-run test raises the limit to keep its streams going and puts 3 back
// afterwards, since the callback test counts on it.
int g_chunks = 0;
int g_chunksWithData = 3;
bool g_offStreamThread = false;
bool ShortChunks(FSOUND_STREAM*, void* buffer, s32 length, void*)
{
    // Once set the flag stays set, so a single call on another thread is still visible when the
    // test checks it at the end.
    g_offStreamThread |= OSGetCurrentThread() != PlatformTest_SndStreamThread();
    if (g_chunks >= g_chunksWithData)
    {
        return false; // no data: the stream ends
    }
    g_chunks++;
    // Half a chunk of data, the rest zeros (as the game's feed does).
    u8* b = static_cast<u8*>(buffer);
    for (s32 i = 0; i < length; i++)
    {
        b[i] = 0;
    }
    // Sets every second byte, the high one of each sample. For a chunk of 16384 bytes that fills
    // the first 4096 samples and leaves the other 4096 silent.
    for (s32 i = 0; i < length / 2; i += 2)
    {
        b[i] = 0x20; // big-endian 8192
    }
    return true;
}
} // namespace

TEST_F(SoundKitTest, CallbackStreamPlaysZeroFilledChunksAndEndsOnEmptyData)
{
    Start();
    g_chunks = 0;
    g_offStreamThread = false;
    FSOUND_STREAM* s = FSOUND_Stream_Create(ShortChunks, 0x4000, 0x02000000 | 0x80000 | 1, 32000, nullptr);
    ASSERT_NE(nullptr, s);
    ASSERT_NE(nullptr, FSOUND_Stream_GetSample(s));
    const s32 ch = FSOUND_Stream_PlayEx(-1, s, nullptr, false);
    ASSERT_GE(ch, 0);
    EXPECT_EQ(1, FSOUND_GetNumSubChannels(ch));
    // 3 chunks of 8192 samples, 0.77 s: over within a second.
    int frames = 0;
    // The cap of 120 frames keeps a stream that does not end from hanging the test. Three chunks
    // of 0.256 s are 0.768 s, about 46 fields, which the limits of 40 and 60 enclose.
    while (FSOUND_IsPlaying(ch) && frames < 120)
    {
        Frames(1);
        frames++;
    }
    EXPECT_FALSE(FSOUND_IsPlaying(ch));
    EXPECT_GE(frames, 40);
    EXPECT_LE(frames, 60);
    // The call that found no data returned before counting, so the total is exactly the limit.
    EXPECT_EQ(3, g_chunks);
    EXPECT_FALSE(g_offStreamThread); // pulled on the kit's stream thread only
    EXPECT_GT(energy.left, 0.0);
    EXPECT_TRUE(FSOUND_Stream_Close(s));
    EXPECT_EQ(-1, FSOUND_Stream_GetOpenState(s));
}

// A looping ADPCM stream at a low rate whose whole data is more than its
// buffer holds in one read: it is read in pieces and heard, loop after loop.
TEST_F(SoundKitTest, AFileStreamLargerThanItsBufferIsReadInPiecesAndLoops)
{
    SoundBankWriter w;
    SoundBankWriter::Sample tone;
    tone.format = sound_bank::kAdpcm;
    tone.rate = 8000;
    tone.loops = true;
    // 8000 samples at 8000 Hz make a loop of one second. At 14 samples to an 8-byte ADPCM frame
    // that is 572 frames, or 4576 bytes.
    tone.channels.push_back(MakeTone(220, 8000, 8000));
    w.Add(tone);
    PutBank(w.Finish());
    Start();
    FSOUND_Stream_SetBufferSize(1000);
    FSOUND_STREAM* s =
        FSOUND_Stream_Open("SND.PKG", 0x02000000 | 0x01000000 | 0x80000 | 2, s32(bankOffset), s32(bankBytes));
    ASSERT_NE(nullptr, s);
    for (int i = 0; i < 100 && FSOUND_Stream_GetOpenState(s) == -2; i++)
    {
        Frames(1);
    }
    ASSERT_EQ(0, FSOUND_Stream_GetOpenState(s));
    const s32 ch = FSOUND_Stream_PlayEx(-1, s, nullptr, false);
    ASSERT_GE(ch, 0);
    Frames(150); // two and a half loops
    EXPECT_TRUE(FSOUND_IsPlaying(ch));
    const double first = energy.left;
    EXPECT_GT(first, 1e8);
    Frames(60);
    // 60 frames are 40% of the 150 measured before, so a steady tone adds about 0.4 of the first
    // sum. Asking for 0.2 leaves room for variation but still fails if the sound has died away.
    EXPECT_GT(energy.left - first, 0.2 * first) << "still heard after the loops";
    EXPECT_TRUE(FSOUND_Stream_Close(s));
}

TEST_F(SoundKitTest, FileStreamOpensOverSeveralUpdatesAndCannotCloseWhileOpening)
{
    SoundBankWriter w;
    SoundBankWriter::Sample tune;
    tune.format = sound_bank::kAdpcm;
    tune.channels.push_back(MakeTune());
    w.Add(tune);
    PutBank(w.Finish());
    Start();
    FSOUND_Stream_SetBufferSize(1000);
    PlatformTest_SndDelayStreamOpen(3);
    FSOUND_STREAM* s =
        FSOUND_Stream_Open("SND.PKG", 0x02000000 | 0x01000000 | 0x80000 | 1, s32(bankOffset), s32(bankBytes));
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(-2, FSOUND_Stream_GetOpenState(s));
    // A close is refused while the stream is opening, and the stream lives on: the loop below goes
    // on polling the same handle.
    EXPECT_FALSE(FSOUND_Stream_Close(s));
    int updates = 0;
    while (FSOUND_Stream_GetOpenState(s) == -2 && updates < 100)
    {
        Frames(1);
        updates++;
    }
    EXPECT_EQ(0, FSOUND_Stream_GetOpenState(s));
    EXPECT_GE(updates, 5); // the header read, then three delayed updates
    EXPECT_NE(0u, FSOUND_Stream_GetMode(s));
    const s32 ch = FSOUND_Stream_PlayEx(-1, s, nullptr, false);
    ASSERT_GE(ch, 0);
    // The tune lasts about 30 fields, so it is still playing after 20 frames and over after 40.
    Frames(20);
    EXPECT_TRUE(FSOUND_IsPlaying(ch));
    EXPECT_GT(energy.left, 1e8);
    Frames(20); // the tune is half a second
    EXPECT_FALSE(FSOUND_IsPlaying(ch));
    EXPECT_TRUE(FSOUND_Stream_Close(s));

    // A damaged bank: broken (mode 0) once its header is in.
    std::vector<u8> bad = w.Finish();
    bad[0] = 0;
    PutBank(bad, "BAD.PKG");
    PlatformTest_DVDMount(disc.string());
    // The open itself succeeds, because the damage is found only when the header has been read.
    // From then on the state is -3 and a play is refused, but a close works, as the stream is no
    // longer opening.
    s = FSOUND_Stream_Open("BAD.PKG", 0x03000000, s32(bankOffset), s32(bankBytes));
    ASSERT_NE(nullptr, s);
    Frames(10);
    EXPECT_EQ(-3, FSOUND_Stream_GetOpenState(s));
    EXPECT_EQ(0u, FSOUND_Stream_GetMode(s));
    EXPECT_EQ(-1, FSOUND_Stream_PlayEx(-1, s, nullptr, false));
    EXPECT_TRUE(FSOUND_Stream_Close(s));
}

TEST_F(SoundKitTest, StartUpFaultsAndHighWaterInsideTheBlockOverABusyRun)
{
    // The faults are injected one at a time: the version fault is switched off by hand, while the
    // init fault covers a single FSOUND_Init, so Start succeeds afterwards.
    PlatformTest_SndFailVersion(true);
    EXPECT_LT(FSOUND_GetVersion(), 3.74f);
    PlatformTest_SndFailVersion(false);
    PlatformTest_SndFailInit(1);
    ASSERT_TRUE(FSOUND_SetMemorySystem(g_pool, kPoolBytes, nullptr, nullptr, nullptr));
    EXPECT_FALSE(FSOUND_Init(32000, 0, 0x100));
    EXPECT_FALSE(PlatformTest_SndInited());

    PutBank(ToneBank());
    Start();
    s32 state = 0;
    FMUSIC_MODULE* m = Load(&state);
    ASSERT_EQ(0, state);
    // Every channel busy, two callback streams and a file stream, again
    // and again.
    g_chunksWithData = 1000000;
    for (int round = 0; round < 4; round++)
    {
        FSOUND_STREAM* cb1 = FSOUND_Stream_Create(ShortChunks, 0x4000, 0x02000000 | 0x20, 32000, nullptr);
        FSOUND_STREAM* cb2 = FSOUND_Stream_Create(ShortChunks, 0x4000, 0x02000000 | 0x20, 32000, nullptr);
        ASSERT_NE(nullptr, cb1);
        ASSERT_NE(nullptr, cb2);
        FSOUND_Stream_PlayEx(-1, cb1, nullptr, false);
        FSOUND_Stream_PlayEx(-1, cb2, nullptr, false);
        for (int i = 0; i < 60; i++)
        {
            FSOUND_SAMPLE* s = FMUSIC_GetSample(m, i % 4);
            FSOUND_Sample_SetMode(s, 2 | (i % 2 ? 0x1000 : 0x80000));
            // The result is not checked, since a play may find no channel. Each round asks for 75
            // channels (45 mono sounds and 15 stereo ones) out of 48, and the loops of earlier
            // rounds are not stopped, so plays have to compete for channels.
            FSOUND_PlaySoundEx(-1, s, nullptr, false);
        }
        Frames(30);
        EXPECT_TRUE(FSOUND_Stream_Close(cb1));
        EXPECT_TRUE(FSOUND_Stream_Close(cb2));
    }
    g_chunksWithData = 3;
    u32 cur = 0, high = 0;
    FSOUND_GetMemoryStats(&cur, &high);
    EXPECT_GT(high, 0u);
    EXPECT_LT(high, 0xD2000u);
    // The bank is freed without stopping its looping sounds first, so this also covers freeing
    // samples that are still in use.
    FMUSIC_FreeSong(m);
    FSOUND_Close();
    EXPECT_FALSE(PlatformTest_SndInited());
}

// A close while a stream is still opening ends the open: its handle is no
// stream any more, not even to the kit started again on the same block,
// and no read lands for it later.
TEST_F(SoundKitTest, ACloseEndsAStreamStillOpeningAndItsHandleStaysDead)
{
    PutBank(ToneBank());
    Start();
    // A delay of 1000 updates outlasts the few frames this test runs, so the open is sure to be
    // pending when the kit closes.
    PlatformTest_SndDelayStreamOpen(1000);
    FSOUND_STREAM* s =
        FSOUND_Stream_Open("SND.PKG", 0x02000000 | 0x01000000 | 0x80000 | 1, s32(bankOffset), s32(bankBytes));
    ASSERT_NE(nullptr, s);
    Frames(2);
    ASSERT_EQ(-2, FSOUND_Stream_GetOpenState(s));
    FSOUND_Close();
    EXPECT_EQ(FSOUND_OPEN_INVALID, FSOUND_Stream_GetOpenState(s));
    ASSERT_TRUE(FSOUND_SetMemorySystem(g_pool, kPoolBytes, nullptr, nullptr, nullptr));
    ASSERT_TRUE(FSOUND_Init(32000, 0, 0x100));
    // Frames on the restarted kit give a leftover read or delayed open the chance to revive the
    // old handle, which must still be refused by the calls below.
    Frames(5);
    EXPECT_EQ(FSOUND_OPEN_INVALID, FSOUND_Stream_GetOpenState(s));
    EXPECT_FALSE(FSOUND_Stream_Close(s));
    EXPECT_EQ(-1, FSOUND_Stream_PlayEx(-1, s, nullptr, false));
}
