// Scene lifecycle: loading a scene's packages, creating its objects and
// scene-wide systems in a fixed order, setting it up once every object
// exists, and taking it down again. The order of the steps is the design:
// systems are told about a scene in a fixed sequence and several depend on
// earlier ones (the id table before objects, objects before their set-up,
// NPC counts before animation pools).

#include "xCM.h"
#include "zScene.h"
#include "zSceneLocal.h"

#include "HostMain.h"
#include "OSReport.h"
#include "RpClump.h"
#include "iAsync.h"
#include "iDraw.h"
#include "iFMV.h"
#include "iModel.h"
#include "iSnd.h"
#include "iTRC.h"
#include "iTime.h"
#include "iWater.h"
#include "xAnim.h"
#include "xCutscene.h"
#include "xDebug.h"
#include "xDebugGraphScene.h"
#include "xDebugTweak.h"
#include "xDecal.h"
#include "xDrawText.h"
#include "xEnt.h"
#include "xEntBoulder.h"
#include "xEntMotion.h"
#include "xEnv.h"
#include "xFFX.h"
#include "xFXHighDynamicRange.h"
#include "xFXRibbon.h"
#include "xFog.h"
#include "xGroup.h"
#include "xHud.h"
#include "xLight.h"
#include "xLightKit.h"
#include "xLightVolume.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xModelBlur.h"
#include "xModelBucket.h"
#include "xModelWarp.h"
#include "xNavigationMeshAsset.h"
#include "xOneLiner.h"
#include "xOutput.h"
#include "xPTankPool.h"
#include "xParEmitter.h"
#include "xParSys.h"
#include "xParticleBatch.h"
#include "xPartition.h"
#include "xQuickCull.h"
#include "xRegion.h"
#include "xRender.h"
#include "xScrFx.h"
#include "xScreenWarp.h"
#include "xSerial.h"
#include "xShadow.h"
#include "xShadowSimple.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xTextBox.h"
#include "xUpdateCull.h"
#include "xstransvc.h"
#include "zActionLine.h"
#include "zAnimCache.h"
#include "zAnimCustom.h"
#include "zAnimList.h"
#include "zButtonMasherController.h"
#include "zCamMarker.h"
#include "zCameraFly.h"
#include "zCameraTweak.h"
#include "zCarryableObject.h"
#include "zCheats.h"
#include "zCheckpoint.h"
#include "zCineFX.h"
#include "zCollGeom.h"
#include "zCombat.h"
#include "zComponentTypes.h"
#include "zContextObjectManager.h"
#include "zConversation.h"
#include "zCounter.h"
#include "zCutsceneMgr.h"
#include "zDispatcher.h"
#include "zDust.h"
#include "zEGenerator.h"
#include "zEditorLink.h"
#include "zEnt.h"
#include "zEntButton.h"
#include "zEntSimpleObj.h"
#include "zEntTrigger.h"
#include "zEnv.h"
#include "zEvent.h"
#include "zFX.h"
#include "zFXFireTrail.h"
#include "zFXGlint.h"
#include "zFXRibbon.h"
#include "zFlameEmitter.h"
#include "zFlameThrowerMgr.h"
#include "zForceFieldEffect.h"
#include "zGame.h"
#include "zGlacivoIce.h"
#include "zGlobals.h"
#include "zGoo.h"
#include "zGrapple.h"
#include "zGrass.h"
#include "zGrid.h"
#include "zHUDCompassController.h"
#include "zHangable.h"
#include "zHeistManager.h"
#include "zHud.h"
#include "zInteraction.h"
#include "zJSPExtraData.h"
#include "zLOD.h"
#include "zLaserBeam.h"
#include "zLightning.h"
#include "zLightweight.h"
#include "zMain.h"
#include "zMiniGameManager.h"
#include "zMiniME.h"
#include "zMission.h"
#include "zModule.h"
#include "zMovePoint.h"
#include "zNPC.h"
#include "zNPCAsset.h"
#include "zNPCGate.h"
#include "zNPCManager.h"
#include "zNPCMgr.h"
#include "zNPCNavigationMesh.h"
#include "zNPCWalls.h"
#include "zNavigationMesh.h"
#include "zOneLiner.h"
#include "zPad.h"
#include "zParCmd.h"
#include "zParticle.h"
#include "zParticleCustom.h"
#include "zParticleFXCommon.h"
#include "zPendulum.h"
#include "zPickup.h"
#include "zPlatform.h"
#include "zPlayer.h"
#include "zPlayerLocationPlatformConnector.h"
#include "zQuorvalSlamMgr.h"
#include "zReactive.h"
#include "zRenderState.h"
#include "zReticle.h"
#include "zRubbleGenerator.h"
#include "zSceneTweaks.h"
#include "zScreenWarp.h"
#include "zShrapnel.h"
#include "zShrapnelEmitter.h"
#include "zSmashRing.h"
#include "zSmoke.h"
#include "zSmokeTrail.h"
#include "zSpark.h"
#include "zTriggerTree.h"
#include "zSplash.h"
#include "zSpotlight.h"
#include "zSurface.h"
#include "zSymbol.h"
#include "zTalkBox.h"
#include "zTaskBox.h"
#include "zTextBox.h"
#include "zThrowable.h"
#include "zTimeHandler.h"
#include "zTransient.h"
#include "zTransientModel.h"
#include "zUIMgr.h"
#include "zUIQuorvalians.h"
#include "zVent.h"
#include "zVolume.h"
#include "zWaterhoseMgr.h"
#include "zZipLine.h"

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace zscene_internal;

// Takes a scene through three calls in order: zSceneInit builds it, zSceneSetup readies it and
// zSceneExit ends it. Each finds the scene through globals.sceneCur, which zSceneInit sets and
// zSceneExit clears. Scene memory is not freed block by block: zSceneInit marks the heap at two
// depths and zSceneExit pops back to one of them, the deeper one for a reload. Pack files come in
// through zSceneLoadPackFile, and the assets they bring drive the model pipe tables, the
// parameters and the object table. Objects are counted first, then created into one array sized
// from that count, and later passes walk that array by base type.
s32 sMemDepthSceneStart = -1;
// Heap mark taken after the mode 2 pack and before the zScene record. A reload pops back to here,
// so what lies below it stays; -1 means no mark is held.
s32 sMemDepthJustVEPStart = -1;
s32 sDebugSceneSwitchCount = 0;
// Set to 1 near the start of zSceneInit and back to 0 once the platforms have been reset again, or
// on the early return when the scene record cannot be allocated.
u8 gInSceneResetOrInit = 0;
// Holds the id as the caller passed it, before zSceneInit turns it to upper case. zSceneExit falls
// back on it when there is no current scene.
u32 gTransitionSceneID = 0;
s32 gOccludeCount = 0;
s32 g_idx_reloadTweaks = 1;
// The arrays inside these two records come from SceneAlloc, so zSceneExit has to empty both once
// the scene's heap level is gone.
zSceneExtraIdles zSceneIdle03Extras = {};
zSceneExtraIdles zSceneIdle04Extras = {};

namespace
{
u8 sLoadingPackFile = 0;
// Carries the asset id from PipeForSceneModel to PipeCountStuffCB, because the callback's
// parameters have no room for it. It is valid just during the callbacks for that model.
u32 sPipeSceneAssetID = 0;

void DiscCheck(s32 line)
{
    iTRCDisk::TRCCheck(__FILE_NAME__, line);
}
// A macro, so that __LINE__ is the line of the step being checked and not a line inside DiscCheck.
#define ZSCENE_DISC_CHECK() DiscCheck(__LINE__)

} // namespace

namespace zscene_internal
{
// Allocates from the active heap. Nothing here frees these blocks singly; they go when zSceneExit
// pops the heap, so a pointer kept in a global must be cleared there.
void* SceneAlloc(u32 size, u32 tag)
{
    void* mem = xMemAlloc(gActiveHeap, size, 16, tag, 0, __FILE_NAME__, __FUNCTION__, __LINE__);
    // A zero-size request yields a marker pointer that must not be dereferenced. Turning it into
    // null lets callers use a single null test for both an empty and a failed allocation.
    return mem == XMEM_ZERO_SIZE_PTR ? nullptr : mem;
}
} // namespace zscene_internal

