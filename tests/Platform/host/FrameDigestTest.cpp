// Run digests: a line per retrace for the picture on the TV, the marks of
// debug drawing, and the end-of-run stream lines.

#include "FrameDigest.h"
#include "GX.h"
#include "HostMain.h"
#include "PlatformTest_os.h"
#include "ShownFrameFixture.h"
#include "VIInternal.h"
#include "VIVideo.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> Lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
    {
        lines.push_back(l);
    }
    return lines;
}

struct FrameLine
{
    unsigned frame = 0;
    std::string digest;
    bool debug = false;
};

FrameLine ParseFrame(const std::string& line)
{
    std::istringstream in(line);
    std::string word, mark;
    FrameLine f;
    in >> word >> f.frame >> f.digest >> mark;
    EXPECT_EQ(word, "frame") << line;
    f.debug = mark == "debug";
    return f;
}

std::string Hex(uint64_t v)
{
    char b[17];
    std::snprintf(b, sizeof(b), "%016" PRIx64, v);
    return b;
}

class FrameDigestTest : public ShownFrameTest
{
protected:
    void SetUp() override
    {
        ShownFrameTest::SetUp();
        settings.hostRoot = dir;
        settings.digestFile = "run.txt";
    }
    void TearDown() override
    {
        digest_internal::Reset();
        ShownFrameTest::TearDown();
    }
    // Shows the colour and returns the line of the retrace that shows it.
    FrameLine ShowAndDigest(RwRGBA colour)
    {
        Show(colour);
        return LastLine();
    }
    FrameLine LastLine()
    {
        DigestFlush();
        const std::vector<std::string> lines = Lines(dir + "/run.txt");
        return lines.empty() ? FrameLine{} : ParseFrame(lines.back());
    }
};
} // namespace

TEST_F(FrameDigestTest, EachRetraceWritesTheDigestOfThePictureShown)
{
    Start(GXNtsc480IntDf);
    const FrameLine red = ShowAndDigest(RwRGBA{255, 0, 0, 255});
    const FrameLine red2 = ShowAndDigest(RwRGBA{255, 0, 0, 255});
    const FrameLine blue = ShowAndDigest(RwRGBA{0, 0, 255, 255});
    EXPECT_EQ(red.digest, red2.digest);
    EXPECT_NE(red.digest, blue.digest);
    EXPECT_LT(red.frame, red2.frame);

    // One byte of the last line of the frame buffer changes the digest.
    u8* xfb = static_cast<u8*>(vi_internal::ShownFrameBuffer());
    ASSERT_NE(xfb, nullptr);
    xfb[size_t(640) * 479 * 2 + 639 * 2] ^= 1;
    VIWaitForRetrace();
    EXPECT_NE(LastLine().digest, blue.digest);
    xfb[size_t(640) * 479 * 2 + 639 * 2] ^= 1;
    VIWaitForRetrace();
    EXPECT_EQ(LastLine().digest, blue.digest);

    // A blanked screen is black whatever the frame buffer holds.
    VISetBlack(true);
    VIFlush();
    VIWaitForRetrace();
    VIWaitForRetrace();
    const FrameLine black = LastLine();
    Show(RwRGBA{0, 255, 0, 255});
    EXPECT_EQ(LastLine().digest, black.digest);
    EXPECT_NE(black.digest, blue.digest);

    const std::vector<std::string> lines = Lines(dir + "/run.txt");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "# run digests 1");
    unsigned expect = ParseFrame(lines[1]).frame;
    for (size_t i = 1; i < lines.size(); i++)
    {
        EXPECT_EQ(ParseFrame(lines[i]).frame, expect++) << "every retrace has its line, in order";
    }
    Finish();
}

