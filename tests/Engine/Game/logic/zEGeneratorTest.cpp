// Electric generators: built from a scene package through the object
// table, reset on or off, their targets (move points, entities, boulders,
// and links that cannot take an arc), the switch events, the "On"
// animation's speed, and the automatic switch-off with its event.

#include "FixtureModels.h"
#include "LogicScenePackage.h"
#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "xAnim.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xLightKit.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xScene.h"
#include "xShadowList.h"
#include "zBase.h"
#include "zCounter.h"
#include "zEGenerator.h"
#include "zEvent.h"
#include "zGlobals.h"
#include "zScene.h"
#include "zShrapnel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace logicpkg;

namespace
{
constexpr u32 kGenOn = 0xE0000001;
constexpr u32 kGenOff = 0xE0000002;
constexpr u32 kGenCast = 0xE0000003;
constexpr u32 kPoint = 0xE0000010;
constexpr u32 kTimer = 0xE0000011;
constexpr u32 kCounter = 0xE0000012;
constexpr u32 kModel = 0xE0000020;
constexpr u32 kAnim = 0xE0000021;
constexpr u32 kMissing = 0xE00000FF;

void Link(std::vector<u8>& out, u16 src, u16 dst, u32 dstID, xVec3 off = {})
{
    U16(out, src);
    U16(out, dst);
    U32(out, dstID);
    F32(out, off.x);
    F32(out, off.y);
    F32(out, off.z);
    F32(out, 0.0f);
    U32(out, 0);
    U32(out, 0);
}

std::vector<u8> GeneratorAsset(u32 id, u8 moreFlags, xVec3 pos, u8 flags, f32 ontime, u32 anim, u8 links,
                               u8 entFlags = 0x01)
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypeEGenerator, links);
    U8(out, entFlags); // 0x01 visible
    U8(out, 0);
    U8(out, 0);
    U8(out, moreFlags);
    U32(out, 0); // surface
    for (f32 v : {0.0f, 0.0f, 0.0f, pos.x, pos.y, pos.z, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f})
    {
        F32(out, v); // angles, position, scale, colour, see-through and its speed
    }
    U32(out, kModel);
    U32(out, 0);    // animation list
    F32(out, 0.0f); // arc start in model space
    F32(out, 1.0f);
    F32(out, 0.0f);
    U8(out, 3); // damage type
    U8(out, flags);
    U16(out, 0);
    F32(out, ontime);
    U32(out, anim);
    return out;
}

std::vector<u8> PointAsset()
{
    std::vector<u8> out;
    BaseHead(out, kPoint, eBaseTypeMovePoint, 0);
    F32(out, 0.0f);
    F32(out, 5.0f);
    F32(out, 0.0f);
    U16(out, 1);
    U8(out, 1);
    U8(out, 0);
    U8(out, 0);
    U8(out, 0);
    U16(out, 0);
    F32(out, 0.0f);
    F32(out, 0.0f);
    F32(out, 0.0f);
    return out;
}

std::vector<u8> CounterAsset()
{
    std::vector<u8> out;
    BaseHead(out, kCounter, eBaseTypeCounter, 0);
    U16(out, 5);
    U16(out, 0);
    return out;
}

