// Cameras of the 3-D kit.

#include "RwCamera.h"

#include "GX.h"
#include "GXState.h"
#include "RpWorld.h"
#include "RwKit.h"

namespace
{
RwCamera* sCurrent = nullptr;

void UpdateZ(RwCamera* c)
{
    // Screen depth zScale / z + zShift: 0 at the near plane, 1 at the far.
    const RwReal n = c->nearPlane, f = c->farPlane;
    if (c->projectionType == rwPARALLEL || !(f > n) || !(n > 0.0f))
    {
        c->zScale = 0.0f;
        c->zShift = 0.0f;
        return;
    }
    c->zScale = n * f / (n - f);
    c->zShift = f / (f - n);
}
} // namespace

RwCamera* RwCameraCreate()
{
    RwCamera* c = static_cast<RwCamera*>(rwKitMalloc(sizeof(RwCamera)));
    if (!c)
    {
        RWMSG("RwCameraCreate", "out of memory");
        return nullptr;
    }
    c->object.type = rwCAMERA;
    c->projectionType = rwPERSPECTIVE;
    c->viewWindow = RwV2d{1.0f, 1.0f};
    c->recipViewWindow = RwV2d{1.0f, 1.0f};
    c->nearPlane = 0.05f;
    c->farPlane = 10.0f;
    c->fogPlane = 5.0f;
    c->sequence = rwKitNextSequence();
    UpdateZ(c);
    rwKitObjectCreated(rwKITCAMERA);
    return c;
}

RwBool RwCameraDestroy(RwCamera* camera)
{
    if (!camera)
    {
        return 0;
    }
    if (camera == sCurrent)
    {
        sCurrent = nullptr;
    }
    if (camera->world)
    {
        RpWorldRemoveCamera(camera->world, camera);
    }
    rwKitFree(camera);
    rwKitObjectDestroyed(rwKITCAMERA);
    return 1;
}

RwCamera* RwCameraClone(RwCamera* camera)
{
    RwCamera* c = RwCameraCreate();
    if (c)
    {
        const RwUInt32 seq = c->sequence;
        *c = *camera;
        c->sequence = seq;
        c->world = nullptr;
        c->worldNext = nullptr;
    }
    return c;
}

RwCamera* RwCameraSetFrame(RwCamera* camera, RwFrame* frame)
{
    camera->object.parent = frame;
    return camera;
}

RwFrame* RwCameraGetFrame(const RwCamera* camera)
{
    return static_cast<RwFrame*>(camera->object.parent);
}

RwCamera* RwCameraSetRaster(RwCamera* camera, RwRaster* raster)
{
    camera->frameBuffer = raster;
    return camera;
}

RwRaster* RwCameraGetRaster(const RwCamera* camera)
{
    return camera->frameBuffer;
}

RwCamera* RwCameraSetZRaster(RwCamera* camera, RwRaster* zRaster)
{
    camera->zBuffer = zRaster;
    return camera;
}

RwRaster* RwCameraGetZRaster(const RwCamera* camera)
{
    return camera->zBuffer;
}

RwCamera* RwCameraSetNearClipPlane(RwCamera* camera, RwReal nearClip)
{
    camera->nearPlane = nearClip;
    UpdateZ(camera);
    return camera;
}

RwReal RwCameraGetNearClipPlane(const RwCamera* camera)
{
    return camera->nearPlane;
}

RwCamera* RwCameraSetFarClipPlane(RwCamera* camera, RwReal farClip)
{
    camera->farPlane = farClip;
    UpdateZ(camera);
    return camera;
}

RwReal RwCameraGetFarClipPlane(const RwCamera* camera)
{
    return camera->farPlane;
}

RwCamera* RwCameraSetFogDistance(RwCamera* camera, RwReal fogDistance)
{
    camera->fogPlane = fogDistance;
    return camera;
}

RwReal RwCameraGetFogDistance(const RwCamera* camera)
{
    return camera->fogPlane;
}

RwCamera* RwCameraSetViewWindow(RwCamera* camera, const RwV2d* viewWindow)
{
    if (!(viewWindow->x > 0.0f) || !(viewWindow->y > 0.0f))
    {
        RWMSG("RwCameraSetViewWindow", "view window must be positive");
        return nullptr;
    }
    camera->viewWindow = *viewWindow;
    camera->recipViewWindow = RwV2d{1.0f / viewWindow->x, 1.0f / viewWindow->y};
    return camera;
}

