// The mixer and the ADPCM decoder: hand-built ADPCM frames decode to the
// samples worked out by hand (history, a second predictor, the loop
// context), one-shots end after their length in virtual time and loops do
// not, pause holds a voice, mono sums both sides, and the ring to an audio
// device loses no block while the mixer runs ahead of its reader, and an
// aux send into a reverb leaves a decaying tail behind a dry impulse.

#include "AIOutput.h"
#include "AR.h"
#include "ARInternal.h"
#include "AX.h"
#include "BeReader.h"
#include "DspAdpcm.h"
#include "VIVideo.h"
#include "PlatformTest_os.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
struct Capture
{
    std::vector<s16> left, right;
    static void Out(void* user, const s16* stereo, u32 frames)
    {
        Capture* c = static_cast<Capture*>(user);
        for (u32 i = 0; i < frames; i++)
        {
            c->left.push_back(stereo[i * 2]);
            c->right.push_back(stereo[i * 2 + 1]);
        }
    }
};

struct MixerTest : ::testing::Test
{
    Capture cap;
    void SetUp() override
    {
        PlatformTest_OSReset(true);
        ax_internal::Reset();
        ar_internal::Reset();
        ARInit(nullptr, 0);
        AXInit();
        AXAddOutput(Capture::Out, &cap);
    }
    void TearDown() override { ax_internal::Reset(); }

    static u32 PutPcm(u32 aram, const std::vector<s16>& v)
    {
        u8* a = ar_internal::Bytes();
        for (size_t i = 0; i < v.size(); i++)
        {
            xBeStore16(a + aram + i * 2, u16(v[i]));
        }
        return aram;
    }
    // Advances the clock by whole fields (1/60 s each) and mixes.
    static void Fields(u32 n)
    {
        for (u32 i = 0; i < n; i++)
        {
            VIWaitForRetrace();
        }
        AXMixNow();
    }
};

// Two frames: predictor pair 1 (c1 = 1.0) at scale exponent 2 with every nibble
// +1, then pair 0 (no prediction) at scale 0 with every nibble -1.
const u8 kFrames[16] = {0x12, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

AdpcmInfo HandInfo()
{
    AdpcmInfo info;
    info.coef[2] = 2048; // pair 1: hold the last sample
    info.yn1 = 100;
    info.loopYn1 = 500;
    return info;
}
} // namespace

TEST(DspAdpcm, HandBuiltFramesDecodeToTheWorkedOutSamples)
{
    const AdpcmInfo info = HandInfo();
    AdpcmState st{info.yn1, info.yn2};
    s16 out[28];
    ASSERT_EQ(28u, AdpcmDecode(info, kFrames, sizeof(kFrames), st, out, 28));
    for (int i = 0; i < 14; i++)
    {
        EXPECT_EQ(100 + 4 * (i + 1), out[i]) << i; // history + nibble x 2^2
    }
    for (int i = 14; i < 28; i++)
    {
        EXPECT_EQ(-1, out[i]) << i; // (-2048 + 1024) >> 11
    }
    EXPECT_EQ(-1, st.hist1);
    // A part frame and too little data.
    AdpcmState s2{};
    EXPECT_EQ(5u, AdpcmDecode(info, kFrames, 8, s2, out, 5));
    EXPECT_EQ(14u, AdpcmDecode(info, kFrames, 15, s2, out, 28));
    // The 46-byte block round-trips.
    u8 block[kAdpcmInfoBytes];
    AdpcmInfoToBytes(info, block);
    AdpcmInfo back;
    ASSERT_TRUE(AdpcmInfoFromBytes(block, sizeof(block), &back));
    EXPECT_EQ(0, std::memcmp(&info, &back, sizeof(info)));
    EXPECT_FALSE(AdpcmInfoFromBytes(block, 45, &back));
}

