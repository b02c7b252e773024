// Light kits: preparation from the asset (colour correction, the light
// count held to the asset, bad types), enabling on a world with and without
// blends, ordering, and destruction.

#include "ModelFixture.h"
#include "RpLight.h"
#include "RpWorld.h"
#include "xLightKit.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Kit packs a list of these into the bytes of one asset, and the fixture's Prepare keeps a copy
// and turns it into an xLightKit. From there the tests look at the kit's platLight objects through
// the RpLight calls, or enable the kit and count the lights in the world. Type and colour must be
// given, while direction, position and radius have defaults for lights that do not need them.
struct KitLight
{
    u32 type;
    RwRGBAReal color;
    RwV3d at{0, 0, 1};
    RwV3d pos{0, 0, 0};
    f32 radius = 0.0f;
};

// An LKIT asset in host order (as the package reader leaves it), saying
// `count` lights (the records given when negative).
std::vector<u8> Kit(const std::vector<KitLight>& lights, s32 count = -1)
{
    // The records follow the head without a gap, and the zero fill covers whatever is not set
    // below.
    std::vector<u8> bytes(sizeof(xLightKitAsset) + lights.size() * sizeof(xLightKitLightAsset), 0);
    xLightKitAsset head{};
    head.tagID = 0x4C4B4954;
    // `count` changes what the head says and nothing else; the records written remain those in
    // `lights`. Kit of two lights with count 7 is thus an asset that promises more than it holds.
    head.lightCount = count < 0 ? u32(lights.size()) : u32(count);
    std::memcpy(bytes.data(), &head, sizeof(head));
    for (size_t i = 0; i < lights.size(); i++)
    {
        xLightKitLightAsset r{};
        r.type = lights[i].type;
        r.color = lights[i].color;
        // The matrix is four rows of four floats: right at 0, up at 4, at at 8, pos at 12. The
        // fourth float of each row stays 0.
        r.matrix[0] = 1.0f; // right
        r.matrix[5] = 1.0f; // up
        r.matrix[8] = lights[i].at.x;
        r.matrix[9] = lights[i].at.y;
        r.matrix[10] = lights[i].at.z;
        r.matrix[12] = lights[i].pos.x;
        r.matrix[13] = lights[i].pos.y;
        r.matrix[14] = lights[i].pos.z;
        r.radius = lights[i].radius;
        // Copied as bytes, since a byte vector holds no record objects to assign to.
        std::memcpy(bytes.data() + sizeof(head) + i * sizeof(r), &r, sizeof(r));
    }
    return bytes;
}

s32 WorldLights(const RpWorld* w)
{
    return RpWorldGetNumLights(w);
}
} // namespace

class LightKitTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // RwBBox takes its upper corner first, then the lower one.
        RwBBox box{{100, 100, 100}, {-100, -100, -100}};
        world = RpWorldCreate(&box);
    }
    void TearDown() override
    {
        // Takes the current kit's lights out of the world first, so neither the kits nor the world
        // are destroyed while still joined.
        xLightKit_Enable(nullptr, world);
        for (std::vector<u8>& a : assets)
        {
            // Find gives null for an asset whose kit a test has already destroyed, so Destroy is
            // reached with null here too.
            xLightKit_Destroy(xLightKit_Find(a.data()));
        }
        RpWorldDestroy(world);
        ModelTest::TearDown();
    }
    // A size of 0 stands for the full length of the bytes; another value makes the asset look cut
    // short or mis-sized.
    xLightKit* Prepare(const std::vector<u8>& bytes, std::string* printed = nullptr, u32 size = 0)
    {
        // Kits are found again by the address of their asset. When the outer vector grows it moves
        // the inner ones, which keep their heap buffers, so addresses from earlier calls hold.
        assets.push_back(bytes);
        std::vector<u8>& a = assets.back();
        xLightKit* kit = nullptr;
        const std::string out = CapturePrinted([&] { kit = xLightKit_Prepare(a.data(), size ? size : u32(a.size())); });
        if (printed)
        {
            *printed = out;
        }
        return kit;
    }
    RpWorld* world = nullptr;
    std::vector<std::vector<u8>> assets;
};