struct EGeneratorSceneTest : LogicScenePackageTest
{
    zEGenerator* on = nullptr;
    zEGenerator* off = nullptr;
    zEGenerator* cast = nullptr; // visible, flagged to cast a projected shadow
    _xCounter* counter = nullptr;

    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        // On at reset, 2 s on time: arcs to the move point (offset 1, 0, 0);
        // a timer and a missing object are named too; its switch-off counts
        // the counter up.
        std::vector<u8> genOn = GeneratorAsset(kGenOn, 0, {10, 0, 0}, 1, 2.0f, 0, 4);
        Link(genOn, eEventOff, eEventIncrement, kCounter);
        Link(genOn, 0, eEventArcto, kTimer, {9, 9, 9});
        Link(genOn, 0, eEventArcto, kMissing, {8, 8, 8});
        Link(genOn, 0, eEventArcto, kPoint, {1, 0, 0});
        // Off at reset, not checked by movers, with an "On" animation and
        // no targets.
        std::vector<u8> genOff = GeneratorAsset(kGenOff, 0x04, {0, 0, 0}, 0, 0.0f, kAnim, 0);
        std::vector<u8> genCast = GeneratorAsset(kGenCast, 0, {0, 3, 0}, 0, 0.0f, 0, 0, 0x11);
        std::vector<u8> anim(16, 0xAB);
        MakeScene(
            "EG01",
            {{kModel, "MODL", FixtureModelAsset(1), ""},
             {kAnim, "ANIM", anim, ""},
             {kPoint, "MVPT", PointAsset(), ""},
             {kTimer, "TIMR", TimerAsset(kTimer, 1.0f), ""},
             {kCounter, "CNTR", CounterAsset(), ""},
             {kGenOn, "EGEN", genOn, ""},
             {kGenOff, "EGEN", genOff, ""},
             {kGenCast, "EGEN", genCast, ""}},
            {xFourCC("MODL"), xFourCC("ANIM"), xFourCC("MVPT"), xFourCC("TIMR"), xFourCC("CNTR"), xFourCC("EGEN")});
        typeTable[0].readXForm = FixtureModelRead;
        xPKRSchemaRegister(xFourCC("ANIM"), xPKRSchema_Bytes);
        PrintCapture capture;
        capture.Begin();
        zSceneInit(xFourCC("EG01"), 0);
        zSceneSetup();
        capture.End();
        ASSERT_NE(globals.sceneCur, nullptr);
        on = static_cast<zEGenerator*>(zSceneFindObject(kGenOn));
        off = static_cast<zEGenerator*>(zSceneFindObject(kGenOff));
        cast = static_cast<zEGenerator*>(zSceneFindObject(kGenCast));
        counter = static_cast<_xCounter*>(zSceneFindObject(kCounter));
        ASSERT_NE(on, nullptr);
        ASSERT_NE(off, nullptr);
        ASSERT_NE(cast, nullptr);
        ASSERT_NE(counter, nullptr);
    }

    void TearDown() override
    {
        ExitScene();
        FixtureModelsRelease();
        LogicScenePackageTest::TearDown();
    }
};

void ExpectVec(const xVec3& v, f32 x, f32 y, f32 z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}
} // namespace

TEST_F(EGeneratorSceneTest, BuiltFromThePackageAndResetOnOrOff)
{
    EXPECT_EQ(on->baseType, eBaseTypeEGenerator);
    EXPECT_NE(on->baseFlags & k_XBASE_IS_ENTITY, 0);
    ASSERT_NE(on->model, nullptr);
    EXPECT_EQ(on->zasset->ontime, 2.0f);
    ASSERT_EQ(on->linkCount, 4);
    EXPECT_EQ(on->link[3].dstAssetID, kPoint);

    // Only the move point can take an arc: the timer is no entity and the
    // missing object does not count.
    EXPECT_EQ(on->num_dsts, 1);
    EXPECT_EQ(on->flags & ZEGEN_FLAG_ON, ZEGEN_FLAG_ON);
    EXPECT_EQ(on->dst, zSceneFindObject(kPoint));
    ExpectVec(on->dst_off, 1, 0, 0);
    ExpectVec(on->dst_pos, 1, 5, 0);
    ExpectVec(on->src_pos, 10, 1, 0);
    EXPECT_FLOAT_EQ(on->tmr, 2.0f);
    EXPECT_EQ(on->chkby, XENT_COLLTYPE_NPC | XENT_COLLTYPE_PLYR);
    EXPECT_EQ(on->afile, nullptr);

    EXPECT_EQ(off->flags & ZEGEN_FLAG_ON, 0);
    EXPECT_EQ(off->num_dsts, 0);
    EXPECT_EQ(off->dst, nullptr);
    EXPECT_EQ(off->chkby, 0);
    // The "On" animation: a player with one single, stopped while off.
    ASSERT_NE(off->afile, nullptr);
    ASSERT_NE(off->model->Anim, nullptr);
    ASSERT_EQ(off->model->Anim->NumSingle, 1);
    EXPECT_EQ(off->model->Anim->Single->CurrentSpeed, 0.0f);
    ASSERT_NE(off->model->Anim->Table, nullptr);
    ASSERT_NE(off->model->Anim->Table->StateList, nullptr);
    EXPECT_STREQ(off->model->Anim->Table->StateList->Name, "On");
    EXPECT_EQ(off->model->Anim->Table->StateList->Flags, 0x10u);
}

