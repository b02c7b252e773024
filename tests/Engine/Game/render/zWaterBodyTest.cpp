// Water bodies: the asset checks, the starting visibility from the flags,
// the visibility events, and the body id the water's scene entry reads.

#include "ObjectsFixture.h"
#include "xEvent.h"
#include "xString.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zWaterBody.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
zWaterBody::asset_type Make(u32 flags, u32 body)
{
    // Zeroed first, so the link count is 0 and sizeof(a) is the whole asset.
    zWaterBody::asset_type a{};
    a.head.base.id = 0x77A7;
    a.head.base.baseType = eBaseTypeWaterBody;
    a.head.base.baseFlags = 1;
    a.head.type = xStrHash("Effect:water_body");
    a.head.version = 1;
    a.flags = flags;
    a.body_id = body;
    return a;
}

s32 Send(zWaterBody& b, u32 event)
{
    // Uses the handler that load stores in the body, so the body must be loaded first.
    return b.eventFunc(nullptr, &b, event, nullptr, nullptr, 0);
}
} // namespace

using WaterBodyTest = ObjectsTest;

TEST_F(WaterBodyTest, FlagsAndVisibilityEvents)
{
    zWaterBody::asset_type a = Make(0, 0xABCD);
    zWaterBody b{};
    zWaterBody::load(b, a.head, sizeof(a));
    EXPECT_EQ(eBaseTypeWaterBody, b.baseType);
    EXPECT_EQ(0, b.visible) << "flag bit 0 clear: starts hidden";
    // The member stays at -1 even after a good load while the getter returns the asset's id, so
    // code that needs the id has to call the getter.
    EXPECT_EQ(-1, b.body_id);
    EXPECT_EQ(0xABCDu, b.get_bodyID());
    // Each step starts from the visibility the one before left. The on event comes while the body
    // is already visible, so that step proves only that it does not hide the body.
    const struct
    {
        u32 event;
        u8 visible;
    } steps[] = {{eEventVisibilityCullOff, 1}, {eEventVisibilityCullOn, 0}, {eEventVisible, 1}, {eEventOn, 1},
                 {eEventInvisible, 0},         {eEventVisibilityCullOff, 1}};
    for (const auto& s : steps)
    {
        EXPECT_EQ(1, Send(b, s.event));
        EXPECT_EQ(s.visible, b.visible) << s.event;
    }
    zWaterBody shown{};
    // The asset is refilled only after the last check on the first body.
    a = Make(zWaterBody::asset_type::FLAG_VISIBLE, 1);
    zWaterBody::load(shown, a.head, sizeof(a));
    EXPECT_EQ(1, shown.visible);
}

TEST_F(WaterBodyTest, DamagedAssetsAreReported)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const struct
    {
        const char* name;
        u16 version;
        u32 size;
        u8 links;
        u32 type;
        const char* message;
        // Tells whether the body can use its asset despite the message. A wrong version or kind is
        // reported and the id still reads 0x5555, whereas a wrong size makes it 0.
        bool whole;
    } cases[] = {
        {"old version", 2, 40, 0, xStrHash("Effect:water_body"), "Wrong version", true},
        {"short", 1, 28, 0, xStrHash("Effect:water_body"), "Wrong asset size", false},
        {"links past the end", 1, 40, 2, xStrHash("Effect:water_body"), "Wrong asset size", false},
        {"other kind", 1, 40, 0, 0x1234, "xStrHash", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        zWaterBody::asset_type a = Make(1, 0x5555);
        a.head.version = c.version;
        a.head.base.linkCount = c.links;
        a.head.type = c.type;
        zWaterBody b{};
        const std::string out = Printed([&] { zWaterBody::load(b, a.head, c.size); });
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(eBaseTypeWaterBody, b.baseType);
        EXPECT_EQ(c.whole ? 0x5555u : 0u, b.get_bodyID()) << "a body without its whole asset names nothing";
        // No row ends with a link pointer, not even the one that claims 2 links, whose 40 bytes
        // have no room for them.
        EXPECT_EQ(nullptr, b.link);
    }
}

TEST_F(WaterBodyTest, SceneReadsTheBodyIdsInOrder)
{
    // The two ids differ, so a lookup that swapped the bodies or repeated the first would show.
    zWaterBody::asset_type assets[2] = {Make(1, 0x1001), Make(1, 0x1002)};
    zWaterBody bodies[2] = {};
    for (int i = 0; i < 2; i++)
    {
        zWaterBody::load(bodies[i], assets[i].head, sizeof(assets[i]));
    }
    // The lookup goes through the scene's list and count for this base type, so loading the bodies
    // is not enough to make them found.
    scene.baseList[eBaseTypeWaterBody] = bodies;
    scene.baseCount[eBaseTypeWaterBody] = 2;
    EXPECT_EQ(0x1001u, zSceneGetWaterBodyID(0));
    EXPECT_EQ(0x1002u, zSceneGetWaterBodyID(1));
    // Index 2 equals the count and is the first one past the end. It gives 0, the same value as a
    // body without a whole asset.
    EXPECT_EQ(0u, zSceneGetWaterBodyID(2));
}
