#ifndef XENTDEBUG_H
#define XENTDEBUG_H

// Development tools of the entity layer. For now only the collision-work
// counters that the bound tests feed; the display modes, model-collision
// statistics and event log arrive with the entity pipeline.

#include "xTypes.h"

#ifdef X_DEBUG
// Quick-cull rejections of entity pairs (starts at 1 so that ratios never
// divide by zero).
extern u32 xent_nqcrejects;
// Non-zero while an entity-versus-entity test runs.
extern s32 xent_entent;
#endif

#endif
