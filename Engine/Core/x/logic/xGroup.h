#ifndef XGROUP_H
#define XGROUP_H

// Groups ('GRUP'): a level object that names a list of other objects (or
// raw assets) by id. So far the record, its asset and the accessors the
// scene's set-up uses; the group's events arrive with the level logic.

#include "xBase.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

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

// Group flags (`flg_group`).
constexpr s32 XGRP_FLG_SETUP = 0x1;     // items resolved
constexpr s32 XGRP_FLG_HASWIDGET = 0x2; // at least one item is a scene object
constexpr s32 XGRP_FLG_HASASSET = 0x4;  // at least one item is a raw asset

struct xGroup : xBase
{
    xGroupAsset* asset;
    void** item; // itemCount entries, resolved at set-up; null for an empty group
    u32 last_index;
    s32 flg_group;
};

// The item ids that follow the asset head.
inline const u32* xGroupAssetItems(const xGroupAsset* asset)
{
    return reinterpret_cast<const u32*>(asset + 1);
}

// Resolves the item ids to scene objects or, failing that, to asset data;
// does nothing once done.
void xGroupSetup(xGroup* g);
u32 xGroupGetCount(xGroup* g);
// The item's id; `index` must be below the item count.
u32 xGroupGetItem(xGroup* g, u32 index);
// The resolved item, or null (also for an index past the end).
void* xGroupGetItemPtr(xGroup* g, u32 index);

#endif
