// Camera markers, static cameras and points of interest: the widget
// camera's flights, snaps and tracking, the static camera's record, the
// pool of point-of-interest cameras and the assets' checks.

#include "CameraSceneFixture.h"
#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "SceneFixture.h"
#include "xCam.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xSettings.h"
#include "xString.h"
#include "zBase.h"
#include "zCamMarker.h"
#include "zCamPlayer.h"
#include "zCamera.h"
#include "zGlobals.h"
#include "zPlayerConstrainer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <cstring>
#include <string>

namespace
{
constexpr f32 kDeg = xPI / 180.0f;

// An entity placed by its model matrix.
struct PlacedEnt
{
    xEnt ent{};
    xMat4x3 mat{};
    xModelInstance inst{};

    explicit PlacedEnt(const xVec3& pos, u32 id = 0x454E54)
    {
        mat.right = {1, 0, 0};
        mat.up = {0, 1, 0};
        mat.at = {0, 0, 1};
        mat.pos = pos;
        inst.Mat = &mat;
        ent.model = &inst;
        ent.id = id;
        ent.baseFlags = k_XBASE_IS_ENTITY | k_XBASE_ENABLED;
        ent.bound.sph.r = 1.0f;
    }
};

xCamAsset Marker(const xVec3& pos, f32 fov, f32 trans_time)
{
    xCamAsset a{};
    a.base.id = 0x4D4B;
    a.base.baseType = eBaseTypeCamera;
    a.pos = pos;
    a.at = {0, 0, 1};
    a.up = {0, 1, 0};
    a.right = {1, 0, 0};
    a.fov = fov;
    a.trans_time = trans_time;
    return a;
}

class CamMarkerTest : public CameraSceneTest
{
protected:
    zScene scene{};
    // Marker records outlive the scene's reset in TearDown, as a level's
    // records do: the active mark is kept in the record.
    std::deque<xCamAsset> kept;
    xCamAsset& Keep(const xCamAsset& a)
    {
        kept.push_back(a);
        return kept.back();
    }

    void SetUp() override
    {
        CameraSceneTest::SetUp();
        StartCameraScene(scene);
        globals.settings.CameraFOV = 60.0f * kDeg;
        zSceneObjHashtableInit(64);
        zCamSceneEnter(scene);
        zCamReset(true);
        zCamMarkerSceneEnter();
    }
    void TearDown() override
    {
        zCamMarkerReset();
        zCamSceneExit();
        zSceneObjHashtableExit();
        globals.sceneCur = nullptr;
        globals.settings.CameraFOV = 0.0f;
        zPlayerConstrainer::SetConstraints(5.0f, 20.0f);
        xMemExit();
        CameraSceneTest::TearDown();
    }
    static zCamWidget& W() { return *zCamMarkerWidget(); }
    static void Frames(s32 n, f32 dt = 1.0f / 60.0f)
    {
        for (s32 i = 0; i < n; i++)
        {
            zCamUpdate(dt);
        }
    }
};
} // namespace

