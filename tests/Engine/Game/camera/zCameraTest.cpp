// The camera manager's wiring: scene enter publishes the screen camera and
// the camera group with the default camera as primary; each update hands
// the group's matrix and field of view to the screen camera; a camera
// added with zCamAdd takes the view and hands it back through get_next.

#include "CameraSceneFixture.h"
#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "SceneFixture.h"
#include "iCamera.h"
#include "xCam.h"
#include "xCamScreen.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xSettings.h"
#include "zCamPlayer.h"
#include "zBase.h"
#include "zCamera.h"
#include "zEntTrigger.h"
#include "xEvent.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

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

class CameraManagerTest : public CameraSceneTest
{
protected:
    zScene scene{};

    void SetUp() override
    {
        CameraSceneTest::SetUp();
        StartCameraScene(scene);
        globals.settings.CameraFOV = 60.0f * 0.017453292f;
        zCamSceneEnter(scene);
        zCamReset(true);
    }
    void TearDown() override
    {
        zCamSceneExit();
        globals.sceneCur = nullptr;
        globals.settings.CameraFOV = 0.0f;
        xMemExit();
        CameraSceneTest::TearDown();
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
    // The follow camera's own field of view.
    EXPECT_NEAR(fixedWindow, std::tan(0.5f * zCamGetDefault()->defaultFOV), 1e-5f);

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
    // Back where it stood; the tweaks hold its rest distance at the default
    // every frame, which its start distance settles towards by a hair.
    EXPECT_NEAR(ScreenPos().x, fixed.x, 1e-3f);
    EXPECT_NEAR(ScreenPos().z, fixed.z, 1e-3f);

    // Removing a camera stops it; the group keeps its primary.
    TakeOverCam other;
    zCamAdd(other, true);
    zCamRemove(other, false);
    EXPECT_FALSE(other.started());
    EXPECT_EQ(other.group, nullptr);
}

namespace
{
// A camera that records the steps it is updated with.
class StepCam : public TakeOverCam
{
public:
    std::vector<f32> steps;
    void update(xScene& sc, f32 dt) override
    {
        steps.push_back(dt);
        TakeOverCam::update(sc, dt);
    }
};
} // namespace

TEST_F(CameraManagerTest, LongFramesRunInSixtiethSteps)
{
    StepCam cam;
    zCamAdd(cam, true);
    struct Case
    {
        f32 dt;
        std::vector<f32> steps;
    };
    const f32 s = 1.0f / 60.0f;
    for (const Case& c :
         {Case{0.1f, {s, s, s, s, s, 0.1f - 5 * s}}, Case{0.02f, {0.02f}}, Case{0.04f, {s, s, 0.04f - 2 * s}}})
    {
        cam.steps.clear();
        zCamUpdate(c.dt);
        ASSERT_EQ(cam.steps.size(), c.steps.size()) << c.dt;
        for (size_t i = 0; i < c.steps.size(); i++)
        {
            EXPECT_NEAR(cam.steps[i], c.steps[i], 1e-5f) << c.dt << " step " << i;
        }
    }
    allow60fpsEmulation = false;
    cam.steps.clear();
    zCamUpdate(0.1f);
    allow60fpsEmulation = true;
    ASSERT_EQ(cam.steps.size(), 1u);
    EXPECT_FLOAT_EQ(cam.steps[0], 0.1f);
}

TEST_F(CameraManagerTest, AnotherPrimarySeesANeutralStick)
{
    globals.cam->analog.mag = 0.7f;
    globals.cam->analog.dir = {0.0f, 0.0f};
    TakeOverCam cam;
    zCamAdd(cam, true);
    zCamUpdate(1.0f / 60.0f);
    EXPECT_EQ(globals.cam->analog.mag, 0.0f);
    EXPECT_EQ(globals.cam->analog.ang, 0.0f);
    EXPECT_EQ(globals.cam->analog.dir.x, 1.0f);
    EXPECT_EQ(globals.cam->analog.dir.y, 0.0f);
    EXPECT_EQ(globals.cam->analog.offset.x, 0.0f);
}

TEST_F(CameraManagerTest, SetCameraZeroRestartsTheDefaultCamera)
{
    TakeOverCam cam;
    zCamAdd(cam, true);
    ASSERT_EQ(zCamGetPrimary(), &cam);
    zCamSetCamera(0, true);
    EXPECT_EQ(zCamGetPrimary(), zCamGetDefault());
    EXPECT_FALSE(cam.started());
    // And again while it already is the primary: a forced restart.
    zCamSetCamera(0, false);
    EXPECT_EQ(zCamGetPrimary(), zCamGetDefault());
    EXPECT_TRUE(zCamGetDefault()->started());
}

TEST(CameraTargetBlender, FollowsTheGoalAndBlendsWhenThePlayersChange)
{
    zTargetBlender b;
    b.SetBlendTime(1.0f, false);
    b.Reset();
    b.SetGoal(xVec3{2, 0, 0}, 2); // only player 1 has focus
    EXPECT_EQ(b.Update(0.1f).x, 2.0f);
    EXPECT_FALSE(b.IsBlending());
    b.SetGoal(xVec3{3, 0, 0}, 2);
    EXPECT_EQ(b.Update(0.1f).x, 3.0f);
    // Both players: blend from 3 to the new goal over the blend time.
    b.SetGoal(xVec3{5, 0, 0}, 3);
    EXPECT_NEAR(b.Update(0.25f).x, 3.5f, 1e-5f);
    EXPECT_TRUE(b.IsBlending());
    b.SetGoal(xVec3{7, 0, 0}, 3);
    EXPECT_NEAR(b.Update(0.25f).x, 3.0f * 0.5f + 7.0f * 0.5f, 1e-5f);
    EXPECT_NEAR(b.Update(0.5f).x, 7.0f, 1e-5f);
    EXPECT_FALSE(b.IsBlending());
    EXPECT_EQ(b.mNumTargets, 3);
    // A lazy blend pauses while its goal stands still.
    b.SetBlendTime(1.0f, true);
    b.SetGoal(xVec3{9, 0, 0}, 1);
    EXPECT_NEAR(b.Update(0.5f).x, 7.0f, 1e-5f);
    EXPECT_NEAR(b.Update(0.5f).x, 7.0f, 1e-5f);
    b.SetGoal(xVec3{11, 0, 0}, 1);
    EXPECT_NEAR(b.Update(0.5f).x, 9.0f, 1e-5f);
    zTargetBlender::sBlendTime = 1.5f;
}

TEST(CameraHalfAngleIntercept, Cases)
{
    struct Case
    {
        xVec3 cam, a, b, expect;
    };
    const Case cases[] = {
        {{0, 0, -5}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 0}}, // symmetric: the middle
        {{0, 0, 0}, {0, 0, 2}, {0, 0, 2}, {0, 0, 2}},   // a and b coincide: a
        {{1, 0, 0}, {1, 0, 0}, {4, 0, 0}, {1, 0, 0}},   // camera on a
        {{4, 0, 0}, {1, 0, 0}, {4, 0, 0}, {4, 0, 0}},   // camera on b
        {{-1, 0, 0}, {0, 0, 0}, {2, 0, 0}, {0, 0, 0}},  // on the line: the nearer end
        // Right angle at a with |ca| = |ab| = 1: the bisector of 45 degrees.
        {{0, 0, -1}, {0, 0, 0}, {1, 0, 0}, {std::tan(xPI / 8.0f), 0, 0}},
    };
    for (const Case& c : cases)
    {
        xVec3 out{-9, -9, -9};
        zCamHalfAngleIntercept(out, c.cam, c.a, c.b);
        EXPECT_NEAR(out.x, c.expect.x, 1e-5f);
        EXPECT_NEAR(out.y, c.expect.y, 1e-5f);
        EXPECT_NEAR(out.z, c.expect.z, 1e-5f);
    }
}

