// Development configurations only.
// Named debug graphs: creation on first use, samples, scale, binding, the
// tweaks of each graph and what is drawn.

#include "DebugRenderFixture.h"
#include "xGraph.h"
#include "xString.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{
namespace xg = xgraph_internal;

class GraphTest : public DebugRenderTest
{
protected:
    void SetUp() override
    {
        DebugRenderTest::SetUp();
        render_all = false;
        render_none = false;
        xDebugGraphSceneEnter();
    }
    void TearDown() override
    {
        xDebugGraphSceneExit();
        DebugRenderTest::TearDown();
    }

    static float Newest(const graph_context* g) { return g->data[(g->start + g->size - 1) % 128]; }
};
} // namespace

TEST_F(GraphTest, FirstAddCreatesAnAutoScaledGraphColouredByItsName)
{
    xDebugGraphAdd("Frame Rate", 30);
    const graph_context* g = xg::Find("frame rate"); // letter case does not matter
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->name, "Frame Rate");
    EXPECT_EQ(g->flags, graph_context::FLAG_AUTO_SCALE);
    EXPECT_EQ(g->size, 1);
    EXPECT_EQ(g->scale, 30.0f);
    const u32 x = (xStrHash("Frame Rate") + 7349u) * 2003u;
    const xColor_tag want = common_colors[(x / 4789u) % 21u];
    EXPECT_EQ(std::memcmp(&g->color, &want, 4), 0);

    xDebugGraphAdd("FRAME RATE", -50.0f);
    EXPECT_EQ(xg::Count(), 1);
    EXPECT_EQ(g->scale, 50.0f); // grows to fit
    xDebugGraphAdd("Frame Rate", 10.0f);
    EXPECT_EQ(g->scale, 50.0f); // never shrinks

    // A graph without '|' puts its tweaks under "Graph|<name>|"; one whose
    // name ends with '|' under that branch itself.
    EXPECT_NE(xDebugGetTweak("Graph|Frame Rate|scale"), nullptr);
    xDebugGraphAdd("FX|forcefield|graph|total|", 1.0f);
    EXPECT_NE(xDebugGetTweak("FX|forcefield|graph|total|render"), nullptr);
    EXPECT_NE(xDebugGetTweak("FX|forcefield|graph|total|color"), nullptr);
}

TEST_F(GraphTest, RingDropsTheOldestOrWhenPausedReplacesTheNewest)
{
    for (int i = 0; i < 129; i++)
    {
        xDebugGraphAdd("g", (float)i);
    }
    const graph_context* g = xg::Find("g");
    EXPECT_EQ(g->size, 128);
    EXPECT_EQ(g->data[g->start], 1.0f); // sample 0 dropped
    EXPECT_EQ(Newest(g), 128.0f);

    const_cast<graph_context*>(g)->flags |= graph_context::FLAG_PAUSE;
    const int start = g->start;
    xDebugGraphAdd("g", 500.0f);
    EXPECT_EQ(g->start, start);
    EXPECT_EQ(Newest(g), 500.0f);
    EXPECT_EQ(g->data[g->start], 1.0f);
}

TEST_F(GraphTest, NotANumberIsReportedOnceAndStoredAsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::string first = CapturePrinted([&] { xDebugGraphAdd("n", nan); });
    const std::string second = CapturePrinted([&] { xDebugGraphAdd("n", nan); });
    // Reported at most once per run (another test may have been first).
    EXPECT_EQ(second.find("NAN"), std::string::npos);
    (void)first;
    EXPECT_EQ(Newest(xg::Find("n")), 0.0f);
}

