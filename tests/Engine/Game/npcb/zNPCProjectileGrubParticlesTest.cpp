// The grubs' particle effects on the particle batches: emission rates with
// their carried fractions, systems left off without their textures, the
// update callbacks' ageing, dropping and tank writing (a full tank keeping
// every live record), the sparks' fade and the arcs' owner rule.

#include "../particles/FxKitFixture.h"
#include "PrintCapture.h"
#include "RwTexture.h"
#include "zNPCProjectileGrubParticles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// File-wide because the texture source is a plain function and cannot carry the fixture with it.
RwTexture* sTexture = nullptr;
// Ignores the name: whichever texture a system asks for, it gets this one and starts.
RwTexture* AnyTexture(const char*)
{
    return sTexture;
}
RwTexture* NoTexture(const char*)
{
    return nullptr;
}
// Puts everything off screen, so that an update ages its records without drawing them.
bool Nowhere(const xVec3&, f32)
{
    return false;
}

class GrubParticlesTest : public FxKitTest
{
protected:
    void SetUp() override
    {
        FxKitTest::SetUp();
        sTexture = RwTextureCreate(RwRasterCreate(2, 2, 32, 0x504));
        ASSERT_NE(sTexture, nullptr);
        // Has to come before the SceneSetup calls, since each system looks for its texture there
        // and stays off without one.
        zNPCProjectileGrubParticlesInternal::SetTextureSource(AnyTexture);
        CapturePrinted([] {
            zNPCProjectileGrubTrail::SceneSetup();
            zNPCProjectileTGrubTrail::SceneSetup();
            zNPCProjectileGrubSparks::SceneSetup();
            zNPCProjectileGrubArc::SceneSetup();
        });
    }
    void TearDown() override
    {
        // These hooks are shared by all tests; a source or frustum test left in place would change
        // the next one.
        zNPCProjectileGrubParticlesInternal::SetTextureSource(nullptr);
        zNPCProjectileGrubParticlesInternal::SetFrustumTest(nullptr);
        FxKitTest::TearDown();
    }
    // A system that is off has the id -1 and counts as empty, so the batch is not asked about an
    // invalid id.
    static int Units(s32 id) { return id < 0 ? 0 : xParticleBatchUnitsUsed(id); }
};

using Spark = zNPCProjectileGrubSparks::Particle;
using Puff = zNPCProjectileGrubTrail::Particle;
using Arc = zNPCProjectileGrubArc::Particle;

TEST_F(GrubParticlesTest, EverySystemIsRegisteredWithItsHostRecordAsStride)
{
    for (s32 id : {zNPCProjectileGrubTrail::systemID, zNPCProjectileTGrubTrail::systemID,
                   zNPCProjectileGrubSparks::systemID, zNPCProjectileGrubArc::systemID})
    {
        EXPECT_GE(id, 0);
    }
    EXPECT_EQ(xParticleBatchSystemCount(), 4);
    // One record a call: the stride is the host record's.
    f32 carry = 0.0f;
    SparkConfig c = zNPCProjectileGrubSparks::defaultSparkConfig;
    // Takes the emitter's movement out of the rate, which then depends on time alone.
    c.distance_emit = 0;
    c.emitRate = 1.0f;
    // A rate of 1 over 1 s gives exactly one record.
    zNPCProjectileGrubSparks::Emit(carry, xVec3{1, 2, 3}, xVec3{0, 0, 0}, 1.0f, &c);
    const std::vector<Spark> r = Records<Spark>(zNPCProjectileGrubSparks::systemID, 1);
    ASSERT_EQ(r.size(), 1u);
    // The record keeps the address of the configuration and not a copy, so the configuration must
    // live as long as its particles. Read with a wrong stride, this pointer would not match.
    EXPECT_EQ(r[0].cfg, &c);
    EXPECT_NEAR(r[0].pos.y, 2.0f, c.posRandom + c.velRandom);
}