TEST_F(MixerTest, AdpcmVoiceLoopsWithTheLoopContext)
{
    std::memcpy(ar_internal::Bytes() + 0x10000, kFrames, sizeof(kFrames));
    AXSource src;
    src.type = AX_SRC_ADPCM;
    src.aram = 0x10000;
    src.length = 28;
    src.loop = true;
    src.loopStart = 0;
    src.adpcm = HandInfo();
    const s32 v = AXAcquireVoice();
    ASSERT_GE(v, 0);
    ASSERT_TRUE(AXSetVoiceSource(v, src));
    AXSetVoiceRate(v, AX_MIX_RATE);
    AXSetVoiceVolume(v, 1.0f, 0.0f);
    AXStartVoice(v);
    ax_internal::MixFrames(60);
    ASSERT_EQ(60u, cap.left.size());
    EXPECT_EQ(104, cap.left[0]);
    EXPECT_EQ(-1, cap.left[27]);
    // Round two starts from the loop context's history, not from the end.
    EXPECT_EQ(500 + 4, cap.left[28]);
    EXPECT_EQ(500 + 4 * 14, cap.left[41]);
    EXPECT_EQ(0, cap.right[5]);
    EXPECT_TRUE(AXVoiceIsPlaying(v));
}

TEST_F(MixerTest, OneShotsEndAfterTheirLengthInVirtualTimeAndLoopsDoNot)
{
    struct Case
    {
        u32 rate;
        u32 samples;
    } cases[] = {{32000, 3200}, {16000, 1600}, {48000, 4800}, {22050, 2205}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rate);
        std::vector<s16> tone(c.samples, 1000);
        AXSource src;
        src.aram = PutPcm(0x20000, tone);
        src.length = c.samples;
        const s32 oneShot = AXAcquireVoice();
        const s32 looped = AXAcquireVoice();
        AXSetVoiceSource(oneShot, src);
        src.loop = true;
        AXSetVoiceSource(looped, src);
        for (s32 v : {oneShot, looped})
        {
            AXSetVoiceRate(v, c.rate);
            AXSetVoiceVolume(v, 1.0f, 1.0f);
            AXStartVoice(v);
        }
        // 0.1 s of sound: playing after 5 fields, over after 7.
        Fields(5);
        EXPECT_TRUE(AXVoiceIsPlaying(oneShot));
        Fields(2);
        EXPECT_FALSE(AXVoiceIsPlaying(oneShot));
        EXPECT_TRUE(AXVoiceIsPlaying(looped));
        EXPECT_NEAR(double(AXVoicePosition(oneShot)), double(c.samples), 2.0);
        Fields(30);
        EXPECT_TRUE(AXVoiceIsPlaying(looped));
        AXFreeVoice(oneShot);
        AXFreeVoice(looped);
    }
    EXPECT_EQ(0u, ax_internal::VoicesInUse());
}

TEST_F(MixerTest, PauseHoldsAVoiceAndMonoSumsBothSides)
{
    std::vector<s16> tone(320, 8000);
    AXSource src;
    src.aram = PutPcm(0x30000, tone);
    src.length = 320;
    const s32 v = AXAcquireVoice();
    AXSetVoiceSource(v, src);
    AXSetVoiceVolume(v, 1.0f, 0.0f);
    AXSetVoicePaused(v, true);
    AXStartVoice(v);
    ax_internal::MixFrames(400);
    EXPECT_TRUE(AXVoiceIsPlaying(v));
    EXPECT_EQ(0u, AXVoicePosition(v));
    EXPECT_EQ(0, cap.left[100]);
    AXSetVoicePaused(v, false);
    ax_internal::MixFrames(100);
    EXPECT_EQ(8000, cap.left[450]);
    EXPECT_EQ(0, cap.right[450]);
    AXSetMono(true);
    ax_internal::MixFrames(100);
    EXPECT_EQ(4000, cap.left[550]);
    EXPECT_EQ(4000, cap.right[550]);
}