TEST_F(GraphTest, ScaleOriginAndBinding)
{
    xDebugGraphSetScale("absent", 0.0f);
    EXPECT_EQ(xg::Find("absent"), nullptr); // a lookup only

    xDebugGraphSetScale("s", 4.0f);
    const graph_context* g = xg::Find("s");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->flags & graph_context::FLAG_AUTO_SCALE, 0);
    xDebugGraphAdd("s", 100.0f);
    EXPECT_EQ(g->scale, 4.0f);
    xDebugGraphSetScale("s", -1.0f);
    EXPECT_NE(g->flags & graph_context::FLAG_AUTO_SCALE, 0);
    EXPECT_EQ(g->scale, 0.0f);
    xDebugGraphSetOriginValue("s", 90.0f);
    xDebugGraphAdd("s", 100.0f);
    EXPECT_EQ(g->scale, 10.0f);

    // Bound variables: one sample each time the delay has passed, at most
    // one per frame.
    float v = 7.0f;
    xDebugGraphBind("b", &v, 0.1f);
    EXPECT_NE(xDebugGetTweak("Graph|b|update_delay"), nullptr);
    const graph_context* b = xg::Find("b");
    xDebugGraphUpdate(0.05f);
    EXPECT_EQ(b->size, 0);
    xDebugGraphUpdate(0.5f);
    EXPECT_EQ(b->size, 1);
    EXPECT_FLOAT_EQ(b->update_time, 0.1f); // carried over at most one delay
    v = 9.0f;
    xDebugGraphUpdate(0.0f);
    EXPECT_EQ(b->size, 2);
    EXPECT_EQ(Newest(b), 9.0f);
    int counter = 3;
    xg::BindInt("i", &counter, 0.0f);
    xDebugGraphUpdate(0.0f);
    EXPECT_EQ(Newest(xg::Find("i")), 3.0f);
    xDebugGraphBind("b", nullptr, 0.0f);
    EXPECT_EQ(xDebugGetTweak("Graph|b|update_delay"), nullptr);
}

TEST_F(GraphTest, LongNamesAreCutToTheField)
{
    const std::string longName(200, 'q');
    xDebugGraphAdd(longName.c_str(), 1.0f);
    ASSERT_EQ(xg::Count(), 1);
    const graph_context* g = xg::Find(longName.substr(0, 127).c_str());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(std::strlen(g->name), 127u);
}

TEST_F(GraphTest, AtMostMaxGraphsAndTweaksGoAtSceneExit)
{
    char name[16];
    for (int i = 0; i < MAX_GRAPHS + 3; i++)
    {
        std::snprintf(name, sizeof(name), "g%03d", i);
        xDebugGraphAdd(name, 1.0f);
    }
    EXPECT_EQ(xg::Count(), MAX_GRAPHS);
    EXPECT_EQ(xg::Find("g130"), nullptr);
    EXPECT_NE(xDebugGetTweak("Graph|\x01Globals|render_all"), nullptr);
    xDebugGraphSceneExit();
    EXPECT_EQ(xDebugGetTweak("Graph|g000|render"), nullptr);
    EXPECT_EQ(xDebugGetTweak("Graph|\x01Globals|render_all"), nullptr);
    xDebugGraphSceneEnter();
    EXPECT_EQ(xg::Count(), 0);
}

TEST_F(GraphTest, RenderDrawsSelectedGraphsAndTheCentreLine)
{
    // One sample: no curve, but the centre line.
    xDebugGraphAdd("one", 1.0f);
    const_cast<graph_context*>(xg::Find("one"))->flags |= graph_context::FLAG_RENDER;
    Clear(0, 0, 0);
    Draw([] { xDebugGraphRender(); });
    // Centre line at y = 24 + 432 / 2 = 240, from x = 32 to 608: grey at
    // a quarter alpha over black.
    EXPECT_EQ(PlatformTest_GXReadEfb(320, 240) & 0xFFFFFF, 0x202020u);
    EXPECT_EQ(PlatformTest_GXCountCovered(0, 0, 640, 480, 0xFF000000),
              PlatformTest_GXCountCovered(0, 240, 640, 1, 0xFF000000));

    // A rising line of two samples, scale 1 about origin 0: from the
    // centre line at the left to the top of the plot.
    xDebugGraphSetScale("two", 1.0f);
    xDebugGraphAdd("two", 0.0f);
    xDebugGraphAdd("two", 1.0f);
    render_all = true;
    Clear(0, 0, 0);
    Draw([] { xDebugGraphRender(); });
    EXPECT_GT(PlatformTest_GXCountCovered(0, 0, 640, 230, 0xFF000000), 0u);

    render_none = true;
    Clear(0, 0, 0);
    Draw([] { xDebugGraphRender(); });
    EXPECT_EQ(PlatformTest_GXCountCovered(0, 0, 640, 480, 0xFF000000), 0u);
}
