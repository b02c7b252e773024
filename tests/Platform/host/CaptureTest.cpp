// Presentation of the shown frame and BMP captures of the headless back end.

#include "Capture.h"
#include "GX.h"
#include "HostMain.h"
#include "HostSettings.h"
#include "PlatformTest_host.h"
#include "ShownFrameFixture.h"
#include "TestFiles.h"
#include "VIRenderModes.h"
#include "VIVideo.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Runs the host with solid-colour frames, steps it retrace by retrace and checks the BMP files
// written to the capture folder or the pixels the display would show. Captures come from a direct
// request, a script line or a regular interval, and are written at a retrace or by the final
// flush, so the tests wait or flush before they open a file. The last test needs no running host:
// it converts a prepared frame buffer and compares the picture with a pixel-by-pixel conversion.
std::vector<u8> ReadFile(const std::string& path)
{
    return ReadFileBytes(path);
}

u32 Le32(const std::vector<u8>& b, size_t at)
{
    // Each byte is widened to u32 before the shift. As a plain int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    return u32(b[at]) | (u32(b[at + 1]) << 8) | (u32(b[at + 2]) << 16) | (u32(b[at + 3]) << 24);
}

bool Near(int a, int b)
{
    return std::abs(a - b) <= 4; // YUY2 round trip
}

class CaptureTest : public ShownFrameTest
{
protected:
    void SetUp() override
    {
        ShownFrameTest::SetUp();
        settings.captureDir = dir + "/shots";
    }
};
} // namespace

TEST_F(CaptureTest, ACaptureWritesTheShownFrameAsA24BitBmp)
{
    Start(GXNtsc480IntDf);
    Show(RwRGBA{200, 40, 90, 255});
    CaptureRequestFrame("shown");
    VIWaitForRetrace(); // requests are written at the next retrace
    EXPECT_TRUE(capture_internal::PendingRequests().empty());

    const std::vector<u8> b = ReadFile(dir + "/shots/shown.bmp");
    // BMP rows are padded to a multiple of 4 bytes. 640 * 3 = 1920 already is one, so the file is
    // exactly 54 + 921600 bytes.
    const u32 rowBytes = 640 * 3;
    ASSERT_EQ(b.size(), 54u + rowBytes * 480);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(Le32(b, 2), b.size());
    EXPECT_EQ(Le32(b, 10), 54u);
    EXPECT_EQ(Le32(b, 14), 40u);
    EXPECT_EQ(Le32(b, 18), 640u);
    // A positive height tells readers that the bottom row comes first, which the pixel address
    // below depends on.
    EXPECT_EQ(Le32(b, 22), 480u);
    EXPECT_EQ(b[26] | (b[27] << 8), 1);  // planes
    EXPECT_EQ(b[28] | (b[29] << 8), 24); // bits per pixel
    EXPECT_EQ(Le32(b, 30), 0u);          // uncompressed
    // Pixel (123, 321): rows are stored bottom-up, blue first.
    const size_t at = 54 + size_t(479 - 321) * rowBytes + 123 * 3;
    EXPECT_TRUE(Near(b[at + 2], 200) && Near(b[at + 1], 40) && Near(b[at], 90))
        << int(b[at + 2]) << "," << int(b[at + 1]) << "," << int(b[at]);
    Finish();
}

TEST_F(CaptureTest, TheInputScriptCaptureLineWritesTheNamedFile)
{
    const std::string script = dir + "/run.script";
    // The stream is a temporary, closed at the end of this statement, so the script is complete on
    // disk before Start runs.
    std::ofstream(script) << "3 capture name=scripted\n";
    settings.inputScript = script;
    Start(GXNtsc480IntDf);
    Show(RwRGBA{0, 0, 255, 255});
    const std::string path = dir + "/shots/scripted.bmp";
    // The count is read instead of assumed, because Start and Show may already have used up
    // retraces. At 2 the file must not exist yet; the single wait after the check brings the count
    // to 3, the number at the head of the script line.
    while (VIGetRetraceCount() < 2)
    {
        VIWaitForRetrace();
    }
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    VIWaitForRetrace();
    const std::vector<u8> b = ReadFile(path);
    ASSERT_EQ(b.size(), 54u + 640 * 3 * 480);
    EXPECT_TRUE(Near(b[54], 255) && Near(b[56], 0)); // bottom-left pixel, blue
    Finish();
}

TEST_F(CaptureTest, CaptureEveryNRetracesWritesNumberedFrames)
{
    settings.captureEvery = 2;
    Start(GXNtsc480IntDf);
    Show(RwRGBA{0, 255, 0, 255});
    // With an interval of 2, the retraces 2 and 4 leave a file and 3 does not. The file number is
    // the retrace count padded to six digits, not a running number of captures.
    while (VIGetRetraceCount() < 4)
    {
        VIWaitForRetrace();
    }
    EXPECT_EQ(access((dir + "/shots/frame000002.bmp").c_str(), F_OK), 0);
    EXPECT_EQ(access((dir + "/shots/frame000004.bmp").c_str(), F_OK), 0);
    EXPECT_NE(access((dir + "/shots/frame000003.bmp").c_str(), F_OK), 0);
    Finish();
}

