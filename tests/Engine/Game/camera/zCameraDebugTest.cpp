// The development debug camera: L2 on the debug pad switches it on at the
// game view and off again back to the game view as it is now; the game's
// cameras keep running underneath; a disconnected debug pad switches it
// off; slowed games fly it at real-time speed; pitch stops at 89 degrees
// and yaw wraps.

#include "CameraSceneFixture.h"
#include "PlatformTest_mem.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "SceneFixture.h"
#include "xCam.h"
#include "xCamDebug.h"
#include "xCamScreen.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xPad.h"
#include "xSettings.h"
#include "xTRC.h"
#include "zCamera.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zPad.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
constexpr f32 kDt = 1.0f / 60.0f;
constexpr s32 kPort = 3;
constexpr u32 kL2 = 0x200;

// A game camera that moves 1 along x every update.
class MovingCam : public xCam
{
public:
    // Cartesian position and Euler orientation are chosen here because update() writes the
    // position through cart(spatial).
    MovingCam()
    {
        create();
        owner = 0x4D4F5645;
        set_forms(XCAM_COORD_CART, XCAM_ORIENT_EULER);
    }
    void update(xScene&, f32) override
    {
        // The step ignores the time step, so the distance travelled counts the updates: ten calls
        // move the camera by 10.
        cart(spatial).x += 1.0f;
        refresh_mat();
    }
};

class DebugCamTest : public CameraSceneTest
{
protected:
    zScene scene{};
    zPad* pad = nullptr;

    void SetUp() override
    {
        CameraSceneTest::SetUp();
        StartCameraScene(scene);
        zPadsInit();
        // The cached pad is cleared first so that GetDebugPad() chooses again from the freshly
        // initialised pads.
        debugPad = nullptr;
        pad = zPad::GetDebugPad();
        ASSERT_NE(pad, nullptr);
        pad->enable = 1;
        // Ties the debug pad to mPad[kPort], the slot where the tests write their buttons and
        // sticks.
        pad->padPort = kPort;
        xTRCInit();
        xTRCPadInsert(kPort);
        xTRCPadSetStatePadPort(kPort, TRC_PadActive);
        // Input left by an earlier test would otherwise act in the first update.
        std::memset(&mPad[kPort], 0, sizeof(mPad[kPort]));
        zCamSceneEnter(scene);
        zCamReset(true);
    }
    void TearDown() override
    {
        // One test raises this global, and a leftover value would change the flying speed in later
        // tests.
        slowdown = 0;
        zCamSceneExit();
        debugPad = nullptr;
        zPadsInit();
        xTRCInit();
        globals.sceneCur = nullptr;
        xMemExit();
        CameraSceneTest::TearDown();
    }

    // The button counts as pressed for exactly one update. Left set, it would switch the debug
    // camera again on the next one.
    void PressL2()
    {
        mPad[kPort].pressed = kL2;
        zCamUpdate(kDt);
        mPad[kPort].pressed = 0;
    }
    // Reads the frame of the RenderWare camera that draws the screen, so it shows which view was
    // really applied, not what a game camera holds.
    static xVec3 ScreenPos()
    {
        const RwMatrix* m = RwFrameGetMatrix(RwCameraGetFrame(globals.screen->icam));
        return xVec3{m->pos.x, m->pos.y, m->pos.z};
    }
};
} // namespace

