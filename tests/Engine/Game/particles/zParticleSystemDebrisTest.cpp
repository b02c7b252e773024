// Earth dust, burrow kick-up and puffer in a scene built from a package:
// sprites born with their start velocities (burrow kick-up under gravity,
// the others constant), alpha over life with clamping, the spin reaching
// pi, pausing out of range with particles in flight, the puffer's periods
// with one place a puff and "emitted" firing its links, and the shrapnel
// pieces thrown at a rate (capped), at each puff, or not at all.

#include "FixtureModels.h"
#include "HeapRwMemory.h"
#include "PlatformTest_gfx.h"
#include "PlatformTest_gx.h"
#include "RwEngine.h"
#include "VIRenderModes.h"
#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "SpriteBatchCapture.h"
#include "iMemMgr.h"
#include "xCam.h"
#include "xEvent.h"
#include "xGlobals.h"
#include "xMath.h"
#include "xModel.h"
#include "xPTankPool.h"
#include "xParticleBatch.h"
#include "zGameCalls.h"
#include "zParticle.h"
#include "zParticleSystemDebris.h"
#include "zShrapnel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace logicpkg;

namespace
{
using Rec = zParticleGeneratorDebris::particle_instance;

constexpr u32 kShrap = 0x5B000001;
constexpr u32 kMissing = 0x5B0000FF;

struct GenDesc
{
    u32 id;
    u8 system_type;
    std::vector<f32> block; // the system block's words (the shrapnel words by place)
    u32 shrapID;
    f32 emitDistance;
    std::vector<std::pair<u32, u32>> links; // (event, target switched off)
    int shrapAt;                            // word index of the shrapnel id
    f32 rate = 20.0f;
    u8 flags = 1; // starts on
    xVec3 at{0.0f, 5.0f, 0.0f};