namespace
{
class PoolCam : public xCam
{
public:
    int creates = 0;
    void create() override
    {
        xCam::create();
        creates++;
    }
    void update(xScene&, f32) override {}
};
} // namespace

TEST(CameraPool, HandsOutCamerasRoundRobinAndNoneWhenAllAreStarted)
{
    PoolCam cams[5];
    zCamPoolBase pool;
    for (PoolCam& c : cams)
    {
        pool.AddCamera(&c, nullptr);
    }
    EXPECT_EQ(pool.mNumCameras, 4); // the fifth is ignored
    EXPECT_EQ(cams[4].creates, 0);
    EXPECT_EQ(cams[0].creates, 1);
    EXPECT_EQ(pool.GetNextCamera(), &cams[0]);
    EXPECT_EQ(pool.GetNextCamera(), &cams[1]);
    cams[2].flags |= XCAM_FLAG_STARTED;
    EXPECT_EQ(pool.GetNextCamera(), &cams[3]);
    EXPECT_EQ(pool.GetNextCamera(), &cams[0]);
    for (PoolCam& c : cams)
    {
        c.flags |= XCAM_FLAG_STARTED;
    }
    const s32 cursor = pool.mNextCamera;
    EXPECT_EQ(pool.GetNextCamera(), nullptr);
    EXPECT_EQ(pool.mNextCamera, cursor); // a full turn
    cams[1].flags &= ~XCAM_FLAG_STARTED;
    EXPECT_EQ(pool.GetNextCamera(), &cams[1]);
    pool.SceneExit();
    EXPECT_EQ(pool.mNumCameras, 0);
    EXPECT_EQ(pool.GetNextCamera(), nullptr);
}

