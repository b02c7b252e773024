/*
 * Checks how points and shapes become quick-cull codes, which are boxes of signed byte cells, and
 * how two codes are compared and merged. The fixture prepares a control over a simple cube, the
 * tests run shapes through it, and the resulting cells are compared with values worked out by
 * hand. One test uses the calls that take no control, which work on a shared one that has to be
 * initialised first. The debug tests read shared counters, so they zero them with
 * xQuickCullDebugUpdate before counting.
 */
#include "xQuickCull.h"
#include "DebugTextFixture.h"

#include "PrintCapture.h"
#include "xBound.h"
#include "xDebug.h"
#include "xMath3.h"

#include <gtest/gtest.h>

namespace
{
#ifdef X_DEBUG
// What the on-screen printer receives while `fn` runs.
template <class F>
std::string OnScreen(F fn)
{
    DebugTextStartup();
    xSBReset(&screenSB);
    fn();
    // The text is copied out before the shutdown, so the result does not depend on what happens to
    // the buffer afterwards. A null buffer reads as no text.
    const std::string text = screenSB.buf ? screenSB.buf : "";
    DebugTextShutdown();
    return text;
}
#endif

class QuickCullTest : public testing::Test
{
protected:
    void SetUp() override
    {
        xMath3Init();
        // A side of 127 gives a scale of 1, and the centre lies at 64. A coordinate's cell is
        // therefore v - 64 with the fraction dropped, so 10 becomes -54 and 127 becomes 63. The
        // expected cells in the tests below follow from this.
        xQuickCullInit(&ctrl, 0, 0, 0, 127, 127, 127);
    }

    // A point's code has equal minimum and maximum cells on each axis.
    xQCData Point(f32 x, f32 y, f32 z)
    {
        xQCData q = {};
        const xVec3 v = {x, y, z};
        xQuickCullCellForVec(&ctrl, &q, &v);
        return q;
    }

    xQCControl ctrl = {};
};

// The z cells are stored twice, and both copies have to agree with each other. The min and max
// vectors stay zero, as the tests that use these codes look at the cells alone.
xQCData Code(s8 xmin, s8 ymin, s8 zmin, s8 xmax, s8 ymax, s8 zmax)
{
    xQCData q = {};
    q.xmin = xmin;
    q.ymin = ymin;
    q.zmin = zmin;
    q.zmin_dup = zmin;
    q.xmax = xmax;
    q.ymax = ymax;
    q.zmax = zmax;
    q.zmax_dup = zmax;
    return q;
}

void ExpectCode(const xQCData& q, int xmin, int ymin, int zmin, int xmax, int ymax, int zmax)
{
    EXPECT_EQ(q.xmin, xmin);
    EXPECT_EQ(q.ymin, ymin);
    EXPECT_EQ(q.zmin, zmin);
    EXPECT_EQ(q.zmin_dup, zmin);
    EXPECT_EQ(q.xmax, xmax);
    EXPECT_EQ(q.ymax, ymax);
    EXPECT_EQ(q.zmax, zmax);
    EXPECT_EQ(q.zmax_dup, zmax);
}
} // namespace

TEST_F(QuickCullTest, InitComputesSizesScalesAndCentres)
{
    EXPECT_EQ(ctrl.world_xsz, 127);
    EXPECT_EQ(ctrl.scale_y, 1);
    EXPECT_EQ(ctrl.center_z, 64); // middle 63.5 moved up half a cell

    xQCControl c = {};
    // The upper corner comes first in an xBox. Each side here is 20 long, so one cell is 20/127
    // wide, and half of that is added to the middle.
    const xBox box = {{10, 20, 30}, {-10, 0, 10}};
    xQuickCullInit(&c, &box);
    EXPECT_EQ(c.world_xmin, -10);
    EXPECT_EQ(c.world_zmax, 30);
    EXPECT_FLOAT_EQ(c.scale_x, 127.0f / 20.0f);
    EXPECT_FLOAT_EQ(c.center_y, 10.0f + 0.5f * 20.0f / 127.0f);
}

