#ifndef ZANIMLIST_H
#define ZANIMLIST_H

// Animation lists ("ALST" assets): a ready-made table of up to ten
// animations for simple animated entities and UI models. The first
// animation plays as "idle"; animation i (1 to 9) gives "stop<i>" (playing
// once and returning to idle, or holding its last frame when the list has
// no idle) and "loop<i>". A list whose first state hash is not
// ZANIMLIST_ORDINARY is a list of custom animations instead (zAnimCustom).

#include "xTypes.h"

struct xAnimTable;
struct xAnimTransition;
struct xAnimSingle;

constexpr u32 ZANIMLIST_TYPE = 0x414C5354; // 'ALST'
constexpr u32 ZANIMLIST_ORDINARY = 0xA0F81E55;
constexpr u32 ZANIMLIST_COUNT = 10;

struct zAnimListAsset
{
    u32 ids[ZANIMLIST_COUNT];
    u32 stateHashes[ZANIMLIST_COUNT];
    u8 hasPhysics[ZANIMLIST_COUNT];
    u8 reserved[2];
};
static_assert(sizeof(zAnimListAsset) == 92);

// Registers the asset's byte-order layout.
void zAnimListRegisterSchemas();

// Scene start: builds every list of the scene. Scene exit: forgets them.
void zAnimListInit();
void zAnimListExit();

// Animation count (0 when no list has that id) and table (null when no
// list has that id, or it is a custom list) of a list.
s32 zAnimListGetNumUsed(u32 id);
xAnimTable* zAnimListGetTable(u32 id);

// Conditional of the stop states' return to idle: always taken.
u32 AlwaysConditional(xAnimTransition* tran, xAnimSingle* single, void* object);

namespace zAnimList_internal
{
// Where the lists find their animation assets; the asset service unless a
// test says otherwise (null restores it).
typedef void* (*FindAssetFunc)(u32 id, u32* size);
void SetFindAsset(FindAssetFunc find);
void* FindAsset(u32 id);
// The registry for `count` lists, and list `slot` built from its asset.
bool Allocate(s32 count);
void Load(s32 slot, u32 aid, const void* data, u32 size);
} // namespace zAnimList_internal

#endif