namespace
{
// The buffer must hold five characters, four for the id and one for the terminator; both callers
// pass a char[5].
void SceneIdText(u32 id, char* text)
{
    SCENEIDSTR(id, text);
}

#ifdef X_DEBUG
// Development trace of the lifecycle's entry points on the channel
// "zScene.cpp".
void Trace(const char* func, s32 line)
{
    if (xOutEnabled("zScene.cpp") && xOutGetSev() >= 4)
    {
        OSReport("~~ entering %s in %s(%d)", func, "zScene.cpp", line);
        OSReport(" at %f (%ld)\n", (double)iTimeDiffSec(0), (long)iTimeGetMeasure());
    }
}
#define ZSCENE_TRACE() Trace(__FUNCTION__, __LINE__)
#else
#define ZSCENE_TRACE() ((void)0)
#endif

// Loads, queues and steps one package mode until it is in, then lets go of
// its file.
void LoadMode(u32 id, s32 mode)
{
    // The mode has to be queued before the first step, and the function does not return until the
    // load is complete.
    xSTQueueSceneAssets(id, mode);
    for (;;)
    {
        // Progress reaches 1.0 when the load is done, and the loop has no other way out. A value
        // such as 0.5 leads to a disc check and another step.
        const f32 progress = xSTLoadStep(0);
        if (progress >= 1.0f)
        {
            break;
        }
        // A scheduling point: the disc and the file layer deliver reads.
        ZSCENE_DISC_CHECK();
    }
    xSTDisconnect(id, mode);
}

// The extra-idle animation ids of the scene parameters: the ids are
// looked up and the ones found are kept.
void ResolveExtraIdles(zSceneParameters* p, u32 assetSize, u32 countOffset, zSceneExtraIdles& out)
{
    // Cleared before any test, so each early return leaves a count of 0 and a null array for the
    // user of the record.
    out = {};
    if (!p || assetSize < sizeof(zSceneParameters))
    {
        return;
    }
    u32 count = 0;
    u32 offset = 0;
    // countOffset names the count field; the list's offset is the next four bytes. Passing the
    // position lets one function serve both the idle 03 and the idle 04 pair.
    std::memcpy(&count, reinterpret_cast<u8*>(p) + countOffset, 4);
    std::memcpy(&offset, reinterpret_cast<u8*>(p) + countOffset + 4, 4);
    // The stored offset counts from byte 16 of the asset. The sum is done in 64 bits: an offset of
    // 0xFFFFFFF8 would wrap to 8 in 32 bits and pass the range test below.
    const u64 start = 16ull + offset;
    // The whole id list must lie inside the asset. With offset 100 and count 3 the list starts at
    // 116 and ends at 128, so an asset of 127 bytes is turned down and one of 128 is taken.
    if (count == 0 || start + 4ull * count > assetSize)
    {
        return;
    }
    // Sized for every listed id, although fewer may be kept. Readers must go by out.count and not
    // by the count in the asset.
    out.anim = static_cast<void**>(SceneAlloc(count * (u32)sizeof(void*), eMemMgrTag_Anim));
    if (!out.anim)
    {
        return;
    }
    for (u32 i = 0; i < count; i++)
    {
        u32 id = 0;
        std::memcpy(&id, reinterpret_cast<u8*>(p) + start + 4ull * i, 4);
        u32 rawSize = 0;
        void* raw = xSTFindAsset(id, &rawSize);
        xASSERTMSG(raw != nullptr, "Extra animation %08X not found", id);
        PKRAssetTOCInfo info{};
        // An entry is used when its id resolves, its data is not empty and its table-of-contents
        // type is ANIM. Otherwise file stays null and the entry is skipped.
        const bool isAnim = raw != nullptr && rawSize != 0 && xSTGetAssetInfo(id, &info) && info.typeref != nullptr &&
                            info.typeref->typetag == xFourCC("ANIM");
        xASSERTMSG(raw == nullptr || isAnim, "Extra animation %08X is not an animation", id);
        // The idle chooser plays them as animation files of their own.
        xAnimFile* file = isAnim ? xAnimFileNew(raw, "", 0, nullptr) : nullptr;
        if (file)
        {
            // Kept files are packed to the front: if the second of three ids fails, slots 0 and 1
            // are filled and out.count is 2.
            out.anim[out.count++] = file;
        }
    }
}

// Finds the first DYNA asset of the scene parameters type, or builds a default record. The pack
// must already be loaded. s->parameters stays null if the default cannot be allocated, which is
// why later users test it.
void SetupParameters(zScene* s)
{
    const u32 dyna = xFourCC("DYNA");
    const s32 n = xSTAssetCountByType(dyna);
    u32 size = 0;
    zSceneParameters* found = nullptr;
    for (s32 i = 0; i < n && !found; i++)
    {
        u32 sz = 0;
        xDynAsset* a = static_cast<xDynAsset*>(xSTFindAssetByType(dyna, i, &sz));
        // The size test comes first because the type field may be read only if the asset is at
        // least as large as the common head.
        if (a && sz >= sizeof(xDynAsset) && a->type == k_ZSCENE_PARAMETERS_TYPE)
        {
            found = reinterpret_cast<zSceneParameters*>(a);
            size = sz;
        }
    }
    if (found)
    {
        // Reported when wrong; the asset is used as it is.
        xDynAssetCheckAtLeast<zSceneParameters>(&found->head, size);
        // Points into the loaded asset and copies nothing, so the record is usable only while the
        // pack stays loaded.
        s->parameters = found;
    }
    // A record shorter than the structure is replaced as a whole by the defaults, since reading
    // its last fields would run past the asset.
    if (!found || size < sizeof(zSceneParameters))
    {
        zSceneParameters* def = static_cast<zSceneParameters*>(SceneAlloc(sizeof(zSceneParameters), eMemMgrTag_Scene));
        if (def)
        {
            def->bombCount = 20;
            def->extraIdleDelay = 5;
            def->hdrGlow = 10;
            def->hdrDarken = 80;
            def->uDefaultMusicHash = 0;
            def->flags = 0;
            def->lodFadeDistance = 4.0f;
        }
        s->parameters = def;
        // The default record has no id lists behind it. A null here makes both ResolveExtraIdles
        // calls below return empty lists.
        found = nullptr;
    }
    if (!s->parameters)
    {
        return;
    }
    xMemMgrSetDeptMaxMem(0, s->parameters->maxAnimationMem);
    xMemMgrSetDeptMaxMem(1, s->parameters->maxArtMem);
    xMemMgrSetDeptMaxMem(2, s->parameters->maxDesignMem);
    xMemMgrSetDeptMaxMem(3, s->parameters->maxProgrammingMem);
    ResolveExtraIdles(found, size, offsetof(zSceneParameters, idle03ExtraCount), zSceneIdle03Extras);
    ResolveExtraIdles(found, size, offsetof(zSceneParameters, idle04ExtraCount), zSceneIdle04Extras);
}

// First of two passes over the models. The pipe comes by reference, so the adjusted flags are
// stored in the table entry and the second pass copies them from there.
void PipeCountStuffCB(RpAtomic* atomic, xModelPipe& pipe, u32)
{
    pipe.Flags = xModelBucket_HackPipeFlags(atomic, pipe.Flags, sPipeSceneAssetID);
    xModelLookupCount++;
}

// Second pass. xModelLookupCount now serves as the write index, and the list has exactly as many
// slots as PipeCountStuffCB counted, so both passes must produce the same calls.
void PipeAddStuffCB(RpAtomic* atomic, xModelPipe& pipe, u32)
{
    xModelLookupList[xModelLookupCount].model = atomic;
    xModelLookupList[xModelLookupCount].Pipe = pipe;
    xModelLookupCount++;
}

// Reads the pipe tables, then builds the flat lookup list by counting, allocating and filling. It
// must run after the packs are in and before the bucket passes in zSceneInit, which walk the
// models through the same tables.
void SetupPipeTables()
{
    const u32 pipt = xFourCC("PIPT");
    s32 n = xSTAssetCountByType(pipt);
    if (n > MAX_PIPE_TABLES)
    {
        xFAIL("xModelPipeNumTables < MAX_PIPE_TABLES: %d pipe tables, those after the first %d are ignored", n,
              MAX_PIPE_TABLES);
        n = MAX_PIPE_TABLES;
    }
    xModelPipeNumTables = n;
    for (s32 i = 0; i < n; i++)
    {
        u32 size = 0;
        u32* data = static_cast<u32*>(xSTFindAssetByType(pipt, i, &size));
        xASSERTMSG(data, "data");
        xModelPipeCount[i] = zScenePipeTableCount(data, size);
        // The entries start right after the leading 32-bit count, hence data + 1. A table without
        // usable entries gets a null pointer, which PipeForSceneModel checks for.
        xModelPipeData[i] = xModelPipeCount[i] > 0 ? reinterpret_cast<xModelPipeTable*>(data + 1) : nullptr;
    }
    xModelLookupCount = 0;
    xModelLookupList = nullptr;
    PipeForAllSceneModels(PipeCountStuffCB);
    if (xModelLookupCount > 0)
    {
        xModelLookupList = static_cast<xModelPipeLookup*>(
            SceneAlloc((u32)xModelLookupCount * (u32)sizeof(xModelPipeLookup), eMemMgrTag_Model));
        // Back to 0 so that the fill pass can count up again as it writes. If the allocation
        // failed, the count stays 0 and agrees with the null list.
        xModelLookupCount = 0;
        if (xModelLookupList)
        {
            PipeForAllSceneModels(PipeAddStuffCB);
        }
    }
}

// The comparison is exact, so the id must be in upper case; zSceneInit passes the id it has
// already converted. The answer picks between 8192 and 256 in the shadow manager's set-up.
bool IsBigShadowScene(u32 id)
{
    static const char* const ids[] = {"B111", "B112", "B211", "B212", "B311", "B312", "CC11", "CC12",
                                      "DD11", "DD12", "DD13", "MM12", "MT13", "RF11", "RF13", "UT11",
                                      "UT12", "UT13", "UT14", "UT15", "UW11", "UW12", "UW13"};
    for (const char* s : ids)
    {
        if (xFourCC(s[0], s[1], s[2], s[3]) == id)
        {
            return true;
        }
    }
    return false;
}

} // namespace

