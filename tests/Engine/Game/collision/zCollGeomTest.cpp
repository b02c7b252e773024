// Collision geometry tables and volumes from a scene package: which models
// an entity collides and camera-collides with, the tables' lookups and
// their damaged counts, and the scene's volumes with their events.

#include "FixtureModels.h"
#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xModel.h"
#include "xQuickCull.h"
#include "zCollGeom.h"
#include "zEvent.h"
#include "zVolume.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace logicpkg;

namespace
{
// Runs a small scene package through zSceneInit and checks what comes of its collision tables and
// volumes. Coll and Volume write the asset bytes, and SetUp packs them with the fixture's models,
// loads the scene and keeps what was printed meanwhile. The tests then set up entities with
// zCollGeom_EntSetup, or read the table and volume globals directly. Entities are not part of the
// package: TestEnt builds them around a loaded model, so the scene must be up first. TearDown
// closes the scene before the models are released.
constexpr u32 kPlain = 0xA0000001;   // no table entry
constexpr u32 kVis = 0xA0000002;     // with a collision model
constexpr u32 kColl = 0xA0000003;    // two atomics
constexpr u32 kCamBase = 0xA0000004; // with a camera-collision model only
constexpr u32 kCam = 0xA0000005;
constexpr u32 kBoth = 0xA0000006; // with both
constexpr u32 kColl2 = 0xA0000007;
constexpr u32 kNeither = 0xA0000008; // an entry naming neither
constexpr u32 kClamped = 0xA0000009; // in the table whose count is too large
constexpr u32 kTable = 0xC0000001;
constexpr u32 kTorn = 0xC0000002;
constexpr u32 kVolA = 0xD0000001;
constexpr u32 kVolB = 0xD0000002;
constexpr u32 kTimer = 0xE0000001;

// The table names the model by the hash of "fence" while the asset's id is the hash of
// "fence.dff", so an entry matches only if the lookup also tries the name without its extension.
const u32 kNamed = xStrHash("fence"); // stored as "fence.dff"

// Writes a count word, then three ids per entry: the model, its collision model and its camera
// model, with 0 for none. The count is not taken from the entries, so a table can claim more than
// it holds.
std::vector<u8> Coll(u32 count, const std::vector<std::array<u32, 3>>& entries)
{
    std::vector<u8> out;
    U32(out, count);
    for (const auto& e : entries)
    {
        for (u32 id : e)
        {
            U32(out, id);
        }
    }
    return out;
}

// Writes a volume asset field by field, so the order of the calls is the layout. The link count
// goes into the head and must equal the number of links appended at the end.
std::vector<u8> Volume(u32 id, u8 type, u8 links)
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypeVolume, links);
    U32(out, 0); // flags
    for (int i = 0; i < 8; i++)
    {
        U8(out, 0x11); // quick-cull codes, made again at set-up
    }
    for (int i = 0; i < 6; i++)
    {
        F32(out, 0.0f);
    }
    U8(out, type);
    U8(out, 0);
    U8(out, 0);
    U8(out, 0);
    // The floats run from 1 to 9 so that each slot can be told apart. For a sphere the fourth is
    // the radius, hence the 4.0 expected below.
    for (int i = 0; i < 9; i++)
    {
        F32(out, f32(i + 1));
    }
    // A value that is not null, so the volume test can see that the loaded bound's matrix pointer
    // was cleared.
    U32(out, 0xDEADBEEF); // the matrix word
    F32(out, 0.0f);
    F32(out, 0.0f);
    F32(out, 0.0f);
    // Each link points back at the volume itself, which gives the test a known destination id.
    for (u8 i = 0; i < links; i++)
    {
        LinkBE(out, eEventReset, eEventReset, id);
    }
    return out;
}

