/*
 * Plays a recorded camera flight through one shared camera object and ties it to the level widget
 * that triggers it. A run event reaches StartFly(), which checks the request, binds the keys, the
 * widget and the current primary camera, then adds the flight camera. From there start() takes
 * control from the players, update() blends neighbouring keys, and the end of the keys or a skip
 * sets mStopFly, which makes get_next() name the previous camera. stop() gives control back and
 * sends the widget its stop event. mCamFly doubles as the busy mark, so both stop() and
 * SceneExit() clear it.
 */
#include "zCameraFly.h"

#include "xDebug.h"
#include "zBase.h"
#include "xEvent.h"
#include "xMat.h"
#include "xMath.h"
#include "xQuat.h"
#include "xScrFx.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "xString.h"
#include "zCamera.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPad.h"
#include "zPlayer.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
zCamFlyThrough sFlyCam;

// Virtual pad bits of the controller's A and Y buttons: they skip a flight.
constexpr u32 k_FLY_SKIP_MASK = 0x50000;
constexpr f32 k_KEYS_PER_SECOND = 30.0f;

u32 FromLittle(u32 w)
{
    if constexpr (std::endian::native == std::endian::big)
    {
        // Reverses the four bytes: stored bytes 00 00 80 3F load here as 0x0000803F and become
        // 0x3F800000, which is 1.0f.
        return ((w & 0xFFu) << 24) | ((w & 0xFF00u) << 8) | ((w >> 8) & 0xFF00u) | (w >> 24);
    }
    return w;
}

const char* NameOf(const xBase* b)
{
    const char* n = b != nullptr ? xSTAssetName(b->id) : nullptr;
    return n != nullptr ? n : "(unnamed)";
}

void SetControl(bool on)
{
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        zPlayer* p = globals.players[i];
        // Player slots can be empty. Control is released under the same owner id that took it, so
        // the on and off calls have to stay paired.
        if (p == nullptr)
        {
            continue;
        }
        if (on)
        {
            p->TurnControlOn(CONTROL_OWNER_FLY_CAM);
        }
        else
        {
            p->TurnControlOff(CONTROL_OWNER_FLY_CAM);
        }
    }
}

xVec3 Row(const zFlyKey& k, s32 r)
{
    return xVec3{k.matrix[3 * r], k.matrix[3 * r + 1], k.matrix[3 * r + 2]};
}

// Units per second from key a to key b, 1/30 s later.
f32 TranslationSpeed(const zFlyKey& a, const zFlyKey& b)
{
    return k_KEYS_PER_SECOND * Row(a, 3).Distance(Row(b, 3));
}

// Degrees per second of the turn from key a to key b: the largest alignment
// of a pair of axes bounds the turn's angle.
f32 RotationSpeed(const zFlyKey& a, const zFlyKey& b)
{
    f32 m = 0.0f;
    for (s32 r = 0; r < 3; r++)
    {
        const f32 d = std::fabs(Row(a, r).dot(Row(b, r)));
        m = d > m ? d : m;
    }
    // Rounding can push the dot product of two unit axes slightly above 1, where acos gives NaN;
    // the clamp turns that into a speed of 0.
    const f32 c = m < 1.0f ? m : 1.0f;
    return k_KEYS_PER_SECOND * 2.0f * std::acos(c) * (180.0f / xPI);
}

// The camera's rotation at a key: the recording tool's right and forward
// axes point the other way.
void KeyQuat(xQuat& q, const zFlyKey& k)
{
    xMat3x3 m{};
    m.right = Row(k, 0);
    // Negating two of the three axes keeps the handedness, so the matrix is still a pure rotation
    // that a quaternion can hold. Flipping just one would make it a mirror image.
    m.right.Negate();
    m.up = Row(k, 1);
    m.at = Row(k, 2);
    m.at.Negate();
    xQuatFromMat(&q, &m);
}
} // namespace

zFlyKey zFlyKeyRead(const void* keys, s32 i)
{
    zFlyKey k;
    // Copying instead of casting puts no alignment demand on the asset data. The index is not
    // checked, so the caller keeps it between 0 and the key count less one.
    std::memcpy(&k, static_cast<const u8*>(keys) + std::size_t(i) * k_ZFLYKEY_SIZE, sizeof(k));
    u32 w[16];
    std::memcpy(w, &k, sizeof(w));
    // Swapping is done on integer words, before the bits are used as floats, because a float with
    // its bytes reversed may be a NaN whose bits do not survive a copy.
    for (u32& x : w)
    {
        x = FromLittle(x);
    }
    std::memcpy(&k, w, sizeof(k));
    return k;
}

bool zFlyKeysFinite(const void* keys, u32 size)
{
    // Division drops an incomplete key at the end, matching the count in SetFlyData(). Data
    // shorter than one key passes this test, and update() then ends the flight on its first call.
    const s32 n = s32(size / k_ZFLYKEY_SIZE);
    for (s32 i = 0; i < n; i++)
    {
        const zFlyKey k = zFlyKeyRead(keys, i);
        for (f32 v : k.matrix)
        {
            if (!std::isfinite(v))
            {
                return false;
            }
        }
    }
    return true;
}

