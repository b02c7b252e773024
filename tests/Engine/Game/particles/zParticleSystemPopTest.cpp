// Pop: the main locator emits only with an attach entity while per-entity
// locators always may, the range check at exactly emitDistance, the
// outward burst, the locator limits (40 a generator, 128 in all) and the
// release of one entity's locator, and the particle pass (death with the
// last record in its place, spin wrapping, alpha, the sheet corners).

#include "KitScreenCamera.h"
#include "HeapRwMemory.h"
#include "SpriteBatchCapture.h"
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
#include "xEnt.h"
#include "xFXHighDynamicRange.h"
#include "xGlobals.h"
#include "xMemMgr.h"
#include "xPTankPool.h"
#include "xParticleBatch.h"
#include "zGameCalls.h"
#include "zParticleSystemPop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using Sprite = zParticleGeneratorPop::particle_instance;

// Runs the pop particle system against a camera at the origin. SetUp brings up the memory arena,
// the kit camera and the tank, batch and locator pools, and TearDown takes them down in reverse.
// Tests create generators with Make, attach entities with activate and step them with Update, then
// count born particles with Units. Pass skips that driver and sends one hand-made record straight
// through update_particles. The pools are shared by all the generators in a test, so locator
// totals add up across them.
class PopTest : public ::testing::Test, protected KitScreenCamera
{
protected:
    void SetUp() override
    {
        // The arena has to exist before xMemInit, and both have to precede the camera and the
        // pools that are set up after them.
        PlatformTest_OSArenaCreate(std::size_t(16) << 20);
        xMemInit();
        StartKitCamera(500.0f);
        std::memset(camMem, 0, sizeof(camMem));
        cam = reinterpret_cast<xCamGroup*>(camMem);
        // With the camera at the origin, a generator's distance from it is simply its z in these
        // tests, which is what gets compared with emitDistance.
        cam->mat.pos = xVec3{0.0f, 0.0f, 0.0f};
        zGlobalsGet().cam = cam;
        xPTankPoolSceneEnter();
        xParticleBatchSceneEnter();
        zParticleLocator::scene_enter();
        // Built here instead of being a plain member, since a member would be constructed before
        // the arena and xMem are up.
        system = std::make_unique<PopSystem>();
        system->pop.scene_enter();
        std::memset(static_cast<void*>(ents), 0, sizeof(ents));
    }
    void TearDown() override
    {
        // The system leaves the scene first, while the locator, batch and tank pools its
        // generators draw on are still there.
        system->pop.scene_exit();
        zParticleLocator::scene_exit();
        xParticleBatchSceneExit();
        xPTankPoolSceneExit();
        zGlobalsGet().cam = nullptr;
        StopKitCamera();
        xMemExit();
    }

    struct PopSystem
    {
        zParticleSystemPop pop;
    };

    // A pop generator at `at` (a point volume), started on or not.
    zParticleGeneratorPop& Make(xVec3 at = {0.0f, 0.0f, 10.0f}, bool on = true, f32 rate = 100.0f)
    {
        // The trailing () zeroes the buffer, so fields not set below read as 0. Each asset has its
        // own allocation, so its address holds when the vector grows with later Make calls.
        assets.emplace_back(new unsigned char[zParticleAsset::HEAD_SIZE + 76]());
        zParticleAsset* a = reinterpret_cast<zParticleAsset*>(assets.back().get());
        // The size is read after the emplace_back, so the first generator gets id 0x701 and no two
        // in a test share one.
        a->base.id = 0x700 + u32(assets.size());
        a->flags = on ? zParticleAsset::FLAG_START_ON : 0;
        a->rate = rate;
        a->emitDistance = 20.0f;
        a->volume_type = 0;
        a->system_type = 7;
        a->location = at;
        *reinterpret_cast<zParticlePopAsset*>(a->system_block()) =
            zParticlePopAsset{1.0f, 0.0f, 2.0f, 0.2f, 3.0f, 2.0f, 255.0f};
        // gens holds plain pointers and frees nothing; the generators belong to the pop system.
        gens.emplace_back(static_cast<zParticleGeneratorPop*>(system->pop.create_generator(*a)));
        return *gens.back();
    }
    // The framework's driver over the generators made so far.
    void Update(f32 dt)
    {
        // Refilled at each call because Make may have added generators and because the system
        // wants base class pointers. The system keeps the address of this table, so it has to
        // outlive the update, which a local vector would not do past the call.
        table.assign(gens.begin(), gens.end());
        system->pop.generators = table.data();
        system->pop.generators_size = int(table.size());
        system->pop.update(dt);
    }
    static int Units(const zParticleGeneratorPop& g) { return xParticleBatchUnitsUsed(g.batch_id); }

