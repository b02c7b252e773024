// Cameras of the 3-D kit.

#include "RwCamera.h"

#include "GX.h"
#include "GXState.h"
#include "RpWorld.h"
#include "RwKit.h"
#include "RwMatrix.h"

#include <algorithm>
#include <cmath>

namespace
{
// The camera between RwCameraBeginUpdate and RwCameraEndUpdate, null outside such a pair. It is a
// plain pointer, so destroying that camera has to clear it.
RwCamera* sCurrent = nullptr;

// With near 0.05 and far 10, zScale is about -0.05025 and zShift about 1.00503: depth 0.05 gives 0
// and depth 10 gives 1.
void UpdateZ(RwCamera* c)
{
    // Screen depth zScale / z + zShift: 0 at the near plane, 1 at the far.
    const RwReal n = c->nearPlane, f = c->farPlane;
    // The negated comparisons also catch NaN. Equal planes would divide by zero below, so such
    // cameras get zero terms, as parallel ones do.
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

// Derives the view matrix and the six frustum planes from the frame, view window, offset, clip
// planes and projection. Both are stored results, so a setter that changes one of these inputs
// calls this afterwards. A frame that moves by itself is taken up at the next call, which
// RwCameraBeginUpdate makes.
void rwCameraUpdateView(RwCamera* c)
{
    RwMatrix ltm;
    RwMatrixSetIdentity(&ltm);
    // A camera without a frame sits at the origin and looks along +z.
    if (RwFrame* f = RwCameraGetFrame(c))
    {
        ltm = *RwFrameGetLTM(f);
    }
    const RwV3d R = ltm.right, U = ltm.up, A = ltm.at, P = ltm.pos;
    const RwReal ww = c->viewWindow.x, wh = c->viewWindow.y, ox = c->viewOffset.x, oy = c->viewOffset.y;
    const bool persp = c->projectionType != rwPARALLEL;
    // View space from camera space c = (right, up, at) coordinates:
    // x = ax * c.x + kx * (c.z or 1), y = ay * c.y + ky * (c.z or 1).
    const RwReal ax = -0.5f / ww, kx = 0.5f - 0.5f * ox / ww;
    const RwReal ay = -0.5f / wh, ky = 0.5f + 0.5f * oy / wh;
    // World to camera: rows of the inverse of an orthonormal LTM.
    auto dot = [](const RwV3d& a, const RwV3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    // The transpose stands in for the inverse, which holds only while the frame carries no scale
    // or shear.
    const RwV3d col[3] = {RwV3d{R.x, U.x, A.x}, RwV3d{R.y, U.y, A.y}, RwV3d{R.z, U.z, A.z}};
    // The world origin seen from the camera: with unrotated axes and the camera at (0, 0, 5) this
    // is (0, 0, -5).
    const RwV3d camPos{-dot(P, R), -dot(P, U), -dot(P, A)};
    RwMatrix& m = c->viewMatrix;
    RwV3d* rows[4] = {&m.right, &m.up, &m.at, &m.pos};
    for (int i = 0; i < 4; i++)
    {
        const RwV3d cc = i < 3 ? col[i] : camPos; // camera-space image of the axis (or origin)
        // Directions take 0 and the origin takes 1, so in a parallel view the constant kx and ky
        // shift enters once, through the position row.
        const RwReal w = i < 3 ? 0.0f : 1.0f;
        if (persp)
        {
            *rows[i] = RwV3d{ax * cc.x + kx * cc.z, ay * cc.y + ky * cc.z, cc.z};
        }
        else
        {
            *rows[i] = RwV3d{ax * cc.x + kx * w, ay * cc.y + ky * w, w};
        }
    }
    m.flags = 0;
    m.pad1 = m.pad2 = m.pad3 = 0;

    // Planes in camera space: inside when n . c + k >= 0; turned into
    // outward world planes below.
    struct Half
    {
        RwV3d n;
        RwReal k;
    };
    Half h[6];
    h[rwFRUSTUMPLANENEAR] = Half{RwV3d{0, 0, 1}, -c->nearPlane};
    h[rwFRUSTUMPLANEFAR] = Half{RwV3d{0, 0, -1}, c->farPlane};
    if (persp)
    {
        // 0 <= x <= z and 0 <= y <= z in view space.
        h[rwFRUSTUMPLANELEFT] = Half{RwV3d{ax, 0, kx}, 0};
        // From x <= z: z - x >= 0 becomes -ax * c.x + (1 - kx) * c.z >= 0. The bottom plane
        // follows in the same way from y <= z.
        h[rwFRUSTUMPLANERIGHT] = Half{RwV3d{-ax, 0, 1 - kx}, 0};
        h[rwFRUSTUMPLANETOP] = Half{RwV3d{0, ay, ky}, 0};
        h[rwFRUSTUMPLANEBOTTOM] = Half{RwV3d{0, -ay, 1 - ky}, 0};
    }
    else
    {
        // Without a divide by depth the limits are 0 and 1, so the shift moves from the z
        // coefficient into the constant.
        h[rwFRUSTUMPLANELEFT] = Half{RwV3d{ax, 0, 0}, kx};
        h[rwFRUSTUMPLANERIGHT] = Half{RwV3d{-ax, 0, 0}, 1 - kx};
        h[rwFRUSTUMPLANETOP] = Half{RwV3d{0, ay, 0}, ky};
        h[rwFRUSTUMPLANEBOTTOM] = Half{RwV3d{0, -ay, 0}, 1 - ky};
    }
    for (int i = 0; i < 6; i++)
    {
        // Dividing by the length makes the normal a unit vector, so RwCameraFrustumTestSphere can
        // compare plane distances directly with a radius.
        const RwReal len = std::sqrt(dot(h[i].n, h[i].n));
        const RwV3d nc{-h[i].n.x / len, -h[i].n.y / len, -h[i].n.z / len};
        // Outward normal in world space, and its distance through the camera.
        const RwV3d nw{nc.x * R.x + nc.y * U.x + nc.z * A.x, nc.x * R.y + nc.y * U.y + nc.z * A.y,
                       nc.x * R.z + nc.y * U.z + nc.z * A.z};
        RwFrustumPlane& fp = c->frustumPlanes[i];
        fp.plane.normal = nw;
        // For a camera at the origin looking along +z with near 0.05, the near plane gets normal
        // (0, 0, -1) and distance -0.05. A point at z = 1 then gives -1 + 0.05 = -0.95, negative
        // and so inside.
        fp.plane.distance = h[i].k / len + dot(nw, P);
        fp.closestX = nw.x > 0.0f ? 1 : 0;
        fp.closestY = nw.y > 0.0f ? 1 : 0;
        fp.closestZ = nw.z > 0.0f ? 1 : 0;
        fp.pad = 0;
    }
}

RwMatrix* RwCameraGetViewMatrix(RwCamera* camera)
{
    return camera ? &camera->viewMatrix : nullptr;
}

const RwFrustumPlane* RwCameraGetFrustumPlanes(const RwCamera* camera)
{
    return camera ? camera->frustumPlanes : nullptr;
}

// Measures the centre's signed distance to each plane, positive meaning outside. With radius 2, a
// distance of 3 rejects the sphere, 1 or -1 marks it as crossing, and -3 leaves the result alone.
// A sphere just off a frustum corner can still be reported as boundary, because no single plane
// rejects it. Null arguments count as outside.
RwFrustumTestResult RwCameraFrustumTestSphere(const RwCamera* camera, const RwSphere* sphere)
{
    if (!camera || !sphere)
    {
        return rwSPHEREOUTSIDE;
    }
    RwFrustumTestResult result = rwSPHEREINSIDE;
    for (const RwFrustumPlane& fp : camera->frustumPlanes)
    {
        const RwV3d& n = fp.plane.normal;
        const RwReal d = n.x * sphere->center.x + n.y * sphere->center.y + n.z * sphere->center.z - fp.plane.distance;
        if (d > sphere->radius)
        {
            return rwSPHEREOUTSIDE;
        }
        if (d > -sphere->radius)
        {
            // The loop goes on, since a later plane may still put the sphere outside.
            result = rwSPHEREBOUNDARY;
        }
    }
    return result;
}

RwCamera* RwCameraCreate()
{
    RwCamera* c = static_cast<RwCamera*>(rwKitMalloc(sizeof(RwCamera)));
    if (!c)
    {
        RWMSG("RwCameraCreate", "out of memory");
        return nullptr;
    }
    // Fields not set here, such as the frame, rasters, view offset and world, start out null or
    // zero from the allocation.
    c->object.type = rwCAMERA;
    c->projectionType = rwPERSPECTIVE;
    c->viewWindow = RwV2d{1.0f, 1.0f};
    c->recipViewWindow = RwV2d{1.0f, 1.0f};
    c->nearPlane = 0.05f;
    c->farPlane = 10.0f;
    c->fogPlane = 5.0f;
    c->sequence = rwKitNextSequence();
    // The derived values need the window and clip planes, so they are computed after the defaults
    // are in.
    UpdateZ(c);
    rwCameraUpdateView(c);
    rwKitObjectCreated(rwKITCAMERA);
    return c;
}

RwBool RwCameraDestroy(RwCamera* camera)
{
    if (!camera)
    {
        return 0;
    }
    // Left in place, the pointer would make the next RwCameraBeginUpdate refuse and read the freed
    // camera's sequence for its message.
    if (camera == sCurrent)
    {
        sCurrent = nullptr;
    }
    // Takes the camera off the world's list before its memory goes. Its frame and rasters are not
    // freed here.
    if (camera->world)
    {
        RpWorldRemoveCamera(camera->world, camera);
    }
    rwKitFree(camera);
    rwKitObjectDestroyed(rwKITCAMERA);
    return 1;
}

// Copies the whole structure over a freshly created camera, so the clone shares the original's
// frame and rasters. The source must not be null.
RwCamera* RwCameraClone(RwCamera* camera)
{
    RwCamera* c = RwCameraCreate();
    if (c)
    {
        // The copy overwrites the new camera's own sequence number, so it is saved and put back.
        const RwUInt32 seq = c->sequence;
        *c = *camera;
        c->sequence = seq;
        // The copied links would claim a place in a world list that does not hold the clone.
        c->world = nullptr;
        c->worldNext = nullptr;
        c->extension = nullptr; // the game's record belongs to the original
    }
    return c;
}

// Returns the address of the field, so the caller can both read and set the record through it.
void** RwCameraGetExtensionSlot(RwCamera* camera, RwUInt32 pluginID)
{
    if (!camera || pluginID != rwCAMERAEXTENSIONID)
    {
        return nullptr;
    }
    return &camera->extension;
}

RwCamera* RwCameraSetFrame(RwCamera* camera, RwFrame* frame)
{
    camera->object.parent = frame;
    rwCameraUpdateView(camera);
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
    // The clip plane feeds the depth terms as well as the frustum planes, so both are recomputed.
    UpdateZ(camera);
    rwCameraUpdateView(camera);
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
    rwCameraUpdateView(camera);
    return camera;
}

RwReal RwCameraGetFarClipPlane(const RwCamera* camera)
{
    return camera->farPlane;
}

RwCamera* RwCameraSetFogDistance(RwCamera* camera, RwReal fogDistance)
{
    // The fog distance enters neither the view matrix nor the depth terms, so nothing is
    // recomputed.
    camera->fogPlane = fogDistance;
    return camera;
}

RwReal RwCameraGetFogDistance(const RwCamera* camera)
{
    return camera->fogPlane;
}

RwCamera* RwCameraSetViewWindow(RwCamera* camera, const RwV2d* viewWindow)
{
    // Written as a negated comparison so that NaN is refused too. Both sizes are divisors in
    // rwCameraUpdateView; on refusal the camera keeps its old window.
    if (!(viewWindow->x > 0.0f) || !(viewWindow->y > 0.0f))
    {
        RWMSG("RwCameraSetViewWindow", "view window must be positive");
        return nullptr;
    }
    camera->viewWindow = *viewWindow;
    camera->recipViewWindow = RwV2d{1.0f / viewWindow->x, 1.0f / viewWindow->y};
    rwCameraUpdateView(camera);
    return camera;
}

const RwV2d* RwCameraGetViewWindow(const RwCamera* camera)
{
    return &camera->viewWindow;
}

RwCamera* RwCameraSetViewOffset(RwCamera* camera, const RwV2d* offset)
{
    camera->viewOffset = *offset;
    rwCameraUpdateView(camera);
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
    // Parallel projection zeroes the depth terms, so a switch back to perspective has to bring
    // them back.
    UpdateZ(camera);
    rwCameraUpdateView(camera);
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
    // Updates do not nest: even the same camera must be ended before it can begin again.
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
    // Takes up any move of the frame since the view was last computed.
    rwCameraUpdateView(camera);
    // A raster larger than the embedded frame buffer is cut to it, so viewport and scissor stay
    // within its bounds.
    const RwInt32 w = r->width < GX_EFB_WIDTH ? r->width : GX_EFB_WIDTH;
    const RwInt32 h = r->height < GX_EFB_HEIGHT ? r->height : GX_EFB_HEIGHT;
    GXSetViewport(0.0f, 0.0f, f32(w), f32(h), 0.0f, 1.0f);
    GXSetScissor(0, 0, u32(w), u32(h));
    // Set last, so a refused begin leaves no camera current.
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
    // The camera's draws go to the pipeline; whatever reads its pixels
    // waits for them there.
    GXSubmitDraws();
    sCurrent = nullptr;
    return camera;
}

RwCamera* RwCameraGetCurrentCamera()
{
    return sCurrent;
}

// Clears the image, the depth or both over the raster's area, and needs no RwCameraBeginUpdate
// first. A null colour means black with zero alpha.
RwCamera* RwCameraClear(RwCamera* camera, RwRGBA* colour, RwInt32 clearMode)
{
    if (!camera || !camera->frameBuffer || !rwKitEngineStarted())
    {
        RWMSG("RwCameraClear", "no camera raster, or the engine is not started");
        return nullptr;
    }
    // Draws made so far are submitted first, so that they come before the fill and do not land on
    // top of it.
    GXSubmitDraws();
    const RwRaster* r = camera->frameBuffer;
    // The raster's width and height as they stand at the call.
    const RwInt32 w = r->width < GX_EFB_WIDTH ? r->width : GX_EFB_WIDTH;
    const RwInt32 h = r->height < GX_EFB_HEIGHT ? r->height : GX_EFB_HEIGHT;
    const RwRGBA c = colour ? *colour : RwRGBA{0, 0, 0, 0};
    // Alpha 255, red 16, green 32 and blue 48 pack to 0xFF102030.
    const u32 argb = (u32(c.alpha) << 24) | (u32(c.red) << 16) | (u32(c.green) << 8) | c.blue;
    // A plane that already holds the value there (the display copy has
    // just cleared it, say) is not written again.
    const bool image =
        (clearMode & rwCAMERACLEARIMAGE) && w > 0 && h > 0 && !GXEfbAlreadyClear(false, 0, 0, u32(w), u32(h), argb);
    const bool depth =
        (clearMode & rwCAMERACLEARZ) && w > 0 && h > 0 && !GXEfbAlreadyClear(true, 0, 0, u32(w), u32(h), GX_MAX_Z24);
    // Negative sizes become 0, since the conversion to unsigned would otherwise turn them into
    // huge ones.
    GXEfbFill(0, 0, u32(w > 0 ? w : 0), u32(h > 0 ? h : 0), image, argb, depth, GX_MAX_Z24);
    // Either flag implies a positive width and height, so the sizes can be converted as they are.
    // The note is what lets a later clear to the same value be skipped.
    if (image || depth)
    {
        GXEfbNoteClear(0, 0, u32(w), u32(h), image, argb, depth, GX_MAX_Z24);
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
    // Drops the current camera without submitting its draws, unlike RwCameraEndUpdate.
    sCurrent = nullptr;
}