zCamFlyThrough& zCamFlyGet()
{
    return sFlyCam;
}

void zCamFlyThrough::create()
{
    xCam::create();
    flags |= XCAM_FLAG_TRANSIENT;
    owner = OWNER;
    // update() writes the pose through cart() and quat(), so these forms must stay in step with
    // it.
    set_forms(XCAM_COORD_CART, XCAM_ORIENT_QUAT);
}

void zCamFlyThrough::SetFlyData(const void* keys, u32 size, zCameraFly* widget, xCam* previous)
{
    mStopFly = false;
    mKeyFrames = keys;
    mNumKeys = s32(size / k_ZFLYKEY_SIZE);
    xASSERTMSG(previous != nullptr, "previous");
    mPreviousCam = previous;
    mCamFly = widget;
}

void zCamFlyThrough::StartFly(zCameraFly* widget)
{
    zCamFlyThrough& cam = sFlyCam;
    if (widget == nullptr)
    {
        return;
    }
    // All refusals come before create(), so a rejected request leaves a flight in progress
    // untouched.
    if (cam.mCamFly != nullptr)
    {
        DBprintf(DBML_WARN, "Trying to start fly-through %s when %s is already running\n", NameOf(widget),
                 NameOf(cam.mCamFly));
        return;
    }
    if (cam.started())
    {
        DBprintf(DBML_WARN, "Trying to start fly-through %s before previous fly-through finished shutting down\n",
                 NameOf(widget));
        return;
    }
    if (widget->casset == nullptr)
    {
        return;
    }
    u32 size = 0;
    const void* keys = xSTFindAsset(widget->casset->flyID, &size);
    if (keys == nullptr)
    {
        return;
    }
    // A damaged recording would put the camera nowhere: refuse it whole.
    if (!zFlyKeysFinite(keys, size))
    {
        DBprintf(DBML_WARN, "Fly-through %s: key data %s holds a value that is not a number; not started\n",
                 NameOf(widget), xSTAssetNameOrID(widget->casset->flyID));
        return;
    }
    // Read before zCamAdd(), while the primary is still the camera that the view must return to.
    xCam* previous = zCamGetPrimary();
    if (previous == nullptr)
    {
        // Nothing to hand the view back to.
        return;
    }
    cam.create();
    cam.SetFlyData(keys, size, widget, previous);
    zCamAdd(cam, true);
}

void zCamFlyThrough::SceneExit()
{
    zCamFlyThrough& cam = sFlyCam;
    if (cam.started())
    {
        // The camera object outlives the scene, so the effects of start() are undone by hand here.
        // No stop event is sent, unlike in stop(), and the pointers are dropped so that nothing
        // refers to the old scene.
        cam.flags &= ~XCAM_FLAG_STARTED;
        SetControl(true);
        xScrFxLetterbox(0);
    }
    cam.group = nullptr;
    cam.mCamFly = nullptr;
    cam.mPreviousCam = nullptr;
    cam.mKeyFrames = nullptr;
    cam.mNumKeys = 0;
    cam.mStopFly = false;
}

void zCamFlyThrough::start()
{
    xCam::start();
    // The clock begins one key in: 30 * (1/30) gives key 1, so the cut test in update() has key 0
    // as its predecessor from the first frame.
    mFlyTime = 1.0f / k_KEYS_PER_SECOND;
    mFlyRate = 1.0f;
    mStopFly = false;
    SetControl(false);
    xScrFxLetterbox(1);
}

void zCamFlyThrough::stop()
{
    xCam::stop();
    mStopFly = false;
    zCameraFly* widget = mCamFly;
    // Cleared before the event goes out, so whatever the stop event sets off finds no widget bound
    // to this camera.
    mCamFly = nullptr;
    if (widget != nullptr)
    {
        zEntEvent(widget, eEventStop);
    }
    SetControl(true);
    xScrFxLetterbox(0);
}

