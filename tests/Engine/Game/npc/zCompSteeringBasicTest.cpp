// Basic steering: the prioritised force budget, seek, flee and arrive at
// their radii, check-usage of entity targets, friction, the pull-back of a
// move through an NPC wall, obstacle pushes (and obstacles without size),
// the walls switch event, and one whole step through the entity component.

#include "DevReports.h"
#include "LogicFixture.h"
#include "RpClump.h"
#include "xEnt.h"
#include "xMat.h"
#include "xEvent.h"
#include "xGroup.h"
#include "xModel.h"
#include "xMovePoint.h"
#include "xString.h"
#include "zBase.h"
#include "zCompSteeringBasic.h"
#include "zNPCWalls.h"

#include <cmath>

namespace
{
// The NPC's motion as the dynamics see it.
struct Motion
{
    xVec3 oldPos = {0, 0, 0}, pos = {0, 0, 0}, oldVel = {0, 0, 0}, vel = {0, 0, 0}, heading = {0, 0, 1};
    zSteeringBasicDynamics Dyn(f32 boundRadius = 1.0f) { return {&oldPos, &pos, &oldVel, &vel, &heading, boundRadius}; }
};

struct SteeringTest : ObjectsTest
{
    zCompSteeringBasicParams params;
    zCompSteeringBasic steer;
    Motion m;
    // One wall from (-10, 0, 5) to (10, 0, 5): its normal is -z, it blocks
    // walkers coming from z < 5.
    zNPCWalls walls = {};
    zNPCWalls::zWall wall = {};

