// Snow: the sub-box grid (odd counts, the cap, refused boxes), the rate
// and fill, activity near the camera, the fill of a new sub-box under the
// batch cap (and without it), the location list's capacity, the alpha
// ramps, drift limits, pause and reset, and gravity raised at creation.
// Rain, which shares snow's pause and fill: the fill on resume and the
// rate after it, the fade over the fall, death past the height, the
// vertical camera-facing quad, refused volumes and raised gravity.

#include "KitScreenCamera.h"
#include "HeapRwMemory.h"
#include "PlatformTest_gfx.h"
#include "PlatformTest_gx.h"
#include "PlatformTest_mem.h"
#include "RwCamera.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "RwRaster.h"
#include "VIRenderModes.h"
#include "xCam.h"
#include "xCamScreen.h"
#include "xFXHighDynamicRange.h"
#include "xGlobals.h"
#include "xMemMgr.h"
#include "xPTankPool.h"
#include "xParticleBatch.h"
#include "zGameCalls.h"
#include "zParticleSystemRain.h"
#include "zParticleSystemSnow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using Flake = zParticleGeneratorSnow::particle_instance;

class SnowTest : public ::testing::Test, protected KitScreenCamera
{
protected:
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(16) << 20);
        xMemInit();
        StartKitCamera(500.0f);
        std::memset(camMem, 0, sizeof(camMem));
        cam = reinterpret_cast<xCamGroup*>(camMem);
        cam->mat.pos = xVec3{0.0f, 0.0f, 0.0f};
        zGlobalsGet().cam = cam;
        xPTankPoolSceneEnter();
        xParticleBatchSceneEnter();
        zParticleLocator::scene_enter();
        system = std::make_unique<zParticleSystemSnow>();
        system->scene_enter();
        rain = std::make_unique<zParticleSystemRain>();
        rain->scene_enter();
        zParticleGeneratorSnow::MAX_PARTICLE_BLOCKS = 5;
    }
    void TearDown() override
    {
        zParticleLocator::scene_exit();
        xParticleBatchSceneExit();
        xPTankPoolSceneExit();
        zGlobalsGet().cam = nullptr;
        StopKitCamera();
        xMemExit();
        zParticleGeneratorSnow::MAX_PARTICLE_BLOCKS = 5;
    }

    // A running snow generator over a box at `at` (in front of the camera
    // at the origin, which looks along +z).
    zParticleGeneratorSnow& Make(xVec3 dims, xVec3 at = {0.0f, 0.0f, 15.0f}, f32 rate = 100.0f, f32 gravity = 5.0f)
    {
        assets.emplace_back(new unsigned char[zParticleAsset::HEAD_SIZE + 76]());
        zParticleAsset* a = reinterpret_cast<zParticleAsset*>(assets.back().get());
        a->base.id = 0x500 + u32(assets.size());
        a->flags = zParticleAsset::FLAG_START_ON;
        a->rate = rate;
        a->emitDistance = 100.0f;
        a->volume_type = 5;
        a->system_type = 4;
        a->location = at;
        a->volume.box.dimensions = dims;
        zParticleSnowAsset& b = *reinterpret_cast<zParticleSnowAsset*>(a->system_block());
        b = zParticleSnowAsset{gravity, 1.0f, 0.5f, 0.3f, 0.05f, 0.1f, 2.0f};
        gens.emplace_back(static_cast<zParticleGeneratorSnow*>(system->create_generator(*a)));
        return *gens.back();
    }
    // One frame of the batch pass; the records the generator keeps.
    int Frame()
    {
        xParticleBatchPreRender();
        xPTankPoolRender();
        return xParticleBatchUnitsUsed(gens.back()->batch_id);
    }
    static std::vector<Flake> Pass(zParticleGeneratorSnow& g, std::vector<Flake> p, f32 dt,
                                   std::vector<u8>* alphas = nullptr)
    {
        ptank_pool__pos_color_size_rot_uv2 c{};
        c.rs = ptank_pool::render_state{nullptr, 5, 6, ptank_pool::FLAG_ORDERED};
        c.order_group = 0x484F424F;
        c.order_index = 1;
        c.reset();
        const int n = int(p.size());
        int live = 0;
        // Flake by flake, so that each slot's alpha can be read.
        std::vector<Flake> out;
        for (int i = 0; i < n; i++)
        {
            live = zParticleSystemSnow::update_particles(reinterpret_cast<unsigned char*>(&p[std::size_t(i)]), 1, c, dt,
                                                         &g);
            if (live == 1)
            {
                out.push_back(p[std::size_t(i)]);
                if (alphas != nullptr)
                {
                    alphas->push_back(c.valid() ? c.color->a : 0);
                }
            }
        }
        c.flush();
        xPTankPoolRender();
        return out;
    }

    // A running rain generator over a box (or a circle when `circle`).
    zParticleGeneratorRain& MakeRain(xVec3 dims, xVec3 at, f32 rate, f32 gravity, u8 volume = 5)
    {
        assets.emplace_back(new unsigned char[zParticleAsset::HEAD_SIZE + 76]());
        zParticleAsset* a = reinterpret_cast<zParticleAsset*>(assets.back().get());
        a->base.id = 0x600 + u32(assets.size());
        a->flags = zParticleAsset::FLAG_START_ON;
        a->rate = rate;
        a->emitDistance = 100.0f;
        a->volume_type = volume;
        a->system_type = 5;
        a->location = at;
        a->volume.box.dimensions = dims;
        *reinterpret_cast<zParticleRainAsset*>(a->system_block()) = zParticleRainAsset{gravity, 0.02f, 0.5f};
        rains.emplace_back(static_cast<zParticleGeneratorRain*>(rain->create_generator(*a)));
        return *rains.back();
    }

    std::unique_ptr<zParticleSystemSnow> system;
    std::unique_ptr<zParticleSystemRain> rain;
    std::vector<zParticleGeneratorRain*> rains;
    std::vector<std::unique_ptr<unsigned char[]>> assets;
    std::vector<zParticleGeneratorSnow*> gens;
    alignas(16) unsigned char camMem[sizeof(xCamGroup)];
    xCamGroup* cam = nullptr;
};

