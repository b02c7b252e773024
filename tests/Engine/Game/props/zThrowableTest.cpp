// The throwable registry and tosses: a table's models found by their
// three keys, marking by base type, the capacities (the map holds three
// keys for every property), damaged tables, the slots; tosses along their
// arcs, their landing notice, the ones with no arc, and the full pool.

#include "FixtureModels.h"
#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xModel.h"
#include "xString.h"
#include "zCounter.h"
#include "zDispatcher.h"
#include "zGameCalls.h"
#include "zLightweight.h"
#include "zPlatform.h"
#include "zScene.h"
#include "zSceneReset.h"
#include "zThrowable.h"
#include "zToss.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace logicpkg;

namespace
{
const u32 kBase = xStrHash("TW CRATE");        // a model's base name in the table
const u32 kMinf = xStrHashCat(kBase, ".MINF"); // its model-info name
constexpr u32 kOther = 0x54000002;             // a model in no table
constexpr u32 kTable = 0x54000010;
constexpr u32 kMarked = 0x54000100; // platform of the table's model
constexpr u32 kByMinf = 0x54000101; // platform of its ".MINF" name
constexpr u32 kPlain = 0x54000102;  // platform of another model
constexpr u32 kTrig = 0x54000103;   // trigger of the table's model
constexpr u32 kStops = 0x54000020;  // counts kMarked's stop notices
constexpr u32 kSender = 0x54000021; // a counter that starts tosses
constexpr u32 kLevel = 0x54000030;  // pointer 10 units north, level
constexpr u32 kBelow = 0x54000031;  // pointer 10 units north, 2 below
constexpr u32 kAbove = 0x54000032;  // pointer straight above
constexpr f32 kDt = 1.0f / 60.0f;

struct Row
{
    u32 model;
    u32 type;
};

// A throwable table, big-endian; `numRows` overrides the count it claims.
std::vector<u8> TableAsset(u32 id, const std::vector<Row>& rows, u32 version = k_THROWABLE_TABLE_VERSION,
                           s64 numRows = -1)
{
    std::vector<u8> out;
    BaseHead(out, id, 0, 1);
    U32(out, version);
    U32(out, numRows < 0 ? u32(rows.size()) : u32(numRows));
    for (const Row& r : rows)
    {
        U32(out, r.model);
        U32(out, r.type);
        U32(out, 0);
        U32(out, 5);
        F32(out, 1.5f);
    }
    LinkBE(out, eEventOn, eEventOff, kTable);
    return out;
}

void EntityPart(std::vector<u8>& out, u32 id, u8 type, u8 links, u32 model, xVec3 pos)
{
    BaseHead(out, id, type, links);
    U8(out, 0x01); // visible
    U8(out, 0);
    U8(out, 0);
    U8(out, 0);
    U32(out, 0);
    for (f32 v : {0.0f, 0.0f, 0.0f, pos.x, pos.y, pos.z, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f})
    {
        F32(out, v);
    }
    U32(out, model);
    U32(out, 0);
}

// A still platform (no motion) showing `model`.
std::vector<u8> PlatformAsset(u32 id, u32 model, xVec3 pos, bool countStops = false)
{
    std::vector<u8> out;
    EntityPart(out, id, eBaseTypePlatform, countStops ? 1 : 0, model, pos);
    U8(out, 0);
    U8(out, 0);
    U16(out, 0);
    for (u32 i = 0; i < 14; i++)
    {
        U32(out, 0);
    }
    U8(out, k_XENTMOTIONTYPE_NONE);
    U8(out, 0);
    U16(out, 0);
    for (u32 i = 0; i < 14; i++)
    {
        U32(out, 0);
    }
    if (countStops)
    {
        // Only the stop notices the sender gives, not the platform's own.
        LinkBE(out, eEventStopMoving, eEventIncrement, kStops, 0, 0, 0, 0, 0, kSender);
    }
    return out;
}

std::vector<u8> TriggerAsset(u32 id, u32 model)
{
    std::vector<u8> out;
    EntityPart(out, id, eBaseTypeTrigger, 0, model, {0.0f, 0.0f, 0.0f});
    for (u32 i = 0; i < 16; i++)
    {
        U32(out, 0);
    }
    return out;
}

std::vector<u8> CounterAsset(u32 id)
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypeCounter, 0);
    U16(out, 0);
    U16(out, 0);
    return out;
}

