// The particle generator framework in a scene built from a package: the
// generator table, which assets make generators, their order, the events,
// and the per-generator driver with its lifetime and culling.

#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xDebugTweak.h"
#include "xEvent.h"
#include "xParticleBatch.h"
#include "zParticle.h"
#include "zParticleGenerator.h"
#include "zParticleSystemRain.h"
#include "zParticleSystemSnow.h"
#include "zParticleSystemWaterfall.h"
#include "zParticleSystemWaterfallSpray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace logicpkg;

namespace
{
struct Gen
{
    u32 id;
    u8 system_type = 1;
    u8 flags = 1; // starts on
    u16 version = 1;
    u8 links = 0;
    int trim = 0; // bytes taken off the end
    f32 gravity = 9.8f;
    u8 attach_type = 0;
};

std::vector<u8> GeneratorAsset(const Gen& g)
{
    std::vector<u8> out;
    DynHead(out, g.id, "Effect:particle_generator", g.version, g.links);
    U8(out, g.flags);
    U8(out, 0);
    U8(out, 0);
    U8(out, 0);
    F32(out, 60.0f);  // rate
    U32(out, 0);      // texture
    F32(out, 100.0f); // emitDistance
    U8(out, g.attach_type);
    U8(out, 0); // motion
    U8(out, 0); // volume: a point
    U8(out, g.system_type);
    for (f32 v : {0.0f, 5.0f, 0.0f, 0.0f, 0.0f, 0.0f}) // location, axis
    {
        F32(out, v);
    }
    out.resize(108, 0); // attach, motion and volume unions
    // The waterfall block.
    U32(out, 0);
    for (f32 v : {0.1f, 0.2f, 1.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f})
    {
        F32(out, v);
    }
    U32(out, 0xFFFFFFFF); // colour
    F32(out, g.gravity);
    F32(out, 3.0f); // kill_yoffset
    EXPECT_EQ(out.size(), 184u);
    for (int i = 0; i < g.links; i++)
    {
        LinkBE(out, 1, eEventOff, g.id);
    }
    out.resize(out.size() - std::size_t(g.trim));
    return out;
}

struct ParticleGeneratorTest : LogicScenePackageTest
{
    void Load(const std::vector<Gen>& gens)
    {
        std::vector<Asset> assets;
        for (const Gen& g : gens)
        {
            assets.push_back({g.id, "DYNA", GeneratorAsset(g), ""});
        }
        MakeScene("PG90", assets, {xFourCC("DYNA")});
        log = CapturePrinted([] { zSceneInit(xFourCC("PG90"), 0); });
        ASSERT_NE(globals.sceneCur, nullptr);
    }
    void TearDown() override
    {
        ExitScene();
        LogicScenePackageTest::TearDown();
    }
    static std::vector<u32> Ids()
    {
        std::vector<u32> ids;
        for (int i = 0; i < zParticleGeneratorsUsed(); i++)
        {
            ids.push_back(zParticleGeneratorAt(i)->id);
        }
        return ids;
    }
    std::string log;
};

TEST_F(ParticleGeneratorTest, SceneWithoutGeneratorsHasTheSystemsAndAnEmptyTable)
{
    Load({});
    zParticleSystem* const* systems = zParticleSystems();
    ASSERT_NE(systems, nullptr);
    const char* names[] = {"Dummy", "Waterfall", "WaterfallMist", "WaterfallSplash", "Snow",
                           "Rain",  "EarthDust", "Pop",           "BurrowKickup",    "Puffer"};
    const int sizes[] = {0, 76, 52, 56, 28, 12, 44, 28, 44, 60};
    for (int i = 0; i < 10; i++)
    {
        EXPECT_STREQ(systems[i]->name, names[i]);
        EXPECT_EQ(systems[i]->type, i);
        EXPECT_EQ(systems[i]->get_asset_size(), sizes[i]);
        EXPECT_EQ(systems[i]->generators_size, 0);
    }
    EXPECT_EQ(zParticleMaxSystemAssetSize(), 76);
    EXPECT_EQ(zParticleGeneratorsMax(), 128);
    EXPECT_EQ(zParticleGeneratorsUsed(), 0);
}

TEST_F(ParticleGeneratorTest, OnlySoundAssetsOfBuiltSystemsMakeGeneratorsInPackageOrder)
{
    Load({{0x30, 1},
          {0x10, 0},             // the dummy: counted, no generator
          {0x20, 1, 1, 1, 2},    // two links at 248 bytes: sound
          {0x21, 1, 1, 1, 2, 1}, // 247 bytes: refused
          {0x22, 1, 1, 2},       // another version
          {0x23, 10},            // no such system
          {0x24, 6},             // earth dust
          {0x05, 1}});
    // The 247-byte one does not fit its layout: the reader refuses it.
    EXPECT_EQ(zParticleGeneratorsMax(), 7 + 128);
    // By system, then in package order (never by address).
    EXPECT_EQ(Ids(), (std::vector<u32>{0x30, 0x20, 0x05, 0x24}));
    zParticleSystem* const* systems = zParticleSystems();
    EXPECT_EQ(systems[1]->generators_size, 3);
    EXPECT_EQ(systems[6]->generators_size, 1);
    EXPECT_EQ(zParticleGeneratorAt(1)->linkCount, 2);
    ASSERT_NE(zParticleGeneratorAt(1)->link, nullptr);
    EXPECT_EQ(zParticleGeneratorAt(1)->link[0].dstEvent, eEventOff);
    // Generators answer to their ids.
    EXPECT_EQ(zSceneFindObject(0x20), zParticleGeneratorAt(1));
    EXPECT_EQ(zSceneFindObject(0x20)->baseType, eBaseTypeParticleGenerator);
    EXPECT_NE(log.find("system type 10 names no system"), std::string::npos) << log;
    EXPECT_NE(log.find("version 2, not 1"), std::string::npos) << log;
}

TEST_F(ParticleGeneratorTest, OnEventLifetimeRunsOutAndZeroMeansNoLimit)
{
    Load({{0x40, 1, 0}, {0x41, 1, 0}});
    zParticleGenerator* a = zParticleGeneratorAt(0);
    zParticleGenerator* b = zParticleGeneratorAt(1);
    EXPECT_EQ(a->flags & zParticleGenerator::FLAG_ON, 0); // the asset does not start on
    const f32 two_and_a_half[4] = {2.5f, 0, 0, 0};
    const f32 zero[4] = {0, 0, 0, 0};
    zEntEvent(a, eEventOn, two_and_a_half);
    zEntEvent(b, eEventOn, zero);
    EXPECT_EQ(a->flags, zParticleGenerator::FLAG_ON | zParticleGenerator::FLAG_RUNNING);
    // 0.5 s steps: on through 2.0 s, off at the step reaching 2.5 s.
    for (int step = 1; step <= 4; step++)
    {
        zParticleUpdate(0.5f);
        EXPECT_NE(a->flags & zParticleGenerator::FLAG_ON, 0) << step;
    }
    zParticleUpdate(0.5f);
    EXPECT_EQ(a->flags, 0);
    for (int step = 0; step < 20; step++)
    {
        zParticleUpdate(0.5f);
    }
    EXPECT_EQ(b->flags, zParticleGenerator::FLAG_ON | zParticleGenerator::FLAG_RUNNING);
    zEntEvent(b, eEventOff);
    EXPECT_EQ(b->flags, 0);
    // Reset: on or off by the asset, running left as it was.
    zEntEvent(b, eEventOn, zero);
    zEntEvent(b, eEventReset);
    EXPECT_EQ(b->flags, zParticleGenerator::FLAG_RUNNING);
}

TEST_F(ParticleGeneratorTest, WaterfallGravityOfZeroIsRaisedToTheMinimum)
{
    Load({{0x50, 1, 1, 1, 0, 0, 0.0f}, {0x51, 1, 1, 1, 0, 0, -2.0f}, {0x52, 1}});
    for (int i = 0; i < 2; i++)
    {
        auto* g = static_cast<zParticleGeneratorWaterfall*>(zParticleGeneratorAt(i));
        EXPECT_FLOAT_EQ(g->block().gravity, zParticleSystemWaterfall::MIN_GRAVITY) << i;
    }
    EXPECT_FLOAT_EQ(static_cast<zParticleGeneratorWaterfall*>(zParticleGeneratorAt(2))->block().gravity, 9.8f);
    EXPECT_NE(log.find("gravity 0.000000 raised to 0.010000"), std::string::npos) << log;
    // Generators described alike share one batch system.
    auto* a = static_cast<zParticleGeneratorWaterfall*>(zParticleGeneratorAt(0));
    auto* c = static_cast<zParticleGeneratorWaterfall*>(zParticleGeneratorAt(2));
    EXPECT_GE(a->batch_id, 0);
    EXPECT_EQ(a->batch_id, c->batch_id);
    // Started on: the locators are active at the asset's location.
    EXPECT_TRUE(c->locator.active());
    EXPECT_FLOAT_EQ(c->locator.get_frame().pos.y, 5.0f);
}

TEST_F(ParticleGeneratorTest, AttachTypeOutOfRangeFailsActivation)
{
    Load({{0x60, 1, 1, 1, 0, 0, 9.8f, 7}, {0x61, 1, 1, 1, 0, 0, 9.8f, 2}});
    for (int i = 0; i < 2; i++)
    {
        auto* g = static_cast<zParticleGeneratorWaterfall*>(zParticleGeneratorAt(i));
        ASSERT_NE(g, nullptr);
        EXPECT_FALSE(g->locator.active()) << i;
    }
}

// The driver over a generator class of the test's own.
struct CountingGenerator : zParticleGenerator
{
    bool culled = false;
    int updates = 0;
    bool cullUpdate() override { return culled; }
    void update(float) { updates++; }
};

struct CountingSystem : zParticleSystem
{
    CountingSystem() : zParticleSystem(1, 0x19, "Counting") {}
    zParticleGenerator* create_generator(zParticleAsset&) override { return nullptr; }
    int get_asset_size() const override { return 0; }
    void update(float dt) override { update_generators<CountingGenerator>(dt); }
};

TEST(ParticleGeneratorDriver, CulledGeneratorPausesKeepingOnAndResumesInTheSameStep)
{
    CountingGenerator g{};
    zParticleGenerator* table[1] = {&g};
    CountingSystem sys;
    sys.generators = table;
    sys.generators_size = 1;
    g.activate(nullptr);
    sys.update(0.1f);
    EXPECT_EQ(g.updates, 1);
    g.culled = true;
    sys.update(0.1f);
    EXPECT_EQ(g.flags, zParticleGenerator::FLAG_ON);
    EXPECT_EQ(g.updates, 1);
    g.culled = false;
    sys.update(0.1f);
    EXPECT_EQ(g.flags, zParticleGenerator::FLAG_ON | zParticleGenerator::FLAG_RUNNING);
    EXPECT_EQ(g.updates, 2);
    // Off: skipped altogether, culling not asked.
    g.deactivate(nullptr);
    sys.update(0.1f);
    EXPECT_EQ(g.updates, 2);
}
} // namespace

