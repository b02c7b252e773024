// Simple objects made by a scene from its package: flags and collision from
// the asset, the manager's two lists (what is batched, what stays custom,
// what is in neither), equal models lying side by side in the batch, the
// render-state switches of the batched draw, the second level of detail,
// the events and the reset, and an asset too short for itself.

#include "FixtureModels.h"
#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "RpClump.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xGlobals.h"
#include "xModel.h"
#include "xModelBucket.h"
#include "xString.h"
#include "xSurface.h"
#include "zDestructible.h"
#include "zDispatcher.h"
#include "zEntSimpleObj.h"
#include "zEvent.h"
#include "zGlobals.h"
#include "zScene.h"
#include "zToss.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace logicpkg;
namespace so = zEntSimpleObj_internal;

namespace
{
constexpr u32 kModelA = 0x53000001;
constexpr u32 kModelB = 0x53000002;
constexpr u32 kA1 = 0x53000101, kB1 = 0x53000102, kA2 = 0x53000103, kB2 = 0x53000104;
constexpr u32 kTrack = 0x53000201;
constexpr u32 kFacing = 0x53000202; // faces the camera (asset flag 0x02), special collision (0x20)
constexpr u32 kNoColl = 0x53000203; // collision type 0
constexpr u32 kShort = 0x53000204;  // cut short of its link
constexpr u32 kBreakModel = 0x53000301;
constexpr u32 kBreakDamaged = 0x53000302;
constexpr u32 kBreakable = 0x53000303; // owns the destructible named after its model
constexpr u32 kPointer = 0x53000401;   // 10 units north

// A destructible of two states: intact below 50 %, then damaged for good.
std::vector<u8> DstrAsset(u32 id)
{
    std::vector<u8> out;
    U32(out, id);
    U32(out, 2);
    U32(out, 10); // hit points
    U32(out, 0x2);
    // Nothing excluded or dropped, no launch, behaviour, flags or sound.
    for (int i = 0; i < 9; i++)
    {
        U32(out, 0);
    }
    F32(out, 0.0f); // no respawn
    U32(out, 0);
    for (auto [percent, model] : {std::pair<u32, u32>{50, kBreakModel}, {100, kBreakDamaged}})
    {
        U32(out, percent);
        U32(out, model);
        for (int i = 0; i < 10; i++)
        {
            U32(out, 0);
        }
        U32(out, 0); // no animations
    }
    return out;
}

std::vector<u8> PointerAsset(u32 id)
{
    std::vector<u8> out;
    DynHead(out, id, "pointer", pointer_asset::VERSION, 0);
    for (f32 v : {0.0f, 0.5f, 10.0f, 0.0f, 0.0f, 0.0f})
    {
        F32(out, v);
    }
    return out;
}

struct Shape
{
    u32 model = kModelA;
    f32 x = 0.0f;
    u8 collType = XENT_COLLTYPE_STAT;
    u8 flags = 0;
    bool track = false;
    u8 links = 0;
};

std::vector<u8> SimpleAsset(u32 id, const Shape& s)
{
    std::vector<u8> out;
    BaseHead(out, id, s.track ? eBaseTypeTrackPhysics : eBaseTypeStatic, s.links);
    U8(out, 0x01); // visible
    U8(out, 0);
    U8(out, 0);
    U8(out, 0);
    U32(out, 0);
    for (f32 v : {0.0f, 0.0f, 0.0f, s.x, 0.5f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f})
    {
        F32(out, v);
    }
    U32(out, s.model);
    U32(out, 0);
    F32(out, 1.0f);
    U32(out, 0);
    U8(out, s.collType);
    U8(out, s.flags);
    U16(out, 0);
    if (s.track)
    {
        out.resize(out.size() + 60, 0);
    }
    for (u8 i = 0; i < s.links; i++)
    {
        LinkBE(out, eEventHit, eEventIncrement, 0);
    }
    return out;
}

struct SimpleObjects : LogicScenePackageTest
{
    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        Shape b;
        b.model = kModelB;
        auto at = [](Shape s, f32 x) {
            s.x = x;
            return s;
        };
        Shape track;
        track.track = true;
        Shape facing;
        facing.flags = 0x02 | 0x20;
        Shape nocoll;
        nocoll.collType = 0;
        Shape breakable;
        breakable.model = kBreakModel;
        breakable.x = 8.0f;
        std::vector<u8> shortAsset = SimpleAsset(kShort, Shape{.links = 1});
        shortAsset.resize(shortAsset.size() - 4);
        // Models A and B alternate in the package, so the batch's sort is
        // what puts equal ones side by side.
        MakeScene("SO01",
                  {{kModelA, "MODL", FixtureModelAsset(1), ""},
                   {kModelB, "MODL", FixtureModelAsset(1), ""},
                   {kA1, "SIMP", SimpleAsset(kA1, at(Shape{}, 0.0f)), ""},
                   {kB1, "SIMP", SimpleAsset(kB1, at(b, 1.0f)), ""},
                   {kA2, "SIMP", SimpleAsset(kA2, at(Shape{}, 2.0f)), ""},
                   {kB2, "SIMP", SimpleAsset(kB2, at(b, 3.0f)), ""},
                   {kFacing, "SIMP", SimpleAsset(kFacing, at(facing, 4.0f)), ""},
                   {kNoColl, "SIMP", SimpleAsset(kNoColl, at(nocoll, 5.0f)), ""},
                   {kShort, "SIMP", shortAsset, ""},
                   {kTrack, "TRCK", SimpleAsset(kTrack, at(track, 6.0f)), ""},
                   {kBreakModel, "MODL", FixtureModelAsset(1), "BREAKABLE"},
                   {kBreakDamaged, "MODL", FixtureModelAsset(1), "BREAKABLE DAMAGED"},
                   {xStrHashCat(xStrHash("BREAKABLE"), "_destruct"), "DSTR",
                    DstrAsset(xStrHashCat(xStrHash("BREAKABLE"), "_destruct")), "BREAKABLE_destruct"},
                   {kBreakable, "SIMP", SimpleAsset(kBreakable, breakable), ""},
                   {kPointer, "DYNA", PointerAsset(kPointer), ""}},
                  {xFourCC("MODL"), xFourCC("SIMP"), xFourCC("TRCK"), xFourCC("DSTR"), xFourCC("DYNA")});
        typeTable[0].readXForm = FixtureModelRead;
        typeTable[3].readXForm = zDestructibleAsset_Read;
        printed = CapturePrinted([] {
            zSceneInit(xFourCC("SO01"), 0);
            zSceneSetup();
        });
        ASSERT_NE(globals.sceneCur, nullptr) << printed;
        // The stand-in atomics are drawable.
        for (RpAtomic* a : FixtureModelAtomics())
        {
            RpAtomicSetFlags(a, rpATOMICRENDER);
        }
    }
    void TearDown() override
    {
        ExitScene();
        FixtureModelsRelease();
        LogicScenePackageTest::TearDown();
    }
    static zEntSimpleObj* Obj(u32 id)
    {
        xBase* b = zSceneFindObject(id);
        return b != nullptr && zEntSimpleObj_IsSimpleType(b->baseType)
                   ? static_cast<zEntSimpleObj*>(static_cast<zEnt*>(static_cast<xEnt*>(b)))
                   : nullptr;
    }
    // Builds the manager again over the given objects, in this order.
    static void Rebuild(std::vector<u32> ids)
    {
        std::vector<zEntSimpleObj*> list;
        for (u32 id : ids)
        {
            list.push_back(Obj(id));
        }
        CapturePrinted([&] { zEntSimpleObj_MgrInit(list.data(), u32(list.size())); });
    }
    static bool InCustom(const zEntSimpleObj* o)
    {
        for (u32 i = 0; i < so::CustomCount(); i++)
        {
            if (so::Custom()[i] == o)
            {
                return true;
            }
        }
        return false;
    }
    std::string printed;
};
} // namespace

