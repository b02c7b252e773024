// Ribbon trails and the ribbon pool: strips, the break flag, ageing, the
// curve, grouping by texture and blend, joint memory, borrowing and
// stealing from the pool.

#include "KitScreenCamera.h"
#include "ObjectsFixture.h"
#include "xFX.h"
#include "xDebugTweak.h"
#include "xFXRibbon.h"
#include "zFXRibbon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
using xFXRibbon::ribbon;
namespace in = xFXRibbon_internal;

struct RibbonTest : ObjectsTest, KitScreenCamera
{
    xFXRibbon::config cfg{};

    void SetUp() override
    {
        ObjectsTest::SetUp();
        StartKitCamera(100.0f);
        xFXRibbon::scene_enter();
        xFXRibbon::load_default_config(cfg);
    }
    void TearDown() override
    {
        StopKitCamera();
        ObjectsTest::TearDown();
    }

    ribbon* Make(const xFXRibbon::config& c)
    {
        ribbon* r = xFXRibbon::create();
        xFXRibbon::set_config(r, c);
        return r;
    }
    static void Add(ribbon* r, f32 x, u32 flags = 0, f32 size = 1.0f, f32 alpha = 1.0f)
    {
        xFXRibbon::insert(r, xFXRibbon::joint_data{{x, 0.0f, 5.0f}, {0.0f, 1.0f, 0.0f}, size, alpha, flags});
    }
};

TEST_F(RibbonTest, StripsFollowTheJointCountTheBreakFlagAndTheStripLimit)
{
    struct Case
    {
        u32 joints;
        u32 break_at; // joint number (0 the first inserted) carrying the break flag, or ~0
        std::vector<u32> strips;
    };
    const Case cases[] = {
        {1, ~0u, {}},
        {2, ~0u, {2}},
        {5, 4, {4}},                // the newest is cut off from the rest and alone
        {6, 3, {3, 3}},             // older three, then the break joint and the two after it
        {500, ~0u, {240, 240, 22}}, // neighbours share one joint: 240 + 239 + 21 = 500
    };
    for (const Case& c : cases)
    {
        xFXRibbon::scene_enter();
        ribbon* r = Make(cfg);
        for (u32 i = 0; i < c.joints && i < 500; i++)
        {
            Add(r, f32(i) * 0.01f, i == c.break_at ? 1u : 0u);
        }
        ASSERT_EQ(xFXRibbon::joints(r, nullptr), c.joints);
        xFXRibbon::render_all();
        const in::render_log& log = in::last_render();
        ASSERT_EQ(log.strips, c.strips.size()) << c.joints << " joints";
        for (u32 i = 0; i < c.strips.size(); i++)
        {
            EXPECT_EQ(log.strip_joints[i], c.strips[i]) << c.joints << " joints, strip " << i;
        }
    }
}

TEST_F(RibbonTest, ExpiredJointsKeepOneFullyAgedTailThenGoButTheRibbonStaysActive)
{
    ribbon* r = Make(cfg); // one second of life
    Add(r, 0.0f);
    xFXUpdate(0.5f);
    Add(r, 1.0f);
    xFXUpdate(0.6f); // the first is 1.1 s old, the second 0.6 s: the first stays as the tail
    EXPECT_EQ(xFXRibbon::joints(r, nullptr), 2u);
    xColor_tag col{};
    f32 w = 0.0f;
    in::eval(r, 1, col, w);
    EXPECT_EQ(col.a, 255); // the default curve stays opaque: fully aged still shows
    xFXUpdate(0.5f);       // both past their life
    EXPECT_EQ(xFXRibbon::joints(r, nullptr), 0u);
    EXPECT_TRUE(xFXRibbon::visible(r));
    EXPECT_EQ(in::activities_used(), 1);
    xFXRibbon::clear(r);
    EXPECT_FALSE(xFXRibbon::visible(r));
    EXPECT_EQ(in::activities_used(), 0);
    EXPECT_EQ(in::blocks_used(), 0u);
}

