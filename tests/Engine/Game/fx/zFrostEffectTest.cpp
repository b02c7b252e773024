// Frost decals: metering by game time, the square random sizes, the frame
// half the cast distance past the ray's end, and a missing texture
// (reported, the decal laid all the same).

#include "HeapRwMemory.h"
#include "PlatformTest_gfx.h"
#include "RwEngine.h"
#include "RwRaster.h"
#include "RwTexture.h"
#include "VIRenderModes.h"
#include "DevReports.h"
#include "PrintCapture.h"
#include "WorldCollFixture.h"
#include "iTime.h"
#include "xDecal.h"
#include "zFrostEffect.h"

#include <gtest/gtest.h>

namespace
{
// Casts frost straight down onto a small floor and inspects the decals that land there. The
// fixture brings up a RenderWare engine, the decal scene and a one-section collision world, then
// resets the frost timer and sets game time to 10 s so that metering starts from a known point.
// Tests then call ApplyFrost and read back the decal list or the last frame used. The emitter is a
// global that outlives a test, so its texture is set in setup and cleared in teardown.
class FrostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartSceneCollision(std::size_t(32) << 20);
        PlatformTest_RwReset();
        mode = GXNtsc480IntDf;
        config = RwGameCubeDeviceConfig{&mode, 1, 131072};
        const RwMemoryFunctions f = HeapRwMemory::Functions();
        // A failed ASSERT here leaves SetUp and skips the test body, but TearDown still runs.
        ASSERT_TRUE(RwEngineInit(&f, rwENGINEINITNOFREELISTS, 1048576));
        RwEngineOpenParams p{&config};
        ASSERT_TRUE(RwEngineOpen(&p));
        ASSERT_TRUE(RwEngineStart());
        texture = RwTextureCreate(RwRasterCreate(2, 2, 32, 0x504));
        xDecal::scene_enter();
        // A floor 3 below the rays' origin at (0, 3, 0).
        std::vector<TreeDesc::Tri> tris = Quad(xVec3{0, 0, 0}, xVec3{0, 1, 0}, 5.0f);
        for (auto& t : tris)
        {
            t.flags |= XCLUMPCOLL_TRI_OBJECTS;
        }
        TreeDesc d;
        d.AddLeaf(tris);
        built = std::make_unique<BuiltTree>(d);
        // The world is made from the tree that built owns, so teardown releases the world first.
        world = std::make_unique<OneSectionWorld>(built->tree);
        zFrostEffectResetTimer();
        iTimeSetGame(10.0f);
        sFrostEmitter.Prepare();
        sFrostEmitter.mDecalEmitContext.texture = texture;
    }
    void TearDown() override
    {
        // Cleared before the texture is destroyed, or the global emitter would keep a dangling
        // pointer into the next test.
        sFrostEmitter.mDecalEmitContext.texture = nullptr;
        xDecal::scene_exit();
        world.reset();
        built.reset();
        RwTextureDestroy(texture);
        PlatformTest_RwReset();
        xMemExit();
    }
    // The ray is as long as its origin is high, so it ends exactly on the floor at y = 0.
    static xRay3 Down()
    {
        xRay3 r{};
        r.origin = xVec3{0.0f, 3.0f, 0.0f};
        r.dir = xVec3{0.0f, -1.0f, 0.0f};
        r.max_t = 3.0f;
        return r;
    }

    std::unique_ptr<BuiltTree> built;
    std::unique_ptr<OneSectionWorld> world;
    RwTexture* texture = nullptr;
    _GXRenderModeObj mode{};
    RwGameCubeDeviceConfig config{};
};

TEST_F(FrostTest, RateZeroEmitsEveryCallWithSquareSizesAndFiveSecondLives)
{
    for (s32 i = 0; i < 6; i++)
    {
        xRay3 r = Down();
        zFrostEffect::ApplyFrost(r, 0.0f, 2.0f);
    }
    ASSERT_EQ(xDecal::decals_used(), 6);
    for (s32 i = 0; i < 6; i++)
    {
        const xDecal::emit_context& ec = xDecal::get_decal(i)->ec;
        // Exact equality is meant: both sides must come from one random number, not from two draws
        // in the same range.
        EXPECT_EQ(ec.size.x, ec.size.y);
        EXPECT_GE(ec.size.x, 0.5f);
        EXPECT_LE(ec.size.x, 2.0f);
        EXPECT_FLOAT_EQ(ec.life, 5.0f);
        EXPECT_FLOAT_EQ(ec.max_dist, 2.0f);
        EXPECT_EQ(ec.owner, 0u);
        EXPECT_EQ(ec.texture, texture);
    }
    // Gone after their life.
    xDecal::update(5.1f);
    EXPECT_EQ(xDecal::decals_used(), 0);
}

