// The fire trail: no system without its texture, the per-frame count from
// the rate and carry, particles born dead, slowing without reversing, and
// the colour fade with a steady alpha.

#include "FxKitFixture.h"
#include "RwTexture.h"
#include "xstransvc.h"
#include "zFXFireTrail.h"

namespace
{
using Fire = fire_trail::particle;

class FireTrailTest : public FxKitTest
{
protected:
    void SetUp() override
    {
        FxKitTest::SetUp();
        fire_trail::setup();
    }
};
} // namespace

TEST_F(FireTrailTest, WithoutItsTextureNothingIsRegisteredOrEmitted)
{
    fire_trail::config c{};
    f32 carry = 0.0f;
    fire_trail::emit(xVec3{0, 0, 10}, xVec3{0, 0, 1}, carry, xVec3{}, 1.0f / 60.0f, nullptr, &c);
    EXPECT_TRUE(fire_trail::need_setup); // tried again next time
    EXPECT_EQ(xParticleBatchSystemCount(), 0);
}

TEST_F(FireTrailTest, FiveAFrameAtThreeHundredASecondAndDeadOnesGo)
{
    // Register as the scene's first emission would once the texture exists.
    RwTexture* tex = RwTextureCreate(RwRasterCreate(2, 2, 32, 0x504));
    ASSERT_NE(tex, nullptr);
    fire_trail::need_setup = false;
    {
        xParticleBatchSystem d{};
        d.pool_type = PGT_POS_COLOR_SIZE_ROT;
        d.rs = ptank_pool::render_state{tex, 2, 2, ptank_pool::FLAG_BRIGHT};
        d.stride = int(sizeof(Fire));
        d.update = fire_trail::update;
        fire_trail::system_id = xParticleBatchAddSystem(d, "zFXFireTrail", 53);
    }
    fire_trail::config c{};
    f32 carry = 0.0f;
    for (int frame = 1; frame <= 3; frame++)
    {
        fire_trail::emit(xVec3{0, 0, 10}, xVec3{0, 0, 1}, carry, xVec3{}, 1.0f / 60.0f, nullptr, &c);
        EXPECT_EQ(xParticleBatchUnitsUsed(fire_trail::system_id), 5 * frame);
    }
    // A life of 0.3 s cannot outlast an age above it: born dead, gone at
    // the next update.
    c.min_life = c.max_life = 0.001f;
    carry = 0.0f;
    fire_trail::emit(xVec3{0, 0, 10}, xVec3{0, 0, 1}, carry, xVec3{}, 1.0f / 60.0f, nullptr, &c);
    auto born = Records<Fire>(fire_trail::system_id, 5);
    ASSERT_EQ(born.size(), 5u);
    EXPECT_LT(born[0].life, 0.0f);
    auto cur = Cursor<ptank_pool__pos_color_size_rot>();
    EXPECT_EQ(Pass(born, cur, 0.0f, fire_trail::update), 0);
    cur.flush();
    RwTextureDestroy(tex);
}

TEST_F(FireTrailTest, SlowingStopsWithoutReversingAndTheColourFades)
{
    // The update reads its configuration through the handle that emission
    // gives; a stand-in system for the handle's table.
    RwTexture* tex = RwTextureCreate(RwRasterCreate(2, 2, 32, 0x504));
    fire_trail::need_setup = false;
    xParticleBatchSystem d{};
    d.pool_type = PGT_POS_COLOR_SIZE_ROT;
    d.rs = ptank_pool::render_state{tex, 2, 2, ptank_pool::FLAG_BRIGHT};
    d.stride = int(sizeof(Fire));
    d.update = fire_trail::update;
    fire_trail::system_id = xParticleBatchAddSystem(d, "zFXFireTrail", 53);
    fire_trail::config c{};
    c.slow = 1000.0f;
    c.velocity = 0.0f;
    c.start_speed = 1.0f;
    c.color = xColor_tag{200, 100, 50, 255};
    c.min_life = c.max_life = 10.0f;
    f32 carry = 0.0f;
    fire_trail::emit(xVec3{0, 0, 10}, xVec3{1, 0, 0}, carry, xVec3{}, 1.0f / 60.0f, nullptr, &c);
    auto r = Records<Fire>(fire_trail::system_id, 5);
    ASSERT_EQ(r.size(), 5u);
    std::vector<Fire> one = {r[0]};
    auto cur = Cursor<ptank_pool__pos_color_size_rot>();
    Pass(one, cur, 0.1f, fire_trail::update);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_FLOAT_EQ(one[0].vel.x, 0.0f);
    EXPECT_EQ(cur.color->r, 200);
    EXPECT_EQ(cur.color->a, 51); // 255 x 0.2
    // 0.05 s left of a 0.1 s fade: half the colour, the alpha as before.
    one[0].life = 0.05f + 0.01f;
    Pass(one, cur, 0.01f, fire_trail::update);
    EXPECT_NEAR(cur.color->r, 100, 1);
    EXPECT_NEAR(cur.color->g, 50, 1);
    EXPECT_EQ(cur.color->a, 51);
    cur.flush();
    RwTextureDestroy(tex);
}
