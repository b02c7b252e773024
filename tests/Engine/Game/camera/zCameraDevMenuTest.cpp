// Development configurations only.
// The level cameras' development menus and drawing: the marker branches
// with their active mark, the point-of-interest copy re-applied while its
// branch is open and its target sphere, and the bead menu, camera page and
// curve drawing of the camera curves.

#include "PlatformTest_mem.h"
#include "SceneFixture.h"
#include "iDraw.h"
#include "xCam.h"
#include "xDebugMode.h"
#include "xDebugTweak.h"
#include "xDebugTweakStore.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xNurbs.h"
#include "xSettings.h"
#include "xString.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zCamMarker.h"
#include "zCamSpline.h"
#include "zCameraCurve.h"
#include "zCamera.h"
#include "zGlobals.h"
#include "zPlayerConstrainer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <cstring>
#include <string>
#include <vector>

namespace
{
namespace dt = debug_tweak;
constexpr f32 kDeg = xPI / 180.0f;

dt::value_type* Entry(const std::string& name)
{
    dt::flush_and_relink();
    u32 at;
    return dt::find(substr::create(name.c_str(), (u32)name.size()), at) ? &dt::values[at] : nullptr;
}

xCamAsset Marker(u32 id, const xVec3& pos, f32 trans_time)
{
    xCamAsset a{};
    a.base.id = id;
    a.base.baseType = eBaseTypeCamera;
    a.pos = pos;
    a.at = {0, 0, 1};
    a.up = {0, 1, 0};
    a.right = {1, 0, 0};
    a.fov = 60.0f;
    a.trans_time = trans_time;
    return a;
}

// Counts the queued line vertices of one colour.
u32 Verts(u8 r, u8 g, u8 b)
{
    u32 n = 0;
    for (u32 i = 0; i < gNumLineVerts; i++)
    {
        const RwRGBA& c = gLineVerts[i].color;
        n += c.red == r && c.green == g && c.blue == b ? 1 : 0;
    }
    return n;
}

class CamDevMenuTest : public SceneTest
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
        SceneTest::SetUp();
        PlatformTest_OSArenaCreate(std::size_t(16) << 20);
        xMemInit();
        StartScene();
        FB_XRES = 640;
        FB_YRES = 480;
        globals.settings.CameraFOV = 60.0f * kDeg;
        globals.sceneCur = &scene;
        zSceneObjHashtableInit(64);
        zCamSceneEnter(scene);
        zCamReset(true);
        zCamMarkerSceneEnter();
        xDrawBegin();
    }
    void TearDown() override
    {
        zCamMarkerReset();
        zCamSceneExit();
        zSceneObjHashtableExit();
        globals.sceneCur = nullptr;
        globals.settings.CameraFOV = 0.0f;
        zPlayerConstrainer::SetConstraints(zPlayerConstrainer::sDefaultNearWall, zPlayerConstrainer::sDefaultFarWall);
        xMemExit();
        SceneTest::TearDown();
    }
    static std::string Branch(const xCamAsset& a)
    {
        return std::string("Camera|Widgets|") + xSTAssetNameOrID(a.base.id);
    }
    static const char* ActiveName()
    {
        const dt::value_type* v = Entry("Camera|Widgets|\x01"
                                        "Globals|\x01"
                                        "Currently Active");
        return v != nullptr ? static_cast<const char*>(v->value) : "(missing)";
    }
    // Opens a branch as the menu does (closing it first when a run has
    // left it open).
    static void Open(const char* name)
    {
        dt::value_type* v = Entry(name);
        ASSERT_NE(v, nullptr) << name;
        if (v->flags & DTF_EXPANDED)
        {
            dt::collapse(dt::get_index(v));
        }
        xDebugExpandTweak(name);
    }
    // The menu sets a value and tells its entry.
    static void Change(const std::string& name)
    {
        dt::value_type* v = Entry(name);
        ASSERT_NE(v, nullptr) << name;
        dt::on_change(*v);
    }
};
} // namespace

