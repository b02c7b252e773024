// The movie kit: the generated movie decodes to the pictures it was made
// from (in order, after go-to and through delta frames), copies into
// YUY2 and raster buffers stay inside them, timing and pause, sound track
// choice and volume, memory through the installed hooks, movies inside an
// open file at an offset, damaged files refused, and a failing drive.

#include "AR.h"
#include "AX.h"
#include "BeReader.h"
#include "Bink.h"
#include "DVD.h"
#include "FrameDigest.h"
#include "HostSettings.h"
#include "MovieFormat.h"
#include "MovieWriter.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_gx.h"
#include "PlatformTest_host.h"
#include "PlatformTest_movie.h"
#include "OSTime.h"
#include "VIVideo.h"
#include "PlatformTest_os.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Each test writes generated movies to a temporary disc directory, mounts it and plays them
// through the Bink calls. Pictures are judged by copying the decoded frame out and comparing it
// with the generator's own colours for that frame number. A frame must be decoded by BinkDoFrame
// or BinkGoto before it can be copied, and BinkNextFrame then moves on. The memory hooks count
// into file-level globals, which a test has to set up before it opens a movie. The fixture resets
// the clock and movie state before each test; handles are the test's own to close.
constexpr u32 kW = 160;
constexpr u32 kH = 120;
constexpr u32 kFrames = 16;

struct MovieKitTest : ::testing::Test
{
    fs::path disc;

    void SetUp() override
    {
        // mkdtemp overwrites the six X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/moviekit.XXXXXX";
        disc = mkdtemp(tmpl);
        PlatformTest_OSReset(true);
        PlatformTest_MovieReset();
    }

    void TearDown() override
    {
        PlatformTest_MovieReset();
        // The error_code overload keeps a failed removal from throwing out of the tear-down.
        std::error_code ec;
        fs::remove_all(disc, ec);
    }

