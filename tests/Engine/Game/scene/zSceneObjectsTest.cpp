// Object registry and scene records: the id table, base-type names, the
// dynamic-asset checks, entity filing by collision kind, and the creation
// of dynamic objects from a package.

#include "PkgDiscFixture.h"
#include "ObjectsFixture.h"
#include "PkgWriter.h"
#include "xEnt.h"
#include "xEnv.h"
#include "xLightKit.h"
#include "zGlobals.h"
#include "zScene.h"
#include "xRumble.h"
#include "zAssetTypes.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xpkrsvc.h"
#include "xstransvc.h"

#include <cstring>
#include <string>
#include <vector>

// Each id's home slot is its low 12 bits. The first two ids both start at 0xFFF, the last slot, so
// the second has to wrap round, which in turn pushes aside the id whose own home is slot 0.
// Lookups must follow the same path as the adds and compare the whole id at each step.
TEST_F(ObjectsTest, IdTableProbesFromTheLowBitsAndReportsAFullTable)
{
#ifndef X_DEBUG
    // GTEST_SKIP returns from the test body, so without X_DEBUG none of the checks below run; they
    // look for text that is printed in development builds.
    GTEST_SKIP() << "development configurations only";
#endif
    xBase a = {}, b = {}, c = {}, d = {};
    // a and b share their low 12 bits; b lands in the next slot.
    zSceneObjHashtableAdd(0x11000FFF, &a);
    zSceneObjHashtableAdd(0x22000FFF, &b); // wraps to slot 0
    zSceneObjHashtableAdd(0x33000000, &c); // slot 0 taken: slot 1
    // The lookup starts at the same home slot and stops at the first match, so the earlier object
    // wins and d stays hidden behind a.
    zSceneObjHashtableAdd(0x11000FFF, &d); // duplicate: never found
    EXPECT_EQ(zSceneFindObject(0x11000FFF), &a);
    EXPECT_EQ(zSceneFindObject(0x22000FFF), &b);
    EXPECT_EQ(zSceneFindObject(0x33000000), &c);
    // A miss whose home slot is taken: sharing the low bits with a and b is not enough to match.
    EXPECT_EQ(zSceneFindObject(0x44000FFF), nullptr);
    // The duplicate used up a slot too, so four are taken although three objects can be found.
    EXPECT_EQ(zSceneObjHashtableUsage(), 4);
    EXPECT_EQ(zSceneFindObject(0), nullptr);
    std::string out = Printed([&] { zSceneObjHashtableAdd(0, &a); });
    EXPECT_NE(out.find("0 is an invalid ID. Did you set up your game object correctly?"), std::string::npos);
    // The refused id 0 took no slot.
    EXPECT_EQ(zSceneObjHashtableUsage(), 4);

    // A full table: every slot probed, the extra object stays unregistered.
    zSceneObjHashtableExit();
    // A fresh, empty table lets the loop below fill it with exactly as many objects as it has
    // slots.
    zSceneObjHashtableInit(SCOBJ_HASHTABLE_SIZE);
    for (u32 i = 1; i <= (u32)SCOBJ_HASHTABLE_SIZE; i++)
    {
        // The ids differ above the low 12 bits, so each add walks past the ones before it: i = 1
        // takes slot 7, i = 2 slot 8, and so on round the end of the table.
        zSceneObjHashtableAdd(i * 0x1000 + 7, &a); // all share home slot 7
    }
    EXPECT_EQ(zSceneObjHashtableUsage(), SCOBJ_HASHTABLE_SIZE);
    // This is the id for i = 5, found four slots past its home, in slot 11.
    EXPECT_EQ(zSceneFindObject(0x5000 + 7), &a);
    // With no empty slot left to end the search, a lookup for an absent id has to stop by itself
    // after one full round.
    EXPECT_EQ(zSceneFindObject(0xFFFFF007), nullptr);
    out = Printed([&] { zSceneObjHashtableAdd(0xABC, &b); });
    EXPECT_NE(out.find("zSceneObjHashtableAdd: hash table full!\n"), std::string::npos);
    EXPECT_EQ(zSceneFindObject(0xABC), nullptr);
}