TEST_F(RibbonTest, CurveValuesAtMidLife)
{
    Add(Make(cfg), 0.0f);
    ribbon* r = Make(cfg);
    Add(r, 0.0f, 0, 2.0f, 0.5f);
    xFXUpdate(0.5f);
    xColor_tag col{};
    f32 w = 0.0f;
    in::eval(r, 0, col, w);
    EXPECT_EQ(col.r, 255);
    EXPECT_EQ(col.a, 128); // 255 x 0.5, rounded
    EXPECT_FLOAT_EQ(w, 2.0f);

    const xFXRibbon::curve_node fade[3] = {
        {0.0f, {255, 0, 0, 255}, 1.0f}, {0.5f, {0, 0, 255, 255}, 3.0f}, {1.0f, {0, 0, 0, 0}, 0.0f}};
    xFXRibbon::config c = cfg;
    c.curve = fade;
    c.curve_size = 3;
    c.life_time = 2.0f;
    ribbon* f = Make(c);
    Add(f, 0.0f);
    xFXUpdate(0.5f); // t = 0.25: halfway through the first segment
    in::eval(f, 0, col, w);
    EXPECT_EQ(col.r, 128);
    EXPECT_EQ(col.b, 128);
    EXPECT_FLOAT_EQ(w, 2.0f);
    xFXUpdate(1.0f); // t = 0.75
    in::eval(f, 0, col, w);
    EXPECT_EQ(col.b, 128);
    EXPECT_EQ(col.a, 128);
    EXPECT_FLOAT_EQ(w, 1.5f);
}

TEST_F(RibbonTest, RibbonsAreGroupedByRasterCreationOrderAndBlendWithoutRepeatedStateChanges)
{
    RwRaster* first = RwRasterCreate(4, 4, 32, rwRASTERTYPETEXTURE);
    RwRaster* second = RwRasterCreate(4, 4, 32, rwRASTERTYPETEXTURE);
    ASSERT_LT(first->sequence, second->sequence);
    xFXRibbon::config a = cfg, b = cfg, c = cfg;
    a.raster = second;
    b.raster = first;
    c.raster = first;
    c.blend_dst = 2;
    ribbon* ra = Make(a);  // index 0
    ribbon* rc = Make(c);  // index 1
    ribbon* rb = Make(b);  // index 2
    ribbon* rb2 = Make(b); // index 3
    for (ribbon* r : {ra, rc, rb, rb2})
    {
        Add(r, 0.0f);
        Add(r, 1.0f);
    }
    xFXRibbon::render_all();
    const in::render_log& log = in::last_render();
    EXPECT_EQ(log.strips, 4u);
    // the first-made raster's (5, 2) ribbon, its two (5, 6) ones, then the
    // second raster's
    EXPECT_EQ(log.drawn[0], 1u);
    EXPECT_EQ(log.drawn[1], 2u);
    EXPECT_EQ(log.drawn[2], 3u);
    EXPECT_EQ(log.drawn[3], 0u);
    EXPECT_EQ(log.raster_sets, 2u);
    EXPECT_EQ(log.blend_sets, 2u); // to (5, 2) and back to (5, 6), nothing between equals
    RwRasterDestroy(first);
    RwRasterDestroy(second);
}

TEST_F(RibbonTest, ThirtyThreeRibbonsLeaveTheLastInactive)
{
    ribbon* rs[33];
    for (ribbon*& r : rs)
    {
        r = Make(cfg);
        Add(r, 0.0f);
    }
    EXPECT_EQ(in::activities_used(), 32);
    EXPECT_FALSE(xFXRibbon::visible(rs[32]));
    EXPECT_EQ(xFXRibbon::joints(rs[32], nullptr), 0u);
    xFXRibbon::clear(rs[5]);
    Add(rs[32], 0.0f);
    EXPECT_TRUE(xFXRibbon::visible(rs[32]));
}

TEST_F(RibbonTest, ExhaustedJointMemorySacrificesTheInsertersOwnOldestOrDropsTheJoint)
{
    ribbon* big = Make(cfg);
    for (u32 i = 0; i < 1024; i++)
    {
        Add(big, f32(i));
    }
    EXPECT_EQ(in::blocks_used(), 32u);
    ribbon* other = Make(cfg);
    Add(other, 0.0f); // no block free and nothing of its own to give
    EXPECT_EQ(xFXRibbon::joints(other, nullptr), 0u);
    Add(big, 2000.0f); // gives up its oldest block for the new joint
    xFXRibbon::joint_data* js = nullptr;
    const u32 n = xFXRibbon::joints(big, &js);
    EXPECT_EQ(n, 1024u - 32u + 1u);
    EXPECT_FLOAT_EQ(js[0].loc.x, 32.0f);
    EXPECT_FLOAT_EQ(js[n - 1].loc.x, 2000.0f);
    EXPECT_EQ(in::blocks_used(), 32u);
}

