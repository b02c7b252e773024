// Smoke emitters: on and off and the owed fraction, shared batch systems,
// the emission rate over frames, the atlas of no rows or columns, the
// particle pass (growth, death, colour and fade), the wind, and damaged
// assets.

#include "HeapRwMemory.h"
#include "PlatformTest_gfx.h"
#include "PlatformTest_gx.h"
#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "RwCamera.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "RwRaster.h"
#include "VIRenderModes.h"
#include "xEvent.h"
#include "xFXHighDynamicRange.h"
#include "xMemMgr.h"
#include "xPTankPool.h"
#include "xParticleBatch.h"
#include "xString.h"
#include "zBase.h"
#include "zShrapnel.h"
#include "zSmoke.h"
#include "xMat.h"
#include "xModel.h"
#include "xMath3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Fixture for the smoke tests: it starts the Rw engine, opens the pool, batch and smoke scenes,
// and builds one valid asset that each test alters before calling Load. One emitter is handed to
// SetEmitters; the other two serve the test that compares system ids.
class SmokeTest : public ::testing::Test
{
protected:
    zSmokeEmitter::asset_type asset{};
    zSmokeEmitter emitters[3];

    // The order matters. The arena has to exist before xMemInit, the engine has to run before the
    // scenes open, and the smoke scene opens last because its emitters draw on the batch systems.
    // TearDown closes the scenes in the reverse order.
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
        PlatformTest_RwReset();
        PlatformTest_GXReset();
        xFXHighDynamicRangeInit();
        mode = GXNtsc480IntDf;
        config = RwGameCubeDeviceConfig{&mode, 1, 131072};
        const RwMemoryFunctions f = HeapRwMemory::Functions();
        ASSERT_TRUE(RwEngineInit(&f, rwENGINEINITNOFREELISTS, 1048576));
        RwEngineOpenParams p{&config};
        ASSERT_TRUE(RwEngineOpen(&p));
        ASSERT_TRUE(RwEngineStart());
        xPTankPoolSceneEnter();
        xParticleBatchSceneEnter();
        zSmokeSceneEnter();
        asset.head.base.id = 0x5E0C0001;
        asset.head.base.baseType = eBaseTypeSmokeEmitter;
        asset.head.base.baseFlags = k_XBASE_ENABLED;
        asset.head.type = xStrHash("Effect:smoke_emitter");
        asset.head.version = 1;
        asset.region.scale = xVec3{1.0f, 1.0f, 1.0f};
        asset.texture_rows = 1;
        asset.texture_columns = 1;
        // The counts in the tests rest on this rate: at 2 a second a frame of 0.25 s owes half a
        // particle. Tests that need another rate set it before Load.
        asset.rate = 2.0f;
        asset.life_min = 2.0f;
        asset.life_max = 4.0f;
        asset.size_min = 1.0f;
        asset.size_max = 1.0f;
        asset.vel_min = asset.vel_max = 1.0f;
        asset.vel_dir = xVec3{0.0f, -1.5707963f, 0.0f}; // up
        asset.color_birth = xColor_tag{100, 100, 100, 200};
        asset.color_death = xColor_tag{50, 60, 70, 0};
        zSmoke_internal::SetEmitters(emitters, 1);
    }
    void TearDown() override
    {
        // The array lives in the fixture, so the module is made to let go of it before the scene
        // closes and the fixture is destroyed.
        zSmoke_internal::SetEmitters(nullptr, 0);
        zSmokeSceneExit();
        xParticleBatchSceneExit();
        xPTankPoolSceneExit();
        PlatformTest_RwReset(); // the engine this test started ends with it
        xMemExit();
    }
    // Loads the shared asset into e and returns what was printed meanwhile. The default size is
    // that of an asset without links; a test passes a smaller one to imitate a truncated file.
    std::string Load(zSmokeEmitter& e, u32 size = sizeof(zSmokeEmitter::asset_type))
    {
        return CapturePrinted([&] { zSmokeEmitter::load(&e, &asset.head, size); });
    }
    static void Send(zSmokeEmitter& e, u32 event)
    {
        zSmokeEmitter::cb_dispatch(nullptr, &e, event, nullptr, nullptr, 0);
    }

    // config points at mode and the engine is opened with a pointer to config, so both are members
    // that outlive SetUp rather than locals of it.
    _GXRenderModeObj mode{};
    RwGameCubeDeviceConfig config{};
};