std::vector<u8> PointerAsset(u32 id, xVec3 loc)
{
    std::vector<u8> out;
    DynHead(out, id, "pointer", pointer_asset::VERSION, 0);
    for (f32 v : {loc.x, loc.y, loc.z, 90.0f, 0.0f, 0.0f})
    {
        F32(out, v);
    }
    return out;
}

struct ThrowableScene : LogicScenePackageTest
{
    // The scene with `table` as its only throwable table (none when empty);
    // `before` runs once memory is up, before the scene is set up.
    void Make(const std::vector<u8>& table, void (*before)() = nullptr)
    {
        std::vector<Asset> assets = {{kBase, "MODL", FixtureModelAsset(1), ""},
                                     {kMinf, "MODL", FixtureModelAsset(1), ""},
                                     {kOther, "MODL", FixtureModelAsset(1), ""},
                                     {kStops, "CNTR", CounterAsset(kStops), ""},
                                     {kSender, "CNTR", CounterAsset(kSender), ""},
                                     {kMarked, "PLAT", PlatformAsset(kMarked, kBase, {0, 2, 0}, true), ""},
                                     {kByMinf, "PLAT", PlatformAsset(kByMinf, kMinf, {5, 0, 0}), ""},
                                     {kPlain, "PLAT", PlatformAsset(kPlain, kOther, {-5, 0, 0}), ""},
                                     {kTrig, "TRIG", TriggerAsset(kTrig, kBase), ""},
                                     {kLevel, "DYNA", PointerAsset(kLevel, {0, 2, 10}), ""},
                                     {kBelow, "DYNA", PointerAsset(kBelow, {0, 0, 10}), ""},
                                     {kAbove, "DYNA", PointerAsset(kAbove, {0, 6, 0}), ""}};
        if (!table.empty())
        {
            assets.push_back({kTable, "TRWT", table, ""});
        }
        MakeScene(
            "TW01", assets,
            {xFourCC("MODL"), xFourCC("CNTR"), xFourCC("PLAT"), xFourCC("TRIG"), xFourCC("DYNA"), xFourCC("TRWT")});
        typeTable[0].readXForm = FixtureModelRead;
        if (before != nullptr)
        {
            before();
        }
        printed = CapturePrinted([] {
            zSceneInit(xFourCC("TW01"), 0);
            zSceneSetup();
        });
        ASSERT_NE(globals.sceneCur, nullptr) << printed;
    }
    void TearDown() override
    {
        ExitScene();
        FixtureModelsRelease();
        LogicScenePackageTest::TearDown();
    }
    // Leaves the scene and its disc for the next case's.
    void Restart()
    {
        ExitScene();
        FixtureModelsRelease();
        LogicScenePackageTest::TearDown();
        started = false;
        LogicScenePackageTest::SetUp();
    }
    static xEnt* Ent(u32 id) { return static_cast<xEnt*>(zSceneFindObject(id)); }
    static s32 Count(u32 id) { return static_cast<_xCounter*>(zSceneFindObject(id))->count; }
    static xVec3 Pos(u32 id) { return *xEntGetPos(Ent(id)); }
    // Registers a medium kind under `model`.
    static bool Register(u32 model)
    {
        return zThrowableSystemRegister(model, xStrHash("Medium"), 1, 2, 3, 4, 5, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, 0);
    }
    std::string printed;
};

struct Throwables : ThrowableScene
{
};

struct Tosses : ThrowableScene
{
    void SetUp() override
    {
        ThrowableScene::SetUp();
        Make(TableAsset(kTable, {{kBase, ezThrowableSize_Medium}}));
    }
    // A toss of kMarked from the sender with the event's parameters.
    static void Throw(u32 pointer, f32 arc, f32 speed)
    {
        const f32 param[4] = {arc, speed, 0.0f, 0.0f};
        zEntEvent(zSceneFindObject(kSender), 0, Ent(kMarked), eEventThrow, param, nullptr, pointer, FE_NO);
    }
    // Updates the pool until the platform's toss ends, at most `limit` s;
    // the seconds taken, or -1.
    static f32 Fly(f32 limit, std::vector<xVec3>* path = nullptr)
    {
        for (f32 t = 0.0f; t <= limit; t += kDt)
        {
            zLightweightManager::Update(kDt);
            if (path != nullptr)
            {
                path->push_back(Pos(kMarked));
            }
            if (z::toss::find(Ent(kMarked)) == nullptr)
            {
                return t + kDt;
            }
        }
        return -1.0f;
    }
};
} // namespace