// Entity flag 0x10 makes the generator a caster of a projected shadow: it
// has its shadow record and, when drawn, goes on the frame's shadow list.
TEST_F(EGeneratorSceneTest, AGeneratorFlaggedToCastGoesOnTheShadowListWhenDrawn)
{
    ASSERT_EQ(cast->entShadow, &cast->entShadow_embedded);
    ExpectVec(cast->entShadow->pos, 0, 3, 0);
    ExpectVec(cast->entShadow->vec, 0, 1, 0);
    EXPECT_EQ(cast->entShadow->shadowModel, nullptr);
    EXPECT_EQ(on->entShadow, nullptr);
    struct Case
    {
        const char* what;
        zEGenerator* gen;
        bool hidden;
        bool listed;
    } cases[] = {
        {"flagged", cast, false, true},
        {"flagged but hidden", cast, true, false},
        {"not flagged", on, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        xShadow_ListClear();
        if (c.hidden)
        {
            xEntHide(c.gen);
        }
        c.gen->render(c.gen);
        ASSERT_EQ(xShadow_ListCount(), c.listed ? 1u : 0u);
        if (c.listed)
        {
            EXPECT_EQ(xShadow_ListGet(0), static_cast<xEnt*>(c.gen));
        }
        xEntShow(c.gen);
    }
    xShadow_ListClear();
    // A reset keeps the record.
    zEntEvent(cast, eEventReset);
    EXPECT_EQ(cast->entShadow, &cast->entShadow_embedded);
}

TEST_F(EGeneratorSceneTest, EventsSwitchAndToggle)
{
    PrintCapture capture;
    capture.Begin();
    zEntEvent(off, eEventOn);
    EXPECT_EQ(off->flags & ZEGEN_FLAG_ON, ZEGEN_FLAG_ON);
    EXPECT_EQ(off->model->Anim->Single->CurrentSpeed, 1.0f);
    // No targets: the arcs keep the previous end point and no target.
    EXPECT_EQ(off->dst, nullptr);
    EXPECT_FLOAT_EQ(off->tmr, 0.0f);
    zEntEvent(off, eEventToggle);
    EXPECT_EQ(off->flags & ZEGEN_FLAG_ON, 0);
    EXPECT_EQ(off->model->Anim->Single->CurrentSpeed, 0.0f);
    zEntEvent(off, eEventToggle);
    EXPECT_EQ(off->flags & ZEGEN_FLAG_ON, ZEGEN_FLAG_ON);
    zEntEvent(off, eEventOff);
    EXPECT_EQ(off->flags & ZEGEN_FLAG_ON, 0);
    const std::string out = capture.End();
#ifdef X_DEBUG
    EXPECT_NE(out.find("zEGenerator_TurnOn: no dest links available!"), std::string::npos) << out;
#endif

    // Switching off by event keeps the target and the timer.
    zEntEvent(on, eEventOff);
    EXPECT_EQ(on->flags & ZEGEN_FLAG_ON, 0);
    EXPECT_EQ(on->dst, zSceneFindObject(kPoint));
    EXPECT_FLOAT_EQ(on->tmr, 2.0f);
    // A scene reset puts it back on.
    zEntEvent(on, eEventReset);
    EXPECT_EQ(on->flags & ZEGEN_FLAG_ON, ZEGEN_FLAG_ON);
}

// Every event the generator answers, in order, on the generator that is
// off at reset and not checked by movers (`moreFlags` bit 0x4) and on the
// one that is on at reset: visibility, on or off, and `chkby` after each.
TEST_F(EGeneratorSceneTest, EventTable)
{
    struct Row
    {
        u32 event;
        bool visible;
        bool isOn;
        u8 chkbyOff; // the generator off at reset
        u8 chkbyOn;  // the generator on at reset
    };
    constexpr u8 k18 = XENT_COLLTYPE_NPC | XENT_COLLTYPE_PLYR;
    static_assert(k18 == 0x18);
    const Row rows[] = {
        {eEventInvisible, false, false, 0, k18},
        {eEventVisible, true, false, 0, k18},
        {eEventFastInvisible, false, false, 0, k18},
        {eEventFastVisible, true, false, 0, k18},
        {eEventCollisionOn, true, false, k18, k18},
        {eEventCollisionOff, true, false, 0, 0},
        {eEventCollision_Visible_On, true, false, k18, k18},
        {eEventCollision_Visible_Off, false, false, 0, 0},
        {eEventCollisionReset, false, false, 0, k18},
        {eEventCollisionOn, false, false, k18, k18},
        {eEventCollisionReset, false, false, 0, k18},
        {eEventOn, false, true, 0, k18},
        {eEventOff, false, false, 0, k18},
        {eEventToggle, false, true, 0, k18},
        {eEventToggle, false, false, 0, k18},
        {eEventCameraCollideOn, false, false, 0, k18},
        {eEventCameraCollideOff, false, false, 0, k18},
        {eEventLaunchShrapnel, false, false, 0, k18},
        {eEventSetLightKit, false, false, 0, k18},
        {eEventGenerateBoulder, false, false, 0, k18}, // not the generator's: ignored
    };
    zShrapnelAsset shrap = {0, 0, 0};
    const f32 params[4] = {0.5f, 0, 0, 0};
    PrintCapture capture;
    capture.Begin();
    zEntEvent(on, eEventOff);
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.event);
        for (zEGenerator* g : {off, on})
        {
            zEntEvent(g, r.event, params, reinterpret_cast<xBase*>(&shrap), 0);
            EXPECT_EQ(xEntIsVisible(g) != 0, r.visible);
            EXPECT_EQ((g->flags & ZEGEN_FLAG_ON) != 0, r.isOn);
            EXPECT_EQ(g->chkby, g == off ? r.chkbyOff : r.chkbyOn);
        }
    }
    // A debug reset is a reset: the asset's on flag decides, the collision
    // goes back to the asset's.
    zEntEvent(off, eEventCollisionOn);
    zEntEvent(on, eEventCollisionOff);
    zEntEvent(off, eEventDebugReset);
    zEntEvent(on, eEventDebugReset);
    capture.End();
    EXPECT_EQ(off->flags & ZEGEN_FLAG_ON, 0);
    EXPECT_EQ(off->chkby, 0);
    EXPECT_EQ(on->flags & ZEGEN_FLAG_ON, ZEGEN_FLAG_ON);
    EXPECT_EQ(on->chkby, k18);
    EXPECT_EQ(on->dst, zSceneFindObject(kPoint));
}

