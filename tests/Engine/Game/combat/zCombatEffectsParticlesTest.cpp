// The hit particles' update callbacks on the particle batches' tank
// cursors: bits stopping on the floor, dead records dropped, the sparks'
// fade, and a full tank keeping every live record.

#include "../particles/FxKitFixture.h"
#include "zCombatEffectsLocal.h"

#include <vector>

using namespace zCombatEffects_internal;

namespace
{
class HitParticlesTest : public FxKitTest
{
protected:
    void SetUp() override
    {
        FxKitTest::SetUp();
        SetHooks(nullptr); // the screen camera at the origin looking down +z
    }
    // Hands the records to the system's static callback as raw bytes, then shrinks the vector to
    // the count returned. This relies on the callback packing the survivors at the front, since
    // whatever lies past the count is dropped.
    template <class S, class P, class C>
    static int Run(S& sys, std::vector<P>& p, C& cursor, f32 dt)
    {
        const int live = S::update_cb(reinterpret_cast<unsigned char*>(p.data()), int(p.size()), cursor, dt, &sys);
        p.resize(size_t(live));
        return live;
    }
};

TEST_F(HitParticlesTest, BitsThatReachTheFloorWithBounceZeroStopAndDeadOnesAreDropped)
{
    BitsParticleSystem bits;
    bits.bounce_y = 0.0f;
    std::vector<BitParticle> ps(3);
    // Falling at 5 a second from 0.1, this bit crosses y = 0 within the 1/30 s step. The lowest
    // height accepted below, 0.05, is half its size.
    ps[0] = {{0, 0.1f, 10}, 0.1f, {1, -5, 0}, 1.0f, 0.0f, 3.0f, 0, 0};
    ps[1] = {{5, 5, 10}, 0.1f, {0, 0, 0}, 0.01f, 0.0f, 0.0f, 0, 0}; // dies
    ps[2] = {{0, 3, 10}, 0.1f, {0, 0, 0}, 1.0f, 0.0f, 0.0f, 0.5f, 0.5f};
    auto cursor = Cursor<ptank_pool__pos_color_size_rot_uv2>();
    EXPECT_EQ(Run(bits, ps, cursor, 1.0f / 30.0f), 2);
    ASSERT_TRUE(cursor.valid());
    EXPECT_EQ(cursor.used, 2u);
    EXPECT_EQ(ps[0].vel.x, 0.0f);
    EXPECT_EQ(ps[0].vel.y, 0.0f);
    EXPECT_EQ(ps[0].rot_change, 0.0f);
    EXPECT_GE(ps[0].pos.y, 0.05f);
    // 30 * (1/30)^2 is 30/900: the velocity takes the step's gravity before the position moves, so
    // there is no factor of a half.
    EXPECT_EQ(ps[1].pos.y, 3.0f - 30.0f / 900.0f); // the last record moved in
    EXPECT_EQ(cursor.uv[1].x, 1.0f);               // its quarter of the texture
    cursor.flush();
}

TEST_F(HitParticlesTest, AFullTankEndsTheDrawingWithEveryLiveRecordKept)
{
    BitsParticleSystem bits;
    const s32 slots = xPTankPoolGroupMaxSize(PGT_POS_COLOR_SIZE_ROT_UV2) * s32(ptank_pool::BLOCK_SIZE);
    ASSERT_GT(slots, 0);
    // Ten records more than the tank has slots, each with life 1.0 against a step of 0.01, so none
    // dies and a lower count could only mean lost records.
    std::vector<BitParticle> ps(size_t(slots + 10), BitParticle{{0, 3, 10}, 0.1f, {0, 0, 0}, 1.0f, 0, 0, 0, 0});
    auto cursor = Cursor<ptank_pool__pos_color_size_rot_uv2>();
    EXPECT_EQ(Run(bits, ps, cursor, 0.01f), slots + 10);
    cursor.flush();
}

TEST_F(HitParticlesTest, ASparksAlphaFadesToZeroBelowItsFadeStartWithoutWrapping)
{
    SparkParticleSystem spark;
    spark.set_defaults();
    struct
    {
        f32 life;
        u8 alpha;
    } cases[] = {{0.5f, 255}, {0.15f, 127}, {0.1f, 0}, {0.05f, 0}, {0.011f, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.life);
        // The step uses up the added 0.01, so alpha is judged at about c.life: 0.15 gives half of
        // 255 and 0.1 gives 0. Below that an unclamped fade would turn negative and wrap in a
        // byte.
        std::vector<SparkParticle> p{SparkParticle{{0, 0, 10}, 0.03f, {0, 0, 0}, c.life + 0.01f, &spark.cfg}};
        auto cursor = Cursor<ptank_pool__pos_color_size>();
        ASSERT_EQ(Run(spark, p, cursor, 0.01f), 1);
        ASSERT_TRUE(cursor.valid());
        EXPECT_EQ(cursor.used, 1u);
        EXPECT_NEAR(cursor.color->a, c.alpha, 1);
        EXPECT_FLOAT_EQ(cursor.size->x, 0.03f);
        cursor.flush();
    }
}
} // namespace
