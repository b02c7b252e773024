#ifndef XGROUP_H
#define XGROUP_H

// Groups ('GRUP'): a level object that names a list of other objects (or
// raw assets) by id. Every event sent to a group is passed on to its items,
// so one link can drive many objects; with the random flag set each event
// goes to one item picked at random. Other code reads groups as plain
// lists through the accessors below.

#include "xBase.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

class xSerial;

// The asset: the object head, the item count and flags, then the item ids
// and the links.
struct xGroupAsset
{
    xBaseAsset base;
    u16 itemCount;
    u16 groupFlags; // bit 0: pass each event to one item chosen at random
};
static_assert(std::is_standard_layout_v<xGroupAsset> && sizeof(xGroupAsset) == 12);
static_assert(offsetof(xGroupAsset, itemCount) == 8 && offsetof(xGroupAsset, groupFlags) == 10);

// Group asset flag: each event goes to one item drawn at random.
constexpr u16 k_XGROUP_RANDOM = 0x1;

// Group flags (`flg_group`).
constexpr s32 XGRP_FLG_SETUP = 0x1;     // items resolved
constexpr s32 XGRP_FLG_HASWIDGET = 0x2; // at least one item is a scene object
constexpr s32 XGRP_FLG_HASASSET = 0x4;  // at least one item is a raw asset

struct xGroup : xBase
{
    xGroupAsset* asset;
    void** item;    // itemCount entries, resolved at set-up; null for an empty group
    u32 last_index; // next index handed out by xGroupGetAny
    s32 flg_group;
};

// The item ids that follow the asset head.
inline const u32* xGroupAssetItems(const xGroupAsset* asset)
{
    return reinterpret_cast<const u32*>(asset + 1);
}

// The scene table's initialiser: (record, asset).
void xGroupInit(void* b, void* asset);
// Head from the asset, links behind the item ids, an item array for the
// item count from the current heap (none for an empty group); items are
// resolved later by xGroupSetup.
void xGroupInit(xBase* b, xGroupAsset* asset);
// Resolves the item ids to scene objects or, failing that, to asset data;
// does nothing once done.
void xGroupSetup(xGroup* g);
// Flags back to the asset's; the resolved items and the rotation of
// xGroupGetAny stay.
void xGroupReset(xGroup* g);
void xGroupSave(xGroup* ent, xSerial* s);
void xGroupLoad(xGroup* ent, xSerial* s);
s32 xGroupEventCB(xBase* from, xBase* to, u32 toEvent, const f32* toParam, xBase* toParamWidget, u32 toParamWidgetID);

u32 xGroupGetCount(xGroup* g);
// The item's id; `index` must be below the item count.
u32 xGroupGetItem(xGroup* g, u32 index);
// The resolved item, or null (also for an index past the end). Resolves
// the items first when set-up has not run yet.
void* xGroupGetItemPtr(xGroup* g, u32 index);
// The items' ids in turn from item 0, wrapping; 0 for an empty group.
u32 xGroupGetAny(xGroup* g);
// A resolved item drawn at random (repeats allowed); null for an empty
// group.
void* xGroupGetAnyRandomPtr(xGroup* g);

// Registers the byte-order layout of the group asset with the package
// reader.
void xGroupRegisterSchemas();

#endif
