#ifndef ZLOD_H
#define ZLOD_H

// Not built yet: level of detail.

#include "xTypes.h"

void zLOD_Update(u32 percent_update);

struct xEnt;

// Level-of-detail record of an entity model: its model id, then the
// distance at which the model is no longer drawn.
struct zLODTable
{
    u32 baseBucket;
    f32 noRenderDist;
};

zLODTable* zLOD_Get(xEnt* ent);

void zLOD_Setup(f32 fadeDistance);

#endif
