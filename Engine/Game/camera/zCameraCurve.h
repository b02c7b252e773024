#ifndef ZCAMERACURVE_H
#define ZCAMERACURVE_H

// Camera curves ('CCRV'): a camera track laid beside a walkway. A curve
// object pairs two B-spline curves of the scene, the player curve along
// the space the players move through and the camera curve beside it.
// Beads tie a parameter on the player curve to one on the camera curve and
// carry the camera settings of the stretch that starts at them. A follower
// projects the players onto the player curve, finds their stretch, maps
// them onto the camera curve and interpolates the bead settings; the rail
// and point-of-interest spline cameras ride on it.
//
// On its switch event a curve takes a free camera from the pool of its
// kind (four of each, shared by all curves) and makes it the view.

#include "xBase.h"
#include "xMath3.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct xNurbs;
struct xCamTransitionParams;
class xCam;
class zCamPoolBase;

enum eCamCurveCam : s32
{
    eCamCurveCam_POI = 0,  // point-of-interest spline camera
    eCamCurveCam_Rail = 1, // rail camera
    eCamCurveCam_Count = 2
};

enum eCamCurve : s32
{
    eCamCurve_Player = 0,
    eCamCurve_Camera = 1,
    eCamCurve_Count = 2
};

// One bead: two curve parameters and the settings of the stretch that
// starts here. A setting of exactly 0 means its default.
struct zCameraCurveBead
{
    f32 mCurveU[eCamCurve_Count]; // player curve, camera curve
    f32 mDistanceAdjust;          // factor on the rest distance (1)
    f32 mPitchOffset;             // degrees (0)
    f32 mTargetRadius;            // point-of-interest radius (2)
    f32 mTargetMarginAngle;       // degrees (-20)
    f32 mLeadOffset;              // yaw degrees (POI) or sideways distance (rail) (0)
    f32 mYOffset;                 // vertical offset (0)
    f32 mNearWallAdjust;          // factor on the constrainer's near wall (1)
    f32 mFarWallAdjust;           // factor on its far wall (1)
};
static_assert(std::is_standard_layout_v<zCameraCurveBead> && sizeof(zCameraCurveBead) == 40);
static_assert(offsetof(zCameraCurveBead, mDistanceAdjust) == 8 && offsetof(zCameraCurveBead, mTargetRadius) == 16 &&
              offsetof(zCameraCurveBead, mLeadOffset) == 24 && offsetof(zCameraCurveBead, mFarWallAdjust) == 36);

// The asset head; the beads follow it, then the links.
struct zCameraCurveAsset
{
    static constexpr u8 VERSION = 4;

    xBaseAsset base;
    u8 mVersion;
    u8 pad[3];
    s32 mCameraType; // eCamCurveCam
    u32 mFlags;
    s32 mTransitionType;
    f32 mTransitionTime;
    u32 mCurveID[eCamCurve_Count];
    s32 mNumBeads;
};
static_assert(std::is_standard_layout_v<zCameraCurveAsset> && sizeof(zCameraCurveAsset) == 40);
static_assert(offsetof(zCameraCurveAsset, mVersion) == 8 && offsetof(zCameraCurveAsset, mCameraType) == 12 &&
              offsetof(zCameraCurveAsset, mTransitionTime) == 24 && offsetof(zCameraCurveAsset, mCurveID) == 28 &&
              offsetof(zCameraCurveAsset, mNumBeads) == 36);

constexpr u32 ZCAMERACURVE_ASSET_SIZE = sizeof(zCameraCurveAsset);
constexpr u32 ZCAMERACURVE_BEAD_SIZE = sizeof(zCameraCurveBead);

struct zCameraCurve : xBase
{
    // The settings at one place of the curve.
    struct BeadInfo
    {
        s32 mBeadIndex;     // the bead that starts the stretch
        f32 mBeadIndexFrac; // 0..1 inside the stretch
        f32 mCurveU[eCamCurve_Count];
        xVec3 mCurvePos[eCamCurve_Count];
        f32 mDistanceScale;
        f32 mPitchOffset;
        f32 mTargetRadius;
        f32 mTargetMarginAngle;
        f32 mLeadOffset;
        f32 mYOffset;
        f32 mNearWallScale;
        f32 mFarWallScale;
    };

    // Follows a position along the curve. A plain value: cameras copy it
    // to try places and go back to the last good one.
    struct Follower
    {
        // "No previous parameter": the projection searches the whole curve.
        static constexpr f32 NO_PLAYER_U = 1.0e38f;

        bool mValidPlayerPathPos = false;
        const zCameraCurve* mCurves = nullptr;
        BeadInfo mInfo = {};

        void Init(const zCameraCurve& curve, const xVec3& pos);
        void Reset();
        // Projects pos onto the player curve from the previous parameter.
        void UpdatePosition(const xVec3& pos);
        void UpdatePosition(f32 playerU);
        f32 PlayerU() const { return mInfo.mCurveU[eCamCurve_Player]; }
        const xVec3& CameraPathPos() const { return mInfo.mCurvePos[eCamCurve_Camera]; }
        const xVec3& PlayerPathPos();
        const BeadInfo& InterpBeadInfo(bool needPlayerPos);
        // The camera parameter for player parameter u, with the stretch
        // index and the fraction inside it.
        f32 CameraUFromPlayerU(f32 u, s32& index, f32& frac) const;
        // a + t (b - a), a value of 0 on either side standing for def.
        static f32 InterpVal(f32 t, f32 a, f32 b, f32 def);
        // Development drawing: the player curve in red, the camera curve
        // in blue, the beads on both and where the follower is.
        void DebugRender() const;
    };

#ifdef X_DEBUG
    // The bead menu's copy: while its branch is open it replaces every
    // follower's interpolated settings (keeping their places on the
    // curves); while closed it mirrors the last follower moved.
    static BeadInfo sTweakedBead;
    static bool sTweakedBeadActive;
#endif

    const zCameraCurveAsset* mAsset; // null when the asset was refused
    const xNurbs* mCurve[eCamCurve_Count];
    f32 mCurveLength[eCamCurve_Count];
    f32 mRenderIncU[eCamCurve_Count];
    zCamPoolBase* mCamPool;
    s32 mUsageLevel;

    // Checks the asset against its size (version 4, at least two beads,
    // beads and links inside it); a refused asset leaves the curve inert.
    void Init(const zCameraCurveAsset* asset, u32 size);
    void InitOneCurve(eCamCurve c);
    void Reset();
    bool Activate(const xCamTransitionParams* params, bool instant);
    void Start(xCam& cam);
    void Stop(xCam& cam);

    const zCameraCurveBead& Bead(s32 i) const;
    const xNurbs* Curve(eCamCurve c) const
    {
        return mCurve[c];
    }
    s32 NumBeads() const
    {
        return mAsset ? mAsset->mNumBeads : 0;
    }
    // The stretch holding u: 0 .. beads - 2.
    s32 FindBeadPlayerU(f32 u) const;
    void GetBeadInfo(s32 i, BeadInfo& out) const;

    // Empties both camera pools (the camera manager's scene exit).
    static void SceneExit();
};

// Scene object set-up (object table row 'CCRV').
void zCameraCurve_Init(void* object, void* asset);
s32 zCameraCurve_EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);
void zCameraCurveRegisterSchemas();

// The pool a curve of this camera kind draws from, or null for an unknown
// kind; the first call after the pools were emptied fills it.
zCamPoolBase* zCameraCurveGetPool(s32 cameraType);

#endif
