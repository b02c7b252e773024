#ifndef ZNPCASSET_H
#define ZNPCASSET_H

// Creation of behaviour NPCs from their assets.
// Each entry does nothing until the behaviour NPC system exists.

#include "zGameCalls.h"
#include "xTypes.h"

struct zScene;
struct xDynAsset;

void zNPCAsset_CreateNPCs();

void zNPCAsset_RegisterNPCs(zScene* s, s32* index);

#endif
