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

#include <vector>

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
inline void rwPipePlace(const RwPipeCamera& cam, const RwV3d& p, RwPipeVertex& out)
{
    const RwMatrix& m = cam.view;
    out.X = p.x * m.right.x + p.y * m.up.x + p.z * m.at.x + m.pos.x;
    out.Y = p.x * m.right.y + p.y * m.up.y + p.z * m.at.y + m.pos.y;
    if (cam.perspective)
    {
        out.Wc = p.x * m.right.z + p.y * m.up.z + p.z * m.at.z + m.pos.z;
        out.cz = out.Wc;
    }
    else
    {
        out.Wc = 1.0f;
        out.cz = (p.x - cam.pos.x) * cam.at.x + (p.y - cam.pos.y) * cam.at.y + (p.z - cam.pos.z) * cam.at.z;
    }
}
// Clips and draws (inside a rasteriser batch).
void rwPipeTriangle(const RwPipeCamera& cam, const RwPipeVertex& a, const RwPipeVertex& b, const RwPipeVertex& c);
void rwPipeLine(const RwPipeCamera& cam, const RwPipeVertex& a, const RwPipeVertex& b);

// What a vertex of a mesh gives its triangles: where it lies against the
// planes and, when it is inside them all, its projected corner.
struct RwPipeCorner
{
    GXRasterVertex screen;
    RwUInt32 stamp; // the mesh it was worked out for
    RwUInt32 code;  // a bit for each plane it lies beyond; rwPipeNotFinite
};
constexpr RwUInt32 rwPipeNotFinite = 0x40;

// The corners of a caller's meshes, grown as needed and kept.
struct RwPipeCorners
{
    std::vector<RwPipeCorner> corner;
    RwUInt32 stamp = 0;
};

// Triangles over one array of placed vertices (inside a rasteriser batch):
// the same pictures as rwPipeTriangle, with each vertex tested against
// the planes and projected once however many triangles share it. The
// vertices must not change while the mesh is in use; one mesh of a
// RwPipeCorners at a time.
class RwPipeMesh
{
public:
    RwPipeMesh(RwPipeCorners& corners, const RwPipeCamera& cam, const RwPipeVertex* verts, RwUInt32 count);
    // Vertices a, b and c of the array; indices past its end drop the triangle.
    void Triangle(RwUInt32 a, RwUInt32 b, RwUInt32 c);

private:
    const RwPipeCorner& At(RwUInt32 i);

    const RwPipeCamera& mCam;
    const RwPipeVertex* mVerts;
    RwPipeCorner* mCorner;
    RwUInt32 mCount;
    RwUInt32 mStamp;
};

#endif
