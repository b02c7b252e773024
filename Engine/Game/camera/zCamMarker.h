#ifndef ZCAMMARKER_H
#define ZCAMMARKER_H

// Fixed level cameras.
//
// - Camera markers ('CAM ' assets): a fixed position, orientation and
//   field of view; an event flies the view there, optionally aimed at an
//   entity.
// - Static camera objects ("game_object:camera_param_asset"): a position,
//   blend time and field-of-view factor; start and end events fly the view
//   to a camera there that looks at an entity, and let it go.
// - Binary points of interest ("camera:binary_poi"): hand the view to a
//   two-target follow camera that keeps the player and a chosen target in
//   frame.
//
// Markers and static cameras share one widget camera per scene; points of
// interest draw from a pool of three cameras.

#include "xBase.h"
#include "xCam.h"
#include "xDynAsset.h"
#include "xMath3.h"
#include "xTypes.h"
#include "zCam2Player.h"

#include <cstddef>
#include <type_traits>

struct xEnt;
class xSerial;

enum _tagTransType : s32
{
    eTransType_None = 0,
    eTransType_Interp1 = 1,
    eTransType_Interp2 = 2,
    eTransType_Interp3 = 3,
    eTransType_Interp4 = 4,
    eTransType_Linear = 5,
    eTransType_Interp1Rev = 6,
    eTransType_Interp2Rev = 7,
    eTransType_Interp3Rev = 8,
    eTransType_Interp4Rev = 9
};

struct xCamFollowAsset
{
    f32 rotation, distance, height, rubber_band, start_speed, end_speed;
};
struct _tagxCamShoulderAsset
{
    f32 distance, height, realign_speed, realign_delay;
};
struct _tagp2CamStaticAsset
{
    u32 unused;
};
struct _tagxCamPathAsset
{
    u32 assetID;
    f32 time_end, time_delay;
};
struct _tagp2CamStaticFollowAsset
{
    f32 rubber_band;
};

// A camera marker (136 bytes; its links follow).
struct xCamAsset
{
    xBaseAsset base;
    xVec3 pos;
    xVec3 at; // forward axis
    xVec3 up;
    xVec3 right;
    xVec3 view_offset;
    s16 offset_start_frames;
    s16 offset_end_frames;
    f32 fov;        // degrees
    f32 trans_time; // seconds to fly there, and back
    s32 trans_type; // _tagTransType
    u32 flags;
    f32 fade_up;
    f32 fade_down;
    union
    {
        xCamFollowAsset cam_follow;
        _tagxCamShoulderAsset cam_shoulder;
        _tagp2CamStaticAsset cam_static;
        _tagxCamPathAsset cam_path;
        _tagp2CamStaticFollowAsset cam_staticFollow;
    };
    u32 valid_flags; // bit 0: the development builds' "active" mark
    u32 markerid[2];
    u8 cam_type;
    u8 pad[3];
};
static_assert(std::is_standard_layout_v<xCamAsset> && sizeof(xCamAsset) == 136);
static_assert(offsetof(xCamAsset, pos) == 8 && offsetof(xCamAsset, at) == 20 && offsetof(xCamAsset, up) == 32);
static_assert(offsetof(xCamAsset, right) == 44 && offsetof(xCamAsset, view_offset) == 56);
static_assert(offsetof(xCamAsset, offset_start_frames) == 68 && offsetof(xCamAsset, fov) == 72);
static_assert(offsetof(xCamAsset, trans_time) == 76 && offsetof(xCamAsset, trans_type) == 80);
static_assert(offsetof(xCamAsset, flags) == 84 && offsetof(xCamAsset, fade_down) == 92);
static_assert(offsetof(xCamAsset, cam_follow) == 96 && offsetof(xCamAsset, valid_flags) == 120);
static_assert(offsetof(xCamAsset, markerid) == 124 && offsetof(xCamAsset, cam_type) == 132);

// Size of a marker asset before its links.
constexpr u32 XCAMASSET_SIZE = 136;

// A marker object of the scene.
struct zCamMarker : xBase
{
    const xCamAsset* asset; // null when the asset is too short for itself and its links
};

// The fields of a marker asset the screen camera uses.
struct zCamMarkerView
{
    xVec3 pos;
    xVec3 at;
    xVec3 up;
    xVec3 right;
    f32 fov; // degrees
};

// Static camera asset (44 bytes; its links follow).
struct zStaticCameraAsset
{
    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "game_object:camera_param_asset"; }

    xDynAsset head;
    f32 x, y, z;
    f32 blend_time;
    f32 fovfilter_period;
    f32 start_fov;
    f32 end_fov; // factor of 75 degrees
};
static_assert(std::is_standard_layout_v<zStaticCameraAsset> && sizeof(zStaticCameraAsset) == 44);
static_assert(offsetof(zStaticCameraAsset, x) == 16 && offsetof(zStaticCameraAsset, end_fov) == 40);

