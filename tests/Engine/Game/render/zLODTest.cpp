// Level of detail from a scene package: the tables read from the scene's
// LODT assets (a damaged count cut, a missing model reported), fade
// distances given to managed models, the round-robin share per update, and
// the level and hiding chosen by camera distance and model scale.

#include "FixtureModels.h"
#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xEnt.h"
#include "xModel.h"
#include "xModelBucket.h"
#include "zCamera.h"
#include "zLOD.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

using namespace logicpkg;

namespace
{
// Loads a scene whose models all come from the same fixture asset and differ only by id, so a test
// can tell by the atomic which level was chosen. zLOD_Setup reads the LODT tables, AddToLODList
// registers an entity whose model has a table, and zLOD_Update then compares its distance from the
// camera with that table. Tables, managers and the camera matrix are shared state, so tests that
// need a fresh manager list call zLOD_Setup again. Entities sit at the origin and the camera moves
// along x, which makes its x the distance.
constexpr u32 kBase = 0xA0000001;
constexpr u32 kLow1 = 0xA0000002;
constexpr u32 kLow2 = 0xA0000003;
constexpr u32 kSolo = 0xA0000004;    // its table has no first lower level
constexpr u32 kFlat = 0xA0000005;    // its table ignores the scale
constexpr u32 kOther = 0xA0000006;   // in no table
constexpr u32 kCut = 0xA0000007;     // in the table with a damaged count
constexpr u32 kMissing = 0xB0000001; // no such asset
constexpr u32 kTables = 0xC0000001;
constexpr u32 kTorn = 0xC0000002;

// One record of a LODT asset, in the order Put writes it: nine 4-byte values, 36 bytes in all.
struct Table
{
    u32 base;
    f32 noRender;
    u32 flags;
    std::array<u32, 3> lod;
    std::array<f32, 3> dist;
};

void Put(std::vector<u8>& out, const Table& t)
{
    U32(out, t.base);
    F32(out, t.noRender);
    U32(out, t.flags);
    for (u32 id : t.lod)
    {
        U32(out, id);
    }
    for (f32 d : t.dist)
    {
        F32(out, d);
    }
}

// The count is passed apart from the tables so that an asset can claim more than it holds.
std::vector<u8> Lodt(u32 count, const std::vector<Table>& tables)
{
    std::vector<u8> out;
    U32(out, count);
    for (const Table& t : tables)
    {
        Put(out, t);
    }
    return out;
}

struct LODTest : LogicScenePackageTest
{
    std::string printed;

    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        // Claims 99 tables, but after the count come 36 + 20 = 56 bytes, room for one whole
        // record. The 20 left over must not be read as a second.
        std::vector<u8> torn = Lodt(99, {{kCut, 10, 0, {0, 0, 0}, {0, 0, 0}}});
        torn.resize(torn.size() + 20); // part of a second table
        MakeScene("LD01",
                  {{kBase, "MODL", FixtureModelAsset(1), ""},
                   {kLow1, "MODL", FixtureModelAsset(1), ""},
                   {kLow2, "MODL", FixtureModelAsset(1), ""},
                   {kSolo, "MODL", FixtureModelAsset(1), ""},
                   {kFlat, "MODL", FixtureModelAsset(1), ""},
                   {kOther, "MODL", FixtureModelAsset(1), ""},
                   {kCut, "MODL", FixtureModelAsset(1), ""},
                   {kTables, "LODT",
                    Lodt(4, {{kBase, 50, 0, {kLow1, kLow2, 0}, {20, 30, 0}},
                             {kSolo, 50, 0, {0, kLow1, 0}, {10, 20, 0}},
                             {kFlat, 50, k_ZLOD_IGNORE_SCALE, {kLow1, 0, 0}, {20, 0, 0}},
                             {kMissing, 50, 0, {kLow1, 0, 0}, {20, 0, 0}}}),
                    ""},
                   {kTorn, "LODT", torn, ""}},
                  {xFourCC("MODL"), xFourCC("LODT")});
        typeTable[0].readXForm = FixtureModelRead;
        CapturePrinted([] { zSceneInit(xFourCC("LD01"), 0); });
        ASSERT_NE(globals.sceneCur, nullptr);
        // The argument is the length of the fade: with a hiding distance of 50 it runs from 46 to
        // 50.
        printed = CapturePrinted([] { zLOD_Setup(4.0f); });
        Camera(0);
    }