TEST(SnowGrid, CountsAreOdd)
{
    const struct
    {
        f32 side;
        s64 n;
    } cases[] = {{25.0f, 3}, {8.0f, 1}, {20.0f, 3}, {10.0f, 3}, {0.0f, 1}, {39.9f, 5}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(zParticleGeneratorSnow::grid_count(c.side), c.n) << c.side;
    }
}

TEST_F(SnowTest, GridRateAndFill)
{
    zParticleGeneratorSnow& g = Make(xVec3{25.0f, 20.0f, 8.0f});
    EXPECT_EQ(g.numRows, 3);
    EXPECT_EQ(g.numCols, 1);
    EXPECT_EQ(g.numSubBoxes, 3);
    EXPECT_FLOAT_EQ(g.subBoxRowSize, 25.0f / 3.0f);
    EXPECT_FLOAT_EQ(g.subBoxList[0].translatedCenter.x, -25.0f / 3.0f);
    EXPECT_FLOAT_EQ(g.subBoxList[2].translatedCenter.z, 15.0f);
    // Rate 100 over a 10 x 10 sub-box: 100 flakes a second; height 20 at
    // gravity 5 fills it with 400.
    g.subBoxRowSize = g.subBoxColSize = 10.0f;
    EXPECT_FLOAT_EQ(g.sub_box_rate(), 100.0f);
    EXPECT_FLOAT_EQ(g.fill_amount(), 400.0f);
}

