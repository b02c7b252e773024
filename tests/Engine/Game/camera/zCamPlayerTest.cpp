// The player follow camera with a scripted player 0: following the target,
// the mount, platforms, the camera stick, restoration, the secondary target
// and the start heading.

#include "PlatformTest_mem.h"
#include "WorldCollFixture.h"
#include "xCam.h"
#include "xCamSupport.h"
#include "xMat.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xScene.h"
#include "zCamPlayer.h"
#include "zCamera.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr f32 kDeg = 0.017453292f;
constexpr f32 kPi = 3.14159265f;
constexpr f32 kDt = 1.0f / 60.0f;

// Player 0 whose position, floor and driver the test sets.
class ScriptedPlayer : public zPlayer
{
public:
    bool onFloor = true;
    xVec3 floorPos{};
    bool IsFloorColliding() override { return onFloor; }
    const xVec3* GetFloorPosition() override { return &floorPos; }
};

// The camera started on player 0 over the test base `Base`.
template <class Base>
class CamRig : public Base
{
protected:
    ScriptedPlayer player;
    xMat4x3 playerMat{};
    xModelInstance inst{};
    xCamGroup group{};
    zCamPlayer* cam = nullptr;
    xScene sceneObj{};
    xScene* scene = &sceneObj;

    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(16) << 20);
        xMemInit();
        Base::SetUp();
        zCamPlayer::reset_tunables();
        playerMat.right = {1, 0, 0};
        playerMat.up = {0, 1, 0};
        playerMat.at = {0, 0, 1};
        inst.Mat = &playerMat;
        player.model = &inst;
        globals.players.empty();
        globals.players.PushBack(&player);
        cameraLookAt = {};
        cam = new (xMemStaticType{}, 0, 0) zCamPlayer;
        cam->create();
        cam->owner = XCAM_OWNER_DEFAULT;
        // Open air: no line-of-sight bar and no aggression unless a test turns them on.
        cam->flags |= ZCAMPLAYER_FLAG_NO_COLLISION;
        cam->group = &group;
        // Start looking along +z: the camera stands behind the player (theta = pi).
        cam->mat.at = {0, 0, 1};
    }
    void TearDown() override
    {
        player.model = nullptr;
        globals.players.empty();
        zCamPlayer::reset_tunables();
        Base::TearDown();
        xMemExit();
    }

    void Start()
    {
        cameraLookAt = playerMat.pos;
        cam->start();
    }
    void Step(s32 frames = 1, f32 dt = kDt)
    {
        for (s32 i = 0; i < frames; i++)
        {
            cam->update(*scene, dt);
        }
    }
    // Moves the player by d over each of `frames` frames.
    void Walk(const xVec3& d, s32 frames)
    {
        for (s32 i = 0; i < frames; i++)
        {
            playerMat.pos.x += d.x;
            playerMat.pos.y += d.y;
            playerMat.pos.z += d.z;
            Step();
        }
    }
    static f32 HorizontalDist(const xVec3& a, const xVec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

using CamPlayerTest = CamRig<::testing::Test>;
} // namespace

TEST_F(CamPlayerTest, StartsBehindThePlayerAtTheRestConfiguration)
{
    Start();
    EXPECT_NEAR(cam->basis.theta, kPi, 1e-5f);
    EXPECT_NEAR(cam->basis.phi, 15.0f * kDeg, 1e-6f);
    EXPECT_FLOAT_EQ(cam->basis.dist, 4.5f);
    EXPECT_FLOAT_EQ(cam->fov, cam->defaultFOV);
    EXPECT_FLOAT_EQ(cam->get_current_default_height(), 2.2f);
    Step();
    // Behind the player (negative z), above the pivot, looking at the player.
    EXPECT_LT(cam->mat.pos.z, -4.0f);
    EXPECT_GT(cam->mat.pos.y, 2.2f);
    EXPECT_GT(cam->mat.at.z, 0.9f);
    EXPECT_LT(cam->mat.at.y, 0.0f);
}

TEST_F(CamPlayerTest, StartThetaIsUsedOnceThenTheHeadingOfTheCurrentView)
{
    cam->set_start_theta(0.5f);
    Start();
    EXPECT_FLOAT_EQ(cam->basis.theta, 0.5f);
    EXPECT_EQ(cam->start_zone.which, 0);
    cam->mat.at = {1, 0, 0};
    cam->reset();
    EXPECT_NEAR(cam->basis.theta, kPi / 2.0f + kPi, 1e-5f);
}