TEST_F(SimpleObjects, FlagsAndCollisionComeFromTheAssetAndAShortAssetIsInert)
{
    struct Row
    {
        u32 id;
        u32 baseType;
        u32 sflags;
        u8 collType;
        u8 chkby;
    };
    const Row rows[] = {
        {kA1, eBaseTypeStatic, 0, XENT_COLLTYPE_STAT, 0x1C},
        {kFacing, eBaseTypeStatic, k_ZENTSIMPLEOBJ_FACE_CAMERA, 0x20, 0x20},
        {kNoColl, eBaseTypeStatic, 0, 0, 0},
        {kTrack, eBaseTypeTrackPhysics, 0, XENT_COLLTYPE_STAT, 0x1C},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.id);
        zEntSimpleObj* o = Obj(r.id);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->baseType, r.baseType);
        EXPECT_EQ(o->sflags & ~k_ZENTSIMPLEOBJ_REACTIVE, r.sflags);
        EXPECT_EQ(o->collType, r.collType);
        EXPECT_EQ(o->chkby, r.chkby);
        EXPECT_NE(o->model, nullptr);
        EXPECT_EQ(o->link, nullptr);
    }
    // The package refuses an asset whose links run past its end; one that
    // reaches the table without being the package's own is too short as far
    // as the table can tell, and makes an inert object.
    EXPECT_EQ(zSceneFindObject(kShort), nullptr);
    std::vector<u8> bytes = SimpleAsset(kShort, Shape{});
    static zEntSimpleObj inert;
    const std::string report = CapturePrinted([&] { zEntSimpleObj_Init(&inert, bytes.data()); });
    EXPECT_EQ(inert.sasset, nullptr);
    EXPECT_EQ(inert.model, nullptr);
    EXPECT_EQ(inert.baseType, eBaseTypeStatic);
    EXPECT_NE(report.find("too short for its record and links"), std::string::npos) << report;
    zEntSimpleObjEventCB(nullptr, &inert, eEventReset, nullptr, nullptr, 0);
    zEntSimpleObj_Update(&inert, globals.sceneCur, 0.1f);
}