// A prepared light kit named as the widget goes on the generator's model,
// given as the asset or as its record; anything else leaves the kit alone.
TEST_F(EGeneratorSceneTest, SetLightKitTakesAPreparedKit)
{
    // A kit of no lights needs none of the graphics kit's memory.
    std::vector<u8> kitBytes(sizeof(xLightKitAsset), 0);
    xLightKit* kit = xLightKit_Prepare(kitBytes.data(), u32(kitBytes.size()));
    ASSERT_NE(kit, nullptr);
    ASSERT_NE(on->model, nullptr);
    on->model->LightKit = nullptr;

    zShrapnelAsset notAKit = {0, 0, 0};
    zEntEvent(on, eEventSetLightKit, nullptr, reinterpret_cast<xBase*>(&notAKit), 0);
    EXPECT_EQ(on->model->LightKit, nullptr);
    zEntEvent(on, eEventSetLightKit, nullptr, reinterpret_cast<xBase*>(kitBytes.data()), 0);
    EXPECT_EQ(on->model->LightKit, kit);
    on->model->LightKit = nullptr;
    zEntEvent(on, eEventSetLightKit, nullptr, reinterpret_cast<xBase*>(kit), 0);
    EXPECT_EQ(on->model->LightKit, kit);

    on->model->LightKit = nullptr;
    xLightKit_Destroy(kit);
}

TEST_F(EGeneratorSceneTest, SwitchesItselfOffAfterItsOnTime)
{
    const s16 before = counter->count;
    zSceneUpdate(1.0f);
    EXPECT_EQ(on->flags & ZEGEN_FLAG_ON, ZEGEN_FLAG_ON);
    EXPECT_FLOAT_EQ(on->tmr, 1.0f);
    EXPECT_EQ(counter->count, before);
    zSceneUpdate(1.5f);
    EXPECT_EQ(on->flags & ZEGEN_FLAG_ON, 0);
    // Its "off" link fired.
    EXPECT_EQ(counter->count, before + 1);
    // The start point follows the model; nothing switches it off again.
    ExpectVec(on->src_pos, 10, 1, 0);
    zSceneUpdate(1.0f);
    EXPECT_EQ(counter->count, before + 1);
}

// Targets of every kind without a package: entities (with and without a
// model), a boulder, and an object that cannot take an arc.
namespace
{
struct EGeneratorTargetTest : ::testing::Test
{
    zEGenAsset* asset = nullptr;
    std::vector<u8> assetBytes;
    zEGenerator gen = {};
    xEnt ent = {};
    xEnt boulder = {};
    xBase timer = {};
    xMat4x3 entMat = {};
    xModelInstance entModel = {};

    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(4) << 20);
        xMemInit();
        xEntSceneInit();
        zSceneObjHashtableInit(SCOBJ_HASHTABLE_SIZE);