namespace zscene_internal
{
u32 LeadingTriggersAndPickups(const zScene* s)
{
    return (u32)s->numTrigs + s->baseCount[eBaseTypePickup];
}

// A null pointer is accepted and counts as not an entity.
bool IsEntity(const xBase* b)
{
    return b && (b->baseFlags & k_XBASE_IS_ENTITY);
}
} // namespace zscene_internal

namespace
{

// zSceneExit runs this over the scene's objects while they still exist, before xSndMgrSceneExit.
xBase* StopChildSoundsCB(xBase* b, zScene*, void*)
{
    xSndMgrStopChildren(b);
    return b;
}

// The cast holds because zSceneExit asks zSceneForAllBase for particle systems alone.
xBase* ParSysExitCB(xBase* b, zScene*, void*)
{
    xParSysExit(reinterpret_cast<xParSys*>(b));
    return b;
}

// Sets up one object by its base type. The casts rely on baseType matching the memory behind the
// pointer, which TakeRowBaseType enforces for objects made by the table rows. Called from
// zSceneSetup once all objects exist, so a set-up function may look up other objects.
void ObjectSetup(zScene* s, xBase* b)
{
    switch (b->baseType)
    {
    case eBaseTypeEnv:
        // Makes this environment the current one. With several in a scene the last one set up
        // would win; zSceneExit clears the pointer.
        gCurEnv = reinterpret_cast<_zEnv*>(b);
        zEnvSetup(gCurEnv);
        break;
    case eBaseTypePlatform:
        // Platforms, pendulums and buttons are reset first and set up second.
        zPlatform_Reset(reinterpret_cast<zPlatform*>(b), s);
        zPlatform_Setup(reinterpret_cast<zPlatform*>(b), s);
        break;
    case eBaseTypeStatic:
    case eBaseTypeTrackPhysics:
        zEntSimpleObj_Setup(reinterpret_cast<zEntSimpleObj*>(b));
        break;
    case eBaseTypeMovePoint:
        zMovePointSetup(b, s);
        break;
    case eBaseTypeGroup:
        xGroupSetup(static_cast<xGroup*>(b));
        break;
    case eBaseTypePendulum:
        zPendulum_Reset(reinterpret_cast<_zPendulum*>(b), s);
        zPendulum_Setup(reinterpret_cast<_zPendulum*>(b), s);
        break;
    case eBaseTypeButton:
        zEntButton_Reset(reinterpret_cast<_zEntButton*>(b), s);
        zEntButton_Setup(reinterpret_cast<_zEntButton*>(b), s);
        break;
    case eBaseTypeSurface:
        zSurfaceSetup(static_cast<xSurface*>(b));
        break;
    case eBaseTypeDestructObj:
        xFAIL("OLD DESTRUCTIBLE OBJECTS, NOT SUPPORTED ANY MORE !!!");
        break;
    case eBaseTypeDispatcher:
        zDispatcher_InitDep(b, s);
        break;
    case eBaseTypeParticleEmitter:
        xParEmitterSetup(reinterpret_cast<xParEmitter*>(b));
        break;
    case eBaseTypeParticleSystem:
        xParSysSetup(reinterpret_cast<xParSys*>(b));
        break;
    case eBaseTypeEGenerator:
        // The order is the reverse of that for platforms, pendulums and buttons: the generator is
        // set up before it is reset.
        zEGenerator_Setup(static_cast<zEGenerator*>(b), s);
        zEGenerator_Reset(static_cast<zEGenerator*>(b), s);
        break;
    case eBaseTypeBoulder:
        xEntBoulder_Setup(b);
        break;
    case eBaseTypeCameraFly:
        zCameraFly_Setup(reinterpret_cast<zCameraFly*>(b));
        break;
    case eBaseTypeZipLine:
        zZipLineSetup(reinterpret_cast<zZipLine*>(b), s);
        break;
    case eBaseTypeCarryableObject:
        zCarryableObject::Setup(b);
        break;
    case eBaseTypeTask:
        zTask::Setup(b);
        break;
    case eBaseTypeMission:
        zMission::Setup(b);
        break;
    case eBaseTypeNPCWalls:
        zNPCWalls::Setup(b);
        break;
    case eBaseTypeNPCGate:
        // The manager's scene set-up runs once for each gate in the scene, ahead of that gate's
        // own set-up.
        zNPCGateMgr::SceneSetup();
        zNPCGate::Setup(b);
        break;
    // Types without a case need nothing here. Some are handled by their own systems in
    // zSceneSetup, such as volumes by zVolumeSetup.
    default:
        break;
    }
}
} // namespace

// Lists the types left out of the per-frame list, so a new base type is updated unless it is added
// here. zSceneInit calls this once to count and once to fill, and the answer depends on the type
// alone, so both passes agree.
bool BaseTypeNeedsUpdate(u8 baseType)
{
    switch (baseType)
    {
    case eBaseTypeUnknown:
    case eBaseTypePlayer:
    case eBaseTypeEnv:
    case eBaseTypeCamera:
    case eBaseTypeStatic:
    case eBaseTypeMovePoint:
    case eBaseTypeBubble:
    case eBaseTypePortal:
    case eBaseTypeGroup:
    case eBaseTypeSFX:
    case eBaseTypeFFX:
    case eBaseTypeVFX:
    case eBaseTypeCounter:
    case eBaseTypeProj:
    case eBaseTypeHUD_image:
    case eBaseTypeVolume:
    case eBaseTypeDispatcher:
    case eBaseTypeCond:
    case eBaseTypeUI:
    case eBaseTypeProjectileType:
    case eBaseTypeLobMaster:
    case eBaseTypeCutsceneMgr:
    case eBaseTypeNPC:
    case eBaseTypeHud:
    case eBaseTypeNPCProps:
    case eBaseTypeParticleEmitterProps:
    case eBaseTypeDreftoBubble:
    case eBaseTypeTextBox:
    case eBaseTypeTalkBox:
    case eBaseTypeTaskBox:
    case eBaseTypeBoulderGenerator:
    case eBaseTypeNPCSettings:
    case eBaseTypeTurret:
        return false;
    default:
        return true;
    }
}