namespace
{
std::vector<u32> sEvents;
s32 RecordEvent(xBase*, xBase*, u32 event, const f32*, xBase*, u32)
{
    sEvents.push_back(event);
    return 1;
}

// The manager with trigger volumes in the scene: each records the events it
// is sent.
class CameraTriggerTest : public CameraManagerTest
{
protected:
    std::vector<zEntTriggerFullAsset> assets;
    std::vector<zEntTrigger> trigs;
    std::vector<xEnt*> list;
    xLinkAsset links[2] = {};

    void SetUp() override
    {
        CameraManagerTest::SetUp();
        sEvents.clear();
        links[0].srcEvent = eEventEnterCamera;
        links[1].srcEvent = eEventExitCamera;
        assets.reserve(4);
        trigs.reserve(4);
    }
    void TearDown() override
    {
        scene.trigs = nullptr;
        scene.numTrigs = 0;
        CameraManagerTest::TearDown();
    }
    zEntTrigger& Add(u8 shape, xVec3 lo, xVec3 hi, u16 flags = 0, xVec3 dir = {1, 0, 0})
    {
        zEntTriggerFullAsset a;
        std::memset(&a, 0, sizeof(a));
        a.ent.base.id = 0x900 + u32(assets.size());
        a.ent.base.baseType = eBaseTypeTrigger;
        a.ent.base.baseFlags = k_XBASE_ENABLED;
        a.ent.subtype = shape;
        a.ent.pos =
            shape == eEntTriggerTypeBox ? xVec3{0.5f * (lo.x + hi.x), 0.5f * (lo.y + hi.y), 0.5f * (lo.z + hi.z)} : lo;
        a.ent.scale = {1, 1, 1};
        a.trig.p[0] = lo;
        a.trig.p[1] = hi;
        a.trig.flags = flags;
        a.trig.direction = dir;
        assets.push_back(a);
        trigs.emplace_back();
        zEntTrigger& t = trigs.back();
        zEntTriggerInit(&t, &assets.back().ent, u32(sizeof(a)));
        t.eventFunc = RecordEvent;
        list.push_back(&t);
        scene.trigs = list.data();
        scene.numTrigs = u16(list.size());
        return t;
    }
};
} // namespace