// The last three checks stand on the edges of the name table: the count is the first index past
// its end, 1000 lies far outside, and -1 must not be used as an index either.
TEST(BaseTypeNames, NamesAndTheUnknownSlot)
{
    EXPECT_STREQ(zBaseTypeName(eBaseTypeTrigger), "Trigger");
    EXPECT_STREQ(zBaseTypeName(eBaseTypeProj), "Projectile");
    EXPECT_STREQ(zBaseTypeName(eBaseTypeHUD_image), "Gust");
    EXPECT_STREQ(zBaseTypeName(eBaseTypePourStream), "Pour Stream");
    EXPECT_STREQ(zBaseTypeName(eBaseTypeCount), "<unknown>");
    EXPECT_STREQ(zBaseTypeName(1000), "<unknown>");
    EXPECT_STREQ(zBaseTypeName(-1), "<unknown>");
}

namespace
{
// The least a record type needs for xDynAssetCheck: a version, a type name for the messages, and a
// size. The 16-byte head and one u32 make 20 bytes.
struct Rec
{
    static constexpr u16 VERSION = 3;
    static const char* type_name() { return "game_object:Test"; }
    xDynAsset head;
    u32 value;
};
} // namespace

// The expected size is worked out from the asset itself: the 20 bytes of the record plus 32 for
// each link its head declares. With linkCount 1 that is 52. A wrong version is reported but the
// asset is still accepted; one that is too short is reported and rejected.
TEST(DynAssetCheck, VersionAndSizeMessages)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // The buffer is read through an xDynAsset pointer, so it needs the alignment of that type's
    // u32 fields.
    alignas(4) u8 bytes[64] = {};
    xDynAsset* a = reinterpret_cast<xDynAsset*>(bytes);
    a->base.id = 0x77;
    a->base.linkCount = 1;
    a->type = xStrHash("game_object:Test");
    a->version = 3;
    // Returns the printed text and hands the verdict back through whole, so a case can check both.
    auto run = [&](u32 size, bool& whole) {
        return ObjectsTest::Printed([&] { whole = xDynAssetCheck<Rec>(a, size); });
    };
    bool whole = false;
    EXPECT_EQ(run(52, whole), "");
    EXPECT_TRUE(whole);
    a->version = 2;
    // Sizes above 52 are accepted, so the eight spare bytes here do not change the verdict.
    std::string out = run(60, whole);
    EXPECT_NE(out.find("game_object:Test ID:0x77 - Wrong version: 2 (expected 3).  Get latest and repack."),
              std::string::npos)
        << out;
    EXPECT_TRUE(whole); // still used
    a->version = 3;
    out = run(40, whole); // short of the record's 20 bytes plus one link
    EXPECT_NE(out.find(" - Wrong asset size: 40 (expected 52).  Get latest and repack."), std::string::npos) << out;
    EXPECT_FALSE(whole);
    // Eight bytes do not even hold the 16-byte head, and the answer is still a message and a
    // refusal.
    out = run(8, whole);
    EXPECT_NE(out.find("Wrong asset size: 8"), std::string::npos);
    EXPECT_FALSE(whole);
}

namespace
{
struct EntFixture : ObjectsTest
{
    xEntAsset trigAssets[3] = {};
    // Stands in for the trigger assets. An entity from Ent points into its slot, so the bytes live
    // in the fixture, and triggers used together need different slots (0 to 2).
    u8 trigBytes[3][144] = {};

    void SetUp() override
    {
        ObjectsTest::SetUp();
        // The capacities are kept small so that a single extra entity overflows a list. Their sum,
        // 2 + 2 + 1 + 1 + 1 = 7, is the room in the active list.
        xSceneInit(&scene, 2, 2, 1, 1, 1);
    }

