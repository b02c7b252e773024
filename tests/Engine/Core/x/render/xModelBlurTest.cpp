// Model blur: the gliding values, the six trail records, the path ring and
// the cards placed along it, and the capture pass that goes without the
// trail when the spare frame buffer has no room.

#include "DebugRenderFixture.h"
#include "RwMatrix.h"
#include "xModelBlur.h"
#include "zGlobals.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(ModelBlurInterpolator, GoResetAndUpdate)
{
    const struct
    {
        const char* name;
        f32 target, time, dt;
        f32 current, trate;
    } cases[] = {
        {"to the held value: reset", 2.0f, 1.0f, 0.5f, 2.0f, 0.0f},
        {"no time: at once", 5.0f, 0.0f, 0.0f, 5.0f, 0.0f},
        {"half way", 4.0f, 2.0f, 1.0f, 3.0f, 0.5f},
        {"past the end", 4.0f, 2.0f, 3.0f, 4.0f, 0.0f},
        {"down to 0", 0.0f, 1.0f, 0.25f, 1.5f, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        xModelBlur::interpolator i{};
        i.reset(2.0f);
        i.go(c.target, c.time);
        i.update(c.dt);
        EXPECT_FLOAT_EQ(i.current, c.current);
        EXPECT_FLOAT_EQ(i.trate, c.trate);
    }
}

class ModelBlurTest : public DebugRenderTest
{
protected:
    xModelBlur::config_data cfg{};

    void SetUp() override
    {
        DebugRenderTest::SetUp();
        xglobals = &globals;
        cfg.radius = 1.0f;
        cfg.color_red = cfg.color_green = cfg.color_blue = 1.0f;
        cfg.color_alpha = 1.0f;
        cfg.card_dist = 1.0f;
        cfg.max_card_renders = 32;
        xModelBlur::scene_enter();
    }
    void TearDown() override
    {
        xModelBlur::reset_all();
        xModelBlur::scene_exit();
        xglobals = nullptr;
        DebugRenderTest::TearDown();
    }
    // Moves the trail's model along x by `step` per frame of `dt`.
    static void Walk(xModelBlur& b, f32& x, f32 step, f32 dt, s32 frames)
    {
        for (s32 i = 0; i < frames; i++)
        {
            x += step;
            b.move(xVec3{x, 0.0f, 0.0f});
            b.update(dt);
        }
    }
};

TEST_F(ModelBlurTest, SixTrailsRunAndTheSeventhIsRefused)
{
    xModelBlur b[7];
    for (xModelBlur& h : b)
    {
        h.create();
    }
    for (int i = 0; i < 6; i++)
    {
        EXPECT_TRUE(b[i].activate(1.0f, 1.0f, cfg, nullptr)) << i;
    }
    EXPECT_FALSE(b[6].activate(1.0f, 1.0f, cfg, nullptr));
    EXPECT_FALSE(b[6].active());
    EXPECT_EQ(xModelBlur::active_count(), 6);
    // Activating a running trail only resets its values.
    b[0].set_lifetime(3.0f, 1.0f);
    EXPECT_TRUE(b[0].activate(2.0f, 0.5f, cfg, nullptr));
    EXPECT_FLOAT_EQ(b[0].activity->lifetime.current, 2.0f);
    EXPECT_FLOAT_EQ(b[0].activity->lifetime.trate, 0.0f);
    // Freeing one keeps the running records packed at the front.
    b[1].deactivate();
    EXPECT_EQ(xModelBlur::active_count(), 5);
    EXPECT_EQ(b[5].activity->index, 1);
    EXPECT_TRUE(b[6].activate(1.0f, 1.0f, cfg, nullptr));
    xModelBlur::reset_all();
    for (xModelBlur& h : b)
    {
        EXPECT_FALSE(h.active());
    }
}

TEST_F(ModelBlurTest, AStandingModelPlacesNoCards)
{
    xModelBlur b;
    b.create();
    ASSERT_TRUE(b.activate(1.0f, 1.0f, cfg, nullptr));
    for (int i = 0; i < 20; i++)
    {
        b.move(xVec3{1.0f, 2.0f, 3.0f});
        EXPECT_TRUE(b.update(0.1f));
        EXPECT_LE(b.activity->path_size, 2);
        EXPECT_EQ(b.activity->card_count, 0);
    }
}

TEST_F(ModelBlurTest, PathHoldsAtMost32NodesAndCardsFadeWithAge)
{
    cfg.max_card_renders = 8;
    xModelBlur b;
    b.create();
    ASSERT_TRUE(b.activate(100.0f, 1.0f, cfg, nullptr));
    f32 x = 0.0f;
    Walk(b, x, 1.0f, 0.1f, 40);
    EXPECT_LE(b.activity->path_size, 32);
    EXPECT_EQ(b.activity->card_count, 8);
    // One card per unit behind the newest node, alpha falling linearly
    // with age: scale = 1 / 100, each unit of path 0.1 s older.
    for (s32 i = 0; i < b.activity->card_count; i++)
    {
        const xModelBlur::blur_card& c = b.activity->cards[i];
        EXPECT_NEAR(c.center.x, x - (f32)(i + 1), 1e-4f) << i;
        EXPECT_NEAR(c.alpha, (100.0f - 0.1f * (f32)(i + 1)) / 100.0f, 1e-4f) << i;
    }
    // The card limit also trims the path.
    EXPECT_LE(b.activity->path_size, 10);

    // A step shorter than the card spacing replaces the newest node.
    const s32 before = b.activity->path_size;
    b.move(xVec3{x + 0.25f, 0.0f, 0.0f});
    b.move(xVec3{x + 0.5f, 0.0f, 0.0f});
    EXPECT_EQ(b.activity->path_size, before + 1);
}

TEST_F(ModelBlurTest, LifetimeGlidingToZeroEndsTheTrail)
{
    const struct
    {
        const char* name;
        s32 flags;
        bool ends;
    } cases[] = {{"ends itself", 0, true}, {"kept alive by its flag", xModelBlur::FLAG_KEEP_ALIVE, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        cfg.flags = c.flags;
        xModelBlur b;
        b.create();
        ASSERT_TRUE(b.activate(1.0f, 1.0f, cfg, nullptr));
        f32 x = 0.0f;
        Walk(b, x, 0.5f, 0.05f, 30);
        const s32 cards = b.activity->card_count;
        EXPECT_GT(cards, 0);
        b.set_lifetime(0.0f, 0.5f);
        Walk(b, x, 0.5f, 0.05f, 5);
        ASSERT_TRUE(b.active());
        EXPECT_LT(b.activity->card_count, cards); // the trail shortens
        s32 frames = 0;
        while (b.active() && frames < 10)
        {
            x += 0.5f;
            b.move(xVec3{x, 0.0f, 0.0f});
            xModelBlur::update_all(0.05f);
            frames++;
        }
        EXPECT_EQ(!b.active(), c.ends);
        EXPECT_EQ(xModelBlur::active_count(), c.ends ? 0 : 1);
        b.deactivate();
    }
}

TEST_F(ModelBlurTest, CaptureSkipsTheFrameWhenTheSpareFrameBufferIsFull)
{
    RwMatrix id;
    RwMatrixSetIdentity(&id);
    RwFrameTransform(RwCameraGetFrame(camera), &id, rwCOMBINEREPLACE);
    const RwV2d vw{0.5f, 0.375f};
    RwCameraSetViewWindow(camera, &vw);
    xModelBlur b;
    b.create();
    ASSERT_TRUE(b.activate(10.0f, 1.0f, cfg, nullptr));
    f32 z = 5.0f;
    for (int i = 0; i < 6; i++)
    {
        z += 1.0f;
        b.move(xVec3{0.0f, 0.0f, z});
        b.update(0.05f);
    }
    ASSERT_GT(b.activity->card_count, 0);
    const struct
    {
        const char* name;
        u32 block; // the spare frame buffer holds 640 x 480 x 2 bytes
        bool drawn;
    } cases[] = {{"room for both images", 65600, true},
                 {"room for one", 400000, false},
                 {"no room", 700000, false},
                 {"room again", 65600, true}};
    const u32 held = xModelBlur::image_block_bytes;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        xModelBlur::image_block_bytes = c.block;
        // A mark in the corner the capture borrows: a skipped pass leaves it.
        PlatformTest_GXFillEfb(0xFF204060, GX_MAX_Z24);
        Draw([] { xModelBlur::render_all(); });
        EXPECT_EQ(xModelBlur::last_render_drew(), c.drawn);
        EXPECT_EQ(PlatformTest_GXReadEfb(5, 5) & 0xFFFFFF, 0x204060u);
    }
    xModelBlur::image_block_bytes = held;
}
} // namespace