TEST_F(SmokeTest, AnEmitterOffEmitsNothingAndOffForgetsTheOwedFraction)
{
    Load(emitters[0]);
    zSmokeEmitter& e = emitters[0];
    ASSERT_GE(e.system_id, 0);
    EXPECT_FALSE(e.flags & zSmokeEmitter::asset_type::FLAG_ON);
    // A whole second at 2 a second would give two particles if the emitter were on.
    zSmokeUpdate(1.0f);
    EXPECT_EQ(xParticleBatchUnitsUsed(e.system_id), 0);
    Send(e, eEventOn);
    zSmokeUpdate(0.25f); // half a particle owed
    EXPECT_FLOAT_EQ(e.emitted, 0.5f);
    Send(e, eEventOff);
    EXPECT_EQ(e.emitted, 0.0f);
    Send(e, eEventOn);
    // Had the 0.5 outlived the Off event, this frame would bring it to 1.0 and emit a particle.
    zSmokeUpdate(0.25f);
    EXPECT_EQ(xParticleBatchUnitsUsed(e.system_id), 0);
}

TEST_F(SmokeTest, TwoAPerSecondAtQuarterSecondFramesComeEveryOtherFrame)
{
    asset.flags = zSmokeEmitter::asset_type::FLAG_ON;
    Load(emitters[0]);
    // The running total is 0.5, 1.0, 1.5, 2.0, 2.5, 3.0 and whole particles alone are emitted. The
    // six frames take 1.5 s, less than the shortest life of 2 s, so no death can disturb the
    // counts.
    const int expected[] = {0, 1, 1, 2, 2, 3};
    for (int frame = 0; frame < 6; frame++)
    {
        zSmokeUpdate(0.25f);
        EXPECT_EQ(xParticleBatchUnitsUsed(emitters[0].system_id), expected[frame]) << frame;
    }
}

TEST_F(SmokeTest, EmittersOfOneTextureAndOrderShareABatchSystem)
{
    Load(emitters[0]);
    asset.head.base.id++;
    asset.rate = 7.0f; // not part of the system
    Load(emitters[1]);
    asset.head.base.id++;
    // The flag changes the drawing order, so this emitter needs a system of its own although its
    // texture is the same.
    asset.flags = zSmokeEmitter::asset_type::FLAG_BEHIND_FIRE;
    Load(emitters[2]);
    EXPECT_EQ(emitters[0].system_id, emitters[1].system_id);
    EXPECT_NE(emitters[0].system_id, emitters[2].system_id);
    // Tweaks change the emitter's own copy, never the asset.
    emitters[1].settings.rate = 99.0f;
    EXPECT_EQ(emitters[1].asset->rate, 7.0f);
}

TEST_F(SmokeTest, AnAtlasOfNoRowsOrColumnsIsOneCell)
{
    asset.flags = zSmokeEmitter::asset_type::FLAG_ON;
    asset.rate = 40.0f;
    // A zero count is taken as one: 0 by 0 gives one frame with dv 1, and 2 by 0 gives two frames
    // with dv 1/2.
    for (u16 rows : {u16(0), u16(2)})
    {
        asset.texture_rows = rows;
        asset.texture_columns = 0;
        Load(emitters[0]);
        EXPECT_EQ(emitters[0].max_frame, rows == 0 ? 1 : 2);
        EXPECT_EQ(emitters[0].du, 1.0f);
        EXPECT_EQ(emitters[0].dv, rows == 0 ? 1.0f : 0.5f);
        unsigned char* mem = nullptr;
        zSmokeUpdate(0.1f); // four particles
        // Asking for one more unit returns the address just behind the four the update wrote, so
        // stepping back four records reaches them.
        ASSERT_EQ(xParticleBatchEmit(emitters[0].system_id, 1, &mem), 1);
        const smoke_particle* p = reinterpret_cast<const smoke_particle*>(mem) - 4;
        for (int i = 0; i < 4; i++)
        {
            EXPECT_EQ(p[i].uv[0].x, 0.0f);
            EXPECT_EQ(p[i].uv[1].x, 1.0f);
            // The row differs with the frame a particle got, so the height of its cell is compared
            // and not its position.
            EXPECT_NEAR(p[i].uv[1].y - p[i].uv[0].y, emitters[0].dv, 1e-6f);
            // Inside the unit box round the origin, moving up.
            EXPECT_LE(std::fabs(p[i].loc.x), 0.5f);
            EXPECT_NEAR(p[i].vel.y, 1.0f, 1e-5f);
            EXPECT_EQ(p[i].size, 1.0f);
            // The age runs from 0 to 1 over a life, so the rate is 1 / life: 4 s gives 0.25 and 2
            // s gives 0.5.
            EXPECT_GE(p[i].age_rate, 0.25f);
            EXPECT_LE(p[i].age_rate, 0.5f);
        }
        // Empties the batches so that the second atlas does not start behind the units of the
        // first.
        xParticleBatchReset();
    }
}