#ifdef X_DEBUG
namespace
{
TEST_F(ParticleGeneratorTest, SetupGivesEachGeneratorATweakBranchWithItsSwitch)
{
    Load({{0x70, 1, 0}});
    zParticleSetup();
    const char* branch = "FX|Particles|Waterfall|logic112";
    ASSERT_NE(xDebugGetTweak(branch), nullptr);
    xDebugExpandTweak(branch);
    const tweak_info* on = xDebugGetTweak("FX|Particles|Waterfall|logic112|on");
    ASSERT_NE(on, nullptr);
    EXPECT_NE(xDebugGetTweak("FX|Particles|Waterfall|logic112|rate"), nullptr);
    // Switching it on through the tweak runs the generator's activation.
    zParticleGenerator* g = zParticleGeneratorAt(0);
    g->flags |= zParticleGenerator::FLAG_ON;
    zParticleGenerator::on_tweaked(*on);
    EXPECT_EQ(g->flags, zParticleGenerator::FLAG_ON | zParticleGenerator::FLAG_RUNNING);
    EXPECT_TRUE(static_cast<zParticleGeneratorWaterfall*>(g)->locator.active());
    xDebugResetTweaks();
}

TEST_F(ParticleGeneratorTest, WaterfallBranchAddsLocatorAndSystemTweaksAndTheDirectionFollows)
{
    Load({{0x70, 1, 0}});
    zParticleSetup();
    const char* branch = "FX|Particles|Waterfall|logic112";
    xDebugExpandTweak(branch);
    EXPECT_NE(xDebugGetTweak("FX|Particles|Waterfall|logic112|volume\001_type"), nullptr);
    for (const char* n :
         {"transform_velocity", "width_min", "vel_dir_vary", "height_accel", "color\001Red", "gravity", "kill_yoffset"})
    {
        std::string path = std::string("FX|Particles|Waterfall|logic112|\001system|") + n;
        EXPECT_NE(xDebugGetTweak(path.c_str()), nullptr) << n;
    }
    const tweak_info* gravity = xDebugGetTweak("FX|Particles|Waterfall|logic112|\001system|gravity");
    ASSERT_NE(gravity, nullptr);
    EXPECT_FLOAT_EQ(gravity->float_context.value_min, zParticleSystemWaterfall::MIN_GRAVITY);

    const tweak_info* pitch = xDebugGetTweak("FX|Particles|Waterfall|logic112|\001system|vel_dir \001pitch");
    ASSERT_NE(pitch, nullptr);
    auto* w = static_cast<zParticleGeneratorWaterfall*>(zParticleGeneratorAt(0));
    w->block().vel_dir.yaw = 0.0f;
    w->block().vel_dir.pitch = 1.5707964f;
    zParticleGeneratorWaterfall::on_change_vel_dir(*pitch);
    EXPECT_NEAR(w->vel_dir.y, -1.0f, 1e-5f);
    EXPECT_NEAR(w->vel_dir.z, 0.0f, 1e-5f);
    xDebugResetTweaks();
}
} // namespace
#endif

