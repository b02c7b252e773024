// Trigger volumes: creation from the asset, the point, sphere and segment
// tests, and a short asset.

#include "PlatformTest_mem.h"
#include "xEvent.h"
#include "xMemMgr.h"
#include "xScene.h"
#include "zBase.h"
#include "zEntTrigger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Each test gets a fresh memory manager and no scene: it builds a record with Asset, passes it to
// zEntTriggerInit and queries the trigger directly.
class EntTrigger : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(4) << 20);
        xMemInit();
    }
    void TearDown() override { xMemExit(); }

    // A trigger asset of the given shape: box corners lo, hi; sphere
    // centre lo, radius hi.x.
    zEntTriggerFullAsset Asset(u8 shape, xVec3 lo, xVec3 hi, xVec3 ang = {}, u16 flags = 0)
    {
        zEntTriggerFullAsset a;
        // Clears padding as well as fields, so the link count and whatever is not set below are
        // zero, even when a test copies the record as raw bytes.
        std::memset(&a, 0, sizeof(a));
        a.ent.base.id = 0x777;
        a.ent.base.baseType = eBaseTypeTrigger;
        a.ent.base.baseFlags = k_XBASE_ENABLED;
        a.ent.subtype = shape;
        a.ent.ang = ang;
        // The midpoint suits a box. For the spheres below, centre 0 and radius 2, it gives (1, 0,
        // 0), yet (0, 1.9, 0) must be inside: that is 2.15 from pos but 1.9 from p[0], the real
        // centre.
        a.ent.pos = {0.5f * (lo.x + hi.x), 0.5f * (lo.y + hi.y), 0.5f * (lo.z + hi.z)};
        a.ent.scale = {1, 1, 1};
        a.trig.p[0] = lo;
        a.trig.p[1] = hi;
        a.trig.flags = flags;
        a.trig.direction = {1, 0, 0};
        return a;
    }
};
} // namespace

