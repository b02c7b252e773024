/*
 * Renders into a texture through a private camera and world, works out the camera that shows part
 * of another camera's picture, and clips copy rectangles. create builds the parts and destroy
 * releases them, also after a half-finished create. begin_render saves the current camera and
 * light world in the object and end_render puts them back, so the two must be paired and one
 * object cannot be nested in itself. setup_subview copies the source's lens and planes into the
 * private camera.
 */
#include "xFXCameraTexture.h"

#include "RwCamera.h"
#include "RwFrame.h"
#include "RwIm2D.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "RpWorld.h"
#include "iAsync.h"
#include "iDraw.h"
#include "xDebug.h"
#include "xGlobals.h"
#include "xLightKit.h"
#include "xMath3.h"
#include "xRenderState.h"
#include "xVec2.h"

#include <cstring>

// Doubles until n is reached: 640 gives 10, since 512 < 640 <= 1024. The cap at 30 keeps the shift
// inside a signed 32-bit value.
s32 log2ceil(s32 n)
{
    s32 k = 0;
    while ((1 << k) < n && k < 30)
    {
        k++;
    }
    return k;
}

bool xFXCameraTexture::create(s32 width, s32 height, bool with_second_raster, s32 depth, s32 second_depth)
{
    iAsyncLockRWSentry lock;
    // Every pointer that destroy tests is cleared first, because each failure below calls destroy
    // with only some parts made. An object that already holds parts must be destroyed before this
    // runs, or they are lost.
    cam = nullptr;
    raster = nullptr;
    bgraster = nullptr;
    world = nullptr;
    texture = nullptr;
    zraster = nullptr;
    bgcolor = xColor_tag{0, 0, 0, 0};
    oldcam = nullptr;
    oldworld = nullptr;
    old_near_plane = 0.0f;
    old_far_plane = 0.0f;
    w = static_cast<f32>(width);
    h = static_cast<f32>(height);

    cam = RwCameraCreate();
    if (!cam)
    {
        destroy();
        return false;
    }
    RwBBox box;
    box.sup = RwV3d{100000.0f, 100000.0f, 100000.0f};
    box.inf = RwV3d{-100000.0f, -100000.0f, -100000.0f};
    world = RpWorldCreate(&box);
    if (!world)
    {
        destroy();
        return false;
    }
    RpWorldAddCamera(world, cam);
    RwFrame* frame = RwFrameCreate();
    if (!frame)
    {
        destroy();
        return false;
    }
    RwCameraSetFrame(cam, frame);
    const RwV2d window{1.0f, 1.0f};
    RwCameraSetViewWindow(cam, &window);
    RwCameraSetProjection(cam, rwPERSPECTIVE);
    RwCameraSetNearClipPlane(cam, 0.3f);
    RwCameraSetFarClipPlane(cam, 10000.0f);

    raster = RwRasterCreate(width, height, depth, rwRASTERTYPECAMERATEXTURE);
    if (!raster || !RwCameraSetRaster(cam, raster))
    {
        destroy();
        return false;
    }
    texture = RwTextureCreate(raster);
    if (!texture)
    {
        destroy();
        return false;
    }
    RwTextureSetFilterMode(texture, rwFILTERLINEAR);

    if (with_second_raster)
    {
        // The second raster is made without pixel storage of its own, so it must not be drawn from
        // or to as it stands.
        zraster = RwRasterCreate(width, height, second_depth, rwRASTERTYPECAMERATEXTURE | rwRASTERDONTALLOCATE);
        if (!zraster)
        {
            destroy();
            return false;
        }
    }
    max_tw = log2ceil(width);
    max_th = log2ceil(height);
    return true;
}