    void SetUp() override
    {
        ObjectsTest::SetUp();
        params.wanderOn = false;
        params.sphereAvoidenceOn = false;
        steer.SetParameters(&params);
        const xVec3 a = {-10, 0, 5}, b = {10, 0, 5};
        wall.Initialize(&a, &b);
        walls.baseType = eBaseTypeNPCWalls;
        walls.walls = &wall;
        walls.numberOfWalls = 1;
    }
    xVec3 Force()
    {
        zSteeringBasicDynamics d = m.Dyn();
        xVec3 f = {};
        steer.CalculateForce(f, d, 1.0f / 60.0f);
        return f;
    }
};

TEST_F(SteeringTest, AvoidanceAloneCanUseUpTheBudget)
{
    steer.SetNPCWalls(&walls);
    m.pos = {0, 0, 4.5f}; // feelers 2 long reach the wall at t 0.25 ahead
    xVec3 target = {0, 0, -100};
    steer.SetAttractorV(&target);
    const xVec3 f = Force();
    // Ahead: (1 - 0.25) x 40 = 30; the slanted feelers hit at t = 0.3536.
    const f32 slant = (1.0f - 0.5f / (2.0f * 0.707106f)) * 40.0f;
    EXPECT_NEAR(f.z, -(30.0f + 2.0f * slant) / 3.0f, 1e-3f);
    EXPECT_GT(std::fabs(f.z), params.maxForce); // not clamped, and no seek added
    EXPECT_FLOAT_EQ(f.x, 0.0f);
    // Without walls the seek force comes through, clamped to the budget.
    steer.SetNPCWalls(nullptr);
    const xVec3 s = Force();
    EXPECT_NEAR(std::sqrt(s.x * s.x + s.z * s.z), 8.0f, 1e-4f); // maxSpeed - 0
}

TEST_F(SteeringTest, SeekFleeAndArriveEndAtTheirRadius)
{
    params.seekRadius = params.fleeRadius = params.arriveRadius = 10.0f;
    struct Case
    {
        f32 distance;
        bool force;
    };
    const Case cases[] = {{10.0f, false}, {9.99f, true}, {12.0f, false}};
    for (const Case& c : cases)
    {
        xVec3 p = {c.distance, 0, 0};
        steer.SetAttractorV(&p);
        EXPECT_EQ(steer.GetSeekForce(m.Dyn()).x != 0.0f, c.force) << c.distance;
        steer.SetRepellerV(&p);
        EXPECT_EQ(steer.GetFleeForce(m.Dyn()).x != 0.0f, c.force) << c.distance;
        steer.SetArriverV(&p);
        EXPECT_EQ(steer.GetArriveForce(m.Dyn()).x != 0.0f, c.force) << c.distance;
    }
    // Seek and flee: the desired speed less the velocity, flat.
    xVec3 p = {3, 5, 0};
    m.vel = {1, 2, 0};
    steer.SetAttractorV(&p);
    const xVec3 s = steer.GetSeekForce(m.Dyn());
    EXPECT_FLOAT_EQ(s.y, 0.0f);
    EXPECT_NEAR(s.x, 8.0f * 3.0f / std::sqrt(34.0f) - 1.0f, 1e-4f);
}

TEST_F(SteeringTest, ArrivingClearsTheTargetAndWanderComesBack)
{
    params.wanderOn = true;
    xVec3 p = {0.5f, 10.0f, 0.5f}; // far above, within the bound radius on the plane
    steer.SetArriverV(&p);
    const xVec3 before = steer.GetWanderTarget();
    Force();
    EXPECT_EQ(steer.GetArriverV(), nullptr);
    EXPECT_EQ(steer.GetWanderTarget().x, before.x); // no wander while arriving
    Force();
    EXPECT_NE(steer.GetWanderTarget().x, before.x);
    EXPECT_NEAR(std::sqrt(steer.GetWanderTarget().x * steer.GetWanderTarget().x +
                          steer.GetWanderTarget().z * steer.GetWanderTarget().z),
                params.wanderRadius, 1e-4f);
}

TEST_F(SteeringTest, CheckUsageIgnoresTargetsThatAreNotMagnetic)
{
    xEnt target = {};
    xEntFrame frame = {};
    xMat3x3Identity(&frame.mat);
    frame.mat.pos = {5, 0, 0};
    target.frame = &frame;
    params.seekCheckObjectUsage = params.fleeCheckObjectUsage = params.arriveCheckObjectUsage = true;
    steer.SetAttractor(&target);
    steer.SetRepeller(&target);
    steer.SetArriver(&target);
    EXPECT_EQ(steer.GetSeekForce(m.Dyn()).x, 0.0f);
    EXPECT_EQ(steer.GetFleeForce(m.Dyn()).x, 0.0f);
    EXPECT_EQ(steer.GetArriveForce(m.Dyn()).x, 0.0f);
    xEntSetMagnetic(&target, true);
    EXPECT_GT(steer.GetSeekForce(m.Dyn()).x, 0.0f);
    EXPECT_LT(steer.GetFleeForce(m.Dyn()).x, 0.0f);
    EXPECT_GT(steer.GetArriveForce(m.Dyn()).x, 0.0f);
    EXPECT_EQ(steer.GetRepellerEnt(), &target);
}

TEST_F(SteeringTest, FrictionStopsWithinAStepOrSlows)
{
    params.frictionOn = true;
    struct Case
    {
        xVec3 oldVel;
        f32 dt;
        xVec3 dv;
    };
    const Case cases[] = {
        {{0.5f, 3, 0}, 1.0f, {-0.5f, 0, 0}}, // |v| / k below dt: stops (y untouched)
        {{10, 0, 0}, 0.1f, {-0.1f, 0, 0}},   // slows by k x dt
        {{0, 0, 0}, 0.1f, {0, 0, 0}},        // nothing to slow
    };
    for (const Case& c : cases)
    {
        m.oldVel = c.oldVel;
        zSteeringBasicDynamics d = m.Dyn();
        xVec3 dv;
        steer.CalculateVelConstraints(dv, d, c.dt);
        EXPECT_NEAR(dv.x, c.dv.x, 1e-5f);
        EXPECT_FLOAT_EQ(dv.y, 0.0f);
        EXPECT_NEAR(dv.z, c.dv.z, 1e-5f);
    }
}

TEST_F(SteeringTest, AMoveThroughAWallIsPulledBack)
{
    steer.SetNPCWalls(&walls);
    struct Case
    {
        f32 fromZ, toZ, back;
        const char* what;
    };
    const Case cases[] = {
        {4.0f, 6.0f, 0.7f, "crossing half-way: 0.5 beyond + 0.2"},
        {4.9f, 6.9f, 1.0f, "crossing early: never more than the move"},
        {6.0f, 4.0f, 0.0f, "crossing along the normal"},
        {3.0f, 4.5f, 0.0f, "stopping short"},
    };
    for (const Case& c : cases)
    {
        m.oldPos = {1, 0, c.fromZ};
        m.pos = {1, 0, c.toZ};
        zSteeringBasicDynamics d = m.Dyn();
        xVec3 dp;
        steer.CalculatePosConstraints(dp, d, 0.1f);
        EXPECT_NEAR(dp.z, -(c.toZ - c.fromZ) * c.back, 1e-5f) << c.what;
    }
}

TEST_F(SteeringTest, ObstaclesWithoutSizeAreSkipped)
{
    RpAtomic atomic{};
    atomic.boundingSphere.radius = 1.0f;
    xModelInstance model{};
    model.Data = &atomic;
    xEnt e = {};
    e.flags = 0x40;
    e.model = &model;
    e.bound.sph.center = {0.5f, 0, 1}; // right ahead, slightly right
    xVec3 f = {0, 0, 0};
    zCompSteeringBasic::SphereAvoidenceOf(e, m.Dyn(), params, f);
    // Pushed left by the overlap (1 + 1 - 0.5), k = 1 + (3 - 1) / 3.
    EXPECT_NEAR(f.x, -1.5f * (1.0f + 2.0f / 3.0f), 1e-4f);
    struct Case
    {
        f32 radius;
        bool withModel;
        u8 flags;
    };
    const Case skipped[] = {{0.0f, true, 0x40}, {1.0f, false, 0x40}, {1.0f, true, 0x00}};
    for (const Case& c : skipped)
    {
        atomic.boundingSphere.radius = c.radius;
        e.model = c.withModel ? &model : nullptr;
        e.flags = c.flags;
        xVec3 g = {0, 0, 0};
        zCompSteeringBasic::SphereAvoidenceOf(e, m.Dyn(), params, g);
        EXPECT_EQ(g.x, 0.0f) << c.radius;
        EXPECT_FALSE(std::isnan(g.x));
    }
}

TEST_F(SteeringTest, TheSwitchEventTakesOnlyWalls)
{
    xBase other = {};
    other.baseType = eBaseTypeGroup;
    const std::string printed =
        Printed([&] { EXPECT_TRUE(steer.SystemEvent(nullptr, nullptr, eEventSwitchNPCWalls, nullptr, &other, 0)); });
    EXPECT_REPORT(Count(printed, "Switch NPC Walls event sent with a wrong to_param_widget parameter"), 1u);
    EXPECT_EQ(steer.GetNPCWalls(), nullptr);
    EXPECT_TRUE(steer.SystemEvent(nullptr, nullptr, eEventSwitchNPCWalls, nullptr, &walls, 0));
    EXPECT_EQ(steer.GetNPCWalls(), &walls);
    EXPECT_FALSE(steer.SystemEvent(nullptr, nullptr, eEventStop, nullptr, &walls, 0));
}

TEST_F(SteeringTest, LocalAndWorldVectorsRoundTrip)
{
    const xVec3 h = {0.6f, 0, 0.8f};
    const xVec3 local = {1, 2, 3};
    xVec3 w, back;
    ConvertLocalVectorToWorldVector(w, local, h);
    ConvertWorldVectorToLocalVector(back, w, h);
    EXPECT_NEAR(back.x, 1.0f, 1e-5f);
    EXPECT_NEAR(back.y, 2.0f, 1e-5f);
    EXPECT_NEAR(back.z, 3.0f, 1e-5f);
    // Forward is the heading, right is the heading turned clockwise.
    ConvertLocalVectorToWorldVector(w, {0, 0, 1}, h);
    EXPECT_NEAR(w.x, 0.6f, 1e-5f);
    ConvertLocalVectorToWorldVector(w, {1, 0, 0}, h);
    EXPECT_NEAR(w.x, 0.8f, 1e-5f);
    EXPECT_NEAR(w.z, -0.6f, 1e-5f);
}
} // namespace
