// The two-target follow camera: the view test over one and two players,
// holding back when the players are wider than the view, the near-wall
// push, the secondary target and the sprung view against the goal.

#include "PlatformTest_mem.h"
#include "xCam.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xScene.h"
#include "zCam2Player.h"
#include "zCamera.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zPlayerConstrainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
constexpr f32 kDeg = xPI / 180.0f;
constexpr f32 kDt = 1.0f / 60.0f;

// A player placed by its model matrix, with camera focus.
struct PlacedPlayer
{
    zPlayer player;
    xMat4x3 mat{};
    xModelInstance inst{};

    PlacedPlayer()
    {
        mat.right = {1, 0, 0};
        mat.up = {0, 1, 0};
        mat.at = {0, 0, 1};
        inst.Mat = &mat;
        player.model = &inst;
        player.SetFlag(k_ZPLAYER_CAMERA_FOCUS, true);
    }
    ~PlacedPlayer() { player.model = nullptr; }
};

class Cam2PlayerTest : public ::testing::Test
{
protected:
    PlacedPlayer p0, p1;
    xCamGroup group{};
    zCam2Player* cam = nullptr;
    xScene scene{};

    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(16) << 20);
        xMemInit();
        zCam2Player_ResetTunables();
        zPlayerConstrainer::SetConstraints(5.0f, 20.0f);
        globals.players.empty();
        globals.players.PushBack(&p0.player);
        cameraLookAt = {};
        cam = new (xMemStaticType{}, 0, 0) zCam2Player;
        cam->create();
        cam->group = &group;
        cam->fov = 60.0f * kDeg;
        // Looking along +z: the camera starts behind the pivot.
        cam->mat.at = {0, 0, 1};
    }
    void TearDown() override
    {
        globals.players.empty();
        zCam2Player_ResetTunables();
        zPlayerConstrainer::SetConstraints(5.0f, 20.0f);
        xMemExit();
    }
    void Start()
    {
        cam->start();
        cam->start_position_aim();
    }
    void Step(s32 frames = 1)
    {
        for (s32 i = 0; i < frames; i++)
        {
            cam->update(scene, kDt);
        }
    }
};
} // namespace

TEST_F(Cam2PlayerTest, StartsBehindThePivotAtTheRestConfiguration)
{
    Start();
    EXPECT_NEAR(cam->mBasis.yaw.mCurrent, 0.0f, 1e-5f);
    EXPECT_NEAR(cam->mBasis.theta.mCurrent, xPI, 1e-5f);
    EXPECT_FLOAT_EQ(cam->mBasis.dist.mGoal, 9.0f);
    Step(30);
    EXPECT_LT(cam->mat.pos.z, -7.0f);
    EXPECT_GT(cam->mat.pos.y, 2.0f);
    EXPECT_GT(cam->mat.at.z, 0.9f);
    // Its own bar configuration, not the follow camera's.
    EXPECT_FLOAT_EQ(cam->mLOSBar.cfg.rail_ymin, -1.6f);
    EXPECT_FLOAT_EQ(cam->mLOSBar.cfg.rail_ymax, 0.0f);
}

TEST_F(Cam2PlayerTest, OnePlayerNeverGivesTheWideResult)
{
    Start();
    const xVec3 spots[] = {{0, 0, 0}, {30, 0, 0}, {-30, 0, 2}, {0, 0, -20}, {4, 3, -8.9f}, {-1, 0, -9.2f}};
    for (const xVec3& s : spots)
    {
        p0.mat.pos = s;
        f32 out = 0.0f;
        EXPECT_NE(cam->yaw_past_limit(out, 4.0f * kDeg), 2) << s.x << " " << s.z;
    }
}

