// The rubble pieces' flight: the closed-form arc, the hops and the spin,
// and the arcs that cannot be flown.

#include "PrintCapture.h"
#include "zRubbleFlight.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr f32 kG = zRubbleFlight::GRAVITY;

// Runs the piece until it settles (at most `frames`), answering every hit
// bit seen and the highest point reached.
struct Flown
{
    u32 hits = 0;
    f32 top = -1e9f;
    s32 frames = 0;
};
Flown Fly(zRubbleFlight& f, f32 dt, s32 frames = 10000)
{
    Flown r;
    while (f.motionState != zRubbleFlight::MS_SETTLED && r.frames < frames)
    {
        r.hits |= f.Update(dt);
        r.top = std::max(r.top, f.mPos.y);
        r.frames++;
    }
    return r;
}

TEST(RubbleFlight, FortyFiveDegreesOverTwentyUnitsFliesTheTextbookArcAndLandsOnTheMark)
{
    zRubbleFlight f;
    ASSERT_TRUE(f.CalculateSimulationParameters({0, 0, 0}, {0, 0, 20}, 45.0f, kG, 1.0f, 0.0f, false, 0.5f));
    const f32 speed =
        std::sqrt(f.initVelY * f.initVelY + f.initVelXZ.x * f.initVelXZ.x + f.initVelXZ.z * f.initVelXZ.z);
    EXPECT_NEAR(speed, std::sqrt(500.0f), 1e-3f);
    EXPECT_NEAR(f.inFlightTime, 1.265f, 1e-3f);
    EXPECT_EQ(f.bounceCoef, 0.0f);
    EXPECT_EQ(f.totalBounceTime, 0.0f);
    EXPECT_NEAR(f.initVelXZ.z, std::sqrt(250.0f), 1e-3f);
    // The spin: one turn over the flight, ending at the model's rest pose.
    EXPECT_NEAR(f.mInitialAngle, -2.0f * 3.14159265f, 1e-4f);
    EXPECT_NEAR(f.rotationalVelocity * f.inFlightTime, 2.0f * 3.14159265f, 1e-4f);
    EXPECT_NEAR(std::fabs(f.rotationAxis.x), 1.0f, 1e-5f);

    // Halfway the piece is at the apex: v²/(2g) = 5 units up, 10 along.
    f.Update(0.5f * f.inFlightTime);
    EXPECT_NEAR(f.mPos.y, 5.0f, 1e-3f);
    EXPECT_NEAR(f.mPos.z, 10.0f, 1e-3f);
    const Flown r = Fly(f, 1.0f / 60.0f);
    EXPECT_EQ(r.hits & zRubbleFlight::HIT_0, u32(zRubbleFlight::HIT_0));
    EXPECT_EQ(r.hits & zRubbleFlight::HIT_SETTLE, u32(zRubbleFlight::HIT_SETTLE));
    EXPECT_EQ(f.mPos.z, 20.0f);
    EXPECT_EQ(f.mPos.y, 0.0f);
    EXPECT_EQ(f.mCurAngle, 0.0f);
    // A settled piece stays where it is.
    EXPECT_EQ(f.Update(1.0f), 0u);
    EXPECT_EQ(f.mPos.z, 20.0f);
}

TEST(RubbleFlight, TheModelsCentreRidesAboveBothMarkers)
{
    zRubbleFlight f;
    f.modelCenterOffset = {0.0f, 0.25f, 0.0f};
    ASSERT_TRUE(f.CalculateSimulationParameters({1, 2, 3}, {1, 2, -7}, 60.0f, kG, 0.0f, 0.5f, false, 0.25f));
    EXPECT_EQ(f.source.y, 2.25f);
    EXPECT_EQ(f.target.y, 2.25f);
    Fly(f, 1.0f / 30.0f);
    EXPECT_NEAR(f.mPos.z, -7.0f, 1e-6f);
    EXPECT_NEAR(f.mPos.y, 2.25f, 1e-6f);
}

TEST(RubbleFlight, AtItsDestinationAlreadyThePieceIsPlacedWithoutFlight)
{
    zRubbleFlight f;
    ASSERT_TRUE(f.CalculateSimulationParameters({4, 1, 4}, {4, 1, 4}, 45.0f, kG, 3.0f, 0.5f, true, 0.5f));
    EXPECT_EQ(f.inFlightTime, 0.0f);
    EXPECT_EQ(f.totalBounceTime, 0.0f);
    EXPECT_EQ(f.rotationalVelocity, 0.0f);
    EXPECT_FALSE(f.landEffect);
    const Flown r = Fly(f, 1.0f / 60.0f);
    EXPECT_LE(r.frames, 2);
    EXPECT_EQ(f.mPos.x, 4.0f);
    EXPECT_EQ(f.mPos.y, 1.0f);
}

