#ifndef ZNPCMGR_H
#define ZNPCMGR_H

// Not built yet: the behaviour NPC manager.

#include "xTypes.h"

void zNPCMgr_Startup();
void zNPCMgr_Shutdown();

struct xScene;

void zNPCMgr_sceneInit();

s32 zNPCMgr_preCreateNPCs();

void zNPCMgr_scenePrepare(s32 count);

void zNPCMgr_findRumbles();

void zNPCMgr_scenePostInit();

void zNPCMgr_sceneSetup();

void zNPCMgr_sceneTimestep(xScene* sc, f32 dt);

void zNPCMgr_sceneRender();

void zNPCMgr_sceneRenderFreezing();

void zNPCMgr_scenePostRender();

void zNPCMgr_scenePostRenderCleanup();

void zNPCMgr_sceneExit();

void zNPCMgr_sceneFinish();

// Scene reset: back to the start state; nothing is kept here yet.
void zNPCMgr_sceneReset();
// The active navigation mesh changed: every NPC finds its place again.
void zNPCMgr_switchedNavmeshes();

#endif