TEST_F(SimpleObjects, TheManagerBatchesStaticsSideBySideAndKeepsTheRestCustomOrOut)
{
    // As the scene built it: every simple object with static collision.
    EXPECT_GE(so::BatchCount(), 4u);

    Obj(kNoColl)->sflags |= k_ZENTSIMPLEOBJ_NO_MANAGER;
    Obj(kFacing)->sflags |= k_ZENTSIMPLEOBJ_MOVING; // a water body's mark
    Rebuild({kA1, kB1, kA2, kB2, kFacing, kNoColl, kShort, kTrack});
    ASSERT_EQ(so::BatchCount(), 4u);
    const zSimpleMgr* batch = so::Batch();
    EXPECT_EQ(batch[0].lodAtomic[0], batch[1].lodAtomic[0]);
    EXPECT_EQ(batch[2].lodAtomic[0], batch[3].lodAtomic[0]);
    EXPECT_NE(batch[1].lodAtomic[0], batch[2].lodAtomic[0]);
    // Stable order within equal keys: the scene's.
    EXPECT_EQ(batch[0].ent, Obj(kA1));
    EXPECT_EQ(batch[1].ent, Obj(kA2));
    for (u32 i = 0; i < 4; i++)
    {
        EXPECT_EQ(batch[i].ent->smgr, &batch[i]);
        EXPECT_TRUE(batch[i].ent->baseFlags & k_XBASE_NEVER_UPDATE_CULLED);
        EXPECT_TRUE(batch[i].flags & k_SIMPLEMGR_VISIBLE);
        EXPECT_FLOAT_EQ(batch[i].noRenderDist, 1e38f);
        EXPECT_FLOAT_EQ(batch[i].lodDist0, 1e38f);
    }
    EXPECT_EQ(so::CustomCount(), 2u);
    EXPECT_TRUE(InCustom(Obj(kFacing)));
    EXPECT_TRUE(InCustom(Obj(kTrack)));
    EXPECT_FALSE(InCustom(Obj(kNoColl)));
    EXPECT_EQ(Obj(kNoColl)->smgr, nullptr);

    // Hiding clears the entry's visible bit through the visibility hook.
    zEntEvent(Obj(kB1), eEventInvisible);
    EXPECT_FALSE(Obj(kB1)->smgr->flags & k_SIMPLEMGR_VISIBLE);
    zEntEvent(Obj(kB1), eEventVisible);
    EXPECT_TRUE(Obj(kB1)->smgr->flags & k_SIMPLEMGR_VISIBLE);

    // A scene without statics: an empty batch, only custom objects.
    Rebuild({kTrack, kFacing});
    EXPECT_EQ(so::BatchCount(), 0u);
    EXPECT_EQ(so::CustomCount(), 2u);
}