TEST_F(Throwables, ATableRowIsFoundByItsThreeKeysAndMarksPlatformsOnly)
{
    Make(TableAsset(kTable, {{kBase, ezThrowableSize_Medium}, {kOther + 1, ezThrowableSize_Large}}));
    u32 animCode[3] = {};
    const zThrowableProperty* p[3] = {zThrowableSystemFindProperty(kBase, &animCode[0]),
                                      zThrowableSystemFindProperty(xStrHash("TW CRATE.DFF"), &animCode[1]),
                                      zThrowableSystemFindProperty(xStrHash("TW CRATE.MINF"), &animCode[2])};
    ASSERT_NE(p[0], nullptr);
    for (s32 i = 0; i < 3; i++)
    {
        EXPECT_EQ(p[i], p[0]) << i;
        EXPECT_EQ(animCode[i], xStrHash("Medium")) << i;
    }
    EXPECT_FLOAT_EQ(p[0]->maxThrowSpeed, 100.0f);
    EXPECT_NEAR(p[0]->rotationRate, 8.0 * 3.14159265, 1e-4);
    EXPECT_EQ(p[0]->collideCB, &zThrowableSystemMediumCollideCB);
    EXPECT_EQ(p[0]->splashID, -1);
    ASSERT_NE(p[0]->collideCBData, nullptr);
    const auto* row = static_cast<const ThrowableTableAssetRow*>(p[0]->collideCBData);
    EXPECT_EQ(row->damage, 5);
    EXPECT_FLOAT_EQ(row->damageRadius, 1.5f);
    EXPECT_EQ(zThrowableSystemFindProperty(kOther), nullptr);
    EXPECT_EQ(zThrowableSystemFindProperty(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(zThrowableSystemFindProperty(kOther + 1)->collideCB, &zThrowableSystemLargeCollideCB);

    // Platforms showing the model (by its own id or its ".MINF" name) are
    // marked on the entity and its asset; another model and a trigger not.
    for (u32 id : {kMarked, kByMinf})
    {
        EXPECT_NE(Ent(id)->moreFlags & XENT_MORE_FLAGS_MOVES, 0) << std::hex << id;
        EXPECT_NE(Ent(id)->asset->moreFlags & XENT_MORE_FLAGS_MOVES, 0) << std::hex << id;
    }
    EXPECT_EQ(Ent(kPlain)->moreFlags & XENT_MORE_FLAGS_MOVES, 0);
    EXPECT_EQ(Ent(kTrig)->moreFlags & XENT_MORE_FLAGS_MOVES, 0);

    // Nothing is in flight: no entity has a running throw, before or after
    // a reset.
    for (u32 id : {kMarked, kByMinf, kPlain, kTrig})
    {
        EXPECT_EQ(zThrowableSystemFindRunningThrow(Ent(id)), -1);
    }
    zThrowableSystemUpdate(kDt);
    zThrowableSystemReset();
    EXPECT_EQ(zThrowableSystemFindRunningThrow(Ent(kMarked)), -1);
    EXPECT_TRUE(zThrowableSystemGetState().slotsReady);
}

TEST_F(Throwables, RegistrationsFillEveryPropertyAndTheNextIsRefused)
{
    // Without tables: 48 registrations (144 keys). With ten rows, the 48
    // further registrations still fit, three keys each.
    for (size_t rows : {size_t(0), size_t(10)})
    {
        SCOPED_TRACE(rows);
        std::vector<Row> table;
        for (size_t i = 0; i < rows; i++)
        {
            table.push_back({0x55000000u + u32(i), ezThrowableSize_Small});
        }
        Make(rows == 0 ? std::vector<u8>{} : TableAsset(kTable, table));
        // Registrations go between the tables and the sort.
        zThrowableSystemStartScenePrepare();
        zThrowableSystemAddBasicTypes();
        EXPECT_FALSE(zThrowableSystemModelAddedBeforeSort(0x56000000u));
        s32 added = 0;
        for (u32 i = 0; i < k_THROWABLE_BASE_PROPERTIES; i++)
        {
            added += Register(0x56000000u + i) ? 1 : 0;
        }
        EXPECT_EQ(added, 48);
        EXPECT_TRUE(zThrowableSystemModelAddedBeforeSort(0x56000000u));
        const std::string full = CapturePrinted([] { EXPECT_FALSE(Register(0x57000000u)); });
        EXPECT_NE(full.find("registry is full"), std::string::npos) << full;
        zThrowableSystemFinishScenePrepare();
        const zThrowableSystemState st = zThrowableSystemGetState();
        EXPECT_EQ(st.propertyCount, 48 + rows);
        EXPECT_EQ(st.mapCount, 3 * (48 + rows));
        EXPECT_EQ(st.mapMax, 3 * (48 + rows));
        for (u32 i = 0; i < 48; i++)
        {
            ASSERT_TRUE(zThrowableSystemModelAdded(0x56000000u + i)) << i;
            EXPECT_TRUE(zThrowableSystemModelAdded(xStrHashCat(0x56000000u + i, ".MINF"))) << i;
        }
        EXPECT_FALSE(zThrowableSystemModelAdded(0x57000000u));
        const zThrowableProperty* p = zThrowableSystemFindProperty(0x56000000u);
        EXPECT_FLOAT_EQ(p->preferUp.y, 1.0f) << "world up by default";
        EXPECT_EQ(p->splashID, -1);
        Restart();
    }
    // Before the tables are read nothing is registered.
    zThrowableSystemStartScenePrepare();
    EXPECT_FALSE(Register(0x56000000u));
}

TEST_F(Throwables, DamagedTablesAreReportedAndOnlyTheRowsTheyHoldAreRead)
{
    struct Case
    {
        const char* name;
        u32 version;
        s64 numRows; // claimed
        size_t held; // rows written
        const char* report;
        u32 expectRows;
    } cases[] = {
        {"old version", 2, -1, 1, "Wrong version: 2 (expected 3)", 1},
        {"claims more rows than it holds", 3, 1000000, 2, "Wrong asset size", 2},
        {"claims every row there is", 3, 0xFFFFFFFF, 1, "Wrong asset size", 1},
        {"claims fewer", 3, 1, 2, "Wrong asset size", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Row> rows;
        for (size_t i = 0; i < c.held; i++)
        {
            rows.push_back({0x58000000u + u32(i), u32(i == 1 ? 7 : ezThrowableSize_Small)});
        }
        Make(TableAsset(kTable, rows, c.version, c.numRows));
        EXPECT_NE(printed.find(c.report), std::string::npos) << printed;
        EXPECT_EQ(zThrowableSystemGetState().propertyCount, c.expectRows);
        EXPECT_TRUE(zThrowableSystemModelAdded(0x58000000u));
        if (c.expectRows > 1)
        {
            // A size class out of range is reported and read as small.
            EXPECT_NE(printed.find("size class 7"), std::string::npos) << printed;
            EXPECT_EQ(zThrowableSystemFindProperty(0x58000001u)->collideCB, &zThrowableSystemSmallCollideCB);
        }
        Restart();
    }
}

TEST_F(Tosses, TenUnitsAtFiveTakeTwoSecondsAndLandOnThePointerWithOneNotice)
{
    Throw(kLevel, 3.0f, 5.0f);
    const z::toss* t = z::toss::find(Ent(kMarked));
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->totalDist, 10.0f);
    EXPECT_NEAR(t->peakDist, 5.0f, 1e-4) << "level: the apex halfway";
    // A second throw while it flies starts nothing.
    Throw(kBelow, 3.0f, 5.0f);
    EXPECT_EQ(z::toss::find(Ent(kMarked))->dest_pointer, t->dest_pointer);

    std::vector<xVec3> path;
    const f32 took = Fly(3.0f, &path);
    EXPECT_NEAR(took, 2.0f, 1.5f * kDt);
    ASSERT_GT(path.size(), 60u);
    // Halfway: 5 units from both ends, at the apex 3 above.
    const xVec3 half = path[59];
    EXPECT_NEAR(half.z, 5.0f, 0.01f);
    EXPECT_NEAR(half.y, 2.0f + 3.0f, 0.01f);
    EXPECT_NEAR(half.x, 0.0f, 1e-5f);
    const xVec3 end = Pos(kMarked);
    EXPECT_FLOAT_EQ(end.x, 0.0f);
    EXPECT_FLOAT_EQ(end.y, 2.0f);
    EXPECT_FLOAT_EQ(end.z, 10.0f);
    EXPECT_EQ(Ent(kMarked)->frame->mat.pos.z, 10.0f);
    for (s32 i = 0; i < 30; i++)
    {
        zLightweightManager::Update(kDt);
    }
    EXPECT_EQ(Count(kStops), 1) << "one stop notice, from the sender";
}

TEST_F(Tosses, TwoBelowWithArcThreePutsTheApexSixPointThreeFourBeforeTheEnd)
{
    Throw(kBelow, 3.0f, 5.0f);
    const z::toss* t = z::toss::find(Ent(kMarked));
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->peakDist, 6.3397f, 1e-3); // 2p^2 - 60p + 300 = 0 within [0, 10]
    std::vector<xVec3> path;
    Fly(3.0f, &path);
    f32 top = -1e9f;
    f32 topZ = 0.0f;
    for (const xVec3& p : path)
    {
        if (p.y > top)
        {
            top = p.y;
            topZ = p.z;
        }
    }
    EXPECT_NEAR(top, 3.0f, 0.01f) << "3 above the destination";
    EXPECT_NEAR(10.0f - topZ, 6.34f, 0.1f);
    // It starts from where it stood: the first step is close to the start.
    EXPECT_NEAR(path.front().y, 2.0f, 0.1f);
    EXPECT_EQ(Pos(kMarked).y, 0.0f);
    EXPECT_EQ(Count(kStops), 1);
}

TEST_F(Tosses, ATossWithNoArcNoDistanceOrNoSpeedLandsAtItsFirstUpdate)
{
    struct Case
    {
        const char* name;
        u32 pointer;
        f32 arc, speed;
    } cases[] = {
        {"straight up: no horizontal distance", kAbove, 3.0f, 5.0f}, {"no arc height", kBelow, 0.0f, 5.0f},
        {"an apex below the start: no arc", kBelow, 1.0f, 5.0f},     {"no speed", kLevel, 3.0f, 0.0f},
        {"a speed that is no number", kLevel, 3.0f, std::nanf("")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PrintCapture capture;
        capture.Begin();
        zSceneReset(); // back on its spot at (0, 2, 0)
        Throw(c.pointer, c.arc, c.speed);
        capture.End();
        ASSERT_NE(z::toss::find(Ent(kMarked)), nullptr);
        zLightweightManager::Update(kDt);
        EXPECT_EQ(z::toss::find(Ent(kMarked)), nullptr);
        const pointer_asset* to = FindPointerAsset(c.pointer);
        const xVec3 at = Pos(kMarked);
        EXPECT_FLOAT_EQ(at.x, to->loc.x);
        EXPECT_FLOAT_EQ(at.y, to->loc.y);
        EXPECT_FLOAT_EQ(at.z, to->loc.z);
        EXPECT_EQ(Count(kStops), 1) << "the reset cleared the count";
    }
}

TEST_F(Tosses, TheEleventhTossFindsNoSlotAndAnIdThatIsNoPointerStartsNone)
{
    const f32 param[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    const pointer_asset* to = FindPointerAsset(kLevel);
    for (s32 i = 0; i < 10; i++)
    {
        z::toss t(Ent(kPlain), to, 1.0f, 1.0f, 0.0f, nullptr);
        EXPECT_NE(z::toss::Add(t), 0u) << i;
    }
    EXPECT_EQ(z::toss::start(Ent(kMarked), kLevel, param, nullptr), 0u);
    EXPECT_EQ(z::toss::find(Ent(kMarked)), nullptr);
    zSceneReset();
    const std::string out =
        CapturePrinted([&] { EXPECT_EQ(z::toss::start(Ent(kMarked), kOther, param, nullptr), 0u); });
    EXPECT_NE(out.find("is no pointer"), std::string::npos) << out;
    EXPECT_NE(z::toss::start(Ent(kMarked), kLevel, param, nullptr), 0u) << "the reset freed the slots";
}

// ---- tosses into water, and the size classes' tweaks

#include "xDebugTweak.h"
#include "zSplash.h"
#include "zSplashLocal.h"

namespace
{
struct TossesIntoWater : ThrowableScene
{
    struct Splash
    {
        s32 type;
        xVec3 at;
    };
    static inline std::vector<Splash> splashes;
    // Water whose surface is at height 1 everywhere.
    static bool Water(const xVec3& from, const xVec3& to, xVec3& at)
    {
        if (!(from.y > 1.0f && to.y <= 1.0f))
        {
            return false;
        }
        const f32 t = (from.y - 1.0f) / (from.y - to.y);
        at = xVec3{from.x + (to.x - from.x) * t, 1.0f, from.z + (to.z - from.z) * t};
        return true;
    }
    static void Record(s32 type, const xVec3& at) { splashes.push_back({type, at}); }
    static void Throw(u32 pointer, f32 arc, f32 speed) { Tosses::Throw(pointer, arc, speed); }
    static f32 Fly(f32 limit) { return Tosses::Fly(limit); }
    static inline const z::toss_internal::Hooks kHooks = {Water, Record};

    void SetUp() override
    {
        // The splash types are looked up by name as the scene is set up.
        ThrowableScene::SetUp();
        Make(TableAsset(kTable, {{kBase, ezThrowableSize_Medium}}), [] {
            std::string ini = "[Small Thrown Object Splash]\ntype = splash\n[Medium Thrown Object Splash]\n"
                              "type = splash\n";
            zSplashInternal::load_ini_configs(ini.data(), s32(ini.size()));
        });
        splashes.clear();
        z::toss_internal::SetHooks(&kHooks);
    }
    void TearDown() override
    {
        z::toss_internal::SetHooks(nullptr);
        zSplashInternal::load_ini_configs(nullptr, 0);
        ThrowableScene::TearDown();
    }
};
} // namespace

TEST_F(TossesIntoWater, AThrownObjectMeetingWaterMakesItsKindsSplashOnce)
{
    const s32 medium = zSplashFindType("Medium Thrown Object Splash");
    ASSERT_GE(medium, 0);
    EXPECT_EQ(zThrowableSizeSplashType(ezThrowableSize_Medium), medium);
    EXPECT_EQ(zThrowableSizeSplashType(ezThrowableSize_Large), -1) << "no such type in this ini";
    EXPECT_EQ(z::toss_internal::SplashType(Ent(kMarked)), medium);
    EXPECT_EQ(z::toss_internal::SplashType(Ent(kPlain)), -1) << "a model of no table";

    // From height 2 over the apex 3 down to 0: through the surface once.
    Throw(kBelow, 3.0f, 5.0f);
    ASSERT_GT(Fly(3.0f), 0.0f);
    ASSERT_EQ(splashes.size(), 1u);
    EXPECT_EQ(splashes[0].type, medium);
    EXPECT_FLOAT_EQ(splashes[0].at.y, 1.0f);
    EXPECT_GT(splashes[0].at.z, 8.0f) << "near the end of the arc";

    // Landing on a level pointer above the water: no splash.
    splashes.clear();
    zSceneReset();
    Throw(kLevel, 3.0f, 5.0f);
    ASSERT_GT(Fly(3.0f), 0.0f);
    EXPECT_TRUE(splashes.empty());

    // An entity that is no throwable makes none either.
    const pointer_asset* to = FindPointerAsset(kBelow);
    ASSERT_NE(z::toss::Add(z::toss(Ent(kPlain), to, 3.0f, 5.0f, 0.0f, nullptr)), 0u);
    for (int i = 0; i < 200 && z::toss::find(Ent(kPlain)) != nullptr; i++)
    {
        zLightweightManager::Update(kDt);
    }
    EXPECT_TRUE(splashes.empty());
}

#ifdef X_DEBUG
TEST_F(Tosses, ASizeClassTweakReachesTheScenesThrowablesOfThatClass)
{
    const tweak_info* ti = xDebugGetTweak("Throwables|Medium|dropSpeed");
    ASSERT_NE(ti, nullptr);
    ASSERT_NE(xDebugGetTweak("Throwables|Medium|splashID"), nullptr);
    f32& drop = *static_cast<f32*>(ti->value);
    const f32 was = drop;
    drop = 9.0f;
    ti->cb->on_change(*ti);
    const zThrowableProperty* p = zThrowableSystemFindProperty(kBase);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->dropSpeed, 9.0f);
    drop = was;
    ti->cb->on_change(*ti);
    EXPECT_FLOAT_EQ(p->dropSpeed, was);
}
#endif