// Loads one pack in the mode given by options and, for mode 1, the localized pack after it.
// Returns 0 if the pack could not be opened and 1 otherwise. The function blocks until the data is
// in.
s32 zSceneLoadPackFile(u32 id, s32 options, bool noLocalized, const char* filename)
{
    sLoadingPackFile = 1;
    // With a filename the pack is opened by path; without one it is found from the scene id.
    const s32 version = filename ? xSTPreLoadScene(id, nullptr, options, XST_FILEFLAG_PATH, filename)
                                 : xSTPreLoadScene(id, nullptr, options, 0, nullptr);
    // A version of 0 means nothing was opened. The test on the low two bits limits this quiet
    // return to modes 1 to 3.
    if (version == 0 && (options & 3) != 0)
    {
        // The loading flag has to be dropped on each way out, or zSceneIsLoadingPackFile would go
        // on answering true.
        sLoadingPackFile = 0;
        return 0;
    }
    xASSERTMSG(version >= VEP_ASSET_VERSION, "Cannot load vep for scene %c%c%c%c", (char)(id >> 24), (char)(id >> 16),
               (char)(id >> 8), (char)id);
    LoadMode(id, options);

    // Only the low two bits decide, so the mode 2 preload and a direct mode 3 load do not look for
    // a localized pack.
    if (!noLocalized && (options & 3) == 1)
    {
        s32 local = 0;
        if (filename)
        {
            char name[256];
            // The localization code goes in before the extension. If the code were "UK",
            // "AB01.VEP" would become "AB01UK.VEP"; a name without a dot is taken whole.
            const char* dot = std::strchr(filename, '.');
            const size_t stem = dot ? (size_t)(dot - filename) : std::strlen(filename);
            std::snprintf(name, sizeof(name), "%.*s%s.VEP", (int)stem, filename, xSTGetLocalizationCode());
            local = xSTPreLoadScene(id, nullptr, 3, XST_FILEFLAG_PATH, name);
        }
        else
        {
            local = xSTPreLoadScene(id, nullptr, 3, 0, nullptr);
        }
        // A scene without a usable localized pack is no failure: the step is skipped and the
        // function still returns 1.
        if (local >= VEP_ASSET_VERSION)
        {
            LoadMode(id, 3);
        }
    }
    sLoadingPackFile = 0;
    return 1;
}

// Stays true from the start of the main pack to the end of the localized one, with no gap between
// them.
bool zSceneIsLoadingPackFile()
{
    return sLoadingPackFile != 0;
}

void zSceneMemLvlChkCB()
{
}

// Shares out a model's sub-objects among the pipe entries that name it, one bit for each. func
// gets every group once, and what no entry claims goes to the default pipe. With three sub-objects
// the mask starts as 111 in binary; an entry with bits 101 takes two, and the default pipe gets
// 010.
void PipeForSceneModel(RpAtomic* model, u32 assetID, const char* name, u32 assetSize, zScenePipeFunc func)
{
    if (!model || !func)
    {
        return;
    }
    sPipeSceneAssetID = assetID;
    u32 n = 0;
    // Walks the chain of atomics that make up the model to find how many bits the mask needs.
    for (RpAtomic* a = model; a; a = iModelFile_RWMultiAtomic(a))
    {
        n++;
    }
    xASSERTMSG(n <= 31,
               "Model 0x%08X '%s' (size: %d [+>%4d])\nhas >31 sub-meshes (atomics)?!?\nDon't tell programmers, "
               "they'll remove _your_ atomics",
               assetID, name ? name : "", (s32)assetSize, (s32)(n * 204));
    // Every sub-object, without shifting by 32 or more for large models.
    u32 remain = n >= 32 ? 0xFFFFFFFFu : ((1u << n) - 1u);
    // Tables are tried in load order and entries in table order. The first entry to claim a
    // sub-object keeps it, and the search ends as soon as none are left.
    for (s32 t = 0; t < xModelPipeNumTables && remain; t++)
    {
        xModelPipeTable* table = xModelPipeData[t];
        for (s32 e = 0; table && e < xModelPipeCount[t] && remain; e++)
        {
            xModelPipeTable& entry = table[e];
            // An entry may hold the hash of the asset name itself or of the name without its
            // ".dff" ending, so both are compared.
            if (entry.ModelHashID != assetID && xStrHashCat(entry.ModelHashID, ".dff") != assetID)
            {
                continue;
            }
            // Masks off bits already claimed and bits beyond the model's sub-objects. An entry
            // left with 0 does not reach func.
            const u32 covered = remain & entry.SubObjectBits;
            if (covered)
            {
                func(model, entry.Pipe, covered);
            }
            // Low flag bits of exactly 4 mean CLONE, which is refused for a model with bones.
            if ((entry.Pipe.Flags & 7) == 4 && iModelNumBones(model) > 0)
            {
                xFAIL("The model '%s' has animation data and therefore should not use the CLONE pipeline. Change it to "
                      "use the CLIP pipeline in default.pipespec. Forcing CLIP pipeline.",
                      name ? name : "");
                // Changes the table entry itself, after func has run for it, so later walks over
                // the models find CLIP. Only the low bits move: flags of 0x14 become 0x12.
                entry.Pipe.Flags = (entry.Pipe.Flags & ~4u) | 2u;
            }
            remain &= ~covered;
        }
    }
    // Also covers a model that no table mentions, for which every bit is still set.
    if (remain)
    {
        func(model, modelDefaultPipe, remain);
    }
}

// Returns how many entries of a pipe table can be read safely: the count it states, cut to what
// its size has room for. The layout is a 32-bit count followed by the entries.
s32 zScenePipeTableCount(const void* data, u32 size)
{
    // Sizes below 4 must stop here, because size - 4 is unsigned and would wrap to a huge number
    // of entries.
    if (!data || size < 4)
    {
        return 0;
    }
    u32 count = 0;
    std::memcpy(&count, data, 4);
    // Whole entries only, since the division drops a remainder. A table that claims 5 entries but
    // has bytes for 3 and a half is cut to 3.
    const u32 room = (size - 4) / (u32)sizeof(xModelPipeTable);
    if (count > room)
    {
        OSReport("Pipe table claims %u entries but holds %u; only those are used\n", count, room);
        count = room;
    }
    return (s32)count;
}

// Calls PipeForSceneModel for each loaded model. zSceneInit depends on repeated walks giving the
// same order and the same groups, as its count passes size what its fill passes write.
void PipeForAllSceneModels(zScenePipeFunc func)
{
    const u32 modl = xFourCC("MODL");
    const s32 n = xSTAssetCountByType(modl);
    for (s32 i = 0; i < n; i++)
    {
        u32 size = 0;
        RpAtomic* model = static_cast<RpAtomic*>(xSTFindAssetByType(modl, i, &size));
        xASSERTMSG(model,
                   "The n'th model (%d) failed model conversion or was not loaded properly.\nThis index includes "
                   "models in BOOT, FONT, MNU4 and current scene.",
                   i);
        // A model that failed to load is passed over, so the walk goes on with the next index.
        if (!model)
        {
            continue;
        }
        PKRAssetTOCInfo info = {};
        // Uses the same type and index as the lookup above, which ties the id in info to this
        // model.
        xSTGetAssetInfoByType(modl, i, &info);
        PipeForSceneModel(model, info.aid, xSTAssetName(info.aid), size, func);
    }
}

