// Camera curves and the rail camera: the stretch search and the bead
// settings along the curve, the checks a curve asset passes at load, the
// camera pools, and the rail camera's sideways clamp and its hold-back
// when a player would leave the frame.

#include "CameraSceneFixture.h"
#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"
#include "SceneFixture.h"
#include "xCam.h"
#include "xMemMgr.h"
#include "xNurbs.h"
#include "xSettings.h"
#include "zCamSpline.h"
#include "zCamera.h"
#include "zBase.h"
#include "zCameraCurve.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zPlayerConstrainer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using Follower = zCameraCurve::Follower;
using C = zPlayerConstrainer;

zCameraCurveBead B(f32 playerU, f32 cameraU)
{
    zCameraCurveBead b{};
    b.mCurveU[0] = playerU;
    b.mCurveU[1] = cameraU;
    return b;
}

// A straight degree-1 curve between two points, on [0, 1].
struct Line
{
    xVec3 control[2];
    f32 knots[4] = {0, 0, 1, 1};
    xNurbs n = {};
    Line(f32 x0, f32 z0, f32 x1, f32 z1)
    {
        control[0] = xVec3{x0, 0, z0};
        control[1] = xVec3{x1, 0, z1};
        n.degree = 1;
        n.controlMaxIndex = 1;
        n.knotMaxIndex = 3;
        n.control = control;
        n.knot = knots;
    }
};

// The bead count field says how many beads there are.
constexpr s32 kOwnCount = INT32_MIN;

// An asset image: the head, the beads and `links` zeroed links.
std::vector<u8> AssetBytes(const std::vector<zCameraCurveBead>& beads, s32 type = eCamCurveCam_Rail, u8 version = 4,
                           u8 links = 0, s32 numBeads = kOwnCount)
{
    std::vector<u8> bytes(ZCAMERACURVE_ASSET_SIZE + beads.size() * ZCAMERACURVE_BEAD_SIZE + links * 32u);
    zCameraCurveAsset a{};
    a.base.id = 0xC0C0A001;
    a.base.baseType = eBaseTypeCameraCurve;
    a.base.linkCount = links;
    a.mVersion = version;
    a.mCameraType = type;
    a.mCurveID[0] = 0x11;
    a.mCurveID[1] = 0x22;
    a.mNumBeads = numBeads == kOwnCount ? (s32)beads.size() : numBeads;
    std::memcpy(bytes.data(), &a, sizeof(a));
    if (!beads.empty())
    {
        std::memcpy(bytes.data() + ZCAMERACURVE_ASSET_SIZE, beads.data(), beads.size() * ZCAMERACURVE_BEAD_SIZE);
    }
    return bytes;
}

// A curve over an asset image and two lines, as Init leaves it once the
// curve assets are found: the player curve along +z, the camera curve
// beside it at x = -10.
struct CurveFixture
{
    std::vector<u8> bytes;
    Line player{0, 0, 0, 100};
    Line camera{-10, 0, -10, 100};
    zCameraCurve curve{};

    explicit CurveFixture(const std::vector<zCameraCurveBead>& beads) : bytes(AssetBytes(beads))
    {
        curve.mAsset = reinterpret_cast<const zCameraCurveAsset*>(bytes.data());
        curve.id = curve.mAsset->base.id;
        curve.baseType = eBaseTypeCameraCurve;
        curve.mCurve[0] = &player.n;
        curve.mCurve[1] = &camera.n;
    }
};
} // namespace

TEST(CameraCurve, BeadSettingsInterpolateWithZeroMeaningTheDefault)
{
    // A margin angle of 0 next to 30 runs from the default -20, not from 0.
    EXPECT_FLOAT_EQ(Follower::InterpVal(0.0f, 0.0f, 30.0f, -20.0f), -20.0f);
    EXPECT_FLOAT_EQ(Follower::InterpVal(0.5f, 0.0f, 30.0f, -20.0f), 5.0f);
    EXPECT_FLOAT_EQ(Follower::InterpVal(1.0f, 0.0f, 30.0f, -20.0f), 30.0f);
    // Equal neighbours give exactly their value.
    EXPECT_EQ(Follower::InterpVal(0.37f, 0.3f, 0.3f, 1.0f), 0.3f);

    // Along a curve: radius 0 on both beads is the default 2, margin from
    // -20 to 30 halfway is 5.
    zCameraCurveBead a = B(0, 0), b = B(1, 1);
    b.mTargetMarginAngle = 30.0f;
    CurveFixture f({a, b});
    Follower fol;
    fol.mCurves = &f.curve;
    fol.Reset();
    fol.UpdatePosition(0.5f);
    EXPECT_FLOAT_EQ(fol.mInfo.mTargetRadius, 2.0f);
    EXPECT_FLOAT_EQ(fol.mInfo.mTargetMarginAngle, 5.0f);
    EXPECT_FLOAT_EQ(fol.mInfo.mDistanceScale, 1.0f);
    EXPECT_FLOAT_EQ(fol.mInfo.mNearWallScale, 1.0f);
}

