// Lens flares in a scene built from a package: a source on a group of three
// entities and a location gives four flares that share one element array,
// and entity flares follow their models while the location's stays put.

#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xEnt.h"
#include "xModel.h"
#include "xScrFx.h"

#include <gtest/gtest.h>

using namespace logicpkg;

namespace
{
// The ids link the assets below: the source names kGroup and kElems, and the groups list their
// members by id.
constexpr u32 kLoc = 0x4001;
constexpr u32 kElemA = 0x4002;
constexpr u32 kElemB = 0x4003;
constexpr u32 kElems = 0x4004;
constexpr u32 kGroup = 0x4005;
constexpr u32 kSource = 0x4006;
// No asset in the package has these ids, so the group's first three items lead nowhere until the
// test adds the entities itself.
constexpr u32 kEnt = 0x4011; // three entities from here

// Lays out a group asset: the base head, a 16-bit item count, 16 zero bits, then one 32-bit id per
// item. The count comes from the same vector as the ids, so the two always agree.
std::vector<u8> Group(u32 id, std::vector<u32> items)
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypeGroup, 0);
    U16(out, (u16)items.size());
    U16(out, 0);
    for (u32 i : items)
    {
        U32(out, i);
    }
    return out;
}

std::vector<u8> Location()
{
    std::vector<u8> out;
    DynHead(out, kLoc, "location", 1, 0);
    F32(out, 1.0f);
    F32(out, 2.0f);
    F32(out, 3.0f);
    return out;
}

// The body is eleven 4-byte values, 44 bytes, which leaves 16 for the head in the 60 bytes that
// the element check in xScrFxTest.cpp accepts.
std::vector<u8> Element(u32 id, f32 position)
{
    std::vector<u8> out;
    DynHead(out, id, "effect:Lens Flare Element", 1, 0);
    U32(out, 0); // no texture: reported, drawn with none
    U32(out, 0);
    F32(out, position);
    F32(out, 0.1f);
    F32(out, 0.1f);
    for (f32 uv : {0.0f, 0.0f, 1.0f, 1.0f})
    {
        F32(out, uv);
    }
    U32(out, 0xFFFFFF);
    U32(out, 0);
    return out;
}

std::vector<u8> Source()
{
    std::vector<u8> out;
    DynHead(out, kSource, "effect:Lens Flare Source", 3, 0);
    U32(out, kGroup);
    U32(out, kElems);
    U32(out, 0);
    U32(out, 0);
    F32(out, 1.0f);
    F32(out, 0.5f); // intensity
    F32(out, 20.0f);
    U32(out, 1);
    return out;
}

// The entities point at the models and the models at the matrices, so all three arrays live in the
// fixture and outlast the scene exit in TearDown.
struct LensFlareSceneTest : LogicScenePackageTest
{
    xMat4x3 mats[3]{};
    xModelInstance models[3]{};
    xEnt ents[3]{};

    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        MakeScene("LF01",
                  {{kLoc, "DYNA", Location(), ""},
                   {kElemA, "DYNA", Element(kElemA, 1.0f), ""},
                   {kElemB, "DYNA", Element(kElemB, -0.5f), ""},
                   {kElems, "GRUP", Group(kElems, {kElemA, kElemB}), ""},
                   {kGroup, "GRUP", Group(kGroup, {kEnt, kEnt + 1, kEnt + 2, kLoc}), ""},
                   {kSource, "DYNA", Source(), ""}},
                  {xFourCC("GRUP"), xFourCC("DYNA")});
        CapturePrinted([] { zSceneInit(xFourCC("LF01"), 0); });
        // A fatal failure here skips the test body but still runs TearDown, which is why TearDown
        // tests the scene pointer again.
        ASSERT_NE(globals.sceneCur, nullptr);
    }

    void TearDown() override
    {
        // The flares are dropped first, while the scene and its entities are still there.
        xScrFxLensFlare_SceneExit();
        if (globals.sceneCur != nullptr)
        {
            CapturePrinted([] { zSceneExit(0); });
        }
        gGameMode = eGameMode_Boot;
        LogicScenePackageTest::TearDown();
    }
};
} // namespace

TEST_F(LensFlareSceneTest, AGroupOfThreeEntitiesAndALocationGivesFourFlaresSharingTheElements)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // Without the entities only the location bears a flare.
    EXPECT_EQ(sNumFlareSources, 1);
    EXPECT_EQ(sNumFlares, 1);

    for (u32 i = 0; i < 3; i++)
    {
        // The entities stand at x = 10, 20 and 30.
        mats[i].pos = xVec3{10.0f * f32(i + 1), 0.0f, 0.0f};
        mats[i].at = xVec3{0.0f, 0.0f, 1.0f};
        models[i].Mat = &mats[i];
        ents[i].id = kEnt + i;
        ents[i].baseFlags = k_XBASE_IS_ENTITY;
        ents[i].model = &models[i];
        // The id is the one the group lists, so the next walk through the group finds this entity.
        zSceneObjHashtableAdd(ents[i].id, &ents[i]);
    }
    // Entering builds the flare list, so it takes an exit and a second enter to pick up the
    // entities added since zSceneInit.
    xScrFxLensFlare_SceneExit();
    const std::string out = CapturePrinted([] { xScrFxLensFlare_SceneEnter(); });
    EXPECT_NE(out.find("has no texture"), std::string::npos) << out;
    // The loop below indexes up to 3, so a wrong count has to end the test here.
    ASSERT_EQ(sNumFlareSources, 4);
    ASSERT_EQ(sNumFlares, 4);
    for (s32 i = 0; i < 4; i++)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(sFlare[i].source, &sFlareSource[i]);
        EXPECT_FLOAT_EQ(sFlare[i].intensity, 0.5f);
        ASSERT_NE(sFlareSource[i].elements, nullptr);
        EXPECT_EQ(sFlareSource[i].elements, sFlareSource[0].elements);
        EXPECT_EQ(sFlareSource[i].elements->numElements, 2u);
        // The location is the group's last item, so its flare is number 3.
        EXPECT_EQ((sFlare[i].flags & 1) != 0, i < 3); // entities give a direction, a location none
    }
    // Elements keep the order of the kElems group: index 1 is kElemB.
    EXPECT_FLOAT_EQ(sFlareSource[0].elements->elements[1]->position, -0.5f);
    // Entity 1 was placed at 10 * (1 + 1) = 20.
    EXPECT_FLOAT_EQ(sFlare[1].pos.x, 20.0f);
    EXPECT_FLOAT_EQ(sFlare[3].pos.z, 3.0f);

    // The next frame's list follows the entities' models.
    mats[1].pos.x = 25.0f;
    // Only the matrix was changed, neither the entity nor the model. The reset reads the position
    // again through those pointers, with no new scene enter.
    xScrFxLensFlare_Reset();
    EXPECT_FLOAT_EQ(sFlare[1].pos.x, 25.0f);
    EXPECT_FLOAT_EQ(sFlare[3].pos.z, 3.0f);
}
