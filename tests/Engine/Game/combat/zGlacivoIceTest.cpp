// The ice bridge: spikes laid at even spacing however the lead moves, the
// height profile, appearing and melting, the store's cap, starts while
// running, the draw's order and vertex counts, and playback along a path.

#include "ObjectsFixture.h"

#include "RwIm3D.h"
#include "zGlacivoIce.h"
#include "zCineFX.h"
#include "zUzoBridgeCinFX.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
struct GlacivoIceTest : ObjectsTest
{
    zGlacivoIceConfig savedConfig{};
    zGlacivoIceTweaks savedTweaks{};

    void SetUp() override
    {
        ObjectsTest::SetUp();
        savedConfig = zGlacivoIceDefaultConfig();
        savedTweaks = zGlacivoIceGetTweaks();
        zGlacivoIceGetTweaks().texture = 0;
        zGlacivoIceGetTweaks().cap_texture = 0;
        zGlacivoIceSceneEnter();
        ASSERT_NE(zGlacivoIceData(), nullptr);
        // No lateral spread, no random height: spikes sit on the path.
        zGlacivoIceDefaultConfig().path_width = 0.0f;
        zGlacivoIceDefaultConfig().rand_height = 0.0f;
        zGlacivoIceDefaultConfig().parabola_height_min = 3.0f;
        zGlacivoIceDefaultConfig().parabola_height_max = 3.0f;
        zGlacivoIceGetTweaks().rand_tilt = 0.0f;
        zGlacivoIceUpdate(0.0f); // the frame time
    }
    void TearDown() override
    {
        zGlacivoIceSceneExit();
        zGlacivoIceDefaultConfig() = savedConfig;
        zGlacivoIceGetTweaks() = savedTweaks;
        ObjectsTest::TearDown();
    }
    static glacivo_data& D() { return *zGlacivoIceData(); }
    static xVec3 Top(const uzobridge_spike& s)
    {
        return xVec3{s.mat.pos.x + s.mat.up.x, s.mat.pos.y + s.mat.up.y, s.mat.pos.z + s.mat.up.z};
    }
    static void MoveTo(f32 x) { zGlacivoIceBridgeMove(xVec3{x, 0, 0}, xVec3{x, 0, 0}, false); }
};

TEST_F(GlacivoIceTest, ShortMovesCarryTheirFractionSoSpikesStayEvenlySpaced)
{
    zGlacivoIceBridgeStart(false);
    MoveTo(0.0f); // the first move only takes the point
    for (s32 i = 1; i <= 10; i++)
    {
        MoveTo(0.3f * f32(i)); // shorter than the spacing of 0.4
    }
    ASSERT_EQ(D().spikes_size, 7); // 3 units at 2.5 a unit
    std::vector<f32> xs;
    for (s32 i = 0; i < D().spikes_size; i++)
    {
        xs.push_back(Top(D().spikes[i]).x);
        EXPECT_NEAR(Top(D().spikes[i]).y, 0.0f, 1e-4f); // the tops make the walkway
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i < xs.size(); i++)
    {
        EXPECT_NEAR(xs[i], 0.4f * f32(i + 1), 1e-4f) << i;
    }
    // Equal height limits: every spike as tall as the minimum plus that height.
    for (s32 i = 0; i < D().spikes_size; i++)
    {
        const xVec3& u = D().spikes[i].mat.up;
        EXPECT_NEAR(std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z), 3.25f, 1e-4f);
    }
}

