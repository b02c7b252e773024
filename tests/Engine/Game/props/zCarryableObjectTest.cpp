// Carryable objects made by a scene from its package: one whose property and
// model are what they must be becomes a free, visible entity that settles
// on the floor and answers its events; one that names a missing, damaged
// or wrong kind of property, or no model, is reported and stays inert.

#include "FixtureModels.h"
#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xModel.h"
#include "zCarryableObject.h"
#include "zEvent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr u32 kModel = 0x4D440001;
constexpr u32 kTimer = 0x54490001;

std::vector<u8> Property(zCarryablePropertyKind kind, u16 version, u32 id, bool shortened = false)
{
    std::vector<u8> a;
    logicpkg::BaseHead(a, id, 0, 0, k_XBASE_ENABLED);
    logicpkg::U32(a, zCarryablePropertyTypeHash(kind));
    logicpkg::U16(a, version);
    logicpkg::U16(a, 0);
    logicpkg::U32(a, 0);                  // shrapnel
    logicpkg::U32(a, xStrHash("Medium")); // size class
    logicpkg::U32(a, 0);                  // destroy-drop and padding
    if (kind == eCarryUseGlide)
    {
        logicpkg::U32(a, xStrHash("Down"));
        logicpkg::U32(a, 0x3FC00000); // 1.5
    }
    else if (kind == eCarryUseGeneric)
    {
        logicpkg::U32(a, xStrHash("Shake"));
    }
    if (shortened)
    {
        a.resize(a.size() - 4);
    }
    return a;
}

std::vector<u8> Object(u32 id, u32 property, u32 model)
{
    std::vector<u8> a;
    logicpkg::DynHead(a, id, zCarryableObjectAsset::type_name(), 1, 0);
    a.resize(a.size() + 8, 0); // the entity's own head
    a.insert(a.end(), {1, 0, 0, 0});
    logicpkg::U32(a, 0); // surface
    for (f32 v : {0.0f, 0.0f, 0.0f, 1.0f, 0.5f, 2.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f})
    {
        logicpkg::U32(a, std::bit_cast<u32>(v));
    }
    logicpkg::U32(a, model);
    logicpkg::U32(a, 0); // animation list
    logicpkg::U32(a, std::bit_cast<u32>(1.0f));
    logicpkg::U32(a, 0);
    a.insert(a.end(), {0, 0, 0, 0});
    logicpkg::U32(a, property);
    return a;
}

struct Carryables : LogicScenePackageTest
{
    std::string printed;

    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        MakeScene("CA01",
                  {{kModel, "MODL", FixtureModelAsset(1), ""},
                   {kTimer, "TIMR", logicpkg::TimerAsset(kTimer, 1.0f), ""},
                   {0x100, "DYNA", Property(eCarryUseGeneric, 1, 0x100), ""},
                   {0x101, "DYNA", Property(eCarryUseGlide, 1, 0x101), ""},
                   {0x102, "DYNA", Property(eCarryUseGlide, 1, 0x102, true), ""},
                   {0x103, "DYNA", Property(eCarryUseRoll, 2, 0x103), ""},
                   {0x200, "DYNA", Object(0x200, 0x100, kModel), ""},
                   {0x201, "DYNA", Object(0x201, 0x101, kModel), ""},
                   {0x202, "DYNA", Object(0x202, 0x102, kModel), ""},
                   {0x203, "DYNA", Object(0x203, 0x103, kModel), ""},
                   {0x204, "DYNA", Object(0x204, 0x999, kModel), ""},
                   {0x205, "DYNA", Object(0x205, kTimer, kModel), ""},
                   {0x206, "DYNA", Object(0x206, 0x100, kTimer), ""},
                   {0x207, "DYNA", Object(0x207, 0x200, kModel), ""}},
                  {xFourCC("MODL"), xFourCC("TIMR"), xFourCC("DYNA")});
        typeTable[0].readXForm = FixtureModelRead;
        printed = CapturePrinted([] {
            zSceneInit(xFourCC("CA01"), 0);
            zSceneSetup();
        });
        ASSERT_NE(globals.sceneCur, nullptr);
    }
    void TearDown() override
    {
        ExitScene();
        FixtureModelsRelease();
        LogicScenePackageTest::TearDown();
    }
};
} // namespace