TEST(CameraCurve, StretchSearchAndCameraParameter)
{
    struct Case
    {
        f32 u;
        s32 index;
        f32 frac;
        f32 cameraU;
    };
    // Beads at 0, 0.25, 0.5 (twice) and 1; camera parameters 0, 0.5, 0.6, 0.6, 1.
    CurveFixture f({B(0, 0), B(0.25f, 0.5f), B(0.5f, 0.6f), B(0.5f, 0.6f), B(1, 1)});
    const Case cases[] = {
        {0.0f, 0, 0.0f, 0.0f},  {0.125f, 0, 0.5f, 0.25f},
        {0.25f, 1, 0.0f, 0.5f},                        // exactly on an inner bead: its stretch, fraction 0
        {0.5f, 2, 0.0f, 0.6f},                         // two beads at one parameter: fraction 0, no division
        {0.75f, 3, 0.5f, 0.8f}, {1.0f, 3, 1.0f, 1.0f}, // the end: the last stretch, fraction 1
        {-0.5f, 0, 0.0f, 0.0f},                        // clamped into the curve
        {1.5f, 3, 1.0f, 1.0f},
    };
    Follower fol;
    fol.mCurves = &f.curve;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.u);
        s32 index = -1;
        f32 frac = -1.0f;
        EXPECT_NEAR(fol.CameraUFromPlayerU(c.u, index, frac), c.cameraU, 1e-6f);
        EXPECT_EQ(index, c.index);
        EXPECT_NEAR(frac, c.frac, 1e-6f);
        EXPECT_GE(index, 0);
        EXPECT_LE(index, f.curve.NumBeads() - 2);
    }
}

TEST(CameraCurve, FollowerProjectsOntoThePlayerCurveAndMapsToTheCameraCurve)
{
    CurveFixture f({B(0, 0), B(1, 1)});
    Follower fol;
    fol.Init(f.curve, xVec3{3, 1, 40});
    EXPECT_NEAR(fol.PlayerU(), 0.4f, 1e-4f);
    EXPECT_NEAR(fol.CameraPathPos().x, -10.0f, 1e-4f);
    EXPECT_NEAR(fol.CameraPathPos().z, 40.0f, 1e-3f);
    EXPECT_NEAR(fol.InterpBeadInfo(true).mCurvePos[eCamCurve_Player].z, 40.0f, 1e-3f);
    fol.UpdatePosition(xVec3{0, 0, 70});
    EXPECT_NEAR(fol.PlayerU(), 0.7f, 1e-4f);
}

namespace
{
class CurveCameraTest : public CameraSceneTest
{
protected:
    zScene scene{};
    xEntFrame frame{};
    zPlayer player;

    void SetUp() override
    {
        CameraSceneTest::SetUp();
        StartCameraScene(scene);
        globals.settings.CameraFOV = 60.0f * 0.017453292f;
        zCamSceneEnter(scene);
        zCamReset(false);
        C::SetConstraints(C::sDefaultNearWall, C::sDefaultFarWall);
    }
    void TearDown() override
    {
        globals.players.numPlayers = 0;
        C::SetConstraints(C::sDefaultNearWall, C::sDefaultFarWall);
        zCamSceneExit();
        globals.sceneCur = nullptr;
        globals.settings.CameraFOV = 0.0f;
        xMemExit();
        CameraSceneTest::TearDown();
    }
    // One player with camera focus standing at p; the camera manager's
    // targets on him.
    void PlayerAt(const xVec3& p)
    {
        frame.mat.pos = p;
        player.frame = &frame;
        player.SetFlag(k_ZPLAYER_CAMERA_FOCUS, true);
        if (globals.players.size() == 0)
        {
            globals.players.PushBack(&player);
        }
        cameraPlayersMidpoint = p;
        cameraLookAt = p;
    }
    // A rail camera of the pool on the curve, started as the group would.
    zCamSpline& StartRail(zCameraCurve& curve)
    {
        zCamPoolBase* pool = zCameraCurveGetPool(eCamCurveCam_Rail);
        auto* cam = static_cast<zCamSpline*>(pool->GetNextCamera());
        cam->SetCurves(&curve);
        cam->fov = 1.0f;
        cam->start();
        return *cam;
    }
    // The player's flags against the camera's collision view.
    u32 OOB(const xCam& cam)
    {
        C::OOBExtent e;
        const xVec3 dir{};
        return C::PlayersOOB(e, cam, dir, 0) & C::flag_OOBCameraFlags;
    }
};
} // namespace