TEST_F(GrubParticlesTest, WithoutItsTextureASystemStaysOffAndSaysSo)
{
    // The fixture has already set the systems up, so this also shows that a second set-up turns a
    // running system off.
    zNPCProjectileGrubParticlesInternal::SetTextureSource(NoTexture);
    const std::string printed = CapturePrinted([] { zNPCProjectileGrubSparks::SceneSetup(); });
    EXPECT_EQ(zNPCProjectileGrubSparks::systemID, -1);
#ifdef X_DEBUG
    EXPECT_NE(printed.find("Grub Sparks: no texture \"fx_grub_sparks\""), std::string::npos) << printed;
#endif
    f32 carry = 0.0f;
    // Emitting into a system that is off is allowed, even with a null configuration, and leaves
    // the carry untouched, so callers need not check the id.
    zNPCProjectileGrubSparks::Emit(carry, xVec3{0, 0, 10}, xVec3{0, 0, 0}, 1.0f, nullptr);
    EXPECT_EQ(carry, 0.0f);
}

TEST_F(GrubParticlesTest, RateTenAtTwentyFramesASecondSpawnsEverySecondFrameAndABurstSpawnsTwenty)
{
    const s32 id = zNPCProjectileGrubSparks::systemID;
    SparkConfig c = zNPCProjectileGrubSparks::defaultSparkConfig;
    c.distance_emit = 0;
    // Carries the unspent fraction from call to call. Each emitter needs its own and must keep it
    // between frames.
    f32 remaining = 0.0f;
    std::vector<int> perFrame;
    for (s32 i = 0; i < 6; i++)
    {
        const int before = Units(id);
        zNPCProjectileGrubSparks::Emit(remaining, xVec3{0, 0, 10}, xVec3{0, 0, 0}, 0.05f, &c);
        perFrame.push_back(Units(id) - before);
    }
    // 10 a second over 0.05 s is half a spark. The first frame stores 0.5 and spawns none; the
    // second reaches 1.0, spawns one and leaves 0 again.
    EXPECT_EQ(perFrame, (std::vector<int>{0, 1, 0, 1, 0, 1}));
    const std::vector<Spark> first = Records<Spark>(id, 3);
    // A new spark's cell timer starts at the setting.
    EXPECT_FLOAT_EQ(first[0].swapTime, c.swapTime);
    EXPECT_LT(first[0].cell, 4u);

    int before = Units(id);
    // A fresh carry, so that no fraction from the loop above can add to the burst.
    f32 burst = 0.0f;
    zNPCProjectileGrubSparks::Emit(burst, xVec3{0, 0, 10}, xVec3{0, 0, 0}, 1.0f,
                                   &zNPCProjectileGrubSparks::burstSparkConfig);
    EXPECT_EQ(Units(id) - before, 20);
    // With distance_emit a still emitter keeps the base rate.
    before = Units(id);
    f32 still = 0.0f;
    zNPCProjectileGrubSparks::Emit(still, xVec3{0, 0, 10}, xVec3{0, 0, 0}, 1.0f,
                                   &zNPCProjectileGrubSparks::defaultSparkConfig);
    EXPECT_EQ(Units(id) - before, 10);
}

TEST_F(GrubParticlesTest, TheAlphaIsFullAtTheFadeOutStartNearZeroJustAfterAndFullAgainAtTheEnd)
{
    Spark p{};
    p.maxLife = 1.0f;
    p.endFadeIn = 0.4f;
    p.startFadeOut = 0.6f;
    struct Case
    {
        f32 life;
        s32 lo, hi;
    };
    // A life of 0.2 is half of the fade-in that ends at 0.4, so the alpha is about 127. The bounds
    // leave room for rounding either way.
    for (const Case& k : {Case{0.2f, 126, 128}, Case{0.6f, 255, 255}, Case{0.601f, 0, 2}, Case{1.0f, 254, 255}})
    {
        p.life = k.life;
        const s32 a = zNPCProjectileGrubSparks::Alpha(p);
        EXPECT_GE(a, k.lo) << k.life;
        EXPECT_LE(a, k.hi) << k.life;
    }
}