    void TearDown() override
    {
        // The camera matrix is not part of the scene, so it is put back for whatever runs next.
        Camera(0);
        ExitScene();
        FixtureModelsRelease();
        LogicScenePackageTest::TearDown();
    }

    static RpAtomic* Atomic(u32 id) { return static_cast<RpAtomic*>(xSTFindAsset(id)); }
    static void Camera(f32 x) { zCamGetGroupMatrix()->pos = xVec3{x, 0, 0}; }
};

// An entity at the origin drawn with `model`, scaled by `scale`, with a
// second instance chained after the root.
struct TestEnt
{
    xEnt ent{};
    xMat4x3 mat{};

    // Root and chained instance share one atomic, but only the root gets the matrix. That matrix
    // is a member, so the object has to stay at its address once built. A scale of 0 gives a
    // matrix of zeros, which the fade test uses.
    TestEnt(u32 model, f32 scale)
    {
        ent.id = 0x5000 + model;
        ent.baseType = eBaseTypeStatic;
        ent.baseFlags = k_XBASE_IS_ENTITY | k_XBASE_ENABLED;
        mat.right = xVec3{scale, 0, 0};
        mat.up = xVec3{0, scale, 0};
        mat.at = xVec3{0, 0, scale};
        // The fixture's atomics have no geometry, which allocation reports.
        CapturePrinted([&] {
            ent.model = xModelInstanceAlloc(Atomic(model), &ent, 0, 0, nullptr);
            if (ent.model)
            {
                xModelInstance* extra = xModelInstanceAlloc(Atomic(model), &ent, 0, 0, nullptr);
                if (extra)
                {
                    xModelInstanceAttach(extra, ent.model);
                }
            }
        });
        if (ent.model)
        {
            ent.model->Mat = &mat;
        }
    }

    static RpAtomic* Atomic(u32 id) { return static_cast<RpAtomic*>(xSTFindAsset(id)); }
    bool Hidden(const xModelInstance* m) const { return (m->Flags & ModelInstance_Hide) != 0; }
};
} // namespace