namespace
{
// The objects a row made are of its kind whatever their assets' heads say:
// the scene's passes pick each object's code by its base type, and another
// kind's code would run over memory sized for this one.
void TakeRowBaseType(zScene* s, const zSceneObjectInstanceDesc& row, u32 first, u32 end)
{
    // Covers the slots from first up to but not including end. The num_base bound keeps the walk
    // inside the array even if a row returns a larger index.
    for (u32 k = first; k < end && k < (u32)s->num_base; k++)
    {
        xBase* b = s->base[k];
        if (b != nullptr && b->baseType != (u8)row.baseType)
        {
            OSReport("...WARNING asset 0x%08X says base type %d; created as %s (%d)\n", b->id, (s32)b->baseType,
                     row.name, row.baseType);
            b->baseType = (u8)row.baseType;
        }
    }
}
} // namespace

// Builds the scene as far as created objects; zSceneSetup must follow before it is used. A nonzero
// reloadInProgress means the earlier zSceneExit was told the same: the mode 2 pack is still loaded
// and the lower heap mark is still held, so neither step is repeated.
void zSceneInit(u32 theSceneID, s32 reloadInProgress)
{
    const bool reload = reloadInProgress != 0;
    char idText[5];
#ifdef X_DEBUG
    if (globals.MemTrackingLvl > 0)
    {
        SceneIdText(theSceneID, idText);
        xMemMgrUsageTrackerDumpLog("%s : Scene Init Begin\n", idText);
    }
    ZSCENE_TRACE();
#endif

    xModelBucket_InitBadSetModelsCheck();
    gInSceneResetOrInit = 1;
    zJSPExtraData::ClearGroupAssociations();
    xDebugGraphSceneEnter();
    // The last scene's slams went with its memory.
    zQuorvalSlamMgr::Remove();
    // On a full load this comes before the scene's heap mark is pushed. zSceneExit mirrors it by
    // calling zPlayerUnloadVEP after the pop.
    zPlayerLoadVEP(theSceneID);
    IncrementTweakReloadIndex();

    gTransitionSceneID = theSceneID;
    gOccludeCount = 0;
    // Scene ids are upper case.
    u32 sceneID = 0;
    // Handles the id a byte at a time from the top. "hb01" becomes "HB01": 0x68 turns into 0x48,
    // while digits pass through unchanged.
    for (s32 shift = 24; shift >= 0; shift -= 8)
    {
        u32 c = (theSceneID >> shift) & 0xFF;
        if (c >= 'a' && c <= 'z')
        {
            c -= 'a' - 'A';
        }
        sceneID |= c << shift;
    }
    SceneIdText(sceneID, idText);
    DBprintf(DBML_DBG, "--------------------------------\n");
    DBprintf(DBML_DBG, "-- ENTER --   %4s   -- ENTER --\n", idText);
    DBprintf(DBML_DBG, "--------------------------------\n\n");
    HostSetScene(idText);

    xFogClearFog();
    sDebugSceneSwitchCount++;
    // On a reload the mark from the first load is still good. Pushing another would lose the depth
    // that the final exit has to pop to.
    if (!reload)
    {
        sMemDepthSceneStart = xMemPushBase();
    }

    zSparkSceneEnter();
    zGameScreenTransitionBegin();
    zAnimCustomInit(64);
    zNPCMgr_sceneInit();
    zNPCManagerSceneInit();
    zHUDCompassController::Init();
    zButtonMasherController::Init();
    xModelBlur::scene_enter();
    zFX::light_dust::setup();
    z::smoke_trail::setup();
    // The kits whose users may not set them up in every scene re-register
    // in each, never reusing the last scene's batch system.
    fire_trail::setup();
    zFX::glint::setup();

    if (!reload)
    {
        zGameScreenTransitionUpdate(2.0f, "... scene preload ...\n");
        // The mode 2 pack goes in below the second heap mark, which lets it survive a reload.
        zSceneLoadPackFile(sceneID, 2, false, nullptr);
    }

    // Must come directly before the scene record is allocated. Everything from here on is released
    // by either kind of exit.
    sMemDepthJustVEPStart = xMemPushBase();
    zScene* s = static_cast<zScene*>(SceneAlloc(sizeof(zScene), eMemMgrTag_Scene));
    xASSERTMSG(s, "s");
    globals.sceneCur = s;
    // sceneCur is already null at this point, so a following zSceneSetup returns at once.
    if (!s)
    {
        gInSceneResetOrInit = 0;
        return;
    }
    xSceneInit(s, 200, 448, 2048, 2068, 384);
    s->env = static_cast<xEnv*>(SceneAlloc(sizeof(xEnv), eMemMgrTag_Scene));
    xASSERTMSG(s->env, "s->env");
    s->sceneID = sceneID;
    zComponentTypes_SceneInit();

    xOutInfo("zScene.cpp", "zScene: PreLoading scene %s at %f (%ld)\n", idText, (double)iTimeDiffSec(0),
             (long)iTimeGet());
    // Mode 1 also pulls in the localized pack. The asset lookups below, beginning with
    // SetupParameters, need both to be loaded.
    zSceneLoadPackFile(sceneID, 1, false, nullptr);
    zGameScreenTransitionUpdate(2.0f, "...initializing scene - sound\n");

    SetupParameters(s);

    iSndInitSceneLoaded();
    xSndMgrSceneInit();
    zHud::hud_system::instance().init();
    {
        // The loading screen's texts may be mid-layout on the loading
        // thread: the cache is cleared under the lock its frames hold.
        iAsyncLockRWSentry lock;
        xtextbox::clear_layout_cache();
    }
    xSTSwitchScene(sceneID, nullptr, nullptr);

    // The lookup hooks are in place before any object is created. The casts on the two name hooks
    // choose between overloads of zSceneGetName.
    s->resolvID = zSceneFindObject;
    s->id2Name = static_cast<const char* (*)(u32)>(zSceneGetName);
    s->base2Name = static_cast<const char* (*)(xBase*)>(zSceneGetName);

    SetupPipeTables();

    add_scene_tweaks();
    ZSCENE_DISC_CHECK();
    // Two walks over the same models: one counts per bucket, then the storage is allocated, then
    // the other inserts. SetupPipeTables must have run, since both walks take their pipes from its
    // tables.
    xModelBucket_PreCountReset();
    PipeForAllSceneModels(xModelBucket_PreCountBucket);
    xModelBucket_PreCountAlloc(512);
    PipeForAllSceneModels(xModelBucket_InsertBucket);
    xModelBucket_Init();
    ZSCENE_DISC_CHECK();

    xRenderSceneEnter();
    xScrFX_PulseGlaresReset();
    xFXHighDynamicRangeSceneEnter();
    xPTankPoolSceneEnter();
    xParticleBatchSceneEnter();
    zParticleCustomSceneEnter();
    xhud::widget::scene_enter();
    xDecal::scene_enter();
    xDecalInit();
    zScreenWarp::SceneEnter();
    xScreenWarp::scene_enter();
    xLightSceneInit();
    xShadowSimple_Reset();
    zDispatcher_scenePrepare();
    zAnimListInit();
    zGooInit(24);
    xModelWarpSceneEnter();
    zGameScreenTransitionUpdate(100.0f, "...initializing scene - base types\n");

    // Cleared before counting, so no type starts with a stray count or list pointer.
    for (s32 i = 0; i < eBaseTypeCount; i++)
    {
        s->baseCount[i] = 0;
        s->baseList[i] = nullptr;
    }

    zCollGeom_Init();
    ztextbox::init();
    ztalkbox::init();
    ztaskbox::init();
    z::symbol::init();
    zPickup::SceneSetup();
    zGrass::scene_enter();
    zUIQuorvaliansSceneSetup();
    zDustSceneEnter();
    zLaserBeam::scene_enter();
    zSmashRingSceneEnter();
    zShrapnelEmitterSceneEnter();
    zTransientModelSceneEnter();
    zGlacivoIceSceneEnter();
    xCounterInit();
    zSurfaceInit();
    xOneLiner::SceneInit();
    xDrawTextInit(1000, 40);
    ZSCENE_DISC_CHECK();

    // Stays on while objects are created and goes off after the update list is built. zSceneSetup
    // turns it on again for its own work.
    xModelInstStaticAlloc = 1;
    s->num_base = 0;
    zSceneCountObjects(s);

    zModule::Mgr_ScenePrepare();
    // Must stay ahead of the allocation of s->base, because the array is sized from num_base.
    add_dynamic_types(*s);
    ZSCENE_DISC_CHECK();
    zAnimCacheClear();
    zLightweightManager::Setup();
    zMiniGameManager::SceneInit();
    zPlayerSceneInit(sceneID);
    zConversationInit();
    ZSCENE_DISC_CHECK();

    // Two separate managers supply NPCs, a from one and b from the other. Both counts are needed
    // now, before the object array and the animation pools are sized.
    const s32 a = zNPCManagerAllocateNPCs();
    const s32 b = zNPCMgr_preCreateNPCs();
    s->baseCount[eBaseTypeNPC] = (u32)(a + b);
    // Reserves array slots for the NPCs, which are registered after all other objects.
    s->num_base += a + b;
    zNPCManagerScenePrepare(a);
    zNPCMgr_scenePrepare(b);
    ZSCENE_DISC_CHECK();
    // Both temporary pools grow with the number of NPCs: with a = 7 and b = 5 each gets 2 * 12 +
    // 16 = 40 entries.
    xAnimTempTransitionInit((u32)(2 * (a + b) + 16));
    xAnimTempStateInit((u32)(2 * (a + b) + 16));

    // Null stands for a scene without objects or a failed allocation. The loops below and in
    // zSceneSetup test for it before they index.
    s->base = nullptr;
    if (s->num_base > 0)
    {
        s->base = static_cast<xBase**>(SceneAlloc((u32)s->num_base * (u32)sizeof(xBase*), eMemMgrTag_Scene));
    }
    else
    {
#ifdef X_DEBUG
        static bool s_reported = false;
        if (!s_reported)
        {
            s_reported = true;
            DBprintf(DBML_VALID, "%s(%d) : (s->num_base > 0) in '%s'\n", "zScene.cpp", __LINE__, "zSceneInit");
            xDebugValidateFailed();
        }
#endif
    }

    // Has to exist before the rows run, as objects are entered by id while they are created.
    zSceneObjHashtableInit(SCOBJ_HASHTABLE_SIZE);
    xASSERTMSG(s->num_base <= (1 << 12), "s->num_base <= SCOBJ_HASHTABLE_SIZE");

    zModule::Mgr_SceneInit();
    zPlatform_ScenePrepare();
    xFFXPoolInit(12);
    xFFXShakePoolInit(3);
    xFFXRotMatchPoolInit(1);
    xEntSceneInit();
#ifdef X_DEBUG
    xEntMotionDebugInit(
        (u16)(s->baseCount[eBaseTypePlatform] + s->baseCount[eBaseTypePendulum] + s->baseCount[eBaseTypeButton]));
#endif
    xPartitionReset();
    xFXRibbon::scene_enter();
    zSmokeSceneEnter();
    zCamMarkerSceneEnter();
    ZSCENE_DISC_CHECK();

    // Creation: the rows in order with a running object index; objects
    // beyond the array (more than were counted) are not created.
    u32 index = 0;
    if (s->base)
    {
        // The table ends at the row whose name is null. Rows without a function make no objects
        // and leave the index alone.
        for (s32 i = 0; sInitTable[i].name; i++)
        {
            if (sInitTable[i].func)
            {
                const u32 first = index;
                // A row gets the first free slot and returns the next one. Starting at 10 and
                // making three objects it returns 13, and TakeRowBaseType then checks slots 10 to
                // 12.
                index = sInitTable[i].func(s, &sInitTable[i], index);
                TakeRowBaseType(s, sInitTable[i], first, index);
            }
        }
    }
    ZSCENE_DISC_CHECK();
    zParticleSceneEnter();
    if (s->base)
    {
        // The dynamic types carry on at the slot where the table rows stopped.
        index = init_dynamic_types(*s, index);
    }
    zNPCMgr_findRumbles();
    s->baseList[eBaseTypeNPC] = nullptr;
    // Both managers advance this one index through the pointer, so the second manager's NPCs
    // follow the first's without overlap.
    s32 npcIndex = (s32)index;
    zNPCManagerLoadNPCs();
    zNPCManagerRegisterNPCs(s, &npcIndex);
    zNPCAsset_CreateNPCs();
    zNPCAsset_RegisterNPCs(s, &npcIndex);
    ZSCENE_DISC_CHECK();

    s->num_update_base = 0;
    s->update_base = nullptr;
    // Counts first so the list can be allocated at its exact size. Empty slots are skipped here
    // and in the fill loop below.
    for (s32 i = 0; s->base && i < s->num_base; i++)
    {
        if (s->base[i] && BaseTypeNeedsUpdate(s->base[i]->baseType))
        {
            s->num_update_base++;
        }
    }
    if (s->num_update_base)
    {
        s->update_base = static_cast<xBase**>(SceneAlloc(s->num_update_base * (u32)sizeof(xBase*), eMemMgrTag_Scene));
        u32 k = 0;
        for (s32 i = 0; s->update_base && i < s->num_base; i++)
        {
            if (s->base[i] && BaseTypeNeedsUpdate(s->base[i]->baseType))
            {
                // Stores pointers to the same objects as s->base. The list can be reordered
                // without disturbing the main array.
                s->update_base[k++] = s->base[i];
            }
        }
        if (!s->update_base)
        {
            // Without the array the count must be 0 too, as zSceneSetup hands both to the sort.
            s->num_update_base = 0;
        }
    }

    xModelInstStaticAlloc = 0;
    ZSCENE_DISC_CHECK();
    zGameScreenTransitionEnd();
#ifdef X_DEBUG
    DBprintf(DBML_INFO, "zSceneInit: %d of %d object ids in use\n", zSceneObjHashtableUsage(), SCOBJ_HASHTABLE_SIZE);
#endif
    xLightResolveLinks();
    zEditorLinkInit();
    zRenderStateInit();
    zLightningInit();
    zParCmdFindClipVolumes();
    zShrapnel_SceneInit(s);
    zFXRibbonPoolInit(32);
    zGrapple_SceneInit(s);
    zMiniME::SceneEnter(s);
    zInteraction_SceneInit(s);
    zCheckpoint::SceneInit(s);
    zParticleFXCommon_SceneInit();
    xScrFxLensFlare_SceneEnter();
    zCameraTweakGlobal_Reset();
    zActionLineInit();
    xScrFxLetterboxReset();

    // Sized by the NPC count plus 10: 12 NPCs give 22.
    xShadowManager_Init(a + b + 10, IsBigShadowScene(sceneID) ? 8192 : 256, 3);
    ZSCENE_DISC_CHECK();

    // Takes the box around all entities, so it has to wait until they have been created.
    xQuickCullInit(xEntGetAllEntsBox());
    zGridInit(s);
    ZSCENE_DISC_CHECK();

    zSpecialTriggersTree::SceneEnter();
    zTransient::scene_enter();
    xLightVolume::scene_enter();
    zSplashSceneEnter();
    zFlameEmitter::scene_enter();
    zSpotlight::scene_enter();
    zCombatInit();
    zCombatSystemReset();
    zReticle_Init();

    const u32 lkit = xFourCC("LKIT");
    for (s32 i = 0; i < xSTAssetCountByType(lkit); i++)
    {
        u32 lkitSize = 0;
        void* lkitData = xSTFindAssetByType(lkit, i, &lkitSize);
        xASSERTMSG(lkitData, "lkitData");
        if (lkitData)
        {
            xLightKit_Prepare(lkitData, lkitSize);
        }
    }

    // The fallback values match the defaults in SetupParameters and are needed when even the
    // default record could not be allocated.
    xFXHighDynamicRangeSetBackgroundDefault(s->parameters ? s->parameters->hdrGlow : 10,
                                            s->parameters ? s->parameters->hdrDarken : 80, true);

    // A second reset for platforms, made once all objects and the systems above are in place.
    // Their first one ran, if at all, while later objects did not yet exist.
    for (s32 i = 0; s->base && i < s->num_base; i++)
    {
        xBase* pobj = s->base[i];
        if (pobj && pobj->baseType == eBaseTypePlatform)
        {
            zPlatform_ReReset(reinterpret_cast<zPlatform*>(pobj), s);
        }
    }

    zScene_SetMinVSync();
    s->enableDrawing = 1;
    iSndSuspendCD(0);
    ZSCENE_DISC_CHECK();

    // Cleared before the navigation meshes register their entities, so that work no longer counts
    // as part of scene initialization.
    gInSceneResetOrInit = 0;
#ifdef X_DEBUG
    if (globals.MemTrackingLvl > 0)
    {
        xMemMgrUsageTrackerDumpLog("%s : Scene Init Complete\n", idText);
    }
#endif

    const u32 ngms = xFourCC("NGMS");
    for (s32 i = 0; i < xSTAssetCountByType(ngms); i++)
    {
        void* navMesh = xSTFindAssetByType(ngms, i);
        xASSERTMSG(navMesh, "navMesh == NULL");
        if (navMesh)
        {
            static_cast<xNavigationMeshAsset*>(navMesh)->RegisterAllEntities();
        }
    }
    // Runs after the loop, when every navigation mesh has registered its entities.
    xNavigationMeshAsset::SceneInit();
    zEntTriggerSceneEnter();
}

