// Screenshots over the host channel with the in-process host: connecting,
// the chunks of both pictures, pings, the low-memory mode, requests without
// a held picture, and a host that stops taking the data.

#include "GX.h"
#include "PlatformTest_gx.h"
#include "PlatformTest_hio.h"
#include "PlatformTest_os.h"
#include "iScreenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Blocks handed out by Alloc and not yet given back through Release. A test that ends with 0 shows
// that the service returned its picture and work buffers, also after a dropped transfer.
int g_live = 0;
void* Alloc(u32 size)
{
    g_live++;
    return std::malloc(size);
}
void Release(void* p)
{
    g_live--;
    std::free(p);
}

constexpr u32 kEfbColour = 0xFF112233; // R 0x11, G 0x22, B 0x33

struct ScreenshotTest : ::testing::Test
{
    std::vector<u8> xfb;
    PlatformTest_HIOHost* host = nullptr;

    void SetUp() override
    {
        PlatformTest_OSReset();
        PlatformTest_HIOReset();
        PlatformTest_GXReset();
        PlatformTest_GXFillEfb(kEfbColour, 0xFFFFFF);
        SCREENSHOTReset();
        g_live = 0;
        xfb.resize(SCREENSHOT_XFB_SIZE);
        for (size_t i = 0; i < xfb.size(); i++)
        {
            // The second term tells the chunks apart. i * 7 taken as a byte repeats every 256
            // bytes, and 102400 is a multiple of 256, so without it all six chunks would hold the
            // same bytes. With it byte 0 is 0 and byte 102400 is 1.
            xfb[i] = u8(i * 7 + i / 102400);
        }
    }
    void TearDown() override
    {
        SCREENSHOTReset();
        delete host;
        PlatformTest_HIOReset();
    }

    void Connect()
    {
        // The host has to exist before the frame runs, since it is the service call in that frame
        // that finds it and reports the connection.
        host = new PlatformTest_HIOHost;
        PlatformTest_OSReportCaptureBegin();
        Frame();
        EXPECT_NE(PlatformTest_OSReportCaptureEnd().find("SCREENSHOT: USB connected\n"), std::string::npos);
    }

    void Frame() { SCREENSHOTService(xfb.data(), Alloc, Release); }

    // The host asks; the interrupt comes in; the next frame answers.
    std::string Ask(u32 value)
    {
        // The capture starts after the interrupt step, so the returned text is what the one
        // service call printed.
        host->writeMailbox(value);
        PlatformTest_OSStep();
        PlatformTest_OSReportCaptureBegin();
        Frame();
        return PlatformTest_OSReportCaptureEnd();
    }

    // Successive chunks land at the same host address, so a chunk must be looked at before the
    // next request overwrites it.
    std::vector<u8> HostChunk() const
    {
        const u8* m = host->memory() + SCREENSHOT_HOST_ADDR;
        return std::vector<u8>(m, m + SCREENSHOT_CHUNK_SIZE);
    }
};

// Bytes of the RGB picture of a one-colour frame buffer from `pos`.
std::vector<u8> EfbBytes(u32 pos, u32 n)
{
    const u8 rgb[3] = {0x11, 0x22, 0x33};
    std::vector<u8> v(n);
    for (u32 i = 0; i < n; i++)
    {
        // The colour component follows from the position in the whole picture, not in the chunk.
        // From pos 102400 the remainder by 3 is 1, so the first byte is green, 0x22.
        v[i] = rgb[(pos + i) % 3];
    }
    return v;
}
} // namespace

TEST_F(ScreenshotTest, WithoutAHostNothingConnects)
{
    PlatformTest_OSReportCaptureBegin();
    Frame();
    Frame();
    EXPECT_EQ(PlatformTest_OSReportCaptureEnd().find("SCREENSHOT"), std::string::npos);
}

