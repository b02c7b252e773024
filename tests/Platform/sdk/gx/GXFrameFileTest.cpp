// Frame files: a frame written while it is drawn replays, in a fresh
// pipeline, to the same frame buffer, depth and display copy at any thread
// count; the settings write the frame they name; a damaged or foreign file
// is refused with its reason.

#include "GXFrameFile.h"
#include "GXRandomDraws.h"
#include "GXState.h"
#include "GXTestUtil.h"
#include "HostSettings.h"
#include "TestFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Holds copies rather than pointers, because the next fill, reset or replay overwrites the global
// buffers the first two come from.
struct Frame
{
    std::vector<u32> color, depth;
    std::vector<u8> xfb;
};

// Copies the colour and depth as they stand at the call, so it belongs after the display copy; the
// copy's own bytes come from the caller.
Frame Now(const std::vector<u8>& xfb)
{
    return Frame{std::vector<u32>(gGXEfbColor, gGXEfbColor + GX_EFB_WIDTH * GX_EFB_HEIGHT),
                 std::vector<u32>(gGXEfbDepth, gGXEfbDepth + GX_EFB_WIDTH * GX_EFB_HEIGHT), xfb};
}

class GXFrameFileTest : public GXTest
{
protected:
    void SetUp() override
    {
        GXTest::SetUp();
        // The test's name is part of the file name, so tests of this fixture running at the same
        // time in separate processes do not write over each other's file.
        path = (std::filesystem::temp_directory_path() /
                ("gxframe-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".bin"))
                   .string();
    }
    void TearDown() override
    {
        // With an error code the removal does not throw, whatever becomes of the file.
        std::error_code ec;
        std::filesystem::remove(path, ec);
        // The settings outlive the fixture, so the thread count a test chose is put back to 0 for
        // the next one.
        HostEditSettings().gxThreads = 0;
    }

    // Draws random batches over a filled frame buffer, writing them to the
    // file, and ends with a display copy (clearing when `clear`).
    Frame WriteRandom(u32 seed, bool clear)
    {
        PlatformTest_GXFillEfb(0x80203040, GX_MAX_Z24 / 2);
        // The replay starts over other contents, so its frame can only match if what this quad
        // left behind comes out of the file.
        Quad(0, 0, 640, 528, 0x102030FF); // drawn before the file starts
        EXPECT_TRUE(GXFrameFileBegin(path.c_str()));
        std::vector<u32> reads;
        GXRandomDraws::Batches(seed, reads);
        std::vector<u8> xfb(640 * 480 * 2);
        GXSetDispCopySrc(0, 0, 640, 480);
        GXSetDispCopyDst(640, 480);
        // With `clear` the frame buffer is cleared once it is copied, so the colour and depth
        // returned below are the cleared ones, while xfb holds the picture.
        GXCopyDisp(xfb.data(), clear ? GX_TRUE : GX_FALSE);
        EXPECT_FALSE(gGXFrameFileOn);
        return Now(xfb);
    }

    std::string path;
};

TEST_F(GXFrameFileTest, AWrittenFrameReplaysToTheSameBytesAtAnyThreadCount)
{
    // hardware_concurrency may return 0 when the count is unknown; 4 stands in then.
    const u32 cores = std::thread::hardware_concurrency() ? std::thread::hardware_concurrency() : 4;
    for (const bool clear : {false, true})
    {
        SCOPED_TRACE(clear);
        HostEditSettings().gxThreads = 3;
        const Frame drawn = WriteRandom(clear ? 21 : 22, clear);
        GXFrame f;
        std::string error;
        ASSERT_TRUE(GXFrameLoad(path.c_str(), f, error)) << error;
        EXPECT_EQ(f.xfbStride, 640u);
        EXPECT_EQ(f.xfbLines, 480u);
        for (u32 threads : {1u, cores})
        {
            // A fresh pipeline, its frame buffer holding something else.
            HostEditSettings().gxThreads = threads;
            PlatformTest_GXReset();
            PlatformTest_GXFillEfb(0xFF00FF00, 0);
            // 640 * 480 * 2 = 614400 bytes. The drawn copy began as zeros and this one as 0xAB, so
            // a byte the replay leaves unwritten shows up.
            std::vector<u8> xfb(size_t(f.xfbStride) * f.xfbLines * 2, 0xAB);
            EXPECT_TRUE(GXFrameReplay(f, xfb.data())) << threads << " threads";
            const Frame replayed = Now(xfb);
            // Compared with == inside EXPECT_TRUE, so that a mismatch does not print whole
            // buffers.
            EXPECT_TRUE(replayed.color == drawn.color) << threads << " threads";
            EXPECT_TRUE(replayed.depth == drawn.depth) << threads << " threads";
            EXPECT_TRUE(replayed.xfb == drawn.xfb) << threads << " threads";
            // Guards against a match of frames in which hardly anything was drawn.
            EXPECT_GT(f.coveredPixels, 100000u);
        }
    }
}

TEST_F(GXFrameFileTest, TheSettingsWriteTheFrameAfterTheDisplayCopyTheyName)
{
    HostEditSettings().gxFrameFile = path;
    // Counted from the present frame: the first copy below leaves the file off, the second starts
    // it and the third ends it.
    HostEditSettings().gxFrameAt = gGXState.frame + 2;
    std::vector<u8> xfb(640 * 480 * 2);
    GXSetDispCopySrc(0, 0, 640, 480);
    GXSetDispCopyDst(640, 480);
    Quad(0, 0, 640, 528, 0xFF0000FF);
    GXCopyDisp(xfb.data(), GX_TRUE);
    EXPECT_FALSE(gGXFrameFileOn);
    Quad(0, 0, 640, 528, 0x00FF00FF);
    GXCopyDisp(xfb.data(), GX_TRUE);
    EXPECT_TRUE(gGXFrameFileOn);
    Quad(0, 0, 320, 528, 0x0000FFFF);
    GXCopyDisp(xfb.data(), GX_TRUE);
    EXPECT_FALSE(gGXFrameFileOn);
    // TearDown does not reset this setting, so it is cleared here, before the replay makes a
    // display copy of its own.
    HostEditSettings().gxFrameFile.clear();

    GXFrame f;
    std::string error;
    ASSERT_TRUE(GXFrameLoad(path.c_str(), f, error)) << error;
    // One triangle pair: the blue half, over the cleared frame.
    u32 tris = 0;
    for (const GXFrame::Op& op : f.ops)
    {
        tris += op.tag == 'R' ? 1 : 0;
    }
    // Each quad is one pair of triangles, so 4 would mean that the green quad of the frame before
    // had got in.
    EXPECT_EQ(tris, 2u);
    PlatformTest_GXReset();
    std::vector<u8> again(xfb.size());
    EXPECT_TRUE(GXFrameReplay(f, again.data()));
    EXPECT_TRUE(again == xfb);
}

TEST_F(GXFrameFileTest, ADamagedOrForeignFileIsRefusedWithItsReason)
{
    WriteRandom(23, false);
    const std::vector<unsigned char> bytesRead = ReadFileBytes(path);
    const std::vector<char> good(bytesRead.begin(), bytesRead.end());
    // Colour and depth of 640 * 528 words take 2703360 bytes together, so the bound asks for more
    // than those two. It also keeps the offsets in the cases below inside the file.
    ASSERT_GT(good.size(), 3000000u);
    struct Case
    {
        const char* what;
        size_t cut; // bytes kept (0 = all)
        size_t at;  // a byte changed there (0 = none)
        char to;    // the new byte (0: the old one changed)
        const char* reason;
    };
    // As a cut of 0 keeps the whole file, the "empty" case keeps one byte instead.
    const Case cases[] = {
        {"empty", 1, 0, 0, "too short"},
        {"magic", 0, 3, 'x', "not a frame file"},
        {"registers' size", 0, 8, 1, "another build"},
        {"cut short", good.size() - 10, 0, 0, "damaged"},
        {"a byte changed", 0, good.size() / 2, 0, "damaged"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<char> bytes(good.begin(), c.cut ? good.begin() + std::ptrdiff_t(c.cut) : good.end());
        if (c.at)
        {
            // XOR with a value other than 0 changes the byte whatever it was, so the case cannot
            // leave the file intact by chance.
            bytes[c.at] = c.to ? c.to : char(bytes[c.at] ^ 0x5A);
        }
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before GXFrameLoad opens it.
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
        GXFrame f;
        std::string error;
        EXPECT_FALSE(GXFrameLoad(path.c_str(), f, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    GXFrame f;
    std::string error;
    EXPECT_FALSE(GXFrameLoad("/nonexistent/frame.bin", f, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}
} // namespace