TEST_F(LightKitTest, ColoursAboveOneAreScaledByTheirLargestChannel)
{
#ifndef X_DEBUG
    // Ends the test here unless X_DEBUG is defined, so the printed messages are checked in those
    // builds alone.
    GTEST_SKIP() << "development configurations only";
#endif
    struct Case
    {
        RwRGBAReal in;
        RwRGBAReal out;
        bool reported;
    };
    // The divisor is the largest channel: 2, 1, 0.5 over 2 gives 1, 0.5, 0.25, which keeps the
    // hue. A channel of exactly 1 is still in range and draws no report.
    const Case cases[] = {
        {{2.0f, 1.0f, 0.5f, 1.0f}, {1.0f, 0.5f, 0.25f, 1.0f}, true},
        {{0.2f, 4.0f, 0.0f, 1.0f}, {0.05f, 1.0f, 0.0f, 1.0f}, true},
        {{1.0f, 0.5f, 0.25f, 1.0f}, {1.0f, 0.5f, 0.25f, 1.0f}, false},
    };
    for (const Case& c : cases)
    {
        std::string out;
        xLightKit* kit = Prepare(Kit({{1, c.in}}), &out);
        ASSERT_NE(kit, nullptr);
        ASSERT_EQ(kit->lightCount, 1u);
        // Read from the platform light, where the corrected colour has to end up to have an
        // effect.
        const RwRGBAReal* got = RpLightGetColor(kit->lightList[0].platLight);
        EXPECT_FLOAT_EQ(got->red, c.out.red);
        EXPECT_FLOAT_EQ(got->green, c.out.green);
        EXPECT_FLOAT_EQ(got->blue, c.out.blue);
        EXPECT_EQ(out.find("BOGUS LIGHT COLOR") != std::string::npos, c.reported) << out;
        EXPECT_EQ(out.find("corrected to:") != std::string::npos, c.reported) << out;
    }
}

TEST_F(LightKitTest, EachTypeMakesItsKitLightAndOthersMakeNone)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const RwRGBAReal white{1, 1, 1, 1};
    std::string out;
    xLightKit* kit = Prepare(
        Kit({{1, white}, {2, white, {0, -1, 0}}, {3, white, {0, 0, 1}, {1, 2, 3}, 5.0f}, {4, white}, {9, white}}),
        &out);
    ASSERT_NE(kit, nullptr);
    // The record of unknown type 9 keeps its slot with a null platLight, so the list still lines
    // up with the asset's records and code that walks it must allow for null.
    ASSERT_EQ(kit->lightCount, 5u);
    EXPECT_EQ(RpLightGetType(kit->lightList[0].platLight), rpLIGHTAMBIENT);
    EXPECT_EQ(RpLightGetType(kit->lightList[1].platLight), rpLIGHTDIRECTIONAL);
    EXPECT_EQ(RpLightGetType(kit->lightList[2].platLight), rpLIGHTPOINT);
    EXPECT_EQ(RpLightGetType(kit->lightList[3].platLight), rpLIGHTSPOTSOFT);
    EXPECT_EQ(kit->lightList[4].platLight, nullptr);
    // The failed check is reported by its own expression text.
    EXPECT_NE(out.find("currlight->platLight"), std::string::npos) << out;
    // The ambient light has no frame; the directional one's at row points
    // the other way from the record's.
    EXPECT_EQ(RpLightGetFrame(kit->lightList[0].platLight), nullptr);
    const RwMatrix* dir = RwFrameGetLTM(RpLightGetFrame(kit->lightList[1].platLight));
    // The record says (0, -1, 0), so the light's frame has +1 in y.
    EXPECT_FLOAT_EQ(dir->at.y, 1.0f);
    const RwMatrix* point = RwFrameGetLTM(RpLightGetFrame(kit->lightList[2].platLight));
    // The position, unlike the direction above, is carried over with its sign.
    EXPECT_FLOAT_EQ(point->pos.z, 3.0f);
    EXPECT_FLOAT_EQ(RpLightGetRadius(kit->lightList[2].platLight), 5.0f);
}

TEST_F(LightKitTest, LightCountIsHeldToTheRecordsTheAssetHolds)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const RwRGBAReal c{0.5f, 0.5f, 0.5f, 1};
    struct Case
    {
        s32 said;
        u32 records;
        u32 used;
        bool reported;
    };
    // A count of 7 over two records is cut to 2 and reported. 0x7FFFFFFF times the record size
    // does not fit in 32 bits, so a check that multiplies in u32 could be fooled by it. A count
    // below the records held is taken as it stands, and the rest are left unused.
    const Case cases[] = {{2, 2, 2, false}, {7, 2, 2, true}, {0x7FFFFFFF, 1, 1, true}, {1, 3, 1, false}};
    for (const Case& k : cases)
    {
        std::string out;
        xLightKit* kit = Prepare(Kit(std::vector<KitLight>(k.records, KitLight{1, c}), k.said), &out);
        ASSERT_NE(kit, nullptr);
        EXPECT_EQ(kit->lightCount, k.used);
        EXPECT_EQ(out.find("holds") != std::string::npos, k.reported) << out;
    }
    // A head cut short is refused.
    std::string out;
    // 12 bytes do not cover the head, so its light count cannot be relied on and no kit is made.
    EXPECT_EQ(Prepare(Kit({}), &out, 12), nullptr);
    EXPECT_NE(out.find("too short"), std::string::npos) << out;
}