        ent.id = 0x100;
        ent.baseType = eBaseTypeStatic;
        ent.baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
        entMat.right = {1, 0, 0};
        entMat.up = {0, 1, 0};
        entMat.at = {0, 0, 1};
        entMat.pos = {5, 0, 0};
        entModel.Mat = &entMat;
        ent.model = &entModel;
        boulder.id = 0x200;
        boulder.baseType = eBaseTypeBoulder;
        boulder.baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
        boulder.bound.type = k_XBOUNDTYPE_SPHERE;
        boulder.bound.sph.center = {0, 0, 7};
        timer.id = 0x300;
        timer.baseType = eBaseTypeTimer;
        zSceneObjHashtableAdd(ent.id, &ent);
        zSceneObjHashtableAdd(boulder.id, &boulder);
        zSceneObjHashtableAdd(timer.id, &timer);

        const xLinkAsset links[] = {
            {0, eEventArcto, ent.id, {0, 1, 0, 0}, 0, 0},
            {0, eEventArcto, timer.id, {9, 9, 9, 0}, 0, 0},
            {0, eEventArcto, boulder.id, {0, 0, 0, 0}, 0, 0},
        };
        assetBytes.assign(sizeof(zEGenAsset) + sizeof(links), 0);
        asset = reinterpret_cast<zEGenAsset*>(assetBytes.data());
        asset->ent.base.id = 0x400;
        asset->ent.base.baseType = eBaseTypeEGenerator;
        asset->ent.base.linkCount = 3;
        asset->ent.base.baseFlags = k_XBASE_ENABLED;
        asset->ent.scale = {1, 1, 1};
        std::memcpy(assetBytes.data() + sizeof(zEGenAsset), links, sizeof(links));
        zEGenerator_Init(static_cast<void*>(&gen), static_cast<void*>(asset));
    }

    void TearDown() override
    {
        zSceneObjHashtableExit();
        xEntSceneExit();
        xMemExit();
    }
};
} // namespace

TEST_F(EGeneratorTargetTest, PicksAmongTheUsableTargets)
{
    ASSERT_EQ(gen.link, reinterpret_cast<const xLinkAsset*>(assetBytes.data() + sizeof(zEGenAsset)));
    EXPECT_EQ(gen.eventFunc, zEGeneratorEventCB);
    PrintCapture capture;
    capture.Begin();
    zEGenerator_Setup(&gen, nullptr);
    EXPECT_EQ(gen.num_dsts, 2);

    // The entity (offset in its model space) or, in the timer's place,
    // the boulder (its bound centre): never the timer.
    std::set<xBase*> seen;
    for (int i = 0; i < 64; i++)
    {
        zEGenerator_TurnOn(&gen);
        ASSERT_TRUE(gen.dst == &ent || gen.dst == &boulder);
        seen.insert(gen.dst);
        if (gen.dst == &ent)
        {
            ExpectVec(gen.dst_pos, 5, 1, 0);
        }
        else
        {
            ExpectVec(gen.dst_pos, 0, 0, 7);
        }
    }
    EXPECT_EQ(seen.size(), 2u);
    const std::string out = capture.End();
    // The link that cannot take an arc is reported once per program run
    // (on the standard output and the console), not on every switch-on.
    std::size_t reports = 0;
    for (std::size_t at = out.find("(zEGenerator_TurnOn: can only arcto entities)"); at != std::string::npos;
         at = out.find("(zEGenerator_TurnOn: can only arcto entities)", at + 1))
    {
        reports++;
    }
    EXPECT_LE(reports, 2u) << out;

    // An entity target is followed every frame; a target without a model
    // gives its bound centre.
    while (gen.dst != &ent)
    {
        zEGenerator_TurnOn(&gen);
    }
    entMat.pos = {6, 0, 0};
    xScene sc = {};
    zEGenerator_Update(&gen, &sc, 0.01f);
    ExpectVec(gen.dst_pos, 6, 1, 0);
    ent.model = nullptr;
    ent.bound.type = k_XBOUNDTYPE_SPHERE;
    ent.bound.sph.center = {3, 3, 3};
    zEGenerator_Update(&gen, &sc, 0.01f);
    ExpectVec(gen.dst_pos, 3, 3, 3);
}
