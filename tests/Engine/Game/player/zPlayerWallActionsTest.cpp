// The wall run and the wall climb of the main character over a bare
// animation table: which contacts start a run and on which side, how a run
// ends (the probe finds no wall, a landing wins at priority 1001), the
// jump's direction; the plane fit of the climb's limbs, its refusals and
// what a climb does with no wall or an edge-on fit.

#include "PlayerActionsFixture.h"
#include "xMath.h"
#include "xQuickCull.h"
#include "xSurface.h"
#include "zPlayerWallActions.h"
#include "zSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
constexpr f32 kDeg = xPI / 180.0f;

struct WallActions : CommonActions
{
    const Input kRunAir{0.0f, 1.0f, false, false};
    const Input kRunAirJump{0.0f, 1.0f, true, false};

    zPlayerActionWallRun* WallRun() { return Get<zPlayerActionWallRun>(ePlayerAction_WallRun); }
    zPlayerActionWallClimb* Climb() { return Get<zPlayerActionWallClimb>(ePlayerAction_WallClimb); }

    // Runs until the run action plays, the context button as given.
    void RunUp(bool context)
    {
        p->GetPlayerInput().on.contextMove = context ? 1 : 0;
        Run(kRun, 1.0f);
        ASSERT_EQ(Action(), s32(ePlayerAction_Run)) << Show(trace);
    }
    // Steps turning the frame by the turn each step asks for, as the
    // entity's frame update would.
    void StepsTurning(const Input& in, int steps)
    {
        for (int i = 0; i < steps; i++)
        {
            frame.drot.angle = 0.0f;
            Step(in);
            const f32 yaw = std::atan2(frame.mat.at.x, frame.mat.at.z) + frame.drot.angle;
            frame.mat.at = {std::sin(yaw), 0.0f, std::cos(yaw)};
            frame.mat.right = {std::cos(yaw), 0.0f, -std::sin(yaw)};
        }
    }
    // One contact moving along +z with the contact's normal and object.
    void Touch(const xVec3& normal, void* object = nullptr)
    {
        SphereCollisionResults r{};
        r.normal = normal;
        r.optr = object;
        xVec3 response{};
        p->actionManager.CollisionResponse(xVec3{0.0f, 0.0f, 1.0f}, r, response);
    }
};
} // namespace

TEST_F(WallActions, ContactsThatStartAWallRunAndTheSideTheyGive)
{
    struct Case
    {
        const char* what;
        xVec3 normal;
        bool object, context;
        const char* state; // null: no run
    };
    // Moving along +z; a wall on the -x side is on the right.
    const f32 s44 = std::sin(44 * kDeg), c44 = std::cos(44 * kDeg);
    const f32 s46 = std::sin(46 * kDeg), c46 = std::cos(46 * kDeg);
    const f32 s30 = std::sin(30 * kDeg), c30 = std::cos(30 * kDeg);
    xEnt ent{};
    const Case cases[] = {
        {"44 degrees off the wall", {c44, 0, -s44}, false, true, "WallRunningRight01"},
        {"46 degrees off the wall", {c46, 0, -s46}, false, true, nullptr},
        {"a wall on the left", {-c30, 0, -s30}, false, true, "WallRunningLeft01"},
        {"moving away from the wall", {c30, 0, s30}, false, true, nullptr},
        {"a sloped wall", {c30, 0.01f, -s30}, false, true, nullptr},
        {"an entity", {c30, 0, -s30}, true, true, nullptr},
        {"no context button", {c30, 0, -s30}, false, false, nullptr},
    };
    for (const Case& c : cases)
    {
        TearDown();
        SetUp();
        RunUp(c.context);
        Touch(c.normal, c.object ? &ent : nullptr);
        Step(kRunAir);
        if (c.state != nullptr)
        {
            EXPECT_EQ(Action(), s32(ePlayerAction_WallRun)) << c.what << ": " << Show(trace);
            EXPECT_EQ(State(), c.state) << c.what;
            EXPECT_TRUE(p->GetFlag(k_ZPLAYER_GRAVITY_DISABLED)) << c.what;
        }
        else
        {
            EXPECT_NE(Action(), s32(ePlayerAction_WallRun)) << c.what << ": " << Show(trace);
        }
    }
}