TEST_F(SnowTest, BadBoxesAndGravityAreRefusedOrRaisedAtCreation)
{
    zParticleGeneratorSnow& nan = Make(xVec3{NAN, 1.0f, 1.0f});
    EXPECT_EQ(nan.numSubBoxes, 0);
    zParticleGeneratorSnow& huge = Make(xVec3{1e30f, 1.0f, 1.0f});
    EXPECT_EQ(huge.numSubBoxes, 0);
    zParticleGeneratorSnow& wide = Make(xVec3{1000.0f, 1.0f, 1000.0f}); // 101 x 101 sub-boxes
    EXPECT_EQ(wide.numSubBoxes, 0);
    wide.update(0.1f);
    huge.update(0.1f);
    EXPECT_EQ(Frame(), 0);
    zParticleGeneratorSnow& still = Make(xVec3{5.0f, 5.0f, 5.0f}, {0, 0, 15}, 100.0f, 0.0f);
    EXPECT_FLOAT_EQ(still.block().gravity, zParticleGeneratorSnow::MIN_GRAVITY);
    // The fill of a near-still box is held to what the blocks hold.
    still.update(0.1f);
    EXPECT_LE(still.debugInfo.attemptedEmit, 5 * 106);
}

TEST_F(SnowTest, ANewSubBoxIsFilledAtOnceUnderTheBlockCap)
{
    // One 9 x 9 sub-box, height 20, gravity 5: 81 a second, a fill of 324
    // (without the generator's block cap, which would throttle it).
    zParticleGeneratorSnow::MAX_PARTICLE_BLOCKS = 0;
    zParticleGeneratorSnow& g = Make(xVec3{9.0f, 20.0f, 9.0f}, {0, 0, 20});
    ASSERT_EQ(g.numSubBoxes, 1);
    g.update(0.1f);
    EXPECT_EQ(g.debugInfo.activeBoxes, 1);
    EXPECT_EQ(g.debugInfo.attemptedEmit, 324);
    EXPECT_EQ(xParticleBatchUnitsUsed(g.batch_id), 324);
    EXPECT_FALSE(g.firstEmit);
    // The next frame adds about 81 x dt.
    g.update(0.1f);
    EXPECT_NEAR(g.debugInfo.attemptedEmit, 8, 1);

    // A fill beyond the cap of 5 blocks of 106 stops at the cap; without a
    // cap it goes past it.
    zParticleGeneratorSnow::MAX_PARTICLE_BLOCKS = 5;
    zParticleGeneratorSnow& big = Make(xVec3{9.0f, 100.0f, 9.0f}, {0, 0, 60}, 100.0f, 2.0f);
    big.update(0.1f);
    EXPECT_LE(xParticleBatchUnitsUsed(big.batch_id), 530);
    zParticleGeneratorSnow::MAX_PARTICLE_BLOCKS = 0;
    zParticleGeneratorSnow& free = Make(xVec3{9.0f, 100.0f, 9.0f}, {0, 0, 60}, 100.0f, 2.0f);
    free.update(0.1f);
    EXPECT_GT(xParticleBatchUnitsUsed(free.batch_id), 530);
}

TEST_F(SnowTest, SubBoxesAreActiveNearTheCameraAndInView)
{
    // Five rows of 6 units along x, at z 15 in front of the camera.
    zParticleGeneratorSnow& g = Make(xVec3{30.0f, 10.0f, 5.0f});
    int active = 0, fresh = 0;
    g.updateSubBoxStatus(active, fresh);
    EXPECT_EQ(fresh, 5);
    g.updateSubBoxStatus(active, fresh);
    EXPECT_EQ(active, 5);
    EXPECT_EQ(fresh, 0);
    // The camera turned away: none is in view.
    cam->mat.pos = xVec3{0.0f, 0.0f, 100.0f};
    g.updateSubBoxStatus(active, fresh);
    EXPECT_EQ(active + fresh, 0);
    EXPECT_TRUE(g.cullUpdate()); // far from the whole box
    cam->mat.pos = xVec3{0.0f, 0.0f, 0.0f};
    g.updateSubBoxStatus(active, fresh);
    EXPECT_EQ(fresh, 5);
    EXPECT_FALSE(g.cullUpdate());
}

