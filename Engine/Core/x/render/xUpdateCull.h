#ifndef XUPDATECULL_H
#define XUPDATECULL_H

// The update-cull manager: which of the scene's entities update this
// frame. Entities in one group are switched together. So far the manager
// keeps its entities, their groups and tests, and the scene's callbacks;
// it switches nothing off until the distance evaluation exists, so every
// entity keeps updating.

#include "xTypes.h"

struct xBase;
struct xGroup;

// Decides whether an entity updates: non-zero to update. `data` is the
// test's parameter (for the distance test the squared distance as float
// bits).
typedef u32 (*xUpdateCullEntCallback)(void* ent, u32 data);

struct xUpdateCullMgr
{
    u32 entCount;
    void** ent;
    s32* entGroup; // per entity: index of its group, -1 for none
    u32 groupCount;
    xUpdateCullEntCallback* cb;
    u32* cbdata;
    void (*activateCB)(xBase* ent);
    void (*deactivateCB)(xBase* ent);
};

// Makes a manager for `entCount` entities (the list is kept, not copied)
// and the members of `groupCount` groups (copied: the groups may go away).
// The manager lives in the current heap level.
xUpdateCullMgr* xUpdateCull_Init(void** ent, u32 entCount, xGroup** group, u32 groupCount);
void xUpdateCull_SetCB(xUpdateCullMgr* mgr, void* ent, xUpdateCullEntCallback cb, u32 data);
u32 xUpdateCull_AlwaysTrueCB(void* ent, u32 data);
u32 xUpdateCull_DistanceSquaredCB(void* ent, u32 data);
void xUpdateCull_Update(xUpdateCullMgr* mgr, u32 percent_update);

struct xUpdateCullMgr;
// Scene reset: back to the start state; nothing is kept here yet.
void xUpdateCull_Reset(xUpdateCullMgr* mgr);

#endif
