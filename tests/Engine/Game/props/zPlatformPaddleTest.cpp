// Paddle platforms: turns between set orientations with their ramps, the
// wrap past either end, the snap, the nudge, and counts, indices and
// speeds out of range in the asset.

#include "FixtureModels.h"
#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xEvent.h"
#include "xMath.h"
#include "xModel.h"
#include "zEvent.h"
#include "zGlobals.h"
#include "zPlatform.h"
#include "zPlatformPaddle.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

using namespace logicpkg;

namespace
{
constexpr u32 kModel = 0x52000001;
constexpr u32 kStops = 0x52000100;   // four quarter turns, no wrap
constexpr u32 kWraps = 0x52000101;   // the same with the wrap flag
constexpr u32 kShort = 0x52000102;   // 45 degrees with ramps too long to reach full speed
constexpr u32 kDamaged = 0x52000103; // a count of 9, a start of 7, no speed

u32 F(f32 v)
{
    return std::bit_cast<u32>(v);
}

std::vector<u8> PaddleAsset(u32 id, const std::vector<u32>& words)
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypePlatform, 0);
    U8(out, 0x01);
    U8(out, ePlatformTypePaddle);
    U8(out, 0);
    U8(out, 0);
    U32(out, 0);
    for (f32 v : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f})
    {
        F32(out, v);
    }
    U32(out, kModel);
    U32(out, 0);
    U8(out, ePlatformTypePaddle);
    U8(out, 0);
    U16(out, 0);
    for (u32 i = 0; i < 14; i++)
    {
        U32(out, i < words.size() ? words[i] : 0);
    }
    U8(out, k_XENTMOTIONTYPE_NONE);
    U8(out, 0);
    U16(out, k_XENTMOTION_STOPPED);
    for (u32 i = 0; i < 14; i++)
    {
        U32(out, 0);
    }
    return out;
}

// start, count, loop, six angles, flags, speed, acceleration, deceleration.
std::vector<u32> Quarters(u32 flags)
{
    return {0, 4, F(360.0f), F(0.0f), F(90.0f), F(180.0f), F(270.0f), 0, 0, flags, F(180.0f), F(0.0f), F(0.0f), 0};
}