void xFXCameraTexture::destroy()
{
    // Pending frame updates are settled before the camera's frame is taken away and destroyed.
    _rwFrameSyncDirty();
    if (texture)
    {
        RwTextureDestroy(texture); // releases the raster with it
    }
    else if (raster)
    {
        // Reached only when create failed before the texture existed. The raster then has no other
        // owner, and the camera must let go of it before it is destroyed.
        if (cam && RwCameraGetRaster(cam) == raster)
        {
            RwCameraSetRaster(cam, nullptr);
        }
        RwRasterDestroy(raster);
    }
    texture = nullptr;
    if (zraster)
    {
        RwRasterDestroy(zraster);
        zraster = nullptr;
    }
    if (cam)
    {
        // The camera is taken apart in order: frame detached and destroyed, camera removed from
        // the world, camera destroyed, and the world last. A world destroyed first would leave the
        // camera registered in freed memory.
        RwFrame* frame = RwCameraGetFrame(cam);
        if (frame)
        {
            RwCameraSetFrame(cam, nullptr);
            RwFrameDestroy(frame);
        }
        if (world)
        {
            RpWorldRemoveCamera(world, cam);
        }
        RwCameraDestroy(cam);
    }
    if (world)
    {
        RpWorldDestroy(world);
    }
    cam = nullptr;
    raster = nullptr;
    world = nullptr;
}

void xFXCameraTexture::begin_render(s32 clear_flags, u32 fbmsk, u32, f32 near_plane, f32 far_plane)
{
    xASSERTMSG(valid(), "valid()");
    if (!valid())
    {
        return;
    }
    oldworld = xglobals->currWorld;
    // The kit is switched off on the scene's world while that is still the current one; only then
    // does the private world take its place.
    xLightKit_Enable(nullptr, oldworld);
    xglobals->currWorld = world;

    oldcam = RwCameraGetCurrentCamera();
    // Only one camera can be updating at a time, so the outer one is closed here and reopened by
    // end_render.
    if (oldcam)
    {
        RwCameraEndUpdate(oldcam);
    }

    // Zero marks a plane as not saved, and end_render restores only values above 0.
    old_near_plane = 0.0f;
    old_far_plane = 0.0f;
    if (near_plane > 0.0f)
    {
        if (oldcam)
        {
            old_near_plane = RwCameraGetNearClipPlane(oldcam);
        }
        RwCameraSetNearClipPlane(cam, near_plane);
    }
    if (far_plane > 0.0f)
    {
        if (oldcam)
        {
            old_far_plane = RwCameraGetFarClipPlane(oldcam);
        }
        RwCameraSetFarClipPlane(cam, far_plane);
    }

    if (fbmsk != iDrawGetFBMSK())
    {
        iDrawSetFBMSK(fbmsk, 0xFFFFFFFF, false);
    }

    // The kit clears exactly the raster's width and height (the console's
    // clear took inclusive corners, hence a size one smaller there).
    RwRGBA colour{bgcolor.r, bgcolor.g, bgcolor.b, bgcolor.a};
    RwCameraClear(cam, &colour, clear_flags);

    RwFrame* frame = RwCameraGetFrame(cam);
    if (frame)
    {
        RwFrameGetMatrix(frame)->flags |= rwMATRIXTYPEORTHONORMAL;
    }
    RwCameraBeginUpdate(cam);

    if ((clear_flags & rwCAMERACLEARIMAGE) && bgraster)
    {
        // Drawn after the update has begun, since immediate-mode drawing needs a current camera,
        // and only when the image was cleared: a caller that keeps the old image keeps it
        // uncovered.
        render_background();
    }
}

void xFXCameraTexture::end_render()
{
    if (!valid())
    {
        return;
    }
    // Undoes begin_render: lights off on the private world, the scene's world back, this camera
    // closed before the outer one is reopened. With no outer camera, none is current afterwards.
    xLightKit_Enable(nullptr, world);
    xglobals->currWorld = oldworld;
    RwCameraEndUpdate(cam);
    if (oldcam)
    {
        if (old_near_plane > 0.0f)
        {
            RwCameraSetNearClipPlane(oldcam, old_near_plane);
        }
        if (old_far_plane > 0.0f)
        {
            RwCameraSetFarClipPlane(oldcam, old_far_plane);
        }
        RwCameraBeginUpdate(oldcam);
    }
}

