// Development configurations only.
// Native captures of the frame buffer, raw frame-buffer dumps, the byte
// swaps, and a frame of a debug page captured to a file.

#include "DebugRenderFixture.h"
#include "GXState.h"
#include "iDebugScreenDump.h"
#include "xDebugMode.h"
#include "xScreenDump.h"
#include "zGlobals.h"

#include <cstring>

namespace
{
class NativeDumpTest : public DebugRenderTest
{
protected:
    void SetUp() override
    {
        DebugRenderTest::SetUp();
        globals = zGlobals{};
        gScreenDumpPath[0] = '\0';
        xscreendump_internal::Reset();
    }

    static void Poke(u32 x, u32 y, u32 argb) { gGXEfbColor[y * GX_EFB_WIDTH + x] = argb; }

    // Pixel (x, y) of a bottom-up 24-bit BMP as 0xRRGGBB.
    static u32 BmpPixel(const std::vector<unsigned char>& b, int width, int height, int x, int y)
    {
        const size_t at = 54 + ((size_t)(height - 1 - y) * width + x) * 3;
        return u32(b[at + 2]) << 16 | u32(b[at + 1]) << 8 | u32(b[at]);
    }
};
} // namespace

TEST_F(NativeDumpTest, WritesTheFrameBufferBottomRowFirstInBlueGreenRed)
{
    PlatformTest_GXFillEfb(0xFF000000, 0xFFFFFF);
    // Marks: top-left red, bottom-left green, top-right blue.
    Poke(0, 0, 0xFFFF0000);
    Poke(0, 479, 0xFF00FF00);
    Poke(639, 0, 0xFF0000FF);
    Poke(5, 7, 0xFF123456);
    gScreenDump = XSCREENDUMP_NATIVE;
    const std::string out = CapturePrinted([&] { iDebugScreenDump(camera); });
    EXPECT_NE(out.find("Dumping frame buffer to 'dump00000.bmp'"), std::string::npos);
    EXPECT_EQ(gScreenDump, XSCREENDUMP_IDLE);

    const std::vector<unsigned char> b = ReadBytes("dump00000.bmp");
    ASSERT_EQ(b.size(), 640u * 480u * 3u + 54u);
    EXPECT_EQ(LE32(b, 2), 640u * 480u * 3u + 54u);
    EXPECT_EQ(LE32(b, 34), 640u * 480u * 3u);
    // The first stored pixel is the bottom-left one.
    EXPECT_EQ(b[54], 0x00);
    EXPECT_EQ(b[55], 0xFF);
    EXPECT_EQ(b[56], 0x00);
    EXPECT_EQ(BmpPixel(b, 640, 480, 0, 0), 0xFF0000u);
    EXPECT_EQ(BmpPixel(b, 640, 480, 639, 0), 0x0000FFu);
    EXPECT_EQ(BmpPixel(b, 640, 480, 5, 7), 0x123456u);
    EXPECT_EQ(BmpPixel(b, 640, 480, 320, 240), 0x000000u);

    // Two captures in a row take the next names.
    iDebugScreenDump(camera);
    EXPECT_TRUE(std::filesystem::exists(host / "dump00001.bmp"));
}

TEST_F(NativeDumpTest, RawDumpIsTheWholeFrameBufferInRgba)
{
    PlatformTest_GXFillEfb(0x80102030, 0xFFFFFF);
    Poke(1, 0, 0xFFAABBCC);
    char name[] = "efb1";
    iDebugDumpEFB(name);
    const std::vector<unsigned char> b = ReadBytes("efb1.raw");
    ASSERT_EQ(b.size(), 640u * 528u * 4u);
    EXPECT_EQ(b[0], 0x10);
    EXPECT_EQ(b[1], 0x20);
    EXPECT_EQ(b[2], 0x30);
    EXPECT_EQ(b[3], 0x80);
    EXPECT_EQ(b[4], 0xAA);
    EXPECT_EQ(b[7], 0xFF);
}

TEST(ByteSwapTest, SwapsWordsInPlace)
{
    alignas(4) unsigned char b[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    SWAP16(2, b);
    EXPECT_EQ(std::memcmp(b, "\x02\x01\x04\x03\x05\x06\x07\x08", 8), 0);
    SWAP32(2, b);
    EXPECT_EQ(std::memcmp(b, "\x03\x04\x01\x02\x08\x07\x06\x05", 8), 0);
    const std::string out = CapturePrinted([&] { SWAP32(1, b + 1); });
    EXPECT_NE(out.find("((U32)vaddr & 3) == 0"), std::string::npos);
}

TEST_F(NativeDumpTest, APageOfTheDebugModesShowsInTheCapture)
{
    DBStartup(DBML_DBG, nullptr, nullptr, nullptr);
    xDebugInit();
    xDebugModeSetByName("** Page Selector **");
    ASSERT_EQ(xDebugModeGet(), DM_PAGE_SELECTOR);
    Clear(0, 0, 64);
    // One frame: the debug service draws the page's text into the camera;
    // the capture follows the frame's rendering.
    Draw([] { xDebugUpdate(); });
    gScreenDump = XSCREENDUMP_NATIVE;
    iDebugScreenDump(camera);
    DBShutdown();

    const std::vector<unsigned char> b = ReadBytes("dump00000.bmp");
    ASSERT_EQ(b.size(), 640u * 480u * 3u + 54u);
    // The text starts 28 pixels in and 80 down, grey on the dark blue
    // clear colour; the first row shows "<" and the rows list the modes.
    int ink = 0, background = 0;
    for (int y = 80; y < 80 + 20 * 16; y++)
    {
        for (int x = 28; x < 28 + 40 * 8; x++)
        {
            const u32 p = BmpPixel(b, 640, 480, x, y);
            ink += (p == 0xC8C8C8u);
            background += (p == 0x000040u);
        }
    }
    EXPECT_GT(ink, 2000);
    EXPECT_GT(background, ink);
    // Above the text the screen is untouched.
    EXPECT_EQ(BmpPixel(b, 640, 480, 300, 20), 0x000040u);
    // The '<' of the selected first row: ink in its cell, rows 80..95.
    int cell = 0;
    for (int y = 80; y < 96; y++)
    {
        for (int x = 28; x < 36; x++)
        {
            cell += BmpPixel(b, 640, 480, x, y) == 0xC8C8C8u;
        }
    }
    EXPECT_GT(cell, 0);
}