    void Put(const std::string& name, const std::vector<u8>& bytes)
    {
        // Names carry a directory, such as FMV/BARS.BIK, which does not exist yet in a fresh disc
        // directory.
        fs::create_directories((disc / name).parent_path());
        std::ofstream f(disc / name, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Host settings and mounted disc must name the same directory. Tests put their files there
    // first and then mount.
    void Mount()
    {
        HostSettings s;
        s.discRoot = disc.string();
        PlatformTest_HostStart(s);
        PlatformTest_DVDMount(disc.string());
        PlatformTest_DVDSetIdentified(true);
    }

    // The caller owns the handle and closes it. It can be null, so tests assert on it before they
    // touch its fields.
    HBINK OpenBars(u32 flags = 0)
    {
        Put("FMV/BARS.BIK", MakeColourBarsMovie(kW, kH, kFrames));
        Mount();
        return BinkOpen("FMV/BARS.BIK", flags);
    }
};

// Pixels of the copied 32-bit picture that differ from the generator's.
u32 Mismatches(const std::vector<u8>& rgba, u32 w, u32 h, u32 frame)
{
    u32 bad = 0;
    for (u32 y = 0; y < h; y++)
    {
        for (u32 x = 0; x < w; x++)
        {
            u8 want[4];
            ColourBarsPixel(w, h, frame, x, y, want);
            // All four bytes have to match, and a pixel with several wrong bytes still counts
            // once. There is no tolerance: one differing pixel fails a test that expects 0.
            bad += std::memcmp(want, &rgba[(size_t(y) * w + x) * 4], 4) != 0;
        }
    }
    return bad;
}

// The 0xEE fill keeps pixels the copy left out from passing as black. The check is an EXPECT
// because an ASSERT cannot be used in a function that returns a value.
std::vector<u8> Copy32(HBINK b)
{
    std::vector<u8> out(size_t(b->Width) * b->Height * 4, 0xEE);
    EXPECT_EQ(0, BinkCopyToBuffer(b, out.data(), s32(b->Width * 4), b->Height, 0, 0, 0x80000003));
    return out;
}

// Runs the clock until the movie's current frame is due; the number of
// waits it took.
u32 WaitUntilDue(HBINK b)
{
    // Nothing here moves the clock, so time has to pass within the BinkWait calls. The cap ends
    // the loop if it never does.
    u32 n = 0;
    while (BinkWait(b) && n < 1000000)
    {
        n++;
    }
    return n;
}
} // namespace

TEST_F(MovieKitTest, GeneratedMovieDecodesToItsPicturesFrameByFrame)
{
    HBINK b = OpenBars();
    ASSERT_NE(nullptr, b) << BinkGetError();
    EXPECT_EQ(kW, b->Width);
    EXPECT_EQ(kH, b->Height);
    EXPECT_EQ(kFrames, b->Frames);
    EXPECT_EQ(30u, b->FrameRate);
    EXPECT_EQ(1u, b->FrameRateDiv);
    // Frames count from 1. FrameNum is the frame to decode next, while LastFrameNum stays -1 until
    // a decode has succeeded.
    EXPECT_EQ(1u, b->FrameNum);
    EXPECT_EQ(-1, b->LastFrameNum);
    // Nothing decoded yet: nothing to copy.
    std::vector<u8> none(kW * kH * 4);
    EXPECT_NE(0, BinkCopyToBuffer(b, none.data(), kW * 4, kH, 0, 0, 0x80000003));

    for (u32 f = 1; f <= kFrames; f++)
    {
        // BinkDoFrame decodes the current frame without moving on; only BinkNextFrame changes
        // FrameNum. Going through the frames in order lets each delta frame build on the picture
        // before it.
        ASSERT_EQ(0, BinkDoFrame(b));
        EXPECT_EQ(s32(f), b->LastFrameNum);
        EXPECT_EQ(0u, Mismatches(Copy32(b), kW, kH, f)) << "frame " << f;
        BinkNextFrame(b);
    }
    // After the last frame the movie starts again.
    EXPECT_EQ(1u, b->FrameNum);
    // The buffer still holds frame 16 here, so frame 1 must replace that picture completely.
    ASSERT_EQ(0, BinkDoFrame(b));
    EXPECT_EQ(0u, Mismatches(Copy32(b), kW, kH, 1));
    BinkClose(b);
    EXPECT_EQ(0u, PlatformTest_MovieGetStats().openHandles);
}

TEST_F(MovieKitTest, GotoDecodesTheFrameFromItsKeyFrame)
{
    HBINK b = OpenBars();
    ASSERT_NE(nullptr, b);
    // The order mixes jumps both ways. Going from 9 to 8 cannot be done by applying one more delta
    // to the picture at hand, so the decoder has to start again from an earlier frame.
    for (u32 f : {13u, 3u, 16u, 9u, 8u, 1u})
    {
        BinkGoto(b, f, 0);
        EXPECT_EQ(f, b->FrameNum);
        // BinkGoto has already decoded the frame, which can be copied before any BinkDoFrame.
        EXPECT_EQ(s32(f), b->LastFrameNum);
        EXPECT_EQ(0u, Mismatches(Copy32(b), kW, kH, f)) << "frame " << f;
        // Decoding the same frame again must leave the picture as it is; applying a delta twice
        // would show up as mismatches.
        ASSERT_EQ(0, BinkDoFrame(b));
        EXPECT_EQ(0u, Mismatches(Copy32(b), kW, kH, f)) << "frame " << f;
    }
    // A frame number past the end is held to the last one: 99 becomes 16.
    BinkGoto(b, 99, 0);
    EXPECT_EQ(kFrames, b->FrameNum);
    BinkClose(b);
}

TEST_F(MovieKitTest, CopiesConvertAndStayInsideTheirBuffers)
{
    HBINK b = OpenBars();
    ASSERT_NE(nullptr, b);
    // Without a decoded frame each copy below would be refused.
    BinkGoto(b, 1, 0);

    // YUY2 at an offset: each bar's colour comes back.
    const u32 bw = 200, bh = 140;
    std::vector<u8> yuy2(bw * bh * 2, 0);
    // The picture fits whole: 10 + 160 is within 200 columns and 6 + 120 within 140 lines.
    ASSERT_EQ(0, BinkCopyToBuffer(b, yuy2.data(), bw * 2, bh, 10, 6, 0x8000000D));
    for (u32 bar = 0; bar < 8; bar++)
    {
        u8 want[4];
        ColourBarsColour(bar, want);
        // Eight bars share 160 pixels, so each is 20 wide. Bar 3 is read at x = 10 + 60 + 8 = 78,
        // well inside the bar, because YUY2 shares colour between neighbouring pixels and would
        // blend at an edge. The tolerance of 6 covers rounding in the conversion.
        PlatformTest_RGB got = PlatformTest_GXReadXfbRGB(yuy2.data(), bw, 10 + bar * 20 + 8, 6 + 30);
        EXPECT_NEAR(want[0], got.r, 6) << "bar " << bar;
        EXPECT_NEAR(want[1], got.g, 6) << "bar " << bar;
        EXPECT_NEAR(want[2], got.b, 6) << "bar " << bar;
    }
    // Left of the offset nothing was written.
    EXPECT_EQ(0, yuy2[(6 * bw + 2) * 2]);

    // The bottom half by rectangle lands at the top of a half-height buffer.
    std::vector<u8> half(kW * (kH / 2) * 4, 0);
    ASSERT_EQ(0, BinkCopyToBufferRect(b, half.data(), kW * 4, kH / 2, 0, 0, 0, kH / 2, kW, kH / 2, 0x80080003));
    std::vector<u8> whole = Copy32(b);
    EXPECT_EQ(0, std::memcmp(half.data(), &whole[size_t(kW) * (kH / 2) * 4], half.size()));

    // A small buffer with guard bytes: the copy is clipped to it.
    const u32 sw = 33, sh = 7;
    std::vector<u8> small(sw * sh * 2 + 64, 0xAB);
    // From (5, 3) only 28 columns and 4 lines of the picture fit. The odd width matters because
    // YUY2 stores pixels in pairs, and a pair written at the right edge could spill over.
    ASSERT_EQ(0, BinkCopyToBuffer(b, small.data(), sw * 2, sh, 5, 3, 0x8000000D));
    for (size_t i = sw * sh * 2; i < small.size(); i++)
    {
        ASSERT_EQ(0xAB, small[i]) << i;
    }
    std::vector<u8> small32(sw * sh * 4 + 64, 0xAB);
    // Here just 3 columns and 1 line remain, close to the smallest copy that still counts as
    // success.
    ASSERT_EQ(0, BinkCopyToBuffer(b, small32.data(), sw * 4, sh, 30, 6, 0x80000003));
    for (size_t i = sw * sh * 4; i < small32.size(); i++)
    {
        ASSERT_EQ(0xAB, small32[i]) << i;
    }
    // Outside the buffer, or an unknown surface: nothing copied.
    EXPECT_NE(0, BinkCopyToBuffer(b, small.data(), sw * 2, sh, sw, 0, 0x8000000D));
    EXPECT_NE(0, BinkCopyToBuffer(b, small.data(), sw * 2, sh, 0, 0, 0x80000005));
    BinkClose(b);
}

TEST_F(MovieKitTest, WaitFollowsTheFrameRateAndHoldsWhilePaused)
{
    HBINK b = OpenBars();
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(0, BinkWait(b)); // frame 1 is due at once
    ASSERT_EQ(0, BinkDoFrame(b));
    OSTime t0 = OSGetTime();
    BinkNextFrame(b);
    EXPECT_GT(WaitUntilDue(b), 0u);
    const OSTime frame = OS_TIMER_CLOCK / 30;
    // Frame 1's time began before t0 was read, so the wait measured from t0 may be slightly
    // shorter than a full frame; a tenth is allowed for that.
    EXPECT_GE(OSGetTime() - t0, frame - frame / 10);

    // Frame 2 is already due at this point, so a nonzero wait from here on can come only from the
    // pause.
    BinkPause(b, 1);
    EXPECT_EQ(1, b->Paused);
    const OSTime later = PlatformTest_OSNow() + 3 * frame;
    // The handler does nothing; the event just gives the clock a point three frames ahead.
    PlatformTest_OSInjectInterrupt(
        later, [](void*) {}, nullptr);
    while (PlatformTest_OSNow() < later)
    {
        ASSERT_NE(0, BinkWait(b));
    }
    BinkPause(b, 0);
    // The pause does not count: frame 2 is still due now, frame 3 a frame later.
    EXPECT_EQ(0, BinkWait(b));
    // Three frames' time went by during the pause. Had the schedule not been moved along with it,
    // frame 3 would be due at once.
    BinkNextFrame(b);
    EXPECT_NE(0, BinkWait(b));
    BinkClose(b);
}

namespace
{
// Blocks now live, by address. The hooks take no user pointer, so their records have to be
// globals; an empty map after the close means every block came back.
std::map<void*, u32> g_blocks;
u32 g_allocs = 0;
void* CountingAlloc(u32 bytes)
{
    g_allocs++;
    void* p = std::malloc(bytes);
    g_blocks[p] = bytes;
    return p;
}
void CountingFree(void* p)
{
    g_blocks.erase(p);
    std::free(p);
}

u32 g_aramNext = 0;
u32 g_aramLive = 0;
// Addresses only move up and are never used again, rounded up to 32 bytes: 100 bytes would take
// 128, while 64000 is already a multiple. AramFree just lowers the live count, so a test sets
// g_aramNext anew from the base address.
u32 AramAlloc(u32 bytes)
{
    g_aramLive++;
    u32 a = g_aramNext;
    g_aramNext += (bytes + 31) & ~31u;
    return a;
}
void AramFree(u32)
{
    g_aramLive--;
}
} // namespace

TEST_F(MovieKitTest, MemoryAndSoundBuffersComeFromTheInstalledHooks)
{
    g_blocks.clear();
    g_allocs = 0;
    // ARInit comes first because the base address is read from it, and the hooks must be in place
    // before BinkOpen allocates through them.
    ARInit(nullptr, 0);
    g_aramNext = ARGetBaseAddress();
    g_aramLive = 0;
    BinkSetMemory(CountingAlloc, CountingFree);
    BINKAXMEMORY mem = {AramAlloc, AramFree};
    BinkSetSoundSystem(BinkOpenAX, &mem);

    Put("FMV/SND.BIK", MakeColourBarsMovie(64, 48, 4, {1, 20}));
    Mount();

    // The chosen track: by id with the sound-track flag, else the first.
    const u32 want = 20;
    BinkSetSoundTrack(1, &want);
    HBINK b = BinkOpen("FMV/SND.BIK", BINKSNDTRACK);
    ASSERT_NE(nullptr, b) << BinkGetError();
    EXPECT_GT(g_allocs, 0u);
    EXPECT_EQ(2u, b->NumTracks);
    EXPECT_EQ(1u, BinkGetTrackID(b, 0));
    EXPECT_EQ(20u, BinkGetTrackID(b, 1));
    EXPECT_EQ(0u, BinkGetTrackID(b, 2));
    // PlayingTrack is an index and not an id: id 20 is the second track, so 1. Asking for the id
    // at index 2, past the end, gives 0.
    EXPECT_EQ(1u, b->PlayingTrack);
    EXPECT_EQ(1u, g_aramLive);
    EXPECT_EQ(64000u, PlatformTest_MovieGetStats().aramBytes);

    ASSERT_EQ(0, BinkDoFrame(b));
    PlatformTest_MovieStats s = PlatformTest_MovieGetStats();
    // Integer division: one frame at 30 a second gets 1066 samples of the 32000.
    EXPECT_EQ(32000u / 30u, s.samplesOut);
    EXPECT_GT(s.peakOut, 7000);
    // Half volume on the playing track halves what is played.
    BinkSetVolume(b, 20, 16384);
    BinkSetVolume(b, 1, 0); // not the playing track: no effect
    EXPECT_EQ(16384, b->Volume);
    // Clearing the statistics keeps the loud first frame out of the next peak. The hooks are set
    // again so that the movie, still open, returns its blocks to CountingFree.
    PlatformTest_MovieReset();
    BinkSetMemory(CountingAlloc, CountingFree);
    BinkNextFrame(b);
    ASSERT_EQ(0, BinkDoFrame(b));
    s = PlatformTest_MovieGetStats();
    EXPECT_LE(s.peakOut, 4001);
    EXPECT_GT(s.peakOut, 3000);
    BinkClose(b);
    EXPECT_TRUE(g_blocks.empty());
    EXPECT_EQ(0u, g_aramLive);

    // An id the movie does not have: no sound; without the flag: the first track.
    BinkSetSoundSystem(BinkOpenAX, &mem);
    const u32 other = 7;
    BinkSetSoundTrack(1, &other);
    b = BinkOpen("FMV/SND.BIK", BINKSNDTRACK);
    ASSERT_NE(nullptr, b);
    // An index equal to the number of tracks means that none plays.
    EXPECT_EQ(2u, b->PlayingTrack);
    BinkClose(b);
    b = BinkOpen("FMV/SND.BIK", 0);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(0u, b->PlayingTrack);
    BinkClose(b);
    EXPECT_TRUE(g_blocks.empty());
}

TEST_F(MovieKitTest, TheSoundPlayedGoesToTheRunDigests)
{
    ARInit(nullptr, 0);
    g_aramNext = ARGetBaseAddress();
    BINKAXMEMORY mem = {AramAlloc, AramFree};
    Put("FMV/SND.BIK", MakeColourBarsMovie(64, 48, 4, {1}));
    Mount();
    // Set after Mount, which starts the host from a fresh settings object.
    HostEditSettings().digestFile = "digests.txt";
    // The first frame's sound at the given volume: its digest and length.
    auto firstFrame = [&](s32 volume) {
        // Starting from empty digests makes each run's result depend on its own sound alone.
        digest_internal::Reset();
        BinkSetSoundSystem(BinkOpenAX, &mem);
        HBINK b = BinkOpen("FMV/SND.BIK", 0);
        EXPECT_NE(nullptr, b);
        uint64_t digest = 0, bytes = 0;
        if (b)
        {
            BinkSetVolume(b, 1, volume);
            EXPECT_EQ(0, BinkDoFrame(b));
            EXPECT_TRUE(digest_internal::StreamDigest("movie.sound", &digest, &bytes));
            BinkClose(b);
        }
        return std::make_pair(digest, bytes);
    };
    const auto full = firstFrame(32768);
    // 1066 samples of two bytes, so 2132 bytes.
    EXPECT_EQ(full.second, 2u * (32000u / 30u));
    EXPECT_EQ(firstFrame(32768), full);
    const auto half = firstFrame(16384);
    // Volume alters the sample values but not how many are played, so only the digest may differ.
    EXPECT_EQ(half.second, full.second);
    EXPECT_NE(half.first, full.first);
    // These settings outlast the test, so the digest file is taken out again for those that
    // follow.
    HostEditSettings().digestFile.clear();
    digest_internal::Reset();
}

TEST_F(MovieKitTest, OpensAMovieInsideAnOpenFileAtTheUserWordOffset)
{
    std::vector<u8> pkg(100, 0x5A);
    std::vector<u8> movie = MakeColourBarsMovie(kW, kH, 4);
    pkg.insert(pkg.end(), movie.begin(), movie.end());
    // The filler after the movie makes its end differ from the end of the file, so sizes must come
    // from the movie's own header.
    pkg.resize(pkg.size() + 77, 0x33);
    Put("AB/AB01.VEP", pkg);
    Mount();
    DVDFileInfo fi;
    ASSERT_TRUE(DVDOpen("AB/AB01.VEP", &fi));
    // The movie starts after the 100 filler bytes. The file record stays open until the movie on
    // it is closed.
    fi.cb.userData = 100;
    EXPECT_EQ(nullptr, BinkOpen(&fi, 0)); // not marked as a file record
    HBINK b = BinkOpen(&fi, 0xA00000);
    ASSERT_NE(nullptr, b) << BinkGetError();
    BinkGoto(b, 4, 0);
    EXPECT_EQ(0u, Mismatches(Copy32(b), kW, kH, 4));
    BinkClose(b);
    fi.cb.userData = 101; // not where the movie starts
    EXPECT_EQ(nullptr, BinkOpen(&fi, 0xA00000));
    fi.cb.userData = pkg.size() + 10;
    EXPECT_EQ(nullptr, BinkOpen(&fi, 0xA00000));
    DVDClose(&fi);
    EXPECT_EQ(0u, PlatformTest_MovieGetStats().openHandles);
}

TEST_F(MovieKitTest, DamagedMoviesAreRefusedWithAReason)
{
    const std::vector<u8> good = MakeColourBarsMovie(32, 16, 6, {3});
    movie_format::Header h;
    ASSERT_TRUE(movie_format::ParseHeader(good.data(), good.size(), h, nullptr));
    const u32 entry1 = h.frameTableOffset;
    // A frame table entry starts with the frame's offset in the file, followed by its size.
    // Following the first entry lets the later cases damage the frame itself.
    const u32 frame1 = xBeLoad32(&good[entry1]);

    // Each case either overwrites one word or shortens the file; at and value are ignored when cut
    // is not 0.
    struct Damage
    {
        const char* what;
        u32 at; // byte to overwrite with a big-endian word
        u32 value;
        size_t cut; // or the length to cut the file to (0: keep)
    };
    const Damage cases[] = {
        {"magic", 0, 0x12345678, 0},
        {"version", 4, 2, 0},
        {"zero width", 8, 0, 0},
        {"huge height", 12, 50000, 0},
        {"no frames", 16, 0, 0},
        {"zero frame rate", 20, 0, 0},
        {"a frame longer than a second", 24, 1000, 0},
        {"too many tracks", 32, 9, 0},
        {"table beyond the file", 36, 0x7FFFFFF0, 0},
        {"movie longer than its file", 40, u32(good.size() + 1), 0},
        {"frame beyond the file", entry1, 0xFFFFFF00, 0},
        {"frame size beyond the file", entry1 + 4, 0x00FFFFFF, 0},
        {"unknown frame kind", frame1, 0x07000000, 0},
        {"picture longer than the frame", frame1 + 4, 0x0000FFFF, 0},
        {"run past the picture", frame1 + 8, 0x3FFFFF00, 0},
        {"header cut", 0, 0, 20},
        {"frames cut", 0, 0, good.size() - 40},
    };
    for (const Damage& d : cases)
    {
        SCOPED_TRACE(d.what);
        std::vector<u8> bad = good;
        if (d.cut)
        {
            bad.resize(d.cut);
        }
        else
        {
            xBeStore32(&bad[d.at], d.value);
        }
        Put("FMV/BAD.BIK", bad);
        Mount();
        HBINK b = BinkOpen("FMV/BAD.BIK", 0);
        // Damage may be found at the open, which then leaves no handle to close, or only when a
        // frame is read. Either way an error text must be set.
        if (!b)
        {
            EXPECT_STRNE("", BinkGetError());
            continue;
        }
        // Refused at the first frame that is damaged, never read outside it.
        bool failed = false;
        for (u32 f = 1; f <= b->Frames; f++)
        {
            BinkGoto(b, f, 0);
            // Results are gathered over all frames, since those after the damaged one may still
            // decode.
            failed |= BinkDoFrame(b) != 0;
        }
        EXPECT_TRUE(failed);
        EXPECT_STRNE("", BinkGetError());
        BinkClose(b);
    }
}

TEST_F(MovieKitTest, FailingDriveAndInjectedFaultsFailTheCallsWithoutWaiting)
{
    HBINK b = OpenBars();
    ASSERT_NE(nullptr, b);
    // The movie is already open, so the fault meets the frame's read. LastFrameNum stays -1, and
    // the same frame decodes once the drive is back.
    PlatformTest_DVDSetDriveState(DVD_STATE_COVER_OPEN);
    EXPECT_NE(0, BinkDoFrame(b));
    EXPECT_EQ(-1, b->LastFrameNum);
    PlatformTest_DVDSetDriveState(0);
    EXPECT_EQ(0, BinkDoFrame(b));
    EXPECT_EQ(0u, Mismatches(Copy32(b), kW, kH, 1));
    BinkClose(b);

    PlatformTest_MovieFailOpens(2);
    EXPECT_EQ(nullptr, BinkOpen("FMV/BARS.BIK", 0));
    EXPECT_EQ(nullptr, BinkOpen("FMV/BARS.BIK", 0));
    b = BinkOpen("FMV/BARS.BIK", 0);
    ASSERT_NE(nullptr, b);
    // Frame 1 decodes normally. After frame 2 fails, the copy is refused too, although an earlier
    // picture had been decoded.
    PlatformTest_MovieFailDecodeAt(2);
    EXPECT_EQ(0, BinkDoFrame(b));
    BinkNextFrame(b);
    EXPECT_NE(0, BinkDoFrame(b));
    std::vector<u8> buf(kW * kH * 4);
    EXPECT_NE(0, BinkCopyToBuffer(b, buf.data(), kW * 4, kH, 0, 0, 0x80000003));
    BinkClose(b);
    EXPECT_EQ(nullptr, BinkOpen("FMV/NONE.BIK", 0));
}

namespace
{
// Gathers the mixer's output through the user pointer. Stereo samples are interleaved, so the left
// channel is each even index.
struct MixedLeft
{
    std::vector<s16> samples;
    static void Out(void* user, const s16* stereo, u32 frames)
    {
        for (u32 i = 0; i < frames; i++)
        {
            static_cast<MixedLeft*>(user)->samples.push_back(stereo[i * 2]);
        }
    }
};
} // namespace

TEST_F(MovieKitTest, TheSoundTrackIsHeardThroughAMixerVoiceAtItsTone)
{
    ax_internal::Reset();
    MixedLeft mixed;
    // The mixer is handed the address of a local, so it is reset at the end while that object
    // still exists.
    AXAddOutput(MixedLeft::Out, &mixed);
    ARInit(nullptr, 0);
    g_aramNext = ARGetBaseAddress();
    BINKAXMEMORY mem = {AramAlloc, AramFree};
    BinkSetSoundSystem(BinkOpenAX, &mem);
    Put("FMV/SND.BIK", MakeColourBarsMovie(64, 48, 12, {1}, 500.0));
    Mount();
    HBINK b = BinkOpen("FMV/SND.BIK", 0);
    ASSERT_NE(nullptr, b);
    // The player's loop: decode, wait for the next frame, move on.
    for (u32 f = 0; f < 12; f++)
    {
        ASSERT_EQ(0, BinkDoFrame(b));
        while (BinkWait(b))
        {
            VIWaitForRetrace();
        }
        BinkNextFrame(b);
    }
    // Mixes what is outstanding while the movie's voice still exists; the close gives that voice
    // back.
    AXMixNow();
    BinkClose(b);
    EXPECT_EQ(0u, ax_internal::VoicesInUse());
    // 0.4 s of a 500 Hz tone, about 400 crossings.
    int crossings = 0;
    double energy = 0;
    for (size_t i = 1; i < mixed.samples.size(); i++)
    {
        // A sign change is one crossing, and a tone has two per period: 500 * 2 * 0.4 = 400.
        crossings += (mixed.samples[i - 1] < 0) != (mixed.samples[i] < 0);
        energy += double(mixed.samples[i]) * mixed.samples[i];
    }
    // At least 9600 samples, or 0.3 s, are required. Stopping here also keeps the divisions below
    // from running on an empty recording.
    ASSERT_GT(mixed.samples.size(), 32000u * 3 / 10);
    const double seconds = double(mixed.samples.size()) / 32000.0;
    EXPECT_NEAR(crossings / 2.0 / seconds, 500.0, 40.0);
    // The mean square must exceed a million, an effective level of about 1000, so faint noise with
    // the right crossings would not pass.
    EXPECT_GT(energy / double(mixed.samples.size()), 1e6);
    ax_internal::Reset();
}