    GenDesc(u32 id, u8 type, std::vector<f32> block, u32 shrapID = 0, f32 emitDistance = 100.0f,
            std::vector<std::pair<u32, u32>> links = {})
        : id(id), system_type(type), block(std::move(block)), shrapID(shrapID), emitDistance(emitDistance),
          links(std::move(links)), shrapAt(type == 9 ? 11 : 7)
    {
    }
};

std::vector<u8> GeneratorAsset(const GenDesc& g)
{
    std::vector<u8> out;
    DynHead(out, g.id, "Effect:particle_generator", 1, u8(g.links.size()));
    U8(out, g.flags);
    U8(out, 0);
    U8(out, 0);
    U8(out, 0);
    F32(out, g.rate);
    U32(out, 0);
    F32(out, g.emitDistance);
    U8(out, 0); // fixed
    U8(out, 0); // no motion
    U8(out, 0); // a point
    U8(out, g.system_type);
    for (f32 v : {g.at.x, g.at.y, g.at.z, 0.0f, 0.0f, 0.0f})
    {
        F32(out, v);
    }
    out.resize(108, 0);
    for (std::size_t i = 0; i < g.block.size(); i++)
    {
        if (int(i) == g.shrapAt || (g.system_type == 9 && int(i) == g.shrapAt + 1))
        {
            U32(out, int(i) == g.shrapAt ? g.shrapID : u32(s32(g.block[i])));
        }
        else
        {
            F32(out, g.block[i]);
        }
    }
    out.resize(108 + 76, 0);
    for (const auto& l : g.links)
    {
        LinkBE(out, l.first, eEventOff, l.second);
    }
    return out;
}

// Earth dust: gravity, drift, size, rotSpeed, lifetime, birthAlpha,
// deathAlpha, (id), shrapEmitRate, initDownVel, randVel.
std::vector<f32> Dust(f32 birth = 255.0f, f32 death = 0.0f, f32 shrapRate = 5.0f)
{
    return {2.0f, 0.5f, 0.1f, 1.0f, 2.0f, birth, death, 0.0f, shrapRate, 1.0f, 0.5f};
}
// Burrow: gravity, size, rotSpeed, lifetime, maxAlpha, initUpVel,
// randOutVel, (id), shrapEmitRate, shrap initUpVel, initOutVel.
std::vector<f32> Burrow()
{
    return {4.0f, 0.1f, 1.0f, 2.0f, 255.0f, 3.0f, 1.0f, 0.0f, 10.0f, 2.0f, 1.0f};
}
// Puffer: on and off times, gravity, drift, size, rotSpeed, lifetime,
// birth and death alpha, (id), numShrap, initDownVel, randVel.
std::vector<f32> Puffer(f32 numShrap)
{
    return {1.0f, 1.0f, 2.0f, 2.0f, 1.0f, 0.2f, 0.1f, 1.0f, 3.0f, 255.0f, 0.0f, 0.0f, numShrap, 1.0f, 0.5f};
}

struct DebrisTest : LogicScenePackageTest
{
    void Load(const std::vector<GenDesc>& gens)
    {
        std::vector<Asset> assets{{zParticleGeneratorDebris::SHRAPNEL_PARENT_MODEL, "MODL", FixtureModelAsset(1), ""},
                                  {kShrap, "SHRP", std::vector<u8>(12, 0), ""}};
        for (const GenDesc& g : gens)
        {
            assets.push_back({g.id, "DYNA", GeneratorAsset(g), ""});
        }
        MakeScene("PD90", assets, {xFourCC("DYNA"), xFourCC("MODL"), xFourCC("SHRP")});
        typeTable[1].readXForm = FixtureModelRead;
        xMath3Init();
        // The kit, for the particle tanks the batch pass draws into.
        PlatformTest_RwReset();
        PlatformTest_GXReset();
        mode = GXNtsc480IntDf;
        config = RwGameCubeDeviceConfig{&mode, 1, 131072};
        const RwMemoryFunctions f = HeapRwMemory::Functions();
        ASSERT_TRUE(RwEngineInit(&f, rwENGINEINITNOFREELISTS, 1048576));
        RwEngineOpenParams p{&config};
        ASSERT_TRUE(RwEngineOpen(&p));
        ASSERT_TRUE(RwEngineStart());
        rw = true;
        log = CapturePrinted([] { zSceneInit(xFourCC("PD90"), 0); });
        ASSERT_NE(globals.sceneCur, nullptr);
        std::memset(camMem, 0, sizeof(camMem));
        cam = reinterpret_cast<xCamGroup*>(camMem);
        cam->mat.pos = xVec3{0.0f, 5.0f, -5.0f};
        saved = zGlobalsGet().cam;
        zGlobalsGet().cam = cam;
    }
    void TearDown() override
    {
        zGlobalsGet().cam = saved;
        sTimeElapsed = 0.0f;
        zShrapnel_Reset();
        ExitScene();
        FixtureModelsRelease();
        if (rw)
        {
            PlatformTest_RwReset();
        }
        LogicScenePackageTest::TearDown();
    }
    // Frames of the scene's particle update and the batch pass.
    static void Run(int frames, f32 dt = 0.1f)
    {
        for (int i = 0; i < frames; i++)
        {
            zParticleUpdate(dt);
            sTimeElapsed = dt;
            xParticleBatchPreRender();
            xPTankPoolRender();
            sTimeElapsed = 0.0f;
        }
    }
    template <class G>
    static G& Get(u32 id)
    {
        return *static_cast<G*>(zSceneFindObject(id));
    }
    template <class S, class G>
    static std::vector<Rec> Records(G& g)
    {
        return SpriteBatchCapture<Rec>::Read(g.batch_id, S::update_particles, &g);
    }

