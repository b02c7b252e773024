/*
 * Builds and tears down RenderWare cameras, runs their frames and keeps the one fog state that
 * they share. A frame goes through iCameraBegin, the drawing, iCameraEnd and then
 * iCameraShowRaster. The clip distances are module variables, copied into a camera at certain
 * points rather than at once. For fog, iCameraSetFogParams only records the change,
 * iCameraUpdateFog has to be called repeatedly to move a blend along, and
 * iCameraSetFogRenderStates hands the result to the renderer. Creating, destroying, placing a
 * camera and assigning its world hold the renderer lock.
 */
#include "iCamera.h"

#include "OSTime.h"
#include "RpWorld.h"
#include "RwCamera.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "RwMatrix.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "iAsync.h"
#include "iEnv.h"
#include "iMemMgr.h"
#include "iScrFx.h"
#include "xDebug.h"
#include "xGlobals.h"
#include "xMath3.h"
#include "xSettings.h"
#include "zGameCalls.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// A borrowed pointer: iCameraDestroy resets it when that camera goes.
RwCamera* globalCamera = nullptr;
f32 iCameraClearTime = 0.0f;
f32 iCameraClearTimeLast = 0.0f;

namespace
{
constexpr f32 kDefaultNearClip = 0.2f;
constexpr f32 kDefaultFarClip = 400.0f;

f32 sCameraNearClip = kDefaultNearClip;
f32 sCameraFarClip = kDefaultFarClip;
RwCamera* sMainGameCamera = nullptr;
// The colour each cleared frame starts from; it shows wherever the scene draws nothing.
RwRGBA hotPink = {128, 0, 128, 255};

// The renderer's scratch block of each camera it creates: 200 bytes, 50
// entries.
constexpr RwUInt32 kScratchBytes = 200;
// Tied to kScratchBytes: 200 bytes over 50 entries is 4 bytes each, so the two change together.
constexpr u32 kScratchCount = 50;

// Does nothing for a camera without a slot or record, and empties the slot afterwards, so a
// repeated call cannot free twice.
void FreeScratch(RwCamera* camera)
{
    void** slot = RwCameraGetExtensionSlot(camera, ICAMERA_EXTENSION_ID);
    if (slot == nullptr || *slot == nullptr)
    {
        return;
    }
    iCameraScratch* s = static_cast<iCameraScratch*>(*slot);
    if (s->block != nullptr)
    {
        RwFree(s->block);
    }
    RwFree(s);
    *slot = nullptr;
}
} // namespace

// The caller owns the camera and gives it back through iCameraDestroy, which also releases the
// frame and rasters made here.
RwCamera* iCameraCreate(s32 width, s32 height, s32 main)
{
    // Held until the function returns, on the early return as well, because the destructor
    // releases it.
    iAsyncLockRWSentry lock;
    RwCamera* camera = RwCameraCreate();
    xASSERTMSG(camera, "camera");
    if (camera == nullptr)
    {
        return nullptr;
    }
    RwFrame* frame = RwFrameCreate();
    xASSERTMSG(frame, "cameraFrame");
    if (frame != nullptr)
    {
        RwCameraSetFrame(camera, frame);
    }
    RwRaster* raster = RwRasterCreate(width, height, 0, rwRASTERTYPECAMERA);
    xASSERTMSG(raster != nullptr, "cameraRaster != NULL");
    RwRaster* zRaster = RwRasterCreate(width, height, 0, rwRASTERTYPEZBUFFER);
    xASSERTMSG(zRaster != nullptr, "zbuffer != NULL");
    if (raster != nullptr)
    {
        RwCameraSetRaster(camera, raster);
    }
    if (zRaster != nullptr)
    {
        RwCameraSetZRaster(camera, zRaster);
    }
    RwCameraSetFarClipPlane(camera, sCameraFarClip);
    RwCameraSetNearClipPlane(camera, sCameraNearClip);
    // Half-extents of 1 at distance 1, a view of 90 degrees both ways, until iCameraSetFOV sets
    // the real one.
    const RwV2d window{1.0f, 1.0f};
    RwCameraSetViewWindow(camera, &window);
    if (main)
    {
        // A second main camera is reported and replaces the first.
        xASSERTMSG(sMainGameCamera == nullptr, "sMainGameCamera == 0");
        // The screen effects hear of the main camera only; iCameraDestroy makes the matching call
        // under the same condition.
        iScrFxCameraCreated(camera);
        sMainGameCamera = camera;
    }
    return camera;
}