TEST_F(CurveCameraTest, AFifthCurveCameraOfOneKindFails)
{
    CurveFixture f({B(0, 0), B(1, 1)});
    f.curve.mCamPool = zCameraCurveGetPool(eCamCurveCam_Rail);
    ASSERT_EQ(f.curve.mCamPool->mNumCameras, 4);
    PlayerAt({0, 0, 30});
    // The pool hands the curve a camera, which takes the view.
    ASSERT_TRUE(f.curve.Activate(nullptr, true));
    xCam* first = zCamGetPrimary();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->owner, f.curve.id);
    EXPECT_EQ(f.curve.mUsageLevel, 1);
    // Switching to the same curve again changes nothing.
    ASSERT_TRUE(f.curve.Activate(nullptr, true));
    EXPECT_EQ(zCamGetPrimary(), first);
    EXPECT_EQ(f.curve.mUsageLevel, 1);

    // With all four running (as in a chain of blends) the fifth fails.
    for (xCam* c : f.curve.mCamPool->mCameras)
    {
        c->flags |= XCAM_FLAG_STARTED;
    }
    EXPECT_FALSE(f.curve.Activate(nullptr, true));
    EXPECT_EQ(zCamGetPrimary(), first);

    // A curve whose curve assets are missing is never activated.
    CurveFixture g({B(0, 0), B(1, 1)});
    g.curve.mCamPool = f.curve.mCamPool;
    g.curve.mCurve[eCamCurve_Camera] = nullptr;
    f.curve.mCamPool->mCameras[1]->flags &= ~XCAM_FLAG_STARTED;
    EXPECT_FALSE(g.curve.Activate(nullptr, true));
}

TEST_F(CurveCameraTest, RailCameraStartsOnTheCurveLookingAtThePlayer)
{
    CurveFixture f({B(0, 0), B(1, 1)});
    PlayerAt({0, 0, 30});
    zCamSpline& cam = StartRail(f.curve);
    EXPECT_EQ(f.curve.mUsageLevel, 1);
    EXPECT_NEAR(cam.mat.pos.x, -10.0f, 1e-3f);
    EXPECT_NEAR(cam.mat.pos.z, 30.0f, 1e-3f);
    // Facing +x, towards the player, and the player inside the view.
    EXPECT_GT(cam.mat.at.x, 0.9f);
    EXPECT_EQ(OOB(cam), 0u);
    cam.stop();
    EXPECT_EQ(f.curve.mUsageLevel, 0);
}

TEST_F(CurveCameraTest, RailLeadOffsetIsClampedToTheSideMargin)
{
    for (f32 lead : {50.0f, -50.0f, 0.5f})
    {
        SCOPED_TRACE(lead);
        zCameraCurveBead a = B(0, 0), b = B(1, 1);
        a.mLeadOffset = b.mLeadOffset = lead;
        CurveFixture f({a, b});
        PlayerAt({0, 0, 30});
        zCamSpline& cam = StartRail(f.curve);
        // The margins the player leaves the camera on the curve point.
        xMat4x3 m = cam.coll_mat;
        m.pos = cam.mCurveFollower.CameraPathPos();
        C::OOBExtent e;
        const xVec3 dir{};
        C::PositionOOB(e, m, cam.fov - C::cCamMotionMarginAngle, dir, frame.mat.pos, C::mode_SideMargins);
        ASSERT_LT(e.rightXMargin, 50.0f);
        const f32 expected = lead > e.rightXMargin ? e.rightXMargin : (lead < -e.leftXMargin ? -e.leftXMargin : lead);
        EXPECT_NEAR(cam.mXOffset.mGoal, expected, 1e-4f);
        cam.stop();
    }
}