TEST_F(RibbonTest, JointsOfNeighbouringRibbonsStayTheirOwn)
{
    ribbon* a = Make(cfg);
    ribbon* b = Make(cfg);
    for (u32 i = 0; i < 5; i++)
    {
        Add(a, f32(i));
        Add(b, 100.0f + f32(i));
    }
    xFXRibbon::clear(a);
    Add(a, 50.0f);
    xFXRibbon::joint_data* js = nullptr;
    ASSERT_EQ(xFXRibbon::joints(b, &js), 5u);
    for (u32 i = 0; i < 5; i++)
    {
        EXPECT_FLOAT_EQ(js[i].loc.x, 100.0f + f32(i));
    }
    ASSERT_EQ(xFXRibbon::joints(a, &js), 1u);
    EXPECT_FLOAT_EQ(js[0].loc.x, 50.0f);
}

#ifdef X_DEBUG
// The tweak menu edits copies of the ribbon's configuration and curve and
// gives them back on each change, the node times kept ascending; a new
// configuration given to the ribbon shows in the menu.
TEST_F(RibbonTest, TheTweakMenuEditsTheConfigurationAndKeepsTheNodeTimesAscending)
{
    const xFXRibbon::curve_node fade[3] = {
        {0.0f, {255, 0, 0, 255}, 1.0f}, {0.5f, {0, 0, 255, 255}, 3.0f}, {1.0f, {0, 0, 0, 0}, 0.0f}};
    xFXRibbon::config c = cfg;
    c.curve = fade;
    c.curve_size = 3;
    ribbon* r = Make(c);
    xFXRibbon::add_tweaks(r, nullptr, "trail", nullptr, nullptr);
    auto tweak = [](const char* leaf) {
        const std::string name = std::string("FX|Ribbon|trail|") + leaf;
        const tweak_info* t = xDebugGetTweak(name.c_str());
        EXPECT_NE(t, nullptr) << name;
        return t;
    };
    auto change = [](const tweak_info* t) {
        ASSERT_NE(t->cb, nullptr);
        t->cb->on_change(*t);
    };
    const tweak_info* life = tweak("life_time");
    const tweak_info* time1 = tweak("Curve|01|time");
    const tweak_info* nodes = tweak("curve nodes");
    const tweak_info* joints = tweak("active joints");
    ASSERT_TRUE(life && time1 && nodes && joints && tweak("blend_src") && tweak("bright") && tweak("Curve|31|scale"));
    EXPECT_FLOAT_EQ(*static_cast<f32*>(time1->value), 0.5f);
    EXPECT_EQ(*static_cast<unsigned int*>(nodes->value), 3u);
    EXPECT_NE(joints->flags & DTF_READ_ONLY, 0);

    *static_cast<f32*>(time1->value) = 0.0f; // before node 0
    change(time1);
    const xFXRibbon::config* now = xFXRibbon::get_config(r);
    ASSERT_NE(now, nullptr);
    ASSERT_EQ(now->curve_size, 3u);
    EXPECT_FLOAT_EQ(now->curve[1].time, 0.001f);
    EXPECT_EQ(now->curve[1].color.b, 255);
    EXPECT_FLOAT_EQ(fade[1].time, 0.5f) << "the caller's curve is not written";
    *static_cast<f32*>(life->value) = 4.0f;
    change(life);
    EXPECT_FLOAT_EQ(xFXRibbon::get_config(r)->life_time, 4.0f);
    // The joint count follows the ribbon.
    Add(r, 0.0f);
    Add(r, 0.1f);
    xFXUpdate(0.01f);
    EXPECT_EQ(*static_cast<unsigned int*>(joints->value), 2u);

    // A configuration set later shows in the menu.
    xFXRibbon::config later = cfg;
    later.life_time = 0.25f;
    xFXRibbon::set_config(r, later);
    EXPECT_FLOAT_EQ(*static_cast<f32*>(life->value), 0.25f);
    EXPECT_EQ(*static_cast<unsigned int*>(nodes->value), 2u);

    // The next scene starts without the last one's menus.
    xFXRibbon::scene_exit();
    xFXRibbon::scene_enter();
    EXPECT_EQ(xDebugGetTweak("FX|Ribbon|trail|life_time"), nullptr);
}