void iCameraDestroy(RwCamera* camera)
{
    xASSERTMSG(camera, "camera");
    if (camera == nullptr)
    {
        return;
    }
    iAsyncLockRWSentry lock;
    // Bring the kit's dirty frames up to date before this camera's frame
    // goes, with the renderer's memory workaround on around it.
    const bool hack = sMemMgrEnableRenderWareMemoryHack;
    iMemMgrEnableRenderWareMemoryHack(true);
    _rwFrameSyncDirty();
    // Puts back the setting found on entry instead of switching it off, since the caller may have
    // had it on.
    iMemMgrEnableRenderWareMemoryHack(hack);
    if (RpWorld* world = RwCameraGetWorld(camera))
    {
        // The world lists its cameras, so it has to let go of this one before the camera is
        // destroyed.
        RpWorldRemoveCamera(world, camera);
    }
    if (camera == sMainGameCamera)
    {
        iScrFxCameraDestroyed(camera);
        sMainGameCamera = nullptr;
    }
    if (camera == globalCamera)
    {
        globalCamera = nullptr;
    }
    RwFrame* frame = RwCameraGetFrame(camera);
    RwRaster* raster = RwCameraGetRaster(camera);
    RwRaster* zRaster = RwCameraGetZRaster(camera);
    // The parts were read out first because detaching loses them. Detaching before the destruction
    // means that the camera never points at a frame or raster already gone.
    RwCameraSetFrame(camera, nullptr);
    RwCameraSetRaster(camera, nullptr);
    RwCameraSetZRaster(camera, nullptr);
    if (frame != nullptr)
    {
        RwFrameDestroy(frame);
    }
    if (raster != nullptr)
    {
        RwRasterDestroy(raster);
    }
    if (zRaster != nullptr)
    {
        RwRasterDestroy(zRaster);
    }
    // Has to come before RwCameraDestroy, as the slot that holds the record belongs to the camera.
    FreeScratch(camera);
    RwCameraDestroy(camera);
}

void iCameraBegin(RwCamera* camera, s32)
{
    if (camera == nullptr)
    {
        return;
    }
    const bool playingMovie = gGameOstrich == eGameOstrich_PlayingMovie;
    const bool dumping = xglobals != nullptr && xglobals->dumpCutscene != 0;
    // Without the clear the buffer keeps its contents and both clear times keep their old values.
    if (!playingMovie && !dumping)
    {
        const OSTime t0 = OSGetTime();
        RwCameraClear(camera, &hotPink, rwCAMERACLEARIMAGE | rwCAMERACLEARZ | rwCAMERACLEARSTENCIL);
        iCameraClearTimeLast = iCameraClearTime;
        iCameraClearTime = f32(OSGetTime() - t0) / f32(OS_TIMER_CLOCK);
    }
    // A distance set through iCameraSetNearFarClip reaches existing cameras here, before the
    // update begins with it.
    RwCameraSetNearClipPlane(camera, sCameraNearClip);
    RwCameraBeginUpdateWrapper(camera);
}

void iCameraEnd(RwCamera* camera)
{
    if (camera == nullptr)
    {
        return;
    }
    // Called while the camera's update is still open, so that the effects can still draw into it.
    iScrFxCameraEndScene(camera);
    RwCameraEndUpdate(camera);
}

void iCameraShowRaster(RwCamera* camera)
{
    RwCameraShowRaster(camera, nullptr, rwRASTERFLIPWAITVSYNC);
}