TEST_F(CurveCameraTest, RailCameraHoldsBackAtTheLastParameterInBounds)
{
    CurveFixture f({B(0, 0), B(1, 1)});
    PlayerAt({0, 0, 10});
    zCamSpline& cam = StartRail(f.curve);
    const f32 u0 = cam.mCurveFollower.PlayerU();
    xScene& s = scene;

    // The players' midpoint jumps far ahead while the player stays: the
    // camera moves only as far as the player stays in frame.
    cameraPlayersMidpoint = {0, 0, 60};
    cam.update(s, 1.0f / 60.0f);
    const f32 u = cam.mCurveFollower.PlayerU();
    EXPECT_GT(u, u0);
    EXPECT_LT(u, 0.6f - 1e-4f);
    const f32 step = (0.6f - u0) / 10.0f;
    const f32 k = (u - u0) / step;
    EXPECT_NEAR(k, std::round(k), 1e-3f); // one of the ten candidates
    EXPECT_EQ(OOB(cam), 0u);              // its view holds the player
    EXPECT_NEAR(cam.mCameraPathPosSprung.mGoal.z, 100.0f * u, 1e-2f);

    // Even the previous place fails: the follower keeps last frame's.
    const f32 before = cam.mCurveFollower.PlayerU();
    frame.mat.pos = {0, 0, -40};
    cameraPlayersMidpoint = {0, 0, 90};
    cam.update(s, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(cam.mCurveFollower.PlayerU(), before);
    cam.stop();
}

TEST_F(CurveCameraTest, AssetsAreCheckedAtLoad)
{
    struct Case
    {
        const char* what;
        std::vector<u8> bytes;
        u32 size; // 0: the image's own size
        bool kept;
    };
    const std::vector<zCameraCurveBead> two = {B(0, 0), B(1, 1)};
    std::vector<u8> good = AssetBytes(two);
    std::vector<u8> linked = AssetBytes(two, eCamCurveCam_Rail, 4, 2);
    const Case cases[] = {
        {"good", good, 0, true},
        {"good with links", linked, 0, true},
        {"links past the end", linked, (u32)linked.size() - 1, false},
        {"beads past the end", AssetBytes(two, eCamCurveCam_Rail, 4, 0, 3), 0, false},
        {"one bead", AssetBytes({B(0, 0)}), 0, false},
        {"negative bead count", AssetBytes(two, eCamCurveCam_Rail, 4, 0, -5), 0, false},
        {"huge bead count", AssetBytes(two, eCamCurveCam_Rail, 4, 0, 0x7FFFFFFF), 0, false},
        {"version 3", AssetBytes(two, eCamCurveCam_Rail, 3), 0, false},
        {"shorter than its head", good, 20, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        zCameraCurve curve{};
        curve.Init(reinterpret_cast<const zCameraCurveAsset*>(c.bytes.data()), c.size ? c.size : (u32)c.bytes.size());
        EXPECT_EQ(curve.mAsset != nullptr, c.kept);
        if (!c.kept)
        {
            // A refused curve is inert: nothing to activate, no links.
            EXPECT_FALSE(curve.Activate(nullptr, true));
            EXPECT_EQ(curve.link, nullptr);
        }
        else
        {
            EXPECT_EQ(curve.link != nullptr, curve.linkCount != 0);
        }
    }
}

TEST_F(CurveCameraTest, PointOfInterestCameraTakesItsTargetAndRestFromTheBeads)
{
    // Radius and margin left 0 on both beads: the defaults 2 and -20 degrees.
    zCameraCurveBead a = B(0, 0), b = B(1, 1);
    a.mDistanceAdjust = b.mDistanceAdjust = 2.0f;
    a.mFarWallAdjust = b.mFarWallAdjust = 0.5f;
    CurveFixture f({a, b});
    PlayerAt({0, 0, 30});
    zCamPoolBase* pool = zCameraCurveGetPool(eCamCurveCam_POI);
    auto* cam = static_cast<zCamTargetSpline*>(pool->GetNextCamera());
    ASSERT_NE(cam, nullptr);
    cam->SetCurves(&f.curve);
    cam->fov = 1.0f;
    cam->start();
    EXPECT_EQ(f.curve.mUsageLevel, 1);
    EXPECT_TRUE(cam->mHaveSecondary);
    EXPECT_FLOAT_EQ(cam->mSecondary.radius, 2.0f);
    EXPECT_NEAR(cam->mSecondary.marginAngle, -20.0f * 3.14159265f / 180.0f, 1e-6f);
    EXPECT_NEAR(cam->mSecondary.position.x, -10.0f, 1e-3f);
    EXPECT_NEAR(cam->mSecondary.position.z, 30.0f, 1e-3f);
    zCam2Player::rest_config def{};
    cam->get_rest_default(def);
    EXPECT_FLOAT_EQ(cam->rest.dist, 2.0f * def.dist);
    EXPECT_FLOAT_EQ(C::GetFarWall(), 0.5f * C::sDefaultFarWall);
    cam->stop();
    EXPECT_EQ(f.curve.mUsageLevel, 0);
}
