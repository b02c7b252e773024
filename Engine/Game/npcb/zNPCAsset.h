#ifndef ZNPCASSET_H
#define ZNPCASSET_H

// Creation of behaviour NPCs from their assets.
// Each entry does nothing until the behaviour NPC system exists.

#include "xTypes.h"

struct zScene;
struct xDynAsset;

void zNPCAsset_CreateNPCs();

void zNPCAsset_RegisterNPCs(zScene* s, s32* index);

// True for an asset of the NPC base type, or a dynamic asset whose type is
// one of the two NPC kinds ("Enemy:QV2:Thief", "Enemy:QV2:Chef").
bool zNPCAsset_IsNPC(const xDynAsset& asset);

#endif