TEST_F(SmokeTest, ThePassGrowsFadesAndKillsParticles)
{
    smoke_particle p[2] = {};
    p[0].size = 2.0f;
    p[0].growth = 10.0f;
    // age_rate stays 0 for this particle, so its age is still 0.5 after the step and the expected
    // values below follow from that.
    p[0].age = 0.5f;
    p[0].color = xColor_tag{100, 100, 100, 200};
    p[0].dr = -50.0f;
    p[0].da = -200.0f;
    p[0].loc = xVec3{0.0f, 0.0f, 10.0f};
    p[1] = p[0];
    // 0.99 + 1.0 x 0.02 is 1.01, past the end of life at 1.
    p[1].age = 0.99f;
    p[1].age_rate = 1.0f; // dies this pass
    ptank_pool__pos_color_size_uv2 cursor{};
    cursor.rs = ptank_pool::render_state{nullptr, 5, 6, ptank_pool::FLAG_ORDERED};
    cursor.order_group = k_XPARBATCH_ORDER_GROUP;
    cursor.order_index = 6;
    cursor.reset();
    const int live = zSmoke_internal::UpdateParticles(reinterpret_cast<unsigned char*>(p), 2, cursor, 0.02f, nullptr);
    ASSERT_EQ(live, 1);
    ASSERT_TRUE(cursor.valid());
    EXPECT_EQ(cursor.size->x, 7.0f); // 2 + 0.5 x 10
    // Growth goes into the drawn size alone. If it were written back to the particle, it would add
    // up from pass to pass.
    EXPECT_EQ(p[0].size, 2.0f);
    EXPECT_EQ(cursor.color->r, 75); // 100 - 50 x 0.5
    // Fade 8.067227/2 - 14.789916/4 + 6.722689/8 above 1: the full (200 - 100).
    EXPECT_EQ(cursor.color->a, 100);
    // The cursor is flushed before the pools are drawn; the draw has no check of its own beyond
    // running through.
    cursor.flush();
    xPTankPoolRender();
}

TEST_F(SmokeTest, TheWindSwingsWithinItsRanges)
{
    for (int i = 0; i < 200; i++)
    {
        zSmokeUpdate(0.1f);
        // The delta is the way the wind moves smoke in one frame, so dividing its length by the
        // 0.1 s step gives a speed, which may not pass 1.
        const xVec3& w = zSmoke_internal::WindDelta();
        const f32 t = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z) / 0.1f;
        ASSERT_LE(t, 1.0f + 1e-4f) << i;
        // 0.261799 is 15 degrees in radians, the steepest the wind may tilt: at full speed that is
        // 0.1 x 0.2588, about 0.026 a frame.
        ASSERT_LE(std::fabs(w.y), 0.1f * std::sin(0.261799f) + 1e-5f) << i;
    }
}