TEST_F(SimpleObjects, TheBatchSwitchesRenderStatesOnlyBetweenDifferentlyFlaggedNeighbours)
{
    Rebuild({kA1, kA2, kB1, kB2});
    ASSERT_EQ(so::BatchCount(), 4u);
    zSimpleMgr* batch = so::Batch();
    globals.fog.type = 1; // fog on: the no-fog bit counts
    struct Case
    {
        u32 flags[4];
        u32 changes;
        u32 draws;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 0, 4},
        {{0x20, 0x20, 0x20, 0x20}, 1, 4},
        {{0x20, 0x10, 0x10, 0x20}, 3, 4},
        {{0x08, 0x08 | 0x20, 0x20, 0}, 4, 4},
    };
    for (const Case& c : cases)
    {
        for (u32 i = 0; i < 4; i++)
        {
            batch[i].flags = k_SIMPLEMGR_VISIBLE | c.flags[i];
        }
        zEntSimpleObj_MgrUpdateRender(nullptr, 0.0f);
        EXPECT_EQ(so::StateChanges(), c.changes) << c.flags[0] << " " << c.flags[1] << " " << c.flags[2];
        EXPECT_EQ(so::ImmediateDraws(), c.draws);
    }
    // Without fog the no-fog bit is no difference.
    globals.fog.type = 0;
    for (u32 i = 0; i < 4; i++)
    {
        batch[i].flags = k_SIMPLEMGR_VISIBLE | (i % 2 ? 0x08 : 0);
    }
    zEntSimpleObj_MgrUpdateRender(nullptr, 0.0f);
    EXPECT_EQ(so::StateChanges(), 0u);
    // Hidden, beyond the no-render distance, or the development switch off:
    // not drawn.
    batch[0].flags &= ~k_SIMPLEMGR_VISIBLE;
    batch[1].noRenderDist = 0.0f;
    zEntSimpleObj_MgrUpdateRender(nullptr, 0.0f);
    EXPECT_EQ(so::ImmediateDraws(), 2u);
    so::sRenderModels = false;
    zEntSimpleObj_MgrUpdateRender(nullptr, 0.0f);
    so::sRenderModels = true;
    EXPECT_EQ(so::ImmediateDraws(), 0u);
}

TEST_F(SimpleObjects, BeyondTheFirstDistanceOnlyAPresentSecondLevelIsUsed)
{
    Rebuild({kA1, kB1});
    ASSERT_EQ(so::BatchCount(), 2u);
    zSimpleMgr* batch = so::Batch();
    RpAtomic* a = batch[0].lodAtomic[0];
    RpAtomic* b = batch[1].lodAtomic[0];
    for (u32 i = 0; i < 2; i++)
    {
        batch[i].flags = k_SIMPLEMGR_VISIBLE | k_SIMPLEMGR_BUCKETED;
        batch[i].lodDist0 = 0.0f; // everything is beyond it
    }
    // The first has a second level (model B's), the second none.
    batch[0].lodAtomic[1] = b;
    batch[0].lodBucket[1] = xModelBucket_GetBuckets(b);
    // The stand-in models have no buckets of their own; the queue reports
    // that and goes on.
    xModelBucket_Begin();
    CapturePrinted([] { zEntSimpleObj_MgrUpdateRender(nullptr, 0.0f); });
    EXPECT_EQ(batch[0].model->Data, b);
    EXPECT_EQ(batch[1].model->Data, b) << "its own model, B, unchanged";
    EXPECT_NE(a, b);
    // Within the distance the first level again.
    batch[0].lodDist0 = 1e38f;
    xModelBucket_Begin();
    CapturePrinted([] { zEntSimpleObj_MgrUpdateRender(nullptr, 0.0f); });
    EXPECT_EQ(batch[0].model->Data, a);
}

TEST_F(SimpleObjects, EventsSwitchCollisionVisibilityAndMarksAndAResetPutsItBack)
{
    zEntSimpleObj* o = Obj(kA1);
    ASSERT_NE(o, nullptr);
    const xVec3 home = o->model->Mat->pos;
    zEntEvent(o, eEventCollision_Visible_Off);
    EXPECT_EQ(o->collType, 0);
    EXPECT_EQ(o->chkby & 0x38, 0);
    EXPECT_FALSE(xEntIsVisible(o));
    zEntEvent(o, eEventCollision_Visible_On);
    EXPECT_EQ(o->collType, XENT_COLLTYPE_STAT);
    EXPECT_TRUE(xEntIsVisible(o));
    zEntEvent(o, eEventCollisionOff);
    EXPECT_EQ(o->chkby, 0);
    zEntEvent(o, eEventSmashMePleaseOn);
    EXPECT_TRUE(o->miscflags & 0x80);
    zEntEvent(o, eEventSmashMePleaseOff);
    EXPECT_FALSE(o->miscflags & 0x80);
    zEntEvent(o, eEventSetMagneticOn);
    EXPECT_TRUE(o->moreFlags & XENT_MORE_FLAGS_MAGNETIC);
    zEntEvent(o, eEventSetMagneticOff);
    EXPECT_FALSE(o->moreFlags & XENT_MORE_FLAGS_MAGNETIC);
    zEntEvent(o, eEventHit);

    o->model->Mat->pos.x += 3.0f;
    zEntEvent(o, eEventInvisible);
    zEntEvent(o, eEventReset);
    EXPECT_FLOAT_EQ(o->model->Mat->pos.x, home.x);
    EXPECT_TRUE(xEntIsVisible(o));
    EXPECT_EQ(o->collType, XENT_COLLTYPE_STAT);
    EXPECT_EQ(o->chkby, 0x1C);
    ASSERT_NE(o->smgr, nullptr);
    EXPECT_NEAR(o->smgr->worldBound.center.x, home.x, 0.5f);

    // A water body marks it as moving; the flag survives until the next set-up.
    zEntSimpleObjSetWaterFlag(o);
    EXPECT_TRUE(o->sflags & k_ZENTSIMPLEOBJ_MOVING);
}

