/*
 * Draws lens flares dimmed by how much of them is hidden, and full-screen overlays for motion
 * blur. For a flare, a shared frame is moved to its position, a rectangle that leaves the colours
 * unchanged is drawn there, and the graphics chip's pixel counters give a visibility from 0 to 255
 * that goes to the caller's render function. Motion blur keeps its state in sMBD, which
 * iScrFxCameraCreated must fill before an overlay is drawn. The camera's begin and end update
 * calls must stay paired, as the flare code closes and reopens the caller's update.
 */
#include "iScrFx.h"

#include "RwCamera.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "RwIm2D.h"
#include "RwMatrix.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "GX.h"
#include "xDebug.h"
#include "xRenderState.h"
#include "xScrFx.h"

namespace
{
struct _iMotionBlurData
{
    s32 motionBlurAlpha;
    RwRaster* motionBlurFrontBuffer;
    RwIm2DVertex vertex[4];
    RwImVertexIndex index[6];
    u32 w;
    u32 h;
};

_iMotionBlurData sMBD;
u32 sMotionBlurEnabled = 0;

// Falls back to 640 by 480 when the video mode gives no usable size, so callers can divide by the
// results.
void ScreenSize(s32& w, s32& h)
{
    RwVideoMode mode{};
    if (RwEngineGetVideoModeInfo(&mode, RwEngineGetCurrentVideoMode()) && mode.width > 0 && mode.height > 0)
    {
        w = mode.width;
        h = mode.height;
    }
    else
    {
        w = 640;
        h = 480;
    }
}

// The frame's position in the camera's space.
RwV3d CameraSpace(RwCamera* camera, RwFrame* frame)
{
    RwMatrix inv;
    RwMatrixInvert(&inv, RwFrameGetLTM(RwCameraGetFrame(camera)));
    RwV3d p;
    RwV3dTransformPoints(&p, &RwFrameGetLTM(frame)->pos, 1, &inv);
    return p;
}
} // namespace

void iScrFxInit()
{
}

void iScrFxBegin()
{
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
}

void iScrFxEnd()
{
}

void iScrFxLensFlare_Reset()
{
}

// Outlines the rectangle with four separate lines, hence eight points with each corner given
// twice. Depth modes are switched off for the draw and then set to 1, 1, whatever they were
// before.
void RenderRect(RwRect* rect)
{
    const f32 x0 = (f32)rect->x;
    const f32 y0 = (f32)rect->y;
    const f32 x1 = (f32)(rect->x + rect->w);
    const f32 y1 = (f32)(rect->y + rect->h);
    const f32 pts[8][2] = {{x0, y0}, {x1, y0}, {x1, y0}, {x1, y1}, {x1, y1}, {x0, y1}, {x0, y1}, {x0, y0}};
    RwIm2DVertex v[8];
    for (s32 i = 0; i < 8; i++)
    {
        v[i] = RwIm2DVertex{pts[i][0], pts[i][1], RwIm2DGetNearScreenZ(), 255, 255, 255, 255, 0.0f, 0.0f};
    }
    xRenderStateZModesSet(0, 0);
    RwIm2DRenderPrimitive(rwPRIMTYPELINELIST, v, 8);
    xRenderStateZModesSet(1, 1);
}

// Fills the rectangle at camera-space distance z. It needs a camera between begin and end update,
// since there is no current camera otherwise, and a perspective camera needs z other than 0.
void RenderRect(RwRect* rect, f32 z)
{
    RwCamera* camera = RwCameraGetCurrentCamera();
    if (camera == nullptr)
    {
        return;
    }
    // Converts distance to screen depth with the camera's own factors, so the rectangle compares
    // correctly with the scene already in the depth buffer.
    const f32 depth = RwCameraGetProjection(camera) == rwPERSPECTIVE ? camera->zScale / z + camera->zShift
                                                                     : z * camera->zScale + camera->zShift;
    const f32 x0 = (f32)rect->x;
    const f32 y0 = (f32)rect->y;
    const f32 x1 = (f32)(rect->x + rect->w);
    const f32 y1 = (f32)(rect->y + rect->h);
    // Corners in order around the rectangle: the strip 1, 0, 2, 3 splits
    // it along the diagonal from corner 0 to corner 2.
    RwIm2DVertex v[4] = {{x0, y0, depth, 255, 255, 255, 255, 0.0f, 0.0f},
                         {x0, y1, depth, 255, 255, 255, 255, 0.0f, 0.0f},
                         {x1, y1, depth, 255, 255, 255, 255, 0.0f, 0.0f},
                         {x1, y0, depth, 255, 255, 255, 255, 0.0f, 0.0f}};
    RwImVertexIndex idx[4] = {1, 0, 2, 3};
    RwIm2DRenderIndexedPrimitive(rwPRIMTYPETRISTRIP, v, 4, idx, 4);
}

