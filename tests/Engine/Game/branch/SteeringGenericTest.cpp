// The branch build's acceleration steering against NPC walls: the swept
// look-ahead that stops a walker at the first wall, the wall term it feeds,
// the budget, the main behaviours, and gravity and friction.

#include "PrintCapture.h"
#include "xGlobals.h"
#include "zCompSteeringGeneric.h"
#include "zNPCWalls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
struct SteeringGenericTest : ::testing::Test
{
    zCompSteeringGenericParams params;
    zCompSteeringGeneric steer;
    zNPCWalls walls{};
    zNPCWalls::zWall wall[1]{};
    xVec3 oldPos{}, pos{}, oldVel{}, vel{}, heading{0, 0, 1};
    zSteeringGenericDynamics dyn{};
    xGlobals g{};
    xGlobals* oldGlobals = nullptr;

    void SetUp() override
    {
        g.skipAsserts = 1;
        oldGlobals = xglobals;
        xglobals = &g;
        params.wanderOn = false;
        steer.SetParameters(&params);
        // One wall along x at z = 5, its front facing the walker (-z).
        wall[0].Initialize(xVec2{-10, 5}, xVec2{10, 5});
        walls.walls = wall;
        walls.numberOfWalls = 1;
        steer.SetNPCWalls(&walls);
        dyn.oldPos = &oldPos;
        dyn.pos = &pos;
        dyn.oldVel = &oldVel;
        dyn.vel = &vel;
        dyn.heading = &heading;
        dyn.boundRadius = 0.5f;
    }
    void TearDown() override { xglobals = oldGlobals; }

    // A step from z0 to z1 at speed v along +z.
    bool Step(f32 z0, f32 z1, f32 v, xVec3& dp, f32& ratio)
    {
        oldPos = {0, 0, z0};
        pos = {0, 0, z1};
        vel = {0, 0, v};
        return steer.GetSweptCircleCollDPos(dp, ratio, dyn, 1.0f / 60.0f);
    }
};

TEST_F(SteeringGenericTest, TheLookAheadStopsAtTheContactOnlyWithinTheStep)
{
    xVec3 dp;
    f32 ratio = 0;
    // A second of travel reaches the wall, this step does not: no
    // correction, but the wall term pushes out along its normal.
    EXPECT_FALSE(Step(0.0f, 0.1f, 6.0f, dp, ratio));
    EXPECT_TRUE(steer.GetSweptCircle().hitSomething);
    EXPECT_EQ(0, steer.GetWallID());
    EXPECT_NEAR(4.5f, steer.GetSweptCircle().curDist, 1e-3f);
    xVec3 acc;
    const f32 w = steer.GetWallAvoidenceAcc(acc, dyn, 1.0f / 60.0f);
    EXPECT_NEAR((1.0f - 4.5f / 6.0f) * params.maxAcc, w, 1e-3f);
    EXPECT_NEAR(-w, acc.z, 1e-4f);
    EXPECT_EQ(0.0f, acc.x);

    // A step that would cross the contact ends exactly at it.
    EXPECT_TRUE(Step(4.0f, 4.8f, 48.0f, dp, ratio));
    EXPECT_NEAR(-0.3f, dp.z, 1e-3f);
    EXPECT_NEAR(0.5f / 0.8f, ratio, 1e-3f);

    // A standing walker sweeps nothing; the wall term fades to nothing.
    EXPECT_FALSE(Step(4.0f, 4.0f, 0.0f, dp, ratio));
    EXPECT_FALSE(steer.GetSweptCircle().hitSomething);
    EXPECT_EQ(0.0f, steer.GetWallAvoidenceAcc(acc, dyn, 1.0f / 60.0f));
}

