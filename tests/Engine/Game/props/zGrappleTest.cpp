// Grapple points gathered by a scene: a group of entities and a marker
// flattens into points in item order, nested groups included; an entity
// named by two grapples gives a point for each; a group that holds itself
// is reported and walked once; events switch a grapple and a reset puts
// its asset's flags back.

#include "FixtureModels.h"
#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xEvent.h"
#include "xModel.h"
#include "zEvent.h"
#include "zGameCalls.h"
#include "zGrapple.h"
#include "zPushableObject.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

namespace
{
constexpr u32 kModel = 0x4D440001;
constexpr u32 kPostA = 0x300; // two entities (pushable blocks)
constexpr u32 kPostB = 0x301;
constexpr u32 kMarker = 0x400;
constexpr u32 kInner = 0x500; // {B, marker}
constexpr u32 kOuter = 0x501; // {A, inner}
constexpr u32 kLoopA = 0x502; // {A, loop B}
constexpr u32 kLoopB = 0x503; // {loop A, marker}
constexpr u32 kTimer = 0x54490001;

std::vector<u8> Entity(u32 id, s32 x)
{
    std::vector<u8> a;
    logicpkg::DynHead(a, id, zPushableObjectAsset::type_name(), 1, 0);
    logicpkg::U32(a, kModel);
    logicpkg::U32(a, u32(x));
    logicpkg::U32(a, 0);
    logicpkg::U32(a, 0);
    return a;
}

std::vector<u8> Group(u32 id, std::vector<u32> items)
{
    std::vector<u8> out;
    logicpkg::BaseHead(out, id, eBaseTypeGroup, 0);
    logicpkg::U16(out, u16(items.size()));
    logicpkg::U16(out, 0);
    for (u32 i : items)
    {
        logicpkg::U32(out, i);
    }
    return out;
}

std::vector<u8> Grapple(u32 id, u32 object, f32 offsetY, u32 flags)
{
    std::vector<u8> a;
    logicpkg::DynHead(a, id, zGrappleAsset::type_name(), 1, 0);
    logicpkg::U32(a, object);
    for (f32 v : {0.0f, offsetY, 0.0f})
    {
        logicpkg::U32(a, std::bit_cast<u32>(v));
    }
    logicpkg::U32(a, flags);
    return a;
}

std::vector<u8> Marker(f32 x, f32 y, f32 z)
{
    std::vector<u8> a;
    for (f32 v : {x, y, z})
    {
        logicpkg::U32(a, std::bit_cast<u32>(v));
    }
    return a;
}

struct Grapples : LogicScenePackageTest
{
    std::string printed;

    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        MakeScene("GR01",
                  {{kModel, "MODL", FixtureModelAsset(1), ""},
                   {kTimer, "TIMR", logicpkg::TimerAsset(kTimer, 1.0f), ""},
                   {kMarker, "MRKR", Marker(1.0f, 2.0f, 3.0f), ""},
                   {kPostA, "DYNA", Entity(kPostA, 4), ""},
                   {kPostB, "DYNA", Entity(kPostB, 8), ""},
                   {kInner, "GRUP", Group(kInner, {kPostB, kMarker}), ""},
                   {kOuter, "GRUP", Group(kOuter, {kPostA, kInner, kTimer, 0x999}), ""},
                   {kLoopA, "GRUP", Group(kLoopA, {kPostA, kLoopB}), ""},
                   {kLoopB, "GRUP", Group(kLoopB, {kLoopA, kMarker}), ""},
                   {0x600, "DYNA", Grapple(0x600, kOuter, 1.5f, k_GRAPPLE_ON), ""},
                   {0x601, "DYNA", Grapple(0x601, kPostB, 2.5f, 0), ""},
                   {0x602, "DYNA", Grapple(0x602, kLoopA, 0.0f, k_GRAPPLE_ON), ""},
                   {0x603, "DYNA", Grapple(0x603, kTimer, 0.0f, k_GRAPPLE_ON), ""}},
                  {xFourCC("MODL"), xFourCC("TIMR"), xFourCC("MRKR"), xFourCC("GRUP"), xFourCC("DYNA")});
        typeTable[0].readXForm = FixtureModelRead;
        printed = CapturePrinted([] {
            zSceneInit(xFourCC("GR01"), 0);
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
    zGrapple* G(u32 id) { return static_cast<zGrapple*>(zSceneFindObject(id)); }
};
} // namespace

TEST_F(Grapples, TheScenesPointsFlattenEveryGrappleInOrder)
{
    xEnt* a = static_cast<xEnt*>(zSceneFindObject(kPostA));
    xEnt* b = static_cast<xEnt*>(zSceneFindObject(kPostB));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // 0x600: A, then the inner group's B and marker (the timer and the
    // missing id give none); 0x601: B again; 0x602: A and the marker once,
    // the loop back to its own group left out; 0x603: nothing.
    ASSERT_EQ(zGrapple_PointCount(), 6u);
    const zGrapplePoint* p = zGrapple_Points();
    struct Want
    {
        u32 grapple;
        void* optr;
    };
    const void* marker = xSTFindAsset(kMarker);
    const Want want[] = {{0x600, a}, {0x600, b}, {0x600, const_cast<void*>(marker)},
                         {0x601, b}, {0x602, a}, {0x602, const_cast<void*>(marker)}};
    for (u32 i = 0; i < 6; i++)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(p[i].grap, G(want[i].grapple));
        EXPECT_EQ(p[i].optr, want[i].optr);
    }
    // Entity points follow the model; their offset is their own grapple's.
    EXPECT_EQ(p[0].pos, &a->model->Mat->pos);
    EXPECT_EQ(p[0].local, a->model->Mat);
    EXPECT_EQ(p[1].offset->y, 1.5f);
    EXPECT_EQ(p[3].offset->y, 2.5f);
    EXPECT_EQ(p[1].pos, p[3].pos);
    // The marker's point is its position, with no orientation or offset.
    EXPECT_EQ(p[2].pos->x, 1.0f);
    EXPECT_EQ(p[2].pos->z, 3.0f);
    EXPECT_EQ(p[2].local, nullptr);
    EXPECT_EQ(p[2].offset, nullptr);
    EXPECT_NE(printed.find("holds itself; it is walked once"), std::string::npos) << printed;
}

TEST_F(Grapples, EventsSwitchAGrappleAndAResetPutsItsFlagsBack)
{
    zGrapple* on = G(0x600);
    zGrapple* off = G(0x601);
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->flags, k_GRAPPLE_ON);
    EXPECT_EQ(off->flags, 0u);
    zEntEvent(on, eEventOff);
    zEntEvent(off, eEventOn);
    EXPECT_EQ(on->flags, 0u);
    EXPECT_EQ(off->flags, k_GRAPPLE_ON);
    zEntEvent(on, eEventRun); // ignored
    EXPECT_EQ(on->flags, 0u);
    zGrapple_Reset();
    EXPECT_EQ(on->flags, k_GRAPPLE_ON);
    EXPECT_EQ(off->flags, 0u);
    // A grapple with no point keeps what it has.
    zGrapple* none = G(0x603);
    zEntEvent(none, eEventOff);
    zGrapple_Reset();
    EXPECT_EQ(none->flags, 0u);
}