    std::string log;
    alignas(16) unsigned char camMem[sizeof(xCamGroup)];
    xCamGroup* cam = nullptr;
    xCamGroup* saved = nullptr;
    bool rw = false;
    _GXRenderModeObj mode{};
    RwGameCubeDeviceConfig config{};
};

TEST_F(DebrisTest, StartVelocitiesAndGravityInFlight)
{
    Load({{0x10, 6, Dust()}, {0x20, 8, Burrow()}, {0x30, 9, Puffer(0)}});
    Run(1);
    auto& dust = Get<zParticleGeneratorEarthDust>(0x10);
    auto& burrow = Get<zParticleGeneratorBurrowKickup>(0x20);
    auto& puff = Get<zParticleGeneratorPuffer>(0x30);
    const std::vector<Rec> d0 = Records<zParticleSystemEarthDust>(dust);
    const std::vector<Rec> b0 = Records<zParticleSystemBurrowKickup>(burrow);
    const std::vector<Rec> p0 = Records<zParticleSystemPuffer>(puff);
    ASSERT_EQ(d0.size(), 2u); // 20 a second for 0.1 s
    ASSERT_EQ(b0.size(), 2u);
    ASSERT_EQ(p0.size(), 2u);
    for (const Rec& r : d0)
    {
        EXPECT_FLOAT_EQ(r.vel.y, -2.0f);
        EXPECT_LE(std::fabs(r.vel.x), 0.5f);
        EXPECT_LE(std::fabs(r.vel.z), 0.5f);
        EXPECT_GE(std::fabs(r.rotSpeed), 0.5f);
        EXPECT_LT(std::fabs(r.rotSpeed), 1.0f);
        EXPECT_LT(r.flags, 16u);
    }
    for (const Rec& r : p0)
    {
        EXPECT_FLOAT_EQ(r.vel.y, -1.0f);
        EXPECT_NEAR(r.loc.x, puff.curLoc.x, 0.2f * 0.1f); // drift for one pass
        EXPECT_FLOAT_EQ(r.loc.y, puff.curLoc.y - 0.1f);   // one pass since birth
    }
    Run(1);
    const std::vector<Rec> d1 = Records<zParticleSystemEarthDust>(dust);
    const std::vector<Rec> b1 = Records<zParticleSystemBurrowKickup>(burrow);
    ASSERT_GE(d1.size(), 2u);
    ASSERT_GE(b1.size(), 2u);
    // Records keep their places while none dies: the first two are the
    // first frame's.
    EXPECT_FLOAT_EQ(d1[0].vel.y, d0[0].vel.y);
    EXPECT_NEAR(b1[0].vel.y, b0[0].vel.y - 4.0f * 0.1f, 1e-5f);
    EXPECT_NEAR(b1[1].loc.y - b0[1].loc.y, b1[1].vel.y * 0.1f, 1e-5f);
}

TEST_F(DebrisTest, AlphaOverLifeIsClampedAndTheSpinWrapsAtPi)
{
    Load({{0x10, 6, Dust(255.0f, 0.0f)}, {0x11, 6, Dust(-40.0f, 400.0f)}, {0x20, 8, Burrow()}});
    struct Case
    {
        u32 id;
        f32 age;
        u8 alpha;
    } cases[] = {{0x10, 1.0f, 127}, {0x10, 2.0f, 255}, {0x11, 0.2f, 255}, {0x11, 1.999f, 0}, {0x20, 1.0f, 127}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "generator " << c.id << " age " << c.age);
        ptank_pool__pos_color_size_rot_uv2 cur{};
        cur.rs = ptank_pool::render_state{nullptr, 5, 6, ptank_pool::FLAG_ORDERED};
        cur.order_group = 0x484F424F;
        cur.order_index = 1;
        cur.reset();
        Rec r{};
        r.loc = xVec3{0.0f, 5.0f, 0.0f};
        r.age = c.age;
        int live = 0;
        if (c.id == 0x20)
        {
            live = zParticleSystemBurrowKickup::update_particles(reinterpret_cast<unsigned char*>(&r), 1, cur, 0.0f,
                                                                 &Get<zParticleGeneratorBurrowKickup>(c.id));
        }
        else
        {
            live = zParticleSystemEarthDust::update_particles(reinterpret_cast<unsigned char*>(&r), 1, cur, 0.0f,
                                                              &Get<zParticleGeneratorEarthDust>(c.id));
        }
        ASSERT_EQ(live, 1);
        ASSERT_TRUE(cur.valid());
        EXPECT_EQ(cur.color->a, c.alpha);
        cur.flush();
        xPTankPoolRender();
    }
    // 3.0 + 1.4159267 x 0.1 is past pi: it comes back as about -pi + 0.0.
    Rec r{};
    r.loc = xVec3{0.0f, 5.0f, 0.0f};
    r.age = 1.0f;
    r.rotation = 3.0f;
    r.rotSpeed = 1.4159267f;
    ptank_pool__pos_color_size_rot_uv2 cur{};
    cur.rs = ptank_pool::render_state{nullptr, 5, 6, ptank_pool::FLAG_ORDERED};
    cur.order_group = 0x484F424F;
    cur.order_index = 1;
    cur.reset();
    zParticleSystemEarthDust::update_particles(reinterpret_cast<unsigned char*>(&r), 1, cur, 0.1f,
                                               &Get<zParticleGeneratorEarthDust>(0x10));
    cur.flush();
    xPTankPoolRender();
    EXPECT_NEAR(r.rotation, -3.1415927f, 1e-5f);
    EXPECT_GE(r.rotation, -3.1415927f);
}

