// Waterfall mist and splash: the mist's envelope (its alpha at three ages,
// the fade-time cut and the recomputed coefficients), death on time, the
// vertical rise of a birth at the centre, the spin's wrap; the splash's
// ballistic drop, linear fade and kill height.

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
#include "zParticleSystemWaterfallSpray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using Mist = zParticleGeneratorWaterfallMist::particle_instance;
using Splash = zParticleGeneratorWaterfallSplash::particle_instance;

class SprayTest : public ::testing::Test, protected KitScreenCamera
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
    template <class P>
    static int Pass(std::vector<P>& p, ptank_pool__pos_color_size_rot& cursor, f32 dt)
    {
        auto* rec = reinterpret_cast<unsigned char*>(p.data());
        if constexpr (sizeof(P) == sizeof(Mist))
        {
            return zParticleSystemWaterfallMist::update_particles(rec, int(p.size()), cursor, dt, nullptr);
        }
        else
        {
            return zParticleSystemWaterfallSplash::update_particles(rec, int(p.size()), cursor, dt, nullptr);
        }
    }
    static ptank_pool__pos_color_size_rot Cursor()
    {
        ptank_pool__pos_color_size_rot c{};
        c.rs = ptank_pool::render_state{nullptr, 5, 6, ptank_pool::FLAG_ORDERED};
        c.order_group = 0x484F424F;
        c.order_index = 2;
        c.reset();
        return c;
    }
    // One record through one pass: whether it lived, and its slot.
    template <class P>
    bool One(P& r, f32 dt, xVec3* pos = nullptr, u8* alpha = nullptr, f32* rot = nullptr)
    {
        std::vector<P> p = {r};
        ptank_pool__pos_color_size_rot cursor = Cursor();
        const int live = Pass(p, cursor, dt);
        if (live == 1 && cursor.valid())
        {
            if (pos != nullptr)
            {
                *pos = *cursor.pos;
            }
            if (alpha != nullptr)
            {
                *alpha = cursor.color->a;
            }
            if (rot != nullptr)
            {
                *rot = *cursor.rot;
            }
        }
        cursor.flush();
        xPTankPoolRender();
        r = p[0];
        return live == 1;
    }
};

Mist MistAt(f32 age, f32 z = 10.0f)
{
    Mist m{};
    m.age = age;
    m.age_rate = 1.0f;
    m.z = z;
    m.w = 0.5f;
    m.color = xColor_tag{200, 210, 220, 255};
    return m;
}

TEST_F(SprayTest, MistEnvelopeDeathAndSpin)
{
    zParticleSystemWaterfallMist::reset_fade();
    // Alpha at t 0.05, 0.3 and 0.9 under the default envelope.
    const struct
    {
        f32 age_before, dt;
        int alpha;
    } cases[] = {{0.0f, 0.05f, 161}, {0.25f, 0.05f, 255}, {0.85f, 0.05f, 61}};
    for (const auto& c : cases)
    {
        Mist m = MistAt(c.age_before);
        u8 a = 0;
        ASSERT_TRUE(One(m, c.dt, nullptr, &a));
        EXPECT_EQ(int(a), c.alpha) << c.age_before + c.dt;
        EXPECT_EQ(m.color.a, 255); // the record keeps its own colour
    }
    // Dies in the frame its age reaches the lifetime.
    Mist end = MistAt(0.5f);
    EXPECT_FALSE(One(end, 0.5f));
    // Drawn half its size above its position; a spin past pi wraps once.
    Mist spin = MistAt(0.0f);
    spin.rot = 3.0f;
    spin.rot_vel = 1.0f;
    spin.dy = 1.0f;
    xVec3 pos{};
    f32 rot = 0.0f;
    ASSERT_TRUE(One(spin, 0.2f, &pos, nullptr, &rot));
    EXPECT_NEAR(rot, 3.2f - 6.2831855f, 1e-5);
    EXPECT_NEAR(spin.rot, rot, 1e-6);
    EXPECT_NEAR(pos.y, 0.2f + 0.25f, 1e-5); // dy x age + half of size 0.5
}