TEST_F(LightKitTest, TooManyLightsAreReportedAndAllUsed)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const RwRGBAReal c{0.2f, 0.2f, 0.2f, 1};
    std::string out;
    // Five directional lights bring on the report, yet it is a warning: none is dropped, and
    // enabling puts the five in the world.
    xLightKit* kit = Prepare(Kit(std::vector<KitLight>(5, KitLight{2, c})), &out);
    ASSERT_NE(kit, nullptr);
    EXPECT_NE(out.find("too many lights"), std::string::npos) << out;
    xLightKit_Enable(kit, world);
    EXPECT_EQ(WorldLights(world), 5);
}

TEST_F(LightKitTest, PreparingTwiceWarnsAndKeepsTheKit)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xLightKit* kit = Prepare(Kit({{1, {0.5f, 0.5f, 0.5f, 1}}}));
    ASSERT_NE(kit, nullptr);
    RpLight* light = kit->lightList[0].platLight;
    xLightKit* again = nullptr;
    // The kit already made for this address is returned, so the odd size of 40 has no effect on
    // the result.
    const std::string out = CapturePrinted([&] { again = xLightKit_Prepare(assets.back().data(), 40); });
    EXPECT_EQ(again, kit);
    // The same light object as before: making new ones would leak the old and leave outside
    // pointers stale.
    EXPECT_EQ(kit->lightList[0].platLight, light);
    EXPECT_NE(out.find("Light kit previously initalized!!!"), std::string::npos) << out;
    // The asset itself is never written.
    EXPECT_EQ(reinterpret_cast<const xLightKitAsset*>(assets.back().data())->lightList, 0u);
}

TEST_F(LightKitTest, EnablingSwapsKitsOnlyOnChange)
{
    xLightKit* a = Prepare(Kit({{1, {0.5f, 0.5f, 0.5f, 1}}, {2, {0.5f, 0.5f, 0.5f, 1}}}));
    xLightKit* b = Prepare(Kit({{1, {0.1f, 0.1f, 0.1f, 1}}}));
    xLightKit_Enable(a, world);
    EXPECT_EQ(WorldLights(world), 2);
    // A light taken out by hand stays out: the second enable does nothing.
    RpWorldRemoveLight(world, a->lightList[0].platLight);
    xLightKit_Enable(a, world);
    EXPECT_EQ(WorldLights(world), 1);
    // Puts the light back so that the swap below takes out a complete kit.
    RpWorldAddLight(world, a->lightList[0].platLight);
    xLightKit_Enable(b, world);
    // Kit a's two lights are out and b's single one is in.
    EXPECT_EQ(WorldLights(world), 1);
    EXPECT_EQ(RpLightGetWorld(b->lightList[0].platLight), world);
    EXPECT_EQ(RpLightGetWorld(a->lightList[0].platLight), nullptr);
    EXPECT_EQ(xLightKit_GetCurrent(world)->kit, b);
    xLightKit_Enable(nullptr, world);
    EXPECT_EQ(WorldLights(world), 0);
    // The asset address stands for its kit.
    xLightKit_Enable(reinterpret_cast<xLightKit*>(assets[0].data()), world);
    EXPECT_EQ(xLightKit_GetCurrent(world)->kit, a);
}