TEST_F(CamPlayerTest, SnapStartStandsWhereTheMatrixPutsItAndLooksItsWay)
{
    // A view up and to the side of the player, turned 0.2 off the pivot and
    // pitched 0.1 further down than looking at it.
    const xVec3 pos{3.0f, 4.0f, -3.0f};
    const xVec3 pivot{0.0f, 2.2f, 0.0f};
    const f32 yaw = std::atan2(pivot.x - pos.x, pivot.z - pos.z) + 0.2f;
    const f32 pitch = std::atan2(pos.y - pivot.y, std::hypot(pos.x, pos.z)) + 0.1f;
    xMat4x3 m{};
    xMat3x3Euler(&m, yaw, pitch, 0.0f);
    m.pos = pos;
    cam->snap_mat = m;
    cam->flags |= ZCAMPLAYER_FLAG_SNAP_START;
    Start();
    EXPECT_EQ(cam->flags & ZCAMPLAYER_FLAG_SNAP_START, 0);
    EXPECT_NEAR(cam->basis.loc.x, pos.x, 1e-4f);
    EXPECT_NEAR(cam->basis.loc.y, pos.y, 1e-4f);
    EXPECT_NEAR(cam->basis.loc.z, pos.z, 1e-4f);
    Step();
    EXPECT_NEAR(cam->mat.pos.x, pos.x, 1e-3f);
    EXPECT_NEAR(cam->mat.pos.y, pos.y, 1e-3f);
    EXPECT_NEAR(cam->mat.pos.z, pos.z, 1e-3f);
    EXPECT_NEAR(cam->mat.at.x, m.at.x, 1e-2f);
    EXPECT_NEAR(cam->mat.at.y, m.at.y, 1e-2f);
    EXPECT_NEAR(cam->mat.at.z, m.at.z, 1e-2f);
    // The rest configuration it returns to is the default, lazily.
    EXPECT_FLOAT_EQ(cam->zone.end.dist, 4.5f);
    EXPECT_FLOAT_EQ(cam->zone.end.yaw_offset, 0.0f);
    EXPECT_NEAR(cam->zone.cur.yaw_offset, 0.2f, 1e-3f);
}

TEST_F(CamPlayerTest, WalkingAtTheCameraKeepsItAtTheRestDistanceAndAWallSqueezeRestoresAtTwoUnitsASecond)
{
    Start();
    Step(10);
    // Walk straight at the camera (it stands at -z): drift never brings it
    // closer than the rest distance.
    Walk({0, 0, -0.05f}, 60);
    EXPECT_NEAR(cam->basis.dist, 4.5f, 1e-3f);
    EXPECT_NEAR(std::remainder(cam->basis.theta - kPi, 2.0f * kPi), 0.0f, 1e-3f);

    // A camera squeezed to 2 (as a wall leaves it) backs off at no more than 2 units/s.
    cam->basis.dist = 2.0f;
    cam->rest_dist = 2.0f;
    cam->rest_dist_vel = 0.0f;
    f32 last = cam->basis.dist;
    f32 fastest = 0.0f;
    for (s32 i = 0; i < 300; i++)
    {
        Step();
        fastest = std::max(fastest, (cam->basis.dist - last) / kDt);
        last = cam->basis.dist;
    }
    EXPECT_LE(fastest, 2.0f + 1e-3f);
    EXPECT_GT(fastest, 1.0f);
    EXPECT_NEAR(cam->basis.dist, 4.5f, 1e-3f);
}

TEST_F(CamPlayerTest, WalkingSidewaysTurnsTheCameraToKeepLookingFromWhereItStands)
{
    Start();
    Step(5);
    const xVec3 before = cam->basis.loc;
    Walk({0.05f, 0, 0}, 30);
    EXPECT_GT(std::remainder(cam->basis.theta - kPi, 2.0f * kPi), 0.1f);
    // The camera stays where it stood (only the restorations move it).
    EXPECT_NEAR(HorizontalDist(cam->basis.loc, before), 0.0f, 0.5f);
}