void xFXCameraTexture::render_background()
{
    // Plain fill: no fog, no blending, no depth, flat and opaque.
    RwRenderStateSetWrapper(rwRENDERSTATEFOGENABLE, 0);
    xRenderStateBlendAndZModesSet(rwBLENDONE, rwBLENDZERO, 0, 0);
    RwRenderStateSetWrapper(rwRENDERSTATEVERTEXALPHAENABLE, 0);
    RwRenderStateSetWrapper(rwRENDERSTATESHADEMODE, rwSHADEMODEFLAT);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, bgraster);

    RwIm2DVertex v[6];
    // Two triangles covering the texture. The corners serve both as texture coordinates and,
    // scaled by w and h, as pixel positions, so bgraster is stretched to the full size.
    const f32 corners[6][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (s32 i = 0; i < 6; i++)
    {
        v[i].x = corners[i][0] * w;
        v[i].y = corners[i][1] * h;
        v[i].z = 1.0f;
        v[i].r = v[i].g = v[i].b = v[i].a = 255;
        v[i].u = corners[i][0];
        v[i].v = corners[i][1];
    }
    RwIm2DRenderPrimitive(rwPRIMTYPETRILIST, v, 6);
}

void xFXCameraTexture::get_subview(xMat4x3& frame, xVec2& view_window, xVec2& view_offset, RwCamera* source,
                                   const xFRect& s, const xFRect& d) const
{
    RwRaster* sr = RwCameraGetRaster(source);
    const f32 SW = static_cast<f32>(RwRasterGetWidth(sr));
    const f32 SH = static_cast<f32>(RwRasterGetHeight(sr));
    const f32 DW = w;
    const f32 DH = h;
    const RwV2d* vw = RwCameraGetViewWindow(source);
    const RwV2d* vo = RwCameraGetViewOffset(source);
    const RwMatrix* m = RwFrameGetLTM(RwCameraGetFrame(source));

    // The window for the whole texture is sized so that the part under d spans what s spans in the
    // source. Taking half the source width into half the texture width keeps vw->x; taking it into
    // the full width halves it. The sizes of d are divisors and must not be 0.
    const f32 wx = vw->x * (s.w / SW) / (d.w / DW);
    const f32 wy = vw->y * (s.h / SH) / (d.h / DH);
    const f32 ax = (s.x / SW - 0.5f) * vw->x - (d.x / DW) * wx;
    const f32 ay = (s.y / SH - 0.5f) * vw->y - (d.y / DH) * wy;
    // ax is the new window's low edge measured from the source's centre, so 0.5 * wx + ax is its
    // centre; windows are half extents, hence the doubling. For the left half of the source into
    // the full texture with vw->x = 1: wx = 0.5, ax = -0.5, px = 0.5.
    const f32 px = -2.0f * (0.5f * wx + ax);
    const f32 py = -2.0f * (0.5f * wy + ay);

    // Both matrix types are taken to have the same layout; the axes are kept and only the position
    // is replaced. The shift goes into the position and the view offset together, and in y the
    // offset takes the opposite sign.
    std::memcpy(&frame, m, sizeof(xMat4x3));
    frame.pos.x = m->pos.x + px * m->right.x + py * m->up.x;
    frame.pos.y = m->pos.y + px * m->right.y + py * m->up.y;
    frame.pos.z = m->pos.z + px * m->right.z + py * m->up.z;
    view_window.x = wx;
    view_window.y = wy;
    view_offset.x = vo->x + px;
    view_offset.y = vo->y - py;
}

void xFXCameraTexture::setup_subview(RwCamera* source, const xFRect& source_rect, const xFRect& dest_rect)
{
    if (!valid() || !source)
    {
        return;
    }
    // The planes are copied from the source, so a later begin_render given 0 for near and far
    // renders with these.
    RwCameraSetNearClipPlane(cam, RwCameraGetNearClipPlane(source));
    RwCameraSetFarClipPlane(cam, RwCameraGetFarClipPlane(source));
    RwCameraSetFogDistance(cam, RwCameraGetFogDistance(source));
    RwCameraSetProjection(cam, RwCameraGetProjection(source));

    xMat4x3 frame;
    xVec2 window;
    xVec2 offset;
    get_subview(frame, window, offset, source, source_rect, dest_rect);
    RwMatrix m;
    std::memcpy(&m, &frame, sizeof(m));
    RwFrameTransform(RwCameraGetFrame(cam), &m, rwCOMBINEREPLACE);
    const RwV2d vw{window.x, window.y};
    const RwV2d vo{offset.x, offset.y};
    RwCameraSetViewWindow(cam, &vw);
    RwCameraSetViewOffset(cam, &vo);
}

