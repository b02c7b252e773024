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

#endif