TEST_F(SteeringGenericTest, AWallTermThatSpendsTheBudgetLeavesNoRoomForSeek)
{
    xVec3 dp;
    f32 ratio;
    // Contact at distance 0 within the look-ahead: weight 10, the budget.
    Step(4.5f, 4.5f, 1.0f, dp, ratio);
    ASSERT_EQ(0.0f, steer.GetSweptCircle().curDist);
    xVec3 target = {0, 0, -100};
    steer.SetDestination(&target);
    params.steeringType = eSteeringType_Seek;
    xVec3 acc;
    steer.CalculateAcc(acc, dyn, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(-10.0f, acc.z);
    EXPECT_EQ(0.0f, acc.x);
    // Without the wall the seek term turns the walker round at full budget.
    params.wallAvoidenceOn = false;
    steer.CalculateAcc(acc, dyn, 1.0f / 60.0f);
    EXPECT_NEAR(-10.0f, acc.z, 1e-4f);
}

TEST_F(SteeringGenericTest, MainBehaviours)
{
    xVec3 acc;
    params.steeringType = eSteeringType_Turn;
    std::string out = CapturePrinted([&] { steer.CalculateAcc(acc, dyn, 1.0f / 60.0f); });
    EXPECT_EQ(std::string::npos, out.find("not implemented")) << out;
    EXPECT_EQ(0.0f, acc.length());
    params.steeringType = eSteeringType_Straight;
    out = CapturePrinted([&] { steer.CalculateAcc(acc, dyn, 1.0f / 60.0f); });
    EXPECT_NE(std::string::npos, out.find("This steering type is not implemented yet!")) << out;
    params.steeringType = eSteeringType_Seek;
    out = CapturePrinted([&] { steer.CalculateAcc(acc, dyn, 1.0f / 60.0f); });
    EXPECT_NE(std::string::npos, out.find("destination")) << out;
    EXPECT_EQ(0.0f, acc.length());

    // The velocity error is the weight; the acceleration stays in budget.
    vel = {0, 0, 0};
    xVec3 desired = {3, 0, 4};
    const f32 w = steer.GetVelCorrectionAcc(acc, desired, dyn, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(5.0f, w);
    EXPECT_NEAR(10.0f, acc.length(), 1e-4f);
    EXPECT_EQ(0.0f, steer.GetVelCorrectionAcc(acc, vel, dyn, 1.0f / 60.0f));
}

TEST_F(SteeringGenericTest, FrictionStopsASlowWalkerWithinAFrame)
{
    xVec3 v;
    EXPECT_FALSE(steer.CalculateVelConstraints(v, dyn, 1.0f / 60.0f)) << "friction off by default";
    params.frictionOn = true;
    params.frictionK = 10.0f;
    oldVel = {0.06f, 0.0f, 0.08f}; // 0.1 a second
    ASSERT_TRUE(steer.CalculateVelConstraints(v, dyn, 1.0f / 60.0f));
    EXPECT_FLOAT_EQ(-0.06f, v.x);
    EXPECT_FLOAT_EQ(-0.08f, v.z);
    oldVel = {0.0f, 0.0f, 3.0f};
    ASSERT_TRUE(steer.CalculateVelConstraints(v, dyn, 0.1f));
    EXPECT_FLOAT_EQ(-1.0f, v.z);
    oldVel = {0.0f, 5.0f, 0.0f};
    EXPECT_FALSE(steer.CalculateVelConstraints(v, dyn, 0.1f)) << "no ground speed: nothing";
}

TEST_F(SteeringGenericTest, DefaultsAsTheRecordHasThem)
{
    zCompSteeringGenericParams d;
    EXPECT_EQ(10.0f, d.maxAcc);
    EXPECT_EQ(8.0f, d.maxSpeed);
    EXPECT_EQ(9.8f, d.gravity);
    EXPECT_EQ(1.0f, d.avoidenceTime);
    EXPECT_EQ(10.0f, d.frictionK);
    EXPECT_EQ(eSteeringType_Straight, d.steeringType);
    EXPECT_TRUE(d.wallAvoidenceOn && d.sphereAvoidenceOn && d.wanderOn);
    EXPECT_FALSE(d.frictionOn || d.gravityOn);
}
} // namespace
