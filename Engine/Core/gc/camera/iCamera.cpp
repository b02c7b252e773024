#include "iCamera.h"

#include "RwCamera.h"
#include "RwFrame.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "iAsync.h"
#include "iScrFx.h"
#include "xMath3.h"

#include <cstdint>
#include <cstring>

RwCamera* globalCamera = nullptr;

namespace
{
// Clip planes of every camera made here.
f32 sCameraNearClip = 0.2f;
f32 sCameraFarClip = 400.0f;
} // namespace

RwCamera* iCameraCreate(s32 width, s32 height, s32)
{
    iAsyncLockRWSentry lock;
    RwCamera* camera = RwCameraCreate();
    if (!camera)
    {
        return nullptr;
    }
    RwFrame* frame = RwFrameCreate();
    RwRaster* raster = RwRasterCreate(width, height, 0, rwRASTERTYPECAMERA);
    RwRaster* zRaster = RwRasterCreate(width, height, 0, rwRASTERTYPEZBUFFER);
    if (!frame || !raster || !zRaster)
    {
        if (frame)
        {
            RwFrameDestroy(frame);
        }
        if (raster)
        {
            RwRasterDestroy(raster);
        }
        if (zRaster)
        {
            RwRasterDestroy(zRaster);
        }
        RwCameraDestroy(camera);
        return nullptr;
    }
    RwCameraSetFrame(camera, frame);
    RwCameraSetRaster(camera, raster);
    RwCameraSetZRaster(camera, zRaster);
    iScrFxCameraCreated(camera);
    RwCameraSetFarClipPlane(camera, sCameraFarClip);
    RwCameraSetNearClipPlane(camera, sCameraNearClip);
    return camera;
}

void iCameraDestroy(RwCamera* camera)
{
    if (!camera)
    {
        return;
    }
    iAsyncLockRWSentry lock;
    iScrFxCameraDestroyed(camera);
    RwFrame* frame = RwCameraGetFrame(camera);
    RwRaster* raster = RwCameraGetRaster(camera);
    RwRaster* zRaster = RwCameraGetZRaster(camera);
    RwCameraSetFrame(camera, nullptr);
    RwCameraSetRaster(camera, nullptr);
    RwCameraSetZRaster(camera, nullptr);
    if (frame)
    {
        RwFrameDestroy(frame);
    }
    if (raster)
    {
        RwRasterDestroy(raster);
    }
    if (zRaster)
    {
        RwRasterDestroy(zRaster);
    }
    RwCameraDestroy(camera);
}

void iCameraShowRaster(RwCamera* camera)
{
    RwCameraShowRaster(camera, nullptr, rwRASTERFLIPWAITVSYNC);
}

namespace
{
// The fog in force, and the blend towards a new one.
iFogParams sFog = {};
iFogParams sFogFrom = {};
iFogParams sFogTo = {};
f32 sFogTimeLeft = 0.0f;
f32 sFogTotalTime = 0.0f;
bool Usable(const iFogParams& f)
{
    return f.type != rwFOGTYPENAFOGTYPE && f.start < f.stop;
}

f32 Mix(f32 a, f32 b, f32 t)
{
    return a + (b - a) * t;
}

RwUInt8 MixByte(RwUInt8 a, RwUInt8 b, f32 t)
{
    const f32 v = Mix(f32(a), f32(b), t) + 0.5f;
    return RwUInt8(v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v));
}

RwRGBA MixColour(const RwRGBA& a, const RwRGBA& b, f32 t)
{
    return RwRGBA{MixByte(a.red, b.red, t), MixByte(a.green, b.green, t), MixByte(a.blue, b.blue, t),
                  MixByte(a.alpha, b.alpha, t)};
}

void Set(RwRenderState s, std::uintptr_t v)
{
    RwRenderStateSet(s, reinterpret_cast<void*>(v));
}
} // namespace

void iCameraSetFog(bool enable)
{
    if (Usable(sFog))
    {
        Set(rwRENDERSTATEFOGENABLE, enable ? 1 : 0);
    }
}

void iCameraSetFogRenderStates()
{
    RwCamera* cam = RwCameraGetCurrentCamera();
    if (!Usable(sFog))
    {
        Set(rwRENDERSTATEFOGENABLE, 0);
        return;
    }
    if (cam)
    {
        RwCameraSetFogDistance(cam, sFog.start);
        RwCameraSetFarClipPlane(cam, sFog.stop);
    }
    const RwRGBA& c = sFog.fogcolor;
    Set(rwRENDERSTATEFOGCOLOR,
        (std::uintptr_t(c.alpha) << 24) | (std::uintptr_t(c.red) << 16) | (std::uintptr_t(c.green) << 8) | c.blue);
    Set(rwRENDERSTATEFOGTYPE, sFog.type);
    std::uint32_t bits;
    std::memcpy(&bits, &sFog.density, sizeof(bits));
    Set(rwRENDERSTATEFOGDENSITY, bits);
    Set(rwRENDERSTATEFOGENABLE, 1);
}

void iCameraSetFogParams(iFogParams* params, f32 transitionTime)
{
    if (!params || params->type == rwFOGTYPENAFOGTYPE)
    {
        sFog = iFogParams{};
        sFogTimeLeft = 0.0f;
        sFogTotalTime = 0.0f;
        return;
    }
    if (transitionTime == 0.0f || params->type != sFog.type)
    {
        sFog = *params;
        sFog.table = nullptr;
        sFogTimeLeft = 0.0f;
        sFogTotalTime = 0.0f;
        return;
    }
    sFogFrom = sFog;
    sFogTo = *params;
    sFogTo.table = nullptr;
    sFogTimeLeft = transitionTime;
    sFogTotalTime = transitionTime;
}

void iCameraUpdateFog(f32 dt)
{
    if (sFogTotalTime <= 0.0f)
    {
        return;
    }
    sFogTimeLeft -= dt;
    if (sFogTimeLeft <= 0.0f)
    {
        sFog = sFogTo;
        sFogTimeLeft = 0.0f;
        sFogTotalTime = 0.0f;
        return;
    }
    const f32 t = 1.0f - sFogTimeLeft / sFogTotalTime;
    sFog.type = sFogTo.type;
    sFog.start = Mix(sFogFrom.start, sFogTo.start, t);
    sFog.stop = Mix(sFogFrom.stop, sFogTo.stop, t);
    sFog.density = Mix(sFogFrom.density, sFogTo.density, t);
    sFog.fogcolor = MixColour(sFogFrom.fogcolor, sFogTo.fogcolor, t);
    sFog.bgcolor = MixColour(sFogFrom.bgcolor, sFogTo.bgcolor, t);
}

const iFogParams& iCameraGetFogParams()
{
    return sFog;
}

void iCameraUpdatePos(RwCamera* camera, const xMat4x3* mat)
{
    if (camera == nullptr || mat == nullptr)
    {
        return;
    }
    iAsyncLockRWSentry lock;
    if (RwFrame* frame = RwCameraGetFrame(camera))
    {
        RwMatrix m;
        static_assert(sizeof(m) == sizeof(*mat));
        std::memcpy(&m, mat, sizeof(m));
        m.flags = 0;
        RwFrameTransform(frame, &m, rwCOMBINEREPLACE);
    }
}
