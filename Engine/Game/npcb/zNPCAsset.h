#ifndef ZNPCASSET_H
#define ZNPCASSET_H

// Creation of the placed behaviour NPCs from their dynamic assets
// ("Enemy:QV2:Thief", "Enemy:QV2:Chef") at scene load.

#include "zGameCalls.h"
#include "xTypes.h"

struct zScene;
struct xDynAsset;

void zNPCAsset_Startup();
// Counts the NPC assets of the scene per NPC type into `counts` (when
// given); the total.
s32 zNPCAsset_CountNPCs(s32* counts);
void zNPCAsset_CreateNPCs();
void zNPCAsset_RegisterNPCs(zScene* s, s32* index);

#endif
