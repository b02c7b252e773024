#ifndef ZNPCMGR_H
#define ZNPCMGR_H

// The behaviour NPC manager: a light placed NPC (instance) for every NPC of
// the scene, a small pool of full data objects per NPC type, handed to the
// living instances near the camera and taken back from those that died,
// were culled or went beyond their surrender distance.

#include "xBase.h"
#include "xMath3.h"
#include "xTypes.h"
#include "xordarray.h"
#include "zNPC.h"

struct xScene;
struct xEntAsset;
struct xDynAsset;
struct xAnimTable;

namespace zNPC
{
class zNPCInstance;
}

enum ezNPCRumbleType
{
    ezNPCRT_Tiny = 0,
    ezNPCRT_Small,
    ezNPCRT_Medium,
    ezNPCRT_Large,
    ezNPCRT_Time,
    ezNPCRT_Total
};

struct zNPCRumble
{
    xBase* emitter;
};

enum ezIncidentalState
{
    ezINCIDENTALSTATE_Waiting = 0,
    ezINCIDENTALSTATE_Testing = 1,
    ezINCIDENTALSTATE_InProgress = 2,
    ezINCIDENTALSTATE_Completed = 3
};

struct zNPCMgrIncidental
{
    ezIncidentalState state;
    zNPC::zNPCCommon* actor[1];
    s32 actorTotal;
    f32 waitTime;
    s32 lastTestedIdx;
};
extern zNPCMgrIncidental gNPCIncidental[1];

class zNPCMgr
{
public:
    zNPCMgr() = default;

    void Startup();
    void Shutdown() {}
    void SceneInit();
    s32 PreCreateNPCs();
    void ScenePrepare(s32 count);
    void FindRumbleFx();
    zNPC::zNPCInstance* CreateDynNPC(const xEntAsset* entAsset, const xDynAsset* dynAsset, s32 size);
    void ScenePostInit();
    void SceneSetup();
    void SceneReset();
    void SceneTimestep(xScene* sc, f32 dt);
    void SceneRender();
    void SceneRenderFreezing();
    void ScenePostRender();
    void ScenePostRenderCleanup();
    void SceneExit();
    void SceneFinish();
    void SwitchedNavmeshes();
    void KillAll();

    zNPC::zNPCInstance* GetInstance(zNPC::en_npctyp type, s32 index);
    zNPC::zNPCBaseQV2* GetData(zNPC::en_npctyp type, s32 index);
    bool GetFreePoolData(zNPC::zNPCInstance* inst, s32 index);
    s32 FindFreeData(zNPC::zNPCBaseQV2** out, zNPC::en_npctyp type, const xVec3& position);
    void FillInAllocOrder(zNPC::zNPCInstance** out, zNPC::en_npctyp type);
    void PreCreate() {}
    void PostCreate(zNPC::zNPCInstance* inst);

    st_XORDEREDARRAY npclist{};
    xBase selfbase{};
    u8* npcPool[zNPC::NPC_TYPE_COUNT] = {};
    s32 poolCount[zNPC::NPC_TYPE_COUNT] = {};
    u8* instanceList[zNPC::NPC_TYPE_COUNT] = {};
    s32 instanceCount[zNPC::NPC_TYPE_COUNT] = {};
    // Room of each type's instance block.
    s32 instanceCapacity[zNPC::NPC_TYPE_COUNT] = {};
    f32 npcOutOfRangeTimer = 0.0f;
    // Scratch room for one type's instances or data, taken with the pools:
    // building data objects allocates, so nothing may be pushed on the
    // temporary stack around it.
    void** scratch = nullptr;
    s32 scratchCount = 0;
    zNPCRumble rumblePool[ezNPCRT_Total][5] = {};
};

zNPCMgr* zNPCMgrSelf();

void zNPCMgr_Startup();
void zNPCMgr_Shutdown();
void zNPCMgr_sceneInit();
s32 zNPCMgr_preCreateNPCs();
void zNPCMgr_scenePrepare(s32 count);
void zNPCMgr_findRumbles();
zNPC::zNPCInstance* zNPCMgr_createDynNPCInst(const xEntAsset* entAsset, const xDynAsset* dynAsset, s32 size);
st_XORDEREDARRAY* zNPCMgr_GetNPCList();
void zNPCMgr_scenePostInit();
void zNPCMgr_sceneSetup();
void zNPCMgr_sceneTimestep(xScene* sc, f32 dt);
void zNPCMgr_sceneRender();
void zNPCMgr_sceneRenderFreezing();
void zNPCMgr_scenePostRender();
void zNPCMgr_scenePostRenderCleanup();
void zNPCMgr_sceneExit();
void zNPCMgr_sceneFinish();
void zNPCMgr_sceneReset();
// The active navigation mesh changed: every NPC finds its place again.
void zNPCMgr_switchedNavmeshes();
void zNPCMgr_KillAll();

void zNPCIncidentalReset();
void zNPCIncidentalUpdate(f32 dt);
void zNPCMgr_SurroundedReset();
void zNPCMgr_SurroundedUpdate(f32 dt);
s32 zNPCMgr_OrdComp_npcid(void* a, void* b);

// The animation table of a brain type only this system owns (the chef), or
// null: the animation-table reader asks here first.
xAnimTable* zNPCMgr_CreateAnimTable(s32 brainType);

// Adds to a table another system built for a brain this system shares
// (the old thief's, with the component thief) the states of this system's
// type that the table lacks.
void zNPCMgr_ShareAnimTable(s32 brainType, xAnimTable* table);

// The pool size of a type (10 by default).
extern s32 g_poolSize[zNPC::NPC_TYPE_COUNT];
extern f32 ONE_LINER_NO_ENEMIES_TIME;

namespace zNPCMgr_internal
{
// Where the manager finds assets and the camera; tests replace them.
struct Hooks
{
    s32 (*countByType)(u32 type);
    void* (*findByType)(u32 type, s32 index, u32* size);
    void* (*findAsset)(u32 id, u32* size);
    bool (*cameraPos)(xVec3* out);
    // The brain of a model information's brain id for an asset.
    s32 (*brainType)(u32 brainID, u32 assetID);
};
void SetHooks(const Hooks* hooks);
const Hooks& GetHooks();
// The one-liner request of an empty update range (tests watch it).
extern void (*requestOneLiner)(s32 type);
// Reports once per run are armed again.
void ResetReports();
} // namespace zNPCMgr_internal

#endif