// Under an owner's own prefix the menu sits there, and each change reaches
// the owner's hook with the owner's context after the ribbon has it.
TEST_F(RibbonTest, AnOwnersPrefixAndHookSeeEachChange)
{
    ribbon* r = Make(cfg);
    static void* sContext = nullptr;
    static f32 sLifeSeen = 0.0f;
    static ribbon* sRibbon = nullptr;
    sRibbon = r;
    static const tweak_callback hook = tweak_callback::create_change([](const tweak_info& ti) {
        sContext = ti.context;
        sLifeSeen = xFXRibbon::get_config(sRibbon)->life_time;
    });
    int owner = 0;
    xFXRibbon::add_tweaks(r, "FX|Laser Beam|b1|FX Ribbon|", "b1", &hook, &owner);
    EXPECT_EQ(xDebugGetTweak("FX|Ribbon|b1|life_time"), nullptr);
    const tweak_info* life = xDebugGetTweak("FX|Laser Beam|b1|FX Ribbon|life_time");
    ASSERT_NE(life, nullptr);
    ASSERT_NE(life->cb, nullptr);
    *static_cast<f32*>(life->value) = 3.0f;
    life->cb->on_change(*life);
    EXPECT_EQ(sContext, &owner);
    EXPECT_FLOAT_EQ(sLifeSeen, 3.0f) << "the ribbon has the change before the owner hears of it";

    // Without a prefix the ribbon's own menu; without a hook nothing more.
    ribbon* plain = Make(cfg);
    xFXRibbon::add_tweaks(plain, nullptr, "plain", nullptr, nullptr);
    const tweak_info* pivot = xDebugGetTweak("FX|Ribbon|plain|pivot");
    ASSERT_NE(pivot, nullptr);
    sContext = nullptr;
    *static_cast<f32*>(pivot->value) = 0.25f;
    pivot->cb->on_change(*pivot);
    EXPECT_FLOAT_EQ(xFXRibbon::get_config(plain)->pivot, 0.25f);
    EXPECT_EQ(sContext, nullptr);
}

// Whatever node is moved, and wherever to, the times come out ascending
// with at least 0.001 between neighbours.
TEST_F(RibbonTest, EditedNodeTimesStayAscending)
{
    struct Case
    {
        u32 node;
        f32 time;
    };
    const Case cases[] = {{1, 0.0f}, {1, 0.9f}, {2, 0.2f}, {3, 0.0f}, {0, 1.0f}};
    const xFXRibbon::curve_node four[4] = {{0.0f, {}, 1.0f}, {0.3f, {}, 1.0f}, {0.6f, {}, 1.0f}, {1.0f, {}, 1.0f}};
    for (const Case& c : cases)
    {
        xFXRibbon::scene_enter();
        xFXRibbon::config four_cfg = cfg;
        four_cfg.curve = four;
        four_cfg.curve_size = 4;
        ribbon* r = Make(four_cfg);
        xFXRibbon::add_tweaks(r, nullptr, "nodes", nullptr, nullptr);
        const std::string name = "FX|Ribbon|nodes|Curve|0" + std::to_string(c.node) + "|time";
        const tweak_info* t = xDebugGetTweak(name.c_str());
        ASSERT_NE(t, nullptr) << name;
        *static_cast<f32*>(t->value) = c.time;
        t->cb->on_change(*t);
        const xFXRibbon::config* now = xFXRibbon::get_config(r);
        ASSERT_EQ(now->curve_size, 4u);
        for (u32 i = 1; i < 4; i++)
        {
            EXPECT_GE(now->curve[i].time - now->curve[i - 1].time, 0.001f - 1e-6f)
                << "node " << c.node << " to " << c.time << ": nodes " << i - 1 << " and " << i;
        }
    }
}

// Only a ribbon made with debugging carries the tweak record at once, and
// every scene starts with a "Dummy" ribbon of the default configuration.
TEST_F(RibbonTest, DebugRecordOnRequestAndTheDummyRibbon)
{
    EXPECT_EQ(in::spiral(xFXRibbon::create()), nullptr);
    EXPECT_EQ(in::spiral(xFXRibbon::create(1)), nullptr);
    EXPECT_NE(in::spiral(xFXRibbon::create(0)), nullptr);
    const tweak_info* life = xDebugGetTweak("FX|Ribbon|Dummy|life_time");
    ASSERT_NE(life, nullptr);
    EXPECT_FLOAT_EQ(*static_cast<f32*>(life->value), 1.0f);
    EXPECT_NE(xDebugGetTweak("FX|Ribbon|Dummy|Test Spiral|radius_outer"), nullptr);
    EXPECT_EQ(in::activities_used(), 0) << "the Dummy stays inactive until its spiral runs";
}