TEST_F(DebrisTest, OutOfRangePausesAndParticlesInFlightKeepUpdating)
{
    Load({{0x10, 6, Dust(), 0, 10.0f}});
    auto& dust = Get<zParticleGeneratorEarthDust>(0x10);
    Run(2);
    const int born = xParticleBatchUnitsUsed(dust.batch_id);
    ASSERT_EQ(born, 4);
    const f32 y = Records<zParticleSystemEarthDust>(dust)[0].loc.y;
    cam->mat.pos = xVec3{0.0f, 5.0f, -50.0f};
    Run(3);
    EXPECT_EQ(dust.flags & zParticleGenerator::FLAG_RUNNING, 0);
    EXPECT_EQ(dust.flags & zParticleGenerator::FLAG_ON, zParticleGenerator::FLAG_ON);
    EXPECT_EQ(xParticleBatchUnitsUsed(dust.batch_id), born); // no new ones
    EXPECT_NEAR(Records<zParticleSystemEarthDust>(dust)[0].loc.y, y - 2.0f * 0.3f, 1e-4f);
    cam->mat.pos = xVec3{0.0f, 5.0f, -5.0f};
    Run(1);
    EXPECT_EQ(dust.flags & zParticleGenerator::FLAG_RUNNING, zParticleGenerator::FLAG_RUNNING);
    EXPECT_EQ(xParticleBatchUnitsUsed(dust.batch_id), born + 2);
}

TEST_F(DebrisTest, ThePufferIsOnForASecondOffForTwoAndFiresEmittedAtEachPuff)
{
    // Each puff switches a started earth dust off through its link; the
    // second puffer throws no shrapnel and has no parent model.
    Load({{0x30, 9, Puffer(3), kShrap, 100.0f, {{eEventEmitted, 0x40}}},
          {0x31, 9, Puffer(0), 0, 100.0f, {{eEventEmitted, 0x41}}},
          {0x40, 6, Dust()},
          {0x41, 6, Dust()}});
    auto& puff = Get<zParticleGeneratorPuffer>(0x30);
    auto& bare = Get<zParticleGeneratorPuffer>(0x31);
    auto& a = Get<zParticleGeneratorEarthDust>(0x40);
    auto& b = Get<zParticleGeneratorEarthDust>(0x41);
    EXPECT_NE(puff.tempModel, nullptr);
    EXPECT_EQ(bare.tempModel, nullptr);
    EXPECT_EQ(bare.shrapAsset, nullptr);
    Run(1, 0.25f);
    EXPECT_EQ(puff.puffs, 1);
    EXPECT_TRUE(puff.isParticlesOn);
    EXPECT_EQ(puff.shrapThrown, 3);
    EXPECT_FLOAT_EQ(puff.lastShrapVel.y, -1.0f);
    EXPECT_EQ(puff.lastShrapPos.y, puff.curLoc.y);
    EXPECT_EQ(bare.puffs, 1);
    EXPECT_EQ(bare.shrapThrown, 0);
    EXPECT_EQ(a.flags & zParticleGenerator::FLAG_ON, 0); // "emitted" fired the links
    EXPECT_EQ(b.flags & zParticleGenerator::FLAG_ON, 0);
    a.activate(nullptr);
    // Seconds 0 to 1 on (4 frames of a quarter), 1 to 3 off, then on again.
    const int before = xParticleBatchUnitsUsed(puff.batch_id);
    Run(3, 0.25f);
    EXPECT_TRUE(puff.isParticlesOn);
    EXPECT_GT(xParticleBatchUnitsUsed(puff.batch_id), before);
    Run(1, 0.25f);
    EXPECT_FALSE(puff.isParticlesOn);
    const int atOff = xParticleBatchUnitsUsed(puff.batch_id);
    Run(7, 0.25f);
    EXPECT_FALSE(puff.isParticlesOn);
    EXPECT_LE(xParticleBatchUnitsUsed(puff.batch_id), atOff);
    EXPECT_EQ(puff.puffs, 1);
    EXPECT_EQ(a.flags & zParticleGenerator::FLAG_ON, zParticleGenerator::FLAG_ON);
    Run(1, 0.25f);
    EXPECT_TRUE(puff.isParticlesOn);
    EXPECT_EQ(puff.puffs, 2);
    EXPECT_EQ(puff.shrapThrown, 6);
    EXPECT_EQ(a.flags & zParticleGenerator::FLAG_ON, 0);
}