TEST_F(EntTrigger, ABoxTurnsAboutItsPositionAndHoldsItsPoints)
{
    // A long box along x, turned a quarter about y: now long along z.
    zEntTriggerFullAsset a = Asset(eEntTriggerTypeBox, {-3, -1, -0.5f}, {3, 1, 0.5f}, {1.5707964f, 0, 0});
    zEntTrigger t{};
    zEntTriggerInit(&t, &a.ent, u32(sizeof(a)));
    ASSERT_TRUE(t.valid);
    EXPECT_EQ(t.collType, XENT_COLLTYPE_TRIG);
    // The box is kept unturned: x still reaches 3 and z still starts at -0.5, although the asset
    // asks for a quarter turn.
    EXPECT_FLOAT_EQ(t.triggerBox.upper.x, 3.0f);
    EXPECT_FLOAT_EQ(t.triggerBox.lower.z, -0.5f);
    EXPECT_EQ(t.Asset(), &a.trig);
    struct Case
    {
        xVec3 p;
        // After the turn the half extents are 0.5 along x, 1 along y and 3 along z, so z = 2.5 is
        // inside, while x = 2.5 and y = 1.2 are outside.
        bool inside;
    } cases[] = {{{0, 0, 2.5f}, true}, {{0, 0, -2.9f}, true}, {{2.5f, 0, 0}, false}, {{0, 1.2f, 0}, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(t.PointIntersects(c.p), c.inside) << c.p.x << " " << c.p.y << " " << c.p.z;
    }
    // Spheres: touching the turned box, or not.
    EXPECT_TRUE(zEntTriggerHitsSphere(t, xSphere{{0.9f, 0, 0}, 0.5f}, xVec3{}));
    // The turned face is at x = 0.5. The sphere above reaches in to 0.9 - 0.5 = 0.4 and touches;
    // this one stops at 0.6.
    EXPECT_FALSE(zEntTriggerHitsSphere(t, xSphere{{1.1f, 0, 0}, 0.5f}, xVec3{}));
    // A disabled trigger touches nothing.
    t.baseFlags &= ~k_XBASE_ENABLED;
    EXPECT_FALSE(zEntTriggerHitsSphere(t, xSphere{{0, 0, 0}, 0.5f}, xVec3{}));
}

TEST_F(EntTrigger, SphereAndOneWayTriggers)
{
    zEntTriggerFullAsset a = Asset(eEntTriggerTypeSphere, {0, 0, 0}, {2, 0, 0}, {}, eDirectionalTrigger);
    zEntTrigger t{};
    zEntTriggerInit(&t, &a.ent, u32(sizeof(a)));
    EXPECT_TRUE(t.PointIntersects({0, 1.9f, 0}));
    EXPECT_FALSE(t.PointIntersects({0, 2.1f, 0}));
    // One way: only a sphere moving along the direction touches it.
    EXPECT_TRUE(zEntTriggerHitsSphere(t, xSphere{{2.4f, 0, 0}, 0.5f}, xVec3{1, 0, 0}));
    // At x = 2.4 the sphere reaches in to 1.9, within the radius of 2, so direction alone decides
    // here. The next one moves the right way but reaches only 2.1.
    EXPECT_FALSE(zEntTriggerHitsSphere(t, xSphere{{2.4f, 0, 0}, 0.5f}, xVec3{-1, 0, 0}));
    EXPECT_FALSE(zEntTriggerHitsSphere(t, xSphere{{2.6f, 0, 0}, 0.5f}, xVec3{1, 0, 0}));
}

TEST_F(EntTrigger, SegmentsAgainstBoxAndSphere)
{
    const xBox box{{1, 1, 1}, {-1, -1, -1}};
    struct Case
    {
        const char* name;
        xVec3 start, end;
        // inside tells whether the end point lies in the volume, so a segment that starts inside
        // and leaves is a hit without it. The last two rows cross x = -1 halfway, but the second
        // spans just 0.000008 along x and counts as a miss.
        bool hit, inside;
    } cases[] = {
        {"ends inside", {-3, 0, 0}, {0, 0, 0}, true, true},
        {"starts inside", {0, 0, 0}, {3, 0, 0}, true, false},
        {"passes through", {-3, 0.5f, 0}, {3, 0.5f, 0}, true, false},
        {"passes beside", {-3, 1.5f, 0}, {3, 1.5f, 0}, false, false},
        {"same side", {2, -3, 0}, {2, 3, 0}, false, false},
        {"diagonal through a corner", {-2, 0, -2}, {2, 0, 2}, true, false},
        {"on the face", {-3, 1, 0}, {3, 1, 0}, true, false},
        {"both beyond the upper z face", {-3, 0, 1.5f}, {3, 0.5f, 2}, false, false},
        // The lower x face is met in the middle of the segment...
        {"through the lower x face", {-1.1f, 3, 0}, {-0.9f, -3, 0}, true, false},
        // ...but not when the segment hardly moves along x.
        {"x extent under 0.00001", {-1.000004f, 3, 0}, {-0.999996f, -3, 0}, false, false},
    };
    for (const Case& c : cases)
    {
        // Starts as the opposite of the wanted answer, so the call has to write it on a miss too.
        bool inside = !c.inside;
        EXPECT_EQ(xRayHitsTrigger(c.start, c.end, box, inside), c.hit) << c.name;
        EXPECT_EQ(inside, c.inside) << c.name;
    }

    const xSphere s{{0, 0, 0}, 1};
    const xVec3 x{1, 0, 0};
    struct SCase
    {
        const char* name;
        xVec3 start, end;
        bool hit, inside;
    } scases[] = {
        {"ends inside", {-3, 0, 0}, {0.5f, 0, 0}, true, true},
        {"passes through", {-3, 0.9f, 0}, {3, 0.9f, 0}, true, false},
        {"passes beside", {-3, 1.1f, 0}, {3, 1.1f, 0}, false, false},
        {"stops short", {-5, 0.5f, 0}, {-2, 0.5f, 0}, false, false},
    };
    for (const SCase& c : scases)
    {
        bool inside = !c.inside;
        EXPECT_EQ(xRayHitsTrigger(c.start, c.end, x, 0.0f, s, inside), c.hit) << c.name;
        EXPECT_EQ(inside, c.inside) << c.name;
    }
}

TEST_F(EntTrigger, AShortAssetIsReportedAndNeverHits)
{
    zEntTriggerFullAsset a = Asset(eEntTriggerTypeSphere, {0, 0, 0}, {2, 0, 0});
    struct Case
    {
        u32 size;
        // The size must cover the links as well: 144 bytes are refused once the record claims a
        // link, which takes another 32.
        u8 links;
    } cases[] = {{0, 0}, {40, 0}, {100, 0}, {143, 0}, {144, 1}};
    // Holds the full record and room for a link in each case. Just the size passed to the init is
    // short, so it is the size that must be obeyed.
    std::vector<u8> bytes(sizeof(a) + 32);
    for (const Case& c : cases)
    {
        a.ent.base.linkCount = c.links;
        std::memcpy(bytes.data(), &a, sizeof(a));
        zEntTrigger t{};
        zEntTriggerInit(&t, reinterpret_cast<xEntAsset*>(bytes.data()), c.size);
        EXPECT_FALSE(t.valid) << c.size;
        EXPECT_EQ(t.Asset(), nullptr) << c.size;
        EXPECT_NE(t.collType, XENT_COLLTYPE_TRIG) << c.size; // in no trigger list
        EXPECT_FALSE(t.PointIntersects({0, 0, 0})) << c.size;
        EXPECT_FALSE(zEntTriggerHitsSphere(t, xSphere{{0, 0, 0}, 1}, xVec3{1, 0, 0})) << c.size;
        EXPECT_EQ(t.link, nullptr) << c.size;
    }
    // The whole record with its link is fine.
    a.ent.base.linkCount = 1;
    std::memcpy(bytes.data(), &a, sizeof(a));
    zEntTrigger t{};
    zEntTriggerInit(&t, reinterpret_cast<xEntAsset*>(bytes.data()), u32(bytes.size()));
    EXPECT_TRUE(t.valid);
    // Links are used in place, right after the record, so the buffer must outlive t.
    EXPECT_EQ(reinterpret_cast<const u8*>(t.link), bytes.data() + sizeof(a));
}

TEST_F(EntTrigger, AResetEmptiesTheTrigger)
{
    zEntTriggerFullAsset a = Asset(eEntTriggerTypeBox, {-1, -1, -1}, {1, 1, 1});
    zEntTrigger t{};
    zEntTriggerInit(&t, &a.ent, u32(sizeof(a)));
    t.entered = 0x9;
    zEntTriggerEventCB(nullptr, &t, eEventReset, nullptr, nullptr, 0);
    EXPECT_EQ(t.entered, 0u);
    // The reset clears what has entered but leaves the volume itself usable.
    EXPECT_TRUE(t.PointIntersects({0.5f, 0.5f, 0.5f}));
}