TEST(MistFade, FadeTimesAreCutAndTheCoefficientsRecomputed)
{
    zParticleSystemWaterfallMist::change_fade(0.1f, 0.4f, true);
    // The recomputed defaults: the envelope as shipped.
    EXPECT_NEAR(zParticleSystemWaterfallMist::envelope(0.3f), 13.88889f * 0.3f - 26.388889f * 0.09f + 12.5f * 0.027f,
                1e-4);
    zParticleSystemWaterfallMist::change_fade(0.7f, 0.4f, true);
    EXPECT_NEAR(zParticleSystemWaterfallMist::fade_in_time(), 0.6f, 1e-6);
    EXPECT_NEAR(zParticleSystemWaterfallMist::envelope(1.0f), 0.0f, 1e-4);
    zParticleSystemWaterfallMist::change_fade(0.3f, 0.9f, false);
    EXPECT_NEAR(zParticleSystemWaterfallMist::fade_out_time(), 0.7f, 1e-6);
    zParticleSystemWaterfallMist::reset_fade();
}

TEST(MistBirth, FromTheCentreItRisesAndElsewhereItDriftsOut)
{
    alignas(8) unsigned char mem[zParticleAsset::HEAD_SIZE + sizeof(zParticleMistAsset)] = {};
    zParticleAsset* a = reinterpret_cast<zParticleAsset*>(mem);
    zParticleMistAsset& b = *reinterpret_cast<zParticleMistAsset*>(a->system_block());
    b.life_min = b.life_max = 2.0f;
    b.size_birth = 1.0f;
    b.size_death = 3.0f;
    b.vel_min = b.vel_max = 2.0f;
    b.vel_pitch_max = 0.5f;
    b.intensity_min = b.intensity_max = 1.0f;
    b.color = xColor_tag{255, 128, 0, 200};
    zParticleGeneratorWaterfallMist g{};
    g.asset = a;
    const xVec3 centre{1.0f, 0.0f, 1.0f};
    Mist m{};
    m.x = 1.005f;
    m.z = 1.0f;
    g.birth(m, centre);
    EXPECT_EQ(m.dx, 0.0f);
    EXPECT_EQ(m.dz, 0.0f);
    EXPECT_GT(m.dy, 0.0f);
    EXPECT_FLOAT_EQ(m.age_rate, 0.5f);
    EXPECT_FLOAT_EQ(m.w, 1.0f); // no size variation
    EXPECT_FLOAT_EQ(m.dw, 2.0f);
    EXPECT_EQ(m.color.r, 255);
    EXPECT_EQ(m.color.a, 200);
    EXPECT_GE(m.rot, -3.1416f);
    EXPECT_LT(m.rot, 3.1416f);
    m.x = 3.0f;
    g.birth(m, centre);
    EXPECT_GT(m.dx, 0.0f);
    EXPECT_NEAR(m.dz, 0.0f, 1e-6);
    EXPECT_NEAR(m.dx * m.dx + m.dy * m.dy, 4.0f, 1e-4);
}

TEST_F(SprayTest, SplashFallsFadesAndDiesAtTheKillHeight)
{
    Splash s{};
    s.age_rate = 0.5f; // a two-second life
    s.y = 2.0f;
    s.z = 10.0f;
    s.dx = 1.0f; // launched at pitch 0
    s.ay = -5.0f;
    s.ymin = -100.0f;
    s.w = 0.2f;
    s.color = xColor_tag{255, 255, 255, 255};
    s.rot = 1.25f;
    xVec3 pos{};
    u8 alpha = 0;
    f32 rot = 0.0f;
    ASSERT_TRUE(One(s, 1.0f, &pos, &alpha, &rot));
    EXPECT_FLOAT_EQ(pos.y, -3.0f); // 5 units lower after a second at gravity 10
    EXPECT_FLOAT_EQ(pos.x, 1.0f);
    EXPECT_EQ(int(alpha), 128);  // half its life: 127.5 + 0.5
    EXPECT_FLOAT_EQ(rot, 1.25f); // the birth rotation
    // Its top passes the kill height before its life runs out.
    Splash low = s;
    low.age = 0.0f;
    low.ymin = 1.0f;
    EXPECT_TRUE(One(low, 0.2f));  // 2 - 0.2 + 0.1 above 1
    EXPECT_FALSE(One(low, 0.3f)); // 2 - 1.25 + 0.1 below
    // Behind the camera: undrawn, and still dies on time.
    Splash behind = s;
    behind.age = 0.0f;
    behind.z = -10.0f;
    EXPECT_TRUE(One(behind, 1.0f));
    EXPECT_FALSE(One(behind, 1.0f));
}
} // namespace