TEST_F(FrostTest, FrameSitsHalfTheCastDistancePastTheRaysEndFacingBack)
{
    xRay3 r = Down();
    zFrostEffect::ApplyFrost(r, 0.0f, 2.0f);
    const xMat4x3& m = zFrostEffectLastFrame();
    EXPECT_NEAR(m.pos.x, 0.0f, 1e-5f);
    // The ray's 3 plus half of the cast distance 2 makes 4, which puts the frame at y = -1, under
    // the floor.
    EXPECT_NEAR(m.pos.y, 3.0f - 4.0f, 1e-5f); // 4 below the origin
    EXPECT_NEAR(m.at.y, 1.0f, 1e-5f);         // facing up
    // With the frame facing straight up, right must be a unit vector in the horizontal plane. Its
    // angle there is left open.
    EXPECT_NEAR(m.right.x * m.right.x + m.right.z * m.right.z, 1.0f, 1e-4f);
    EXPECT_EQ(xDecal::decals_used(), 1); // and it lands on the floor

    // A cast distance of 0 casts 5.
    r = Down();
    zFrostEffect::ApplyFrost(r, 0.0f, 0.0f);
    // The ray's 3 plus half of 5 makes 5.5 below the origin, so y = -2.5.
    EXPECT_NEAR(zFrostEffectLastFrame().pos.y, 3.0f - 5.5f, 1e-5f);
}

TEST_F(FrostTest, PositiveRateMetersByGameTime)
{
    // Returns the total number of decals so far. Nothing ages them in this test, so the number
    // rises only when a call emits.
    const auto apply = [](f32 rate) {
        xRay3 r = Down();
        zFrostEffect::ApplyFrost(r, rate, 2.0f);
        return xDecal::decals_used();
    };
    EXPECT_EQ(apply(0.5f), 1); // the first call of the run
    EXPECT_EQ(apply(0.5f), 1);
    iTimeSetGame(10.3f);
    EXPECT_EQ(apply(0.5f), 1);
    iTimeSetGame(10.6f);
    // 0.6 s have passed since the decal at 10.0. The refused call at 10.3 did not restart the
    // wait, or just 0.3 s would count here.
    EXPECT_EQ(apply(0.5f), 2);
    // A negative rate means 0.05 s.
    iTimeSetGame(10.62f);
    // 0.02 s after the last decal is too soon for 0.05 s, while the 0.1 s at 10.7 is enough.
    EXPECT_EQ(apply(-1.0f), 2);
    iTimeSetGame(10.7f);
    EXPECT_EQ(apply(-1.0f), 3);
}

TEST_F(FrostTest, MissingTextureIsReportedEveryTimeAndTheDecalsStillLand)
{
    sFrostEmitter.mDecalEmitContext.texture = nullptr;
    const std::string printed = CapturePrinted([] {
        for (s32 i = 0; i < 3; i++)
        {
            xRay3 r = Down();
            zFrostEffect::ApplyFrost(r, 0.0f, 2.0f);
        }
    });
    std::size_t reports = 0;
    // Searching on from one past the last hit counts the reports, one for each of the three calls.
    for (std::size_t at = printed.find("Could not find texture 0x"); at != std::string::npos;
         at = printed.find("Could not find texture 0x", at + 1))
    {
        reports++;
    }
    EXPECT_REPORT(reports, 3u) << printed;
    ASSERT_EQ(xDecal::decals_used(), 3);
    EXPECT_EQ(xDecal::get_decal(0)->ec.texture, nullptr);
    // Untextured, they age and draw like any other.
    xDecal::update(0.1f);
    xDecal::render_all();
    // Together with the 0.1 s above this makes 5.1 s, past the life of 5 s.
    xDecal::update(5.0f);
    EXPECT_EQ(xDecal::decals_used(), 0);
}
} // namespace