TEST_F(SnowTest, TheLocationListIsNeverOverrun)
{
    zParticleGeneratorSnow& g = Make(xVec3{30.0f, 20.0f, 9.0f});
    int active = 0, fresh = 0;
    g.updateSubBoxStatus(active, fresh);
    std::vector<zParticleGeneratorSnow::particleLocation> list(12);
    list.back().box = 0xDEAD;
    EXPECT_EQ(g.makeLocations(list.data(), 11, 0.1f), 11);
    EXPECT_EQ(list.back().box, 0xDEADu);
    for (int i = 0; i < 11; i++)
    {
        EXPECT_LT(list[std::size_t(i)].box, 5u);
        EXPECT_FLOAT_EQ(list[std::size_t(i)].loc.y <= 10.0f, true); // on or below the top face
    }
    // The rest stays owed.
    EXPECT_GT(g.subBoxList[0].emitted + g.subBoxList[1].emitted, 100.0f);
}

TEST_F(SnowTest, AlphaRampsDriftLimitsAndDeath)
{
    // Height 10 at gravity 5: fades over the first and last unit of fall.
    zParticleGeneratorSnow& g = Make(xVec3{9.0f, 10.0f, 9.0f}, {0, 0, 20});
    int active = 0, fresh = 0;
    g.updateSubBoxStatus(active, fresh);
    auto at = [](f32 fallen) {
        Flake f{};
        f.orig = xVec3{0.0f, 5.0f, 20.0f};
        f.loc = xVec3{0.0f, 5.0f - fallen, 20.0f};
        f.scale = 0.1f;
        return f;
    };
    std::vector<u8> alphas;
    const std::vector<Flake> kept = Pass(g, {at(0.0f), at(0.5f), at(5.0f), at(9.5f), at(10.5f)}, 0.0f, &alphas);
    ASSERT_EQ(kept.size(), 4u); // past the height: gone
    EXPECT_EQ(alphas[0], 0);
    EXPECT_EQ(alphas[1], 127);
    EXPECT_EQ(alphas[2], 255);
    EXPECT_EQ(alphas[3], 127);

    // A flake far out on x is pushed back; no sideways speed passes the limit.
    Flake f = at(2.0f);
    f.loc.x = 1.0f; // past maxDriftDist 0.3
    f.driftSpeed = xVec2{0.5f, 0.0f};
    for (int i = 0; i < 50; i++)
    {
        const f32 before = f.driftSpeed.x;
        std::vector<Flake> one = Pass(g, {f}, 0.01f);
        ASSERT_EQ(one.size(), 1u);
        f = one[0];
        EXPECT_LE(f.driftSpeed.x, before * 0.99f + 1e-6f);
        EXPECT_LE(std::fabs(f.driftSpeed.y), 0.5f);
    }
    // A flake of a sub-box that is no longer active dies.
    g.subBoxList[0].active = false;
    EXPECT_TRUE(Pass(g, {at(2.0f)}, 0.01f).empty());
}

TEST_F(SnowTest, APauseRemovesEveryFlakeAndAResetKeepsThem)
{
    zParticleGeneratorSnow& g = Make(xVec3{9.0f, 20.0f, 9.0f}, {0, 0, 20});
    g.update(0.1f);
    const int flakes = Frame();
    EXPECT_GT(flakes, 100);
    g.reset(); // running and starting on: paused and resumed at once
    EXPECT_FALSE(g.killParticles);
    EXPECT_TRUE(g.firstEmit);
    EXPECT_EQ(Frame(), flakes);
    g.pause();
    EXPECT_EQ(Frame(), 0);
    g.resume();
    g.update(0.1f);
    EXPECT_GT(Frame(), 0);
    g.deactivate(nullptr);
    EXPECT_EQ(Frame(), 0);
}
using Drop = zParticleGeneratorRain::particle_instance;

TEST_F(SnowTest, RainFillsTheHeightOnResumeThenFallsAtItsRate)
{
    // Rate 100, area 100 (a box's edge area is its x by y), height 30,
    // gravity 15: the first emission asks for 200 drops, later ones 100 x dt.
    zParticleGeneratorRain& g = MakeRain(xVec3{10.0f / 3.0f, 30.0f, 4.0f}, {0, 0, 20}, 100.0f, 15.0f);
    ASSERT_TRUE(g.firstEmit);
    EXPECT_FLOAT_EQ(g.wanted(0.1f), 200.0f);
    g.update(0.1f);
    EXPECT_EQ(g.debugInfo.attemptedEmit, 200);
    EXPECT_EQ(xParticleBatchUnitsUsed(g.batch_id), 200);
    EXPECT_FALSE(g.firstEmit);
    EXPECT_FLOAT_EQ(g.wanted(0.1f), 10.0f);
    // A pause drops them all at the next pass; a resume fills again.
    g.pause();
    xParticleBatchPreRender();
    xPTankPoolRender();
    EXPECT_EQ(xParticleBatchUnitsUsed(g.batch_id), 0);
    g.resume();
    EXPECT_TRUE(g.firstEmit);
}

