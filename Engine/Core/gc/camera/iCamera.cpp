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
// Whether the scene has fog to show; the camera subsystem sets it up.
bool sSceneFog = false;
} // namespace

void iCameraSetFog(bool enable)
{
    RwRenderStateSet(rwRENDERSTATEFOGENABLE, reinterpret_cast<void*>(std::uintptr_t(enable && sSceneFog)));
}

void iCameraSetFogRenderStates()
{
    iCameraSetFog(true);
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