TEST_F(QuickCullTest, CellsOfPointsTruncateTowardZeroAndClamp)
{
    struct Case
    {
        f32 v;
        int cell;
    };
    const Case cases[] = {
        {0, -64}, {127, 63}, {1000, 127},  {-1000, -127},  {64, 0}, {64.9f, 0}, {63.1f, 0}, // code 0 is two cells wide
        {65, 1},  {63, -1},  {1e30f, 127}, {-1e30f, -127},
    };
    for (const Case& k : cases)
    {
        const xQCData q = Point(k.v, k.v, k.v);
        ExpectCode(q, k.cell, k.cell, k.cell, k.cell, k.cell, k.cell);
    }
    // Three different coordinates show that the axes are not mixed up.
    ExpectCode(Point(0, 64, 127), -64, 0, 63, -64, 0, 63);
}

#ifdef X_DEBUG
TEST_F(QuickCullTest, IntersectionIsInclusiveAndCounted)
{
    xQuickCullDebugUpdate();
    const xQCData a = Code(0, 0, 0, 5, 5, 5);
    EXPECT_TRUE(xQuickCullIsects(&a, &a));
    const xQCData edge = Code(5, 5, -3, 9, 9, 0); // shares only an edge cell
    EXPECT_TRUE(xQuickCullIsects(&a, &edge));
    EXPECT_TRUE(xQuickCullIsects(&edge, &a));
    const xQCData apart = Code(6, 0, 0, 9, 5, 5);
    EXPECT_FALSE(xQuickCullIsects(&a, &apart));
    // This code overlaps `a` on y and z, so x alone separates the two: its last cell, -1, lies
    // below 0.
    const xQCData negative = Code(-9, -9, -9, -1, 5, 5); // signed comparison
    EXPECT_FALSE(xQuickCullIsects(&a, &negative));
    // Five comparisons were made since the update, and the two that returned false count as culls.
    EXPECT_EQ(dbg_comps, 5);
    EXPECT_EQ(dbg_culls, 2);

    xQCData all = {};
    // The minimum of -128 lies one below the lowest cell that clamping can give, so codes at
    // either extreme, -127 or 127, still meet this one.
    xQuickCullForEverything(&all);
    ExpectCode(all, -128, -128, -128, 127, 127, 127);
    const xQCData top = Code(127, 127, 127, 127, 127, 127);
    const xQCData bottom = Code(-127, -127, -127, -127, -127, -127);
    EXPECT_TRUE(xQuickCullIsects(&all, &top));
    EXPECT_TRUE(xQuickCullIsects(&bottom, &all));
}
#endif

TEST_F(QuickCullTest, MergeTakesTheOuterCellsAndLeavesMinMaxAlone)
{
    xQCData out = {};
    // These values are there to be found again after the merge, which writes cells and has no
    // business with the vectors.
    out.min = {1, 2, 3};
    const xQCData a = Code(-5, 2, 7, 0, 4, 9);
    const xQCData b = Code(-1, -8, 8, 3, 1, 8);
    xQuickCullCellMerge(&out, &a, &b);
    // Each minimum is the smaller of the two and each maximum the larger. For y, 2 and -8 give -8,
    // while 4 and 1 give 4.
    ExpectCode(out, -5, -8, 7, 3, 4, 9);
    EXPECT_EQ(out.min.z, 3);
}