TEST_F(DebugCamTest, L2TwiceReturnsToTheGameViewAsItIsNow)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    MovingCam game;
    zCamAdd(game, true);
    zCamUpdate(kDt);
    EXPECT_FALSE(zCamGetDebugMode(nullptr));
    PressL2();
    ASSERT_TRUE(zCamGetDebugMode(nullptr));
    const f32 startX = zCamGetMatrix()->pos.x;
    EXPECT_EQ(ScreenPos().x, startX);
    // Flying forward with the left stick; the game camera keeps moving.
    mPad[kPort].analog1.y = -110;
    for (s32 i = 0; i < 10; i++)
    {
        zCamUpdate(kDt);
    }
    mPad[kPort].analog1.y = 0;
    EXPECT_EQ(ScreenPos().x, startX);
    EXPECT_NE(ScreenPos().z, 0.0f);
    xMat4x3 dbg{};
    EXPECT_TRUE(zCamGetDebugMode(&dbg));
    EXPECT_EQ(dbg.pos.z, zCamGetMatrix()->pos.z);
    // The ten updates above add about 10 to x underneath the debug view; the bound of 9 leaves
    // room for one update.
    EXPECT_GT(globals.cam->mat.pos.x, startX + 9.0f);
    PressL2();
    EXPECT_FALSE(zCamGetDebugMode(nullptr));
    EXPECT_EQ(ScreenPos().x, globals.cam->mat.pos.x);
    EXPECT_EQ(ScreenPos().z, globals.cam->mat.pos.z);
    // Compares addresses: the view is again the game camera's own matrix, not a copy of it.
    EXPECT_EQ(zCamGetMatrix(), &globals.cam->mat);
    // The camera is a local object, so it has to leave the manager before it goes out of scope.
    zCamRemove(game, true);
}

TEST_F(DebugCamTest, ADisconnectedDebugPadSwitchesItOffTheNextFrame)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    PressL2();
    ASSERT_TRUE(zCamGetDebugMode(nullptr));
    xTRCPadSetStatePadPort(kPort, TRC_PadMissing);
    zCamUpdate(kDt);
    EXPECT_FALSE(zCamGetDebugMode(nullptr));
    // Back again, it stays off until L2.
    xTRCPadSetStatePadPort(kPort, TRC_PadActive);
    zCamUpdate(kDt);
    EXPECT_FALSE(zCamGetDebugMode(nullptr));
}

TEST_F(DebugCamTest, ASlowedGameFliesItAtRealTimeSpeed)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xCamDebug* cam = zCamGetDebugCamera();
    ASSERT_NE(cam, nullptr);
    PressL2();
    mPad[kPort].analog2.x = 110;
    // Gives the size of the yaw change over one update, taken the short way round. A step from
    // 6.27 to 0.03 gives -6.24, and adding 2 pi makes it about 0.04.
    auto turn = [&] {
        const f32 before = cam->spatial.orient.euler.yaw;
        zCamUpdate(kDt);
        f32 d = cam->spatial.orient.euler.yaw - before;
        if (d > xPI)
        {
            d -= 2.0f * xPI;
        }
        if (d < -xPI)
        {
            d += 2.0f * xPI;
        }
        return std::fabs(d);
    };
    const f32 normal = turn();
    // Full turning speed is 0.75 pi radians, or 135 degrees, a second: about 0.039 in one update.
    EXPECT_NEAR(normal, kDt * 2.356194f, 1e-4f);
    slowdown = 2;
    // The same time step is passed in, yet a slowdown of 2 must turn the camera four times as far,
    // about 0.157.
    EXPECT_NEAR(turn(), 4.0f * normal, 1e-4f);
}

TEST_F(DebugCamTest, PitchStopsAt89DegreesAndYawWraps)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xCamDebug* cam = zCamGetDebugCamera();
    ASSERT_NE(cam, nullptr);
    PressL2();
    f32 ends[2] = {};
    s32 n = 0;
    for (s8 sy : {s8(110), s8(-110)})
    {
        mPad[kPort].analog2.x = 110;
        mPad[kPort].analog2.y = sy;
        // 300 updates are five seconds. At 135 degrees a second the yaw covers 675 degrees, so it
        // must wrap at least once in each pass.
        for (s32 i = 0; i < 300; i++)
        {
            zCamUpdate(kDt);
            const f32 yaw = cam->spatial.orient.euler.yaw;
            ASSERT_GE(yaw, 0.0f);
            ASSERT_LT(yaw, 2.0f * xPI);
        }
        ends[n++] = cam->spatial.orient.euler.pitch;
        EXPECT_NEAR(std::fabs(ends[n - 1]), 89.0f * xPI / 180.0f, 1e-5f);
    }
    // Both ends were reached.
    EXPECT_EQ(ends[0], -ends[1]);
}
