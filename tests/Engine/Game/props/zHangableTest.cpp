// Hangables made by a scene: the rest orientation found at set-up (a
// handle below its pivot keeps the object's, one above turns it half a
// turn), the axis locks, the rate cap, the keep-swinging push, untilt,
// and what does not hang (no simple object, a handle on its pivot) or a
// group that holds itself.

#include "FixtureModels.h"
#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xEvent.h"
#include "xModel.h"
#include "zEntSimpleObj.h"
#include "zEvent.h"
#include "zGameCalls.h"
#include "zHangable.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace logicpkg;

constexpr u32 kModel = 0x4D440001;
constexpr u32 kTimer = 0x54490001;
constexpr u32 kLoopA = 0x500;
constexpr u32 kLoopB = 0x501;

std::vector<u8> Simple(u32 id, f32 x)
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypeStatic, 0);
    U8(out, 0x01);
    U8(out, 0);
    U8(out, 0);
    U8(out, 0);
    U32(out, 0);
    for (f32 v : {0.0f, 0.0f, 0.0f, x, 2.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f})
    {
        U32(out, std::bit_cast<u32>(v));
    }
    U32(out, kModel);
    U32(out, 0);
    U32(out, std::bit_cast<u32>(1.0f));
    U32(out, 0);
    U8(out, XENT_COLLTYPE_STAT);
    U8(out, 0);
    U16(out, 0);
    return out;
}

struct Hang
{
    u32 object;
    xVec3 pivot{0.0f, 1.0f, 0.0f};
    xVec3 handle{0.0f, 0.0f, 0.0f};
    f32 gravity = 10.0f;
    f32 maxDegrees = 3600.0f;
    f32 minArc = 0.0f;
    u32 flags = 0x07;
};

std::vector<u8> Hangable(u32 id, const Hang& h)
{
    std::vector<u8> a;
    DynHead(a, id, zHangableAsset::type_name(), 1, 0);
    U32(a, h.object);
    for (f32 v :
         {h.pivot.x, h.pivot.y, h.pivot.z, h.handle.x, h.handle.y, h.handle.z, 0.0f, h.gravity, h.maxDegrees, h.minArc})
    {
        U32(a, std::bit_cast<u32>(v));
    }
    U32(a, h.flags);
    return a;
}

std::vector<u8> Group(u32 id, std::vector<u32> items)
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypeGroup, 0);
    U16(out, u16(items.size()));
    U16(out, 0);
    for (u32 i : items)
    {
        U32(out, i);
    }
    return out;
}

struct Hangables : LogicScenePackageTest
{
    std::string printed;

    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        std::vector<logicpkg::Asset> assets = {{kModel, "MODL", FixtureModelAsset(1), ""},
                                               {kTimer, "TIMR", logicpkg::TimerAsset(kTimer, 1.0f), ""}};
        for (u32 i = 0; i < 6; i++)
        {
            assets.push_back({0x300 + i, "SIMP", Simple(0x300 + i, 3.0f * f32(i)), ""});
        }
        assets.push_back({kLoopA, "GRUP", Group(kLoopA, {0x305, kLoopB}), ""});
        assets.push_back({kLoopB, "GRUP", Group(kLoopB, {kLoopA}), ""});
        const Hang hangs[] = {
            {0x300},                                                                     // below its pivot
            {0x301, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},                             // above its pivot
            {0x302, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 10.0f, 3600.0f, 0.0f, 0x03}, // right axis only
            {0x303, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 10.0f, 10.0f},               // 10 degrees a second at most
            {0x304, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 10.0f, 3600.0f, 10.0f},      // kept swinging
            {kLoopA},
            {0x300, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}}, // handle on the pivot
            {kTimer},
        };
        for (u32 i = 0; i < std::size(hangs); i++)
        {
            assets.push_back({0x600 + i, "DYNA", Hangable(0x600 + i, hangs[i]), ""});
        }
        MakeScene("HA01", assets,
                  {xFourCC("MODL"), xFourCC("TIMR"), xFourCC("SIMP"), xFourCC("GRUP"), xFourCC("DYNA")});
        typeTable[0].readXForm = FixtureModelRead;
        printed = CapturePrinted([] {
            zSceneInit(xFourCC("HA01"), 0);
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
    zHangableObject& Of(u32 object)
    {
        for (u32 i = 0; i < zHangable_ObjectCount(); i++)
        {
            if (zHangable_Objects()[i].object->id == object)
            {
                return zHangable_Objects()[i];
            }
        }
        ADD_FAILURE() << "no hanging object " << object;
        return zHangable_Objects()[0];
    }
    static xVec3 Disp(const zHangableObject& h)
    {
        xVec3 d = h.handle;
        d -= h.object->model->Mat->pos;
        return d;
    }
};
} // namespace