// Second stage, called after zSceneInit has created the objects. It connects objects to each other
// and to the scene-wide systems, and does nothing when there is no current scene.
void zSceneSetup()
{
    ZSCENE_TRACE();
    zScene* s = globals.sceneCur;
    xASSERTMSG(s, "s");
    if (!s)
    {
        return;
    }
    globals.cmgr = nullptr;
    xSceneSetup(s);
    xModelInstStaticAlloc = 1;

    zThrowableSystemStartScenePrepare();
    zNPCDodgeListInit();
    zCheatReset();
    zUIMgrInit(s);

#ifdef X_DEBUG
    if (globals.dumpCutscene)
    {
        zEntEvent(0x8DABA968u, eEventInvisible);
        zEntEvent(0xF5CA992Du, eEventInvisible);
    }
#endif

    // Written after xSceneSetup, so these values replace whatever that call left in the three
    // fields.
    s->gravity = -50.0f;
    s->drag = 0.08f;
    s->flags = 5;

    zModule::Mgr_ScenePostInit();
    zNPCMgr_scenePostInit();
    zNPCManagerScenePostInit();
    if (s->baseCount[eBaseTypeVolume])
    {
        zVolumeSetup();
    }
    iFMVScenePostInit();

    // Tables of contents may be added only between the begin and end calls.
    xCutscene_InitBegin();
    const u32 ctoc = xFourCC("CTOC");
    for (s32 i = 0; i < xSTAssetCountByType(ctoc); i++)
    {
        u32 size = 0;
        if (void* toc = xSTFindAssetByType(ctoc, i, &size))
        {
            xCutscene_InitTOC(toc, size);
        }
    }
    xCutscene_InitEnd();

    // Goes through the array in creation order: table rows, dynamic types, then NPCs. Each object
    // gets its set-up once.
    for (s32 i = 0; s->base && i < s->num_base; i++)
    {
        if (s->base[i])
        {
            ObjectSetup(s, s->base[i]);
        }
    }

    // Waits for the loop above, which has set up the missions and tasks whose conditions are now
    // evaluated.
    zMission::OnChangeInMissionConditions();
    zTransient::setup();
    zFlameEmitter::setup_all();
    zSpotlight::setup_all();
    zLaserBeam::setup_all();
    zGrass::setup();
    zVent::setupAll();
    zForceFieldEffect::SceneSetup();
    zContextObjectManager::Setup();
    xhud::widget::setup_all();
    zThrowableSystemAddBasicTypes();

    // Players come after the scene's objects have been set up. Empty player slots are skipped.
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        if (zPlayer* p = globals.players[i])
        {
            p->SceneSetup();
        }
    }

    // Needs a pass of its own: a spline runs through several move points, and all of them must
    // have had zMovePointSetup in the loop above.
    for (s32 i = 0; s->base && i < s->num_base; i++)
    {
        if (s->base[i] && s->base[i]->baseType == eBaseTypeMovePoint)
        {
            xMovePointSplineSetup(s->base[i]);
        }
    }

    zLightweightManager::SceneSetup();
    zCineFXSceneSetup();
    iWaterSceneEnter(nullptr);
    zParticleSetup();
    zSceneEnableVisited(s);
    xSerialTraverse(zSceneSetup_serialTraverseCB);
    enableScreenAdj = 0;
    // 4.0 is also the default in SetupParameters, so a missing record behaves like a default one.
    zLOD_Setup(s->parameters ? s->parameters->lodFadeDistance : 4.0f);
    zModule::Mgr_SceneSetup();
    zNPCMgr_sceneSetup();
    zNPCManagerSceneSetup();
    zHangable_SceneInit(s);
    zOneLinerSystemSetup();

    // Sorts the update list alone; s->base keeps its creation order.
    zSceneSortDriven(s->update_base, s->num_update_base);

    zSceneResetLightKits();
    zReactiveSceneEnter();
    zRubbleGeneratorSceneSetup(s);
    {
        // The simple and track-physics objects, made one after the other
        // by their two rows of the object table: the run of them among the
        // scene's entities. (The count of static-collision entities would
        // miss those of another collision type, and the triggers before
        // them include special ones that count apart.)
        u32 first = 0;
        // Skips null slots and other types until the first simple or track-physics object. For
        // trigger, trigger, null, static, track physics, static, platform it stops at 3.
        while (s->actEnts && first < s->numActEnts &&
               (s->actEnts[first] == nullptr || (s->actEnts[first]->baseType != eBaseTypeStatic &&
                                                 s->actEnts[first]->baseType != eBaseTypeTrackPhysics)))
        {
            first++;
        }
        u32 n = 0;
        // Here a null slot ends the run, unlike in the search above. In the same example the
        // platform ends it and n is 3.
        while (s->actEnts && first + n < s->numActEnts && s->actEnts[first + n] != nullptr &&
               (s->actEnts[first + n]->baseType == eBaseTypeStatic ||
                s->actEnts[first + n]->baseType == eBaseTypeTrackPhysics))
        {
            n++;
        }
        // Passes a pointer into actEnts itself. With no such objects it gets null and 0, the same
        // call zSceneExit uses to let go of the batch.
        zEntSimpleObj_MgrInit(n != 0 ? reinterpret_cast<zEntSimpleObj**>(s->actEnts + first) : nullptr, n);
    }

    zSceneUpdateCullInit(s);

    zNPCNavigationMesh::static_setup();
    zModule::Mgr_ScenePostSetup();
    static const xColor_tag black = {0, 0, 0, 255};
    static const xColor_tag clear = {0, 0, 0, 0};
    // Both colours are black and differ in alpha alone, 255 to 0, so the picture comes up out of
    // black.
    xScrFxFade(&black, &clear, 1.0f, 0);
    // Closes what zThrowableSystemStartScenePrepare opened near the top; the basic types were
    // added in between.
    zThrowableSystemFinishScenePrepare();
    xModelInstStaticAlloc = 0;
    zUIMgrEnableHDR(false);
    zCheckpoint::SceneReset(s);
}