struct CollGeomTest : LogicScenePackageTest
{
    std::string printed;

    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        // One entry makes 4 + 12 = 16 bytes, so of the 99 claimed entries only (16 - 4) / 12 = 1
        // can be read.
        std::vector<u8> torn = Coll(99, {{kClamped, kColl, 0}});
        MakeScene(
            "CG01",
            {{kPlain, "MODL", FixtureModelAsset(1), ""},
             {kVis, "MODL", FixtureModelAsset(1), ""},
             {kColl, "MODL", FixtureModelAsset(2), ""},
             {kCamBase, "MODL", FixtureModelAsset(1), ""},
             {kCam, "MODL", FixtureModelAsset(1), ""},
             {kBoth, "MODL", FixtureModelAsset(1), ""},
             {kColl2, "MODL", FixtureModelAsset(1), ""},
             {kNeither, "MODL", FixtureModelAsset(1), ""},
             {kClamped, "MODL", FixtureModelAsset(1), ""},
             {xStrHash("fence.dff"), "MODL", FixtureModelAsset(1), "fence.dff"},
             {kTable, "COLL",
              Coll(
                  5,
                  {{kVis, kColl, 0}, {kCamBase, 0, kCam}, {kBoth, kColl2, kCam}, {kNamed, kColl, 0}, {kNeither, 0, 0}}),
              ""},
             {kTorn, "COLL", torn, ""},
             {kVolA, "VOLU", Volume(kVolA, k_XBOUNDTYPE_SPHERE, 1), ""},
             {kVolB, "VOLU", Volume(kVolB, k_XBOUNDTYPE_BOX, 0), ""},
             {kTimer, "TIMR", TimerAsset(kTimer, 1.0f), ""}},
            {xFourCC("MODL"), xFourCC("COLL"), xFourCC("VOLU"), xFourCC("TIMR")});
        // Has to be in place before zSceneInit, which loads the models.
        typeTable[0].readXForm = FixtureModelRead;
        // The message about the damaged count comes out during loading, so it is kept here for the
        // test that looks for it.
        printed = CapturePrinted([] { zSceneInit(xFourCC("CG01"), 0); });
        ASSERT_NE(globals.sceneCur, nullptr);
    }

    void TearDown() override
    {
        ExitScene();
        FixtureModelsRelease();
        LogicScenePackageTest::TearDown();
    }

    static RpAtomic* Atomic(u32 id) { return static_cast<RpAtomic*>(xSTFindAsset(id)); }
};

// An entity with a model instance, made outside the scene. The instance keeps the addresses of ent
// and mat, so a TestEnt must stay where it was built; a copy would still refer to the first one.
struct TestEnt
{
    xEnt ent{};
    xMat4x3 mat{};

    TestEnt(u8 baseType, u32 model)
    {
        ent.id = 0x5000 + model;
        ent.baseType = baseType;
        // The fixture's atomics have no geometry, which allocation reports.
        CapturePrinted(
            [&] { ent.model = xModelInstanceAlloc(static_cast<RpAtomic*>(xSTFindAsset(model)), &ent, 0, 0, nullptr); });
        // A constructor cannot use a fatal gtest assertion, so a failed allocation just leaves the
        // model null and the test has to check it.
        if (ent.model)
        {
            ent.model->Mat = &mat;
        }
    }
};