    // One record through the particle pass: whether it lives, and the slot.
    struct Slot
    {
        int live;
        Sprite rec;
        u8 alpha;
        xVec2 uv[2];
        f32 rot;
    };
    // The record is taken by value, so the caller's copy stays as it was and the updated one comes
    // back in rec. The sprite fields stay 0 when the record dies or the cursor has no slot.
    static Slot Pass(zParticleGeneratorPop& g, Sprite s, f32 dt)
    {
        ptank_pool__pos_color_size_rot_uv2 c{};
        c.rs = ptank_pool::render_state{nullptr, 5, 6, ptank_pool::FLAG_ORDERED};
        c.order_group = 0x484F424F;
        c.order_index = 1;
        c.reset();
        Slot out{};
        out.live = zParticleSystemPop::update_particles(reinterpret_cast<unsigned char*>(&s), 1, c, dt, &g);
        out.rec = s;
        // The slot has to be read before flush, while the cursor still points at what the pass
        // wrote.
        if (out.live == 1 && c.valid())
        {
            out.alpha = c.color->a;
            out.uv[0] = c.uv[0];
            out.uv[1] = c.uv[1];
            out.rot = *c.rot;
        }
        c.flush();
        xPTankPoolRender();
        return out;
    }

    std::unique_ptr<PopSystem> system;
    std::vector<std::unique_ptr<unsigned char[]>> assets;
    std::vector<zParticleGeneratorPop*> gens;
    std::vector<zParticleGenerator*> table;
    // The locator limits test is the largest user: it takes 127 different entities, the refused
    // ones included.
    xEnt ents[160];
    alignas(16) unsigned char camMem[sizeof(xCamGroup)];
    xCamGroup* cam = nullptr;
};

TEST_F(PopTest, TheMainLocatorNeedsAnAttachEntityWhilePerEntityLocatorsEmit)
{
    zParticleGeneratorPop& g = Make();
    ASSERT_TRUE(g.locators[0]->active());
    ASSERT_EQ(g.attach_to, nullptr);
    for (int i = 0; i < 5; i++)
    {
        Update(0.1f);
    }
    EXPECT_EQ(Units(g), 0);
    g.activate(&ents[0]);
    ASSERT_EQ(g.numLocators, 2);
    EXPECT_EQ(g.locators[1]->ent, &ents[0]);
    Update(0.1f);
    // Exactly 10 also shows that the main locator is still silent: had it emitted too, there would
    // be 20.
    EXPECT_EQ(Units(g), 10); // 100 a second for 0.1 s, all from the entity's locator
}

TEST_F(PopTest, BurstsFlyOutwardWithGravityTakenOnceAndDriftAdded)
{
    zParticleGeneratorPop& g = Make({0.0f, 0.0f, 10.0f}, false);
    g.activate(&ents[0]);
    Update(0.1f);
    ASSERT_EQ(Units(g), 10);
    // A point volume: every birth point is the centre, so the direction is
    // world up, times outVel 2, less gravity 1; no drift (0).
    const std::vector<Sprite> s =
        SpriteBatchCapture<Sprite>::Read(g.batch_id, zParticleSystemPop::update_particles, &g);
    ASSERT_EQ(s.size(), 10u);
    for (int i = 0; i < 10; i++)
    {
        // Gravity comes off once at birth, not scaled by the time step: 2 - 1 = 1. Scaled by 0.1 s
        // it would leave 1.9.
        EXPECT_FLOAT_EQ(s[i].vel.y, 1.0f);
        EXPECT_FLOAT_EQ(s[i].vel.x, 0.0f);
        // Age counts down from the lifetime of 2, so a newborn record holds the full 2.
        EXPECT_FLOAT_EQ(s[i].age, 2.0f);
        EXPECT_EQ(s[i].rotation, 0.0f);
        // Spin may go either way, with a speed from half the asset's 3 up to but not including 3.
        EXPECT_GE(std::fabs(s[i].rotSpeed), 1.5f);
        EXPECT_LT(std::fabs(s[i].rotSpeed), 3.0f);
        EXPECT_LT(s[i].flags, 16u);
    }
}

