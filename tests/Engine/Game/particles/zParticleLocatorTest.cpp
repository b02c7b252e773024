// Particle locators: fixed and entity frames (the zero-offset rule with
// -0.0, the bone clamp), the pool's swap-remove and its limit, failed
// activations, and the shape queries of each volume.

#include "PlatformTest_mem.h"
#include "xEnt.h"
#include "xMat.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "zParticleGenerator.h"
#include "zParticleLocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
zParticleAsset Asset(u8 attach_type = 0, u8 volume_type = 0)
{
    zParticleAsset a;
    std::memset(&a, 0, sizeof(a));
    a.attach_type = attach_type;
    a.volume_type = volume_type;
    return a;
}

xMat4x3 Translation(f32 x, f32 y, f32 z)
{
    xMat4x3 m;
    std::memset(&m, 0, sizeof(m));
    m.right = xVec3{1, 0, 0};
    m.up = xVec3{0, 1, 0};
    m.at = xVec3{0, 0, 1};
    m.pos = xVec3{x, y, z};
    return m;
}

class ParticleLocatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(4) << 20);
        xMemInit();
        zParticleLocator::scene_enter();
        std::memset(static_cast<void*>(&model), 0, sizeof(model));
        mats[0] = Translation(10, 0, 0); // the root
        mats[1] = Translation(0, 1, 0);
        mats[2] = Translation(0, 2, 0);
        model.Mat = mats;
        model.BoneCount = 2;
        ent = static_cast<xEnt*>(std::calloc(1, sizeof(xEnt)));
        ent->baseFlags = k_XBASE_IS_ENTITY;
        ent->model = &model;
    }
    void TearDown() override
    {
        zParticleLocator::scene_exit();
        std::free(ent);
        xMemExit();
    }

    xMat4x3 mats[3];
    xModelInstance model;
    xEnt* ent = nullptr;
};

TEST_F(ParticleLocatorTest, FixedFrameFromAxisAndLocation)
{
    zParticleAsset a = Asset();
    a.location = xVec3{1, 2, 3};
    a.axis.yaw = 1.5707964f;
    zParticleLocator l;
    l.create();
    ASSERT_TRUE(l.activate(a, nullptr));
    EXPECT_TRUE(l.activate(a, nullptr)); // already active: no change
    EXPECT_EQ(zParticleLocatorActiveCount(), 1);
    EXPECT_FLOAT_EQ(l.get_frame().pos.y, 2.0f);
    EXPECT_NEAR(l.get_frame().at.x, 1.0f, 1e-6); // yaw turns at from +z toward +x
    xVec3 out[2];
    l.make_locations(out, sizeof(xVec3), 2, 0);
    EXPECT_FLOAT_EQ(out[1].z, 3.0f); // a point volume: the frame's position
    l.deactivate();
    EXPECT_FALSE(l.active());
    EXPECT_EQ(zParticleLocatorActiveCount(), 0);
}

TEST_F(ParticleLocatorTest, EntityZeroOffsetUsesTheModelMatrixAndMinusZeroComposes)
{
    zParticleAsset a = Asset(1);
    a.attach.entity.bone = 1; // ignored with a zero offset
    zParticleLocator l;
    l.create();
    ASSERT_TRUE(l.activate(a, ent));
    EXPECT_EQ(&l.get_frame(), &mats[0]);
    l.deactivate();

    a.location.x = -0.0f;
    ASSERT_TRUE(l.activate(a, ent));
    EXPECT_NE(&l.get_frame(), &mats[0]);
    mats[0].pos.x = 20.0f;
    l.update(0.1f);
    // Bone 1 (0, 1, 0) under the root (20, 0, 0).
    EXPECT_FLOAT_EQ(l.get_frame().pos.x, 20.0f);
    EXPECT_FLOAT_EQ(l.get_frame().pos.y, 1.0f);
    l.deactivate();

    // A bone past the model's count is clamped to its last; bone 0 is the root.
    a.attach.entity.bone = 9;
    a.location = xVec3{0, 0, 1};
    ASSERT_TRUE(l.activate(a, ent));
    l.update(0.1f);
    EXPECT_FLOAT_EQ(l.get_frame().pos.y, 2.0f);
    EXPECT_FLOAT_EQ(l.get_frame().pos.z, 1.0f);
    l.deactivate();
    a.attach.entity.bone = 0;
    ASSERT_TRUE(l.activate(a, ent));
    l.update(0.1f);
    EXPECT_FLOAT_EQ(l.get_frame().pos.y, 0.0f);
    EXPECT_FLOAT_EQ(l.get_frame().pos.x, 20.0f);
    l.deactivate();

    // No entity, or one without a model: fixed at the location.
    ent->model = nullptr;
    ASSERT_TRUE(l.activate(a, ent));
    EXPECT_FLOAT_EQ(l.get_frame().pos.z, 1.0f);
    EXPECT_EQ(&l.get_frame(), &l.get_frame());
    l.deactivate();
}