TEST_F(GrubParticlesTest, DeadPuffsGoTheLiveOnesAreDrawnAndOffScreenOnesOnlyAged)
{
    TrailConfig c = zNPCProjectileGrubTrail::defaultConfig;
    std::vector<Puff> p(6);
    for (s32 i = 0; i < 6; i++)
    {
        p[size_t(i)] = {};
        p[size_t(i)].a = 1.0f;
        p[size_t(i)].c = 1.0f;
        p[size_t(i)].size = 1.0f;
        p[size_t(i)].cfg = &c;
        p[size_t(i)].pos = {f32(i), 0, 10};
    }
    // Records 1 and 2 run out within the step of 0.1. Record 5 moves into place 1 and is itself
    // examined there, then record 4 moves into place 2, which leaves 0, 5, 4, 3.
    p[1].a = 0.01f; // dies this frame: the last record takes its place
    p[2].a = 0.01f;
    auto cursor = Cursor<ptank_pool__pos_color_size_rot>({sTexture, 5, 6, 0});
    EXPECT_EQ(Pass(p, cursor, 0.1f, zNPCProjectileGrubTrail::Update), 4);
    EXPECT_FLOAT_EQ(p[1].pos.x, 5.0f) << "the last record moved into the dead one's place";
    ASSERT_TRUE(cursor.valid());
    // Four drawn from six shows that the records moved into the gaps were not skipped.
    EXPECT_EQ(cursor.used, 4u);
    // The last drawn: green at 95 % alpha.
    EXPECT_EQ(cursor.color->g, 255);
    EXPECT_EQ(cursor.color->r, 0);
    // 0.95 x 255 = 242.25, cut to 242.
    EXPECT_EQ(cursor.color->a, 242);
    EXPECT_FLOAT_EQ(cursor.size->x, 1.02f);
    cursor.flush();

    zNPCProjectileGrubParticlesInternal::SetFrustumTest(Nowhere);
    auto none = Cursor<ptank_pool__pos_color_size_rot>({sTexture, 5, 6, 0});
    // The first pass has cut the list to its four live records. They are still aged and counted
    // here although none is drawn.
    EXPECT_EQ(Pass(p, none, 0.1f, zNPCProjectileGrubTrail::Update), 4);
    EXPECT_FALSE(none.valid()) << "nothing drawn, no block taken";
}

TEST_F(GrubParticlesTest, AFullTankEndsTheDrawingWithEveryLiveRecordKept)
{
    // The most particles one tank of this kind can hold: the largest number of blocks times the
    // slots in a block.
    const s32 slots = xPTankPoolGroupMaxSize(PGT_POS_COLOR_SIZE_ROT) * s32(ptank_pool::BLOCK_SIZE);
    ASSERT_GT(slots, 0);
    TrailConfig c = zNPCProjectileGrubTrail::defaultConfig;
    Puff one{};
    one.a = 1.0f;
    one.c = 1.0f;
    one.size = 0.5f;
    one.cfg = &c;
    one.pos = {0, 0, 10};
    std::vector<Puff> p(size_t(slots + 10), one);
    auto cursor = Cursor<ptank_pool__pos_color_size_rot>({sTexture, 5, 6, 0});
    // The update stops at the full tank, but its result is the number of records to keep.
    // Returning just those it had drawn would throw the last ten away.
    EXPECT_EQ(Pass(p, cursor, 0.01f, zNPCProjectileGrubTrail::Update), slots + 10)
        << "the ten records never examined live on";
    cursor.flush();
}

