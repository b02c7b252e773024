#ifndef ZNPCMANAGER_H
#define ZNPCMANAGER_H

// Not built yet: the component NPC manager.

#include "xTypes.h"

void zNPCManagerStartup();
void zNPCManagerShutdown();

struct zScene;
struct xScene;

void zNPCManagerSceneInit();

s32 zNPCManagerAllocateNPCs();

void zNPCManagerScenePrepare(s32 count);

void zNPCManagerLoadNPCs();

void zNPCManagerRegisterNPCs(zScene* s, s32* index);

void zNPCManagerScenePostInit();

void zNPCManagerSceneSetup();

void zNPCManagerSceneTimestep(xScene* sc, f32 dt);

void zNPCManagerSceneRender();

void zNPCManagerSceneExit();

void zNPCManagerSceneFinish();

struct xAnimTable;
// The animation table of an NPC brain type (eBrainType). NPC types are
// not built yet: no table.
xAnimTable* zNPCManagerCreateAnimTable(s32 brainType);

// Scene reset: back to the start state; nothing is kept here yet.
void zNPCManagerSceneReset();

#endif