TEST_F(FrameDigestTest, DebugDrawingMarksTheFramesThatShowIt)
{
    Start(GXNtsc480IntDf);
    const RwRGBA grey{90, 90, 90, 255};
    EXPECT_FALSE(ShowAndDigest(grey).debug);
    DigestNoteDebugDrawing();
    const FrameLine marked = ShowAndDigest(grey);
    EXPECT_TRUE(marked.debug);
    // The display copy cleared the frame: the next one carries no mark,
    // and the same picture has the same digest marked or not.
    const FrameLine plain = ShowAndDigest(grey);
    EXPECT_FALSE(plain.debug);
    EXPECT_EQ(marked.digest, plain.digest);

    // The mark stays with the frame buffer it was copied to: shown again,
    // it is marked again.
    DigestNoteDebugDrawing();
    Show(grey);
    void* debugXfb = vi_internal::ShownFrameBuffer();
    Show(grey);
    EXPECT_FALSE(LastLine().debug);
    VISetNextFrameBuffer(debugXfb);
    VIFlush();
    VIWaitForRetrace();
    EXPECT_TRUE(LastLine().debug);
    Finish();
}

TEST_F(FrameDigestTest, StreamsEndTheFileWithTheDigestOfAllTheirBytes)
{
    Start(GXNtsc480IntDf);
    const char text[] = "event 1 delivered\nevent 2 delivered\n";
    const size_t n = std::strlen(text);
    // Split at odd places: the digest is that of the bytes in one piece.
    DigestFeed("events", text, 3);
    DigestFeed("events", text + 3, 12);
    DigestFeed("events", text + 15, n - 15);
    const s16 samples[5] = {1, -2, 300, -32768, 32767};
    DigestFeed("sound", samples, sizeof(samples));
    PlatformTest_OSReportCaptureBegin();
    DigestFeed("frame", text, 1);
    DigestFeed("../x", text, 1);
    EXPECT_NE(PlatformTest_OSReportCaptureEnd().find("bad stream name"), std::string::npos);
    VIWaitForRetrace();
    DigestFlush();

    const std::vector<std::string> lines = Lines(dir + "/run.txt");
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[lines.size() - 2], "events " + Hex(DigestBytes(text, n)) + " " + std::to_string(n));
    EXPECT_EQ(lines.back(), "sound " + Hex(DigestBytes(samples, sizeof(samples))) + " 10");
    EXPECT_EQ(lines[lines.size() - 3].rfind("frame ", 0), 0u);
    Finish();
}

TEST_F(FrameDigestTest, ARunReExecutedAfterAFlushAppendsToTheSameFile)
{
    Start(GXNtsc480IntDf);
    VIWaitForRetrace();
    DigestFeed("sound", "ab", 2);
    DigestFlush(); // as before a re-execution
    VIWaitForRetrace();
    DigestFlush();
    const std::vector<std::string> lines = Lines(dir + "/run.txt");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "# run digests 1");
    EXPECT_EQ(lines[1].rfind("frame ", 0), 0u);
    EXPECT_EQ(lines[2].rfind("sound ", 0), 0u);
    EXPECT_EQ(lines[3].rfind("frame ", 0), 0u);
    Finish();
}

TEST_F(FrameDigestTest, TheFileStaysInTheHostFolderAndIsOffWithoutTheSetting)
{
    const struct
    {
        const char* setting;
        std::string path;
    } cases[] = {
        {"run.txt", dir + "/run.txt"},
        {"../../etc/passwd", dir + "/_.._etc_passwd"},
        {"a/b", dir + "/a_b"},
        {"...", dir + "/digests.txt"},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        settings.digestFile = c.setting;
        PlatformTest_HostStart(settings);
        EXPECT_EQ(digest_internal::FilePath(), c.path) << c.setting;
    }
    // Off: retraces write nothing and streams keep nothing.
    Start(GXNtsc480IntDf);
    DigestFeed("sound", "ab", 2);
    Show(RwRGBA{1, 2, 3, 255});
    DigestFlush();
    EXPECT_TRUE(Lines(dir + "/digests.txt").empty());
    Finish();
}