TEST_F(CaptureTest, PalStretchesTheFrameAndOriginsShiftThePicture)
{
    settings.video = HostVideo::Pal;
    // The program renders 480 lines in every mode; the PAL display has 528.
    _GXRenderModeObj pal = GXPal528IntDf;
    // Only the rendered and copied heights shrink to 480. The display height keeps its 528 lines,
    // so the picture has to be stretched by 528 / 480 = 1.1 to reach the last one.
    pal.efbHeight = 480;
    pal.xfbHeight = 480;
    Start(pal);
    Show(RwRGBA{255, 255, 255, 255});
    CaptureFrame f = PlatformTest_HostShownFrame();
    EXPECT_EQ(f.width, 640u);
    EXPECT_EQ(f.height, 528u);
    EXPECT_EQ(PlatformTest_HostShownPixel(0, 0) >> 16, 0xFFu);
    EXPECT_EQ(PlatformTest_HostShownPixel(639, 527) >> 16, 0xFFu); // the last TV line still shows the frame

    // A display origin 10 pixels right and 6 lines down of the centred one.
    VIConfigurePan(50, 29, 640, 528);
    EXPECT_EQ(PlatformTest_HostShownPixel(9, 100), 0u);
    EXPECT_EQ(PlatformTest_HostShownPixel(100, 5), 0u);
    EXPECT_EQ(PlatformTest_HostShownPixel(10, 6) >> 16, 0xFFu);

    // Blanked output shows black.
    VISetBlack(true);
    VIFlush();
    VIWaitForRetrace();
    EXPECT_EQ(PlatformTest_HostShownPixel(320, 240), 0u);
    Finish();
}

TEST_F(CaptureTest, CaptureNamesStayInsideTheCaptureFolder)
{
    PlatformTest_HostStart(settings);
    const std::string folder = settings.captureDir + "/";
    const struct
    {
        const char* name;
        const char* file;
    } cases[] = {
        {"end", "end.bmp"},      {"end.BMP", "end.BMP"}, {"../../etc/passwd", "_.._etc_passwd.bmp"},
        {"..", "capture.bmp"},   {"", "capture.bmp"},    {"/abs/path", "_abs_path.bmp"},
        {"a b\\c", "a_b_c.bmp"},
    };
    // Leading dots are dropped, slashes, backslashes and spaces turn into underscores, and .bmp is
    // added unless the name already ends in it in either case. "../../etc/passwd" loses its first
    // two dots and becomes "_.._etc_passwd.bmp"; ".." has nothing left and falls back to
    // "capture.bmp".
    for (const auto& c : cases)
    {
        EXPECT_EQ(CaptureFilePath(c.name), folder + c.file) << c.name;
    }
    // Without capture.dir the host folder is used.
    settings.captureDir.clear();
    settings.hostRoot = dir;
    // The host is started again so that the path is built from the changed settings.
    PlatformTest_HostStart(settings);
    EXPECT_EQ(CaptureFilePath("x"), dir + "/x.bmp");
}

TEST_F(CaptureTest, PendingCapturesAreWrittenWhenTheRunIsFlushed)
{
    Start(GXNtsc480IntDf);
    Show(RwRGBA{10, 10, 10, 255});
    CaptureRequestFrame("last");
    // No retrace passes between the request and this call, so the flush alone has to write the
    // file.
    HostFlushAll();
    EXPECT_EQ(access((dir + "/shots/last.bmp").c_str(), F_OK), 0);
    Finish();
}

TEST(CapturePicture, EveryPixelIsTheDisplaysConversionOfItsFrameBufferPixel)
{
    // Frame-buffer bytes running through every value in each position of
    // a pixel pair, so that every clamp is met; a 640-wide buffer shown
    // whole, one shown narrower and moved, and the game's 512-wide one
    // stretched over the picture's width.
    std::vector<u8> xfb(size_t(640) * 480 * 2);
    for (size_t i = 0; i < xfb.size(); i++)
    {
        // 37 is odd, so every aligned block of 256 bytes holds each value once. Within a block a
        // given position of the 4-byte pixel pair meets only the 64 values with one remainder
        // modulo 4; the step of 11 per block moves that remainder on, so four blocks bring all 256
        // values to every position.
        xfb[i] = u8(i * 37 + (i >> 8) * 11 + (i >> 16));
    }
    _GXRenderModeObj whole = GXNtsc480IntDf;
    _GXRenderModeObj moved = GXNtsc480IntDf;
    moved.viWidth = 600;
    moved.viXOrigin = 50;
    _GXRenderModeObj narrow = GXNtsc480IntDf;
    narrow.fbWidth = 512;
    for (const _GXRenderModeObj* mode : {&whole, &moved, &narrow})
    {
        CaptureFrame f;
        CapturePictureFromXfb(xfb.data(), false, mode, &f);
        ASSERT_EQ(f.width, 640u);
        ASSERT_EQ(f.height, 480u);
        // An origin of 40 puts the buffer at picture column 0. The moved mode gives 50 - 40 = 10,
        // so with its width of 600 it covers columns 10 to 609 and the rest must be black.
        const s32 x0 = s32(mode->viXOrigin) - 40;
        u32 differ = 0;
        for (u32 y = 0; y < 480; y++)
        {
            for (u32 x = 0; x < 640; x++)
            {
                u8 want[3] = {0, 0, 0};
                const s32 sx = s32(x) - x0;
                if (sx >= 0 && sx < s32(mode->viWidth))
                {
                    // The division rounds down to a source column. In the narrow mode picture
                    // column 639 reads 639 * 512 / 640 = 511, the last one of the buffer.
                    GXDecodeXfbPixel(xfb.data(), mode->fbWidth, u32(sx) * mode->fbWidth / mode->viWidth, y, want);
                }
                const u8* got = &f.rgb[(size_t(y) * 640 + x) * 3];
                // Differences are counted and checked once per mode; an expectation per pixel
                // could print up to 307200 failures.
                differ += got[0] != want[0] || got[1] != want[1] || got[2] != want[2];
            }
        }
        EXPECT_EQ(differ, 0u) << "fbWidth " << mode->fbWidth << ", viWidth " << mode->viWidth;
    }
}