TEST_F(QuickCullTest, InvalidBoxIsReportedAndGetsUnitSizes)
{
    xQCControl c = {};
    // The x side has no length, since it runs from 5 to 5. One bad side is enough to give all
    // three axes a size of 1, and so a scale of 127, even though y and z measure 10.
    const std::string out = CapturePrinted([&] { xQuickCullInit(&c, 5, 0, 0, 5, 10, 10); });
    EXPECT_NE(out.find("xQuickCullInit: invalid box <5.000000 0.000000 0.000000><5.000000 10.000000 10.000000>"),
              std::string::npos)
        << out;
    EXPECT_EQ(c.scale_x, 127);
    EXPECT_EQ(c.scale_y, 127);
    EXPECT_EQ(c.scale_z, 127);
    EXPECT_EQ(c.world_xmax, 5); // the corners stay as given

    // A box with a non-finite side is refused the same way.
    const std::string nan = CapturePrinted([&] { xQuickCullInit(&c, 0, 0, 0, 1, 1, NAN); });
    EXPECT_NE(nan.find("invalid box"), std::string::npos);
    EXPECT_EQ(c.scale_z, 127);

    // A true unit box has the same scale of 127, so the absence of a message is what tells it from
    // a refused one.
    const std::string fine = CapturePrinted([&] { xQuickCullInit(&c, 0, 0, 0, 1, 1, 1); });
    EXPECT_TRUE(fine.empty()) << fine;
}

TEST_F(QuickCullTest, CodesOfShapes)
{
    // Ray with both limits: the segment from x = 2 to x = 5 (plus y, z at 64).
    xRay3 r = {{0, 64, 64}, {1, 0, 0}, 2, 5, XRAY3_USE_MIN | XRAY3_USE_MAX};
    xQCData q = {};
    xQuickCullForRay(&ctrl, &q, &r);
    ExpectCode(q, -62, 0, 0, -59, 0, 0);

    r.flags = XRAY3_USE_MAX; // from the origin to x = 5
    xQuickCullForRay(&ctrl, &q, &r);
    ExpectCode(q, -64, 0, 0, -59, 0, 0);
    // The limits 2 and 5 stay in the ray throughout, and the flags decide which of them count.
    // Without a maximum the ray ends one direction length after its start, here at x = 3, which is
    // cell -61.
    r.flags = XRAY3_USE_MIN; // from x = 2, one direction length
    xQuickCullForRay(&ctrl, &q, &r);
    ExpectCode(q, -62, 0, 0, -61, 0, 0);
    r.flags = 0;
    xQuickCullForRay(&ctrl, &q, &r);
    ExpectCode(q, -64, 0, 0, -63, 0, 0);

    // The ends are not sorted: x and z run downwards and y upwards, yet each minimum must come out
    // as the smaller cell.
    const xLine3 ln = {{100, 0, 70}, {10, 127, 66}};
    xQuickCullForLine(&ctrl, &q, &ln);
    ExpectCode(q, -54, -64, 2, 36, 63, 6);

    // Spheres get a margin of 0.05: a sphere reaching x = 66.95 reaches 67.
    const xSphere s = {{64.5f, 64.5f, 64.5f}, 2.45f};
    xQuickCullForSphere(&ctrl, &q, &s);
    // With the margin the sphere spans 62 to 67, cells -2 to 3. Without it, 62.05 and 66.95 would
    // truncate to -1 and 2.
    ExpectCode(q, -2, -2, -2, 3, 3, 3);

    const xBox box = {{70, 80, 90}, {10, 20, 30}};
    xQuickCullForBox(&ctrl, &q, &box);
    ExpectCode(q, -54, -44, -34, 6, 16, 26);

    // An oriented box's code is the code of its world box.
    xMat4x3 m = g_I3;
    m.right *= 2.0f;
    m.pos = {64, 64, 64};
    const xBox local = {{3, 3, 3}, {-3, -3, -3}};
    xQuickCullForOBB(&ctrl, &q, &local, &m);
    // The doubled right axis stretches the half size of 3 to 6 on x only.
    ExpectCode(q, -6, -3, -3, 6, 3, 3);
}

