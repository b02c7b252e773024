#ifndef XENTDEBUG_H
#define XENTDEBUG_H

// Development tools of the entity layer: the list of entities with a bound
// that the entity display walks, and the collision-work counters that the
// bound tests feed. The list entries do nothing until the entity display
// exists.

#include "xTypes.h"

struct xEnt;

#ifdef X_DEBUG
// Quick-cull rejections of entity pairs (starts at 1 so that ratios never
// divide by zero).
extern u32 xent_nqcrejects;
// Non-zero while an entity-versus-entity test runs.
extern s32 xent_entent;
// Entity pairs tested and collision-step calls (both start at 1).
extern u32 xent_entent_nchks;
extern u32 xent_nentcoll;

// Scene entry and exit of the entity display.
void xEntDebugInit();
void xEntDebugExit();
// Lists an entity with a bound for the display.
void xEntDebugAdd(xEnt* ent);
// Adds the time of one model-collision test against the entity's model to
// the model-collision statistics.
void xModCollAddSample(xEnt* ent, s64 time);
#endif

#endif