void iCameraUpdatePos(RwCamera* camera, const xMat4x3* mat)
{
    xASSERTMSG(camera, "cam");
    xASSERTMSG(mat, "pos");
    if (camera == nullptr || mat == nullptr)
    {
        return;
    }
    iAsyncLockRWSentry lock;
    RwFrame* frame = RwCameraGetFrame(camera);
    xASSERTMSG(frame, "f");
    if (frame == nullptr)
    {
        return;
    }
    RwMatrix* m = RwFrameGetMatrix(frame);
    xASSERTMSG(m, "m");
    if (m == nullptr)
    {
        return;
    }
    // The copy below, and the one in iCamGetViewMatrix, treat the two matrix types as the same
    // bytes.
    static_assert(sizeof(RwMatrix) == sizeof(xMat4x3));
    RwMatrix placed;
    std::memcpy(&placed, mat, sizeof(placed));
    // The caller's matrix has no meaningful kit flags at this place. Stray bits could tell
    // RenderWare that the matrix is already orthonormal or the identity.
    placed.flags = 0;
    // Removes scale and accumulated drift from the axes, working on the local copy so that the
    // caller's matrix stays as it is.
    RwMatrixOrthoNormalize(&placed, &placed);
    // Replaces the placement instead of adding to it, and marks the frame dirty so that the view
    // is worked out again.
    RwFrameTransform(frame, &placed, rwCOMBINEREPLACE);
}

void iCameraSetFOV(RwCamera* camera, f32 degrees)
{
    if (camera == nullptr)
    {
        return;
    }
    // Half the angle, in radians. 90 degrees gives tan 45 = 1 and, at 640 x 480, a window of (1,
    // 0.75). The angle is the horizontal one and has to stay below 180, where the tangent has no
    // finite value.
    const f32 w = std::tan(0.5f * degrees * 0.017453292f);
    const RwV2d window{w, w * iCameraGetAspectRatio()};
    RwCameraSetViewWindow(camera, &window);
}

f32 iCameraGetAspectRatio()
{
    // Both sizes become floats before the division; as integers, 480 / 640 would give 0. The fixed
    // ratio covers a width that is still 0.
    return FB_XRES != 0 ? f32(FB_YRES) / f32(FB_XRES) : 0.75f;
}

void iCameraAssignEnv(RwCamera* camera, iEnv* env)
{
    xASSERTMSG(env, "env_geom");
    xASSERTMSG(env == nullptr || env->world, "env_geom->world");
    if (camera == nullptr || env == nullptr || env->world == nullptr)
    {
        return;
    }
    iAsyncLockRWSentry lock;
    // Set even when the camera is already in this world, so the latest call decides which camera
    // this is.
    globalCamera = camera;
    if (RwCameraGetWorld(camera) != env->world)
    {
        if (RpWorld* old = RwCameraGetWorld(camera))
        {
            // A camera belongs to one world at a time, so it leaves the old one before it joins
            // the new.
            RpWorldRemoveCamera(old, camera);
        }
        RpWorldAddCamera(env->world, camera);
    }
}

void iCamGetViewMatrix(RwCamera* camera, xMat4x3* out)
{
    if (camera == nullptr || out == nullptr)
    {
        return;
    }
    const RwMatrix* v = RwCameraGetViewMatrix(camera);
    std::memcpy(out, v, sizeof(*out));
    // The copy brings the kit's flag and padding words along; they are cleared so that they do not
    // pass for data of the engine's matrix.
    out->flags = 0;
    out->pad1 = 0;
    out->pad2 = 0;
    out->pad3 = 0;
}

void iCameraSetNearFarClip(f32 nearClip, f32 farClip)
{
    // Stores the values only. The two are judged separately, so (0, 250) gives 0.2 and 250; NaN
    // also fails the test and selects the default.
    sCameraNearClip = nearClip > 0.0f ? nearClip : kDefaultNearClip;
    sCameraFarClip = farClip > 0.0f ? farClip : kDefaultFarClip;
}

void iCameraGetNearFarClip(f32& nearClip, f32& farClip)
{
    nearClip = sCameraNearClip;
    farClip = sCameraFarClip;
}

void iCameraSetOrthoProjection(RwCamera* camera, bool ortho)
{
    if (camera == nullptr)
    {
        return;
    }
    // A projection takes effect when an update begins, so a camera in the middle of one is ended
    // and begun again. This does not go through iCameraBegin, so what is already drawn is not
    // cleared.
    const bool current = RwCameraGetCurrentCamera() == camera;
    if (current)
    {
        RwCameraEndUpdate(camera);
    }
    RwCameraSetProjection(camera, ortho ? rwPARALLEL : rwPERSPECTIVE);
    if (current)
    {
        RwCameraBeginUpdate(camera);
    }
}