TEST_F(SmokeTest, DamagedAssetsAreReportedAndShortOnesEmitNothing)
{
    asset.head.version = 3;
    const std::string said = Load(emitters[0]);
    EXPECT_NE(emitters[0].asset, nullptr); // loading goes on
#ifdef X_DEBUG
    EXPECT_NE(said.find("Wrong version: 3 (expected 1)"), std::string::npos) << said;
#endif
    asset.head.version = 1;
    asset.flags = zSmokeEmitter::asset_type::FLAG_ON;
    for (u32 size : {0u, 16u, 127u})
    {
        // The same emitter held a usable asset a moment ago, so a refused load has to clear the
        // pointer as well. 127 is one byte short of the bare asset. The On event and the update
        // must then cope with the null.
        Load(emitters[0], size);
        EXPECT_EQ(emitters[0].asset, nullptr) << size;
        Send(emitters[0], eEventOn);
        zSmokeUpdate(1.0f);
    }
    // Two links add 32 bytes each to the 128 of the bare asset, making 192, while Load still
    // passes 128.
    asset.head.base.linkCount = 2;
    const std::string links = Load(emitters[0]);
    EXPECT_EQ(emitters[0].asset, nullptr);
#ifdef X_DEBUG
    EXPECT_NE(links.find("Wrong asset size: 128 (expected 192)"), std::string::npos) << links;
#endif
}
} // namespace

namespace
{
// A burst of one smoke frag (rate 10 a second, lifetime 1 s) on the emitter.
struct SmokeFragBurst
{
    // A header of 12 bytes followed by one frag record of 80. Offsets written as 12 + n below
    // count from the start of the record.
    u8 bytes[12 + 80] = {};
    SmokeFragBurst()
    {
        auto word = [&](u32 at, u32 v) { std::memcpy(bytes + at, &v, 4); };
        auto flt = [&](u32 at, f32 v) { std::memcpy(bytes + at, &v, 4); };
        word(0, 1);
        word(12, eFragSmoke);
        word(16, 1);
        flt(12 + 16, 1.0f);        // lifetime
        word(12 + 24, 0x5E0C0001); // the emitter
        flt(12 + 68, 10.0f);       // rate
        flt(12 + 72, 0.5f);        // radius
    }
};
} // namespace

// The emitter stays off and zSmokeUpdate is not called, so the units counted here come from the
// frag alone.
TEST_F(SmokeTest, ASmokeFragPuffsTenASecondCarryingTheFractionAndEndsWithItsLifetime)
{
    Load(emitters[0]);
    zShrapnel_GameInit();
    SmokeFragBurst burst;
    auto* asset = reinterpret_cast<zShrapnelAsset*>(burst.bytes);
    zShrapnelHost* h = nullptr;
    const std::string printed = CapturePrinted([&] { h = zShrapnel_PrepareAsset(asset, sizeof(burst.bytes)); });
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->validCount, 1);
#ifdef X_DEBUG
    // No scene holds the emitter: reported, and such a frag is never made.
    EXPECT_NE(printed.find("Could not fine smoke emitter"), std::string::npos) << printed;
#endif
    xMat4x3 mat;
    xMat3x3Identity(&mat);
    mat.pos = {0, 1, 0};
    xModelInstance parent{};
    parent.Mat = &mat;
    zShrapnel_SpawnHost(h, &parent, nullptr, nullptr, nullptr);
    EXPECT_EQ(zFrag_NumActive(), 0);

    // Puts in by hand the emitter that the lookup could not find, after which the same host can
    // spawn its frag.
    h->records[0].smoke = &emitters[0];
    zShrapnel_SpawnHost(h, &parent, nullptr, nullptr, nullptr);
    ASSERT_EQ(zFrag_NumActive(), 1);
    // 1.5, 1.5 + 0.5 carried, ... puffs owed at 0.15 s frames.
    const int expected[] = {1, 3, 4, 6, 7, 9};
    for (int frame = 0; frame < 6; frame++)
    {
        // Each frame owes 10 x 0.15 = 1.5 puffs, so the totals 1.5, 3, 4.5, 6, 7.5, 9 are cut to
        // whole ones. Six frames end at 0.9 s, inside the lifetime of 1 s.
        zShrapnel_Update(0.15f);
        EXPECT_EQ(xParticleBatchUnitsUsed(emitters[0].system_id), expected[frame]) << frame;
    }
    zShrapnel_Update(0.15f);
    zShrapnel_Update(0.15f); // past its second
    EXPECT_EQ(zFrag_NumActive(), 0);
    // The host was prepared from the local burst, so it is cleared before that goes out of scope
    // and TearDown closes the memory.
    zShrapnel_ClearHosts();
}