// Returns 0 for hidden, off screen or behind the camera, up to 255 for fully visible. It opens and
// closes its own camera update, so the caller must have ended any running one.
s32 DetermineFlareOcclusion(RwCamera* camera, RwTexture*, RwFrame* frame)
{
    if (camera == nullptr || frame == nullptr || RwCameraGetFrame(camera) == nullptr)
    {
        return 0;
    }
    const RwV3d p = CameraSpace(camera, frame);
    // Points at or behind the camera have no projection; this also keeps the divisions below away
    // from 0.
    if (p.z <= 0.0f)
    {
        return 0;
    }
    const f32 xp = p.x / p.z;
    const f32 yp = p.y / p.z;
    s32 W = 0;
    s32 H = 0;
    ScreenSize(W, H);
    const RwV2d vw = *RwCameraGetViewWindow(camera);
    // Camera x grows towards the left of the screen and y towards the top, hence the subtraction.
    // On a 640 wide screen, xp = vw.x gives 0, xp = 0 gives 320 and xp = -vw.x gives 640.
    const f32 sx = (f32)W * (vw.x - xp) / (2.0f * vw.x);
    const f32 sy = (f32)H * (vw.y - yp) / (2.0f * vw.y);
    s32 w = FLARE_SIZE;
    // Corrects the height for pixel shape: a 4:3 view window on 640 by 480 gives 64 * 4/3 * 3/4 =
    // 64.
    s32 h = (s32)(64.0f * (vw.x / vw.y) * ((f32)H / (f32)W));
    // Far outside the screen the rectangle is wholly off it; keep the
    // arithmetic in range.
    if (!(sx > -1.0e6f && sx < 1.0e6f && sy > -1.0e6f && sy < 1.0e6f))
    {
        return 0;
    }
    s32 left = (s32)(sx - (f32)(w / 2));
    s32 top = (s32)(sy - (f32)(h / 2));
    s32 R = w * h;
    if (left + w > W)
    {
        w = W - left;
    }
    else if (left < 0)
    {
        w = w + left;
        left = 0;
    }
    // R, the area the pixel count is divided by, is taken before the height is cut, so a flare
    // dims as it leaves the screen. A 64 by 64 rectangle with top = -32 keeps R = 4096 but can
    // cover 2048 pixels, giving at most 127.
    if (top + h > H)
    {
        R = w * h;
        h = H - top;
    }
    else if (top < 0)
    {
        R = w * h;
        h = h + top;
        top = 0;
    }
    // A rectangle wholly off screen ends with a width or height of 0 or less here.
    if (w <= 0 || h <= 0 || R <= 0)
    {
        return 0;
    }
    RwRect rect{left, top, w, h};
    RwCameraBeginUpdate(camera);
    // The debug outline comes before the counters are cleared, so its pixels are not counted.
    if (gxLensFlareDebug & 2)
    {
        RenderRect(&rect);
    }
    GXClearPixMetric();
    _rwDlTokenSendNew();
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, (void*)1);
    s32 src = 0;
    s32 dst = 0;
    xRenderStateBlendModesGet(&src, &dst);
    // Zero times the source plus one times the destination leaves the picture as it was; the
    // rectangle is drawn to be counted.
    xRenderStateBlendAndZModesSet(rwBLENDZERO, rwBLENDONE, 0, 1);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    RenderRect(&rect, p.z);
    xRenderStateBlendAndZModesSet(src, dst, 1, 1);
    const RwUInt32 token = _rwDlTokenGetCurrent();
    _rwDlTokenSendNew();
    // The chip works behind the processor, so the counters mean nothing for this draw until the
    // queued commands have been carried out.
    _rwDlTokenWaitDone(token);
    u32 m[6] = {0, 0, 0, 0, 0, 0};
    GXReadPixMetric(&m[0], &m[1], &m[2], &m[3], &m[4], &m[5]);
    RwCameraEndUpdate(camera);
    const u32 n = m[0] > m[3] ? m[0] : m[3];
    // The product is formed in 64 bits so it cannot wrap. 1024 counted pixels of 4096 give 63.
    const u32 result = (u32)((u64)n * 255u / (u64)R);
    return result > 255u ? 255 : (s32)result;
}