    // Returns the entity by value. Its asset pointer stays good in the copy because it leads to
    // the fixture's bytes and not into the entity.
    xEnt Ent(u8 collType, u16 trigFlags = 0, int slot = 0)
    {
        xEnt e = {};
        e.baseType = 6;
        e.baseFlags = k_XBASE_IS_ENTITY;
        e.collType = collType;
        if (collType == XENT_COLLTYPE_TRIG)
        {
            // The flags are placed at a byte offset in raw storage, and memcpy does this without
            // relying on the alignment there.
            std::memcpy(trigBytes[slot] + k_XSCENE_TRIGGER_FLAGS_OFFSET, &trigFlags, 2);
            e.asset = reinterpret_cast<xEntAsset*>(trigBytes[slot]);
        }
        return e;
    }
};
} // namespace

// Each entity added goes into the active list, and most also into a list for their kind. Trigger
// flags decide further: 0 files the trigger with the normal ones, 0x0010 keeps it out of both
// trigger lists, and 0x0012 makes it a special one.
TEST_F(EntFixture, EntitiesAreFiledByCollisionKind)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    EXPECT_EQ(scene.numEntsAllocd, 7);
    xEnt trig = Ent(XENT_COLLTYPE_TRIG, 0, 0);
    xEnt unlisted = Ent(XENT_COLLTYPE_TRIG, 0x0010, 1);
    xEnt special = Ent(XENT_COLLTYPE_TRIG, 0x0012, 2);
    xEnt stat = Ent(XENT_COLLTYPE_STAT);
    xEnt inhib = Ent(XENT_COLLTYPE_INHIBITOR);
    xEnt dyn = Ent(XENT_COLLTYPE_DYN);
    xEnt npc = Ent(XENT_COLLTYPE_NPC);
    xEnt plyr = Ent(XENT_COLLTYPE_PLYR);
    xEnt odd = Ent(0x03);
    xSceneAddEnt(&scene, &trig);
    xSceneAddEnt(&scene, &unlisted);
    xSceneAddEnt(&scene, &special);
    xSceneAddEnt(&scene, &stat);
    xSceneAddEnt(&scene, &dyn);
    xSceneAddEnt(&scene, &npc);
    xSceneAddEnt(&scene, &plyr);
    EXPECT_EQ(scene.numTrigs, 1);
    EXPECT_EQ(scene.trigs[0], &trig);
    EXPECT_EQ(scene.numSpecialTriggers, 1);
    EXPECT_EQ(scene.specialTriggers[0], &special);
    EXPECT_EQ(scene.numStats, 1);
    EXPECT_EQ(scene.numDyns, 1);
    EXPECT_EQ(scene.numNpcs, 1);
    // Seven adds fill the active list to its limit, which the refusals below depend on. The
    // entities stand in the order they were added, so the unlisted trigger is at index 1.
    EXPECT_EQ(scene.numActEnts, 7);
    EXPECT_EQ(scene.actEnts[1], &unlisted);
    EXPECT_EQ(scene.actEnts[6], &plyr);

    // A full list reports and refuses; an unknown kind reports; the full
    // active list reports once and refuses.
    std::string out = Printed([&] {
        // Inhibitors share the list of the statics, whose one place stat already holds, so this
        // add meets the full list.
        xSceneAddEnt(&scene, &inhib);
        xSceneAddEnt(&scene, &odd);
        xSceneAddEnt(&scene, &odd);
    });
    EXPECT_EQ(scene.numStats, 1);
    EXPECT_EQ(scene.stats[0], &stat);
    EXPECT_NE(out.find("sc->numStats < sc->numStatsAllocd"), std::string::npos);
    EXPECT_EQ(Count(out, "unrecognized entity type!"), 2u);
    // The active list is already at 7 of 7 before these three adds, yet its assertion is printed
    // once, while the unknown kind is reported for both odd adds.
    EXPECT_EQ(Count(out, "ASSERTION FAILED (sc->numActEnts < sc->numEntsAllocd)"), 1u);
    EXPECT_EQ(scene.numActEnts, 7);

    // Walking stops after the first null answer.
    int visited = 0;
    xSceneForAllEnts(
        &scene,
        [](xEnt*, xScene*, void* data) -> xEnt* {
            ++*static_cast<int*>(data);
            return nullptr;
        },
        &visited);
    EXPECT_EQ(visited, 1);
    // With no scene the name is an empty string rather than null, whereas an id that cannot be
    // resolved gives a null pointer.
    EXPECT_STREQ(xSceneID2Name(nullptr, 5), "");
    EXPECT_EQ(xSceneResolvID(&scene, 5), nullptr);
}