TEST_F(CameraTriggerTest, ALookAtPointCrossingAVolumeInOneFrameSendsEnterThenExit)
{
    Add(eEntTriggerTypeBox, {-1, -1, -1}, {1, 1, 1});
    cameraLookAt = {-5, 0, 0};
    zCamUpdate(1.0f / 60.0f);
    EXPECT_TRUE(sEvents.empty());
    cameraLookAt = {5, 0, 0};
    zCamCollideTriggersCamTarget(scene);
    EXPECT_EQ(sEvents, (std::vector<u32>{eEventEnterCameraTarget, eEventExitCameraTarget}));
    EXPECT_EQ(trigs[0].entered & k_ZENTTRIGGER_ENTERED_CAMERA_TARGET, 0u);

    // Stopping inside sends enter only and keeps the mark until it leaves.
    sEvents.clear();
    zCamUpdate(1.0f / 60.0f);
    cameraLookAt = {0, 0, 0};
    zCamCollideTriggersCamTarget(scene);
    EXPECT_EQ(sEvents, (std::vector<u32>{eEventEnterCameraTarget}));
    EXPECT_NE(trigs[0].entered & k_ZENTTRIGGER_ENTERED_CAMERA_TARGET, 0u);
    sEvents.clear();
    zCamUpdate(1.0f / 60.0f);
    EXPECT_TRUE(sEvents.empty());
}

TEST_F(CameraTriggerTest, ADirectionalVolumeIgnoresMovesAlongItsDirection)
{
    Add(eEntTriggerTypeSphere, {0, 0, 0}, {1, 0, 0}, eDirectionalTrigger, {1, 0, 0});
    cameraLookAt = {-5, 0, 0};
    zCamUpdate(1.0f / 60.0f);
    cameraLookAt = {5, 0, 0};
    zCamCollideTriggersCamTarget(scene);
    EXPECT_TRUE(sEvents.empty());
    zCamUpdate(1.0f / 60.0f);
    cameraLookAt = {-5, 0, 0};
    zCamCollideTriggersCamTarget(scene);
    EXPECT_EQ(sEvents, (std::vector<u32>{eEventEnterCameraTarget, eEventExitCameraTarget}));
}

TEST_F(CameraTriggerTest, CameraVolumesWithCameraLinksSeeTheCameraComeAndGo)
{
    TakeOverCam cam; // stands at (5, 2, 1)
    zCamAdd(cam, true);
    zEntTrigger& linked = Add(eEntTriggerTypeBox, {4, 1, 0}, {6, 3, 2});
    linked.link = links;
    linked.linkCount = 2;
    zEntTrigger& unlinked = Add(eEntTriggerTypeBox, {4, 1, 0}, {6, 3, 2});
    zEntTrigger& special = Add(eEntTriggerTypeBox, {4, 1, 0}, {6, 3, 2}, eDirectionalTrigger);
    special.link = links;
    special.linkCount = 2;
    zCamUpdate(1.0f / 60.0f);
    EXPECT_EQ(sEvents, (std::vector<u32>{eEventEnterCamera}));
    EXPECT_NE(linked.entered & k_ZENTTRIGGER_ENTERED_CAMERA, 0u);
    EXPECT_EQ(unlinked.entered & k_ZENTTRIGGER_ENTERED_CAMERA, 0u);
    EXPECT_EQ(special.entered & k_ZENTTRIGGER_ENTERED_CAMERA, 0u);
    sEvents.clear();
    zCamUpdate(1.0f / 60.0f);
    EXPECT_TRUE(sEvents.empty());
    cam.cart(cam.spatial) = xVec3{20, 2, 1};
    zCamUpdate(1.0f / 60.0f);
    EXPECT_EQ(sEvents, (std::vector<u32>{eEventExitCamera}));
    EXPECT_EQ(linked.entered & k_ZENTTRIGGER_ENTERED_CAMERA, 0u);
}