TEST_F(Carryables, ObjectsNamingTheRightKindsAreBuiltTheOthersReportedAndInert)
{
    struct Case
    {
        u32 id;
        bool built;
        const char* message; // in the report of a refused one
    };
    const Case cases[] = {
        {0x200, true, nullptr},
        {0x201, true, nullptr},
        // Too short for its layout: the package reader refuses it.
        {0x202, false, "(logic258) is not a dynamic asset of the scene"},
        {0x203, false, "wrong version"},
        {0x204, false, "is not a dynamic asset of the scene"},
        {0x205, false, "is not a dynamic asset of the scene"},
        {0x206, false, "is not a model or a model info"},
        {0x207, false, "not a carry property of a known kind"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        xBase* b = zSceneFindObject(c.id);
        ASSERT_NE(b, nullptr); // every one answers to its id
        EXPECT_EQ(b->baseType, eBaseTypeCarryableObject);
        zCarryableObject* o = zCarryableObject::From(b);
        EXPECT_EQ(o != nullptr, c.built);
        if (c.message != nullptr)
        {
            EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
            // Inert: no entity, nothing drawn, not carryable.
            EXPECT_EQ(b->baseFlags & k_XBASE_IS_ENTITY, 0);
            zEntEvent(b, eEventReset);
        }
    }
}

TEST_F(Carryables, ABuiltObjectIsAFreeVisibleEntityThatSettlesAndResetsFree)
{
    zCarryableObject* o = zCarryableObject::From(zSceneFindObject(0x201));
    ASSERT_NE(o, nullptr);
    ASSERT_NE(o->model, nullptr);
    EXPECT_TRUE(xEntIsVisible(o));
    EXPECT_NE(o->flags & XENT_FLAG_STACKABLE, 0);
    EXPECT_EQ(o->pflags, k_XENT_HAS_GRAVITY); // it settles where it stands
    EXPECT_TRUE(zCarryableGlideUseProperty::Is(o->GetProperty()));
    EXPECT_EQ(o->GetProperty()->animCode, xStrHash("Medium"));
    EXPECT_EQ(reinterpret_cast<const zCarryableGlideUseProperty*>(o->GetProperty())->timer, 1.5f);
    EXPECT_EQ(o->model->Mat->pos.y, 0.5f);

    // Carried, then the reset event: free again at its place.
    xEnt carrier{};
    o->Picked(&carrier);
    EXPECT_EQ(o->CarriedBy(), &carrier);
    o->model->Mat->pos.y = 3.0f;
    zEntEvent(o, eEventReset);
    EXPECT_EQ(o->CarriedBy(), nullptr);
    EXPECT_EQ(o->model->Mat->pos.y, 0.5f);
    // Let go by its carrier it falls from where it was left.
    o->Picked(&carrier);
    o->pflags = 0;
    o->Dropped();
    EXPECT_EQ(o->CarriedBy(), nullptr);
    EXPECT_EQ(o->pflags, k_XENT_HAS_GRAVITY);
    zEntEvent(o, eEventInvisible);
    EXPECT_FALSE(xEntIsVisible(o));
    // The rest of its events are the simple object's.
    EXPECT_EQ(o->sasset, &o->carryAsset->simpleObjAsset);
    zEntEvent(o, eEventSmashMePleaseOn);
    EXPECT_NE(o->miscflags & 0x80, 0);
    zEntEvent(o, eEventCollision_Visible_Off);
    EXPECT_EQ(o->collType, 0);
    zEntEvent(o, eEventReset);
    EXPECT_TRUE(xEntIsVisible(o));
    EXPECT_EQ(o->eventFunc, zCarryableObject::EventCB) << "its own handler again after the reset";
    EXPECT_EQ(o->update, zCarryableObject::UpdateCB);
}