// The running spiral lays one joint a frame round its centre, at a radius
// swinging between the inner and the outer one, for its duration; asked to
// repeat, it starts again and keeps going.
TEST_F(RibbonTest, TestSpiralLaysOneJointAFrameBetweenTheRadiiForItsDuration)
{
    ribbon* r = xFXRibbon::create(0);
    cfg.life_time = 100.0f;
    xFXRibbon::set_config(r, cfg);
    in::test_spiral* sp = in::spiral(r);
    ASSERT_NE(sp, nullptr);
    sp->bound = false;
    sp->center = xVec3{10.0f, 2.0f, -4.0f};
    sp->offset = xVec3{0.0f, 1.0f, 0.0f};
    sp->radius_inner = 2.0f;
    sp->radius_outer = 3.0f;
    sp->freq = 4.0f;
    sp->duration = 0.5f;
    EXPECT_FALSE(xFXRibbon::need_update(r));
    sp->active = true;
    const f32 dt = 1.0f / 64.0f; // exact steps: joints at 0, 1/64, ..., 32/64
    u32 frames = 0;
    while (xFXRibbon::need_update(r) && frames < 100)
    {
        xFXRibbon::update_all(dt);
        frames++;
    }
    xFXRibbon::joint_data* j = nullptr;
    const u32 n = xFXRibbon::joints(r, &j);
    ASSERT_EQ(n, 33u);
    EXPECT_EQ(frames, 34u) << "the frame past the duration ends the run";
    f32 lo = 1e9f;
    f32 hi = 0.0f;
    for (u32 i = 0; i < n; i++)
    {
        EXPECT_FLOAT_EQ(j[i].loc.y, 3.0f) << i;
        const f32 radius = std::hypot(j[i].loc.x - 10.0f, j[i].loc.z + 4.0f);
        EXPECT_GE(radius, 2.0f - 1e-4f) << i;
        EXPECT_LE(radius, 3.0f + 1e-4f) << i;
        lo = std::min(lo, radius);
        hi = std::max(hi, radius);
    }
    EXPECT_NEAR(lo, 2.0f, 1e-4f);
    EXPECT_NEAR(hi, 3.0f, 1e-4f);
    xFXRibbon::update_all(dt);
    EXPECT_EQ(xFXRibbon::joints(r, nullptr), 33u) << "a finished spiral lays nothing";

    sp->repeat = true;
    sp->active = true;
    for (u32 i = 0; i < 40; i++)
    {
        xFXRibbon::update_all(dt);
    }
    EXPECT_EQ(xFXRibbon::joints(r, nullptr), 73u);
    EXPECT_TRUE(xFXRibbon::need_update(r));
}
#endif

struct RibbonPoolTest : RibbonTest
{
    void SetUp() override
    {
        RibbonTest::SetUp();
        zFXRibbonPoolInit(32);
    }
};

TEST_F(RibbonPoolTest, BorrowsEmptyRibbonsFirstThenStealsTheOneWithLeastTimeLeft)
{
    ASSERT_EQ(zFXRibbon_internal::count(), 32u);
    ribbon* held[32];
    for (u32 i = 0; i < 32; i++)
    {
        held[i] = zFXRibbonPoolNew();
        ASSERT_EQ(held[i], zFXRibbon_internal::at(i));
        Add(held[i], 0.0f);
        xFXUpdate(0.01f);
    }
#ifdef X_DEBUG
    std::string said = Printed([] { EXPECT_EQ(zFXRibbonPoolNew(), nullptr); });
    EXPECT_NE(said.find("All streaks are in use"), std::string::npos);
#endif
    for (ribbon*& r : held)
    {
        ribbon* kept = r;
        zFXRibbonPoolDelete(r);
        EXPECT_EQ(r, nullptr);
        EXPECT_EQ(xFXRibbon::joints(kept, nullptr), 1u); // its trail fades by itself
    }
    // All fading: the first borrowed has its newest joint oldest.
    ribbon* stolen = zFXRibbonPoolNew();
    EXPECT_EQ(stolen, zFXRibbon_internal::at(0));
    EXPECT_EQ(xFXRibbon::joints(stolen, nullptr), 0u);
    EXPECT_TRUE(zFXRibbon_internal::in_use(0));
}

TEST_F(RibbonPoolTest, ResetDropsBorrowingsAndANullOrStrangerDeleteChangesNothing)
{
    ribbon* r = zFXRibbonPoolNew();
    ASSERT_NE(r, nullptr);
    ribbon* none = nullptr;
    zFXRibbonPoolDelete(none);
    EXPECT_TRUE(zFXRibbon_internal::in_use(0));

    ribbon* stranger = xFXRibbon::create();
    ribbon* keep = stranger;
    const std::string said = Printed([&] { zFXRibbonPoolDelete(stranger); });
    EXPECT_EQ(stranger, keep);
    EXPECT_TRUE(zFXRibbon_internal::in_use(0));
#ifdef X_DEBUG
    EXPECT_NE(said.find("not in the ribbon pool"), std::string::npos);
#endif
    zFXRibbonPool_SceneReset();
    for (u32 i = 0; i < 32; i++)
    {
        EXPECT_FALSE(zFXRibbon_internal::in_use(i));
    }
}
} // namespace