TEST_F(LightKitTest, BlendMixesColoursAndUnblendRestoresThem)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xLightKit* a = Prepare(Kit({{1, {0.8f, 0.4f, 0.0f, 1}}, {2, {0.0f, 0.0f, 1.0f, 1}}}));
    xLightKit* b = Prepare(Kit({{1, {0.0f, 0.8f, 0.4f, 1}}, {2, {1.0f, 0.0f, 0.0f, 1}}}));
    RpLight* l0 = a->lightList[0].platLight;
    RpLight* l1 = a->lightList[1].platLight;
    // The percentage is the share of the second kit: red is 0.8 * 0.75 + 0.0 * 0.25 = 0.6 and
    // green 0.4 * 0.75 + 0.8 * 0.25 = 0.5. Lights are paired by their place in the two lists.
    xLightKit_Enable(a, world, b, 0.25f);
    EXPECT_FLOAT_EQ(RpLightGetColor(l0)->red, 0.6f);
    EXPECT_FLOAT_EQ(RpLightGetColor(l0)->green, 0.5f);
    EXPECT_FLOAT_EQ(RpLightGetColor(l0)->blue, 0.1f);
    EXPECT_FLOAT_EQ(RpLightGetColor(l1)->red, 0.25f);
    EXPECT_FLOAT_EQ(RpLightGetColor(l1)->blue, 0.75f);
    EXPECT_EQ(a->blended, 1u);
    // The same blend again recomputes nothing.
    const RwRGBAReal marker{0.3f, 0.3f, 0.3f, 1};
    // A colour no blend here would give; if it survives the next enable, the mix was not worked
    // out again.
    RpLightSetColor(l0, &marker);
    xLightKit_Enable(a, world, b, 0.25f);
    EXPECT_FLOAT_EQ(RpLightGetColor(l0)->red, 0.3f);
    // Another blend recomputes.
    xLightKit_Enable(a, world, b, 0.5f);
    // Mixed from the kit's stored colour, 0.8 * 0.5 = 0.4. Starting from the marker now on the
    // light would give 0.15, and repeated blends would drift.
    EXPECT_FLOAT_EQ(RpLightGetColor(l0)->red, 0.4f);
    // Without a blend the kit's own colours come back.
    xLightKit_Enable(a, world);
    EXPECT_FLOAT_EQ(RpLightGetColor(l0)->red, 0.8f);
    EXPECT_FLOAT_EQ(RpLightGetColor(l1)->blue, 1.0f);
    EXPECT_EQ(a->blended, 0u);
    // The range stops short of 1: a full blend is reported.
    const std::string out = CapturePrinted([&] { xLightKit_Enable(a, world, b, 1.0f); });
    EXPECT_NE(out.find("blendPercentage < 1.0f"), std::string::npos) << out;
}

TEST_F(LightKitTest, CompareOrdersByKitThenBlendThenPercentage)
{
    // Made-up addresses with k below l. They are compared as pointers and must not be
    // dereferenced.
    xLightKit* k = reinterpret_cast<xLightKit*>(0x1000);
    xLightKit* l = reinterpret_cast<xLightKit*>(0x2000);
    struct Case
    {
        xLightKitBlendInfo a, b;
        s32 want;
    };
    // The result is 1 when the first argument has the lower kit, blend kit or percentage, the
    // reverse of strcmp. In the last case the percentages alone would give -1, but the kits differ
    // and decide first.
    const Case cases[] = {
        {{k, nullptr, 0}, {l, nullptr, 0}, 1},
        {{l, nullptr, 0}, {k, nullptr, 0}, -1},
        {{k, k, 0}, {k, l, 0}, 1},
        {{k, l, 0.5f}, {k, l, 0.25f}, -1},
        {{k, l, 0.25f}, {k, l, 0.25f}, 0},
        {{k, nullptr, 0.9f}, {l, nullptr, 0.1f}, 1},
    };
    for (const Case& c : cases)
    {
        xLightKitBlendInfo a = c.a, b = c.b;
        EXPECT_EQ(xLightKit_Compare(a, b), c.want);
    }
}

TEST_F(LightKitTest, DestroyTakesTheLightsOutAndFreesThem)
{
    // Taken before the kit exists, so the later comparison covers the kit and the lights and
    // frames made for it.
    const long before = RecordingMemory::live;
    xLightKit* a = Prepare(Kit({{1, {0.5f, 0.5f, 0.5f, 1}}, {3, {0.5f, 0.5f, 0.5f, 1}}}));
    xLightKit_Enable(a, world);
    EXPECT_EQ(WorldLights(world), 2);
    // The kit is destroyed while still enabled, so Destroy itself must take its lights out of the
    // world.
    xLightKit_Destroy(a);
    EXPECT_EQ(WorldLights(world), 0);
    EXPECT_EQ(RecordingMemory::live, before);
    EXPECT_EQ(xLightKit_Find(assets.back().data()), nullptr);
    // The world's record of its current kit is cleared too; left alone, it would point at freed
    // memory and the next enable would compare against it.
    EXPECT_EQ(xLightKit_GetCurrent(world)->kit, nullptr);
}