TEST(RubbleFlight, StraightDownFallsWithoutHorizontalSpeedAndHopsAtOneFifth)
{
    zRubbleFlight f;
    ASSERT_TRUE(f.CalculateSimulationParameters({0, 8, 0}, {0, 0, 0}, 45.0f, kG, 1.0f, 0.5f, false, 1.0f, 1.0f));
    EXPECT_EQ(f.initVelXZ.x, 0.0f);
    EXPECT_EQ(f.initVelXZ.z, 0.0f);
    EXPECT_EQ(f.bounceCoef, 0.2f);
    EXPECT_NEAR(f.inFlightTime, std::sqrt(2.0f * 8.0f / kG), 1e-5f);
    EXPECT_NEAR(f.inAirEndVelY, std::sqrt(2.0f * kG * 8.0f), 1e-4f);
    // A horizontal spin axis from the random yaw.
    EXPECT_NEAR(f.rotationAxis.x, std::cos(1.0f), 1e-6f);
    EXPECT_EQ(f.rotationAxis.y, 0.0f);
    // Dust: radius x v² / 100, speed the fourth root of the radius.
    EXPECT_NEAR(f.dustSize, 2.0f * kG * 8.0f / 100.0f, 1e-4f);
    EXPECT_EQ(f.dustVelocity, 1.0f);
    // The first hop rises v·0.2 squared over 2g, and the first two hops
    // each sound once.
    f.Update(f.inFlightTime + 1e-4f);
    const Flown r = Fly(f, 1.0f / 240.0f);
    const f32 v = f.inAirEndVelY * 0.2f;
    EXPECT_NEAR(r.top, v * v / (2.0f * kG), 2e-3f);
    EXPECT_EQ(r.hits & (zRubbleFlight::HIT_1 | zRubbleFlight::HIT_2), u32(zRubbleFlight::HIT_1 | zRubbleFlight::HIT_2));
    EXPECT_EQ(f.mPos.y, 0.0f);
}

TEST(RubbleFlight, HopsCoverTheBounceDistanceAndTheSpinDiesOutWithThem)
{
    zRubbleFlight f;
    ASSERT_TRUE(f.CalculateSimulationParameters({0, 0, 0}, {12, 0, 0}, 45.0f, kG, 2.0f, 0.5f, true, 0.5f));
    ASSERT_GT(f.bounceCoef, 0.0f);
    ASSERT_LT(f.bounceCoef, 0.8f);
    // Flight covers 8 units, the hops the other 4, at the same pace.
    EXPECT_NEAR(f.initVelXZ.x * f.inFlightTime, 8.0f, 1e-3f);
    EXPECT_NEAR(f.initVelXZ.x * f.totalBounceTime, 4.0f, 1e-3f);
    // The spin slows to nothing over the hops: the total turn is the two
    // in the air plus half the flight's rate over the hop time.
    EXPECT_NEAR(f.rotationalAcceleration * f.totalBounceTime, -f.rotationalVelocity, 1e-3f);
    EXPECT_NEAR(-f.mInitialAngle, 4.0f * 3.14159265f + 0.5f * f.rotationalVelocity * f.totalBounceTime, 1e-3f);
    f.Update(f.inFlightTime + 0.5f * f.totalBounceTime);
    EXPECT_EQ(f.motionState, zRubbleFlight::MS_BOUNCING);
    // The angle runs on from where the flight left it (half the flight's
    // rate over the hop time short of the rest pose) and slows to 0.
    EXPECT_LT(f.mCurAngle, 0.0f);
    EXPECT_GT(f.mCurAngle, -0.5f * f.rotationalVelocity * f.totalBounceTime);
    EXPECT_EQ(f.Update(0.5f * f.totalBounceTime + 1e-3f), 0u);
    EXPECT_EQ(f.motionState, zRubbleFlight::MS_SETTLING);
    EXPECT_EQ(f.mPos.x, 12.0f);
}

TEST(RubbleFlight, OnlyFiveHopsAreTracedThenThePieceRestsUntilTheHopTimeEnds)
{
    zRubbleFlight f;
    ASSERT_TRUE(f.CalculateSimulationParameters({0, 0, 0}, {20, 0, 0}, 30.0f, kG, 0.0f, 2.0f, false, 0.5f));
    ASSERT_GT(f.bounceCoef, 0.5f);
    // The start of the sixth hop.
    f32 start = f.inFlightTime, length = f.oneBounceTimeCoef;
    for (s32 k = 0; k < 5; k++)
    {
        length *= f.bounceCoef;
        start += length;
    }
    ASSERT_LT(start, f.inFlightTime + f.totalBounceTime);
    f.Update(start + 0.5f * length * f.bounceCoef);
    EXPECT_EQ(f.motionState, zRubbleFlight::MS_BOUNCING);
    EXPECT_EQ(f.mPos.y, 0.0f);
}

TEST(RubbleFlight, ArcsThatCannotBeFlownFail)
{
    struct Case
    {
        const char* what;
        xVec3 to;
        f32 angle;
        f32 g;
        f32 ratio;
    };
    const Case cases[] = {
        {"straight up", {0, 0, 10}, 90.0f, kG, 0.0f},
        {"no gravity", {0, 0, 10}, 45.0f, 0.0f, 0.0f},
        {"too flat to climb", {0, 5, 10}, 10.0f, kG, 0.0f},
        {"hops too long (coefficient of 0.8 or more)", {0, 0, 10}, 45.0f, kG, 20.0f},
    };
    for (const Case& c : cases)
    {
        zRubbleFlight f;
        bool ok = true;
        CapturePrinted([&] {
            ok = f.CalculateSimulationParameters({0, 0, 0}, c.to, c.angle, c.g, 1.0f, c.ratio, false, 0.5f);
        });
        EXPECT_FALSE(ok) << c.what;
    }
    // Just under 0.8 still flies.
    zRubbleFlight f;
    EXPECT_TRUE(f.CalculateSimulationParameters({0, 0, 0}, {0, 0, 10}, 45.0f, kG, 1.0f, 3.0f, false, 0.5f));
    EXPECT_LT(f.bounceCoef, 0.8f);
}
} // namespace