namespace
{
// The tweaks that show the scene's objects (pick lists, counters,
// references) hold pointers into the scene's memory and callbacks in the
// static tweak arena: they go before either is released.
void RemoveSceneObjectTweaks()
{
    remove_scene_tweaks();
#ifdef X_DEBUG
    xParEmitterRemoveTweaks();
#endif
    xDebugRemoveTweak("Widgets|Counters");
    xDebugRemoveTweak("Widgets|Reference");
    xDebugRemoveTweak("Widgets|Function Generator");
}
} // namespace

namespace
{
// The environment's world normally goes with its first section or with the
// scene's world asset as they unload; a scene with an environment but
// neither (damaged or partial levels) still gives it back before the
// environment's memory goes with the scene's.
void FreeEnvironmentWorld(zScene* s)
{
    if (s && s->env)
    {
        xEnvFree(s->env);
    }
}
} // namespace

// Takes the scene down while its memory is still held, then unloads packs and pops the heap, and
// last clears the globals that pointed into it. A nonzero beginReload keeps the mode 2 pack and
// the lower heap mark for a zSceneInit with reloadInProgress set.
void zSceneExit(s32 beginReload)
{
    const bool reload = beginReload != 0;
    ZSCENE_TRACE();
    zScene* s = globals.sceneCur;
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        if (zPlayer* p = globals.players[i])
        {
            p->SceneExit(s);
        }
    }

    zNPCGateMgr::SceneExit();
    zNPCMgr_sceneExit();
    zNPCDodgeListExit();
    zNPCManagerSceneExit();
    zPlayerLocationPlatformConnector::Exit();
    zRubbleGeneratorSceneExit();
    // The simple-object batch lives in the scene's memory.
    zEntSimpleObj_MgrInit(nullptr, 0);
    // A cutscene still running is ended here, while its objects exist.
    if (globals.cmgr)
    {
        zCutsceneMgrFinishExit(globals.cmgr);
    }
    xLightKit_Enable(nullptr, globals.currWorld);
    xLightSceneExit();
    xShadowManager_SceneExit();
    xShadowSimple_SceneExit();

    xASSERTMSG(s, "s");
    zGridExit(s);
    zSpecialTriggersTree::SceneExit();
    zSceneForAllBase(StopChildSoundsCB, nullptr);
    zLightweightManager::Exit();
    iFMVSceneExit();
    xSndMgrSceneExit();
    iSndSuspendCD(1);
    // The world may be missing at any of three levels, and null is passed then. This must come
    // before the packs are unloaded.
    xModel_SceneExit(s && s->env && s->env->geom ? s->env->geom->world : nullptr);
    zFX_SceneExit(s && s->env && s->env->geom ? s->env->geom->world : nullptr);
    zFXRibbonPool_SceneReset();
    zFXRibbonPoolExit();
    xFXHighDynamicRangeSceneExit();
    zNavigationMesh::SceneEnd();
    zHeistManager::Exit();
    zMiniME::SceneExit();

    // Objects hear of the room's end first and of the scene's end second. Both events go out
    // before the state is saved, so changes made in response are part of the save.
    zEntEventAll(nullptr, 0, eEventRoomEnd, nullptr);
    zEntEventAll(nullptr, 0, eEventSceneEnd, nullptr);
    zSceneForAllBase(ParSysExitCB, eBaseTypeParticleSystem, nullptr);
    zModule::Mgr_SceneExit();

    gOccludeCount = 0;
    // The save reads live objects, so it comes before the object systems below are shut down. The
    // scene with the id SCENE_ID_MNU_START is not saved.
    if (s && s->sceneID != SCENE_ID_MNU_START)
    {
        DBprintf(DBML_DBG, "zSceneExit:: save room and scene state\n");
        zSceneSave(s);
    }

    zSurfaceExit();
    xEntSceneExit();
    // The boulder debug page's selection and snap name this scene's boulders.
    xEntBoulderDebugReset();
    zUIMgrExit(s);
    // A roll of the scene's credits goes with the scene's memory.
    xCMsceneExit();
