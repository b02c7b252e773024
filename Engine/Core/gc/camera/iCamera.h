#ifndef ICAMERA_H
#define ICAMERA_H

// Console cameras: every 3-D kit camera of the program (the screen camera,
// the loading screen's, the movie player's, shadows, screenshots) is made
// and destroyed here with its frame, colour raster and depth raster. The
// layer also begins, ends and shows a camera's frame, places it, sets its
// field of view, clip planes and projection, and applies the scene's fog,
// including a timed blend from one fog to another.

#include "RwTypes.h"
#include "xTypes.h"

struct RwCamera;
struct iEnv;
struct xMat4x3;

// Scene fog (RenderWare fog type: 0 none, 1 linear, 2 exponential, 3
// exponential squared).
struct iFogParams
{
    u32 type;
    f32 start;
    f32 stop;
    f32 density;
    RwRGBA fogcolor;
    RwRGBA bgcolor;
    u8* table; // passed through
};

// The camera last given a world (read by the lens flare and environment
// renderers).
extern RwCamera* globalCamera;
// Seconds the last and the previous frame clear took.
extern f32 iCameraClearTime;
extern f32 iCameraClearTimeLast;

// The extension slot of a camera that holds its scratch record.
constexpr RwUInt32 ICAMERA_EXTENSION_ID = 0x509;

// Creates a camera with its frame and rasters of the given size under the
// renderer lock; failures are reported and leave the camera without the
// part that failed. `main` makes it the main game camera (at most one).
RwCamera* iCameraCreate(s32 width, s32 height, s32 main);
void iCameraDestroy(RwCamera* camera);
// Clears the camera (unless a movie plays or a cutscene is dumped), sets
// the near clip plane and begins the camera's update. The integer has no
// effect.
void iCameraBegin(RwCamera* camera, s32 unused);
void iCameraEnd(RwCamera* camera);
void iCameraShowRaster(RwCamera* camera);
// Places a camera's frame at a world matrix.
void iCameraUpdatePos(RwCamera* camera, const xMat4x3* mat);
// View window (w, w * aspect) with w = tan(degrees / 2).
void iCameraSetFOV(RwCamera* camera, f32 degrees);
// Height over width of the frame buffer the scene is drawn into (0.75 for
// 640 x 480), so that a pixel of the picture is square.
f32 iCameraGetAspectRatio();
void iCameraAssignEnv(RwCamera* camera, iEnv* env);
// The view matrix (right, up, at, position) of the camera.
void iCamGetViewMatrix(RwCamera* camera, xMat4x3* out);
// A value <= 0 selects the default (0.2 near, 400 far). The far plane takes
// effect when a camera is created and when fog is applied, the near one
// when a camera begins.
void iCameraSetNearFarClip(f32 nearClip, f32 farClip);
void iCameraGetNearFarClip(f32& nearClip, f32& farClip);
void iCameraSetOrthoProjection(RwCamera* camera, bool ortho);
// Begins a camera update (every game render of a camera goes through it).
void RwCameraBeginUpdateWrapper(RwCamera* camera);
// Gives a camera made by the rendering layer its scratch record.
void iCameraPerformRenderWareHack(RwCamera* camera);
// A camera's scratch record (null when it has none).
struct iCameraScratch
{
    void* block;
    u32 count;
};
const iCameraScratch* iCameraGetScratch(const RwCamera* camera);
// The main game camera, or null.
RwCamera* iCameraGetMainGameCamera();

// Null parameters or type 0 switch fog off; a time of 0 or a change of fog
// type applies the parameters at once; otherwise the fog blends from the
// fog in effect to the new parameters over the time.
void iCameraSetFogParams(iFogParams* params, f32 seconds);
// Advances a running fog blend by the clock (the time argument has no
// effect).
void iCameraUpdateFog(RwCamera* camera, long long unused);
// Applies the fog in effect to the current camera: far clip plane, fog
// distance, colour, density and type, or fog off.
void iCameraSetFogRenderStates();
// Switches the fog render state when fog is in effect (type set and start
// below stop); otherwise does nothing.
void iCameraSetFog(bool on);
void iCameraFogOffWrapper();
// The fog in effect (type 0: none).
const iFogParams& iCameraGetFogParams();

#endif
