#ifndef ZCAMMARKER_H
#define ZCAMMARKER_H

// Camera markers ('CAM ' assets): a fixed camera position, orientation and
// field of view placed by the level. Until the camera system exists the
// scene's first marker only places the screen camera (zCamSceneSetup).

#include "xBase.h"
#include "xMath3.h"
#include "xTypes.h"

// The fields of a marker asset the screen camera uses.
struct zCamMarkerView
{
    xVec3 pos;
    xVec3 at;    // forward axis
    xVec3 up;
    xVec3 right;
    f32 fov;     // degrees
};

// Size of a marker asset before its links.
constexpr u32 XCAMASSET_SIZE = 136;

// A marker object of the scene: the object head and its asset. Switching
// the view on its events comes with the camera system; until then it
// hears events and does nothing.
struct zCamMarker : xBase
{
    const void* asset;
};

// Scene object set-up (object table row 'CAM ').
void zCamMarkerInit(void* b, void* asset);

// The view of the scene's first marker asset; false when the scene has
// none or it is too short.
bool zCamMarkerFirstView(zCamMarkerView& out);

void zCamMarkerRegisterSchemas();
void zCamMarkerSceneEnter();

// Scene reset: back to the start state; nothing is kept here yet.
void zCamMarkerReset();

#endif