TEST_F(GlacivoIceTest, SpikesMeltOnceGrownButNeverWithoutMelting)
{
    zGlacivoIceBridgeStart(false);
    MoveTo(0.0f);
    MoveTo(2.0f);
    const s32 laid = D().spikes_size;
    ASSERT_EQ(laid, 5);
    zGlacivoIceUpdate(0.05f);
    EXPECT_EQ(D().spikes[0].animating, 0); // still appearing
    for (s32 i = 0; i < 3; i++)
    {
        zGlacivoIceUpdate(0.05f);
    }
    EXPECT_EQ(D().spikes_size, laid);
    bool melting = false;
    for (s32 i = 0; i < D().spikes_size; i++)
    {
        melting = melting || D().spikes[i].animating == 1;
    }
    EXPECT_TRUE(melting);
    for (s32 i = 0; i < 20; i++)
    {
        zGlacivoIceUpdate(0.05f);
    }
    EXPECT_EQ(D().spikes_size, 0); // melted away

    zGlacivoIceDefaultConfig().melt_type = MeltType_NONE;
    MoveTo(4.0f);
    ASSERT_EQ(D().spikes_size, 5);
    for (s32 i = 0; i < 100; i++)
    {
        zGlacivoIceUpdate(0.05f);
    }
    EXPECT_EQ(D().spikes_size, 5);
    // Only distance takes them: the walker far away.
    zGlacivoIceBridgeMove(xVec3{4, 0, 0}, xVec3{100, 0, 0}, true);
    zGlacivoIceUpdate(0.05f);
    EXPECT_EQ(D().spikes_size, 0);
}

TEST_F(GlacivoIceTest, TheStoreKeepsTheNewestAndAStartWhileRunningKeepsTheSpikes)
{
    zGlacivoIceDefaultConfig().melt_type = MeltType_NONE;
    zGlacivoIceGetTweaks().max_dist = 1000.0f;
    zGlacivoIceBridgeStart(false);
    MoveTo(0.0f);
    MoveTo(100.0f); // 250 wanted: all 128 laid
    EXPECT_EQ(D().spikes_size, MAX_SPIKES);
    zGlacivoIceUpdate(0.1f);
    MoveTo(102.0f); // five more: the five oldest go
    EXPECT_EQ(D().spikes_size, MAX_SPIKES);
    s32 young = 0;
    for (s32 i = 0; i < D().spikes_size; i++)
    {
        young += D().spikes[i].age < 0.0999f ? 1 : 0; // the others have aged by 0.1
    }
    EXPECT_EQ(young, 5);

    zGlacivoIceBridgeStart(true);
    EXPECT_EQ(D().spikes_size, MAX_SPIKES);
    EXPECT_TRUE(D().force_gap);
    MoveTo(110.0f); // the forced gap lays nothing
    EXPECT_EQ(D().spikes_size, MAX_SPIKES);
    EXPECT_FALSE(D().force_gap);
    zGlacivoIceBridgeStop();
    zGlacivoIceBridgeStart(false);
    EXPECT_EQ(D().spikes_size, 0);
}

TEST_F(GlacivoIceTest, ColourVariationOfZeroIsNoVariation)
{
    zGlacivoIceGetTweaks().rand_blue = 0;
    zGlacivoIceBridgeStart(false);
    MoveTo(0.0f);
    MoveTo(1.0f);
    ASSERT_GT(D().spikes_size, 0);
    EXPECT_EQ(D().spikes[0].upper_color.r, 255);
    EXPECT_EQ(D().spikes[0].lower_color.r, 120);
}

TEST_F(GlacivoIceTest, TheDrawGoesFarFirstAndSkipsWhatIsBehind)
{
    zGlacivoIceDefaultConfig().melt_type = MeltType_NONE;
    zGlacivoIceBridgeStart(false);
    MoveTo(-20.0f);
    MoveTo(20.0f); // 100 spikes along x
    ASSERT_EQ(D().spikes_size, 100);
    std::vector<RxObjSpace3DVertex> bodies(12 * MAX_SPIKES), caps(6 * MAX_SPIKES);
    std::vector<uzobridge_spike_ref> refs(MAX_SPIKES);
    // Looking along +x from 0: spikes below x -10 are behind.
    const s32 n = zGlacivoIceFill(xVec3{0, 5, 0}, xVec3{1, 0, 0}, bodies.data(), caps.data(), refs.data());
    EXPECT_EQ(n, 75); // x from -9.8 to 20
    for (s32 i = 1; i < n; i++)
    {
        EXPECT_GE(refs[i - 1].spike->mat.pos.x, refs[i].spike->mat.pos.x) << i;
    }
    // A spike's body: two crossed quads from its top to its bottom; its cap
    // a rhombus just below the top.
    const uzobridge_spike& s = *refs[0].spike;
    EXPECT_NEAR(bodies[0].objVertex.y, s.mat.pos.y + s.mat.up.y, 1e-4f);
    EXPECT_NEAR(bodies[2].objVertex.y, s.mat.pos.y + s.mat.up.y * s.scale_down, 1e-4f);
    EXPECT_NEAR(caps[0].objVertex.y, s.mat.pos.y + s.mat.up.y - 0.1f, 1e-4f);
    EXPECT_EQ(bodies[12].objVertex.x, refs[1].spike->mat.pos.x + refs[1].spike->mat.up.x -
                                          refs[1].spike->scale_out * refs[1].spike->mat.right.x);
}