// The returned value is 1 only when the table supplied a collision model; a camera model alone
// gives 0.
TEST_F(CollGeomTest, TablesChooseTheCollisionAndCameraModels)
{
    // What a model field should hold after set-up: null, the entity's own instance, or another
    // one.
    enum Which
    {
        None,
        Model,
        Separate, // a new instance of `atomic`
    };
    struct Case
    {
        const char* what;
        u8 baseType;
        u32 model;
        Which coll;
        Which cam;
        u32 atomic; // of the separate instance
        u32 result;
    };
    // Without an entry a static keeps its own model for both uses, while a boulder gets no camera
    // model. Worked example: kCamBase has the entry {kCamBase, 0, kCam}, so collModel stays the
    // entity's own model, camcolModel becomes an instance of kCam and the result is 0. For kBoth
    // the collision model wins and kCam is not used.
    const Case cases[] = {
        {"static without entry", eBaseTypeStatic, kPlain, Model, Model, 0, 0},
        {"dynamic without entry", eBaseTypeBoulder, kPlain, Model, None, 0, 0},
        {"collision model", eBaseTypeBoulder, kVis, Separate, None, kColl, 1},
        {"collision model, static", eBaseTypeStatic, kVis, Separate, Separate, kColl, 1},
        {"both models: the collision one only", eBaseTypeBoulder, kBoth, Separate, None, kColl2, 1},
        {"both models, static: camera on it too", eBaseTypeStatic, kBoth, Separate, Separate, kColl2, 1},
        {"camera model only", eBaseTypeBoulder, kCamBase, Model, Separate, kCam, 0},
        {"an entry naming neither unmarks a static", eBaseTypeStatic, kNeither, Model, None, 0, 0},
        {"named without .dff", eBaseTypeBoulder, xStrHash("fence.dff"), Separate, None, kColl, 1},
        {"in a table with a damaged count", eBaseTypeBoulder, kClamped, Separate, None, kColl, 1},
    };
    for (const Case& c : cases)
    {
        TestEnt t(c.baseType, c.model);
        ASSERT_NE(t.ent.model, nullptr) << c.what;
        u32 result = 0;
        CapturePrinted([&] { result = zCollGeom_EntSetup(&t.ent); });
        EXPECT_EQ(result, c.result) << c.what;
        // A failed ASSERT returns from this lambda only, before m is dereferenced; the other
        // checks and cases still run.
        auto check = [&](xModelInstance* m, Which w, const char* field) {
            switch (w)
            {
            case None:
                EXPECT_EQ(m, nullptr) << c.what << " " << field;
                break;
            case Model:
                EXPECT_EQ(m, t.ent.model) << c.what << " " << field;
                break;
            case Separate:
                ASSERT_NE(m, nullptr) << c.what << " " << field;
                EXPECT_NE(m, t.ent.model) << c.what << " " << field;
                EXPECT_EQ(m->Data, Atomic(c.atomic)) << c.what << " " << field;
                // The separate instance shares the matrix pointer, so it follows the entity's
                // model without being updated.
                EXPECT_EQ(m->Mat, t.ent.model->Mat) << c.what << " " << field;
                break;
            }
        };
        check(t.ent.collModel, c.coll, "collModel");
        check(t.ent.camcolModel, c.cam, "camcolModel");
        // One instance serves both fields; the camera does not get a second copy.
        if (c.cam == Separate && c.coll == Separate)
        {
            EXPECT_EQ(t.ent.camcolModel, t.ent.collModel) << c.what;
        }
    }
}

// kColl is the one model here with two atomics. Their instances are chained through Next, with the
// first as the parent.
TEST_F(CollGeomTest, EveryAtomicOfTheCollisionModelGetsAnInstance)
{
    TestEnt t(eBaseTypeBoulder, kVis);
    CapturePrinted([&] { zCollGeom_EntSetup(&t.ent); });
    ASSERT_NE(t.ent.collModel, nullptr);
    xModelInstance* second = t.ent.collModel->Next;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Data, Atomic(kColl)->clumpNext);
    EXPECT_EQ(second->Parent, t.ent.collModel);
}

// Enabling does not bring the kCam instance back. The two fields are first shown to differ, so
// that their being equal at the end means something.
TEST_F(CollGeomTest, CameraDisableThenEnableUsesTheCollisionModel)
{
    TestEnt t(eBaseTypeBoulder, kCamBase);
    CapturePrinted([&] { zCollGeom_EntSetup(&t.ent); });
    ASSERT_NE(t.ent.camcolModel, nullptr);
    ASSERT_NE(t.ent.camcolModel, t.ent.collModel);
    zCollGeom_CamDisable(&t.ent);
    EXPECT_EQ(t.ent.camcolModel, nullptr);
    zCollGeom_CamEnable(&t.ent);
    EXPECT_EQ(t.ent.camcolModel, t.ent.collModel);
}