TEST_F(DebrisTest, ShrapnelAtARateIsCappedAndAMissingAssetThrowsNothing)
{
    Load({{0x10, 6, Dust(255.0f, 0.0f, 25.0f), kShrap},
          {0x11, 6, Dust(255.0f, 0.0f, 1e6f), kShrap},
          {0x12, 6, Dust(255.0f, 0.0f, 25.0f), kMissing},
          {0x20, 8, Burrow(), kShrap}});
    auto& dust = Get<zParticleGeneratorEarthDust>(0x10);
    auto& flood = Get<zParticleGeneratorEarthDust>(0x11);
    auto& missing = Get<zParticleGeneratorEarthDust>(0x12);
    auto& burrow = Get<zParticleGeneratorBurrowKickup>(0x20);
#ifdef X_DEBUG
    EXPECT_NE(log.find("Could not find shrapnel object for EarthDust effect 0x5B0000FF"), std::string::npos) << log;
#endif
    EXPECT_EQ(missing.shrapAsset, nullptr);
    Run(4);
    EXPECT_EQ(dust.shrapThrown, 10); // 25 a second for 0.4 s
    EXPECT_EQ(missing.shrapThrown, 0);
    EXPECT_EQ(flood.shrapThrown, 4 * zParticleGeneratorDebris::MAX_SHRAP_PER_FRAME);
    EXPECT_LT(flood.shrapEmitted, 1.0f); // the excess is not carried
    EXPECT_LE(std::fabs(dust.lastShrapVel.x), 0.5f);
    EXPECT_FLOAT_EQ(dust.lastShrapVel.y, -1.0f);
    // Burrow pieces from a point: straight up (world up as the outward
    // direction) plus the frame's at row times the upward speed.
    EXPECT_GE(burrow.shrapThrown, 1);
    EXPECT_NEAR(burrow.lastShrapVel.y, 1.0f, 1e-5f);
    EXPECT_NEAR(burrow.lastShrapVel.z, 2.0f, 1e-5f);
    EXPECT_FALSE(iMemHasTempAllocated());

    // With no temporary memory to be had, a frame throws nothing.
    std::vector<void*> held;
    for (int i = 0; i < MAX_TEMP; i++)
    {
        held.push_back(iMemPushTemp(16));
        ASSERT_NE(held.back(), nullptr);
    }
    const s32 thrown = dust.shrapThrown;
    CapturePrinted([] { Run(1); });
    EXPECT_EQ(dust.shrapThrown, thrown);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
    {
        iMemPopTemp(*it);
    }
    Run(1);
    EXPECT_GT(dust.shrapThrown, thrown);
}
} // namespace