TEST_F(GlacivoIceTest, PlaybackLaysAlongThePathAheadOfTheFoot)
{
    zGlacivoIceDefaultConfig().melt_type = MeltType_NONE;
    const zGlacivoIceRecordEntry path[] = {
        {0.0f, {0, 0, 0}}, {1.0f, {10, 0, 0}}, {-1.0f, {0, 0, 0}}, {1.5f, {50, 0, 0}}, {2.5f, {60, 0, 0}}};
    const cinfx_uzobridge_context ctx{0, path, 5};
    zGlacivoIceBridgeStart(true);
    for (s32 f = 0; f <= 150; f++)
    {
        cinfx_uzobridge_play(ctx, f / 60.0f);
    }
    // Spikes from 0 to 10 and from 50 on, none in the jump.
    ASSERT_GT(D().spikes_size, 40);
    for (s32 i = 0; i < D().spikes_size; i++)
    {
        const f32 x = Top(D().spikes[i]).x;
        EXPECT_TRUE(x <= 10.0f + 1e-3f || x >= 50.0f) << x;
    }
    // The lead runs 0.3 s ahead of the foot: 3 units at 10 a second.
    cinfx_uzobridge_play(ctx, 1.6f);
    EXPECT_NEAR(D().foot_loc.x, 51.0f, 1e-3f);
    EXPECT_NEAR(D().lead_loc.x, 54.0f, 1e-3f);
}
} // namespace

namespace
{
TEST_F(GlacivoIceTest, TheEntryStartsOnlyWithASoundPathAndStopsAtItsEnd)
{
    const zGlacivoIceRecordEntry good[] = {{0.0f, {0, 0, 0}}, {1.0f, {10, 0, 0}}};
    const zGlacivoIceRecordEntry bad[] = {{0.0f, {0, 0, 0}}, {-1.0f, {0, 0, 0}}};
    cinfx_uzobridge_context ctx{0, bad, 2};
    NCINEntry e{};
    e.userFXData = &ctx;
    e.flg_stat = NCIN_FXF_FIRST;
    const std::string printed = Printed([&] { cinfx_uzobridge_update(nullptr, &e, 0); });
#ifdef X_DEBUG // the reports are development builds' only
    EXPECT_NE(printed.find("starts or ends with a BREAK"), std::string::npos) << printed;
#endif
    EXPECT_FALSE(D().active);

    ctx.record = good;
    cinfx_uzobridge_update(nullptr, &e, 0);
    EXPECT_TRUE(D().active);
    EXPECT_TRUE(D().force_gap);
    cinfx_uzobridge_update(nullptr, &e, 1);
    EXPECT_FALSE(D().active);
    EXPECT_TRUE(e.flg_stat & NCIN_FXF_DONE);
    // Flag bit 0 keeps it running after the window.
    ctx.flags = 1;
    e.flg_stat = NCIN_FXF_FIRST;
    cinfx_uzobridge_update(nullptr, &e, 0);
    cinfx_uzobridge_update(nullptr, &e, 1);
    EXPECT_TRUE(D().active);
}
} // namespace
