#ifndef ZSCENELOCAL_H
#define ZSCENELOCAL_H

// What the scene lifecycle's files share and no caller outside them uses.

#include "xTypes.h"

struct xBase;
struct zScene;

namespace zscene_internal
{
// Scene memory from the active heap level; null for a zero-size request.
void* SceneAlloc(u32 size, u32 tag);
// The object whose active-entity slot starts after the leading triggers
// and pickups.
u32 LeadingTriggersAndPickups(const zScene* s);
bool IsEntity(const xBase* b);
} // namespace zscene_internal

#endif