TEST_F(SnowTest, RainFadesOverItsFallAndFacesTheCamera)
{
    zParticleGeneratorRain& g = MakeRain(xVec3{4.0f, 30.0f, 4.0f}, {0, 0, 20}, 100.0f, 15.0f);
    // Fades over gravity x 0.2 = 3 units at each end of the 30 it falls.
    const f32 fallen[] = {0.0f, 1.5f, 3.0f, 15.0f, 28.5f, 30.0f, 30.5f};
    const int alpha[] = {0, 127, 255, 255, 127, 0};
    ptank_pool__color_mat c{};
    c.rs = ptank_pool::render_state{nullptr, 5, 6, ptank_pool::FLAG_ORDERED};
    c.order_group = 0x484F424F;
    c.order_index = 1;
    c.reset();
    cam->mat.pos = xVec3{3.0f, 0.0f, 0.0f};
    for (int i = 0; i < 7; i++)
    {
        Drop d{xVec3{0.0f, 15.0f - fallen[i], 50.0f}, 15.0f}; // in view over the whole fall
        const int live = zParticleSystemRain::update_particles(reinterpret_cast<unsigned char*>(&d), 1, c, 0.1f, &g);
        if (i == 6)
        {
            EXPECT_EQ(live, 0); // fallen past the height
            break;
        }
        ASSERT_EQ(live, 1);
        ASSERT_TRUE(c.valid());
        EXPECT_EQ(int(c.color->a), alpha[i]) << fallen[i];
        EXPECT_FLOAT_EQ(d.loc.y, 15.0f - fallen[i] - 1.5f); // fell gravity x dt
        const xMat4x3& m = *c.mat;
        EXPECT_FLOAT_EQ(m.up.y, 0.5f); // vertical, the drop's length
        EXPECT_EQ(m.right.y, 0.0f);
        EXPECT_NEAR(std::sqrt(m.right.x * m.right.x + m.right.z * m.right.z), 0.02f, 1e-6);
        // Right is across the line to the camera (3, 0, -50) from the drop.
        EXPECT_NEAR(m.right.x * 3.0f + m.right.z * -50.0f, 0.0f, 1e-4);
    }
    c.flush();
    xPTankPoolRender();
}

TEST_F(SnowTest, RainRefusesBadVolumesAndRaisesGravity)
{
    zParticleGeneratorRain& bad = MakeRain(xVec3{INFINITY, 10.0f, 10.0f}, {0, 0, 20}, 100.0f, 15.0f);
    EXPECT_TRUE(bad.refused);
    bad.update(0.1f);
    EXPECT_EQ(xParticleBatchUnitsUsed(bad.batch_id), 0);
    zParticleGeneratorRain& still = MakeRain(xVec3{2.0f, 2.0f, 2.0f}, {0, 0, 20}, 100.0f, -1.0f);
    EXPECT_FLOAT_EQ(still.block().gravity, zParticleGeneratorRain::MIN_GRAVITY);
    still.update(0.1f);
    EXPECT_LE(xParticleBatchUnitsUsed(still.batch_id), 32 * 320); // held to what the blocks hold
    // A circle volume with a height works too.
    zParticleGeneratorRain& round = MakeRain(xVec3{2.0f, 6.2832f, 5.0f}, {0, 0, 20}, 100.0f, 10.0f, 2);
    EXPECT_FALSE(round.refused);
    round.update(0.1f);
    EXPECT_GT(round.debugInfo.attemptedEmit, 0);
}
} // namespace
