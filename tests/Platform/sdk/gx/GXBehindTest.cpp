// Drawing behind the caller: the pipeline's work is queued in order and the
// caller goes on while the host threads draw it. Whatever reads what that
// work writes (a capture of the display copy, a peek, the pixel metrics,
// the texels of a texture copy) must see it drawn, while a copy queued
// behind work in flight has not touched its destination yet.

#include "Capture.h"
#include "GXState.h"
#include "GXTestUtil.h"
#include "HostSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
// A run that holds the host threads until released, so that the work
// queued after it is certainly still in flight.
struct Hold
{
    std::atomic<bool> released{false};

    void Queue()
    {
        GXQueueBands(
            2,
            [](void* c, u32, u32) {
                while (!static_cast<Hold*>(c)->released.load())
                {
                    std::this_thread::yield();
                }
            },
            this, nullptr);
    }
};

struct Reader
{
    const char* name;
    // Queues the work whose result is read; returns false when the
    // destination already shows it (it must not while the work is held).
    bool (*queue)(std::vector<u8>& dest);
    // Reads the result.
    std::vector<u32> (*read)(std::vector<u8>& dest);
};

bool Untouched(const std::vector<u8>& dest)
{
    for (u8 b : dest)
    {
        if (b != 0xCD)
        {
            return false;
        }
    }
    return true;
}

const Reader kReaders[] = {
    {"a capture of the display copy",
     [](std::vector<u8>& xfb) {
         xfb.assign(640 * 480 * 2, 0xCD);
         GXSetDispCopySrc(0, 0, 640, 480);
         GXSetDispCopyDst(640, 480);
         GXSetDispCopyYScale(1.0f);
         GXSetCopyClear(GXColor{0, 0, 255, 255}, GX_MAX_Z24);
         GXCopyDisp(xfb.data(), GX_TRUE);
         return Untouched(xfb);
     },
     [](std::vector<u8>& xfb) {
         CaptureFrame f;
         CapturePictureFromXfb(xfb.data(), false, nullptr, &f);
         const u8* p = &f.rgb[(size_t(100) * f.width + 200) * 3];
         return std::vector<u32>{p[0], p[1], p[2], PlatformTest_GXReadEfb(5, 5)};
     }},
    {"a peek", [](std::vector<u8>&) { return true; },
     [](std::vector<u8>&) {
         u32 c = 0, z = 0;
         GXPeekARGB(320, 200, &c);
         GXPeekZ(320, 200, &z);
         return std::vector<u32>{c, z};
     }},
    {"the pixel metrics", [](std::vector<u8>&) { return true; },
     [](std::vector<u8>&) {
         u32 m[6];
         GXReadPixMetric(&m[0], &m[1], &m[2], &m[3], &m[4], &m[5]);
         return std::vector<u32>(m, m + 6);
     }},
    {"the texels of a texture copy",
     [](std::vector<u8>& tex) {
         tex.assign(128 * 128 * 4, 0xCD);
         GXSetTexCopySrc(0, 0, 256, 256);
         GXSetTexCopyDst(128, 128, GX_TF_RGBA8, GX_TRUE);
         GXCopyTex(tex.data(), GX_FALSE);
         return Untouched(tex);
     },
     [](std::vector<u8>& tex) {
         GXDrawDone();
         return std::vector<u32>(tex.begin(), tex.begin() + 64);
     }},
};

class GXBehindTest : public GXTest
{
protected:
    // Full-screen work, queued in a few runs.
    static void DrawFrame();
};

void GXBehindTest::DrawFrame()
{
    for (u32 i = 0; i < 4; i++)
    {
        Quad(0, 0, 640, 528, 0x10203000u | (i * 30), 0.5f);
    }
    Quad(100, 50, 600, 500, 0xFF0000FFu, 0.25f);
}

TEST_F(GXBehindTest, WhatReadsTheDrawingInFlightWaitsForIt)
{
    for (const Reader& r : kReaders)
    {
        SCOPED_TRACE(r.name);
        // At one thread everything is drawn before the calls return.
        HostEditSettings().gxThreads = 1;
        PlatformTest_GXReset();
        Setup2D();
        GXClearPixMetric();
        DrawFrame();
        std::vector<u8> dest;
        r.queue(dest);
        const std::vector<u32> expected = r.read(dest);

        HostEditSettings().gxThreads = 4;
        PlatformTest_GXReset();
        Setup2D();
        GXClearPixMetric();
        Hold hold;
        hold.Queue();
        DrawFrame();
        EXPECT_TRUE(r.queue(dest)) << "the destination changed while the work before it was held";
        // The reader runs while the work is still held: it must wait for the
        // release and the drawing, however long they take.
        std::thread release([&hold] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            hold.released.store(true);
        });
        EXPECT_EQ(r.read(dest), expected);
        release.join();
    }
    HostEditSettings().gxThreads = 0;
}
} // namespace