TEST(AIRing, TheDeviceThreadLosesNoBlockWhileTheMixerRunsAhead)
{
    AIRing ring(AX_BLOCK_FRAMES * 8);
    constexpr u32 kBlocks = 2000;
    std::atomic<bool> bad{false};
    std::thread device([&] {
        // The device: copies whatever is there, and checks the sequence.
        u32 expect = 0;
        s16 buf[97 * 2];
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (expect < kBlocks * AX_BLOCK_FRAMES && std::chrono::steady_clock::now() < until)
        {
            const u32 n = ring.Read(buf, 97);
            for (u32 i = 0; i < n; i++, expect++)
            {
                if (buf[i * 2] != s16(expect) || buf[i * 2 + 1] != s16(~expect))
                {
                    bad = true;
                }
            }
            if (n == 0)
            {
                std::this_thread::yield();
            }
        }
        if (expect != kBlocks * AX_BLOCK_FRAMES)
        {
            bad = true;
        }
    });
    // The mixer: a block whenever there is room for it (it runs ahead of
    // the device by up to the ring's size).
    s16 block[AX_BLOCK_FRAMES * 2];
    u32 n = 0;
    for (u32 b = 0; b < kBlocks; b++)
    {
        for (u32 i = 0; i < AX_BLOCK_FRAMES; i++, n++)
        {
            block[i * 2] = s16(n);
            block[i * 2 + 1] = s16(~n);
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (ring.Capacity() - ring.Available() < AX_BLOCK_FRAMES && std::chrono::steady_clock::now() < until)
        {
            std::this_thread::yield();
        }
        ASSERT_TRUE(ring.Write(block, AX_BLOCK_FRAMES));
    }
    device.join();
    EXPECT_FALSE(bad);
    EXPECT_EQ(0u, ring.DroppedBlocks());
    // A block that does not fit is dropped whole and counted.
    AIRing small(AX_BLOCK_FRAMES);
    EXPECT_TRUE(small.Write(block, AX_BLOCK_FRAMES));
    EXPECT_FALSE(small.Write(block, 1));
    EXPECT_EQ(1u, small.DroppedBlocks());
}

// A dry impulse of 64 samples; where it goes on the aux buses decides
// whether a tail follows it: only a send into a bus that has a reverb
// makes one, starting after the pre-delay and the comb's delay and falling
// away over the reverb's time. The dry sound itself ends with the impulse.
TEST_F(MixerTest, AReverbSendLeavesADecayingTailBehindADryImpulse)
{
    struct Case
    {
        const char* what;
        f32 sendA, sendB;
        bool reverbOnA;
        bool tail;
    };
    const Case cases[] = {
        {"send into the reverb", 1.0f, 0.0f, true, true},
        {"no send", 0.0f, 0.0f, true, false},
        {"send, no reverb", 1.0f, 0.0f, false, false},
        {"send into the other bus", 0.0f, 1.0f, true, false},
    };
    std::vector<s16> impulse(64, 20000);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ax_internal::Reset();
        cap = Capture{};
        AXInit();
        AXAddOutput(Capture::Out, &cap);
        AXReverb r;
        r.time = 0.5f;
        r.preDelay = 0.01f; // 320 frames
        r.damping = 0.2f;
        r.mix = 0.5f;
        ASSERT_TRUE(AXSetReverb(0, c.reverbOnA ? &r : nullptr));
        AXSource src;
        src.aram = PutPcm(0x40000, impulse);
        src.length = u32(impulse.size());
        const s32 v = AXAcquireVoice();
        AXSetVoiceSource(v, src);
        AXSetVoiceVolume(v, 1.0f, 1.0f);
        AXSetVoiceAuxSend(v, c.sendA, c.sendB);
        AXStartVoice(v);
        ax_internal::MixFrames(32000); // one second
        ASSERT_EQ(cap.left.size(), 32000u);
        auto energy = [&](size_t from, size_t to) {
            double e = 0;
            for (size_t i = from; i < to; i++)
            {
                e += double(cap.left[i]) * cap.left[i] + double(cap.right[i]) * cap.right[i];
            }
            return e;
        };
        EXPECT_GT(energy(0, 64), 0.0);
        // Nothing between the impulse and the first echo.
        EXPECT_EQ(energy(80, 320 + 1153), 0.0);
        const double early = energy(1400, 8000), late = energy(8000, 16000), end = energy(31000, 32000);
        if (c.tail)
        {
            EXPECT_GT(early, 0.0);
            EXPECT_GT(late, 0.0);
            EXPECT_LT(late, early / 10);
            // 60 dB down after its time: near silence at the end.
            EXPECT_LT(end, early / 1e5);
        }
        else
        {
            EXPECT_EQ(early + late + end, 0.0);
        }
    }
    EXPECT_FALSE(AXSetReverb(AX_AUX_BUSES, nullptr));
    AXReverb bad;
    bad.time = 0.0f;
    EXPECT_FALSE(AXSetReverb(0, &bad));
}
