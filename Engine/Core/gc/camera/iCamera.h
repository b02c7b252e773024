#ifndef ICAMERA_H
#define ICAMERA_H

// Console cameras: a 3-D kit camera with its frame, a frame-buffer raster
// and a depth raster. For now only creation, destruction and showing; the
// camera subsystem adds fog and the screen camera.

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

// The camera's fog switch for the next draws, and the camera's fog render
// states. Until the camera subsystem sets up a scene's fog there is no fog
// to switch on, so both leave the kit's fog off.
void iCameraSetFog(bool enable);
void iCameraSetFogRenderStates();

#endif