TEST_F(GrubParticlesTest, TheTrackingGrubsTrailIsYellow)
{
    TrailConfig c = zNPCProjectileTGrubTrail::defaultTConfig;
    std::vector<Puff> p(1);
    p[0].a = 1.0f;
    p[0].c = 1.0f;
    p[0].size = 1.0f;
    p[0].cfg = &c;
    p[0].pos = {0, 0, 10};
    auto cursor = Cursor<ptank_pool__pos_color_size_rot>({sTexture, 5, 6, 0});
    // A step of 0 leaves age and size alone, so the colour is the one thing under test.
    EXPECT_EQ(Pass(p, cursor, 0.0f, zNPCProjectileTGrubTrail::Update), 1);
    ASSERT_TRUE(cursor.valid());
    EXPECT_EQ(cursor.color->r, 255);
    EXPECT_EQ(cursor.color->g, 255);
    EXPECT_EQ(cursor.color->b, 0);
    cursor.flush();
}

TEST_F(GrubParticlesTest, AnOwnerProjectileIsRefusedAndAnArcRecordAdvancesItsCell)
{
    f32 remaining = 0.0f;
    const std::string printed = CapturePrinted([&] {
        // The owner is merely a non-null address, that of a float, so the call must refuse it
        // without reading through it.
        zNPCProjectileGrubArc::Emit(remaining, &zNPCProjectileGrubArc::defaultArcConfig, nullptr,
                                    reinterpret_cast<zNPCProjectile*>(&remaining), 0.1f, -1);
    });
    EXPECT_EQ(Units(zNPCProjectileGrubArc::systemID), 0);
#ifdef X_DEBUG
    EXPECT_NE(printed.find("Grub arcs take no owner projectile."), std::string::npos);
#endif
    ArcConfig c = zNPCProjectileGrubArc::defaultArcConfig;
    // Detached, so that the records are placed by their own positions and need no parent.
    c.attachToParent = 0;
    std::vector<Arc> p(2);
    p[0].life = 0.5f;
    // Shorter than the step of 0.1, so the cell timer runs out and the cell advances in this one
    // update.
    p[0].swapTime = 0.01f;
    p[0].cell = 3;
    p[0].size = 1.0f;
    p[0].cfg = &c;
    p[0].pos = {0, 0, 10};
    p[1] = p[0];
    // Less life than the step: this record dies, and the pass returns 1.
    p[1].life = 0.05f;
    auto cursor = Cursor<ptank_pool__pos_color_size_rot_uv2>({sTexture, 2, 2, 0});
    EXPECT_EQ(Pass(p, cursor, 0.1f, zNPCProjectileGrubArc::Update), 1);
    EXPECT_EQ(p[0].cell, 0u) << "3 wraps to 0";
    ASSERT_TRUE(cursor.valid());
    EXPECT_FLOAT_EQ(cursor.uv[0].x, 0.0f);
    // Cell 0 covers the left half of the sheet, from 0 to 0.5, so the wrapped cell has also
    // reached the texture coordinates that are drawn.
    EXPECT_FLOAT_EQ(cursor.uv[1].x, 0.5f);
    cursor.flush();
}

TEST(GrubCells, TheFourQuartersOfTheSheet)
{
    // Cells run left to right, then down: the column is c % 2 and the row c / 2. Cell 2 is column
    // 0, row 1, so it spans (0, 0.5) to (0.5, 1).
    const f32 want[4][4] = {{0, 0, 0.5f, 0.5f}, {0.5f, 0, 1, 0.5f}, {0, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 1, 1}};
    for (u32 c = 0; c < 4; c++)
    {
        xVec2 uv[2];
        // Fills two corners: uv[0] gets the smaller coordinates and uv[1] the larger.
        zNPCProjectileGrubCellUV(c, uv);
        EXPECT_FLOAT_EQ(uv[0].x, want[c][0]);
        EXPECT_FLOAT_EQ(uv[0].y, want[c][1]);
        EXPECT_FLOAT_EQ(uv[1].x, want[c][2]);
        EXPECT_FLOAT_EQ(uv[1].y, want[c][3]);
    }
}
} // namespace