TEST_F(CollGeomTest, TablesKeepTheAssetsAndCutDamagedCounts)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    ASSERT_EQ(sCollisionGeomTableCount, 2u);
    EXPECT_EQ(sCollisionGeomTable[0].sTableCount, 5u);
    EXPECT_EQ(sCollisionGeomTable[1].sTableCount, 1u);
    EXPECT_NE(printed.find("names 99 entries but holds 1"), std::string::npos) << printed;
    // The camera-only entry was looked up; the ids in the asset stay ids.
    EXPECT_EQ(sCollisionGeomTable[0].sTableList[1].camcolModel, Atomic(kCam));
    EXPECT_EQ(sCollisionGeomTable[0].sTableList[2].camcolModel, nullptr); // next to a collision model
    // words[0] is the count and the first entry follows it. Had the lookup written pointers into
    // the asset, these ids would be gone.
    const u32* words = static_cast<const u32*>(xSTFindAsset(kTable));
    EXPECT_EQ(words[0], 5u);
    EXPECT_EQ(words[1], kVis);
    EXPECT_EQ(words[2], kColl);

    // A count too large for even its own word, and no entries at all.
    const u8 shortCount[2] = {0, 0};
    EXPECT_EQ(zCollGeomAssetEntries(shortCount, 2), 0u);
    EXPECT_EQ(zCollGeomAssetEntries(shortCount, 0), 0u);
}

TEST_F(CollGeomTest, VolumesAreMadeFromTheirAssetsAndFollowTheirEvents)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    ASSERT_EQ(nvols, 2);
    ASSERT_NE(vols, nullptr);
    zVolume* a = zVolumeGetVolume(0);
    zVolume* b = zVolumeGetVolume(1);
    EXPECT_EQ(a->id, kVolA);
    EXPECT_EQ(b->id, kVolB);
    EXPECT_EQ(zSceneFindObject(kVolA), static_cast<xBase*>(a));
    ASSERT_NE(a->link, nullptr);
    EXPECT_EQ(a->link->dstAssetID, kVolA);
    EXPECT_EQ(b->link, nullptr);
    EXPECT_EQ(a->GetBound()->type, k_XBOUNDTYPE_SPHERE);
    EXPECT_FLOAT_EQ(a->GetBound()->sph.r, 4.0f);
    EXPECT_EQ(b->GetBound()->mat, nullptr);

    // Set-up makes the quick-cull data meet everything.
    zVolumeSetup();
    xQCData all;
    xQuickCullForEverything(&all);
    // The eight bytes compared were all 0x11 in the asset, so a match shows that set-up replaced
    // them.
    EXPECT_EQ(std::memcmp(&a->GetBound()->qcd, &all, 8), 0);

    // Reset brings the flags back; occluders are listed once each.
    xBaseDisable(a);
    zVolumeEventCB(nullptr, a, eEventReset, nullptr, nullptr, 0); // a disabled object hears only its callback
    EXPECT_TRUE(xBaseIsEnabled(a));
    // The list may already hold occluders, so the checks count from here.
    const s32 before = gOccludeCount;
    zEntEvent(a, eEventOccludeOn);
    zEntEvent(a, eEventOccludeOn);
    zEntEvent(b, eEventOccludeOn);
    EXPECT_EQ(gOccludeCount, before + 2);
    // Volume a was at index before and b after it. Taking a out must close the gap, which leaves b
    // at index before.
    zEntEvent(a, eEventOccludeOff);
    EXPECT_EQ(gOccludeCount, before + 1);
    EXPECT_EQ(gOccludeList[before], b);

    // An index past the end is refused.
    zVolume* past = nullptr;
    // With two volumes the valid indices are 0 and 1, so 2 is the first one refused.
    const std::string out = CapturePrinted([&] { past = zVolumeGetVolume(2); });
    EXPECT_EQ(past, nullptr);
    EXPECT_NE(out.find("n < nvols"), std::string::npos);
}
} // namespace
