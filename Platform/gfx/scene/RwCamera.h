#ifndef RWCAMERA_H
#define RWCAMERA_H

// Cameras. A camera draws into the embedded frame buffer at its top-left
// corner, over its raster's width and height. One camera is current
// between RwCameraBeginUpdate and RwCameraEndUpdate; several begin/end
// pairs may follow each other in a frame. RwCameraShowRaster copies the
// frame buffer to the spare external frame buffer (clearing the frame
// buffer) and puts it on display at the next retrace.
//
// View window: half width and half height of the view plane at distance 1
// (perspective) or of the view volume (parallel). View offset: the centre
// of the visible part of that plane (the tile renderer narrows the window
// and moves the offset for each tile). Screen depth of a view-space depth
// z is zScale / z + zShift, 0 at the near plane and 1 at the far plane.

#include "RwFrame.h"
#include "RwRaster.h"
#include "RwTypes.h"

enum RwCameraClearMode : RwInt32
{
    rwCAMERACLEARIMAGE = 0x1,
    rwCAMERACLEARZ = 0x2,
    rwCAMERACLEARSTENCIL = 0x4
};

enum RwCameraProjection : RwInt32
{
    rwNACAMERAPROJECTION = 0,
    rwPERSPECTIVE = 1,
    rwPARALLEL = 2
};

struct RpWorld;

// A plane: points p with normal . p = distance lie on it.
struct RwPlane
{
    RwV3d normal;
    RwReal distance;
};

// A frustum plane in world space, normal pointing out of the frustum:
// normal . p - distance > 0 is outside. closestX/Y/Z are 1 where the
// normal's component is positive, else 0 (which corner of a box lies
// furthest out along the normal).
struct RwFrustumPlane
{
    RwPlane plane;
    RwUInt8 closestX, closestY, closestZ, pad;
};

enum RwFrustumTestResult : RwInt32
{
    rwSPHEREOUTSIDE = 0,
    rwSPHEREBOUNDARY = 1,
    rwSPHEREINSIDE = 2
};

// Frustum plane order.
enum
{
    rwFRUSTUMPLANENEAR = 0,
    rwFRUSTUMPLANEFAR,
    rwFRUSTUMPLANELEFT,
    rwFRUSTUMPLANERIGHT,
    rwFRUSTUMPLANETOP,
    rwFRUSTUMPLANEBOTTOM
};

struct RwCamera
{
    RwObject object; // parent: the frame
    RwCameraProjection projectionType;
    RwRaster* frameBuffer;
    RwRaster* zBuffer;
    RwV2d viewWindow;
    RwV2d recipViewWindow;
    RwV2d viewOffset;
    RwReal nearPlane;
    RwReal farPlane;
    RwReal fogPlane;
    RwReal zScale;
    RwReal zShift;
    RpWorld* world; // project fields below
    RwCamera* worldNext;
    void* extension; // the game's extension slot (pointer-sized)
    RwUInt32 sequence;
    RwMatrix viewMatrix;             // world to view space, see RwCameraGetViewMatrix
    RwFrustumPlane frustumPlanes[6]; // world space, as of the last update
};

RwCamera* RwCameraCreate();
RwBool RwCameraDestroy(RwCamera* camera);
RwCamera* RwCameraClone(RwCamera* camera);

RwCamera* RwCameraSetFrame(RwCamera* camera, RwFrame* frame);
RwFrame* RwCameraGetFrame(const RwCamera* camera);
RwCamera* RwCameraSetRaster(RwCamera* camera, RwRaster* raster);
RwRaster* RwCameraGetRaster(const RwCamera* camera);
RwCamera* RwCameraSetZRaster(RwCamera* camera, RwRaster* zRaster);
RwRaster* RwCameraGetZRaster(const RwCamera* camera);

RwCamera* RwCameraSetNearClipPlane(RwCamera* camera, RwReal nearClip);
RwReal RwCameraGetNearClipPlane(const RwCamera* camera);
RwCamera* RwCameraSetFarClipPlane(RwCamera* camera, RwReal farClip);
RwReal RwCameraGetFarClipPlane(const RwCamera* camera);
RwCamera* RwCameraSetFogDistance(RwCamera* camera, RwReal fogDistance);
RwReal RwCameraGetFogDistance(const RwCamera* camera);
RwCamera* RwCameraSetViewWindow(RwCamera* camera, const RwV2d* viewWindow);
const RwV2d* RwCameraGetViewWindow(const RwCamera* camera);
RwCamera* RwCameraSetViewOffset(RwCamera* camera, const RwV2d* offset);
const RwV2d* RwCameraGetViewOffset(const RwCamera* camera);
RwCamera* RwCameraSetProjection(RwCamera* camera, RwCameraProjection projection);
RwCameraProjection RwCameraGetProjection(const RwCamera* camera);

// The game's extension slot of a camera (plug-in id 0x509, pointer-sized,
// null when the camera is created or cloned); null for any other id.
constexpr RwUInt32 rwCAMERAEXTENSIONID = 0x509;
void** RwCameraGetExtensionSlot(RwCamera* camera, RwUInt32 pluginID);

RwCamera* RwCameraBeginUpdate(RwCamera* camera);
RwCamera* RwCameraEndUpdate(RwCamera* camera);
RwCamera* RwCameraGetCurrentCamera();
// Clears the camera's raster area of the frame buffer: image (colour),
// depth (to the far plane) and stencil, by the clear mode bits.
RwCamera* RwCameraClear(RwCamera* camera, RwRGBA* colour, RwInt32 clearMode);
RwCamera* RwCameraShowRaster(RwCamera* camera, void* dev, RwUInt32 flags);

// The view matrix and frustum planes follow the camera's frame and
// projection settings as they stand at RwCameraBeginUpdate (and at each
// setter of the clip planes, view window, offset and projection), so clip
// planes changed between an end and the next begin take effect without a
// clear.
//
// View matrix: a world point p maps to v = p * M with v.x / v.z and
// v.y / v.z the point's screen position as fractions of the raster (0 .. 1,
// from the top-left) and v.z its view depth. (A parallel camera gives
// v.z = 1 and the fractions in x and y; its view depth is the frame's at
// axis.) The frame's right axis points to the left of the screen.
RwMatrix* RwCameraGetViewMatrix(RwCamera* camera);
const RwFrustumPlane* RwCameraGetFrustumPlanes(const RwCamera* camera); // project: six planes
// 0 outside, 1 on the boundary (cut by a plane), 2 wholly inside.
RwFrustumTestResult RwCameraFrustumTestSphere(const RwCamera* camera, const RwSphere* sphere);
// Recomputes the view matrix and planes from the frame's LTM (project).
void rwCameraUpdateView(RwCamera* camera);

#endif