// Call with the camera's update running; past the early checks it is ended for the occlusion test
// and begun again at the end. Blending is left at source alpha and inverse source alpha if the
// flare was drawn.
void iScrFxLensFlare_Render(RwCamera* camera, iScrFxLensFlare* flare, iScrFxLensFlareRenderFn render)
{
    if (camera == nullptr || flare == nullptr || gxFlareTexture == nullptr)
    {
        return;
    }
    xASSERTMSG(gxFlareFrame != nullptr, "gxFlareFrame != NULL");
    if (gxFlareFrame == nullptr)
    {
        return;
    }
    const RwV3d pos{flare->pos.x, flare->pos.y, flare->pos.z};
    RwMatrix identity;
    RwMatrixSetIdentity(&identity);
    RwFrameTransform(gxFlareFrame, &identity, rwCOMBINEREPLACE);
    RwFrameTranslate(gxFlareFrame, &pos, rwCOMBINEREPLACE);
    // Marks the frame as changed, so the occlusion test reads a world matrix with the new
    // position.
    RwFrameUpdateObjects(gxFlareFrame);
    RwCameraEndUpdate(camera);
    const s32 visibility = DetermineFlareOcclusion(camera, gxFlareTexture, gxFlareFrame);
    if (visibility > 0 && RwCameraBeginUpdate(camera) != nullptr)
    {
        xRenderStateBlendModesSet(rwBLENDONE, rwBLENDONE);
        if (render)
        {
            render(RwTextureGetRaster(gxFlareTexture), gxFlareFrame, (u8)visibility, flare);
        }
        xRenderStateBlendModesSet(rwBLENDSRCALPHA, rwBLENDINVSRCALPHA);
        RwCameraEndUpdate(camera);
    }
    RwCameraBeginUpdate(camera);
}

// ---- camera hooks and motion blur

void iScrFxCameraCreated(RwCamera* camera)
{
    sMBD.motionBlurAlpha = 144;
    sMBD.motionBlurFrontBuffer = nullptr;
    // Two triangles that share the diagonal from vertex 0 to vertex 2.
    const RwImVertexIndex idx[6] = {0, 1, 2, 0, 2, 3};
    for (s32 i = 0; i < 6; i++)
    {
        sMBD.index[i] = idx[i];
    }
    iScrFxMotionBlurOpen(camera);
}

// Returns 1 if a buffer was destroyed, else 0; clearing the pointer makes a repeated call
// harmless.
s32 iScrFxCameraDestroyed(RwCamera*)
{
    if (sMBD.motionBlurFrontBuffer != nullptr)
    {
        RwRasterDestroy(sMBD.motionBlurFrontBuffer);
        sMBD.motionBlurFrontBuffer = nullptr;
        return 1;
    }
    return 0;
}

void iScrFxCameraEndScene(RwCamera* camera)
{
    // Blur needs both the switch and a nonzero alpha.
    if (sMotionBlurEnabled != 0 && sMBD.motionBlurAlpha != 0)
    {
        iScrFxMotionBlurRender(camera, (u32)sMBD.motionBlurAlpha & 0xFF);
    }
}

void iCameraMotionBlurActivate(u32 on)
{
    sMotionBlurEnabled = on;
}

s32 iScrFxMotionBlurOpen(RwCamera*)
{
    return 0;
}

void iScrFxMotionBlurRender(RwCamera* camera, u32 alpha)
{
    if (sMBD.motionBlurFrontBuffer != nullptr)
    {
        iCameraOverlayRender(camera, sMBD.motionBlurFrontBuffer, RwRGBA{255, 255, 255, (RwUInt8)alpha});
    }
}

// Draws with the shared vertices and indices in sMBD, whose colours are overwritten on each call.
void iCameraOverlayRender(RwCamera*, RwRaster* raster, RwRGBA colour)
{
    for (RwIm2DVertex& v : sMBD.vertex)
    {
        v.r = colour.red;
        v.g = colour.green;
        v.b = colour.blue;
        v.a = colour.alpha;
    }
    RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, (void*)(intptr_t)rwFILTERNEAREST);
    RwRenderStateSet(rwRENDERSTATEFOGENABLE, nullptr);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, raster);
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, (void*)1);
    s32 src = 0;
    s32 dst = 0;
    xRenderStateBlendModesGet(&src, &dst);
    // For an opaque raster and white colour, alpha 144 mixes about 56% raster with 44% of the
    // existing picture.
    xRenderStateBlendAndZModesSet(rwBLENDSRCALPHA, rwBLENDINVSRCALPHA, 0, 0);
    RwIm2DRenderIndexedPrimitive(rwPRIMTYPETRILIST, sMBD.vertex, 4, sMBD.index, 6);
    RwRenderStateSet(rwRENDERSTATEFOGENABLE, nullptr);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, nullptr);
    // The blend modes return to the caller's, while the depth modes are set to 1, 1 and fog stays
    // off.
    xRenderStateBlendAndZModesSet(src, dst, 1, 1);
}