TEST_F(PopTest, ALocatorExactlyAtEmitDistanceEmitsAndOneFartherDoesNot)
{
    zParticleGeneratorPop& at = Make({0.0f, 0.0f, 20.0f}, false);
    zParticleGeneratorPop& past = Make({0.0f, 0.0f, 20.01f}, false);
    at.activate(&ents[0]);
    past.activate(&ents[1]);
    Update(0.1f);
    EXPECT_EQ(Units(at), 10);
    EXPECT_EQ(Units(past), 0);
}

TEST_F(PopTest, LocatorLimitsRefuseActivationWithoutTouchingThePools)
{
    zParticleGeneratorPop& a = Make({0.0f, 0.0f, 10.0f}, false);
    int e = 0;
    // Starts at 1 because the main locator already takes one of the 40 places, even in a generator
    // that is off. The loop therefore adds 39.
    for (int i = 1; i < zParticleGeneratorPop::MAX_LOCATORS; i++)
    {
        a.activate(&ents[e++]);
    }
    ASSERT_EQ(a.numLocators, 40);
    a.activate(&ents[e++]);
    EXPECT_EQ(a.numLocators, 40);
    EXPECT_EQ(zParticlePopLocatorsUsed(), 40);
    // Two more generators fill the scene's 128: 40 + 2 x 40 = 120, then a
    // fourth's main locator and 7 entities make 128.
    for (int k = 0; k < 2; k++)
    {
        zParticleGeneratorPop& b = Make({0.0f, 0.0f, 10.0f}, false);
        for (int i = 1; i < zParticleGeneratorPop::MAX_LOCATORS; i++)
        {
            b.activate(&ents[e++]);
        }
    }
    zParticleGeneratorPop& d = Make({0.0f, 0.0f, 10.0f}, false);
    for (int i = 0; i < 7; i++)
    {
        d.activate(&ents[e++]);
    }
    EXPECT_EQ(zParticlePopLocatorsUsed(), 128);
    EXPECT_EQ(d.numLocators, 8);
    d.activate(&ents[e++]);
    EXPECT_EQ(d.numLocators, 8);
    EXPECT_EQ(zParticlePopLocatorsUsed(), 128);
    // Releasing one entity's locator makes room again.
    d.deactivate(&ents[e - 3]);
    // e was 126 at the release, so ents[e - 3] is ents[123], the last but one that d accepted.
    // ents[125] was refused and holds no locator.
    EXPECT_EQ(d.numLocators, 7);
    d.activate(&ents[e++]);
    EXPECT_EQ(d.numLocators, 8);
}

TEST_F(PopTest, ReleasingOneEntityMovesTheLastLocatorAndKeepsTheOthersLive)
{
    zParticleGeneratorPop& g = Make({0.0f, 0.0f, 10.0f}, false);
    g.activate(&ents[0]);
    g.activate(&ents[1]);
    g.activate(&ents[2]);
    // Slot 0 is the main locator and slots 1 to 3 belong to ents[0] to ents[2], so this is the one
    // for ents[2].
    zParticleLocator* last = g.locators[3];
    g.deactivate(&ents[0]);
    ASSERT_EQ(g.numLocators, 3);
    // The freed slot 1 is filled from the end, which keeps the used slots contiguous.
    EXPECT_EQ(g.locators[1], last);
    EXPECT_EQ(g.locators[3], nullptr);
    for (int i = 1; i < 3; i++)
    {
        ASSERT_TRUE(g.locators[i]->active());
        // The locator's activity still names it as its owner.
        bool owned = false;
        // Moving a locator within the generator must not disturb the scene-wide list of active
        // ones, so each survivor is looked up there by its address.
        for (int k = 0; k < zParticleLocatorActiveCount(); k++)
        {
            owned = owned || zParticleLocatorOwnerAt(k) == g.locators[i];
        }
        EXPECT_TRUE(owned);
    }
    // Two entities are still attached, so the generator stays on. Releasing with null then drops
    // every entity locator, leaves the main one and clears the flags.
    EXPECT_EQ((g.flags & zParticleGenerator::FLAG_ON), zParticleGenerator::FLAG_ON);
    g.deactivate(nullptr);
    EXPECT_EQ(g.numLocators, 1);
    EXPECT_EQ(zParticlePopLocatorsUsed(), 1);
    EXPECT_EQ(g.flags, 0);
}