struct zStaticCameraObject : xBase
{
    const zStaticCameraAsset* asset; // null when the asset failed its checks
};

// Binary point-of-interest asset (52 bytes; its links follow).
struct xCamBinaryAsset
{
    static constexpr u16 VERSION = 0;
    static const char* type_name() { return "camera:binary_poi"; }

    xDynAsset head;
    u16 mVersion;
    u16 mFlags;
    u32 mTargetID;
    f32 mTargetMarginAngle; // degrees
    f32 mTargetRadiusScale;
    f32 mDistanceScale;
    f32 mPhiOffset; // degrees
    f32 mYawOffset; // degrees
    f32 mNearWallScale;
    f32 mFarWallScale;
};
static_assert(std::is_standard_layout_v<xCamBinaryAsset> && sizeof(xCamBinaryAsset) == 52);
static_assert(offsetof(xCamBinaryAsset, mVersion) == 16 && offsetof(xCamBinaryAsset, mTargetID) == 20);
static_assert(offsetof(xCamBinaryAsset, mTargetMarginAngle) == 24 && offsetof(xCamBinaryAsset, mFarWallScale) == 48);

// The camera the markers and static cameras fly.
class zCamWidget : public xCam
{
public:
    bool transitioning = false;
    bool restore_original = false;
    const xCamAsset* asset = nullptr;
    f32 time = 0.0f;
    f32 end_time = 0.0f;
    f32 start_fov = 0.0f;
    f32 end_fov = 0.0f;
    xVec3 start_loc = {};
    xQuat start_dir = {};
    xQuat end_dir = {};
    f32 last_s = 0.0f;
    const xEnt* target_ent = nullptr;
    xMat4x3 end_mat = {};
    xMat4x3 original_mat = {};

    void create() override;
    void start() override;
    void stop() override;
    void update(xScene& scene, f32 dt) override;
    f32 getCameraPlayerAudioBias() const override;

    void transition(const xCamAsset* asset, f32 time, const xEnt* ent);

private:
    void refresh_end_mat();
    void start_transition();
    void finish_transition();
};

// A two-target camera that keeps the player and a point of interest in view.
struct zCamPlayerPOI : public zCam2Player
{
    const xCamBinaryAsset* mAsset = nullptr;
    const xBase* mTarget = nullptr;          // the target object, or
    const xDynAsset* mTargetAsset = nullptr; // a pointer or location asset
    u32 mTargetAssetSize = 0;

    void start() override;
    void update(xScene& scene, f32 dt) override;
    void add_tweaks(const char* prefix) override;

    void ApplyAssetSettings(const xCamBinaryAsset& a);

#ifdef X_DEBUG
    // Development menu: a copy of the last started asset that, while the
    // "Camera|BinaryPOI" branch is open, replaces the running camera's
    // settings every frame; and the drawing of the secondary target.
    static xCamBinaryAsset sTweakedAsset;
    static bool sTweakedAssetActive;
    static bool mDebugDraw;
#endif
};

struct zCamBinaryPOI : xBase
{
    const xCamBinaryAsset* mAsset; // null when the asset failed its checks

    static void Init(void* record, xDynAsset* asset, u32 asset_size);
    static void Init(xBase& data, xDynAsset& asset, u32 asset_size);
    static void SceneExit();
    static s32 EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);

    bool Activate(const xCamTransitionParams* params, bool instant);
};

// Scene object set-up (object table row 'CAM ').
void zCamMarkerInit(void* b, void* asset);
void zCamMarkerSave(zCamMarker* m, xSerial* s);
void zCamMarkerLoad(zCamMarker* m, xSerial* s);
void zStaticCameraAsset_Init(void* record, xDynAsset* asset, u32 asset_size);
void zStaticCameraAsset_Init(xBase& data, xDynAsset& asset, u32 asset_size);

// The view of the scene's first marker asset; false when the scene has
// none or it is too short.
bool zCamMarkerFirstView(zCamMarkerView& out);

void zCamMarkerRegisterSchemas();
// Creates the scene's widget camera.
void zCamMarkerSceneEnter();
// Takes the widget camera out of the view at once when it is active.
void zCamMarkerReset();

// Flies the widget camera to the marker record, aimed at the entity when
// one is given.
void zCamMarkerActivateCamera(const xCamAsset& asset, const xEnt* ent);
// Lets the widget camera go (instant: no blend time; restore: back to the
// matrix it had when started).
void zCamMarkerDeactivateCamera(bool instant, bool restore);

// The scene's widget camera (null outside a scene) and whether it is active.
zCamWidget* zCamMarkerWidget();
bool zCamMarkerActive();

#endif