void RwCameraBeginUpdateWrapper(RwCamera* camera)
{
    RwCameraBeginUpdate(camera);
}

void iCameraPerformRenderWareHack(RwCamera* camera)
{
    void** slot = RwCameraGetExtensionSlot(camera, ICAMERA_EXTENSION_ID);
    if (slot == nullptr)
    {
        return;
    }
    // Frees an earlier record first, so that calling this again for the same camera does not leak
    // it.
    FreeScratch(camera);
    iCameraScratch* s = static_cast<iCameraScratch*>(RwMalloc(sizeof(iCameraScratch)));
    if (s == nullptr)
    {
        return;
    }
    s->block = RwMalloc(kScratchBytes);
    s->count = kScratchCount;
    *slot = s;
}

// The record stays the camera's; the pointer is good until the record is replaced or the camera
// destroyed.
const iCameraScratch* iCameraGetScratch(const RwCamera* camera)
{
    void** slot = RwCameraGetExtensionSlot(const_cast<RwCamera*>(camera), ICAMERA_EXTENSION_ID);
    return slot != nullptr ? static_cast<const iCameraScratch*>(*slot) : nullptr;
}

RwCamera* iCameraGetMainGameCamera()
{
    return sMainGameCamera;
}

// Fog. The fog in effect, a blend's start and target and the blend's time
// stamps are the engine globals'; without globals (tools and tests that
// run no game) a record of this module stands in.

namespace
{
struct FogState
{
    iFogParams fog;
    iFogParams fogA;
    iFogParams fogB;
    s64 fog_t0;
    s64 fog_t1;
};
FogState sLocalFog = {};

// References, so the fog functions write straight into whichever record Fog picks.
struct FogRefs
{
    iFogParams& fog;
    iFogParams& fogA;
    iFogParams& fogB;
    s64& fog_t0;
    s64& fog_t1;
};

// Chosen anew on each call: fog set before the globals exist stays in the local record and is not
// carried over.
FogRefs Fog()
{
    if (xglobals != nullptr)
    {
        return FogRefs{xglobals->fog, xglobals->fogA, xglobals->fogB, xglobals->fog_t0, xglobals->fog_t1};
    }
    return FogRefs{sLocalFog.fog, sLocalFog.fogA, sLocalFog.fogB, sLocalFog.fog_t0, sLocalFog.fog_t1};
}

bool InEffect(const iFogParams& f)
{
    return f.type != rwFOGTYPENAFOGTYPE && f.start < f.stop;
}

f32 Lerp(f32 a, f32 b, f32 u)
{
    return a + (b - a) * u;
}

RwUInt8 LerpByte(RwUInt8 a, RwUInt8 b, f32 u)
{
    // Worked in floats because the difference may be negative. The result is truncated: from 10 to
    // 20 at 0.55 is 15.5, stored as 15. With u within 0..1 it stays in byte range.
    return RwUInt8(f32(a) + (f32(b) - f32(a)) * u);
}

RwRGBA LerpColour(const RwRGBA& a, const RwRGBA& b, f32 u)
{
    return RwRGBA{LerpByte(a.red, b.red, u), LerpByte(a.green, b.green, u), LerpByte(a.blue, b.blue, u),
                  LerpByte(a.alpha, b.alpha, u)};
}

// RenderWare takes a state's value in a pointer argument, so plain numbers are carried as one.
void Set(RwRenderState s, std::uintptr_t v)
{
    RwRenderStateSet(s, reinterpret_cast<void*>(v));
}
} // namespace

void iCameraSetFogParams(iFogParams* p, f32 seconds)
{
    FogRefs f = Fog();
    if (p == nullptr || p->type == rwFOGTYPENAFOGTYPE)
    {
        f.fog.type = rwFOGTYPENAFOGTYPE;
        // The start record is marked as well, so the next real fog differs in type from it and
        // applies at once instead of blending from stale values.
        f.fogA.type = rwFOGTYPENAFOGTYPE;
        return;
    }
    if (seconds == 0.0f || p->type != f.fogA.type)
    {
        f.fog = *p;
        f.fogA = *p;
        // Ends any blend still running, which would otherwise overwrite the new values at the next
        // update.
        f.fog_t0 = 0;
        return;
    }
    // Starts from the fog as it stands, so a change in the middle of a blend goes on from the
    // current mix without a jump.
    f.fogA = f.fog;
    f.fogB = *p;
    const OSTime now = OSGetTime();
    f.fog_t0 = now != 0 ? now : 1; // 0 means no blend
    // Doubles keep the tick count exact enough for long blends. A negative time puts the end
    // before the start, which iCameraUpdateFog treats as finished.
    f.fog_t1 = f.fog_t0 + OSTime(f64(seconds) * f64(OS_TIMER_CLOCK));
}