TEST_F(CamPlayerTest, AJumpDoesNotLiftTheMount)
{
    Start();
    Step(10);
    const f32 floorY = cam->floor_height;
    player.onFloor = false;
    for (s32 i = 0; i < 60; i++)
    {
        // Up at 6 units/s for half a second, then down again.
        playerMat.pos.y += (i < 30 ? 0.1f : -0.1f);
        Step();
        EXPECT_GE(cam->mount_offset, -3.2f - 1e-5f) << i;
        EXPECT_LE(cam->mount_offset, 0.0f) << i;
        EXPECT_NEAR(cam->floor_height, floorY, 1e-4f) << i;
    }
    EXPECT_NEAR(cam->mount_height, floorY, 1e-3f);

    // The actions' offset lowers the limit.
    cam->set_mount_min_offset_tweak(-1.0f);
    EXPECT_FLOAT_EQ(cam->get_currDef_mount_min_offset(), -4.2f);
}

TEST_F(CamPlayerTest, APlatformsMoveCarriesTheCameraRigidly)
{
    Start();
    Step(10);
    xEntDrive& drv = *player.GetDrive();
    drv.influenceOfDriver = 1.0f;
    // A platform moving at 30 units/s: far above the smoothing's caps.
    drv.dLoc = {0.5f, 0.0f, 0.25f};
    for (s32 i = 0; i < 20; i++)
    {
        const xVec3 loc = cam->basis.loc;
        const f32 theta = cam->basis.theta;
        Walk(drv.dLoc, 1);
        EXPECT_NEAR(cam->basis.loc.x - loc.x, 0.5f, 1e-4f);
        EXPECT_NEAR(cam->basis.loc.z - loc.z, 0.25f, 1e-4f);
        EXPECT_FLOAT_EQ(cam->basis.theta, theta);
        EXPECT_FLOAT_EQ(cam->target.loc.x, playerMat.pos.x);
    }
    drv.influenceOfDriver = 0.0f;
}

TEST_F(CamPlayerTest, AFallFasterThanTheCapPassesTheExcessAtOnce)
{
    Start();
    Step(2);
    player.onFloor = false;
    const f32 y0 = cam->target.loc.y;
    Walk({0, -1.0f, 0}, 1); // 60 units/s
    EXPECT_NEAR(cam->target_goal.extra_motion.y, -1.0f + 24.0f * kDt, 1e-5f);
    EXPECT_NEAR(cam->target_goal.vel.y, -24.0f, 1e-4f);
    EXPECT_NEAR(cam->target.loc.y, y0 - 1.0f, 1e-4f);
}

TEST_F(CamPlayerTest, FullStickTurnsUpToElevenPiAndReleaseStopsAtOnce)
{
    Start();
    cam->analog.offset = {1.0f, 0.0f};
    for (s32 i = 1; i <= 30; i++)
    {
        Step();
        const f32 expected = std::min(i * kDt * 42.0f * kPi, 11.0f * kPi);
        EXPECT_NEAR(cam->input.vel_theta, expected, 1e-3f) << i;
    }
    cam->analog.offset = {-0.5f, 0.0f};
    Step();
    // Reversing the stick drops the old rate first.
    EXPECT_EQ(cam->input.vel_theta, 0.0f);
    Step();
    EXPECT_NEAR(cam->input.vel_theta, -0.125f * kDt * 42.0f * kPi, 1e-4f);
    cam->analog.offset = {0.0f, 0.0f};
    Step();
    EXPECT_EQ(cam->input.vel_theta, 0.0f);
}

TEST_F(CamPlayerTest, StickYSelectsTheHighMiddleAndLowZones)
{
    const struct
    {
        f32 y;
        f32 phi;
        f32 pitch;
    } cases[] = {{-1.0f, 60.0f, -15.0f}, {0.0f, 15.0f, 0.0f}, {1.0f, -30.0f, 15.0f}};
    for (const auto& c : cases)
    {
        Start();
        cam->analog.offset = {0.0f, c.y};
        Step(600);
        EXPECT_NEAR(cam->input.phi, c.phi * kDeg, 1e-3f) << c.y;
        EXPECT_NEAR(cam->input.pitch_offset, c.pitch * kDeg, 1e-3f) << c.y;
        EXPECT_NEAR(cam->basis.phi, c.phi * kDeg, 1e-3f) << c.y;
    }
}

