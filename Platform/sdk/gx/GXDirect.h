#ifndef GXDIRECT_H
#define GXDIRECT_H

// Direct drawing of the software graphics pipeline: the vertex stage of
// GXBegin/GXEnd (position matrix, projection, texture coordinate
// generation, lighting channels), primitive assembly, clipping and the
// viewport. Its calls are declared in GX.h; this header only gives the
// other modules the clip-space helpers they share. (Project names.)

#include "GXTypes.h"

// Projects a view-space position with the current projection into clip
// space (x, y, z, w).
void GXDirectProject(const f32 view[3], f32 clip[4]);

// What texture coordinate generation reads of a vertex (model space).
struct GXTexGenInput
{
    f32 pos[3];
    f32 nbt[3][3]; // normal, binormal, tangent
    f32 tex[GX_MAX_TEXCOORD][2];
    u32 texCount; // texture coordinate sets present
};

// Generates texture coordinate i with the current GXSetTexCoordGen state
// and texture matrices, as direct drawing does; for the 3-D kit, whose
// vertices reach the rasteriser already in screen space.
void GXDirectTexGen(const GXTexGenInput& in, u32 i, f32 out[2]);

#endif
