#ifndef ZASSETTYPES_H
#define ZASSETTYPES_H

// The asset type registry: which asset types exist and which of them need
// work when their data is loaded, activated or unloaded. Types without
// callbacks are plain data, found by id and read in place. The registry is
// handed to the streaming asset service at start-up, with the byte-order
// layouts of the types this module knows.

#include "xpkrsvc.h"

constexpr s32 ZASSET_TYPE_COUNT = 100;

// 100 records and the closing record (typetag 0).
extern PKRAssetType assetTypeHandlers[ZASSET_TYPE_COUNT + 1];

void zAssetStartup();
void zAssetShutdown();

// Registers the byte-order layouts of the types whose records this module
// and the package services read (text assets, the 3-D kit's streams, dynamic
// assets). Called by zAssetStartup; safe to call again.
void zAssetRegisterSchemas();

// Unload callbacks of in-place types.
void Anim_Unload(void* data, u32 aid);
void LightKit_Unload(void* data, u32 aid);
void MovePoint_Unload(void* data, u32 aid);

#endif