void zCamFlyThrough::update(xScene&, f32 dt)
{
    if (mStopFly)
    {
        return;
    }
    // Skipping needs more than two seconds of flight time and listens to the first player's pad
    // alone.
    if (mFlyTime > skipTimeFlythrough && globals.players.size() > 0 && globals.players[0] != nullptr)
    {
        zPad* pad = globals.players[0]->GetPad();
        if (pad != nullptr && pad->Pressed(k_FLY_SKIP_MASK))
        {
            mStopFly = true;
            return;
        }
    }
    const f32 p = k_KEYS_PER_SECOND * mFlyTime;
    const s32 k = s32(std::floor(p));
    // The whole part picks the key and the rest is the blend: at 1.05 s, p is 31.5, so the pose
    // lies halfway between keys 31 and 32.
    f32 f = p - f32(k);
    // Blending needs key k + 1. With 90 keys the last pair is 88 and 89, and the flight ends once
    // k reaches 89.
    if (k >= mNumKeys - 1 || mKeyFrames == nullptr)
    {
        mStopFly = true;
        return;
    }
    const zFlyKey A = zFlyKeyRead(mKeyFrames, k > 0 ? k - 1 : k);
    const zFlyKey B = zFlyKeyRead(mKeyFrames, k);
    const zFlyKey C = zFlyKeyRead(mKeyFrames, k + 1);
    // On the last pair D repeats C, so the following speed is 0 and the step is judged against the
    // one before it.
    const zFlyKey D = zFlyKeyRead(mKeyFrames, k + 2 < mNumKeys ? k + 2 : k + 1);
    if (k > 0)
    {
        // A step much faster than both its neighbours is a recorded cut.
        const f32 ta = TranslationSpeed(A, B);
        const f32 tb = TranslationSpeed(B, C);
        const f32 tc = TranslationSpeed(C, D);
        // Steps of 0.1, 4 and 0.1 units give speeds of 3, 120 and 3, which counts as a cut. With f
        // at 0 the camera holds key B until the clock reaches C, instead of sweeping across the
        // gap.
        if (tb > 10.0f && tb > 5.0f * ta && tb > 5.0f * tc)
        {
            f = 0.0f;
        }
        else
        {
            const f32 ra = RotationSpeed(A, B);
            const f32 rb = RotationSpeed(B, C);
            const f32 rc = RotationSpeed(C, D);
            if (rb > 45.0f && rb > 5.0f * ra && rb > 5.0f * rc)
            {
                f = 0.0f;
            }
        }
    }
    xQuat qb, qc;
    KeyQuat(qb, B);
    KeyQuat(qc, C);
    xQuatSlerp(&quat(spatial), &qb, &qc, f);
    cart(spatial).Lerp(Row(B, 3), Row(C, 3), f);
    refresh_mat();
    // Advanced after the pose is set, so the first update shows the starting key whatever dt is.
    mFlyTime += dt * mFlyRate;
}

xCam* zCamFlyThrough::get_next()
{
    // update() ends a flight just by setting the flag; the change of camera goes through this
    // return value.
    return mStopFly ? mPreviousCam : this;
}

// ---- the widget --------------------------------------------------------------

void zCameraFly_Init(void* record, xDynAsset* asset, u32 assetSize)
{
    zCameraFly* fly = new (record) zCameraFly{};
    zCameraFly_Init(*fly, *asset, assetSize);
}

void zCameraFly_Init(xBase& data, xDynAsset& asset, unsigned long assetSize)
{
    zCameraFly& fly = static_cast<zCameraFly&>(data);
    const bool whole = xDynAssetCheck<CameraFly_asset>(&asset, u32(assetSize));
    xBaseInit(&fly, &asset.base);
    fly.eventFunc = zCameraFlyEventCB;
    fly.link = nullptr;
    fly.casset = nullptr;
    // The fixed part can be used even when the full check fails, so such a widget can still name
    // its flight. Below that size casset stays null and StartFly() returns early.
    if (assetSize >= sizeof(CameraFly_asset))
    {
        fly.casset = reinterpret_cast<const CameraFly_asset*>(&asset);
    }
    if (whole)
    {
        fly.link = xBaseAssetLinks(&asset, sizeof(CameraFly_asset));
    }
    else
    {
        // The links are not all there: the widget fires none.
        fly.linkCount = 0;
    }
    xASSERTMSG(fly.baseType == eBaseTypeCameraFly, "fly->baseType == eBaseTypeCameraFly");
}

s32 zCameraFlyEventCB(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    // Guards the cast below, since the event may arrive with a null or different target.
    if (to == nullptr || to->baseType != eBaseTypeCameraFly)
    {
        return 1;
    }
    zCameraFly* fly = static_cast<zCameraFly*>(to);
    switch (event)
    {
    case eEventEnable:
        xBaseEnable(fly);
        break;
    case eEventDisable:
        xBaseDisable(fly);
        break;
    case eEventRun:
        zCamFlyThrough::StartFly(fly);
        break;
    default:
        break;
    }
    return 1;
}

void zCameraFly_Setup(zCameraFly* fly)
{
    if (fly != nullptr)
    {
        fly->baseFlags |= k_XBASE_SAVED;
    }
}

void zCameraFly_Update(xBase*, xScene*, f32)
{
}

void zCameraFly_Save(zCameraFly* fly, xSerial* s)
{
    xBaseSave(fly, s);
}

void zCameraFly_Load(zCameraFly* fly, xSerial* s)
{
    xBaseLoad(fly, s);
}

void zCameraFlyRegisterSchemas()
{
    // The single u32 is flyID, which sits between the dynamic head and the links. A field added to
    // CameraFly_asset needs its own step here.
    static const xPKRSchemaStep widget[] = {xPKRS_U32(1), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(CameraFly_asset::type_name()), widget);
    // Recorded keys stay as the recording tool wrote them (little-endian);
    // zFlyKeyRead reads them.
    xPKRSchemaRegister(xFourCC("FLY "), xPKRSchema_Bytes);
}