TEST_F(SimpleObjects, CustomObjectsUpdateAndRenderThroughTheirCallbacksInListOrder)
{
    Rebuild({kTrack, kA1});
    ASSERT_EQ(so::CustomCount(), 1u);
    zEntSimpleObj* t = Obj(kTrack);
    xEntUpdateCallback old = t->update;
    static std::vector<u32> seen;
    seen.clear();
    t->update = [](xEnt* e, xScene*, f32) { seen.push_back(e->id); };
    zEntSimpleObj_MgrCustomUpdate(globals.sceneCur, 1.0f / 60.0f);
    t->baseFlags &= ~k_XBASE_ENABLED;
    zEntSimpleObj_MgrCustomUpdate(globals.sceneCur, 1.0f / 60.0f);
    t->baseFlags |= k_XBASE_ENABLED;
    t->update = old;
    EXPECT_EQ(seen, std::vector<u32>{kTrack});
}

TEST_F(SimpleObjects, ADestructibleOneIsCustomAndItsResetBringsBackTheModelAndKeepsItsSurfaces)
{
    zEntSimpleObj* o = Obj(kBreakable);
    ASSERT_NE(o, nullptr);
    ASSERT_NE(o->destructible, nullptr) << printed;
    EXPECT_TRUE(o->moreFlags & 0x10);
    EXPECT_EQ(o->destructible->owner, 0);
    EXPECT_EQ(o->destructible->base_model, o->model);
    EXPECT_EQ(o->smgr, nullptr) << "a destructible is never batched";
    EXPECT_TRUE(InCustom(o));

    static xSurface surface;
    o->model->Surf = &surface;
    const f32 hit[4] = {6.0f, 0.0f, 0.0f, 0.0f};
    CapturePrinted([&] { zEntEvent(o, eEventHit_Melee, hit); });
    EXPECT_EQ(o->destructible->curstateidx, 1u);
    EXPECT_EQ(o->model->modelID, kBreakDamaged);
    CapturePrinted([&] { zEntEvent(o, eEventReset); });
    EXPECT_EQ(o->destructible->curstateidx, 0u);
    EXPECT_EQ(o->model->modelID, kBreakModel);
    EXPECT_EQ(o->model->Surf, &surface) << "the surface it had";
    EXPECT_EQ(o->destructible->base_model, o->model);
}

TEST_F(SimpleObjects, OnlyAThrowTossesItTheHitsAndLaunchesDoNothingMore)
{
    zEntSimpleObj* o = Obj(kA1);
    ASSERT_NE(o, nullptr);
    const f32 param[4] = {1.0f, 5.0f, 0.0f, 0.0f};
    for (u32 event : {eEventHit, eEventConnectToChild, eEventLaunchGrub, eEventLaunchTGrub})
    {
        SCOPED_TRACE(event);
        // With a pointer as the widget, and with none (a falling object
        // landing on the player is sent a bare hit).
        const std::string said = CapturePrinted([&] {
            zEntEvent(nullptr, 0, o, event, param, nullptr, kPointer, FE_NO);
            zEntEvent(o, event, 1000000.0f, 0.0f, 0.0f, 0.0f);
        });
        EXPECT_EQ(z::toss::find(o), nullptr);
        EXPECT_EQ(said.find("no pointer"), std::string::npos) << said;
    }
    zEntEvent(nullptr, 0, o, eEventThrow, param, nullptr, kPointer, FE_NO);
    const z::toss* t = z::toss::find(o);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->dest_pointer, FindPointerAsset(kPointer));
}