TEST_F(ParticleLocatorTest, SwapRemoveKeepsOwnersAndFramesAndTheLimitHolds)
{
    std::vector<zParticleAsset> assets(130, Asset());
    for (std::size_t i = 0; i < assets.size(); i++)
    {
        assets[i].location.x = f32(i);
    }
    std::vector<zParticleLocator> ls(130);
    for (int i = 0; i < 128; i++)
    {
        ls[i].create();
        ASSERT_TRUE(ls[i].activate(assets[i], nullptr)) << i;
    }
    ls[128].create();
    EXPECT_FALSE(ls[128].activate(assets[128], nullptr));
    EXPECT_FALSE(ls[128].active());
    EXPECT_EQ(zParticleLocatorActiveCount(), 128);

    ls[3].deactivate(); // the last record moves into its place
    EXPECT_EQ(zParticleLocatorActiveCount(), 127);
    EXPECT_EQ(zParticleLocatorOwnerAt(3), &ls[127]);
    EXPECT_FLOAT_EQ(ls[127].get_frame().pos.x, 127.0f);
    for (int i = 0; i < 127; i++)
    {
        if (i != 3)
        {
            EXPECT_FLOAT_EQ(ls[i].get_frame().pos.x, f32(i)) << i;
        }
    }
    // The moved record's frame is its own buffer, not the old place's.
    ASSERT_TRUE(ls[128].activate(assets[128], nullptr));
    EXPECT_FLOAT_EQ(ls[127].get_frame().pos.x, 127.0f);
    EXPECT_FLOAT_EQ(ls[128].get_frame().pos.x, 128.0f);
}

TEST_F(ParticleLocatorTest, UnsupportedAttachAndVolumeTypesFailActivation)
{
    zParticleLocator l;
    l.create();
    for (const auto& [attach, volume] : {std::pair{2, 0}, std::pair{3, 0}, std::pair{0, 6}, std::pair{0, 200}})
    {
        zParticleAsset a = Asset(u8(attach), u8(volume));
        EXPECT_FALSE(l.activate(a, ent)) << attach << " " << volume;
        EXPECT_FALSE(l.active());
        EXPECT_EQ(zParticleLocatorActiveCount(), 0);
    }
}

TEST_F(ParticleLocatorTest, ShapeQueriesByVolume)
{
    struct Case
    {
        u8 type;
        bool edge;
        f32 v[3];
        f32 radius, height, area;
    } cases[] = {
        {0, false, {0, 0, 0}, 0.0f, 0.0f, 0.0f},
        {1, false, {2, 0, 0}, 2.0f, 4.0f, 12.566370964050293f * 4.0f},
        {1, true, {2, 0, 0}, 2.0f, 4.0f, 12.566370964050293f * 4.0f},
        {2, false, {2, 0, 3}, 5.0f, 3.0f, 3.14159265f * 4.0f},
        {2, true, {2, 0, 3}, 5.0f, 3.0f, 6.2831854820251465f * 2.0f},
        {5, false, {2, 3, 4}, 0.5f * std::sqrt(29.0f), 3.0f, 24.0f},
        {5, true, {2, 3, 4}, 0.5f * std::sqrt(29.0f), 3.0f, 6.0f},
    };
    for (const Case& c : cases)
    {
        zParticleAsset a = Asset(0, c.type);
        a.volume_flags = c.edge ? zParticleAsset::VOLUME_EDGE : 0;
        std::memcpy(a.volume.raw, c.v, sizeof(c.v));
        a.location = xVec3{1, 1, 1};
        zParticleLocator l;
        l.create();
        ASSERT_TRUE(l.activate(a, nullptr));
        xSphere s;
        l.get_bounding_sphere(s);
        EXPECT_FLOAT_EQ(s.r, c.radius) << int(c.type);
        EXPECT_FLOAT_EQ(s.center.x, 1.0f);
        EXPECT_FLOAT_EQ(l.get_height(), c.height) << int(c.type);
        EXPECT_NEAR(l.get_area(), c.area, 1e-4) << int(c.type) << c.edge;
        l.deactivate();
    }
    // A line: centre halfway along at, radius half the length.
    zParticleAsset a = Asset(0, 3);
    a.volume.line.length = 4.0f;
    zParticleLocator l;
    l.create();
    ASSERT_TRUE(l.activate(a, nullptr));
    xVec3 c;
    l.get_center(c);
    EXPECT_FLOAT_EQ(c.z, 2.0f);
    EXPECT_FLOAT_EQ(l.get_area(), 4.0f);
    l.deactivate();
}

} // namespace

