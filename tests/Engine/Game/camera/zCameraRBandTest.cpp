// The rubber-band widget and its slide camera: the start event puts the
// camera on the target point above player 0, where it stays while the
// player stands; as the player moves it trails on its spring without ever
// dividing by a zero distance; the end event takes it out, a second start
// is ignored, and the widget initialised last owns the camera.

#include "CameraSceneFixture.h"
#include "PlatformTest_mem.h"
#include "SceneFixture.h"
#include "xEvent.h"
#include "xMemMgr.h"
#include "xSettings.h"
#include "xModel.h"
#include "zBase.h"
#include "zCameraRBand.h"
#include "zCamera.h"
#include "zEvent.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"
#include "zSlideCamera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr f32 kDt = 1.0f / 60.0f;

zCameraRBandAsset Asset(u32 id, f32 len, f32 offset)
{
    zCameraRBandAsset a{};
    a.head.base.id = id;
    a.head.base.baseType = eBaseTypeCameraRBandAsset;
    a.head.base.baseFlags = k_XBASE_ENABLED;
    a.head.type = 0;
    a.head.version = 1;
    a.spring_len = len;
    a.spring_const = 3.5f;
    a.damp_const = 3.2f;
    a.vertical_offset = offset;
    return a;
}

bool Finite(const xVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class RBandTest : public CameraSceneTest
{
protected:
    zScene scene{};
    zPlayer player;
    xMat4x3 playerMat{};
    xModelInstance inst{};
    zCameraRBandAsset asset = Asset(0x7701, 2.5f, 2.0f);
    zCameraRBandObject widget{};

    void SetUp() override
    {
        CameraSceneTest::SetUp();
        StartCameraScene(scene);
        playerMat.right = {1, 0, 0};
        playerMat.up = {0, 1, 0};
        playerMat.at = {0, 0, 1};
        playerMat.pos = {1, 0, 2};
        inst.Mat = &playerMat;
        player.model = &inst;
        globals.players = {};
        globals.players.PushBack(&player);
        zCamSceneEnter(scene);
        zCamReset(true);
        zCameraRBandAsset_Init(&widget, &asset);
    }
    void TearDown() override
    {
        zCamSceneExit();
        player.model = nullptr;
        globals.players = {};
        globals.sceneCur = nullptr;
        xMemExit();
        CameraSceneTest::TearDown();
    }
};
} // namespace

TEST_F(RBandTest, TheCameraStartsWhereTheViewIsAndStaysWhileThePlayerStands)
{
    ASSERT_NE(rbCam, nullptr);
    EXPECT_EQ(rbCam->cfg.spring_len, 2.5f);
    // The view stands at the origin, 3 from the target point (1, 2, 2): the
    // camera takes over there rather than inside the figure.
    ASSERT_FLOAT_EQ(zCamGetMatrix()->pos.Distance({1, 2, 2}), 3.0f);
    zEntEvent(&widget, eEventRBandCameraStart);
    EXPECT_TRUE(zRBAND_CAMERA_ACTIVE);
    EXPECT_EQ(zCamGetPrimary(), rbCam);
    for (s32 i = 0; i < 30; i++)
    {
        zCamUpdate(kDt);
        const xVec3& p = zCamGetMatrix()->pos;
        ASSERT_TRUE(Finite(p)) << i;
        EXPECT_FLOAT_EQ(p.x, 0.0f);
        EXPECT_FLOAT_EQ(p.y, 0.0f);
        EXPECT_FLOAT_EQ(p.z, 0.0f);
    }
    // A second start is ignored; the end event takes the camera out.
    zEntEvent(&widget, eEventRBandCameraStart);
    EXPECT_TRUE(rbCam->started());
    zEntEvent(&widget, eEventRBandCameraEnd);
    EXPECT_FALSE(zRBAND_CAMERA_ACTIVE);
    EXPECT_FALSE(rbCam->started());
}

TEST_F(RBandTest, TheTargetPointRisesAlongThePlayersUpAxis)
{
    // The player lies on its side: up is +x.
    playerMat.right = {0, -1, 0};
    playerMat.up = {1, 0, 0};
    zEntEvent(&widget, eEventRBandCameraStart);
    EXPECT_FLOAT_EQ(rbCam->curr_tgt_pos.x, 3.0f);
    EXPECT_FLOAT_EQ(rbCam->curr_tgt_pos.y, 0.0f);
    EXPECT_FLOAT_EQ(rbCam->curr_tgt_pos.z, 2.0f);
}

TEST_F(RBandTest, TheCameraTrailsAMovingPlayerOnItsSpring)
{
    zEntEvent(&widget, eEventRBandCameraStart);
    for (s32 i = 0; i < 240; i++)
    {
        playerMat.pos.z += 3.0f * kDt;
        zCamUpdate(kDt);
        ASSERT_TRUE(Finite(zCamGetMatrix()->pos)) << i;
        // Each update ends with this frame's target point as the previous one.
        EXPECT_EQ(rbCam->prev_tgt_pos.z, rbCam->curr_tgt_pos.z);
    }
    // Behind the player, looking forward.
    const xMat4x3& m = *zCamGetMatrix();
    EXPECT_LT(m.pos.z, playerMat.pos.z);
    EXPECT_GT(m.at.z, 0.5f);
    const f32 d = m.pos.Distance(rbCam->curr_tgt_pos);
    EXPECT_GT(d, 0.5f);
    EXPECT_LT(d, 5.0f);
}

TEST_F(RBandTest, ASpringStepOnTheTargetPointLeavesTheCameraWhereItIs)
{
    const xVec3 a{1, 2, 3};
    const xVec3 c{1, 2, 4};
    const xVec3 r = zSlideCam::SpringDamp(a, a, c, kDt, 3.5f, 3.2f, 2.5f);
    EXPECT_EQ(r.x, 1.0f);
    EXPECT_EQ(r.y, 2.0f);
    EXPECT_EQ(r.z, 3.0f);
    // Closer than the spring's length it is pushed outwards along the line.
    const xVec3 b{1, 2, 2};
    const xVec3 out = zSlideCam::SpringDamp(a, b, b, kDt, 3.5f, 0.0f, 2.5f);
    EXPECT_GT(out.z, 3.0f);
    EXPECT_EQ(out.x, 1.0f);
}

TEST_F(RBandTest, TheWidgetInitialisedLastOwnsTheCamera)
{
    zSlideCam* first = rbCam;
    zCameraRBandAsset other = Asset(0x7702, 4.0f, 1.0f);
    zCameraRBandObject second{};
    zCameraRBandAsset_Init(&second, &other);
    ASSERT_NE(rbCam, first);
    EXPECT_EQ(rbCam->cfg.spring_len, 4.0f);
    zEntEvent(&widget, eEventRBandCameraStart);
    EXPECT_EQ(zCamGetPrimary(), rbCam);
    EXPECT_FLOAT_EQ(rbCam->curr_tgt_pos.y, 1.0f);
    EXPECT_FALSE(first->started());
}