#ifdef X_DEBUG
    xEntMotionDebugExit();
#endif
    zSceneObjHashtableExit();
    xModelBucket_Deinit();
    zHud::hud_system::instance().destroy();
    zAnimListExit();
    zGooExit();
    zModule::Mgr_SceneFinish();
    zNPCMgr_sceneFinish();
    zNPCManagerSceneFinish();
    zDispatcher_sceneFinish();
    zFlameEmitter::scene_exit();
    zSpotlight::scene_exit();
    zLaserBeam::scene_exit();
    zGlacivoIceSceneExit();
    zSmashRingSceneExit();
    zShrapnelEmitterSceneExit();
    zTransientModelSceneExit();
    xModelWarpSceneExit();
    xModelBlur::scene_exit();
    zSplashSceneExit();
    zSmokeSceneExit();
    xLightVolume::scene_exit();
    zSparkSceneExit();
    zGrass::scene_exit();
    zWaterhoseMgr::Remove();
    zFlameThrowerMgr::Remove();
    timehandler_mgr.clear();
    zPickup::SceneExit();
    iWaterSceneExit();
    zTransient::scene_exit();
    xDecal::scene_exit();
    xScreenWarp::scene_exit();
    xDrawTextExit();
    xScrFxLensFlare_SceneExit();
    zParticleSceneExit();
    xParticleBatchSceneExit();
    xPTankPoolSceneExit();
    zComponentTypes_SceneExit();
    xRenderSceneExit();
    xDebugGraphSceneExit();

    // Copied out while the record's memory is still held, because the log lines after the heap pop
    // need the id.
    const u32 sceneID = s ? s->sceneID : gTransitionSceneID;
    // The update-cull manager and the scene's lists go with the levels.
    globals.updateMgr = nullptr;
    if (reload)
    {
        // The mask 5 lacks the 2 that the full exit's 7 contains. This fits zSceneInit, which does
        // not load the mode 2 pack again on a reload.
        xSTUnLoadSceneMany(sceneID, 5);
        // Reads s->env, which lies in scene memory, so it has to come before the pop.
        FreeEnvironmentWorld(s);
        // A mark of -1 means none was taken, and then nothing is popped.
        if (sMemDepthJustVEPStart >= 0)
        {
            xMemPopBase(sMemDepthJustVEPStart);
        }
        RemoveSceneObjectTweaks();
        xDebugTweak_StaticReset();
        // Only this mark is dropped. sMemDepthSceneStart stays for the full exit that will end the
        // reloaded scene.
        sMemDepthJustVEPStart = -1;
    }
    else
    {
        xSTUnLoadSceneMany(sceneID, 7);
        FreeEnvironmentWorld(s);
        globals.screen = nullptr;
        if (sMemDepthSceneStart >= 0)
        {
            // Popping the lower mark also releases everything above the second one, so that mark
            // needs no pop of its own and is just reset.
            xMemPopBase(sMemDepthSceneStart);
        }
        // No heist pointer may outlive the scene's memory.
        zHeistManager::CheckReleased();
        RemoveSceneObjectTweaks();
        xDebugTweak_StaticReset();
        sMemDepthSceneStart = -1;
        sMemDepthJustVEPStart = -1;
    }

    zPlayerUnloadVEP();
    zPlayerSceneExit();
    zAnimCustomClear();
    xSndMgrSceneExit();
#ifdef X_DEBUG
    xSerial_DB_dumpWatermarks();
#endif

    char idText[5];
    SceneIdText(sceneID, idText);
    DBprintf(DBML_DBG, "--------------------------------\n");
    DBprintf(DBML_DBG, "-- EXIT --    %4s    -- EXIT --\n", idText);
    DBprintf(DBML_DBG, "--------------------------------\n\n");
    // From here on zSceneSetup returns early until another zSceneInit has run.
    globals.sceneCur = nullptr;
    // The scene record went with its heap level; this only checks it.
    xSceneExit(s);
    gCurEnv = nullptr;
    // The arrays went with the heap level; empty records keep anyone from following the old
    // pointers.
    zSceneIdle03Extras = {};
    zSceneIdle04Extras = {};
    xModelLookupList = nullptr;
    xModelLookupCount = 0;
    // The table pointers lead into unloaded assets. With a count of 0 PipeForSceneModel does not
    // touch them and gives every sub-object the default pipe.
    xModelPipeNumTables = 0;

    zEntTriggerSceneExit();
    xNavigationMeshAsset::SceneExit();
    zPadsReleaseDebugAndDual();
}