// Dynamic objects from a package: rumble effects are created, registered
// and entered in the object array; unknown type hashes create nothing.
namespace
{
constexpr u32 T_DYNA = xFourCC("DYNA");

// Builds a rumble effect asset byte by byte in package order: a 16-byte head, then the effect's
// fields from offset 16, 56 bytes in total plus any extra. The link count byte is 0, so no links
// follow the record.
std::vector<u8> RumbleEffect(u32 id, u16 version, u32 extra = 0)
{
    std::vector<u8> out;
    pkgtool::PkgPutU32(out, id);
    out.push_back(0);
    out.push_back(0);
    out.push_back(0);
    out.push_back(1); // flags 0x0001, big-endian
    pkgtool::PkgPutU32(out, xStrHash("effect:Rumble"));
    out.push_back((u8)(version >> 8));
    out.push_back((u8)version);
    out.push_back(0);
    out.push_back(0);
    // The float's bit pattern is what gets written. Passing the float itself would convert it to
    // an integer and store 0.
    pkgtool::PkgPutU32(out, std::bit_cast<u32>(0.5f));  // time
    pkgtool::PkgPutU32(out, std::bit_cast<u32>(0.75f)); // intensity
    pkgtool::PkgPutU32(out, 0x01020304);                // id
    out.push_back(7);                                   // priority
    // Pads from the byte after priority, offset 29, up to offset 40, where the shake magnitude
    // belongs.
    out.resize(40, 0);
    pkgtool::PkgPutU32(out, std::bit_cast<u32>(2.5f)); // shake magnitude
    out.resize(56 + extra, 0);
    return out;
}

// A rumble emitter of `typeName` using effect `effectID`: the fields after
// the effect id are `words` (big-endian), then the flag bytes.
std::vector<u8> RumbleEmitter(u32 id, const char* typeName, u32 effectID, std::vector<f32> words, std::vector<u8> bytes)
{
    std::vector<u8> out;
    pkgtool::PkgPutU32(out, id);
    // Fills the rest of the base head after the id, leaving type, link count and flags zero.
    out.resize(8, 0);
    pkgtool::PkgPutU32(out, xStrHash(typeName));
    out.push_back(0);
    out.push_back(1); // version 1
    out.resize(16, 0);
    // The head ends at 16, so the effect id sits there and the words begin at offset 20.
    pkgtool::PkgPutU32(out, effectID);
    for (f32 w : words)
    {
        pkgtool::PkgPutU32(out, std::bit_cast<u32>(w));
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// Just a 16-byte head whose type hash has no creator, used to show that such an asset loads but
// yields no object.
std::vector<u8> OtherDyn(u32 id)
{
    std::vector<u8> out;
    pkgtool::PkgPutU32(out, id);
    out.resize(8, 0);
    pkgtool::PkgPutU32(out, xStrHash("no such kind"));
    out.resize(16, 0);
    return out;
}

struct DynSceneTest : PkgDiscTest
{
    zScene scene = {};
    xBase* objects[8] = {};

    // gtest runs this even when the body was skipped or an ASSERT ended it early. The id table and
    // the current scene are let go first because they refer to objects of this test, and the
    // memory system goes after the services that were started on top of it.
    void TearDown() override
    {
        zSceneObjHashtableExit();
        globals.sceneCur = nullptr;
        xSTUnLoadSceneMany(xFourCC("DY01"), 7);
        // Startups are counted, so the shutdown is repeated until it reports that none remain.
        while (xSTShutdown() > 0)
        {
        }
        while (PKRShutdown() > 0)
        {
        }
        xMemExit();
        PkgDiscTest::TearDown();
    }
};
} // namespace

// Follows the objects from package to registry: the package is written, mounted and loaded, a
// first pass over the dynamic assets counts what is needed, and a second creates the objects and
// enters them by id.
TEST_F(DynSceneTest, RumbleObjectsAreCreatedAndRegistered)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    pkgtool::PkgDesc pkgDesc;
    auto add = [&](u32 id, std::vector<u8> data) {
        pkgtool::PkgAsset a;
        a.id = id;
        a.type = T_DYNA;
        a.data = std::move(data);
        // The id appears in decimal in the name, so 0x503 becomes dyn1283, the name looked for in
        // the version message below.
        a.name = "dyn" + std::to_string(id);
        a.source = "src/" + a.name;
        pkgDesc.assets.push_back(std::move(a));
    };
    add(0x501, RumbleEffect(0x501, 3));
    add(0x502, OtherDyn(0x502));
    add(0x503, RumbleEffect(0x503, 2)); // old version: reported, still built
    add(0x504, RumbleEmitter(0x504, "effect:Rumble Box Emitter", 0x501, {1, 2, 3, 4, 5, 6}, {1, 0, 0, 0}));
    // The words are the radius 10 followed by the centre (1, 2, 3).
    add(0x505, RumbleEmitter(0x505, "effect:Rumble Spherical Emitter", 0x501, {10, 1, 2, 3}, {0, 1, 0, 0}));
    pkgtool::PkgLayer layer;
    layer.type = PKR_LTYPE_DEFAULT;
    // These are positions in pkgDesc.assets, in the order of the add calls, not asset ids.
    layer.assets = {0, 1, 2, 3, 4};
    pkgDesc.layers.push_back(layer);
    std::vector<u8> bytes;
    std::string error;
    ASSERT_TRUE(pkgtool::PkgWrite(pkgDesc, bytes, error)) << error;
    Put("DY01.VEP", bytes);
    Mount();
    PlatformTest_OSArenaCreate(std::size_t(32) << 20);
    xMemInit();
    PKRStartup();
    static PKRAssetType types[] = {{T_DYNA, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
                                   {0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}};
    xPKRSchemaClear();
    zAssetRegisterSchemas();
    // The made-up kind gets a schema of plain bytes, so its asset can load beside the others.
    static const xPKRSchemaStep other[] = {xPKRS_RestU8(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash("no such kind"), other);
    xSTStartup(types);
    ASSERT_EQ(xSTPreLoadScene(xFourCC("DY01"), nullptr, XST_OPTS_VEP), pkgtool::PkgDesc{}.cltver);
    // Progress up to and including 1.0 means there is more to do; a value above it ends the loop.
    // The step limit turns a load that never finishes into a failed check instead of a hang.
    for (int steps = 0; xSTLoadStep(0) <= 1.0f && steps < 10000; steps++)
    {
        Tick();
    }
    ASSERT_EQ(xSTAssetCountByType(T_DYNA), 5);

    globals.sceneCur = &scene;
    zSceneObjHashtableInit(SCOBJ_HASHTABLE_SIZE);
    EXPECT_EQ(count_dynamic_types("effect:Rumble"), 2u);
    // The one-walk count of every row agrees with the walk per row.
    u32 rows[k_ZSCENE_DYNAMIC_TYPE_ROWS];
    count_dynamic_type_rows(rows);
    for (u32 r = 0; r < k_ZSCENE_DYNAMIC_TYPE_ROWS; r++)
    {
        const char* name = dynamic_types[r].name;
        // A row without a name must count zero.
        ASSERT_EQ(rows[r], name ? count_dynamic_types(name) : 0u) << r;
    }
    add_dynamic_types(scene);
    // Two effects and two emitters; the unknown kind adds nothing.
    EXPECT_EQ(scene.num_base, 4);
    EXPECT_EQ(scene.baseCount[eBaseTypeRumbleEffect], 2u);
    // The array is attached after the counting pass and before the creating pass, which writes
    // into it.
    scene.base = objects;
    u32 index = 0;
    const std::string out = ObjectsTest::Printed([&] { index = init_dynamic_types(scene, 0); });
    // The result is the next free index: it began at 0 and four objects were made.
    EXPECT_EQ(index, 4u);
    EXPECT_NE(out.find("effect:Rumble dyn1283 - Wrong version: 2 (expected 3)"), std::string::npos) << out;
    xBase* first = zSceneFindObject(0x501);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(objects[0], first);
    EXPECT_EQ(objects[1], zSceneFindObject(0x503));
    EXPECT_EQ(first->baseType, eBaseTypeRumbleEffect);
    EXPECT_EQ(first->eventFunc, xRumble::emitterBase::EventCB);
    // The head is the object's xBase, reached through the class.
    auto* e = static_cast<xRumble::effect*>(first);
    EXPECT_EQ(static_cast<void*>(e), scene.baseList[eBaseTypeRumbleEffect]);
    // The package's big-endian fields arrive in host order.
    ASSERT_NE(e->pEffectAsset, nullptr);
    EXPECT_EQ(e->pEffectAsset->time, 0.5f);
    EXPECT_EQ(e->pEffectAsset->intensity, 0.75f);
    EXPECT_EQ(e->pEffectAsset->id, 0x01020304u);
    EXPECT_EQ(e->pEffectAsset->priority, 7);
    EXPECT_EQ(e->pEffectAsset->shakeMagnitude, 2.5f);

    // Emitters find their effect by id in the package and read their own
    // fields in host order.
    auto* box = static_cast<xRumble::boxEmitter*>(zSceneFindObject(0x504));
    auto* sphere = static_cast<xRumble::sphericalEmitter*>(zSceneFindObject(0x505));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(sphere, nullptr);
    // Both emitters point at the very data the effect uses, not at copies of it.
    EXPECT_EQ(box->pEffectAsset, e->pEffectAsset);
    EXPECT_EQ(sphere->pEffectAsset, e->pEffectAsset);
    EXPECT_EQ(box->pAsset->maxCorner.z, 6.0f);
    EXPECT_EQ(box->pAsset->onlyOnFloor, 1);
    // The radius is kept squared, 10 * 10, so it can be compared with a squared distance.
    EXPECT_EQ(sphere->radiusSqrd, 100.0f);
    f32 strength = 0.0f;
    // The point is the sphere's centre, so it lies inside and receives the effect's full intensity
    // of 0.75.
    EXPECT_TRUE(sphere->GetIntensity(xVec3{1.0f, 2.0f, 3.0f}, strength));
    EXPECT_EQ(strength, 0.75f);
    EXPECT_EQ(zSceneFindObject(0x502), nullptr);
}

// A cutscene is lit by the environment's light kit; with none (and no
// object light kit named by the environment asset) by none.
TEST_F(ObjectsTest, TheCutsceneTakesTheEnvironmentsLightKit)
{
    // The scene below is a local, so the old pointer has to be put back before the test returns.
    zScene* const was = globals.sceneCur;
    zScene scene{};
    xEnv env{};
    xLightKit kit{};
    globals.sceneCur = &scene;
    // The environment is still null here; the next check has an environment but no kit. Both must
    // give null.
    EXPECT_EQ(zSceneCutsceneLightKit(), nullptr);
    scene.env = &env;
    EXPECT_EQ(zSceneCutsceneLightKit(), nullptr);
    env.lightKit = &kit;
    EXPECT_EQ(zSceneCutsceneLightKit(), &kit);
    globals.sceneCur = was;
}
