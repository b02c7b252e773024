// Recorded drawing: triangles recorded and drawn later, binned into bands
// of rows on the host threads, must give the bytes of the reference (every
// triangle drawn when it is submitted, through the general pixel path)
// whatever the thread count, including across the points that draw what
// is recorded: peeks, metric reads, texture copies drawn back, texture
// memory rewritten after a sync, compressed textures reloaded in between.

#include "GXRaster.h"
#include "GXState.h"
#include "GXRandomDraws.h"
#include "GXSpanLanes.h"
#include "GXTestUtil.h"
#include "HostSettings.h"

#include <random>
#include <thread>
#include <vector>

namespace
{
struct Drawn
{
    std::vector<u32> color, depth, metric;
    std::vector<u32> reads; // peeks and metric reads taken between the draws
};

class GXRecordedTest : public GXTest
{
protected:
    static Drawn DrawRandom(bool reference, u32 threads, u32 seed);
};

// Random batches under random states; the same seed gives the same calls.
Drawn GXRecordedTest::DrawRandom(bool reference, u32 threads, u32 seed)
{
    HostEditSettings().gxThreads = threads;
    GXRasterSetReferenceOnly(reference);
    PlatformTest_GXReset();
    Setup2D();
    PlatformTest_GXFillEfb(0x80203040, GX_MAX_Z24 / 2);
    GXClearPixMetric();

    Drawn run;
    GXRandomDraws::Batches(seed, run.reads);
    GXDrawDone();
    run.color.assign(gGXEfbColor, gGXEfbColor + GX_EFB_WIDTH * GX_EFB_HEIGHT);
    run.depth.assign(gGXEfbDepth, gGXEfbDepth + GX_EFB_WIDTH * GX_EFB_HEIGHT);
    run.metric.assign(gGXState.pixMetric, gGXState.pixMetric + 6);
    GXRasterSetReferenceOnly(false);
    HostEditSettings().gxThreads = 0;
    return run;
}

TEST_F(GXRecordedTest, RecordedDrawingMatchesTheReferenceAtAnyThreadCount)
{
    const u32 cores = std::thread::hardware_concurrency() ? std::thread::hardware_concurrency() : 4;
    for (u32 seed : {11u, 12u, 13u})
    {
        SCOPED_TRACE(seed);
        const Drawn ref = DrawRandom(true, 1, seed);
        EXPECT_GT(ref.metric[0] + ref.metric[3], 100000u);
        EXPECT_FALSE(ref.reads.empty());
        for (u32 threads : {1u, 2u, 3u, cores})
        {
            const Drawn run = DrawRandom(false, threads, seed);
            EXPECT_TRUE(run.color == ref.color) << threads << " threads";
            EXPECT_TRUE(run.depth == ref.depth) << threads << " threads";
            EXPECT_EQ(run.metric, ref.metric) << threads << " threads";
            EXPECT_EQ(run.reads, ref.reads) << threads << " threads";
        }
    }
}

// The row loops and the combiner at every width of lanes the processor
// has (AVX-512, AVX2) give the plain forms' bytes and counts.
TEST_F(GXRecordedTest, RecordedDrawingIsTheSameAtEveryLanesWidth)
{
    const u32 was = GXLanesSetLevel(0);
    for (u32 seed : {21u, 22u})
    {
        SCOPED_TRACE(seed);
        GXLanesSetLevel(0);
        const Drawn plain = DrawRandom(false, 1, seed);
        for (u32 level = 1; level <= 2; level++)
        {
            GXLanesSetLevel(level);
            if (gGXLanesLevel != level)
            {
                break;
            }
            const Drawn run = DrawRandom(false, 1, seed);
            EXPECT_TRUE(run.color == plain.color) << "level " << level;
            EXPECT_TRUE(run.depth == plain.depth) << "level " << level;
            EXPECT_EQ(run.metric, plain.metric) << "level " << level;
        }
    }
    GXLanesSetLevel(was);
}

// A triangle is drawn when something reads the frame buffer, not when it
// is submitted, and the draw log still counts each batch's own pixels.
TEST_F(GXTest, RecordedTrianglesAreDrawnAtTheFirstRead)
{
    HostEditSettings().gxThreads = 4;
    Quad(0, 0, 640, 528, 0xFF0000FF);
    EXPECT_EQ(0xFFFF0000u, [] {
        u32 c = 0;
        GXPeekARGB(10, 10, &c);
        return c;
    }());
    PlatformTest_GXSetDrawLog(true);
    Quad(0, 0, 100, 100, 0x00FF00FF);
    Quad(50, 50, 250, 250, 0x0000FFFF);
    const std::vector<GXDrawLogEntry>& log = PlatformTest_GXDrawLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].pixelsWritten, 100u * 100u);
    EXPECT_EQ(log[1].pixelsWritten, 200u * 200u);
    EXPECT_EQ(0xFF00FF00u, PlatformTest_GXReadEfb(10, 10));
    EXPECT_EQ(0xFF0000FFu, PlatformTest_GXReadEfb(60, 60));
    HostEditSettings().gxThreads = 0;
}
} // namespace
