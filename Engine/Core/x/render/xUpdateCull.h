#ifndef XUPDATECULL_H
#define XUPDATECULL_H

// The update-cull manager: which of the scene's entities update this
// frame. It keeps its entity array split into an active front part and an
// inactive back part; each frame a share of the entities is re-evaluated
// through a per-entity callback, and entities move between the parts by
// swapping slots. Entities in one group wake and sleep together.

#include "xTypes.h"

struct xBase;
struct xGroup;

// Decides whether an entity updates: 1 to keep it active. `data` is the
// callback's word (for the distance callback the squared distance as float
// bits).
typedef u32 (*xUpdateCullEntCallback)(void* ent, u32 data);

// One record of an entity: one per group it belongs to, or one when it
// is in no group.
struct xUpdateCullEnt
{
    u16 index;      // the entity's current slot in `ent`
    s16 groupIndex; // index into `grpList`, -1 for an ungrouped entity
    xUpdateCullEntCallback update_cull_cb;
    u32 cbdata; // float bits go in through std::bit_cast
    // The entity's next record when it belongs to several groups (a ring);
    // null when it has only one.
    xUpdateCullEnt* nextInGroup;
};
static_assert(sizeof(xUpdateCullEnt::cbdata) >= sizeof(f32));

struct xUpdateCullGroup
{
    u32 active;
    u16 startIndex; // first and last of its records in `mgrList`
    u16 endIndex;
    xGroup* groupObject;
};

struct xUpdateCullMgr
{
    u32 entCount;
    u32 entActive; // entities in slots below this are active
    void** ent;
    xUpdateCullEnt** mgr; // per slot, one of the entity's records
    u32 mgrCount;
    u32 mgrCurr; // record evaluated next (cyclic)
    xUpdateCullEnt* mgrList;
    u32 grpCount;
    xUpdateCullGroup* grpList; // null without groups
    void (*activateCB)(xBase* ent);
    void (*deactivateCB)(xBase* ent);
};

// Makes a manager, in one allocation from the current heap level, for the
// entities of `ent` without the never-culled flag and the members of the
// groups among them. All start active.
xUpdateCullMgr* xUpdateCull_Init(void** ent, u32 entCount, xGroup** group, u32 groupCount);
// Evaluates `percent_update` percent of the records (at least one).
void xUpdateCull_Update(xUpdateCullMgr* mgr, u32 percent_update);
// Makes every entity (and group) active.
void xUpdateCull_Reset(xUpdateCullMgr* mgr);
// Sets the callback of every record of `ent`.
void xUpdateCull_SetCB(xUpdateCullMgr* mgr, void* ent, xUpdateCullEntCallback cb, u32 data);
void xUpdateCull_MakeActive(xUpdateCullMgr* mgr, xUpdateCullEnt* rec);
void xUpdateCull_MakeInactive(xUpdateCullMgr* mgr, xUpdateCullEnt* rec);
void xUpdateCull_Swap(xUpdateCullMgr* mgr, u32 a, u32 b);
// Never culled.
u32 xUpdateCull_AlwaysTrueCB(void* ent, u32 data);
// 1 when the entity is never culled or nearer to the camera than the
// square root of `data` (float bits); an entity without a model counts as
// standing at the camera.
u32 xUpdateCull_DistanceSquaredCB(void* ent, u32 data);

#endif