namespace
{
// Clips one axis in sixteenths; `lo`/`len` are the rectangle's start and
// size, `limit` the raster's size. Returns the amounts cut off the low and
// high ends.
void ClipAxis(s32& lo, s32& len, s32 limit, s32& cutLo, s32& cutHi)
{
    // Both ends can be cut in one call: lo -8, len 40, limit 16 gives cutLo 8 and len 32, then
    // cutHi 16 and len 16 from 0.
    cutLo = 0;
    cutHi = 0;
    if (lo < 0)
    {
        cutLo = -lo;
        len += lo;
        lo = 0;
    }
    if (lo + len > limit)
    {
        cutHi = lo + len - limit;
        len = limit - lo;
    }
}

bool Reject(s32 x, s32 y, s32 w, s32 h, s32 rw, s32 rh)
{
    // A rectangle that only touches the raster's edge counts as outside, as does an empty one.
    return w <= 0 || x >= rw || x + w <= 0 || h <= 0 || y >= rh || y + h <= 0;
}
} // namespace

bool xFXFastRaster::clip_rect(xFRect& rect, RwRaster* raster)
{
    xFRect other = rect;
    return clip_rect(rect, raster, other);
}

bool xFXFastRaster::clip_rect(xFRect& rect, RwRaster* raster, xFRect& other)
{
    if (!raster)
    {
        return false;
    }
    const s32 rw = RwRasterGetWidth(raster) * 16;
    const s32 rh = RwRasterGetHeight(raster) * 16;
    // The conversion drops fractions below a sixteenth, so a width under 1/16 becomes 0 and is
    // rejected.
    s32 x = static_cast<s32>(rect.x * 16.0f);
    s32 y = static_cast<s32>(rect.y * 16.0f);
    s32 w = static_cast<s32>(rect.w * 16.0f);
    s32 h = static_cast<s32>(rect.h * 16.0f);
    if (Reject(x, y, w, h, rw, rh))
    {
        return false;
    }
    // Sizes from before the cut: ClipAxis changes w and h, and the low-side trim changes other,
    // yet both ends must be scaled by the full sizes. Example: rect x -2, w 10 with other.w 20
    // cuts 32 of 160 sixteenths, so other.x moves by 4 and other.w becomes 16.
    const s32 w0 = w;
    const s32 h0 = h;
    const f32 ow = other.w;
    const f32 oh = other.h;
    s32 cutL, cutR, cutT, cutB;
    ClipAxis(x, w, rw, cutL, cutR);
    ClipAxis(y, h, rh, cutT, cutB);
    constexpr f32 k = 1.0f / 16.0f;
    if (cutL)
    {
        rect.x = static_cast<f32>(x) * k;
        const f32 moved = static_cast<f32>(cutL) * ow / static_cast<f32>(w0);
        other.x += moved;
        other.w -= moved;
    }
    if (cutR)
    {
        other.w -= static_cast<f32>(cutR) * ow / static_cast<f32>(w0);
    }
    // An axis that was not cut keeps its exact float values instead of the ones rounded to
    // sixteenths.
    if (cutL || cutR)
    {
        rect.w = static_cast<f32>(w) * k;
    }
    if (cutT)
    {
        rect.y = static_cast<f32>(y) * k;
        const f32 moved = static_cast<f32>(cutT) * oh / static_cast<f32>(h0);
        other.y += moved;
        other.h -= moved;
    }
    if (cutB)
    {
        other.h -= static_cast<f32>(cutB) * oh / static_cast<f32>(h0);
    }
    if (cutT || cutB)
    {
        rect.h = static_cast<f32>(h) * k;
    }
    return true;
}

void xFXFastRaster::set_destination(RwRaster* d, u32 mask)
{
    xASSERTMSG(d != nullptr, "dst != 0");
    dst = d;
    fbmsk = mask;
}