TEST_F(CamMarkerTest, ATransitionTimeOfZeroSnapsInTheSameCall)
{
    const xCamAsset& a = Keep(Marker({4, 3, -2}, 50.0f, 0.0f));
    zCamMarkerActivateCamera(a, nullptr);
    EXPECT_EQ(zCamGetPrimary(), &W());
    EXPECT_TRUE(zCamMarkerActive());
    EXPECT_FLOAT_EQ(W().mat.pos.x, 4.0f);
    EXPECT_FLOAT_EQ(W().mat.pos.y, 3.0f);
    EXPECT_NEAR(W().fov, 50.0f * kDeg, 1e-6f);
    EXPECT_NEAR(W().mat.at.z, 1.0f, 1e-5f);
    zCamUpdate(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(globals.cam->mat.pos.z, -2.0f);
    EXPECT_FLOAT_EQ(zCamGetCameraPlayerAudioBias(), 1.0f);
}

TEST_F(CamMarkerTest, ASecondMarkerDuringAFlightStartsFromTheCurrentView)
{
    const xCamAsset& a = Keep(Marker({10, 2, 0}, 40.0f, 1.0f));
    const xCamAsset& b = Keep(Marker({-10, 2, 0}, 80.0f, 1.0f));
    zCamMarkerActivateCamera(a, nullptr);
    const xMat4x3 original = W().original_mat;
    Frames(30);
    const xVec3 halfway = W().mat.pos;
    const f32 fovHalf = W().fov;
    EXPECT_GT(halfway.x, 1.0f);
    EXPECT_LT(halfway.x, 9.0f);
    zCamMarkerActivateCamera(b, nullptr);
    // Not added again: it was never stopped and kept its start matrix.
    EXPECT_EQ(zCamGetPrimary(), &W());
    EXPECT_EQ(std::memcmp(&W().original_mat, &original, sizeof(original)), 0);
    EXPECT_FLOAT_EQ(W().start_loc.x, halfway.x);
    EXPECT_FLOAT_EQ(W().start_fov, fovHalf);
    zCamUpdate(1.0f / 60.0f);
    EXPECT_NEAR(W().mat.pos.x, halfway.x, 0.1f);
    Frames(60);
    EXPECT_FLOAT_EQ(W().mat.pos.x, -10.0f);
    EXPECT_NEAR(W().fov, 80.0f * kDeg, 1e-6f);
}

TEST_F(CamMarkerTest, ATargetEntityKeepsBeingTrackedAfterArrival)
{
    PlacedEnt e({0, 0, 10});
    const xCamAsset& a = Keep(Marker({0, 0, 0}, 60.0f, 0.2f));
    zCamMarkerActivateCamera(a, &e.ent);
    Frames(30);
    EXPECT_NEAR(W().mat.at.z, 1.0f, 1e-4f);
    e.mat.pos = {10, 0, 0};
    Frames(1);
    EXPECT_NEAR(W().mat.at.x, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(W().mat.pos.x, 0.0f);
}

TEST_F(CamMarkerTest, StaticCameraShowsItsFactorOfSeventyFiveDegrees)
{
    zStaticCameraAsset a{};
    a.head.base.id = 0x5354;
    a.head.base.baseType = eBaseTypeStaticCameraAsset;
    a.head.base.baseFlags = 1;
    a.head.type = xStrHash("game_object:camera_param_asset");
    a.head.version = 1;
    a.x = 2;
    a.y = 5;
    a.z = -3;
    a.blend_time = 0.5f;
    a.end_fov = 1.0f;
    zStaticCameraObject s{};
    zStaticCameraAsset_Init(s, a.head, sizeof(a));
    ASSERT_EQ(s.asset, &a);

    // Without an entity to look at, the view keeps its orientation: no NaN
    // from the record's empty axes.
    Frames(1);
    const xVec3 at = globals.cam->mat.at;
    s.eventFunc(nullptr, &s, eEventStaticCameraStart, nullptr, nullptr, 0);
    EXPECT_FLOAT_EQ(W().end_time, 0.5f);
    Frames(40);
    EXPECT_NEAR(W().fov, 75.0f * kDeg, 1e-6f);
    EXPECT_FLOAT_EQ(W().mat.pos.y, 5.0f);
    EXPECT_FALSE(std::isnan(W().mat.at.x));
    EXPECT_NEAR(W().mat.at.x, at.x, 1e-4f);
    EXPECT_NEAR(W().mat.at.z, at.z, 1e-4f);

    // A parameter widget that is not an entity is not looked at.
    xBase notEnt{};
    notEnt.id = 0x99;
    s.eventFunc(nullptr, &s, eEventStaticCameraStart, nullptr, &notEnt, notEnt.id);
    EXPECT_EQ(W().target_ent, nullptr);

    // The end hands the view back to the follow camera.
    s.eventFunc(nullptr, &s, eEventStaticCameraEnd, nullptr, nullptr, 0);
    EXPECT_FALSE(zCamMarkerActive());
    EXPECT_FALSE(W().started());
    EXPECT_EQ(zCamGetPrimary(), zCamGetDefault());
    EXPECT_TRUE(zCamGetDefault()->started());
}

TEST_F(CamMarkerTest, MarkersSwitchOnTheirEventsAndReportEndConversationOnce)
{
    // Outside any package the size is unknown; the marker is used as it is.
    xCamAsset& a = Keep(Marker({1, 1, 1}, 60.0f, 0.0f));
    zCamMarker m{};
    zCamMarkerInit(&m, &a);
    EXPECT_EQ(m.asset, &a);
    m.eventFunc(nullptr, &m, eEventOn, nullptr, nullptr, 0);
    EXPECT_TRUE(zCamMarkerActive());
    const std::string out = CapturePrinted([&] {
        m.eventFunc(nullptr, &m, eEventEndConversation, nullptr, nullptr, 0);
        m.eventFunc(nullptr, &m, eEventEndConversation, nullptr, nullptr, 0);
    });
    const std::string msg = "Old Style Cameras no longer support the End Conversation event";
    ASSERT_NE(out.find(msg), std::string::npos) << out;
    EXPECT_EQ(out.find(msg, out.find(msg) + 1), std::string::npos) << out;
}

namespace
{
xCamBinaryAsset POI(u32 id, u32 target)
{
    xCamBinaryAsset a{};
    a.head.base.id = id;
    a.head.base.baseType = eBaseTypeCamBinaryPOI;
    a.head.base.baseFlags = 1;
    a.head.type = xStrHash("camera:binary_poi");
    a.mTargetID = target;
    a.mTargetMarginAngle = 5.0f;
    a.mTargetRadiusScale = 1.0f;
    a.mDistanceScale = 2.0f;
    a.mPhiOffset = 10.0f;
    a.mNearWallScale = 0.5f;
    a.mFarWallScale = 1.0f;
    return a;
}
} // namespace

TEST_F(CamMarkerTest, PointsOfInterestDrawFromAPoolOfThree)
{
    PlacedEnt target({5, 0, 5}, 0x7A);
    zSceneObjHashtableAdd(target.ent.id, &target.ent);
    xCamBinaryAsset assets[4] = {POI(0x101, 0x7A), POI(0x102, 0x7A), POI(0x103, 0x7A), POI(0x104, 0x7A)};
    zCamBinaryPOI objs[4] = {};
    for (s32 i = 0; i < 4; i++)
    {
        zCamBinaryPOI::Init(objs[i], assets[i].head, sizeof(xCamBinaryAsset));
        ASSERT_EQ(objs[i].mAsset, &assets[i]);
    }
    for (s32 i = 0; i < 3; i++)
    {
        ASSERT_TRUE(objs[i].Activate(nullptr, true)) << i;
        const xCam* p = zCamGetPrimary();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->owner, assets[i].head.base.id);
        EXPECT_EQ(p->cfg_common.priority, 129);
        // Every camera stays started while a test keeps them (the group has
        // only stopped the one it left; start them back for the pool test).
    }
    // The settings applied at start: rest distance doubled, the near wall halved.
    const zCam2Player* c = zCamGetPrimary()->get_zCam2Player();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->rest.dist, 18.0f);
    EXPECT_NEAR(c->rest.input_center_phi, 25.0f * kDeg, 1e-6f);
    EXPECT_FLOAT_EQ(zPlayerConstrainer::GetNearWall(), 2.5f);
    EXPECT_TRUE(c->mHaveSecondary);

    // Switching to the same point of interest again changes nothing.
    const xCam* before = zCamGetPrimary();
    EXPECT_TRUE(objs[2].Activate(nullptr, true));
    EXPECT_EQ(zCamGetPrimary(), before);
}

