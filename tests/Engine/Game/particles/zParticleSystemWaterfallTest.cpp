// Waterfall sheets: the launch direction, the colour under an intensity,
// and the particle pass: gravity, the height clamp, death when the quad's
// top passes the kill height, culled particles that still die, and the
// drawn slots.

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
#include "xCamScreen.h"
#include "xFXHighDynamicRange.h"
#include "xGlobals.h"
#include "xMemMgr.h"
#include "xPTankPool.h"
#include "zGameCalls.h"
#include "zParticleSystemWaterfall.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using Particle = zParticleGeneratorWaterfall::particle_instance;

Particle Drop(f32 y, f32 z, f32 height, f32 ymin)
{
    Particle p{};
    p.loc = xVec3{0.0f, y, z};
    p.width = 0.1f;
    p.color = xColor_tag{255, 255, 255, 255};
    p.gravity = -10.0f;
    p.ymin = ymin;
    p.height = height;
    p.height_vel = 1.0f;
    p.height_max = 1.0f;
    return p;
}

class WaterfallTest : public ::testing::Test, protected KitScreenCamera
{
protected:
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
        StartKitCamera(200.0f);
        xPTankPoolSceneEnter();
    }
    void TearDown() override
    {
        xPTankPoolSceneExit();
        StopKitCamera();
        xMemExit();
    }
    static int Pass(std::vector<Particle>& p, ptank_pool__pos_color_size& cursor, f32 dt)
    {
        return zParticleSystemWaterfall::update_particles(reinterpret_cast<unsigned char*>(p.data()), int(p.size()),
                                                          cursor, dt, nullptr);
    }
    static ptank_pool__pos_color_size Cursor()
    {
        ptank_pool__pos_color_size c{};
        c.rs = ptank_pool::render_state{nullptr, 5, 6, ptank_pool::FLAG_ORDERED};
        c.order_group = 0x484F424F;
        c.order_index = 1;
        c.reset();
        return c;
    }
};

TEST(WaterfallDirection, YawPitchAndIntensity)
{
    const xVec3 ahead = zParticleGeneratorWaterfall::direction(0.0f, 0.0f);
    EXPECT_NEAR(ahead.x, 0.0f, 1e-5);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-5);
    EXPECT_NEAR(ahead.z, 1.0f, 1e-5);
    const xVec3 down = zParticleGeneratorWaterfall::direction(0.0f, 1.5707964f);
    EXPECT_NEAR(down.y, -1.0f, 1e-5);
    EXPECT_NEAR(down.z, 0.0f, 1e-5);
    const xVec3 right = zParticleGeneratorWaterfall::direction(1.5707964f, 0.0f);
    EXPECT_NEAR(right.x, 1.0f, 1e-5);
    EXPECT_EQ(zParticleGeneratorWaterfall::scaled_channel(255, 1.0f), 255);
    EXPECT_EQ(zParticleGeneratorWaterfall::scaled_channel(255, 0.5f), 127);
    EXPECT_EQ(zParticleGeneratorWaterfall::scaled_channel(100, 0.0f), 0);
}

TEST_F(WaterfallTest, FallsClampsDiesAtTheKillHeightAndCulledOnesStillDie)
{
    // In view at z 10: one clamped at its height limit, one whose quad's top
    // passes the kill height this step, one behind the camera (culled),
    // which falls and dies on time too.
    std::vector<Particle> p = {Drop(1.0f, 10.0f, 0.95f, -100.0f), Drop(0.3f, 10.0f, 0.2f, 0.4f),
                               Drop(2.0f, -10.0f, 0.2f, 1.5f)};
    ptank_pool__pos_color_size cursor = Cursor();
    int live = Pass(p, cursor, 0.1f);
    cursor.flush();
    // The second died (0.3 - 0.1 + 0.15 < 0.4); the culled one is above
    // its kill height still.
    ASSERT_EQ(live, 2);
    EXPECT_FLOAT_EQ(p[0].height, 1.0f); // 0.95 + 0.1 clamped
    EXPECT_FLOAT_EQ(p[0].vel.y, -1.0f);
    EXPECT_FLOAT_EQ(p[0].loc.y, 0.9f);
    EXPECT_FLOAT_EQ(p[1].loc.z, -10.0f); // the last moved into the hole
    EXPECT_EQ(xPTankPoolGroupUsed(PGT_POS_COLOR_SIZE), 1);
    EXPECT_EQ(cursor.used, 1u); // only the one in view was drawn
    xPTankPoolRender();

    p.resize(2);
    for (int step = 0; step < 10 && live == 2; step++)
    {
        cursor = Cursor();
        live = Pass(p, cursor, 0.1f);
        cursor.flush();
        xPTankPoolRender();
        p.resize(std::size_t(live));
    }
    EXPECT_EQ(live, 1);
    EXPECT_FLOAT_EQ(p[0].loc.z, 10.0f); // the culled one died first
}

TEST_F(WaterfallTest, NoSlotLeftDropsTheRestOfTheBlock)
{
    // 2000 particles in view: the pool's tank blocks for this layout run
    // out and the records from there on are dropped, not kept undrawn.
    std::vector<Particle> p(2000, Drop(0.5f, 10.0f, 0.2f, -100.0f));
    ptank_pool__pos_color_size cursor = Cursor();
    const int live = Pass(p, cursor, 0.01f);
    cursor.flush();
    EXPECT_LT(live, 2000);
    EXPECT_EQ(live % 80, 0);
    EXPECT_EQ(live / 80, xPTankPoolGroupUsed(PGT_POS_COLOR_SIZE));
    xPTankPoolRender();
}
} // namespace