struct PaddleTest : LogicScenePackageTest
{
    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        MakeScene(
            "PD01",
            {{kModel, "MODL", FixtureModelAsset(1), ""},
             {kStops, "PLAT", PaddleAsset(kStops, Quarters(0)), ""},
             {kWraps, "PLAT", PaddleAsset(kWraps, Quarters(k_PADDLE_WRAPS)), ""},
             {kShort, "PLAT",
              PaddleAsset(kShort, {0, 2, F(360.0f), F(0.0f), F(45.0f), 0, 0, 0, 0, 0, F(90.0f), F(1.0f), F(1.0f), 0}),
              ""},
             {kDamaged, "PLAT",
              PaddleAsset(kDamaged, {7, 9, F(360.0f), F(0.0f), F(10.0f), F(20.0f), F(30.0f), F(40.0f), F(50.0f), 0,
                                     F(0.0f), 0, 0, 0}),
              ""}},
            {xFourCC("MODL"), xFourCC("PLAT")});
        typeTable[0].readXForm = FixtureModelRead;
        const std::string printed = CapturePrinted([] {
            zSceneInit(xFourCC("PD01"), 0);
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
    static zPlatform* Plat(u32 id)
    {
        return static_cast<zPlatform*>(static_cast<zEnt*>(static_cast<xEnt*>(zSceneFindObject(id))));
    }
    static void Frames(zPlatform* p, s32 n, f32 dt = 1.0f / 60.0f)
    {
        for (s32 i = 0; i < n; i++)
        {
            zPlatform_Update(p, globals.sceneCur, dt);
        }
    }
    // Turned about y by the angle of the model's at row, in degrees [0, 360).
    static f32 Facing(const zPlatform* p)
    {
        const xMat4x3& m = *p->model->Mat;
        return xAngleClamp(std::atan2(m.at.x, m.at.z)) * 180.0f / xPI;
    }
    static void Run(zPlatform* p, f32 dir, f32 arg) { zEntEvent(p, eEventRun, dir, arg, 0.0f, 0.0f); }
};
} // namespace

TEST_F(PaddleTest, TheLastOrientationTurnsOnOnlyWithTheWrapFlag)
{
    for (u32 id : {kStops, kWraps})
    {
        zPlatform* p = Plat(id);
        SCOPED_TRACE(id);
        Frames(p, 1);
        EXPECT_EQ(p->state, 0);
        Run(p, 0.0f, 3.0f); // snap to the last orientation
        Frames(p, 1);
        EXPECT_EQ(p->ctr, 3);
        EXPECT_NEAR(Facing(p), 270.0f, 0.01f);
        Run(p, 1.0f, 0.0f);
        if (id == kStops)
        {
            EXPECT_EQ(p->state, 0);
            EXPECT_EQ(p->tmr, 0.0f);
            continue;
        }
        EXPECT_EQ(p->state, 2);
        EXPECT_EQ(p->ctr, 0);
        EXPECT_FLOAT_EQ(p->tmr, 0.5f); // 90 degrees at 180 a second
        Frames(p, 15);
        EXPECT_NEAR(Facing(p), 315.0f, 0.5f); // halfway from 270 to the loop angle
        Frames(p, 16);
        EXPECT_EQ(p->state, 0);
        EXPECT_NEAR(Facing(p), 0.0f, 0.01f);
        // And backward past the first.
        Run(p, -1.0f, 0.0f);
        EXPECT_EQ(p->ctr, 3);
        Frames(p, 31);
        EXPECT_NEAR(Facing(p), 270.0f, 0.01f);
    }
}

TEST_F(PaddleTest, ARunWhileTurningIsIgnoredButASnapIsNot)
{
    zPlatform* p = Plat(kStops);
    Frames(p, 1);
    Run(p, 1.0f, 0.0f);
    Frames(p, 5);
    const f32 left = p->tmr;
    Run(p, 1.0f, 0.0f);
    Run(p, -1.0f, 0.0f);
    EXPECT_EQ(p->ctr, 1);
    EXPECT_FLOAT_EQ(p->tmr, left);
    Run(p, 0.0f, 2.0f);
    Frames(p, 1);
    EXPECT_EQ(p->state, 0);
    EXPECT_EQ(p->ctr, 2);
    EXPECT_NEAR(Facing(p), 180.0f, 0.01f);
    // Out-of-range snaps and a run without parameters do nothing.
    Run(p, 0.0f, 4.0f);
    Run(p, 0.0f, -1.0f);
    zEntEvent(p, eEventRun);
    EXPECT_EQ(p->state, 0);
    EXPECT_EQ(p->ctr, 2);
}

TEST_F(PaddleTest, AShortTurnFollowsATriangleWhosePeakIsWhereTheRampsMeet)
{
    zPlatform* p = Plat(kShort);
    Frames(p, 1);
    Run(p, 1.0f, 0.0f);
    f32 times[3];
    SolvePaddleMotion(p, times, -1.0f);
    // 45 degrees at 90 a second with one-second ramps: sqrt(0.5) s each.
    EXPECT_NEAR(times[0], std::sqrt(0.5f), 1e-5f);
    EXPECT_FLOAT_EQ(times[1], 0.0f);
    EXPECT_NEAR(times[2], std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(SolvePaddleMotion(p, times, times[2]), 22.5f, 1e-3f);
    EXPECT_NEAR(SolvePaddleMotion(p, times, 0.0f), 45.0f, 1e-3f);
    EXPECT_NEAR(SolvePaddleMotion(p, times, times[0] + times[2]), 0.0f, 1e-3f);
    // The speed grows to the meeting point and falls after it.
    const f32 step = 0.002f;
    const f32 early =
        SolvePaddleMotion(p, times, times[2] + 0.3f) - SolvePaddleMotion(p, times, times[2] + 0.3f + step);
    const f32 peak = SolvePaddleMotion(p, times, times[2]) - SolvePaddleMotion(p, times, times[2] + step);
    const f32 late = SolvePaddleMotion(p, times, times[2] - 0.3f - step) - SolvePaddleMotion(p, times, times[2] - 0.3f);
    EXPECT_GT(peak, early);
    EXPECT_GT(peak, late);
    EXPECT_NEAR(peak / step, 90.0f * std::sqrt(0.5f), 0.5f); // below the top speed
}

TEST_F(PaddleTest, ANudgeLastsAFifthOfASecondPeaksAtTenDegreesAndLeavesTheOrientation)
{
    zPlatform* p = Plat(kStops);
    Frames(p, 1);
    Run(p, 0.0f, 1.0f);
    Frames(p, 1);
    Run(p, 1.0f, 1.0f);
    EXPECT_EQ(p->state, 4);
    EXPECT_EQ(p->ctr, 1);
    EXPECT_FLOAT_EQ(p->tmr, 0.2f);
    f32 times[3];
    EXPECT_NEAR(SolvePaddleMotion(p, times, 0.1f), 100.0f, 1e-4f);
    EXPECT_NEAR(SolvePaddleMotion(p, times, 0.05f), 95.0f, 1e-4f);
    EXPECT_NEAR(SolvePaddleMotion(p, times, 0.15f), 95.0f, 1e-4f);
    Frames(p, 12, 1.0f / 60.0f);
    EXPECT_NE(p->state, 0);
    Frames(p, 1, 1.0f / 60.0f);
    EXPECT_EQ(p->state, 0);
    EXPECT_EQ(p->ctr, 1);
    EXPECT_NEAR(Facing(p), 90.0f, 0.01f);
}

TEST_F(PaddleTest, ACountAndStartOutOfRangeAreKeptInsideAndNoSpeedStandsOnTheTargetAtOnce)
{
    zPlatform* p = Plat(kDamaged);
    EXPECT_EQ(p->ctr, 5); // a start of 7 among at most 6
    EXPECT_EQ(zPlatformPaddle_Count(p), 6);
    Frames(p, 1);
    EXPECT_NEAR(Facing(p), 50.0f, 0.01f);
    Run(p, 0.0f, 7.0f); // beyond the six orientations the count claims
    EXPECT_EQ(p->ctr, 5);
    Run(p, -1.0f, 0.0f); // no rotate speed: no division, at once
    EXPECT_EQ(p->state, 1);
    EXPECT_GT(p->tmr, 0.0f);
    Frames(p, 1);
    EXPECT_EQ(p->state, 0);
    EXPECT_EQ(p->ctr, 4);
    EXPECT_NEAR(Facing(p), 40.0f, 0.01f);
    f32 times[3];
    EXPECT_TRUE(std::isfinite(SolvePaddleMotion(p, times, 0.5f)));
}