TEST_F(ParticleGeneratorTest, MistSplashSnowAndRainBlocksArriveThroughTheLayout)
{
    // The same big-endian block read by each system's layout: words 0, 0.1,
    // 0.2, 1, 2, ... (the waterfall's flags word, then its floats).
    Load({{0x60, 2}, {0x61, 3}, {0x62, 4}, {0x63, 5}});
    ASSERT_EQ(zParticleGeneratorsUsed(), 4);
    auto* mist = static_cast<zParticleGeneratorWaterfallMist*>(zParticleGeneratorAt(0));
    auto* splash = static_cast<zParticleGeneratorWaterfallSplash*>(zParticleGeneratorAt(1));
    auto* snow = static_cast<zParticleGeneratorSnow*>(zParticleGeneratorAt(2));
    auto* rain = static_cast<zParticleGeneratorRain*>(zParticleGeneratorAt(3));
    EXPECT_FLOAT_EQ(mist->block().life_max, 0.1f);
    EXPECT_FLOAT_EQ(mist->block().size_death, 1.0f);
    EXPECT_FLOAT_EQ(splash->block().vel_max, 0.0f);
    EXPECT_FLOAT_EQ(splash->block().intensity_min, 0.5f);
    EXPECT_FLOAT_EQ(snow->block().driftForce, 0.1f);
    EXPECT_FLOAT_EQ(snow->block().maxDriftSpeed, 0.2f);
    EXPECT_FLOAT_EQ(rain->block().dropWidth, 0.1f);
    EXPECT_FLOAT_EQ(rain->block().dropLength, 0.2f);
    // A gravity word of 0 is raised at creation (the fill divides by it).
    EXPECT_FLOAT_EQ(snow->block().gravity, zParticleGeneratorSnow::MIN_GRAVITY);
    EXPECT_FLOAT_EQ(rain->block().gravity, zParticleGeneratorRain::MIN_GRAVITY);
#ifdef X_DEBUG
    EXPECT_NE(log.find("gravity 0.000000 raised to 0.001000"), std::string::npos) << log;
#endif
    // A few frames with a point volume (snow asks for a box, rain for a
    // box or circle: reported, and they run on what they have).
    for (int i = 0; i < 5; i++)
    {
        zParticleUpdate(0.1f);
        zParticlePreRender();
        xParticleBatchPreRender();
    }
}