TEST_F(CamDevMenuTest, MarkerBranchesCarryTheActiveMarkAndSwitchTheView)
{
    xCamAsset& a = Keep(Marker(0x4D01, {4, 3, -2}, 0.0f));
    xCamAsset& b = Keep(Marker(0x4D02, {-4, 3, -2}, 0.0f));
    zCamMarker ma{}, mb{};
    zCamMarkerInit(&ma, &a);
    zCamMarkerInit(&mb, &b);
    // Each marker's branch is there; its entries come when it is opened.
    ASSERT_NE(Entry(Branch(a)), nullptr);
    ASSERT_NE(Entry(Branch(b)), nullptr);
    EXPECT_EQ(Entry(Branch(a) + "|\x01"
                                "Active"),
              nullptr);
    xDebugExpandTweak(Branch(a).c_str());
    for (const char* leaf : {"\x01"
                             "Active",
                             "blend time", "fov", "location X", "location Z",
                             "direction \x01"
                             "yaw",
                             "direction pitch", "direction roll"})
    {
        EXPECT_NE(Entry(Branch(a) + "|" + leaf), nullptr) << leaf;
    }
    EXPECT_STREQ(ActiveName(), "None");

    // Events move the mark from record to record.
    ma.eventFunc(nullptr, &ma, eEventOn, nullptr, nullptr, 0);
    EXPECT_EQ(a.valid_flags & 1u, 1u);
    EXPECT_STREQ(ActiveName(), xSTAssetNameOrID(a.base.id));
    mb.eventFunc(nullptr, &mb, eEventOn, nullptr, nullptr, 0);
    EXPECT_EQ(a.valid_flags & 1u, 0u);
    EXPECT_EQ(b.valid_flags & 1u, 1u);

    // Switching a marker on in the menu flies there; switching the active
    // one off lets the camera go at once, back to its start matrix.
    const xMat4x3 original = zCamMarkerWidget()->original_mat;
    a.valid_flags |= 1u;
    Change(Branch(a) + "|\x01"
                       "Active");
    EXPECT_EQ(zCamMarkerWidget()->asset, &a);
    EXPECT_EQ(b.valid_flags & 1u, 0u);
    a.valid_flags &= ~1u;
    Change(Branch(a) + "|\x01"
                       "Active");
    EXPECT_FALSE(zCamMarkerActive());
    EXPECT_STREQ(ActiveName(), "None");
    EXPECT_FLOAT_EQ(zCamMarkerWidget()->mat.pos.x, original.pos.x);
    // Letting go leaves the group on the stopped camera; the game's own
    // hand-back follows.
    zCamRestartDefaultCamera();

    // The globals' command does the same for whichever marker is active.
    mb.eventFunc(nullptr, &mb, eEventOn, nullptr, nullptr, 0);
    ASSERT_TRUE(zCamMarkerActive());
    Change("Camera|Widgets|\x01"
           "Globals|\x01"
           "Deactivate");
    EXPECT_FALSE(zCamMarkerActive());
    EXPECT_EQ(b.valid_flags & 1u, 0u);
}

