#ifndef ZNPCMANAGER_H
#define ZNPCMANAGER_H

// The component NPC manager: at scene start it counts the scene's NPC
// assets by kind, allocates one array of NPC objects per kind, loads each
// object from its asset (children included) and registers the objects as
// scene objects; during the scene it time-steps and renders them and passes
// reset and exit on. It also builds the NPC kinds' animation tables for the
// animation-table reader.

#include "xBase.h"
#include "xRMemData.h"
#include "xTypes.h"
#include "zNPCTypes.h"

struct zScene;
struct xScene;
struct xAnimTable;
struct xDynAsset;
struct xVec3;

class zNPCManager : public QyvMemData
{
public:
    xBase selfbase;
    zNPCBase* NPCs[eNPCTypeCount];
    s32 numberOfNPC[eNPCTypeCount];

    void Startup();
    void Shutdown() {}
    void SetupTweaks();
    s32 FindNumberOfNPCs(s32* counts);
    s32 AllocateNPCs();
    void LoadNPCs();
    bool LoadNPC(zNPCBase* npc, eNPCType type, const xDynAsset* asset, u32 size);
    void RegisterNPCs(zScene* scene, s32* index);
    void SceneTimestep(xScene* scene, f32 dt);
    // The time step with the first player at `playerPos`.
    void TimeStepAll(const xVec3* playerPos, xScene* scene, f32 dt);
    void SceneRender();
    void SceneReset();
    void SceneExit();
    xAnimTable* CreateAnimTable(eBrainType brain);

    // The NPC at `index` of a kind's array (stepping by the size of
    // zNPCBase), or null.
    zNPCBase* GetNPC(eNPCType type, s32 index) const;
};

extern zNPCManager* gNPCManager;
extern bool gNPCManagerInitialized;

zNPCManager* zNPCManagerInstance();

void zNPCManagerStartup();
void zNPCManagerShutdown();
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
void zNPCManagerSceneReset();

// The animation table of an NPC brain type (eBrainType).
xAnimTable* zNPCManagerCreateAnimTable(s32 brainType);

namespace zNPCManager_internal
{
// Where the manager finds the scene's dynamic assets; tests put their own.
struct Hooks
{
    s32 (*countByType)(u32 type);
    void* (*findByType)(u32 type, s32 index, u32* size);
    void* (*findAsset)(u32 id, u32* size);
};
void SetHooks(const Hooks* hooks); // null: the loaded packages
// Tests: the report-once of an unknown brain type may report again.
void ResetReports();
} // namespace zNPCManager_internal

#endif