TEST_F(CamMarkerTest, AFourthPointOfInterestWhileThreeAreStartedFails)
{
    PlacedEnt target({5, 0, 5}, 0x7A);
    zSceneObjHashtableAdd(target.ent.id, &target.ent);
    xCamBinaryAsset a = POI(0x201, 0x7A);
    zCamBinaryPOI obj{};
    zCamBinaryPOI::Init(obj, a.head, sizeof(a));
    // Start all three pooled cameras the way the group would hold them in blends.
    for (s32 i = 0; i < 3; i++)
    {
        ASSERT_TRUE(obj.Activate(nullptr, true));
        xCam* p = zCamGetPrimary();
        p->owner = 0x300 + i; // a different owner, so the next switch is not ignored
        p->flags |= XCAM_FLAG_STARTED;
        p->group = nullptr;
        globals.cam->primary = nullptr;
    }
    const std::string out = CapturePrinted([&] { EXPECT_FALSE(obj.Activate(nullptr, true)); });
    EXPECT_NE(out.find("Camera Pool Exhausted: Too many simultaneous blends!"), std::string::npos) << out;
}

TEST_F(CamMarkerTest, PointOfInterestAssetsAreCheckedAndTargetsResolved)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const struct
    {
        const char* name;
        u16 mVersion;
        u32 size;
        u8 links;
        const char* message;
        bool usable;
    } cases[] = {
        {"version 1", 1, 52, 0, "Binary POI Camera Asset version is 1, wanting 0. Repack.", true},
        {"short", 0, 48, 0, "Wrong asset size", false},
        {"links past the end", 0, 52 + 32, 2, "Wrong asset size", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        xCamBinaryAsset a = POI(0x401, 0x7B);
        a.mVersion = c.mVersion;
        a.head.base.linkCount = c.links;
        zCamBinaryPOI obj{};
        const std::string out = CapturePrinted([&] { zCamBinaryPOI::Init(obj, a.head, c.size); });
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(obj.mAsset != nullptr, c.usable);
        EXPECT_FALSE(obj.Activate(nullptr, true));
    }
    // A target nobody has: reported, no switch.
    xCamBinaryAsset a = POI(0x402, 0xDEAD);
    zCamBinaryPOI obj{};
    zCamBinaryPOI::Init(obj, a.head, sizeof(a));
    const xCam* before = zCamGetPrimary();
    const std::string out = CapturePrinted([&] { EXPECT_FALSE(obj.Activate(nullptr, true)); });
    EXPECT_NE(out.find("Binary POI Target not found"), std::string::npos) << out;
    EXPECT_EQ(zCamGetPrimary(), before);
}
