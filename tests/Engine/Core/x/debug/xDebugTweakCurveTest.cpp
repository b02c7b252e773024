// Development configurations only.
// Response curves published as tweaks.

#include "TweakTestFixture.h"
#include "xResponseCurve.h"

namespace
{
TEST_F(TweakTest, CurveTweaksEditAPrivateCopyAndFollowTheNodeCount)
{
    // Each node is a row of two floats, the parameter t and then one value, so node 2 keeps its
    // value at index 2 * 2 + 1 = 5.
    static float table[5 * 2] = {0, 10, 1, 20, 2, 30, 3, 40, 4, 50};
    static const char* names[1] = {"height"};
    static xResponseCurve c;
    c.reset(1, table, 5);
    c.add_tweaks("Curve|", names, nullptr, nullptr);
    ASSERT_NE(c.debug, nullptr);
    EXPECT_NE(c.curve, table);
    // The literal is split after \x01 because the C that follows is a hex digit and would be read
    // as part of the escape.
    EXPECT_NE(Entry("Curve|\x01"
                    "Curve Nodes"),
              nullptr);
    EXPECT_NE(Entry("Curve|0 \x01t"), nullptr);
    EXPECT_NE(Entry("Curve|4 \x02height"), nullptr);

    EXPECT_TRUE(dt::read_value(*Entry("Curve|2 \x02height"), "99"));
    float out;
    // Parameter 2.0 falls exactly on node 2, so the edited value comes back without interpolation,
    // while table[5] still holds 30 because the edit went to the copy.
    c.eval_linear(2.0f, &out);
    EXPECT_FLOAT_EQ(out, 99.0f);
    EXPECT_FLOAT_EQ(table[5], 30.0f);

    // A node parameter below the previous one is raised to it.
    EXPECT_TRUE(dt::read_value(*Entry("Curve|3 \x01t"), "0.5"));
    // Node 3 was asked for 0.5 but node 2 stands at 2.0, so it gets 2.0 and the parameters never
    // run backwards.
    EXPECT_FLOAT_EQ(c.get_node(3)[0], 2.0f);

    EXPECT_TRUE(dt::read_value(*Entry("Curve|\x01"
                                      "Curve Nodes"),
                               "3"));
    dt::flush_and_relink();
    EXPECT_EQ(c._nodes, 3u);
    EXPECT_EQ(Entry("Curve|3 \x01t"), nullptr);
    EXPECT_EQ(Entry("Curve|4 \x02height"), nullptr);
    EXPECT_NE(Entry("Curve|2 \x01t"), nullptr);
    // Growing again brings the nodes back; the count cannot pass what the
    // copy holds.
    EXPECT_TRUE(dt::read_value(*Entry("Curve|\x01"
                                      "Curve Nodes"),
                               "999"));
    dt::flush_and_relink();
    EXPECT_EQ(c._nodes, 16u);
    EXPECT_NE(Entry("Curve|15 \x01t"), nullptr);
}

TEST_F(TweakTest, CurvesTooLargeForTheTweakCopyGetNoTweaks)
{
    static float big[17 * 2] = {};
    for (int i = 0; i < 17; i++)
    {
        big[i * 2] = (float)i;
    }
    static xResponseCurve c;
    // 17 nodes is one more than the limit of 16 seen above, so the curve must stay on the caller's
    // table.
    c.reset(1, big, 17);
    u32 before = dt::size();
    c.add_tweaks("Big|", nullptr, nullptr, nullptr);
    EXPECT_EQ(c.debug, nullptr);
    EXPECT_EQ(c.curve, big);
    EXPECT_EQ(dt::size(), before);

    // Eight values per node: at most 14 nodes fit the copy.
    static float wide[3 * 9] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    static xResponseCurve w;
    w.reset(8, wide, 3);
    w.add_tweaks("Wide|", nullptr, nullptr, nullptr);
    ASSERT_NE(w.debug, nullptr);
    EXPECT_NE(Entry("Wide|0 \x02"
                    "7"),
              nullptr);
    // A node takes 9 floats here, its parameter and 8 values. 14 nodes need 126 and 15 would need
    // 135, so the request for 16 ends at 14.
    dt::read_value(*Entry("Wide|\x01"
                          "Curve Nodes"),
                   "16");
    EXPECT_EQ(w._nodes, 14u);
}

int g_forwarded = 0;
void* g_forward_context = nullptr;
void CurveChanged(const tweak_info& ti)
{
    g_forwarded++;
    g_forward_context = ti.context;
}

TEST_F(TweakTest, CurveChangesReachTheCallersHandlerWithItsContext)
{
    static float table[2 * 2] = {0, 1, 1, 2};
    static xResponseCurve c;
    static int owner;
    static const tweak_callback cb = tweak_callback::create_change(CurveChanged);
    c.reset(1, table, 2);
    c.add_tweaks("Fwd|", nullptr, &cb, &owner);
    g_forwarded = 0;
    dt::read_value(*Entry("Fwd|1 \x01t"), "5");
    EXPECT_EQ(g_forwarded, 1);
    EXPECT_EQ(g_forward_context, &owner);
    // The entry's own context is the curve, yet the handler received &owner, so the curve handles
    // the change first and passes it on with the caller's context.
    EXPECT_EQ(Entry("Fwd|1 \x01t")->context, &c);
    dt::read_value(*Entry("Fwd|0 \x02"
                          "0"),
                   "7");
    EXPECT_EQ(g_forwarded, 2);
}
} // namespace