TEST_F(Hangables, TheRestOrientationHangsTheHandleBelowThePivot)
{
    // Six hang: the loop's object once; the handle on its pivot and the
    // timer do not.
    ASSERT_EQ(zHangable_ObjectCount(), 6u);
    EXPECT_NE(printed.find("holds itself; it is walked once"), std::string::npos) << printed;
    EXPECT_NE(printed.find("has its handle on its pivot"), std::string::npos) << printed;
    EXPECT_NE(printed.find("is not a simple object"), std::string::npos) << printed;
    const zHangableObject& below = Of(0x300);
    EXPECT_FLOAT_EQ(below.radius, 1.0f);
    EXPECT_FLOAT_EQ(below.centerMat.right.x, 1.0f);
    EXPECT_FLOAT_EQ(below.centerMat.at.z, 1.0f);
    EXPECT_NE(static_cast<zEntSimpleObj*>(below.object)->sflags & k_ZENTSIMPLEOBJ_MOVING, 0u)
        << "out of the static batch";
    // The rate cap is kept in radians.
    EXPECT_NEAR(below.hangable->hangableAsset->maxAngVel, 3600.0f * 0.017453292f, 1e-3f);
    // Above: half a turn about the vertical, and the handle stays above.
    zHangableObject& above = Of(0x301);
    EXPECT_NEAR(above.centerMat.right.x, -1.0f, 1e-5f);
    EXPECT_NEAR(above.centerMat.at.z, -1.0f, 1e-5f);
    EXPECT_NEAR(above.centerMat.up.y, 1.0f, 1e-5f);
    for (int i = 0; i < 30; i++)
    {
        zHangable_Update(1.0f / 30.0f);
    }
    EXPECT_NEAR(Disp(above).y, 1.0f, 1e-4f);
}

TEST_F(Hangables, TheSwingKeepsToItsAxesAndItsRateCap)
{
    const f32 dt = 1.0f / 30.0f;
    // Right axis only: a push along both stays in the right-up plane.
    zHangableObject& plane = Of(0x302);
    plane.vel = {2.0f, 0.0f, 2.0f};
    zHangableObject& capped = Of(0x303);
    capped.vel = {6.0f, 0.0f, 0.0f};
    const xVec3 before = capped.lastDisp;
    zHangable_Update(dt);
    // The capped one turned exactly 10 degrees a second for the frame.
    const xVec3& after = capped.lastDisp;
    const f32 turned = std::acos(std::fmin(1.0f, before.dot(after) / (before.length() * after.length())));
    EXPECT_NEAR(turned, 10.0f * 0.017453292f * dt, 2e-4f);
    for (int i = 0; i < 20; i++)
    {
        zHangable_Update(dt);
        EXPECT_NEAR(plane.lastDisp.z, 0.0f, 1e-5f);
    }
    EXPECT_GT(std::fabs(plane.lastDisp.x), 0.05f) << "it swings along its right axis";
    EXPECT_NEAR(plane.lastDisp.length(), plane.radius, 1e-4f);
    // Untilt stops it at once, at rest.
    zEntEvent(plane.hangable, eEventUntilt);
    EXPECT_EQ(plane.vel.x, 0.0f);
    EXPECT_NEAR(plane.lastDisp.x, 0.0f, 1e-5f);
    EXPECT_NEAR(plane.object->model->Mat->right.x, 1.0f, 1e-5f);
    // A frame of no time is skipped.
    const xVec3 h = capped.handle;
    zHangable_Update(0.0f);
    zHangable_Update(-1.0f);
    EXPECT_EQ(capped.handle.x, h.x);
    EXPECT_TRUE(std::isfinite(capped.vel.x));
}

TEST_F(Hangables, AnObjectAtRestIsPushedUntilItSwingsItsSmallestArc)
{
    zHangableObject& kept = Of(0x304);
    zHangableObject& still = Of(0x300); // no smallest arc: never pushed
    zHangable_Update(1.0f / 30.0f);
    EXPECT_NEAR(kept.vel.length(), 0.1f, 1e-4f);
    EXPECT_EQ(still.vel.length(), 0.0f);
    f32 widest = 0.0f;
    for (int i = 0; i < 600; i++)
    {
        zHangable_Update(1.0f / 30.0f);
        widest = std::fmax(widest, std::fabs(kept.lastDisp.x) + std::fabs(kept.lastDisp.z));
    }
    EXPECT_GT(widest, 0.1f) << "the pushes build up a swing";
    // Off does not stop it; on and off only switch the flag.
    zEntEvent(kept.hangable, eEventOff);
    EXPECT_EQ(kept.hangable->flags & k_HANGABLE_ON, 0u);
    zHangable_Reset();
    EXPECT_NE(kept.hangable->flags & k_HANGABLE_ON, 0u);
}