const RwV2d* RwCameraGetViewWindow(const RwCamera* camera)
{
    return &camera->viewWindow;
}

RwCamera* RwCameraSetViewOffset(RwCamera* camera, const RwV2d* offset)
{
    camera->viewOffset = *offset;
    return camera;
}

const RwV2d* RwCameraGetViewOffset(const RwCamera* camera)
{
    return &camera->viewOffset;
}

RwCamera* RwCameraSetProjection(RwCamera* camera, RwCameraProjection projection)
{
    if (projection != rwPERSPECTIVE && projection != rwPARALLEL)
    {
        return nullptr;
    }
    camera->projectionType = projection;
    UpdateZ(camera);
    return camera;
}

RwCameraProjection RwCameraGetProjection(const RwCamera* camera)
{
    return camera->projectionType;
}

RwCamera* RwCameraBeginUpdate(RwCamera* camera)
{
    if (!camera || !rwKitEngineStarted())
    {
        RWMSG("RwCameraBeginUpdate", "no camera, or the engine is not started");
        return nullptr;
    }
    if (sCurrent != nullptr)
    {
        RWMSG("RwCameraBeginUpdate", "camera %u is already being updated", sCurrent->sequence);
        return nullptr;
    }
    RwRaster* r = camera->frameBuffer;
    if (!r)
    {
        RWMSG("RwCameraBeginUpdate", "camera %u has no raster", camera->sequence);
        return nullptr;
    }
    if (RwFrame* f = RwCameraGetFrame(camera))
    {
        RwFrameGetLTM(f);
    }
    const RwInt32 w = r->width < GX_EFB_WIDTH ? r->width : GX_EFB_WIDTH;
    const RwInt32 h = r->height < GX_EFB_HEIGHT ? r->height : GX_EFB_HEIGHT;
    GXSetViewport(0.0f, 0.0f, f32(w), f32(h), 0.0f, 1.0f);
    GXSetScissor(0, 0, u32(w), u32(h));
    sCurrent = camera;
    return camera;
}

RwCamera* RwCameraEndUpdate(RwCamera* camera)
{
    if (!camera || camera != sCurrent)
    {
        RWMSG("RwCameraEndUpdate", "camera is not being updated");
        return nullptr;
    }
    GXDrawDone();
    sCurrent = nullptr;
    return camera;
}

RwCamera* RwCameraGetCurrentCamera()
{
    return sCurrent;
}

RwCamera* RwCameraClear(RwCamera* camera, RwRGBA* colour, RwInt32 clearMode)
{
    if (!camera || !camera->frameBuffer || !rwKitEngineStarted())
    {
        RWMSG("RwCameraClear", "no camera raster, or the engine is not started");
        return nullptr;
    }
    const RwRaster* r = camera->frameBuffer;
    // The raster's width and height as they stand at the call.
    const RwInt32 w = r->width < GX_EFB_WIDTH ? r->width : GX_EFB_WIDTH;
    const RwInt32 h = r->height < GX_EFB_HEIGHT ? r->height : GX_EFB_HEIGHT;
    const RwRGBA c = colour ? *colour : RwRGBA{0, 0, 0, 0};
    const u32 argb = (u32(c.alpha) << 24) | (u32(c.red) << 16) | (u32(c.green) << 8) | c.blue;
    for (RwInt32 y = 0; y < h; y++)
    {
        for (RwInt32 x = 0; x < w; x++)
        {
            const u32 i = u32(y) * GX_EFB_WIDTH + u32(x);
            if (clearMode & rwCAMERACLEARIMAGE)
            {
                gGXEfbColor[i] = argb;
            }
            if (clearMode & rwCAMERACLEARZ)
            {
                gGXEfbDepth[i] = GX_MAX_Z24;
            }
        }
    }
    // The frame buffer has no stencil plane: a stencil clear has nothing to do.
    return camera;
}

RwCamera* RwCameraShowRaster(RwCamera* camera, void* dev, RwUInt32 flags)
{
    if (!camera || !RwRasterShowRaster(camera->frameBuffer, dev, flags))
    {
        return nullptr;
    }
    return camera;
}

void rwCameraReset()
{
    sCurrent = nullptr;
}