TEST_F(QuickCullTest, CodesOfBoundsByType)
{
    xBound b = {};
    b.type = k_XBOUNDTYPE_CYL;
    b.cyl.center = {64, 64, 64};
    b.cyl.r = 2;
    b.cyl.h = 5;
    xQCData q = {};
    xQuickCullForBound(&ctrl, &q, &b);
    // The height reaches 5 both above and below the centre, so y runs from 59 to 69.
    ExpectCode(q, -2, -5, -2, 2, 5, 2);

    b.type = k_XBOUNDTYPE_BOX;
    b.box.box = {{70, 80, 90}, {10, 20, 30}};
    xQuickCullForBound(&ctrl, &q, &b);
    ExpectCode(q, -54, -44, -34, 6, 16, 26);

    // No volume (or an invalid type): the code is left as it was.
    const xQCData before = Code(1, 2, 3, 4, 5, 6);
    for (u8 type : {(u8)k_XBOUNDTYPE_NONE, (u8)9})
    {
        b.type = type;
        q = before;
        xQuickCullForBound(&ctrl, &q, &b);
        ExpectCode(q, 1, 2, 3, 4, 5, 6);
    }
}

TEST_F(QuickCullTest, DefaultControlFormsUseTheSceneControl)
{
    const xBox world = {{127, 127, 127}, {0, 0, 0}};
    // This sets the shared control to the same cube as the fixture's, so the same shapes must give
    // the same cells as above.
    xQuickCullInit(&world);
    const xBox box = {{70, 80, 90}, {10, 20, 30}};
    xQCData q = {};
    xQuickCullForBox(&q, &box);
    ExpectCode(q, -54, -44, -34, 6, 16, 26);

    const xSphere s = {{64.5f, 64.5f, 64.5f}, 2.45f};
    xQuickCullForSphere(&q, &s);
    ExpectCode(q, -2, -2, -2, 3, 3, 3);

    const xLine3 ln = {{0, 0, 0}, {127, 127, 127}};
    xQuickCullForLine(&q, &ln);
    ExpectCode(q, -64, -64, -64, 63, 63, 63);

    const xRay3 r = {{0, 0, 0}, {0, 0, 1}, 0, 127, XRAY3_USE_MAX};
    xQuickCullForRay(&q, &r);
    ExpectCode(q, -64, -64, -64, -64, -64, 63);

    xBound b = {};
    xBoundFromSphere(b, s.center, s.r);
    xQuickCullForBound(&q, &b);
    // The bound holds the sphere used above, and its code includes the same margin.
    ExpectCode(q, -2, -2, -2, 3, 3, 3);
}

#ifdef X_DEBUG
TEST_F(QuickCullTest, DebugStatisticsAndPage)
{
    // The sides are 254 times 1, 2 and 3, which makes the printed block sizes whole numbers.
    const xBox world = {{254, 508, 762}, {0, 0, 0}};
    xQuickCullInit(&world);
    xQuickCullDebugUpdate();
    xQCData a = Code(0, 0, 0, 1, 1, 1);
    xQCData b = Code(5, 5, 5, 6, 6, 6);
    xQuickCullDebugRegister(&a);
    // One overlapping pair and three separate ones give the 3 culls in 4 comparisons that the page
    // must show.
    xQuickCullIsects(&a, &a);
    xQuickCullIsects(&a, &b);
    xQuickCullIsects(&a, &b);
    xQuickCullIsects(&a, &b);
    EXPECT_EQ(dbg_regs, 1);

    const std::string out = OnScreen([] { xQuickCullDebugCB(); });
    EXPECT_NE(out.find("world_min=<0.000 0.000 0.000>"), std::string::npos) << out;
    EXPECT_NE(out.find("world_max=<254.000 508.000 762.000>"), std::string::npos) << out;
    EXPECT_NE(out.find("world_sz=<254.000 508.000 762.000>"), std::string::npos) << out;
    EXPECT_NE(out.find("block_sz=<1.000 2.000 3.000>"), std::string::npos) << out;
    EXPECT_NE(out.find("cull ratio: 75.0000% (3/4)"), std::string::npos) << out;

    xQuickCullDebugUpdate();
    EXPECT_EQ(dbg_regs, 0);
    EXPECT_EQ(dbg_comps, 0);
    EXPECT_EQ(dbg_culls, 0);
    // With no comparisons the ratio has a zero divisor, and the page must still print 0.
    const std::string empty = OnScreen([] { xQuickCullDebugCB(); });
    EXPECT_NE(empty.find("cull ratio: 0.0000% (0/0)"), std::string::npos) << empty;
}
#endif
