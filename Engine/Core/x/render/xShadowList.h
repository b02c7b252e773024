#ifndef XSHADOWLIST_H
#define XSHADOWLIST_H

// The frame's list of entities that cast a shadow: filled while entities
// render, read and emptied by the shadow manager (which asks each listed
// entity for its shadow parameters).

#include "xTypes.h"

struct xEnt;

constexpr u32 XSHADOW_LIST_MAX = 64;

// Puts the entity on this frame's list; a full list drops it.
void xShadow_ListAdd(xEnt* ent);
u32 xShadow_ListCount();
xEnt* xShadow_ListGet(u32 index);
void xShadow_ListClear();

#endif
