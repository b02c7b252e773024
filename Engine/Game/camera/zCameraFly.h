#ifndef ZCAMERAFLY_H
#define ZCAMERAFLY_H

// Fly-throughs: a level widget ("game_object:Flythrough") names a recorded
// camera flight (a 'FLY ' key-frame asset); its run event hands the view to
// the program's one fly-through camera, which plays the keys at 30 a second
// with the players' control off and the letterbox bars up, then gives the
// view back to the camera that had it and fires the widget's stop links.

#include "xCam.h"
#include "xDynAsset.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct xScene;
struct xBase;
class xSerial;

// Widget asset: the dynamic head and the id of the key-frame asset; the
// links follow.
struct CameraFly_asset
{
    xDynAsset head;
    u32 flyID;

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "game_object:Flythrough"; }
};
static_assert(std::is_standard_layout_v<CameraFly_asset> && sizeof(CameraFly_asset) == 20);
static_assert(offsetof(CameraFly_asset, flyID) == 16);

struct zCameraFly : xBase
{
    const CameraFly_asset* casset;
};

// One recorded key. The key-frame asset is an array of these stored
// little-endian inside the big-endian package; it is never swapped at load
// and is read through zFlyKeyRead.
struct zFlyKey
{
    s32 frame;       // not read
    f32 matrix[12];  // right, up, forward, position (the recording tool's axes)
    f32 aperture[2]; // not read
    f32 focal;       // not read
};
static_assert(std::is_standard_layout_v<zFlyKey> && sizeof(zFlyKey) == 64);
static_assert(offsetof(zFlyKey, matrix) == 4 && offsetof(zFlyKey, aperture) == 52);
static_assert(offsetof(zFlyKey, focal) == 60);

constexpr u32 k_ZFLYKEY_SIZE = 64;

// Key `i` of the array at `keys`, in host order.
zFlyKey zFlyKeyRead(const void* keys, s32 i);
// False when a matrix value of any of the size / 64 keys is not finite.
bool zFlyKeysFinite(const void* keys, u32 size);

class zCamFlyThrough : public xCam
{
public:
    static constexpr f32 skipTimeFlythrough = 2.0f;
    static constexpr u32 OWNER = 0x464C5943; // 'FLYC'

    xCam* mPreviousCam = nullptr;
    const void* mKeyFrames = nullptr;
    s32 mNumKeys = 0;
    f32 mFlyTime = 0.0f;
    f32 mFlyRate = 1.0f;
    bool mStopFly = false;
    zCameraFly* mCamFly = nullptr;

    void create() override;
    void start() override;
    void stop() override;
    void update(xScene& scene, f32 dt) override;
    xCam* get_next() override;

    static void StartFly(zCameraFly* widget);
    // Scene exit: forgets a flight still bound to the leaving scene's widget.
    static void SceneExit();
    void SetFlyData(const void* keys, u32 size, zCameraFly* widget, xCam* previous);
};

// The program's one fly-through camera.
zCamFlyThrough& zCamFlyGet();

// Scene loader of the widget (dynamic row "game_object:Flythrough").
void zCameraFly_Init(void* record, xDynAsset* asset, u32 assetSize);
void zCameraFly_Init(xBase& data, xDynAsset& asset, unsigned long assetSize);
s32 zCameraFlyEventCB(xBase* from, xBase* to, u32 event, const f32* param, xBase* paramWidget, u32 paramWidgetID);

// Scene set-up: the widget's state goes into save games.
void zCameraFly_Setup(zCameraFly* fly);
// Scene update: nothing to do; the camera runs in the camera group.
void zCameraFly_Update(xBase* fly, xScene* sc, f32 dt);
void zCameraFly_Save(zCameraFly* fly, xSerial* s);
void zCameraFly_Load(zCameraFly* fly, xSerial* s);

// The widget's layout and the key data's (bytes, never swapped).
void zCameraFlyRegisterSchemas();

#endif