TEST_F(CamDevMenuTest, EditingTheActiveMarkersDirectionTurnsItsAxesAndFliesAgain)
{
    xCamAsset& a = Keep(Marker(0x4D03, {1, 2, 3}, 0.0f));
    zCamMarker m{};
    zCamMarkerInit(&m, &a);
    m.eventFunc(nullptr, &m, eEventOn, nullptr, nullptr, 0);
    zCamUpdate(1.0f / 60.0f);
    xDebugExpandTweak(Branch(a).c_str());
    // Facing +z shows as yaw 0, pitch 0, kept in the kind union.
    const f32* dir = &a.cam_follow.rotation;
    EXPECT_NEAR(std::remainder(dir[0], 360.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(dir[1], 0.0f, 1e-3f);

    a.cam_follow.rotation = 90.0f;
    Change(Branch(a) + "|direction \x01"
                       "yaw");
    EXPECT_NEAR(a.at.x, 1.0f, 1e-4f);
    EXPECT_NEAR(a.at.z, 0.0f, 1e-4f);
    EXPECT_NEAR(a.up.y, 1.0f, 1e-4f);
    // Its flight had ended: it flies again (a snap at a blend time of 0).
    EXPECT_NEAR(zCamMarkerWidget()->mat.at.x, 1.0f, 1e-4f);

    a.pos = {7, 2, 3};
    Change(Branch(a) + "|location X");
    EXPECT_FLOAT_EQ(zCamMarkerWidget()->mat.pos.x, 7.0f);
}

namespace
{
// An entity placed by its model matrix, the point of interest's target.
struct PlacedEnt
{
    xEnt ent{};
    xMat4x3 mat{};
    xModelInstance inst{};

    explicit PlacedEnt(const xVec3& pos, u32 id)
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
} // namespace

TEST_F(CamDevMenuTest, PointOfInterestCopyRulesWhileItsBranchIsOpenAndDrawsTheTarget)
{
    PlacedEnt target({5, 0, 5}, 0x7A);
    zSceneObjHashtableAdd(target.ent.id, &target.ent);
    xCamBinaryAsset a{};
    a.head.base.id = 0x501;
    a.head.base.baseType = eBaseTypeCamBinaryPOI;
    a.head.base.baseFlags = 1;
    a.head.type = xStrHash("camera:binary_poi");
    a.mTargetID = 0x7A;
    a.mTargetRadiusScale = 1.5f;
    a.mDistanceScale = 2.0f;
    a.mNearWallScale = a.mFarWallScale = 1.0f;
    zCamBinaryPOI obj{};
    zCamBinaryPOI::Init(obj, a.head, sizeof(a));
    for (const char* name :
         {"Camera|BinaryPOI.mDistanceScale", "Camera|BinaryPOI.mFarWallScale", "Camera|BinaryPOI.mNearWallScale",
          "Camera|BinaryPOI.mPhiOffset", "Camera|BinaryPOI.mYawOffset", "Camera|BinaryPOI.mTargetRadiusScale",
          "Camera|BinaryPOI.mTargetMarginAngle", "Camera|BinaryPOI", "Camera|BinaryPOI|mDebugDraw"})
    {
        EXPECT_NE(Entry(name), nullptr) << name;
    }
    ASSERT_TRUE(obj.Activate(nullptr, true));
    const zCam2Player* cam = zCamGetPrimary()->get_zCam2Player();
    ASSERT_NE(cam, nullptr);
    zCam2Player::rest_config def{};
    cam->get_rest_default(def);
    // Starting copied the asset into the menu.
    EXPECT_FLOAT_EQ(zCamPlayerPOI::sTweakedAsset.mDistanceScale, 2.0f);

    zCamPlayerPOI::sTweakedAsset.mDistanceScale = 3.0f;
    zCamUpdate(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(cam->rest.dist, 2.0f * def.dist) << "the branch is closed";
    Open("Camera|BinaryPOI");
    EXPECT_TRUE(zCamPlayerPOI::sTweakedAssetActive);
    zCamUpdate(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(cam->rest.dist, 3.0f * def.dist);
    dt::collapse(dt::get_index(Entry("Camera|BinaryPOI")));
    EXPECT_FALSE(zCamPlayerPOI::sTweakedAssetActive);

    // The target sphere: 12 segments on each of its circles, grey, of the
    // secondary target's radius.
    xDrawBegin();
    zCamUpdate(1.0f / 60.0f);
    EXPECT_EQ(Verts(128, 128, 128), 0u);
    zCamPlayerPOI::mDebugDraw = true;
    zCamUpdate(1.0f / 60.0f);
    zCamPlayerPOI::mDebugDraw = false;
    EXPECT_EQ(Verts(128, 128, 128), 36u);
    const xVec3& c = cam->mSecondary.position;
    for (u32 i = 0; i < gNumLineVerts; i++)
    {
        const RwV3d& p = gLineVerts[i].objVertex;
        if (gLineVerts[i].color.red == 128)
        {
            const f32 d = std::sqrt((p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y) + (p.z - c.z) * (p.z - c.z));
            EXPECT_NEAR(d, 1.5f, 1e-3f);
        }
    }
}

namespace
{
// A degree-1 curve on [0, 1] between two points.
struct Line
{
    xVec3 control[2];
    f32 knots[4] = {0, 0, 1, 1};
    xNurbs n = {};
    Line(const xVec3& a, const xVec3& b)
    {
        control[0] = a;
        control[1] = b;
        n.degree = 1;
        n.controlMaxIndex = 1;
        n.knotMaxIndex = 3;
        n.control = control;
        n.knot = knots;
    }
};

// A rail curve of two beads over two 20-unit lines, set up as Init leaves
// it once its curve assets are found.
struct Curve
{
    std::vector<u8> bytes;
    Line player{{0, 0, 0}, {0, 0, 20}};
    Line camera{{-10, 0, 0}, {-10, 0, 20}};
    zCameraCurve curve{};

    Curve() : bytes(ZCAMERACURVE_ASSET_SIZE + 2 * ZCAMERACURVE_BEAD_SIZE)
    {
        zCameraCurveAsset a{};
        a.base.id = 0xC0C0;
        a.base.baseType = eBaseTypeCameraCurve;
        a.mVersion = zCameraCurveAsset::VERSION;
        a.mCameraType = eCamCurveCam_Rail;
        a.mCurveID[0] = 0x11;
        a.mCurveID[1] = 0x22;
        a.mNumBeads = 2;
        std::memcpy(bytes.data(), &a, sizeof(a));
        zCameraCurveBead beads[2] = {};
        beads[1].mCurveU[0] = beads[1].mCurveU[1] = 1.0f;
        beads[0].mDistanceAdjust = beads[1].mDistanceAdjust = 1.5f;
        std::memcpy(bytes.data() + ZCAMERACURVE_ASSET_SIZE, beads, sizeof(beads));
        curve.Init(reinterpret_cast<const zCameraCurveAsset*>(bytes.data()), (u32)bytes.size());
        curve.mCurve[0] = &player.n;
        curve.mCurve[1] = &camera.n;
        curve.mRenderIncU[0] = curve.mRenderIncU[1] = 0.1f; // 2 units of 20
    }
};
} // namespace

TEST_F(CamDevMenuTest, TheBeadMenuReplacesTheFollowersSettingsWhileOpen)
{
    Curve c;
    ASSERT_NE(c.curve.mAsset, nullptr);
    bool mode = false;
    for (int i = 0; i < xdebugmode_internal::Count(); i++)
    {
        mode = mode || std::strcmp(xdebugmode_internal::Entry(i)->name, "DM_CAMERA") == 0;
    }
    EXPECT_TRUE(mode);
    for (const char* name : {"Camera|Bead", "Camera|Bead.mDistanceScale", "Camera|Bead.mFarWallScale",
                             "Camera|Bead.mNearWallScale", "Camera|Bead.mPitchOffset", "Camera|Bead.mLeadOffset",
                             "Camera|Bead.mYOffset", "Camera|Bead.mTargetRadius", "Camera|Bead.mTargetMarginAngle"})
    {
        EXPECT_NE(Entry(name), nullptr) << name;
    }

    zCameraCurve::Follower f;
    f.Init(c.curve, xVec3{0, 0, 5});
    EXPECT_FLOAT_EQ(f.InterpBeadInfo(false).mDistanceScale, 1.5f);
    Open("Camera|Bead");
    ASSERT_TRUE(zCameraCurve::sTweakedBeadActive);
    zCameraCurve::sTweakedBead.mDistanceScale = 3.0f;
    f.UpdatePosition(xVec3{0, 0, 10});
    // The menu's settings at the follower's new place.
    const zCameraCurve::BeadInfo& b = f.InterpBeadInfo(true);
    EXPECT_FLOAT_EQ(b.mDistanceScale, 3.0f);
    EXPECT_NEAR(b.mCurveU[eCamCurve_Player], 0.5f, 1e-4f);
    EXPECT_NEAR(b.mCurvePos[eCamCurve_Camera].z, 10.0f, 1e-3f);
    EXPECT_NEAR(b.mCurvePos[eCamCurve_Player].z, 10.0f, 1e-3f);
    dt::collapse(dt::get_index(Entry("Camera|Bead")));
    EXPECT_FALSE(zCameraCurve::sTweakedBeadActive);
    f.UpdatePosition(xVec3{0, 0, 12});
    EXPECT_FLOAT_EQ(f.InterpBeadInfo(false).mDistanceScale, 1.5f);
}

TEST_F(CamDevMenuTest, RailCameraDrawsThePlayerCurveRedAndTheCameraCurveBlueWithDebugLinesOn)
{
    Curve c;
    cameraPlayersMidpoint = cameraLookAt = xVec3{0, 0, 5};
    auto* cam = static_cast<zCamSpline*>(zCameraCurveGetPool(eCamCurveCam_Rail)->GetNextCamera());
    ASSERT_NE(cam, nullptr);
    cam->SetCurves(&c.curve);
    cam->start();
    cam->debug_render();
    EXPECT_EQ(gNumLineVerts, 0u) << "debug lines are off";
    cam->mDebugLines = 1;
    cam->debug_render();
    // One segment per 2 units of each 20-unit curve, and the beads.
    EXPECT_GE(Verts(255, 0, 0), 11u);
    EXPECT_GE(Verts(0, 0, 255), 11u);
    bool red = false, blue = false;
    for (u32 i = 0; i < gNumLineVerts; i++)
    {
        const RwV3d& p = gLineVerts[i].objVertex;
        red = red || (gLineVerts[i].color.red == 255 && std::fabs(p.x) < 0.3f && p.z > 19.7f);
        blue = blue || (gLineVerts[i].color.blue == 255 && std::fabs(p.x + 10) < 0.3f && p.z > 19.7f);
    }
    EXPECT_TRUE(red && blue) << "each curve drawn to its end";
    cam->stop();
}
