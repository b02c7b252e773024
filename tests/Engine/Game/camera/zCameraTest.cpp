// The camera manager's wiring: scene enter publishes the screen camera and
// the camera group with the default camera as primary; each update hands
// the group's matrix and field of view to the screen camera; a camera
// added with zCamAdd takes the view and hands it back through get_next.

#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "SceneFixture.h"
#include "iCamera.h"
#include "xCam.h"
#include "xCamScreen.h"
#include "xMemMgr.h"
#include "xSettings.h"
#include "zCamPlayer.h"
#include "zCamera.h"
#include "zGlobals.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A camera that stands at a place of its own and, once `done`, hands the
// view to the camera that was primary when it was added.
class TakeOverCam : public xCam
{
public:
    xCam* back = nullptr;
    bool done = false;

    TakeOverCam()
    {
        create();
        owner = 0x43555453; // any id but the default camera's
        flags |= XCAM_FLAG_TRANSIENT;
        set_forms(XCAM_COORD_CART, XCAM_ORIENT_EULER);
        cart(spatial) = xVec3{5, 2, 1};
    }
    void update(xScene&, f32) override
    {
        refresh_mat();
        fov = 0.5f;
    }
    xCam* get_next() override { return done ? back : this; }
};

class CameraManagerTest : public SceneTest
{
protected:
    zScene scene{};

    void SetUp() override
    {
        SceneTest::SetUp();
        PlatformTest_OSArenaCreate(std::size_t(16) << 20);
        xMemInit();
        StartScene();
        FB_XRES = 640;
        FB_YRES = 480;
        globals.settings.CameraFOV = 60.0f * 0.017453292f;
        globals.sceneCur = &scene;
        zCamSceneEnter(scene);
        zCamReset(true);
    }
    void TearDown() override
    {
        zCamSceneExit();
        globals.sceneCur = nullptr;
        globals.settings.CameraFOV = 0.0f;
        xMemExit();
        SceneTest::TearDown();
    }
    static xVec3 ScreenPos()
    {
        const RwMatrix* m = RwFrameGetMatrix(RwCameraGetFrame(globals.screen->icam));
        return xVec3{m->pos.x, m->pos.y, m->pos.z};
    }
};
} // namespace

TEST_F(CameraManagerTest, SceneEnterPublishesTheScreenCameraAndTheGroup)
{
    ASSERT_NE(globals.screen, nullptr);
    ASSERT_NE(globals.screen->icam, nullptr);
    ASSERT_NE(globals.cam, nullptr);
    EXPECT_EQ(iCameraGetMainGameCamera(), globals.screen->icam);
    EXPECT_NEAR(globals.screen->fov, 60.0f * 0.017453292f, 1e-6f);
    EXPECT_NEAR(globals.cam->fov_default, globals.screen->fov, 1e-6f);
    ASSERT_NE(zCamGetDefault(), nullptr);
    EXPECT_EQ(zCamGetPrimary(), zCamGetDefault());
    EXPECT_EQ(zCamGetDefault()->owner, XCAM_OWNER_DEFAULT);
    EXPECT_TRUE(zCamGetDefault()->started());
    EXPECT_EQ(zCamGetMatrix(), &globals.cam->mat);
}

TEST_F(CameraManagerTest, AnAddedCameraTakesTheViewAndHandsItBack)
{
    zCamUpdate(1.0f / 30.0f);
    const xVec3 fixed = ScreenPos();
    const f32 fixedWindow = RwCameraGetViewWindow(globals.screen->icam)->x;
    EXPECT_NEAR(fixedWindow, std::tan(30.0f * 0.017453292f), 1e-5f);

    TakeOverCam cut;
    cut.back = zCamGetPrimary();
    zCamAdd(cut, true);
    EXPECT_EQ(zCamGetPrimary(), &cut);
    zCamUpdate(1.0f / 30.0f);
    EXPECT_EQ(ScreenPos().x, 5.0f);
    EXPECT_EQ(ScreenPos().y, 2.0f);
    EXPECT_NEAR(RwCameraGetViewWindow(globals.screen->icam)->x, std::tan(0.25f), 1e-5f);
    EXPECT_FLOAT_EQ(globals.cam->fov, 0.5f);

    cut.done = true;
    zCamUpdate(1.0f / 30.0f);
    EXPECT_EQ(zCamGetPrimary(), zCamGetDefault());
    EXPECT_FALSE(cut.started());
    EXPECT_EQ(ScreenPos().x, fixed.x);
    EXPECT_EQ(ScreenPos().z, fixed.z);

    // Removing a camera stops it; the group keeps its primary.
    TakeOverCam other;
    zCamAdd(other, true);
    zCamRemove(other, false);
    EXPECT_FALSE(other.started());
    EXPECT_EQ(other.group, nullptr);
}