TEST_F(ScreenshotTest, VideoPictureGoesOutInSixChunksFromOneCopy)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Connect();
    // Requests 1 to 6 fetch the six parts of the video picture in order, and the console mails
    // each number back once the part is written. The first request takes the copy; after the sixth
    // it is released.
    for (u32 v = 1; v <= 6; v++)
    {
        const std::string out = Ask(v);
        EXPECT_NE(out.find("SCREENSHOT: Wrote chunk #" + std::to_string(v)), std::string::npos) << out;
        if (v == 1)
        {
            EXPECT_NE(out.find("Saved off screenshot to local memory"), std::string::npos);
            // Later frames must not change what is sent.
            std::memset(xfb.data(), 0xEE, xfb.size());
            EXPECT_TRUE(SCREENSHOTHoldsImage());
        }
        std::vector<u8> expect(SCREENSHOT_CHUNK_SIZE);
        for (u32 i = 0; i < SCREENSHOT_CHUNK_SIZE; i++)
        {
            // Recomputed from the fill rule, because xfb itself holds 0xEE by now. For v = 3 and i
            // = 0, at is 204800 and the expected byte is 0 + 2 = 2.
            const u32 at = (v - 1) * SCREENSHOT_CHUNK_SIZE + i;
            expect[i] = u8(at * 7 + at / 102400);
        }
        EXPECT_EQ(HostChunk(), expect) << "chunk " << v;
    }
    EXPECT_EQ(host->consoleMail(), (std::vector<u32>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(SCREENSHOTHoldsImage());
    EXPECT_EQ(g_live, 0);
}

TEST_F(ScreenshotTest, FrameBufferChunkTwelveStartsWithGreenInBothModes)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Connect();
    // 102400 = 3 x 34133 + 1: the chunk starts inside pixel 34133.
    Ask(11);
    // Continues from the picture that request 11 took. Asked for alone it would have nothing to
    // send.
    Ask(12);
    EXPECT_EQ(HostChunk(), EfbBytes(SCREENSHOT_CHUNK_SIZE, SCREENSHOT_CHUNK_SIZE));
    EXPECT_EQ(HostChunk()[0], 0x22);
    EXPECT_TRUE(SCREENSHOTHoldsImage());
    // Requests 11 to 19 make nine chunks, 921600 bytes or 307200 pixels of three bytes. The last
    // starts at 819200, which leaves 2 when divided by 3, so it begins with blue; sending it
    // releases the picture.
    for (u32 v = 13; v <= 19; v++)
    {
        Ask(v);
    }
    EXPECT_EQ(HostChunk(), EfbBytes(8 * SCREENSHOT_CHUNK_SIZE, SCREENSHOT_CHUNK_SIZE));
    EXPECT_FALSE(SCREENSHOTHoldsImage());
    EXPECT_EQ(g_live, 0);

    // Low-memory mode: 35 has no answer; then 11 is sent in 100 portions
    // and the console keeps polling for the next request within the call.
    host->clearConsoleMail();
    // Wipes what chunk 19 left behind, so the bytes compared below were written in this mode.
    std::memset(host->memory() + SCREENSHOT_HOST_ADDR, 0, SCREENSHOT_CHUNK_SIZE);
    EXPECT_EQ(Ask(35).find("Wrote"), std::string::npos);
    EXPECT_TRUE(host->consoleMail().empty());
    std::vector<std::vector<u8>> seen;
    // Runs inside Ask(11), at the moment the console mails a number. It saves the chunk first,
    // because answering 11 with a request for 12 makes the console overwrite the same address. At
    // 12 it detaches, without which the console would go on polling and Ask would not return. One
    // call thus yields two mails and two saved chunks.
    host->onConsoleMail([&](u32 v) {
        seen.push_back(HostChunk());
        if (v == 11)
        {
            host->writeMailbox(12);
        }
        else
        {
            host->detach(); // the host stops: the wait must end
        }
    });
    Ask(11);
    EXPECT_EQ(host->consoleMail(), (std::vector<u32>{11, 12}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], EfbBytes(0, SCREENSHOT_CHUNK_SIZE));
    EXPECT_EQ(seen[1], EfbBytes(SCREENSHOT_CHUNK_SIZE, SCREENSHOT_CHUNK_SIZE));
    EXPECT_EQ(seen[1][0], 0x22);
    EXPECT_FALSE(SCREENSHOTHoldsImage());
    EXPECT_EQ(g_live, 0);
}

TEST_F(ScreenshotTest, PingsEchoAndOtherValuesAreIgnored)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Connect();
    EXPECT_NE(Ask(27).find("SCREENSHOT: Sent ping back.\n"), std::string::npos);
    EXPECT_EQ(host->consoleMail(), std::vector<u32>{27});
    // Among these, 0, 7 and 10 lie just outside the chunk ranges 1 to 6 and 11 to 19. An answer to
    // one of them would add to the mail list, which must still hold the single 27.
    for (u32 v : {0u, 7u, 10u, 20u + 9, 34u, 37u})
    {
        Ask(v);
    }
    EXPECT_EQ(host->consoleMail(), std::vector<u32>{27});

    // A later chunk without a picture held sends nothing.
    std::memset(host->memory() + SCREENSHOT_HOST_ADDR, 0x5A, 16);
    EXPECT_NE(Ask(3).find("No screenshot held for chunk #3"), std::string::npos);
    EXPECT_NE(Ask(15).find("No screenshot held for chunk #15"), std::string::npos);
    // The marker byte survives, so neither refused request wrote to the chunk address.
    EXPECT_EQ(host->memory()[SCREENSHOT_HOST_ADDR], 0x5A);
    EXPECT_EQ(host->consoleMail(), std::vector<u32>{27});
}

TEST_F(ScreenshotTest, AHostThatStopsTakingDataDropsTheTransfer)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Connect();
    // The count is large enough to outlast repeated attempts, so Ask returns because the service
    // gives up, not because a later attempt succeeds. The picture and its buffers must be gone by
    // then.
    PlatformTest_HIOFailNext(0, 0, 1 << 30);
    const std::string out = Ask(1);
    EXPECT_NE(out.find("transfer dropped"), std::string::npos) << out;
    EXPECT_FALSE(SCREENSHOTHoldsImage());
    EXPECT_EQ(g_live, 0);
    PlatformTest_HIOFailNext(0, 1 << 30, 0);
    EXPECT_NE(Ask(11).find("transfer dropped"), std::string::npos);
    EXPECT_EQ(g_live, 0);
    // With the failures switched off the same host is served again without a new Connect, so a
    // dropped transfer does not end the connection.
    PlatformTest_HIOFailNext(0, 0, 0);
    EXPECT_NE(Ask(11).find("Wrote chunk #11"), std::string::npos);
}