TEST_F(WallActions, ARunTurnsAlongTheWallThenFallsWhenItsProbeFindsNoWall)
{
    RunUp(true);
    const f32 s = std::sin(30 * kDeg), c = std::cos(30 * kDeg);
    Touch({c, 0, -s});
    Step(kRunAir);
    ASSERT_EQ(State(), "WallRunningRight01") << Show(trace);
    // Along the wall in the running direction: yaw 30 degrees, (s, 0, c).
    EXPECT_NEAR(WallRun()->targetAngle, 30 * kDeg, 1e-4f);
    // Still turning: no probe, and a bump does not end the run.
    Touch({c, 0, -s});
    EXPECT_EQ(WallRun()->fall, 0);
    // Aligned, the sideways probe (nothing in this scene) loses the wall.
    StepsTurning(kRunAir, 3);
    EXPECT_EQ(State(), "WallRunningRight01") << Show(trace); // turned, not yet probed
    EXPECT_NEAR(std::atan2(frame.mat.at.x, frame.mat.at.z), 30 * kDeg, 1e-3f);
    StepsTurning(kRunAir, 2);
    EXPECT_EQ(State(), "WallRunningRightFall01") << Show(trace);
}

TEST_F(WallActions, LandingDuringARunWinsAndTheJumpLeavesAwayFromTheWall)
{
    RunUp(true);
    Touch({1, 0, 0}); // running straight along a wall on the right
    Step(kRunAir);
    ASSERT_EQ(State(), "WallRunningRight01") << Show(trace);
    Step(kRun); // on a floor again
    EXPECT_EQ(State(), "Land02") << Show(trace);

    for (const bool left : {false, true})
    {
        TearDown();
        SetUp();
        RunUp(true);
        Touch({left ? -1.0f : 1.0f, 0, 0});
        Step(kRunAir);
        ASSERT_EQ(Action(), s32(ePlayerAction_WallRun)) << Show(trace);
        Step(kRunAirJump);
        EXPECT_EQ(State(), left ? "WallRunJumpLeft01" : "WallRunJumpRight01") << Show(trace);
        // Away from the wall: the wall on the right lies along -right.
        const f32 side = frame.vel.dot(frame.mat.right);
        EXPECT_NEAR(std::fabs(side), 10.0f, 1e-3f);
        EXPECT_EQ(side > 0.0f, !left) << left;
        EXPECT_NEAR(frame.vel.y, 10.0f, 0.5f);
    }
}