TEST_F(CamPlayerTest, LazyRestMoveWaitsForThePlayerAndATimedOneRunsOnItsOwn)
{
    Start();
    zCamPlayer::rest_config r{8.0f, 15.0f * kDeg, 0.0f, 0.0f};
    cam->set_rest(r, true, 5.0f);
    Step(60);
    EXPECT_FLOAT_EQ(cam->zone.cur.dist, 4.5f);
    Walk({0.05f, 0, 0}, 10);
    EXPECT_NEAR(cam->zone.cur.dist, 5.0f, 1e-4f);

    cam->set_rest_dist(3.0f, false, 1.0f);
    Step(30);
    EXPECT_NEAR(cam->zone.cur.dist, 5.0f - 1.0f, 1e-3f);
    Step(60);
    EXPECT_FLOAT_EQ(cam->zone.cur.dist, 3.0f);

    // Immediate: the rest configuration in force changes at once.
    cam->set_rest_dist(6.0f, false, 0.0f);
    EXPECT_FLOAT_EQ(cam->zone.cur.dist, 6.0f);
}

TEST_F(CamPlayerTest, SecondaryTargetInViewTurnsNothingAndAWideOneIsLookedAt)
{
    Start();
    Step(5);
    const f32 theta = cam->basis.theta;
    // Straight ahead of the camera, small: already in view.
    cam->set_secondary_target(xVec3{0.5f, 1.0f, 6.0f}, 0.5f, 0.0f);
    Step(30);
    EXPECT_NEAR(cam->basis.theta, theta, 1e-6f);

    // Off to the side: the camera turns until the sphere's far edge meets the
    // edge of the view.
    cam->set_secondary_target(xVec3{8.0f, 1.0f, 0.0f}, 1.0f, 0.0f);
    Step(300);
    {
        const xVec3& k = cam->basis.loc;
        const f32 d = std::hypot(8.0f - k.x, 0.0f - k.z);
        const f32 centre = std::atan2(8.0f - k.x, 0.0f - k.z);
        const f32 off = std::remainder(centre - (cam->basis.theta + kPi), 2.0f * kPi);
        EXPECT_NEAR(std::fabs(off) + std::asin(1.0f / d), 0.5f * cam->fov, 0.02f);
    }

    // Wider than the view: the camera looks from the player at its centre.
    cam->set_current_fov(30.0f * kDeg);
    cam->set_secondary_target(xVec3{-6.0f, 1.0f, 0.0f}, 5.0f, 0.0f);
    Step(300);
    const f32 facing = cam->basis.theta + kPi;
    const f32 wanted = std::atan2(-6.0f, 0.0f);
    EXPECT_NEAR(std::remainder(facing - wanted, 2.0f * kPi), 0.0f, 1e-2f);

    cam->reset_secondary_target();
    const f32 held = cam->basis.theta;
    Step(30);
    EXPECT_NEAR(cam->basis.theta, held, 1e-5f);
}

TEST_F(CamPlayerTest, TangentPointsOfACircle)
{
    f32 x1, z1, x2, z2;
    // Circle of radius 1 at the origin seen from (0, 2): tangents at z = 0.5.
    zCamPlayer::bound_sphere_xz(x1, z1, x2, z2, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 2.0f);
    EXPECT_NEAR(z1, 0.5f, 1e-6f);
    EXPECT_NEAR(z2, 0.5f, 1e-6f);
    EXPECT_NEAR(x1, std::sqrt(0.75f), 1e-6f);
    EXPECT_NEAR(x2, -std::sqrt(0.75f), 1e-6f);
}

