#ifndef ICAMERA_H
#define ICAMERA_H

// Console cameras: a 3-D kit camera with its frame, a frame-buffer raster
// and a depth raster. For now only creation, destruction and showing; the
// camera subsystem adds the screen camera. The scene's fog lives here.

#include "RwTypes.h"
#include "xTypes.h"

struct RwCamera;

// Creates the camera under the 3-D kit lock; null on failure. `option` is
// not used (callers pass 0).
// The main camera: the one the scene's view is drawn through.
extern RwCamera* globalCamera;

RwCamera* iCameraCreate(s32 width, s32 height, s32 option);
void iCameraDestroy(RwCamera* camera);
void iCameraShowRaster(RwCamera* camera);
// Places a camera's frame at a world matrix (nothing for a null camera).
struct xMat4x3;
void iCameraUpdatePos(RwCamera* camera, const xMat4x3* mat);

// Scene fog handed to the camera (RenderWare fog type: 1 linear; 0 none).
struct iFogParams
{
    u32 type;
    f32 start;
    f32 stop;
    f32 density;
    RwRGBA fogcolor;
    RwRGBA bgcolor;
    u8* table; // not used (null)
};

// Switches the kit's fog on or off for the next draws when the scene has a
// usable fog (start below stop); otherwise does nothing.
void iCameraSetFog(bool enable);
// Applies the scene fog to the current camera (fog distance, far plane and
// fog states), or turns fog off when the scene has none.
void iCameraSetFogRenderStates();
// Null parameters or type 0 switch fog off at once; a transition time of 0
// or a change of fog type applies the parameters at once; otherwise the fog
// blends from the current to the new parameters over the time.
void iCameraSetFogParams(iFogParams* params, f32 transitionTime);
// Advances a fog blend by `dt` seconds.
void iCameraUpdateFog(f32 dt);
// The fog in force now (type 0: none).
const iFogParams& iCameraGetFogParams();

#endif
