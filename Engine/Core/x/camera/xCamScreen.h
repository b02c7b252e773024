#ifndef XCAMSCREEN_H
#define XCAMSCREEN_H

// The screen camera: the 3-D kit camera with frame-buffer-sized rasters
// that a frame is drawn through and shown from.

#include "xTypes.h"

struct RwCamera;

struct xCamScreen
{
    RwCamera* icam;

    // The one screen camera, created at the given size; null when the 3-D
    // kit could not create it. A second create returns the same one.
    static xCamScreen* create(s32 width, s32 height);
    void destroy();
    // Begin and end rendering with the screen camera (its update).
    void begin_render(bool unused);
    void end_render();
};

#endif