#ifdef X_DEBUG
#include "xDebugTweak.h"

namespace
{
// A tweak re-activates the locator with the edited asset; an edit that
// cannot be set up keeps the old activity. Both with all 128 records in use,
// where the re-activation must neither fail for want of a record nor take
// one past the pool.
TEST_F(ParticleLocatorTest, TweakReactivatesWithAFullPoolAndKeepsTheOldActivityOnFailure)
{
    std::vector<zParticleAsset> assets(zParticleLocator::MAX_ACTIVE, Asset());
    std::vector<zParticleLocator> locs(zParticleLocator::MAX_ACTIVE);
    for (int i = 0; i < zParticleLocator::MAX_ACTIVE; i++)
    {
        assets[i].location = xVec3{f32(i), 0, 0};
        locs[i].create();
        ASSERT_TRUE(locs[i].activate(assets[i], nullptr));
    }
    ASSERT_EQ(zParticleLocatorActiveCount(), zParticleLocator::MAX_ACTIVE);

    zParticleLocator& l = locs[5];
    zParticleAsset& a = assets[5];
    l.add_tweaks("T|loc|", a, nullptr);
    const tweak_info* location = xDebugGetTweak("T|loc|locationY");
    ASSERT_NE(location, nullptr);
    ASSERT_NE(xDebugGetTweak("T|loc|axis \001yaw"), nullptr);
    ASSERT_NE(xDebugGetTweak("T|loc|volume\001_type"), nullptr);

    auto pool_consistent = [&] {
        ASSERT_EQ(zParticleLocatorActiveCount(), zParticleLocator::MAX_ACTIVE);
        for (int i = 0; i < zParticleLocator::MAX_ACTIVE; i++)
        {
            const zParticleLocator* owner = zParticleLocatorOwnerAt(i);
            ASSERT_NE(owner, nullptr);
            ASSERT_TRUE(owner->active());
            // The frame of a fixed locator is its own record's.
            const int k = int(owner - locs.data());
            EXPECT_FLOAT_EQ(owner->get_frame().pos.x, assets[k].location.x) << k;
        }
    };

    a.location = xVec3{50, 1, 2};
    zParticleLocator::on_tweaked(*location);
    ASSERT_TRUE(l.active());
    EXPECT_FLOAT_EQ(l.get_frame().pos.y, 1.0f);
    pool_consistent();

    // "Entity Tag" cannot be set up: the frame stays where it was.
    a.attach_type = 2;
    zParticleLocator::on_tweaked(*location);
    ASSERT_TRUE(l.active());
    EXPECT_FLOAT_EQ(l.get_frame().pos.y, 1.0f);
    a.attach_type = 0;
    pool_consistent();

    // An inactive locator stays inactive whatever is tweaked.
    l.deactivate();
    zParticleLocator::on_tweaked(*location);
    EXPECT_FALSE(l.active());
    EXPECT_EQ(zParticleLocatorActiveCount(), zParticleLocator::MAX_ACTIVE - 1);
    xDebugResetTweaks();
}

// Each volume type shows its own group; switching away keeps its values
// and switching back restores them, and a new type starts from its defaults.
TEST_F(ParticleLocatorTest, TypeGroupsSwitchWithTheirOwnValues)
{
    zParticleAsset a = Asset(0, 1);
    a.volume.sphere.radius = 3.0f;
    zParticleLocator l;
    l.create();
    ASSERT_TRUE(l.activate(a, nullptr));
    l.add_tweaks("T|grp|", a, nullptr);
    const tweak_info* type = xDebugGetTweak("T|grp|volume\001_type");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(xDebugGetTweak("T|grp|volume_data|radius"), nullptr);
    EXPECT_EQ(xDebugGetTweak("T|grp|attach_data|entity"), nullptr); // Fixed has none

    a.volume_type = 5;
    zParticleLocator::on_tweaked(*type);
    EXPECT_EQ(xDebugGetTweak("T|grp|volume_data|radius"), nullptr);
    ASSERT_TRUE(l.active());
    EXPECT_FLOAT_EQ(l.get_height(), 1.0f); // the box's default dimensions

    a.volume_type = 3;
    zParticleLocator::on_tweaked(*type);
    ASSERT_NE(xDebugGetTweak("T|grp|volume_data|length"), nullptr);
    EXPECT_FLOAT_EQ(l.get_area(), 1.0f); // the line's default length

    a.volume_type = 1;
    zParticleLocator::on_tweaked(*type);
    ASSERT_NE(xDebugGetTweak("T|grp|volume_data|radius"), nullptr);
    EXPECT_FLOAT_EQ(a.volume.sphere.radius, 3.0f);
    EXPECT_FLOAT_EQ(l.get_height(), 6.0f);
    xDebugResetTweaks();
}
} // namespace
#endif