TEST_F(PopTest, TheParticlePassAgesSpinsFadesAndPicksTheSheetCell)
{
    zParticleGeneratorPop& g = Make();
    const xVec3 in{0.0f, 0.0f, 10.0f};
    // Alpha is 255 x remaining age / 2, cut to a whole number: 1.02 - 0.02 leaves 1.0, giving
    // 127.5 and so 127. In the flag cases, 0101 runs u from 1 back to 0.5 and 1010 does the same
    // with v, which picks the far half of the sheet mirrored.
    struct Case
    {
        f32 age, rotation, rotSpeed, dt;
        u32 flags;
        int live;
        f32 wantRot;
        u8 wantAlpha;
        xVec2 uv0, uv1;
    } cases[] = {
        {0.01f, 0.0f, 0.0f, 0.02f, 0, 0, 0.0f, 0, {}, {}},
        {1.02f, 0.0f, 0.0f, 0.02f, 0, 1, 0.0f, 127, {0.0f, 0.0f}, {0.5f, 0.5f}},
        {1.5f, 3.2f, 0.0f, 0.0001f, 0, 1, 3.2f - 6.2831853f, 191, {0.0f, 0.0f}, {0.5f, 0.5f}},
        {1.5f, -3.5f, 0.0f, 0.0001f, 0, 1, -3.5f + 6.2831853f, 191, {0.0f, 0.0f}, {0.5f, 0.5f}},
        {1.5f, 3.0f, 1.4159267f, 0.1f, 0b0101, 1, -3.1415927f, 178, {1.0f, 0.0f}, {0.5f, 0.5f}},
        {1.5f, 0.0f, 0.0f, 0.0001f, 0b1010, 1, 0.0f, 191, {0.0f, 1.0f}, {0.5f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "age " << c.age << " rotation " << c.rotation << " flags " << c.flags);
        Sprite s{};
        s.loc = in;
        s.age = c.age;
        s.rotation = c.rotation;
        s.rotSpeed = c.rotSpeed;
        s.flags = c.flags;
        const Slot out = Pass(g, s, c.dt);
        ASSERT_EQ(out.live, c.live);
        if (c.live == 0)
        {
            continue;
        }
        EXPECT_NEAR(out.rec.rotation, c.wantRot, 1e-4f);
        EXPECT_GE(out.rec.rotation, -3.1415927f);
        // The range is half open. In the fifth case 3.0 + 1.4159267 x 0.1 lands on pi and has to
        // come back as -pi.
        EXPECT_LT(out.rec.rotation, 3.1415927f);
        EXPECT_EQ(out.alpha, c.wantAlpha);
        EXPECT_FLOAT_EQ(out.uv[0].x, c.uv0.x);
        EXPECT_FLOAT_EQ(out.uv[0].y, c.uv0.y);
        EXPECT_FLOAT_EQ(out.uv[1].x, c.uv1.x);
        EXPECT_FLOAT_EQ(out.uv[1].y, c.uv1.y);
    }
}

TEST_F(PopTest, ADyingRecordIsReplacedByTheLastAndOffScreenOnesLiveUndrawn)
{
    zParticleGeneratorPop& g = Make();
    Sprite p[3]{};
    for (int i = 0; i < 3; i++)
    {
        p[i].loc = xVec3{0.0f, 0.0f, 10.0f};
        p[i].age = 1.0f;
        // The differing velocities label the records, so the test can tell which one ends up
        // where.
        p[i].vel = xVec3{0.0f, f32(i), 0.0f};
    }
    // Less than the 0.02 step, so the first record dies in this pass.
    p[0].age = 0.01f;
    p[2].loc = xVec3{0.0f, 0.0f, -10.0f}; // behind the camera
    ptank_pool__pos_color_size_rot_uv2 c{};
    c.rs = ptank_pool::render_state{nullptr, 5, 6, ptank_pool::FLAG_ORDERED};
    c.order_group = 0x484F424F;
    c.order_index = 1;
    c.reset();
    const int live = zParticleSystemPop::update_particles(reinterpret_cast<unsigned char*>(p), 3, c, 0.02f, &g);
    c.flush();
    xPTankPoolRender();
    ASSERT_EQ(live, 2);
    EXPECT_FLOAT_EQ(p[0].vel.y, 2.0f); // the last record took the dead one's place
    // The moved record is the one behind the camera, so being out of view does not end its life.
    EXPECT_FLOAT_EQ(p[0].loc.z, -10.0f);
    // The middle record moved once, 1 x 0.02, even though the array was reordered during the pass.
    EXPECT_FLOAT_EQ(p[1].loc.y, 0.02f);
}
} // namespace
