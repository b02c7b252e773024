#ifndef XSHADOWLIST_H
#define XSHADOWLIST_H

// The entity-render entry point of the shadow manager. xShadow_ListAdd
// hands the entity to xShadowManager_Add and also notes it on this frame's
// list (emptied by xShadowManager_Render), which the debug display reads.

#include "xTypes.h"

struct xEnt;

constexpr u32 XSHADOW_LIST_MAX = 64;

// Registers the entity with the shadow manager and notes it on this
// frame's list; a full list drops the note only.
void xShadow_ListAdd(xEnt* ent);
void xShadow_ListNote(xEnt* ent);
u32 xShadow_ListCount();
xEnt* xShadow_ListGet(u32 index);
void xShadow_ListClear();

#endif