TEST_F(LODTest, TablesAreReadSquaredAndResolved)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // Four tables, then one of the ninety-nine the damaged asset claims.
    ASSERT_EQ(sLODTableCount, 5u);
    EXPECT_NE(printed.find("names 99 tables but holds 1"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Zero sized model perhaps - Asset 0xb0000001"), std::string::npos) << printed;
    const zLODTable& t = sLODTableList[0];
    EXPECT_EQ(t.baseBucket, xModelBucket_GetBuckets(Atomic(kBase)));
    EXPECT_EQ(t.lodBucket[0], xModelBucket_GetBuckets(Atomic(kLow1)));
    EXPECT_EQ(t.lodBucket[1], xModelBucket_GetBuckets(Atomic(kLow2)));
    EXPECT_EQ(t.lodBucket[2], nullptr);
    // Distances are stored squared: 50 becomes 2500 and the second level's 30 becomes 900.
    EXPECT_FLOAT_EQ(t.noRenderDist, 2500.0f);
    EXPECT_FLOAT_EQ(t.lodDist[1], 900.0f);
    // A table whose model is missing keeps its place in the list with a null bucket, so the
    // indices after it do not shift.
    EXPECT_EQ(sLODTableList[3].baseBucket, nullptr); // the missing model
    EXPECT_EQ(sLODTableList[4].baseBucket, xModelBucket_GetBuckets(Atomic(kCut)));

    TestEnt base(kBase, 1), other(kOther, 1);
    EXPECT_EQ(zLOD_Get(&base.ent), &sLODTableList[0]);
    EXPECT_EQ(zLOD_Get(&other.ent), nullptr);
    // An entity without a model has to give null as well.
    xEnt bare{};
    EXPECT_EQ(zLOD_Get(&bare), nullptr);

    // Too short for its own count.
    const u8 shortCount[2] = {0, 0};
    // Two bytes cannot hold the 4-byte count, so it must not be read.
    EXPECT_EQ(zLODAssetTables(shortCount, 2), 0u);
    EXPECT_EQ(zLODAssetTables(nullptr, 0), 0u);
}

TEST_F(LODTest, EachUpdateTakesItsShareRoundRobin)
{
    struct Case
    {
        u32 managers;
        u32 percent;
        u32 perUpdate;
    };
    // 5% of 40 is 2. 5% of 10 is only half a manager and is raised to 1, so a short list still
    // makes progress. 100% takes all 10.
    const Case cases[] = {{40, 5, 2}, {10, 5, 1}, {10, 100, 10}};
    for (const Case& c : cases)
    {
        // Empties the manager list, which otherwise would still point at the entities of the
        // previous case, destroyed with its vector.
        CapturePrinted([] { zLOD_Setup(4.0f); });
        std::vector<std::unique_ptr<TestEnt>> ents;
        for (u32 i = 0; i < c.managers; i++)
        {
            // Held by pointer because managers keep working on the entity, which must not move
            // when the vector grows.
            ents.push_back(std::make_unique<TestEnt>(kBase, 1.0f));
            AddToLODList(&ents.back()->ent);
        }
        ASSERT_EQ(sManagerCount, c.managers);
        // Everything far: only the processed ones are hidden.
        Camera(100);
        zLOD_Update(c.percent);
        u32 hidden = 0;
        for (const auto& e : ents)
        {
            hidden += e->Hidden(e->ent.model) ? 1 : 0;
        }
        EXPECT_EQ(hidden, c.perUpdate) << c.managers << " managers at " << c.percent << "%";
        // The index is where the next update resumes: 2 of 40, 1 of 10, and back to 0 once all 10
        // are done.
        EXPECT_EQ(sManagerIndex, c.perUpdate % c.managers);
    }
}

TEST_F(LODTest, FadeDistancesFollowTheTableAndTheScale)
{
    struct Case
    {
        u32 model;
        f32 scale;
        f32 fadeStart;
        f32 fadeEnd;
    };
    // The fade ends at the table's 50 times the scale and starts 4 before that. At scale 2 this
    // gives 100 and 96, so the distance is scaled but the fade's length is not.
    const Case cases[] = {
        {kBase, 1, 46, 50},
        {kBase, 2, 96, 100},
        {kFlat, 2, 46, 50}, // the table ignores the scale
        {kBase, 0, 46, 50}, // a zero scale counts as 1
    };
    for (const Case& c : cases)
    {
        TestEnt e(c.model, c.scale);
        AddToLODList(&e.ent);
        for (xModelInstance* m = e.ent.model; m; m = m->Next)
        {
            EXPECT_FLOAT_EQ(m->FadeStart, c.fadeStart) << c.model << " x" << c.scale;
            EXPECT_FLOAT_EQ(m->FadeEnd, c.fadeEnd) << c.model << " x" << c.scale;
        }
    }
    // Models no table names are not managed.
    const u32 before = sManagerCount;
    TestEnt other(kOther, 1);
    AddToLODList(&other.ent);
    EXPECT_EQ(sManagerCount, before);
}

TEST_F(LODTest, CameraDistanceChoosesTheLevelAndHides)
{
    struct Case
    {
        const char* what;
        u32 model;
        f32 scale;
        f32 camera;
        u32 atomic;      // the root's model afterwards
        bool hidden;     // the root
        bool extraShown; // the chained instance
    };
    // Levels for kBase start at 20 and 30, times the scale: at scale 2, 39 is still full detail
    // and 41 is past 40. Hiding begins later than the fade's end, since 119 at scale 2 is still
    // drawn although 50 x 2 is 100. The chained instance shows only at full detail. kSolo does
    // name a second level at 20, yet at 35 it keeps its own atomic, because an empty first level
    // rules out the later ones.
    const Case cases[] = {
        {"near: full detail", kBase, 1, 10, kBase, false, true},
        {"past the first distance", kBase, 1, 25, kLow1, false, false},
        {"past the second distance", kBase, 1, 35, kLow2, false, false},
        {"in the fade", kBase, 1, 48, kLow2, false, false},
        {"beyond the hiding distance", kBase, 1, 61, kBase, true, false},
        {"scaled by 2, before 40", kBase, 2, 39, kBase, false, true},
        {"scaled by 2, past 40", kBase, 2, 41, kLow1, false, false},
        {"scaled by 2, hidden only past 120", kBase, 2, 119, kLow2, false, false},
        {"scale ignored", kFlat, 2, 25, kLow1, false, false},
        {"no first lower level: atomic kept", kSolo, 1, 35, kSolo, false, true},
        {"no first lower level: hidden", kSolo, 1, 61, kSolo, true, false},
    };
    for (const Case& c : cases)
    {
        CapturePrinted([] { zLOD_Setup(4.0f); });
        TestEnt e(c.model, c.scale);
        AddToLODList(&e.ent);
        ASSERT_EQ(sManagerCount, 1u) << c.what;
        Camera(c.camera);
        zLOD_Update(100);
        // A swap has to change the atomic and the bucket together, so both are compared.
        EXPECT_EQ(e.ent.model->Data, Atomic(c.atomic)) << c.what;
        EXPECT_EQ(e.ent.model->Bucket, xModelBucket_GetBuckets(Atomic(c.atomic))) << c.what;
        EXPECT_EQ(e.Hidden(e.ent.model), c.hidden) << c.what;
        ASSERT_NE(e.ent.model->Next, nullptr);
        EXPECT_EQ(!e.Hidden(e.ent.model->Next), c.extraShown) << c.what;
    }

    // Coming back near shows the model and its parts at full detail again.
    CapturePrinted([] { zLOD_Setup(4.0f); });
    // One entity goes through both updates here, unlike in the cases above, so the hide flags set
    // at 70 have to be cleared again at 5, on the root and on the chained instance.
    TestEnt e(kBase, 1);
    AddToLODList(&e.ent);
    Camera(70);
    zLOD_Update(100);
    ASSERT_TRUE(e.Hidden(e.ent.model));
    Camera(5);
    zLOD_Update(100);
    EXPECT_FALSE(e.Hidden(e.ent.model));
    EXPECT_FALSE(e.Hidden(e.ent.model->Next));
    EXPECT_EQ(e.ent.model->Data, Atomic(kBase));
}

TEST_F(LODTest, ManagersStopAtTheLimit)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // Every registration adds a manager, even of the same entity.
    TestEnt e(kBase, 1);
    std::string out = CapturePrinted([&] {
        // Goes two past the limit. Both extra calls are refused, but the assertion is printed just
        // once, hence the single report expected below.
        for (u32 i = 0; i < MAX_MANAGED_LODS + 2; i++)
        {
            AddToLODList(&e.ent);
        }
    });
    EXPECT_EQ(sManagerCount, MAX_MANAGED_LODS);
    size_t reports = 0;
    for (size_t at = out.find("ASSERTION FAILED"); at != std::string::npos; at = out.find("ASSERTION FAILED", at + 1))
    {
        reports++;
    }
    EXPECT_EQ(reports, 1u) << out;
}
