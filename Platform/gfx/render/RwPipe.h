#ifndef RWPIPE_H
#define RWPIPE_H

// Inside the 3-D kit: the 3-D drawing path shared by atomics and
// immediate mode. Vertices are taken to the current camera's view space,
// clipped against the near and far planes and a guard band around the
// screen, projected to frame-buffer pixels and handed to the rasteriser
// with the current render states.
//
// Winding: a triangle whose corners turn counter-clockwise about its
// outward normal (right-handed) is a front face.

#include "GXRaster.h"
#include "RwCamera.h"
#include "RwTypes.h"

struct RwPipeVertex
{
    RwReal X, Y, cz, Wc; // view x and y (screen fraction times Wc), view depth, divisor
    RwReal col[4];       // 0 .. 255
    RwReal uv[2][2];
};

struct RwPipeCamera
{
    RwMatrix view;
    RwV3d right, up, at, pos; // the camera frame's axes and position
    bool perspective;
    RwReal nearZ, farZ, zScale, zShift;
    RwReal width, height; // raster size in pixels
};

// The current camera's projection; false (with a report) without one.
bool rwPipeBegin(const char* caller, RwPipeCamera& cam);
// Places a world-space point.
void rwPipePlace(const RwPipeCamera& cam, const RwV3d& p, RwPipeVertex& out);
// Clips and draws (inside a rasteriser batch).
void rwPipeTriangle(const RwPipeCamera& cam, const RwPipeVertex& a, const RwPipeVertex& b, const RwPipeVertex& c);
void rwPipeLine(const RwPipeCamera& cam, const RwPipeVertex& a, const RwPipeVertex& b);

#endif
