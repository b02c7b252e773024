// World labels (queue, projection, drawing) and the load statistics report.

#include "DebugRenderFixture.h"
#include "xDebugReport.h"
#include "xDrawText.h"

#include <string>

namespace
{
namespace dtx = xdrawtext_internal;

// Gives each label test a camera whose projection can be worked out by hand, and ends the label
// service afterwards so that a queue set up by one test is not met by the next.
class DrawTextTest : public DebugRenderTest
{
protected:
    void SetUp() override
    {
        DebugRenderTest::SetUp();
        // Camera at the origin looking along +z; a 90-degree wide view.
        RwV2d window{1.0f, 0.75f};
        // The window holds half-extents at distance 1, so at z = 10 the view runs from -10 to 10
        // in x and from -7.5 to 7.5 in y. The points in ProjectionAndVisibility are chosen from
        // these numbers.
        RwCameraSetViewWindow(camera, &window);
        RwCameraSetNearClipPlane(camera, 0.5f);
        RwCameraSetFarClipPlane(camera, 100.0f);
    }
    void TearDown() override
    {
        xDrawTextExit();
        DebugRenderTest::TearDown();
    }
};
} // namespace

TEST_F(DrawTextTest, LabelsOutsideTheServiceAreIgnored)
{
    xDrawText(xVec3{0, 0, 10}, 16, 16, "before");
    EXPECT_EQ(dtx::Count(), 0);
    // With no room for text the service stays off even though 40 labels are asked for: the label
    // is dropped and the capacity reads 1.
    xDrawTextInit(0, 40);
    xDrawText(xVec3{0, 0, 10}, 16, 16, "off");
    EXPECT_EQ(dtx::Count(), 0);
    EXPECT_EQ(dtx::Capacity(), 1);
}

TEST_F(DrawTextTest, AFullQueueReplacesItsLastLabel)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xDrawTextInit(1000, 40);
    for (int i = 1; i <= 41; i++)
    {
        xDrawText(xVec3{0, 0, 10}, "%d", i);
    }
    ASSERT_EQ(dtx::Count(), 40);
    EXPECT_STREQ(dtx::Text(0), "1");
    EXPECT_STREQ(dtx::Text(38), "39");
    // The 41st label overwrote the 40th: slot 39 held "40" and now reads "41", while the earlier
    // slots are untouched.
    EXPECT_STREQ(dtx::Text(39), "41");

    // Text that no longer fits is dropped.
    xDrawTextExit();
    // The limit met here is the 16 characters of text, not the 4 labels: "0123456789" takes 11
    // with its terminator, leaving 5, and "abcdef" needs 7.
    xDrawTextInit(16, 4);
    xDrawText(xVec3{0, 0, 10}, 16, 16, "0123456789");
    xDrawText(xVec3{0, 0, 10}, 16, 16, "abcdef");
    EXPECT_EQ(dtx::Count(), 1);
    EXPECT_STREQ(dtx::Text(0), "0123456789");
}

TEST_F(DrawTextTest, ProjectionAndVisibility)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xVec2 pt{};
    EXPECT_FALSE(xDrawTextComputeScreenPt(pt, xVec3{0, 0, 10})); // no camera update
    ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
    EXPECT_TRUE(xDrawTextComputeScreenPt(pt, xVec3{0, 0, 10}));
    EXPECT_FLOAT_EQ(pt.x, 0.5f);
    EXPECT_FLOAT_EQ(pt.y, 0.5f);
    // Up is up the screen; the camera's right vector points to the left of
    // the screen.
    EXPECT_TRUE(xDrawTextComputeScreenPt(pt, xVec3{0, 3.75f, 10}));
    // Screen coordinates are fractions from the top left. 3.75 is half of the 7.5 half-height at z
    // = 10, so y moves half of 0.5 up from the middle: 0.5 - 0.25 = 0.25.
    EXPECT_FLOAT_EQ(pt.y, 0.25f);
    EXPECT_TRUE(xDrawTextComputeScreenPt(pt, xVec3{5, 0, 10}));
    EXPECT_FLOAT_EQ(pt.x, 0.25f);
    const struct
    {
        xVec3 p;
        const char* why;
    } hidden[] = {
        {{0, 0, -5}, "behind"},        {{0, 0, 0.4f}, "before the near plane"}, {{0, 0, 200}, "beyond the far plane"},
        {{20, 0, 10}, "off the left"}, {{-20, 0, 10}, "off the right"},         {{0, -20, 10}, "below"},
    };
    // Each point breaks one limit: z against the planes at 0.5 and 100, or x and y against 10 and
    // 7.5 at z = 10.
    for (const auto& h : hidden)
    {
        EXPECT_FALSE(xDrawTextComputeScreenPt(pt, h.p)) << h.why;
    }
    RwCameraEndUpdate(camera);
}

TEST_F(DrawTextTest, RenderDrawsCentredOnThePointAndEmptiesTheQueue)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xDrawTextInit(1000, 40);
    xDrawText(xVec3{0, 0, 10}, "HIT");
    xDrawText(xVec3{0, 0, -10}, "behind");
    Clear(0, 0, 0);
    Draw([] { xDrawTextRender(); });
    // The queue is emptied of the label behind the camera too, although it was not drawn.
    EXPECT_EQ(dtx::Count(), 0);
    // "HIT" is 24 pixels wide: from x 308 to 332, its top at y 240.
    EXPECT_GT(PlatformTest_GXCountPixels(308, 240, 24, 16, 0xFFFFFF, 0xFFFFFF), 10u);
    EXPECT_EQ(PlatformTest_GXCountCovered(0, 0, 640, 238, 0xFF000000), 0u);
    EXPECT_EQ(PlatformTest_GXCountCovered(0, 0, 300, 480, 0xFF000000), 0u);
}

TEST(LoadStatsTest, PrintsAndResets)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xDebugLoadBytesRead = 2048;
    xDebugLoadReadTime = 2.0f;
    const std::string out = CapturePrinted([] { xDebugReportLoadStats("startup time so far", 3); });
    // 2048 bytes / 1024 = 2.00 KB, and over 2 seconds that is 1.00 KB/sec.
    EXPECT_NE(out.find("load stats:     2.00 KB read in  2.0000 sec (   1.00 KB/sec)"), std::string::npos);
    EXPECT_NE(out.find("startup time so far:  "), std::string::npos);
    EXPECT_EQ(xDebugLoadBytesRead, 0);
}

TEST(TextureReportTest, OrdersBySizeThenName)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // The variable names differ from the entry names: `a` is called "b" and `b` is called "a". `c`
    // goes first by its 8192 bytes; the two of 4096 are then ordered by name.
    xDebugTextureReportEntry a{"b", 4096, 1, 0}, b{"a", 4096, 2, 0}, c{"z", 8192, 3, 0};
    EXPECT_TRUE(xdebugreport_internal::Before(c, a));
    EXPECT_TRUE(xdebugreport_internal::Before(b, a));
    EXPECT_FALSE(xdebugreport_internal::Before(a, b));
}