TEST_F(CamPlayerTest, TheCameraTravelsToItsWantedPositionAlongThePath)
{
    Start();
    Step(5);
    cam->analog.offset = {1.0f, 0.0f};
    Step(20);
    cam->analog.offset = {0.0f, 0.0f};
    const f32 gap0 = std::hypot(cam->result.loc.x - cam->basis.loc.x, cam->result.loc.z - cam->basis.loc.z);
    EXPECT_GT(gap0, 0.1f);
    Step(60);
    const f32 gap1 = std::hypot(cam->result.loc.x - cam->basis.loc.x, cam->result.loc.z - cam->basis.loc.z);
    EXPECT_LT(gap1, 0.05f);
    // It stays on the orbit (no shortcut through the player).
    EXPECT_NEAR(HorizontalDist(cam->result.loc, cam->target.loc), 4.5f * std::cos(15.0f * kDeg), 0.1f);
    for (f32 v : {cam->mat.pos.x, cam->mat.pos.y, cam->mat.pos.z, cam->mat.at.x, cam->mat.at.y, cam->mat.at.z})
    {
        EXPECT_TRUE(std::isfinite(v));
    }
}

namespace
{
// The camera with its line-of-sight bar on, in a scene whose environment is
// one section of the test's triangles.
class CamPlayerWorldTest : public CamRig<OneSectionWorldTest>
{
protected:
    zScene zscene{};

    void SetUp() override
    {
        CamRig<OneSectionWorldTest>::SetUp();
        globals.sceneCur = &zscene;
        xCamSupportLOSBar::reset_cache();
        cam->flags &= ~ZCAMPLAYER_FLAG_NO_COLLISION;
    }
    void TearDown() override
    {
        globals.sceneCur = nullptr;
        CamRig<OneSectionWorldTest>::TearDown();
    }
    void Use(const std::vector<TreeDesc::Tri>& tris) { zscene.env = &World(tris).env; }
    bool Finite() const
    {
        const xMat4x3& m = cam->mat;
        for (f32 v : {m.pos.x, m.pos.y, m.pos.z, m.at.x, m.at.y, m.at.z, m.up.y, cam->basis.dist})
        {
            if (!std::isfinite(v))
            {
                return false;
            }
        }
        return true;
    }
};
} // namespace

TEST_F(CamPlayerWorldTest, SqueezedByAWallTheCameraCirclesUntilItStandsClear)
{
    // A wall across the view 1.5 behind the player.
    Use(Quad(xVec3{0, 0, -1.5f}, xVec3{0, 0, 1}, 50));
    Start();
    bool swung = false;
    f32 turned = 0.0f;
    for (s32 i = 0; i < 240; i++)
    {
        const f32 theta = cam->basis.theta;
        Step();
        ASSERT_TRUE(Finite()) << i;
        if (cam->aggression.theta_vel != 0.0f)
        {
            swung = true;
            EXPECT_NEAR(std::fabs(cam->aggression.theta_vel), kPi, 1e-6f);
            turned += std::fabs(std::remainder(cam->basis.theta - theta, 2.0f * kPi));
        }
        // Never in front of the wall's far side.
        EXPECT_GT(cam->basis.loc.z, -1.5f - 1e-3f) << i;
    }
    EXPECT_TRUE(swung);
    EXPECT_GT(turned, 0.25f);
    // It ends clear of the wall (turned and risen along it), held out at
    // least at the stop distance.
    EXPECT_EQ(cam->aggression.theta_vel, 0.0f);
    EXPECT_GE(cam->basis.dist, 2.5f - 1e-3f);
}

TEST_F(CamPlayerWorldTest, AnObstacleBesideThePivotKeepsAFiniteView)
{
    // A post 0.3 beside the pivot, across the start of the bar, while the
    // camera stands still and then turns past it.
    std::vector<TreeDesc::Tri> post = Quad(xVec3{0.3f, 2.2f, -0.4f}, xVec3{-1, 0, 0}, 0.3f);
    Use(post);
    Start();
    for (s32 i = 0; i < 60; i++)
    {
        Step();
        ASSERT_TRUE(Finite()) << i;
    }
    cam->analog.offset = {1.0f, 0.0f};
    for (s32 i = 0; i < 60; i++)
    {
        Step();
        ASSERT_TRUE(Finite()) << i;
    }
}

TEST_F(CamPlayerWorldTest, NothingNearLeavesTheOpenAirPath)
{
    Use(Quad(xVec3{0, -50, 0}, xVec3{0, 1, 0}, 1));
    Start();
    Step(30);
    EXPECT_NEAR(cam->basis.dist, 4.5f, 1e-4f);
    EXPECT_NEAR(HorizontalDist(cam->result.loc, cam->basis.loc), 0.0f, 1e-3f);
    EXPECT_TRUE(Finite());
}