TEST_F(Cam2PlayerTest, TwoPlayersWiderThanTheViewHoldTheCameraBack)
{
    globals.players.PushBack(&p1.player);
    p0.mat.pos = {-1, 0, 0};
    p1.mat.pos = {1, 0, 0};
    cameraLookAt = {0, 0, 0};
    Start();
    Step(60);
    const xVec3 before = cam->coll_mat.pos;
    f32 out = 0.0f;
    ASSERT_EQ(cam->yaw_past_limit(out, 4.0f * kDeg), 0);
    // The players step far apart sideways and the pivot jumps forward: the
    // camera would follow it, but that loses both players.
    p0.mat.pos = {-30, 0, 0};
    p1.mat.pos = {30, 0, 0};
    ASSERT_EQ(cam->yaw_past_limit(out, 4.0f * kDeg), 2);
    cameraLookAt = {0, 0, 40};
    Step();
    EXPECT_TRUE(cam->mIsLocked);
    EXPECT_TRUE(cam->mLockedBasisIsValid);
    // Held back: it did not move to the new pivot's rest position.
    EXPECT_LT(cam->coll_mat.pos.z, before.z + 40.0f - 1.0f);
}

TEST_F(Cam2PlayerTest, LockingSearchEndsWithinEightHalvings)
{
    globals.players.PushBack(&p1.player);
    cameraLookAt = {0, 0, 0};
    Start();
    Step(30);
    p0.mat.pos = {-30, 0, 0};
    p1.mat.pos = {30, 0, 0};
    // A pivot jump of 1024 would need ten halvings to come within 0.5.
    cameraLookAt = {0, 0, 1024};
    const xVec3 O0 = cam->mBasis.origin.mGoal;
    Step();
    const f32 t = (cam->mBasis.origin.mGoal.z - O0.z) / 1024.0f;
    // The origin found lies on the grid of eight halvings.
    EXPECT_NEAR(t * 256.0f, std::round(t * 256.0f), 1e-2f);
}

TEST_F(Cam2PlayerTest, APlayerInsideTheNearWallPushesTheCameraBack)
{
    const struct
    {
        const char* name;
        f32 nearWall;
        f32 wantMin, wantMax;
    } cases[] = {
        {"a small push stays above the rest distance", 10.0f, 9.0f + 0.5f, 15.0f},
        {"a huge push stops at 15", 200.0f, 15.0f, 15.0f},
        {"no push inside the wall's reach", 1.0f, 9.0f, 9.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        zPlayerConstrainer::SetConstraints(c.nearWall, 400.0f);
        p0.mat.pos = {0, 0, 0};
        cameraLookAt = {0, 0, 0};
        Start();
        cam->update_camera_goals(kDt);
        EXPECT_GE(cam->mBasis.dist.mGoal, c.wantMin - 1e-3f);
        EXPECT_LE(cam->mBasis.dist.mGoal, c.wantMax + 1e-3f);
        cam->stop();
    }
}

TEST_F(Cam2PlayerTest, SecondaryTargetTurnsTheCameraOrLeavesItAlone)
{
    p0.mat.pos = {0, 0, 0};
    cameraLookAt = {0, 0, 0};
    // Within 0.75 of the pivot horizontally: no change to the goals.
    cam->set_secondary_target(xVec3{0.5f, 0, 0.3f}, 1.0f, 0.0f);
    Start();
    const f32 yaw = cam->mBasis.yaw.mGoal;
    cam->update_camera_goals(kDt);
    EXPECT_NEAR(cam->mBasis.yaw.mGoal, yaw, 1e-5f);
    cam->stop();

    // A target filling the view: the camera goes to the far side of the
    // pivot, facing it.
    cam->set_secondary_target(xVec3{20, 0, 0}, 100.0f, 0.0f);
    Start();
    cam->mBasis.thetaRestore.SnapTo(0.3f);
    cam->update_camera_goals(kDt);
    EXPECT_NEAR(cam->mBasis.thetaRestore.mGoal, 1.5f * xPI, 1e-4f);
}

TEST_F(Cam2PlayerTest, WithTheSpringOffTheViewIsTheCollisionMatrix)
{
    zCam2PlayerTune.spring_enable = 0;
    globals.players.PushBack(&p1.player);
    p1.mat.pos = {3, 0, 2};
    Start();
    for (s32 i = 0; i < 20; i++)
    {
        cameraLookAt = {0.3f * i, 0, 0.2f * i};
        Step();
        EXPECT_EQ(std::memcmp(&cam->mat, &cam->coll_mat, sizeof(xMat4x3)), 0) << i;
    }
    zCam2PlayerTune.spring_enable = 1;
    cameraLookAt = {8, 0, 8};
    Step();
    EXPECT_NE(std::memcmp(&cam->mat.pos, &cam->coll_mat.pos, sizeof(xVec3)), 0);
}