void iCameraUpdateFog(RwCamera*, long long)
{
    FogRefs f = Fog();
    if (f.fog.type == rwFOGTYPENAFOGTYPE || f.fog_t0 == 0)
    {
        return;
    }
    const s64 span = f.fog_t1 - f.fog_t0;
    // One second into a four-second blend gives 0.25, so a start going from 10 to 50 is then 20. A
    // span of 0 or less counts as complete, which also avoids the division.
    f32 u = span > 0 ? f32(f64(OSGetTime() - f.fog_t0) / f64(span)) : 1.0f;
    u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
    // Type and table cannot be mixed, so they come from the target from the first step on.
    f.fog.type = f.fogB.type;
    f.fog.table = f.fogB.table;
    f.fog.start = Lerp(f.fogA.start, f.fogB.start, u);
    f.fog.stop = Lerp(f.fogA.stop, f.fogB.stop, u);
    f.fog.density = Lerp(f.fogA.density, f.fogB.density, u);
    f.fog.fogcolor = LerpColour(f.fogA.fogcolor, f.fogB.fogcolor, u);
    f.fog.bgcolor = LerpColour(f.fogA.bgcolor, f.fogB.bgcolor, u);
    // The exact comparison works because the clamp yields 1.0 itself. Clearing the start time
    // makes later calls return early and leaves the fog where it is.
    if (u == 1.0f)
    {
        f.fog_t0 = 0;
        f.fogA = f.fogB;
    }
}

void iCameraSetFogRenderStates()
{
    const iFogParams& fog = Fog().fog;
    RwCamera* cam = RwCameraGetCurrentCamera();
    if (!InEffect(fog))
    {
        if (cam != nullptr)
        {
            // With type 0 the far plane goes back to the module's distance, undoing the one an
            // earlier fog had set.
            RwCameraSetFarClipPlane(cam, fog.type == rwFOGTYPENAFOGTYPE ? sCameraFarClip : fog.stop);
        }
        Set(rwRENDERSTATEFOGENABLE, 0);
        return;
    }
    if (cam != nullptr)
    {
        // The far plane sits where the fog ends, so geometry beyond that distance is clipped.
        RwCameraSetFarClipPlane(cam, fog.stop);
        RwCameraSetFogDistance(cam, fog.start);
    }
    const RwRGBA& c = fog.fogcolor;
    // Packed as alpha, red, green, blue from the top byte: (16, 32, 48) with alpha 255 gives
    // 0xFF102030.
    Set(rwRENDERSTATEFOGCOLOR,
        (std::uintptr_t(c.alpha) << 24) | (std::uintptr_t(c.red) << 16) | (std::uintptr_t(c.green) << 8) | c.blue);
    std::uint32_t bits;
    // Passes the float's bit pattern; a conversion to an integer would turn a density of 0.5 into
    // 0.
    std::memcpy(&bits, &fog.density, sizeof(bits));
    Set(rwRENDERSTATEFOGDENSITY, bits);
    Set(rwRENDERSTATEFOGTYPE, fog.type);
    Set(rwRENDERSTATEFOGENABLE, 1);
}

void iCameraSetFog(bool on)
{
    if (InEffect(Fog().fog))
    {
        Set(rwRENDERSTATEFOGENABLE, on ? 1 : 0);
    }
}

void iCameraFogOffWrapper()
{
    // Unconditional, unlike iCameraSetFog, which leaves the state alone when no fog is in effect.
    Set(rwRENDERSTATEFOGENABLE, 0);
}

const iFogParams& iCameraGetFogParams()
{
    // Refers to the live record, so the values seen through it change as a blend advances.
    return Fog().fog;
}