namespace
{
// A player standing where it is put, on a floor at the given height.
struct StandingPlayer : zPlayer
{
    xEntFrame fr{};
    StandingPlayer(xVec3 at, f32 floorY, bool focus)
    {
        frame = &fr;
        fr.mat.right = {1, 0, 0};
        fr.mat.up = {0, 1, 0};
        fr.mat.at = {0, 0, 1};
        fr.mat.pos = at;
        floor_pos = {at.x, floorY, at.z};
        SetFlag(k_ZPLAYER_CAMERA_FOCUS, focus);
    }
};

class CameraTargetsTest : public CameraManagerTest
{
protected:
    void TearDown() override
    {
        globals.players = {};
        CameraManagerTest::TearDown();
    }
};

void ExpectNear(const xVec3& v, f32 x, f32 y, f32 z)
{
    EXPECT_NEAR(v.x, x, 1e-4f);
    EXPECT_NEAR(v.y, y, 1e-4f);
    EXPECT_NEAR(v.z, z, 1e-4f);
}
} // namespace

TEST_F(CameraTargetsTest, OneFocusedPlayerOfTwoIsFollowedAloneThenBothBlendBackIn)
{
    StandingPlayer p0({0, 0, 0}, 0.0f, false);
    StandingPlayer p1({4, 0, 2}, 0.0f, true);
    globals.players = {};
    globals.players.PushBack(&p0);
    globals.players.PushBack(&p1);
    zCamReset(true);
    ExpectNear(cameraLookAt, 4, 0, 2);
    ExpectNear(cameraPlayersMidpoint, 4, 0, 2);
    EXPECT_FALSE(zCamIsChangingFocus());

    // Both in focus: the blend to the pair takes the blend time (1 s after
    // a reset).
    p0.SetFlag(k_ZPLAYER_CAMERA_FOCUS, true);
    zCamUpdateBlendedTargets(0.5f);
    EXPECT_TRUE(zCamIsChangingFocus());
    ExpectNear(cameraPlayersMidpoint, 3, 0, 1.5f);
    zCamUpdateBlendedTargets(0.5f);
    EXPECT_FALSE(zCamIsChangingFocus());
    ExpectNear(cameraPlayersMidpoint, 2, 0, 1);

    // Neither in focus: nothing moves.
    p0.SetFlag(k_ZPLAYER_CAMERA_FOCUS, false);
    p1.SetFlag(k_ZPLAYER_CAMERA_FOCUS, false);
    p1.fr.mat.pos = {9, 0, 9};
    zCamUpdateBlendedTargets(0.5f);
    ExpectNear(cameraPlayersMidpoint, 2, 0, 1);
}

TEST_F(CameraTargetsTest, APlayerHighAboveHisFloorIsTrackedAtHisOwnHeight)
{
    StandingPlayer p0({1, 3.0f, 1}, 0.0f, true);
    globals.players = {};
    globals.players.PushBack(&p0);
    zCamReset(true);
    ExpectNear(cameraLookAt, 1, 0, 1); // 3 above: still the floor
    EXPECT_NEAR(zCamFloorMountY(), 0.0f, 1e-5f);
    p0.fr.mat.pos.y = 4.0f;
    zCamUpdateBlendedTargets(1.0f / 60.0f);
    ExpectNear(cameraLookAt, 1, 4, 1);
    // Below the floor only while tracking below the floor is on.
    p0.fr.mat.pos.y = -1.0f;
    zCamUpdateBlendedTargets(1.0f / 60.0f);
    ExpectNear(cameraLookAt, 1, 0, 1);
    zCamSetYTracking(true);
    zCamUpdateBlendedTargets(1.0f / 60.0f);
    ExpectNear(cameraLookAt, 1, -1, 1);
    // Every reset turns it off again.
    zCamReset(false);
    zCamUpdateBlendedTargets(1.0f / 60.0f);
    ExpectNear(cameraLookAt, 1, 0, 1);
}

TEST_F(CameraTargetsTest, TheDefaultCameraStartsBehindPlayerZero)
{
    StandingPlayer p0({0, 0, 0}, 0.0f, true);
    p0.fr.mat.at = {1, 0, 0}; // facing +x
    globals.players = {};
    globals.players.PushBack(&p0);
    zCamSetCamera(0, true);
    EXPECT_EQ(zCamGetPrimary(), zCamGetDefault());
    EXPECT_NEAR(zCamGetDefault()->start_zone.theta, 1.5f * xPI, 1e-5f);
}
