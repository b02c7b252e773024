// Development configurations only.
// Statistics graphs: set-up, the sample ring, sorting the counters, and
// what the page draws.

#include "DebugRenderFixture.h"
#include "OSTime.h"
#include "xDebugGraph.h"
#include "xDebugMode.h"

#include <cstring>

TEST(DebugGraphTest, SetupNormalisesTicksAndTheRingDropsTheOldestSample)
{
    FB_XRES = 640;
    FB_YRES = 480;
    XDG g;
    std::memset(&g, 0xFF, sizeof(g));
    xDebugGraphSetup(&g, 2.0f, xColor_tag{1, 2, 3, 4}, 5.0f, 5.0f, 1.0f, xColor_tag{});
    EXPECT_EQ(g.tickstep, 0.0f); // equal ends: no tick lines
    EXPECT_EQ(g.tickmax, 5.0f);
    EXPECT_EQ(g.idx, 0);
    EXPECT_EQ(g.value[100], 0.0f);
    EXPECT_FLOAT_EQ(XDG_XMIN, 32.0f);
    EXPECT_FLOAT_EQ(XDG_XMAX, 608.0f);
    EXPECT_FLOAT_EQ(XDG_YHEIGHT, 456.0f);
    EXPECT_FLOAT_EQ(XDG_XSCALE, 5.76f);

    xDebugGraphSetup(&g, 1.0f, xColor_tag{}, 0.0f, 3.0f, 0.0f, xColor_tag{});
    EXPECT_EQ(g.tickmax, 0.0f); // a zero step pulls the end in

    xDebugGraphSetup(&g, 2.0f, xColor_tag{}, 0.0f, 0.0f, 0.0f, xColor_tag{});
    for (int i = 0; i < XDG_SAMPLES; i++)
    {
        xDebugGraphUpdate(&g, (float)i);
    }
    EXPECT_EQ(g.idx, 0);
    EXPECT_EQ(g.value[0], 0.0f);
    xDebugGraphUpdate(&g, 1000.0f); // the 102nd overwrites the oldest
    EXPECT_EQ(g.value[0], 2000.0f);
    EXPECT_EQ(g.idx, 1);
}

TEST(DebugGraphTest, InitScalesOneFrameToASixteenthOfTheScreen)
{
    FB_XRES = 640;
    FB_YRES = 480;
    VBLANKS_PER_SEC = 60.0f;
    xDebugGraphInit();
    const float frame = (float)OS_TIMER_CLOCK / 60.0f;
    EXPECT_NEAR(dg[0].scale * frame, 30.0f, 1e-3);
    EXPECT_NEAR(dg[4].tickmax, 3.1f * frame, 1.0f);
    EXPECT_EQ(gDG.flags, (u32)XDG_LEGEND);
    EXPECT_EQ(gDG.enable, 31u);
    EXPECT_EQ(gDG.field[0], 5);
    EXPECT_EQ(gDG.field[3], 14);
    EXPECT_STREQ(xStatsNames[12], "shadow_receive");
    EXPECT_STREQ(xStatsNames[34], "x3");
}

TEST(DebugGraphTest, SortPicksTheSecondToFifthLargestCounters)
{
    xDebugGraphInit();
    gStats.cpu = 1000;
    gStats.anim = 500;
    gStats.sound = 400;
    gStats.x3 = 300;
    gStats.render = 200;
    gStats.font = 100;
    xDebugGraphSort();
    EXPECT_EQ(gDG.field[0], 14);
    EXPECT_EQ(gDG.field[1], 16);
    EXPECT_EQ(gDG.field[2], 34);
    EXPECT_EQ(gDG.field[3], 1);

    // All zero: four fields are still chosen, all different.
    std::memset(&gStats, 0, sizeof(gStats));
    xDebugGraphSort();
    for (int i = 0; i < 4; i++)
    {
        EXPECT_GE(gDG.field[i], 0);
        for (int j = 0; j < i; j++)
        {
            EXPECT_NE(gDG.field[i], gDG.field[j]);
        }
    }
}

class DebugGraphPageTest : public DebugRenderTest
{
};

TEST_F(DebugGraphPageTest, SamplesEveryFrameAndDrawsOnlyOnItsPage)
{
    xDebugInit();
    gStats.cpu = 600;
    gStats.shadow = 40;
    gStats.shadow_receive = 20;
    // Another mode: the histories run, nothing is drawn.
    Clear(0, 0, 0);
    Draw([] { xDebugGraphService(); });
    EXPECT_EQ(dg[0].value[0], 40.0f * dg[0].scale);
    EXPECT_EQ(dg[4].value[0], 600.0f * dg[4].scale);
    EXPECT_EQ(PlatformTest_GXCountCovered(0, 0, 640, 480, 0xFF000000), 0u);

    // Additive: enabled graphs stack their counters.
    gDG.flags |= XDG_ADDITIVE;
    xDebugGraphService();
    EXPECT_EQ(dg[1].value[1], 60.0f * dg[1].scale);

    // On the graph page the tick lines and the curves are drawn, and the
    // legend names each field.
    xDebugModeSet(DM_GRAPH);
    xSBReset(&screenSB);
    Draw([] { xDebugGraphService(); });
    EXPECT_GT(PlatformTest_GXCountCovered(0, 0, 640, 480, 0xFF000000), 500u);
    // The tick line of one frame's time is the tick colour across the plot.
    EXPECT_EQ(PlatformTest_GXReadEfb(300, 426) & 0xFFFFFF, 0x404040u);
    const std::string text = screenSB.buf;
    EXPECT_NE(text.find("red    -  5 shadow"), std::string::npos);
    EXPECT_NE(text.find("additive\n"), std::string::npos);
    EXPECT_NE(text.find("R2 - Toggle Usage"), std::string::npos);
}