TEST(WallClimbPlane, NewellsFitThroughTheFourLimbs)
{
    // A wall facing -z at z = 3, hands above feet, seen from in front.
    const xVec3 square[4] = {{0.5f, 2, 3}, {-0.5f, 2, 3}, {-0.5f, 0.1f, 3}, {0.5f, 0.1f, 3}};
    xPlane plane{};
    ASSERT_TRUE(xPlaneBestFit(plane, square, 4));
    EXPECT_NEAR(plane.norm.z, 1.0f, 1e-5f); // into the wall, along the player's forward
    EXPECT_NEAR(plane.d, 3.0f, 1e-5f);
    // All on one line: no plane.
    const xVec3 line[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    EXPECT_FALSE(xPlaneBestFit(plane, line, 4));
    EXPECT_NEAR(plane.norm.z, 1.0f, 1e-5f); // untouched
}

TEST_F(WallActions, AClimbNeedsAClimbableWallAndTheContextButton)
{
    // World geometry of the default surface is no climbable wall, with or
    // without the button.
    for (const bool context : {false, true})
    {
        p->GetPlayerInput().on.contextMove = context ? 1 : 0;
        Touch({0, 0, -1});
        EXPECT_EQ(Climb()->mount, 0) << context;
    }
    // Without limbs on a wall nothing counts.
    xVec3 hits[4];
    EXPECT_EQ(Climb()->ValidDeltaPos({0, 0, 0}, hits), 0u);
}

TEST_F(WallActions, AClimberWithNoWallUnderItsLimbsStaysInPlace)
{
    // Climbing with the stick up and nothing under the hands: no move (the
    // climb over needs a top surface, and this scene has none).
    Climb()->mount = 0;
    frame.mat.pos = {1, 2, 3};
    frame.dpos = {};
    p->GetPlayerInput().stick1 = {0.0f, 1.0f};
    Climb()->Move(&scene, kDt, &frame);
    EXPECT_EQ(Climb()->climbUp, 0);
    EXPECT_EQ(frame.dpos.x, 0.0f);
    EXPECT_EQ(frame.dpos.z, 0.0f);
}

namespace
{
// A wall entity in front of the player: a box from z 3 to 4, its model's
// surface climbable or not.
struct WallClimbOnEntity : WallActions
{
    xEnt wall{};
    xModelInstance wallModel{};
    xSurface surf{};
    zSurfaceProps props{nullptr};
    zSurfaceAsset asset{};

    void SetUp() override
    {
        WallActions::SetUp();
        asset.phys_flags = k_ZSURFACE_CLIMBABLE;
        props.asset = &asset;
        surf.moprops = &props;
        wallModel.Surf = &surf;
        wall.model = &wallModel;
        wall.chkby = 0x10;
        wall.bound.type = k_XBOUNDTYPE_BOX;
        wall.bound.box.box = xBox{{5, 6, 4}, {-5, -1, 3}}; // upper, lower
        wall.bound.box.center = {0, 2.5f, 3.5f};
        xQuickCullInit(&xqc_def_ctrl, -100, -100, -100, 100, 100, 100);
        xQuickCullForBox(&xqc_def_ctrl, &wall.bound.qcd, &wall.bound.box.box);
        p->sc = &scene;
        frame.mat.pos = {0, 0, 2};
        p->GetPlayerInput().on.contextMove = 1;
    }
    void TouchWall()
    {
        SphereCollisionResults r{};
        r.normal = {0, 0, -1};
        r.optr = &wall;
        r.mptr = &wallModel;
        xVec3 response{};
        p->actionManager.CollisionResponse(xVec3{0.0f, 0.0f, 1.0f}, r, response);
    }
};
} // namespace

TEST_F(WallClimbOnEntity, AClimbableWallIsMountedAndClimbedAtMostEightUnitsASecond)
{
    Run(kAir, 0.4f); // falling beside the wall
    ASSERT_EQ(Action(), s32(ePlayerAction_Fall)) << Show(trace);
    asset.phys_flags = 0;
    TouchWall();
    EXPECT_EQ(Climb()->mount, 0); // no climbable flag, no climb
    asset.phys_flags = k_ZSURFACE_CLIMBABLE;
    p->GetPlayerInput().on.contextMove = 0;
    TouchWall();
    EXPECT_EQ(Climb()->mount, 0); // no context button
    p->GetPlayerInput().on.contextMove = 1;
    TouchWall();
    ASSERT_EQ(Climb()->mount, 1);
    xVec3 hits[4];
    ASSERT_EQ(Climb()->ValidDeltaPos({0, 0, 0}, hits), 4u);
    EXPECT_NEAR(hits[0].z, 3.0f, 1e-4f);
    EXPECT_NEAR(hits[0].y - hits[2].y, 1.9f, 1e-4f);

    Step(kAir);
    EXPECT_EQ(Action(), s32(ePlayerAction_WallClimb)) << Show(trace);
    EXPECT_EQ(State(), "WallGrab01");
    EXPECT_TRUE(p->GetFlag(k_ZPLAYER_GRAVITY_DISABLED));
    EXPECT_FALSE(p->GetFlag(k_ZPLAYER_SETTLE_PASS));

    // Once on the wall, the player is drawn to half a unit off it, never
    // faster than 8 units a second.
    Climb()->mount = 0;
    Climb()->Move(&scene, kDt, &frame);
    EXPECT_NEAR(frame.dpos.z, 8.0f * kDt, 1e-4f);
    frame.mat.pos.z = 2.45f;
    Climb()->Move(&scene, kDt, &frame);
    EXPECT_NEAR(frame.dpos.z, 0.05f, 1e-4f);

    // Limbs that coincide fit no plane: the player stays where it is.
    const xVec3 hand = zPlayerActionWallClimb::HAND_POS, foot = zPlayerActionWallClimb::FOOT_POS;
    zPlayerActionWallClimb::HAND_POS.x = 0.0f;
    zPlayerActionWallClimb::FOOT_POS.x = 0.0f;
    frame.dpos = {};
    Climb()->Move(&scene, kDt, &frame);
    EXPECT_EQ(frame.dpos.z, 0.0f);
    zPlayerActionWallClimb::HAND_POS = hand;
    zPlayerActionWallClimb::FOOT_POS = foot;
}
